#pragma once

#include "corrections/cancelwindow.h"
#include "suite/supervisorclearance.h"

class QLineEdit;
class QPushButton;

namespace lab {

namespace corrections {
class CancellationPanel;
}

// The older cancellation window: the same panel and reversal as request
// cancellation, but the tag alone enables the command and the reason box
// appears only when a cancellation asks for one. Nothing opens it.
class frmResultsReports : public corrections::CancelWindow {
    Q_OBJECT
public:
    explicit frmResultsReports(QWidget* parent = nullptr);

    corrections::CancellationPanel* panel = nullptr;
    QLineEdit* txtReason = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

    bool CancelBilledAllowed = false;

    void cmdCancel_Click();
    void txtReason_Enter();
    void cmdPrint_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void askReasonAndCancel();
    void CheckAndCancel(const suite::SupervisorClearance& supervisor);
    void CancelTaggedRequests(suite::SupervisorClearance supervisor);
};

} // namespace lab
