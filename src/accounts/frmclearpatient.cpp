/*
 * Shows the discharge notice of one admission and lets the user clear it. Load_DischargeInfo or a
 * plain show leads to LoadNotice, which empties the window, reads the notice and decides from its
 * clear date whether Save is offered. The two report buttons and the save work from the numbers
 * that LoadNotice put into the boxes, not from IdNum. Saving goes through
 * ClearPatientForDischarge, and the dialog is accepted only when that reports the patient cleared.
 */
#include "accounts/frmclearpatient.h"
#include "accounts/dischargecore.h"
#include "accounts/printouts.h"
#include "platform/db/connection.h"
#include "platform/ui/boxlimit.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/reportengine.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab {

namespace {

// ClearPatientForDischarge cuts the remarks at 30 on its own. Raising this number alone would let
// the user type text that is then dropped on saving.
constexpr int kClearRemarksLength = 30;

QLineEdit* field(QWidget* parent, const char* name, bool readOnly = true)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

QPlainTextEdit* memo(QWidget* parent, const char* name)
{
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setFixedHeight(54);
    // Tab moves on to the next control instead of being typed into the remarks.
    e->setTabChangesFocus(true);
    return e;
}

} // namespace

frmClearPatient::frmClearPatient(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClearPatient"));
    setWindowTitle(QStringLiteral("Clear Patient"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = makeHeaderLabel(QStringLiteral("Clear Patient For Discharge"), this);
    layout->addWidget(lblHeader);

    auto* grid = new QGridLayout;
    auto* hospital = new QGroupBox(QStringLiteral("Hospital Information"), this);
    auto* h = new QFormLayout(hospital);
    h->addRow(QStringLiteral("Hospital No."), txtHospNo = field(hospital, "txtHospNo"));
    h->addRow(QStringLiteral("Admission No."), txtAdmNo = field(hospital, "txtAdmNo"));
    h->addRow(QStringLiteral("Admission Date"), txtAdmDate = field(hospital, "txtAdmDate"));
    h->addRow(QStringLiteral("Room No."), txtRoomNo = field(hospital, "txtRoomNo"));
    h->addRow(QStringLiteral("Attending Doctor"), txtDoctor = field(hospital, "txtDoctor"));
    auto* name = new QGroupBox(QStringLiteral("Patient's Name"), this);
    auto* n = new QFormLayout(name);
    // Typing here changes nothing on file, as saving takes only the admission number and the
    // clearance remarks from the window.
    n->addRow(QStringLiteral("Last Name "), txtSname = field(name, "txtSname", false));
    txtSname->setMaxLength(30);
    n->addRow(QStringLiteral("First Name  "), txtFname = field(name, "txtFname"));
    n->addRow(QStringLiteral("Middle Name "), txtMname = field(name, "txtMname"));
    auto* notice = new QGroupBox(QStringLiteral("Notice Information"), this);
    auto* o = new QFormLayout(notice);
    o->addRow(QStringLiteral("Notice Date/Time "), txtNoticeDate = field(notice, "txtNoticeDate"));
    o->addRow(QStringLiteral("Order Date/Time "), txtOrderDate = field(notice, "txtOrderDate"));
    o->addRow(QStringLiteral("Discharge Nurse"), txtDischargeNurse = field(notice, "txtDischargeNurse"));
    o->addRow(QStringLiteral("Remarks"), txtRemarks = memo(notice, "txtRemarks"));
    txtRemarks->setReadOnly(true);
    auto* clearing = new QGroupBox(QStringLiteral("Clearing Information"), this);
    auto* c = new QFormLayout(clearing);
    c->addRow(QStringLiteral("Cleared Date:"), txtClearDate = field(clearing, "txtClearDate"));
    c->addRow(QStringLiteral("Cleared by:"), txtClearedBy = field(clearing, "txtClearedBy"));
    c->addRow(QStringLiteral("Remarks"), txtClearRemarks = memo(clearing, "txtClearRemarks"));
    // The clearance remarks keep at most 30 characters, however they came in.
    ui::holdToColumn(txtClearRemarks, QStringLiteral("LABORATORY..tbLabDischargeNotice"), QStringLiteral("ClearRemarks"), kClearRemarksLength);
    grid->addWidget(hospital, 0, 0);
    grid->addWidget(name, 0, 1);
    grid->addWidget(notice, 1, 0);
    grid->addWidget(clearing, 1, 1);
    layout->addLayout(grid, 1);

    auto* buttons = new QHBoxLayout;
    cmdView = new QPushButton(QStringLiteral("&View Charges"), this);
    cmdView->setObjectName(QStringLiteral("cmdView"));
    cmdSOA = new QPushButton(QStringLiteral("View SO&A"), this);
    cmdSOA->setObjectName(QStringLiteral("cmdSOA"));
    cmdIgnore = new QPushButton(QStringLiteral("&Ignore"), this);
    cmdIgnore->setObjectName(QStringLiteral("cmdIgnore"));
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    buttons->addWidget(cmdView);
    buttons->addWidget(cmdSOA);
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdIgnore);
    // Buttons in a dialog are auto-default, so Enter in a line field could press one of them, Save
    // included. Switching this off leaves Enter without such an effect.
    for (QPushButton* b : {cmdView, cmdSOA, cmdIgnore, cmdSave})
        b->setAutoDefault(false);
    layout->addLayout(buttons);
    connect(cmdView, &QPushButton::clicked, this, &frmClearPatient::cmdView_Click);
    connect(cmdSOA, &QPushButton::clicked, this, &frmClearPatient::cmdSOA_Click);
    connect(cmdIgnore, &QPushButton::clicked, this, &frmClearPatient::cmdIgnore_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmClearPatient::cmdSave_Click);
    // The keys start in the clearance remarks (set as the window loads);
    // from there Tab goes on through the commands as they stand.
    ui::tabInReadingOrder(this);
}

// Loads before the modal loop starts. LoadNotice records the number it loaded, so the show event
// that follows does not query a second time.
void frmClearPatient::Load_DischargeInfo(const QString& idNum)
{
    IdNum = idNum;
    LoadNotice();
    ui::runModal(this);
}

// Showing the window again for the same IdNum keeps what was read before; Load_DischargeInfo reads
// afresh each time.
void frmClearPatient::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A caller that only set IdNum sees the same filled window.
    if (!m_loaded || m_loadedFor != IdNum)
        LoadNotice();
    txtClearRemarks->setFocus();
}

