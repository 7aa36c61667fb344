#pragma once

#include "charging/common/counterentrywindow.h"

class QCheckBox;

namespace lab {

// "Outpatient Request Entry": exams typed in at the laboratory counter,
// charged to a registered out-patient.
class frmOutpatientRequestEntry : public CounterEntryWindow {
    Q_OBJECT
public:
    explicit frmOutpatientRequestEntry(QWidget* parent = nullptr);

    QLineEdit* txtRequestEntry_0 = nullptr;  // the registration number
    QLabel* lblRequestEntry[5] = {};
    QLineEdit* txtDoctorName = nullptr;
    QPushButton* cmdDoctor = nullptr;
    QLabel* lblPatientType = nullptr;
    QCheckBox* chkService = nullptr;

    // Whatever the value, the cash-link mode goes off.
    void setMode(int mode);

    void Form_Load() override;
    void Form_Activate();
    void EnableEntry() override;
    void ClearEntry() override;
    void ResetEntry();

    // The registration look-up; true when accepted and the header filled.
    bool Search_RegisteredOPD();
    bool Get_CommunicationFile();
    // Enter in the registration box; F1 there opens the walk-in registration.
    void txtRequestEntry_Enter();
    void txtRequestEntry_KeyDown(int keyCode);
    void cmdBrowse_Click();
    void cmdDoctor_Click();
    void txtDoctorID_Enter();
    void txtDoctorID_Change();
    // Enter opens the entry whether a name is typed or not; the keys stay in
    // the box (only leaving it empty is refused).
    void txtDoctorName_Enter() { EnableEntry(); }
    // False (after telling the user) when the name box may not be left empty.
    bool txtDoctorName_Validate();

protected:
    QString patientNameCaption() const override;
    QList<QWidget*> headerControls() const override;
    posting::PostingHeader postingHeader() const override;
    entry::CounterRequestForm requestFormHeader() const override;
    pricing::AddOptions addOptions() const override;
    bool forwardToService() const override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void releaseOnExit() override;
    void afterExitQuestion() override { SkipExitPrompt = false; }

private:
    void showPatient(const entry::PatientHeader& h);
    void openDoctorControls();
    bool searchCashLink();
    // Looks the doctor code up (not "0"); true when found.
    bool searchDoctor();
};

} // namespace lab
