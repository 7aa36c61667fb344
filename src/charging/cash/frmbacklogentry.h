#pragma once

// "Manual Request Entry": requests the laboratory has already performed,
// recorded under the charge-slip number issued on paper so that their
// results can be entered. A sibling of the counter windows: their exam
// table, pricing and posting with the backlog's options; nothing is billed.

#include "charging/cash/backlogentry.h"
#include "charging/cash/packageexpansion.h"
#include "charging/common/counterentrywindow.h"

#include <QDateTime>
#include <memory>

class QCheckBox;
class QRadioButton;

namespace lab {

class frmBackLogEntry : public CounterEntryWindow {
    Q_OBJECT
public:
    explicit frmBackLogEntry(QWidget* parent = nullptr);
    ~frmBackLogEntry() override;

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
    QLineEdit* txtAccountNum = nullptr;
    QLineEdit* txtAccount = nullptr;
    QLineEdit* txtDoctorName = nullptr;
    QPushButton* cmdBrowseDoctor = nullptr;
    QCheckBox* chkService = nullptr;
    QLineEdit* txtCSNum = nullptr;
    QLineEdit* txtORNum = nullptr;
    QLineEdit* txtPackageCode = nullptr;
    QLineEdit* txtPackageName = nullptr;

    // Kept by the last save for the charge slip.
    QString PatientName;
    QDateTime RequestDate;

    void Form_Load() override;
    void EnableEntry() override;
    void DisableEntry();
    void ClearEntry() override;
    void optPatientType_Click(int index);
    // Enter in the name box: the look-up of the chosen patient type.
    void txtLName_Enter();
    // A registered out-patient by the name box's text, without the cash-link
    // mode; nothing in the module calls it yet. False while another look-up
    // holds the cash-link mode or when nobody is found.
    bool Search_RegisteredOPD();
    void txtDoctorID_Enter();
    void txtDoctorID_Change();
    void LoadDoctor(const QString& searchText);
    // False (after telling the user) when the doctor's code is not a number.
    bool txtDoctorID_Validate();
    bool txtDoctorName_Validate();
    void txtORNum_Enter();
    // Enter in the package code: the package's exams after the lines.
    void txtPackageCode_Enter();
    // Appends the members of a read package, or refuses it whole.
    void AddPackage(const cash::PackageExpansion& expansion);
    // Enter on Qty, after the quantity rule.
    bool PostRequests() override;
    void PrintChargeSlip() override;

protected:
    QString patientNameCaption() const override;
    QList<QWidget*> headerControls() const override;
    posting::PostingHeader postingHeader() const override;
    entry::CounterRequestForm requestFormHeader() const override { return {}; }
    pricing::AddOptions addOptions() const override;
    QString readerRateClass() const override;
    bool usesChargingClearance() const override { return false; }
    bool printAfterSave() override;
    bool forwardToService() const override;
    void afterExitQuestion() override { SkipExitPrompt = false; }
    // Closing asks whenever the last save has not cleared the question: the
    // patient found, the doctor and the slip's numbers typed are the entry too.
    bool asksOnClosing() const override { return !SkipExitPrompt; }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showPatient(const cash::BacklogPatient& p);
    std::shared_ptr<suite::IPatientSearch> m_patientLookup;
};

} // namespace lab