void frmClearPatient::LoadNotice()
{
    // Recorded before the query, so a look-up that fails or finds nothing is not repeated, with
    // its message, by the show event.
    m_loaded = true;
    m_loadedFor = IdNum;
    EmbossHeader(this);
    // Everything is emptied first, since the early returns below would otherwise leave the
    // previous patient on screen.
    for (QLineEdit* e : {txtHospNo, txtAdmNo, txtAdmDate, txtRoomNo, txtDoctor, txtSname, txtFname, txtMname, txtNoticeDate,
                         txtOrderDate, txtDischargeNurse, txtClearDate, txtClearedBy})
        e->clear();
    txtRemarks->clear();
    txtClearRemarks->clear();
    // Undoes what an already cleared notice sets further down: locked remarks and a button reading
    // Close.
    txtClearRemarks->setReadOnly(false);
    cmdIgnore->setText(QStringLiteral("&Ignore"));
    // Nothing to clear until a notice is found.
    cmdSave->setEnabled(false);
    // The connection is dereferenced without a test, so it must be set before this window is used;
    // CurrentUser may be null and is tested.
    ModMain& m = modMain();
    db::Recordset rs;
    try {
        rs = accounts::LoadDischargeNoticePatient(*m.Connection, IdNum, m.WindowsUser);
    } catch (const db::DbError& e) {
        // The window stays open but empty, with Save disabled.
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        return;
    }
    if (rs.isEmpty())
        return;
    const db::Row r = rs.first();
    txtSname->setText(r.text(QStringLiteral("LastName")));
    txtFname->setText(r.text(QStringLiteral("FirstName")));
    txtMname->setText(r.text(QStringLiteral("MiddleName")));
    txtHospNo->setText(r.text(QStringLiteral("HospNum")));
    txtAdmNo->setText(r.text(QStringLiteral("IdNum")));
    txtAdmDate->setText(accounts::noticeDateText(r.dateTime(QStringLiteral("AdmDate"))));
    txtDoctor->setText(r.text(QStringLiteral("Doctor")));
    txtRoomNo->setText(r.text(QStringLiteral("RoomID")));
    txtNoticeDate->setText(accounts::noticeDateText(r.dateTime(QStringLiteral("NoticeDate"))));
    txtOrderDate->setText(accounts::noticeDateText(r.dateTime(QStringLiteral("OrderedDate"))));
    txtDischargeNurse->setText(r.text(QStringLiteral("DischargeNurse")));
    txtRemarks->setPlainText(r.text(QStringLiteral("Remarks")));
    // Without a recorded user the box previews who would clear the notice, as code and name in the
    // form "(1002) NAME". It is display only: cmdSave_Click takes the code from CurrentUser again.
    if (r.isNull(QStringLiteral("UserID")))
        txtClearedBy->setText(QStringLiteral("(") + (m.CurrentUser ? m.CurrentUser->Employeecode() : QString()) + QStringLiteral(") ") +
                              (m.CurrentUser ? m.CurrentUser->EmployeeName() : QString()));
    else
        txtClearedBy->setText(r.text(QStringLiteral("UserID")));
    // The clear date alone decides the state. Null means the notice is open and Save is enabled;
    // otherwise the stored clearance is shown, its remarks are locked and Save stays disabled.
    if (r.isNull(QStringLiteral("ClearDate"))) {
        txtClearDate->setText(QStringLiteral("For clearing"));
        cmdSave->setEnabled(true);
    } else {
        txtClearDate->setText(accounts::noticeDateText(r.dateTime(QStringLiteral("ClearDate"))));
        txtClearRemarks->setPlainText(r.text(QStringLiteral("ClearRemarks")));
        txtClearRemarks->setReadOnly(true);
        cmdIgnore->setText(QStringLiteral("&Close"));
    }
}

