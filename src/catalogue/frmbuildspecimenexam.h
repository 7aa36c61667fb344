#pragma once

#include "catalogue/pickedexam.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace lab {

namespace db { class Recordset; }

// The specimen list and, per exam, the specimens that may be taken for it:
// what the request-entry windows offer through Lab_Get_Specimen.
class frmBuildSpecimenExam : public QDialog, public PickedExamReceiver {
    Q_OBJECT
public:
    explicit frmBuildSpecimenExam(QWidget* parent = nullptr);

    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;
    QTabWidget* tabMain = nullptr;
    // Tab 0: the specimens of a class.
    QTableWidget* grdSpecimen = nullptr;
    QComboBox* cboClass = nullptr;
    QGroupBox* fraSpecimen = nullptr;
    QLineEdit* txtSpecimenId = nullptr;
    QLineEdit* txtSpecimen = nullptr;
    QLineEdit* txtReportGroup = nullptr;
    QCheckBox* chkActive = nullptr;
    QLabel* lblStatus = nullptr;
    // Tab 1: an exam's specimens.
    QGroupBox* fraLabExam = nullptr;
    QLineEdit* txtLabExamID = nullptr;
    QPushButton* cmdSearch = nullptr;
    QLineEdit* txtLabExam = nullptr;
    QTableWidget* grdExam = nullptr;
    QGroupBox* fraAddSpecimen = nullptr;
    QLineEdit* txtExamSpecimenID = nullptr;
    QLineEdit* txtExamSpecimen = nullptr;
    QPushButton* cmdDelete = nullptr;

    // Cancelled, GetSpecimen and GetSpecimenID are set by the older exam and
    // specimen picker and read nowhere.

    QString SaveMode;      // "1" add a specimen, "2" edit one, "0" link one to an exam
    bool IsEditing = false;
    QString EditSnapshot;
    bool IsTyping = false;

    void SetButtons(bool edit, bool add, bool save, bool cancel);
    QString SpecimenClassCode() const;
    void ListSpecimens(const QString& searchText);
    void ShowCurrentRow();
    void SearchExams(const QString& text);
    void RefreshExamList();
    void CheckSpecimenChanged();
    void ShowStatus(const QString& text);
    void PickExamSpecimen();

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();

public slots:
    void reject() override;  // Escape: Cancel while it is enabled, else Close

private:
    void tabChanged(int index);
    void fillGrid(QTableWidget* grid, const db::Recordset& rs, int columns);
    bool onSpecimenTab() const;

    int m_tab = 0;
    bool m_switching = false;
};

} // namespace lab
