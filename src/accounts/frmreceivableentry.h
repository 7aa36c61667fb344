#pragma once

#include "accounts/latecharge.h"
#include "charging/common/requestheader.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace lab::ui {
class EntryGrid;
}
namespace lab::suite {
class IPatientSearch;
}

namespace lab {

class frmReceivableSearch;

// "Posting of Late Charges": exams charged to a patient whose bill is
// already produced. The clerk picks the billed patient, names the
// requesting doctor, enters the exams on the grid and saves; the save
// numbers the charge and posts it to the laboratory master, the bill and
// the nurse logbook.
class frmReceivableEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmReceivableEntry(QWidget* parent = nullptr);
    ~frmReceivableEntry() override;

    QLabel* lblHeader_0 = nullptr;
    QLineEdit* txtRequestEntry[2] = {};
    QLabel* lblRequestEntry[8] = {};
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* txtDoctorID = nullptr;
    QPushButton* cmdBrowseDoctor = nullptr;
    QComboBox* cmbRush = nullptr;
    QComboBox* cboTransplant = nullptr;
    QComboBox* cboDialysis = nullptr;
    QGroupBox* fraStudy = nullptr;
    QLineEdit* txtStudyId = nullptr;
    QLineEdit* txtStudyName = nullptr;
    QPushButton* cmdBrowseStudy = nullptr;
    QPushButton* cmdCDF = nullptr;
    QLabel* lblPackage = nullptr;
    QLabel* lblTotalRequests = nullptr;
    QLabel* lblToday = nullptr;
    QLabel* lblBatchTotal = nullptr;
    QGroupBox* fraTable = nullptr;
    ui::EntryGrid* grdInput = nullptr;
    QGroupBox* fraSpecimen = nullptr;
    QTreeWidget* lvwSpecimen = nullptr;
    QPushButton* cmdSaveNext = nullptr;
    QPushButton* cmdSaveExit = nullptr;
    QPushButton* cmdSavePrint = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

    // --- window state ---------------------------------------------------
    bool SkipExitPrompt = false;
    bool SaveSucceeded = false;
    QString RefNum;
    QDateTime RequestDateTime;
    bool SurchargeFlag = false;  // the window's clock state: a greeting day or off hours
    QString CurrentExamCode;
    bool CodeRejected = false;
    bool ExamAccepted = false;
    // The lines of the grid, row r at index r - 1; a row the user typed
    // without an accepted exam holds an empty line. The model prices and
    // totals them; the grid only shows them.
    charging::ChargeEntry Entry{charging::EntryPreset::of(charging::ChargingWindow::LateCharge)};
    // The room class of the picked admission (empty for a registration).
    QString RoomClass;

    // --- procedures -----------------------------------------------------
    void Form_Load();
    void Initialize_TableInput();
    void EnableEntry();
    void ClearEntry();
    bool LoadBilledPatient();
    void AddExam(const QString& code);
    void ComputeLine();
    void LoadSpecimens(const QString& code, const QString& specimen);
    void LoadDoctor(const QString& text);
    void SearchReader(const QString& text);
    void SearchStudyAccount(const QString& text);
    // Enter in the admission box: the billed-patient pick and the package
    // question. "..." picks without the question.
    void txtRequestEntry_Enter(int index);
    void cmdBrowse_Click();
    void cmdCancel_Click();
    void cmdCDF_Click();

    bool ConfirmResearchStudy();
    bool ValidateExamCodes();
    bool SaveRequests();
    void PrintChargeSlip();
    enum class SaveCommand { Next, Exit, Print };
    void cmdSave_Click(SaveCommand command);
    void CheckPatientEntered();

    // The picker the window opens (created on first use).
    frmReceivableSearch* picker();

protected:
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The header and table boxes the in-patient windows share.
    entry::RequestHeaderForm requestHeader();
    accounts::LateChargeLine& line(int row);
    bool emptyAdmissionRefused();
    void showLine(int row);
    void showTotal();
    void applyRowLocks(int row);
    void onGridKey(int& key);
    void onCellEdited();
    void onCellChanged();
    void onLineDeleted(int row);
    void commitTypedCell(int column);
    void checkQuantityCell();
    void typedPrice();
    void typedFee();
    void closeSpecimenList(bool take);
    void showError(const QString& description);

    std::shared_ptr<suite::IPatientSearch> m_patientSearch;
    frmReceivableSearch* m_picker = nullptr;
    bool m_inGridEvent = false;
};

} // namespace lab