void frmClearPatient::cmdSave_Click()
{
    // A click cannot come from a disabled button, but a direct call of this slot can, and it must
    // not save without an open notice.
    if (!cmdSave->isEnabled())
        return;
    ModMain& m = modMain();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Disabled for the length of the save, so that a second click cannot start another clearance.
    // The error and pending paths enable it again to allow a retry.
    cmdSave->setEnabled(false);
    accounts::ClearOutcome outcome;
    try {
        outcome = accounts::ClearPatientForDischarge(*m.Connection, txtAdmNo->text(), m.CurrentUser ? m.CurrentUser->Employeecode() : QString(),
                                                     txtClearRemarks->toPlainText(), m.WindowsUser);
    } catch (const db::DbError& e) {
        // Override cursors are stacked, so each path needs exactly one restore. It comes before
        // the message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        cmdSave->setEnabled(true);
        ui::message(e.description(), QStringLiteral("Save Error"), ui::Icon::Exclamation, this);
        return;
    }
    QApplication::restoreOverrideCursor();
    // The clearance was refused before anything was written. The dialog stays open with the
    // remarks as typed, so the user can process the requests and save again.
    if (outcome == accounts::ClearOutcome::WithPending) {
        cmdSave->setEnabled(true);
        ui::message(QStringLiteral("Sorry, but you cannot clear patient with pending requests.\nPlease process the request/s first."),
                    QStringLiteral("With Pending"), ui::Icon::Information, this);
        return;
    }
    ui::message(QStringLiteral("Patient has been cleared for discharge."), ui::applicationTitle(), ui::Icon::Information, this);
    // Closes with Accepted, which lets the opener tell a clearance from leaving by Ignore or
    // Close, where the result is Rejected.
    accept();
}

void frmClearPatient::cmdIgnore_Click()
{
    reject();
}

void frmClearPatient::cmdView_Click()
{
    const ModMain& m = modMain();
    // The report is opened with its values before ShowReport, which is handed no report of its
    // own. The values go by position: admission number, hospital name, hospital address.
    OpenReport(QStringLiteral("CommRequestPerPatient.rpt"), QStringLiteral("Laboratory"),
               {txtAdmNo->text(), m.HospitalName, m.HospitalAddress});
    ShowReport(false, QStringLiteral("PATIENT CHARGES"), false);
}

void frmClearPatient::cmdSOA_Click()
{
    // Both numbers come from the loaded notice, so they are empty when none was found.
    PrintStatementOfAccount(txtHospNo->text().trimmed(), txtAdmNo->text().trimmed());
}

void frmClearPatient::PrintStatementOfAccount(const QString& hospNum, const QString& idNum)
{
    // The statement of the ledger, but with the hospital number handed in.
    accounts::PrintStatementOfAccount(hospNum, idNum, hospNum);
}

} // namespace lab
