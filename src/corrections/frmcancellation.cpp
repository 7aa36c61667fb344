/*
 * Cancels the tagged request lines of a charge slip for a typed reason, and prints duplicates of
 * the slip. The panel holds the slip, the patient and the tags; its signal and the reason text
 * both drive EnableCancelButton(). A cancellation runs from cmdCancel_Click() through
 * CheckAndCancel() to CancelTaggedRequests(). The first settles the billing state and the
 * supervisor's clearance, and leaves in CancelBilledAllowed the permission that the last one
 * consults again.
 */
#include "corrections/frmcancellation.h"

#include "charging/posting/workslip.h"
#include "corrections/cancellationpanel.h"
#include "corrections/duplicateslip.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab {

using corrections::CancellationPanel;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

} // namespace

frmCancellation::frmCancellation(QWidget* parent)
    : CancelWindow("frmCancellation", L("Laboratory Requests Cancellation"), L("Laboratory Requests Cancellation"), parent)
{
    QVBoxLayout* layout = m_layout;

    panel = new CancellationPanel(corrections::requestCancellationRules(), this);
    layout->addWidget(panel, 1);

    auto* reasonRow = new QHBoxLayout;
    reasonRow->addWidget(new QLabel(L("Reason for cancellation"), this));
    txtReason = new QLineEdit(this);
    txtReason->setObjectName(L("txtReason"));
    reasonRow->addWidget(txtReason, 1);
    layout->addLayout(reasonRow);

    fraORNumEntry = new QGroupBox(L("OR Number Entry"), this);
    fraORNumEntry->setObjectName(L("fraORNumEntry"));
    auto* orRow = new QHBoxLayout(fraORNumEntry);
    txtORnumEntry = new QLineEdit(fraORNumEntry);
    txtORnumEntry->setObjectName(L("txtORnumEntry"));
    orRow->addWidget(txtORnumEntry, 1);
    cmdORSave = new QPushButton(L("&Save"), fraORNumEntry);
    cmdORSave->setObjectName(L("cmdORSave"));
    cmdORCancel = new QPushButton(L("&Cancel"), fraORNumEntry);
    cmdORCancel->setObjectName(L("cmdORCancel"));
    orRow->addWidget(cmdORSave);
    orRow->addWidget(cmdORCancel);
    fraORNumEntry->hide();
    layout->addWidget(fraORNumEntry);

    auto* buttons = new QHBoxLayout;
    // Creates a button, adds it to the row and stores it in the member, so the order of these
    // calls is the order on screen. The stretch pushes the later three to the right.
    const auto button = [&](QPushButton*& b, const char* name, const char* caption) { b = corrections::commandButton(this, buttons, name, caption); };
    button(cmdOREntry, "cmdOREntry", "&ORNumber Entry");
    buttons->addStretch();
    button(cmdCancel, "cmdCancel", "&Cancel Request");
    button(cmdPrint, "cmdPrint", "&Print Chargeslip");
    button(cmdClose, "cmdClose", "C&lose");
    layout->addLayout(buttons);
    // The receipt-number entry of the slip is never shown: its command does nothing.
    cmdOREntry->setEnabled(true);
    cmdCancel->setEnabled(false);
    // From here on the base window asks before closing whenever the cancel command is enabled.
    m_armedCommand = cmdCancel;
    resize(ui::twips(13500), ui::twips(8500));

    txtReason->installEventFilter(this);
    corrections::applyTypingRule(txtReason, corrections::requestCancellationRules());
    // The command depends on the reason as well as on the tags, so a change of either must
    // evaluate it again.
    connect(txtReason, &QLineEdit::textChanged, this, [this] { EnableCancelButton(); });
    connect(panel, &CancellationPanel::tagsChanged, this, [this] { EnableCancelButton(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdORSave, &QPushButton::clicked, this, [this] { UpdateORNumber(); });
    panel->txtCSNum->setFocus();
}

void frmCancellation::UpdateORNumber()
{
    try {
        // An answer of 0 means no such slip was updated. This path and the error path return
        // before the entry is cleared and hidden, so the typed number stays for correction.
        if (corrections::updateORNumber(*modMain().Connection, panel->txtCSNum->text(), txtORnumEntry->text(), corrections::signedInEmployee()) == 0) {
            ui::message(L("Chargeslip Number does not exists!"), L("Message"), ui::Icon::Information, this);
            return;
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    ui::message(L("OR Number successfully updated."), QString(), ui::Icon::Information, this);
    txtORnumEntry->clear();
    fraORNumEntry->hide();
}

void frmCancellation::LoadCancelRequest(const QString& chargeSlip, QWidget* parent)
{
    // The window lives on the stack until runModal() returns, so the caller has nothing to delete.
    frmCancellation w(parent);
    w.panel->txtCSNum->setText(chargeSlip);
    // Setting the text from code sends no key press, so the enter handler is called directly to
    // load the slip before the window is shown.
    w.panel->txtCSNum_Enter();
    ui::runModal(&w);
}

void frmCancellation::EnableCancelButton()
{
    cmdCancel->setEnabled(corrections::cancelCommandEnabled(corrections::requestCancellationRules(), panel->HasTaggedRows(), txtReason->text()));
}

void frmCancellation::cmdCancel_Click()
{
    // Repeats the button's state for callers that do not come from a click, such as the Return key
    // in the reason field.
    if (!cmdCancel->isEnabled())
        return;
    suite::SupervisorClearance supervisor;
    try {
        // Cleared first, so that an error in the next call cannot leave the permission of an
        // earlier cancellation in force.
        CancelBilledAllowed = false;
        CancelBilledAllowed = corrections::canCancelBilled(panel->txtAdmNum->text());
        const bool closed = CheckClearance(panel->txtAdmNum->text());
        // A closed bill stops only a user without permission for billed charges: closed with
        // permission goes on, and so does an open bill without it.
        if (closed && !CancelBilledAllowed) {
            corrections::showClosedBill(this);
            return;
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    // The supervisor is asked only after the billing check has passed, so nobody is asked to clear
    // a cancellation that would be refused anyway.
    if (!corrections::supervisorGrants(L("Request Cancellation"), supervisor))
        return;
    CheckAndCancel(supervisor);
}

void frmCancellation::CheckAndCancel(const suite::SupervisorClearance& supervisor)
{
    if (!panel->ReadyToCancel(false))
        return;
    CancelTaggedRequests(supervisor);
    // This reload and the disabling after it run whatever came of the cancellation, since
    // CancelTaggedRequests() returns nothing to tell. Disabling comes last, so a tag signal sent
    // during the reload cannot leave the command enabled.
    panel->ReloadAfterCancel();
    cmdCancel->setEnabled(false);
}

// The clearance is taken by value, so a further grant for billed charges does not alter the
// caller's copy.
void frmCancellation::CancelTaggedRequests(suite::SupervisorClearance supervisor)
{
    bool refused = false;
    // The panel can refuse while collecting the lines; the run then ends before any account check
    // or write.
    const QList<corrections::TaggedLine> lines = panel->taggedLines(&refused);
    if (refused)
        return;
    try {
        // Cash patients skip the account check. For others the account is looked up again after
        // the supervisor's prompt, so a bill closed in the meantime is still noticed. With
        // permission, a billed account needs a second clearance under its own name.
        if (!panel->CashPatient()) {
            if (corrections::accountBilled(panel->txtAdmNum->text())) {
                if (!CancelBilledAllowed) {
                    ui::message(L("Patient's Account has been closed. Please coordinate with BILLING!"), L("Patient already Billed"),
                                ui::Icon::Information, this);
                    return;
                }
                if (!corrections::supervisorGrants(L("Cancel Billed Charges"), supervisor))
                    return;
            }
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    const std::optional<corrections::CancelOutcome> out =
        panel->CancelAndTell(lines, supervisor, txtReason->text(), corrections::CancelRun().logSeparator, QString());
    // Without an outcome, or with no line cancelled, there is no success message and the typed
    // reason is kept for another try.
    if (!out || out->cancelled.isEmpty())
        return;
    ui::message(L("Request(s) successfully revoked."), QString(), ui::Icon::Information, this);
    // Clearing the text also fires textChanged, which evaluates the cancel command again with an
    // empty reason.
    txtReason->clear();
    panel->chkSelectAll->setChecked(false);
}

void frmCancellation::cmdPrint_Click()
{
    try {
        // One client name gets the work-table slip and every other the new format; the name is
        // trimmed, so padding does not change the choice. The default for logging applies, so a
        // print made here is logged.
        corrections::printDuplicateChargeSlip(*modMain().Connection, panel->txtCSNum->text(), corrections::signedInEmployee(),
                                              modMain().ClientName.trimmed() == L("BORU") ? corrections::DuplicateKind::WorkTable
                                                                                           : corrections::DuplicateKind::NewFormat,
                                              this);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

bool frmCancellation::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtReason && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Return or the keypad's Enter in the reason field acts as the cancel command. The key is
        // consumed even while the command is disabled, so it does not travel on to the dialog's
        // own Enter handling.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (cmdCancel->isEnabled())
                cmdCancel_Click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}


} // namespace lab
