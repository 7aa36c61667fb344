#pragma once

#include "suite/components.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lab {

namespace accounts { class PatientFinder; }

// "Patient's Laboratory Ledger": finds one patient's admission or
// consultation and prints the laboratory ledger or, with View Payments
// ticked, the statement of account. An in-patient is found through the
// window's own patient look-up component, an out-patient or walk-in
// through the cash look-up and, failing that, the out-patient picker.
class frmProcPosted : public QDialog {
    Q_OBJECT
public:
    explicit frmProcPosted(QWidget* parent = nullptr);
    ~frmProcPosted() override;

    // Set before the window is shown: the title reads as the duplicate
    // charge slip's.
    bool ChargeSlipMode = false;
    bool SearchNow = false;

    QComboBox* cboPatientType = nullptr;
    QLineEdit* txtRequestEntry = nullptr;
    QPushButton* cmdFind = nullptr;
    QLabel* lblRequestEntry[5] = {};
    QCheckBox* chkPayment = nullptr;
    QCheckBox* chkView = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdRequestEntry[2] = {};  // Exit, Ignore
    QLabel* lblRequestTitle[2] = {};

    void BeginNumberEntry();
    void Find();
    void cmdView_Click();
    void Ignore();
    bool Search_RegisteredOPD();
    // The older out-patient look-up through the picker without "Add
    // Walkin"; nothing runs it.
    void PickOutPatient();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void findInpatient();
    void findOutpatient(bool afterPick);
    void unload();

    std::shared_ptr<suite::IPatientSearch> m_search;
    accounts::PatientFinder* m_finder = nullptr;
    bool m_unloaded = false;
};

} // namespace lab
