/*
 * Takes back the tagged requests of a charge slip that has a receipt number and prints the refund
 * form for them. The cancel command runs its checks from cheap to costly: receipt number, tags,
 * results on the lines, then the supervisor, and only after that does it hand a run to the
 * database routine. The panel is the one source for the slip, the patient and the tags, and each
 * step reads it again, so it has to stay loaded until the form is printed. The two print commands
 * need no tag and no clearance.
 */
#include "corrections/frmcashcancellationrequest.h"

#include "corrections/cancellationpanel.h"
#include "corrections/duplicateslip.h"
#include "corrections/refund.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab {

using corrections::CancellationPanel;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

} // namespace

frmCashCancellationRequest::frmCashCancellationRequest(QWidget* parent)
    : CancelWindow("frmCashCancellationRequest", L("Request For Refund"), L("Laboratory Cash Basis Refund"), parent)
{
    QVBoxLayout* layout = m_layout;

    // The same refund rules are given to the panel here and to cancelCommandEnabled below; the two
    // have to agree, or the command would follow other rules than the list it acts on.
    panel = new CancellationPanel(corrections::refundRules(), this);
    // No command of this window holds the L ("E&xit Window").
    panel->fraRequests->setTitle(L("&LIST OF REQUESTS"));
    layout->addWidget(panel, 1);
    auto* note = new QLabel(L("This form is applicable only for CASH BASIS transactions with Official Receipt for the purpose of refund or "
                              "cancellation of requests."),
                            this);
    note->setObjectName(L("lblNote"));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](QPushButton*& b, const char* name, const char* caption) { b = corrections::commandButton(this, buttons, name, caption); };
    button(cmdCancel, "cmdCancel", "&Cancel Laboratory Request and Print Form For Refund");
    buttons->addStretch();
    button(cmdReprintCM, "cmdReprintCM", "&Re-Print CM Advise");
    button(cmdPrint, "cmdPrint", "&Print Chargeslip");
    button(cmdClose, "cmdClose", "E&xit Window");
    layout->addLayout(buttons);
    // Starts disabled, and in this window only the tagsChanged handler can enable it again.
    cmdCancel->setEnabled(false);
    m_armedCommand = cmdCancel;
    resize(ui::twips(13500), ui::twips(8800));

    // The tag alone decides: this window asks no reason.
    connect(panel, &CancellationPanel::tagsChanged, this, [this] {
        cmdCancel->setEnabled(corrections::cancelCommandEnabled(corrections::refundRules(), panel->HasTaggedRows(), QString()));
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdReprintCM, &QPushButton::clicked, this, [this] { cmdReprintCM_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    panel->txtCSNum->setFocus();
}

// Runs the whole refund. The order matters: nothing is written until CancelForRefund, so every
// return before it leaves the slip as it was.
void frmCashCancellationRequest::cmdCancel_Click()
{
    // The method is public and can be called without a click, so the button's state is checked
    // here as well.
    if (!cmdCancel->isEnabled())
        return;
    // Trimmed before the test, so a receipt number made only of blanks counts as none.
    if (panel->txtORNum->text().trimmed().isEmpty()) {
        ui::message(L("This is for Cash transactions only! Please use Request Cancellation(F8) instead."), L("No tagged requests"),
                    ui::Icon::Information, this);
        return;
    }
    if (!panel->HasTaggedRows()) {
        ui::message(L("You have to tag some requests first."), L("No tagged requests"), ui::Icon::Information, this);
        return;
    }
    // A line with a result (or a member of its profile with one) is refused
    // before the supervisor is troubled, naming the exam that has it.
    try {
        bool refused = false;
        // The flag decides, not the length of the list, so a refusal is not mistaken for a slip
        // without tagged lines.
        const QList<corrections::TaggedLine> lines = panel->taggedLines(&refused);
        if (refused)
            return;
        // An empty answer means no result stands in the way. A database error during this check
        // also ends the command before the supervisor is asked.
        if (const QString withResult = corrections::resultRefusal(*modMain().Connection, panel->txtCSNum->text(), lines); !withResult.isEmpty()) {
            ui::message(L("Error: ") + withResult, QString(), ui::Icon::None, this);
            return;
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    // Giving money back needs the same clearance as a cancellation, before
    // anything is written; the supervisor is recorded with the refund.
    suite::SupervisorClearance supervisor;
    if (!corrections::supervisorGrants(L("Request For Refund"), supervisor))
        return;
    // On false the success message, the form and the reload are all skipped, so the panel is not
    // reloaded and the user can try again.
    if (!CancelForRefund(supervisor))
        return;
    ui::message(L("Request/s successfully revoked."), L("Requests cancelled"), ui::Icon::Information, this);
    // Printed before the reload because PrintRefundForm takes the patient, account and slip number
    // from the panel's fields.
    PrintRefundForm(L("LabFormRefund.rpt"));
    try {
        // The refund is already done at this point, so a failed reload is only reported.
        panel->LoadChargeSlip();
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
    // Also reached when the reload failed: the lines just refunded cannot be sent a second time
    // until the tags change.
    cmdCancel->setEnabled(false);
}

// Builds the run from the panel and passes it on. The tagged lines are collected again instead of
// being handed over from the earlier check, so a refusal is possible here too and ends the method
// before anything is sent.
bool frmCashCancellationRequest::CancelForRefund(const suite::SupervisorClearance& supervisor)
{
    bool refused = false;
    const QList<corrections::TaggedLine> lines = panel->taggedLines(&refused);
    if (refused)
        return false;
    corrections::RefundRun run;
    run.chargeSlip = panel->txtCSNum->text();
    run.orNumber = panel->txtORNum->text();
    run.patientName = panel->txtPatientName->text();
    run.employee = corrections::signedInEmployee();
    run.clearance = supervisor;
    run.lines = lines;
    const corrections::RefundOutcome out = corrections::refundRequests(*modMain().Connection, run);
    // Stored before the outcome is tested, so a number that comes back with an error is kept too.
    // When none comes back, the number of an earlier refund stays in place.
    if (!out.adviceNumber.isEmpty())
        CMAdviceNumber = out.adviceNumber;
    if (!out.ok()) {
        ui::message(L("Error: ") + out.error, QString(), ui::Icon::None, this);
        return false;
    }
    return true;
}

// Shared by the first print and the reprint, which differ only in the template. Without a current
// user the employee name is passed empty.
void frmCashCancellationRequest::PrintRefundForm(const QString& templateName)
{
    const auto& user = modMain().CurrentUser;
    OpenReport(templateName, L("LABORATORY"),
               corrections::refundFormParameters(panel->txtPatientName->text(), user ? user->EmployeeName() : QString(),
                                                 panel->txtAccountNum->text(), corrections::signedInEmployee(), panel->txtCSNum->text()));
    ShowReport(false, L("Refund Form"), false);
}

// The log entry is committed before the form is opened, so a reprint is on record even if the
// report then fails; if logging fails, no form is printed. Slip 1001 is logged as "REPRINT CM
// 1001".
void frmCashCancellationRequest::cmdReprintCM_Click()
{
    try {
        db::Connection& c = *modMain().Connection;
        db::Transaction tx(c);
        LogUserUpdate(c, corrections::signedInEmployee(), L("REPRINT CM ") + panel->txtCSNum->text());
        tx.commit();
    } catch (const db::DbError& e) {
        ui::message(L("Error: ") + e.description(), QString(), ui::Icon::None, this);
        return;
    }
    PrintRefundForm(L("LabFormRefund_reprint.rpt"));
}

// Needs only the slip number in the panel, so it also serves slips that cmdCancel_Click turns down
// for lack of a receipt number or a tag.
void frmCashCancellationRequest::cmdPrint_Click()
{
    try {
        corrections::printDuplicateChargeSlip(*modMain().Connection, panel->txtCSNum->text(), corrections::signedInEmployee(),
                                              corrections::DuplicateKind::WorkTable, this, false);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}


} // namespace lab
