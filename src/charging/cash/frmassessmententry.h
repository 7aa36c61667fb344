#pragma once

// "Assessment Entry": the pay-first counter. A walk-in, a registered
// out-patient or a confined patient is looked up, the exams are entered and
// priced in the grid (or a package is expanded into it), and the lines are
// saved as one numbered assessment that the patient takes to the cashier.
// The lines and their money live in the widget-free AssessmentEntry; the
// grid only shows them.

#include "charging/cash/assessmententry.h"
#include "charging/cash/assessmentpatient.h"
#include "charging/cash/assessmentprint.h"
#include "charging/cash/assessmentsave.h"
#include "charging/cash/paidassessment.h"
#include "charging/cash/packageexpansion.h"
#include "suite/components.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace lab::ui {
class EntryGrid;
}
namespace lab::markups {
class MarkupControls;
}

namespace lab {

class frmAssessmentEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmAssessmentEntry(QWidget* parent = nullptr);
    ~frmAssessmentEntry() override;

    // Grid columns.
    enum Column {
        ColCode = 1, ColExam, ColType, ColSpecimenId, ColSpecimen, ColQty, ColItemPrice, ColPrice, ColAmount,
        ColReaderCode, ColReaderName, ColFee, ColSection, ColEditablePrice, ColumnCount
    };

    QLabel* lblHeader_0 = nullptr;
    QLabel* lblToday = nullptr;
    QRadioButton* optPatientType[3] = {};
    QLabel* lblRequest_13 = nullptr;
    QLineEdit* txtLName = nullptr;
    QLineEdit* txtHospNum = nullptr;
    QLineEdit* txtIdNumber = nullptr;
    QLineEdit* txtSex = nullptr;
    QLineEdit* txtAge = nullptr;
    QLineEdit* txtStatus = nullptr;
    QLineEdit* txtRoom = nullptr;
    QLineEdit* txtRoomClassId = nullptr;
    QComboBox* cboTransplant = nullptr;
    QComboBox* cboDialysis = nullptr;
    QLineEdit* txtDoctorID = nullptr;
    QPushButton* cmdBrowseDoctor = nullptr;
    QLineEdit* txtDoctorName = nullptr;
    QLineEdit* txtRemarks = nullptr;
    QCheckBox* chkService = nullptr;
    QCheckBox* chkInAM = nullptr;
    QLineEdit* txtPackageCode = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* txtPackageName = nullptr;
    QGroupBox* fraTable = nullptr;
    ui::EntryGrid* grdInput = nullptr;
    QLabel* lblHelp = nullptr;
    QGroupBox* fraSpecimen = nullptr;
    QTreeWidget* lvwSpecimen = nullptr;
    markups::MarkupControls* markup = nullptr;
    QGroupBox* fraMarkups = nullptr;
    QCheckBox* chkHoliday = nullptr;
    QCheckBox* chkStat = nullptr;
    QCheckBox* chkERPatient = nullptr;
    QPushButton* cmdMarkUpOption = nullptr;
    QPushButton* cmdRequestEntry[5] = {};  // 0 Save/Next, 3 Save/Print, 4 Exit (1 and 2 unused)
    QPushButton* cmdSaveExit = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblBatchTotal = nullptr;
    QLabel* lblTotalRequests = nullptr;
    // The header's value labels: 0 to 2 blank, the amounts 3 and 4 "0.00".
    QLabel* lblRequestEntry[5] = {};

    // --- window state ---------------------------------------------------
    cash::AssessmentEntry Entry;
    bool Saved = false;
    bool HasSaved = false;
    QString RefNum;        // the last saved assessment's number
    QString PatientName;   // the name box's text at the save
    QString LastSectionID;
    QString SelectedDoctorID;
    QString SurchargeCode() const { return Entry.surchargeTime ? QStringLiteral("Y") : QStringLiteral("N"); }
    bool ExamAdded = false;
    bool AddExamFailed = false;
    QString CurrentExamID;
    const cash::AssessmentPatient& Patient() const { return m_patient; }

