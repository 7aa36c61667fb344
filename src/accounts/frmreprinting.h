#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

namespace accounts { class PatientFinder; }

// "Re-Printing of ChargeSlip": finds a patient by type, lists the charge
// slips of the admission or registration and reprints the chosen one as a
// duplicate through the charge-slip work table, as the cancellation window
// does. Nothing in the system opens it.
class frmRePrinting : public QDialog {
    Q_OBJECT
public:
    explicit frmRePrinting(QWidget* parent = nullptr);

    QComboBox* cboPatientType = nullptr;
    QLineEdit* txtRequestEntry_0 = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* lblRequestEntry_0 = nullptr;  // hospital number
    QLabel* lblRequestEntry_4 = nullptr;  // room, or "OPD"
    QLabel* lblRequestEntry_5 = nullptr;  // patient name
    QLabel* lblRequestEntry_6 = nullptr;  // account number
    QTableWidget* grdInput = nullptr;
    QPushButton* cmdRePrint = nullptr;
    QPushButton* cmdCancel = nullptr;

    void BeginNumberEntry();
    void FindPatient();
    void cmdRePrint_Click();
    bool Search_RegisteredOPD();

    // What Find set besides the labels.
    QString Sex, Age, CivilStatus;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { close(); }

private:
    void findInpatient(const QString& text);
    void findChargePatient(const QString& text);
    void listChargeSlips(const QString& number);

    accounts::PatientFinder* m_finder = nullptr;
};

} // namespace lab
