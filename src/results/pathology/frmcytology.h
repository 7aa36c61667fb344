#pragma once

// The histopathology request windows: the request form entry (cytology,
// surgical pathology and renal biopsy forms around one patient header), the
// picker of a patient's stored requests and the tabular urinalysis grid.
// No window of the module opens them.

#include "platform/db/recordset.h"
#include "results/pathology/histopath.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace lab {

class frmCytology : public QDialog {
    Q_OBJECT
public:
    explicit frmCytology(QWidget* parent = nullptr);
    ~frmCytology() override;

    // Retrieval mode: set by an opener before Form_Load.
    bool EditMode = false;

    // Header.
    QComboBox* cboFormType = nullptr;
    QComboBox* cboPatientType = nullptr;
    QLineEdit* txtIdNum = nullptr;
    QLineEdit* txtHospNum = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtAge = nullptr;
    QLineEdit* txtSex = nullptr;
    QLineEdit* txtRoom = nullptr;
    QLineEdit* txtWard = nullptr;
    QLineEdit* txtdrID = nullptr;
    QLineEdit* txtDRName = nullptr;
    QLineEdit* txtCompany = nullptr;
    QLineEdit* txtControlNum = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

    // Cytology form.
    QGroupBox* fraCytology = nullptr;
    QPlainTextEdit* txtSpecimen = nullptr;
    QPlainTextEdit* txtHistory = nullptr;
    QPlainTextEdit* txtXRFindings = nullptr;
    QPlainTextEdit* txtImpression = nullptr;
    QPlainTextEdit* txtRemarks = nullptr;
    QCheckBox* PreCytology = nullptr;
    QDateTimeEdit* dtpPreCytology = nullptr;

    // Surgical pathology form.
    QGroupBox* fraSurgical = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QDateTimeEdit* dtpDateOfOperation = nullptr;
    QPlainTextEdit* txtOperationType = nullptr;
    QPlainTextEdit* txtPreOperation = nullptr;
    QPlainTextEdit* txtOperationFindings = nullptr;
    QPlainTextEdit* txtTissue = nullptr;
    QPlainTextEdit* txtPastDiseases = nullptr;
    QPlainTextEdit* txtPrexDate = nullptr;
    QPlainTextEdit* txtClinicalDiag = nullptr;
    QPlainTextEdit* txtMenstrualHistory = nullptr;
    QPlainTextEdit* txtQuestions = nullptr;

    // Renal biopsy form: one box per text field of the renal record (the
    // two dates are pickers).
    QGroupBox* fraRenalBiopsy = nullptr;
    QTabWidget* sstbRenal = nullptr;
    QDateTimeEdit* dtpRenalDateOfOperation = nullptr;
    QDateTimeEdit* dtpTransplantDate = nullptr;
    QPlainTextEdit* renalBox(clsRenalBiopsyRequest::Field f) const;

    void Form_Load();
    void ShowFormFrame(int formType);
    void LookUpPatient();
    void ShowPatient();
    void LoadPatientHeader();
    void ClearPatientFields();
    void ClearCytologyFields();
    void ClearSurgicalFields();
    void ClearRenalFields();
    void ShowCytologyRequest();
    void ShowSurgicalRequest();
    void ShowRenalRequest();
    // Each answers true when the request was stored; a failure was shown.
    bool SaveCytologyRequest();
    bool SaveSurgicalRequest();
    bool SaveRenalRequest();
    void PrintRequestForm(int formNumber);
    void txtControlNum_Enter();
    void txtdrID_Enter();
    void cmdSave_Click();
    void cmdClose_Click();

    bool saved() const { return m_saved; }
    clsHistopathRequest& requestRecord() { return m_request; }
    clsRenalBiopsyRequest& renalRecord() { return m_renal; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildHeader(QGridLayout* grid);
    void buildCytology();
    void buildSurgical();
    void buildRenal();
    void txtHospNum_Change();
    void txtdrID_Change();
    void txtIdNum_Change();
    void formTypeChanged();
    void watchTyping(QWidget* box);
    bool finishSave(const std::function<void()>& save, const std::function<QString()>& number);

    bool m_saved = false;
    bool m_loaded = false;
    int m_clearing = 0;
    clsHistopathRequest m_request;
    clsRenalBiopsyRequest m_renal;
    db::Recordset m_searchResult;
    std::array<QPlainTextEdit*, clsRenalBiopsyRequest::FieldCount> m_renalBoxes{};
};

// The picker of a patient's stored requests of one form type.
class frmSearchRequests : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchRequests(QWidget* parent = nullptr);

    QString FormType;
    QString IdNum;

    QLineEdit* txtSearch = nullptr;
    QTableWidget* grdTable = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdClose = nullptr;

    // Forgets the earlier pick and lists the patient's requests.
    void Form_Load();
    void FindTypedRequest();
    void cmdSelect_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SizeGrid();
};

// The urinalysis results of the fixed listing, turned into a table.
class frmTabularResult : public QDialog {
    Q_OBJECT
public:
    explicit frmTabularResult(QWidget* parent = nullptr);

    QTableWidget* MSHFlexGrid1 = nullptr;
    QTableWidget* MSHFlexGrid2 = nullptr;

    void Form_Load();
};

} // namespace lab
