#pragma once

#include "charging/common/counterentrywindow.h"
#include "charging/common/requestheader.h"
#include "suite/components.h"

#include <memory>

namespace lab {

// "Inpatient Request Entry": exams typed in at the laboratory counter,
// charged to an admitted patient.
class frmInpatientRequestEntry : public CounterEntryWindow {
    Q_OBJECT
public:
    explicit frmInpatientRequestEntry(QWidget* parent = nullptr);
    ~frmInpatientRequestEntry() override;

    QLineEdit* txtRequestEntry[2] = {};   // 0 admission number, 1 requesting doctor's name
    QLabel* lblRequestEntry[8] = {};
    QPushButton* cmdBrowseDoctor = nullptr;
    QComboBox* cmbRush = nullptr;
    QLabel* lblisVIP_1 = nullptr;

    // The window's own patient search (created at load).
    std::shared_ptr<suite::IPatientSearch> PatientLookup;

    QString TitleHeading() const { return QString(); }
    void setTitleHeading(const QString&) {}

    void Form_Load() override;
    void EnableEntry() override;
    void ClearEntry() override;

    // The admission look-up; true when accepted and the header filled.
    bool LoadAdmission(const QString& admissionNumber);
    // Enter in a header box (0 admission, 1 doctor's name).
    void txtRequestEntry_Enter(int index);
    void cmdBrowse_Click();
    // After a patient is taken: the focus where the next typing belongs.
    void focusAfterPatient();
    void LoadDoctor(const QString& searchText);
    void txtDoctorID_Enter();
    void cmdBrowseDoctor_Click();
    void cmbRush_Click() { EnableEntry(); }
    // Shows the VIP mark for a VIP and hides it otherwise, also when
    // registration has no row for the admission: a mark never stays from
    // the previous patient.
    bool isVIP(const QString& idNum);

protected:
    QString patientNameCaption() const override;
    QList<QWidget*> headerControls() const override;
    posting::PostingHeader postingHeader() const override;
    entry::CounterRequestForm requestFormHeader() const override;
    pricing::AddOptions addOptions() const override;
    void patientInfoLoaded(const QString& idNum) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    // The header and table boxes the in-patient windows share.
    entry::RequestHeaderForm requestHeader();
    void showPatient(const entry::PatientHeader& h);
};

} // namespace lab
