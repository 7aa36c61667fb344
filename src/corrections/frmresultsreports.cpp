/*
 * Lets staff cancel requests of a charge slip and reprint the slip, wrapping a CancellationPanel
 * that holds the slip, its grid and the tags. A click on the cancel command first finds out
 * whether the patient's account is closed. An open account goes through the reason box, a
 * supervisor and a confirmation, while a closed one needs only the supervisor. Both routes meet in
 * CheckAndCancel, which has the panel cancel the lines and then reload. CancelBilledAllowed
 * carries the answer read at the click to the later check of the account.
 */
#include "corrections/frmresultsreports.h"

#include "corrections/cancellationpanel.h"
#include "corrections/duplicateslip.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

using corrections::CancellationPanel;

namespace {

// Takes each byte as one Latin-1 character, so literals passed here must not hold UTF-8 sequences.
QString L(const char* s) { return QString::fromLatin1(s); }

const char* const kPrompt = "Cancel Late Charges";

} // namespace

frmResultsReports::frmResultsReports(QWidget* parent)
    : CancelWindow("frmResultsReports", L("Laboratory Requests Cancellation"), L("Laboratory Requests Cancellation"), parent)
{
    QVBoxLayout* layout = m_layout;

    panel = new CancellationPanel(corrections::olderCancellationRules(), this);
    layout->addWidget(panel, 1);

    // The reason box sits on the bottom row, left of the commands, and
    // shows only when a cancellation asks for a reason.
    auto* buttons = new QHBoxLayout;
    txtReason = new QLineEdit(this);
    txtReason->setObjectName(L("txtReason"));
    txtReason->setPlaceholderText(L("Reason for cancellation"));
    txtReason->hide();
    buttons->addWidget(txtReason, 1);
    buttons->addStretch();
    // Takes the member pointer by reference, so each call fills the window's own field as well as
    // adding the button to the row.
    const auto button = [&](QPushButton*& b, const char* name, const char* caption) { b = corrections::commandButton(this, buttons, name, caption); };
    button(cmdCancel, "cmdCancel", "&Cancel Request");
    button(cmdPrint, "cmdPrint", "&Print Chargeslip");
    button(cmdClose, "cmdClose", "C&lose");
    layout->addLayout(buttons);
    cmdCancel->setEnabled(false);
    m_armedCommand = cmdCancel;
    resize(ui::twips(13500), ui::twips(8500));

    txtReason->installEventFilter(this);
    corrections::applyTypingRule(txtReason, corrections::olderCancellationRules());
    // The tag alone decides; the reason is not consulted.
    connect(panel, &CancellationPanel::tagsChanged, this, [this] {
        cmdCancel->setEnabled(corrections::cancelCommandEnabled(corrections::olderCancellationRules(), panel->HasTaggedRows(), QString()));
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    panel->txtCSNum->setFocus();
}

// An open account's first click normally finds the reason box empty, so it only brings the box up;
// Enter there or a second click carries the cancellation on.
void frmResultsReports::cmdCancel_Click()
{
    if (!cmdCancel->isEnabled())
        return;
    bool closed = false;
    try {
        // Cleared before the query, so a database error cannot leave the permission of an earlier
        // admission in force.
        CancelBilledAllowed = false;
        CancelBilledAllowed = corrections::canCancelBilled(panel->txtAdmNum->text());
        closed = CheckClearance(panel->txtAdmNum->text());
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    if (!closed) {
        askReasonAndCancel();
        return;
    }
    // A closed account asks no reason: the supervisor's clearance is enough.
    suite::SupervisorClearance supervisor;
    if (CancelBilledAllowed && corrections::supervisorGrants(L(kPrompt), supervisor))
        CheckAndCancel(supervisor);
    else
        corrections::showClosedBill(this);
}

void frmResultsReports::txtReason_Enter() { askReasonAndCancel(); }

// The checks run in order: reason, supervisor, confirmation. A missing reason therefore stops the
// run before a supervisor is asked for.
void frmResultsReports::askReasonAndCancel()
{
    const QString reason = txtReason->text();
    suite::SupervisorClearance supervisor;
    if (reason.isEmpty() || reason == L(" ")) {
        ui::message(L("Input a valid reason before cancellation"), QString(), ui::Icon::None, this);
    } else if (!corrections::supervisorGrants(L(kPrompt), supervisor)) {
        corrections::showClosedBill(this);
    } else if (!ui::ask(L("Are you sure you want to cancel the request?"), L("Confirmation"), true, this)) {
        ui::message(L("User cancelled the transaction!"), QString(), ui::Icon::None, this);
        // Declining leaves at once, with the typed reason kept and the focus not moved; the
        // refusals above fall through to the box instead.
        return;
    } else {
        CheckAndCancel(supervisor);
    }
    txtReason->show();
    txtReason->setFocus();
}

void frmResultsReports::CheckAndCancel(const suite::SupervisorClearance& supervisor)
{
    // A slip of one request goes on without a tag (Enter in the reason box
    // does not look at the command).
    if (!panel->ReadyToCancel(true))
        return;
    CancelTaggedRequests(supervisor);
    panel->ReloadAfterCancel();
    cmdCancel->setEnabled(false);
}

// Takes the clearance by value, because the supervisor prompt below may work on it without
// touching the caller's copy.
void frmResultsReports::CancelTaggedRequests(suite::SupervisorClearance supervisor)
{
    try {
        // The account is read again here, since it may have been billed while the reason was
        // typed. The supervisor prompt comes up only for a billed account whose cancellation was
        // allowed at the click.
        if (corrections::accountBilled(panel->txtAdmNum->text())
            && !(CancelBilledAllowed && corrections::supervisorGrants(L(kPrompt), supervisor))) {
            ui::message(L("Patient's Account has been closed. Please coordinate with BILLING!"), L("Patient already Billed"),
                        ui::Icon::Information, this);
            return;
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    bool refused = false;
    QList<corrections::TaggedLine> lines = panel->taggedLines(&refused);
    if (refused)
        return;
    // With one row and no tag, row 0 is taken; with two rows and no tag, the list stays empty.
    if (lines.isEmpty() && panel->grdRequests->rowCount() == 1)
        lines << panel->lineAt(0);

    const std::optional<corrections::CancelOutcome> out =
        panel->CancelAndTell(lines, supervisor, txtReason->text(), L("/"), corrections::signedInEmployee());
    // Without an outcome the reason stays in its box, ready for another try.
    if (!out)
        return;
    txtReason->clear();
    txtReason->hide();
    panel->chkSelectAll->setChecked(false);
    if (!out->cancelled.isEmpty())
        ui::message(L("Request/s successfully revoked."), L("Requests cancelled"), ui::Icon::Information, this);
}

void frmResultsReports::cmdPrint_Click()
{
    try {
        corrections::printOlderChargeSlip(*modMain().Connection, panel->txtCSNum->text(), corrections::signedInEmployee(), this);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

// Return and the keypad's Enter are consumed here; passed on, the key could also press the
// dialog's default button.
bool frmResultsReports::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtReason && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            txtReason_Enter();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}


} // namespace lab