    // Paid mode: the assessment the cashier has been paid for is posted as
    // laboratory requests under its OR number.
    void setOrNumber(const QString& v) { PaidOrNumber = v; }
    void setPaid(bool v) { IsPaid = v; }
    void setItemID(const QString& v) { PaidItemIDs = v; }
    void setDoctorID(const QString& v) { PaidDoctorID = v; }
    // The name typed at the assessment for a doctor not on the list (code
    // "0"); a listed doctor's name is looked up by the code.
    void setDoctorName(const QString& v) { PaidDoctorName = v; }
    QString PaidOrNumber;
    bool IsPaid = false;
    QString PaidItemIDs;
    QString PaidDoctorID;
    QString PaidDoctorName;
    void Init_CashTable();
    void PostPaidAssessment(const QString& orNumber);
    // Takes up a paid assessment: paid mode for its receipt, its patient
    // looked up by number, its doctor as assessed, its exam lines in the grid at what the cashier
    // took, the focus on Save/Next. Answers why not (nothing is left to
    // take up, a walk-in at a workstation that is no walk-in counter, the
    // patient not found) or an empty text.
    QString TakeUpPaid(const cash::PaidAssessment& paid);

    // Values stored for an older picker; nothing reads them.
    void setGetSpecimen(const QString& v) { m_getSpecimen = v; }
    void setGetSpecimenID(const QString& v) { m_getSpecimenId = v; }
    void setCancelled(bool v) { m_cancelled = v; }

    // --- procedures -----------------------------------------------------
    void Initialize_TableInput();
    void EnableEntry();
    void DisableEntry();
    void ClearEntry();
    void LoadDoctor(const QString& code);
    void LookUpPatient();  // Enter in the name box
    bool Search_RegisteredOPD();
    void txtDoctorID_Change();
    void txtDoctorID_Enter();
    bool txtDoctorName_Validate();
    void optPatientType_Click(int index);
    void chkInAM_Click();

    // Exam lines.
    void AddExam(const QString& code);
    void LoadSpecimens(const QString& examCode, const QString& filter);
    void lvwSpecimen_KeyPress(int keyAscii);
    void SearchReader(const QString& readerCode, int line);
    QString GetDefaultPathologist();
    void txtPackageCode_Enter();
    void AddPackage(const cash::PackageExpansion& expansion);

    // Saving and printing.
    void cmdRequestEntry_Click(int index);
    void cmdSaveExit_Click();
    void ProcessSave(int index);
    bool ValidateExamCodes();
    void SaveAssessment();
    void PrintChargeSlip();
    void PrintOldChargeSlip();
    void PrintRequestForm(const QString& surchargeCode, const QString& sectionId, const QString& number);
    bool GetPrintCashRequestFormFlag();
    // The header of the save and of the print-outs from the window's boxes.
    cash::AssessmentHeader header() const;
    cash::PrintHeader printHeader() const;

    // Writes every line's cells and the total from Entry.
    void showLines();
    // The line of a grid row (row 1 is line 0); -1 for the entry row.
    int lineOf(int row) const;

    // The pricer of this window's lines, with the patient and the clock of
    // this moment.
    cash::ExamLinePricer pricer() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void buildLayout();
    // The keys to the exam table, where the next code is typed.
    void focusExams();
    void gridKey(int& key);
    void gridEdited();
    void gridCellChanged();
    void lockColumnsFor(int line);
    void showLine(int line);
    void fillPatient(const cash::AssessmentPatient& p);
    void showRecomputeMessages();
    void setSaveCommandsEnabled(bool on);
    QString m_chargingEmployee;
    QList<cash::AssessmentLine> m_printedLines;  // the lines of the last save
    void markupsChanged();

    std::shared_ptr<suite::IPatientSearch> m_search;
    cash::AssessmentPatient m_patient;
    bool m_patientLoaded = false;
    int m_specimenLine = -1;
    QString m_getSpecimen, m_getSpecimenId;
    bool m_cancelled = false;
};

} // namespace lab
