#pragma once

// "Patient's Result Inquiry": finds a patient by one criterion within a
// patient type and, by the mode the main window opened it in, hands the
// chosen patient to the result viewer (results), opens the result editing
// list (editing), prints the patient's request logbook (SearchType "A") or
// the crossmatch logbook of the chosen line (SearchType "B").

#include "suite/components.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidget;

namespace lab {

class frmPatientResultInquiry : public QDialog {
    Q_OBJECT
public:
    explicit frmPatientResultInquiry(QWidget* parent = nullptr);

    // Set by the opener before the window loads.
    QString FormType;
    QString SearchType;
    QString SearchCaption;
    bool ExamMode = false;
    bool EditVerified = false;

    const QString& AdmissionNumber() const { return m_admissionNumber; }
    const QString& HospNum() const { return m_hospNum; }
    bool Valid() const { return m_valid; }
    // The chosen patient's information (PatientName ... ORNum).
    const QHash<QString, QString>& patientInfo() const { return m_info; }

    QRadioButton* optPatientType[3] = {};
    QLineEdit* txtSearchCategory[5] = {};
    QPushButton* cmdSearch = nullptr;
    QTreeWidget* lvwLookUp = nullptr;
    QProgressBar* pbLoading = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* mnuPrint = nullptr;
    QLabel* lblORNum = nullptr;
    QLineEdit* txtSearch = nullptr;
    QComboBox* cboSearch = nullptr;
    QPushButton* cmdFind = nullptr;

    void Form_Load();
    void SetListColumns();
    void StartSearch();
    void LoadPatients(const QString& lastName, const QString& hospNum, const QString& admissionNum, const QString& csNum,
                      const QString& orNum);
    void optPatientType_Click(int index);
    void lvwLookUp_DblClick();
    void lvwLookUp_KeyPress();
    void lvwLookUp_ColumnClick(int column);
    void OpenPatientResults();
    void LoadPatientInfo();
    void PrintCrossmatchLogbook();
    void PrintPatientLogbook(const QString& hospNum);
    void OpenRequestForm();
    // Lays the two panes out for a search pane of width x (pixels), clamped.
    void SizeControls(int& x);

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(bool fromDoubleClick);
    int m_patientType = 0;
    QString m_admissionNumber;
    QString m_hospNum;
    bool m_valid = false;
    bool m_loaded = false;
    QHash<QString, QString> m_info;
    std::shared_ptr<suite::IResultViewer> m_viewer;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QWidget* m_searchPane = nullptr;
};

} // namespace lab
