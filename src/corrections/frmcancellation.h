#pragma once

#include "corrections/cancelwindow.h"
#include "suite/supervisorclearance.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace lab {

namespace corrections {
class CancellationPanel;
}

// Request cancellation: takes back the tagged requests of one charge slip
// under a supervisor's clearance and prints a duplicate of the charge slip.
class frmCancellation : public corrections::CancelWindow {
    Q_OBJECT
public:
    explicit frmCancellation(QWidget* parent = nullptr);

    // Opens the window with the charge slip loaded; returns once it closed.
    static void LoadCancelRequest(const QString& chargeSlip, QWidget* parent = nullptr);

    corrections::CancellationPanel* panel = nullptr;
    QLineEdit* txtReason = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdOREntry = nullptr;
    QPushButton* cmdClose = nullptr;
    // The receipt-number entry: nothing shows it.
    QGroupBox* fraORNumEntry = nullptr;
    QLineEdit* txtORnumEntry = nullptr;
    QPushButton* cmdORSave = nullptr;
    QPushButton* cmdORCancel = nullptr;

    bool CancelBilledAllowed = false;

    void cmdCancel_Click();
    void cmdPrint_Click();
    void EnableCancelButton();
    void UpdateORNumber();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CheckAndCancel(const suite::SupervisorClearance& supervisor);
    void CancelTaggedRequests(suite::SupervisorClearance supervisor);
};

} // namespace lab
