#pragma once

#include "corrections/cancelwindow.h"
#include "suite/supervisorclearance.h"

class QPushButton;

namespace lab {

namespace corrections {
class CancellationPanel;
}

// The cash refund: takes back paid requests of a charge slip with an
// official receipt under one credit-memo advice number and prints the
// refund form for the cashier.
class frmCashCancellationRequest : public corrections::CancelWindow {
    Q_OBJECT
public:
    explicit frmCashCancellationRequest(QWidget* parent = nullptr);

    corrections::CancellationPanel* panel = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdReprintCM = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

    QString CMAdviceNumber;

    void cmdCancel_Click();
    void cmdReprintCM_Click();
    void cmdPrint_Click();

protected:

private:
    bool CancelForRefund(const suite::SupervisorClearance& supervisor);
    void PrintRefundForm(const QString& templateName);
};

} // namespace lab
