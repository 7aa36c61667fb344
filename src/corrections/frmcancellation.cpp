#include "corrections/frmcancellation.h"

#include "charging/posting/workslip.h"
#include "corrections/cancellationpanel.h"
#include "corrections/duplicateslip.h"
#include "lookup/patientinfo.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "suite/components.h"

#include <QCheckBox>
#include <QCloseEvent>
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

QString employeeCode()
{
    return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
}

} // namespace

frmCancellation::frmCancellation(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmCancellation"));
    setWindowTitle(L("Laboratory Requests Cancellation"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(L("Laboratory Requests Cancellation"), this);
    heading->setObjectName(L("lblHeader_0"));
    layout->addWidget(heading);
    EmbossHeader(this);

    panel = new CancellationPanel(corrections::requestCancellationRules(), this);
    layout->addWidget(panel, 1);

    auto* reasonRow = new QHBoxLayout;
    reasonRow->addWidget(new QLabel(L("Reason for cancellation"), this));
    txtReason = new QLineEdit(this);
    txtReason->setObjectName(L("txtReason"));
    reasonRow->addWidget(txtReason, 1);
    layout->addLayout(reasonRow);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(cmdOREntry, "cmdOREntry", "&ORNumber Entry");
    buttons->addStretch();
    button(cmdCancel, "cmdCancel", "&Cancel Request");
    button(cmdPrint, "cmdPrint", "&Print Chargeslip");
    button(cmdClose, "cmdClose", "C&lose");
    layout->addLayout(buttons);
    // The receipt-number entry of the slip is never shown: its command does nothing.
    cmdOREntry->setEnabled(true);
    cmdCancel->setEnabled(false);
    resize(ui::twips(13500), ui::twips(8500));

    txtReason->installEventFilter(this);
    connect(txtReason, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString fixed = corrections::typedText(corrections::requestCancellationRules(), t);
        if (fixed != t) {
            const int pos = txtReason->cursorPosition();
            txtReason->setText(fixed);
            txtReason->setCursorPosition(pos);
        }
    });
    connect(txtReason, &QLineEdit::textChanged, this, [this] { EnableCancelButton(); });
    connect(panel, &CancellationPanel::tagsChanged, this, [this] { EnableCancelButton(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    panel->txtCSNum->setFocus();
}

void frmCancellation::LoadCancelRequest(const QString& chargeSlip, QWidget* parent)
{
    frmCancellation w(parent);
    w.panel->txtCSNum->setText(chargeSlip);
    w.panel->txtCSNum_Enter();
    ui::runModal(&w);
}

void frmCancellation::EnableCancelButton()
{
    cmdCancel->setEnabled(corrections::cancelCommandEnabled(corrections::requestCancellationRules(), panel->HasTaggedRows(), txtReason->text()));
}

bool frmCancellation::CanCancelBilled(const QString& admission)
{
    const db::Recordset r = modMain().Connection->call(L("LABORATORY..fn_LabCanCancelBilled"), {admission.trimmed()});
    return !r.isEmpty() && r.first().text(L("CancelBilled")).trimmed() == L("Y");
}

bool frmCancellation::supervisorGrants(const QString& title, QString& supervisor)
{
    auto& check = modMain().SupervisorCheck;
    if (!check)
        return false;
    check->PasswordDeptCode = L("3");
    check->PasswordRightCode = L("11");
    check->Passwordtitle = title;
    check->ShowMain();
    if (!check->Valid())
        return false;
    supervisor = check->Employeecode();
    return true;
}

void frmCancellation::cmdCancel_Click()
{
    if (!cmdCancel->isEnabled())
        return;
    QString supervisor;
    try {
        CancelBilledAllowed = false;
        CancelBilledAllowed = CanCancelBilled(panel->txtAdmNum->text());
        const bool closed = CheckClearance(panel->txtAdmNum->text());
        if (closed && !CancelBilledAllowed) {
            ui::message(L("Cannot cancel charges because the patient's account has already been closed. \n"
                          "You need to have special rights to cancel billed accounts.\n"
                          "Or contact BILLING DEPARTMENT for further instructions."),
                        L("Closed Bill"), ui::Icon::Exclamation, this);
            return;
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    if (!supervisorGrants(L("Request Cancellation"), supervisor))
        return;
    CheckAndCancel(supervisor);
}

void frmCancellation::CheckAndCancel(const QString& supervisor)
{
    try {
        // A package of an admission that is not found is no package: the
        // shared object would still hold the patient looked up before.
        clsGetPatientInfo& info = lookup::sharedPatientInfo();
        const bool found = info.GetPatientInfo(panel->txtAdmNum->text());
        if (panel->txtCSNum->text().contains(QLatin1Char('I')) && found && !info.PackageID().trimmed().isEmpty()) {
            ui::message(L("Sorry, but you cannot cancel requests under pre-paid package."), L("Pre-paid Package Request"),
                        ui::Icon::Critical, this);
            return;
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    if (!panel->HasTaggedRows()) {
        ui::message(L("You have to tag some requests first."), L("No tagged requests"), ui::Icon::Information, this);
        return;
    }
    CancelTaggedRequests(supervisor);
    try {
        panel->LoadChargeSlip();
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
    cmdCancel->setEnabled(false);
}

void frmCancellation::CancelTaggedRequests(QString supervisor)
{
    bool refused = false;
    const QList<corrections::TaggedLine> lines = panel->taggedLines(&refused);
    if (refused)
        return;
    try {
        if (!panel->CashPatient()) {
            const db::Recordset billing = modMain().Connection->call(L("Laboratory..Lab_CheckBillingDate"), {panel->txtAdmNum->text().trimmed()});
            const bool billed = !billing.isEmpty() && billing.first().text(L("BillingDate")).trimmed() != L("0")
                                && !billing.first().text(L("BillingDate")).trimmed().isEmpty();
            if (billed) {
                if (!CancelBilledAllowed) {
                    ui::message(L("Patient's Account has been closed. Please coordinate with BILLING!"), L("Patient already Billed"),
                                ui::Icon::Information, this);
                    return;
                }
                if (!supervisorGrants(L("Cancel Billed Charges"), supervisor))
                    return;
            }
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    corrections::CancelRun run;
    run.chargeSlip = panel->txtCSNum->text();
    run.employee = employeeCode();
    run.supervisor = supervisor;
    run.reason = txtReason->text();
    run.cash = corrections::isCashCaption(panel->patientType());
    run.lines = lines;
    const corrections::CancelOutcome out = corrections::cancelRequests(*modMain().Connection, run);
    for (const QString& m : out.passedOver)
        ui::message(m, m == L("Cannot cancel requests with result.") ? L("With Result") : L("Message"), ui::Icon::Information, this);
    if (!out.error.isEmpty()) {
        ui::message(out.error, QString(), ui::Icon::Exclamation, this);
        return;
    }
    if (out.cancelled.isEmpty())
        return;
    ui::message(L("Request(s) successfully revoked."), QString(), ui::Icon::Information, this);
    txtReason->clear();
    panel->chkSelectAll->setChecked(false);
}

void frmCancellation::cmdPrint_Click()
{
    try {
        corrections::printDuplicateChargeSlip(*modMain().Connection, panel->txtCSNum->text(), employeeCode(),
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
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (cmdCancel->isEnabled())
                cmdCancel_Click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmCancellation::closeEvent(QCloseEvent* e)
{
    if (cmdCancel->isEnabled()
        && !ui::ask(L("Tagged Items Found.\nAre you sure want to close Request Cancellation?"), L("Message"), true, this)) {
        e->ignore();
        return;
    }
    e->accept();
    QDialog::closeEvent(e);
}

} // namespace lab
