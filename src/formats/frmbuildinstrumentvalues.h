#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

class ExamListGrid;

// The order in which an instrument reports a profile's exams: pick the
// profile and the instrument, arrange the exams, save the order.
class frmBuildInstrumentValues : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildInstrumentValues(QWidget* parent = nullptr);

    QLabel* lblHeader = nullptr;
    QGroupBox* fraProfileList = nullptr;
    QTableWidget* grdFormats = nullptr;
    QGroupBox* fraDetail = nullptr;
    QLineEdit* txtProfileName = nullptr;
    QComboBox* cboInstrument = nullptr;
    QPushButton* cmdAddInstrument = nullptr;
    QCheckBox* chkManual = nullptr;
    QLineEdit* txtInstrumentName = nullptr;
    QCheckBox* chkFixed = nullptr;
    ExamListGrid* LabEntry = nullptr;
    QPushButton* cmdDeleteExam = nullptr;
    QPushButton* cmdEdit2 = nullptr;
    QPushButton* cmdSave2 = nullptr;
    QPushButton* cmdCancel2 = nullptr;
    QPushButton* cmdExit = nullptr;

    void ListInstruments();
    void SetGrids();
    void ListProfiles();
    void grdFormats_Click();
    void LoadProfileExams(const QString& profileCode);
    void LoadInstrumentValues(const QString& profileCode);
    void ShowFixedSpecimen();
    void ExamGridKeyDown(int key);
    void cmdAddInstrument_Click();
    void chkManual_Click();
    void cmdDeleteExam_Click();
    void cmdEdit2_Click();
    void cmdSave2_Click();
    void cmdCancel2_Click();

    // Column 0 of the profile list's current row ("" for an empty list).
    QString currentProfile() const;

private:
    void fillExamGrid(const QString& profileCode, bool storedOrder);
};

} // namespace lab
