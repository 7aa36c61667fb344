/*
 * Takes requests at the counter for a registered out-patient. A registration number goes through
 * Search_RegisteredOPD, which fills the header and locks the number; the doctor's controls open
 * next, and the doctor step opens the exam table through EnableEntry. A doctor is either looked up
 * by code or, for the unlisted code, typed by name. The flags in modMain() are shared with the
 * other windows: CashLinkMode chooses which search runs, and PatientPicked tells what a list or
 * registration window ended with. Posting, pricing and the request form read the header boxes
 * back.
 */
#include "charging/entry/frmoutpatientrequestentry.h"
#include "charging/common/doctorlookup.h"
#include "lookup/frmdisplayoutpatient.h"
#include "lookup/frmregisteropd.h"
#include "lookup/patientinfo.h"
#include "lookup/patientsearch.h"
#include "platform/db/dberror.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace lab {

namespace {
const QString kListHelp = QStringLiteral("Up,Down,PgUp & PgDown Keys to Scroll");
}

frmOutpatientRequestEntry::frmOutpatientRequestEntry(QWidget* parent)
    : CounterEntryWindow(charging::ChargingWindow::CounterOutpatient, parent)
{
    setObjectName(QStringLiteral("frmOutpatientRequestEntry"));
    txtRequestEntry_0 = lineBox("txtRequestEntry_0");
    installKeyRule(txtRequestEntry_0, entry::headerKey);
    // These indexes differ from the inpatient window's: 0 account number, 1 sex, 2 age, 3 name, 4
    // hospital number. Code copied between the two windows has to be renumbered.
    for (int i = 0; i < 5; ++i)
        lblRequestEntry[i] = valueLabel(QStringLiteral("lblRequestEntry_%1").arg(i));
    lblRequestEntry[3]->setMinimumWidth(ui::twips(4200));
    txtDoctorName = lineBox("txtDoctorName");
    // The rule takes a character code and gives back the one to use: 'a' (97) becomes 'A' (65),
    // while digits and signs come back unchanged.
    installKeyRule(txtDoctorName, [](int k) { return int(QChar(k).toUpper().unicode()); });
    cmdDoctor = button("cmdDoctor", QStringLiteral("..."));
    // Closed until a registration is accepted: Search_RegisteredOPD then opens the name box, and
    // openDoctorControls the other two.
    for (QWidget* w : std::initializer_list<QWidget*>{txtDoctorID, txtDoctorName, cmdDoctor})
        w->setEnabled(false);
    lblPatientType = new QLabel(QStringLiteral("Pay Patient"), this);
    lblPatientType->setObjectName(QStringLiteral("lblPatientType"));
    chkService = new QCheckBox(QStringLiteral("Forward Result to OP-SERVICE"), this);
    chkService->setObjectName(QStringLiteral("chkService"));
    lblPatientType->hide();
    chkService->hide();
    for (QPushButton* b : {cmdBrowse, cmdDoctor})
        b->setMaximumWidth(32);

    auto* h = new QGridLayout;
    h->addWidget(caption(QStringLiteral("Admission No.")), 0, 0);
    auto* idRow = new QHBoxLayout;
    idRow->setSpacing(2);
    idRow->addWidget(txtRequestEntry_0);
    idRow->addWidget(cmdBrowse);
    h->addLayout(idRow, 0, 1);
    h->addWidget(caption(QStringLiteral("Account No.")), 0, 2);
    h->addWidget(lblRequestEntry[0], 0, 3);
    h->addWidget(caption(QStringLiteral("Hospital No.")), 0, 4);
    h->addWidget(lblRequestEntry[4], 0, 5);
    h->addWidget(caption(QStringLiteral("Account Name ")), 0, 6);
    h->addWidget(txtAccountName, 0, 7, 1, 3);

    h->addWidget(caption(QStringLiteral("Name")), 1, 0);
    h->addWidget(lblRequestEntry[3], 1, 1, 1, 3);
    h->addWidget(caption(QStringLiteral("Sex")), 1, 4);
    h->addWidget(lblRequestEntry[1], 1, 5);
    h->addWidget(caption(QStringLiteral("Age")), 1, 6);
    h->addWidget(lblRequestEntry[2], 1, 7);
    h->addWidget(lblPatientType, 1, 8);
    h->addWidget(chkService, 1, 9);

    h->addWidget(caption(QStringLiteral("Philhealth Membership")), 2, 0);
    h->addWidget(txtPhilhealth, 2, 1, 1, 3);
    h->addWidget(lblPackage, 2, 4, 1, 4);

    addDoctorAndRemarks(h, cmdDoctor, txtDoctorName, 4);
    finishLayout(h);

    // Enter in these three boxes, and F1 in the first, are handled in eventFilter, which sees
    // nothing of a box left out here.
    for (QObject* o : std::initializer_list<QObject*>{txtRequestEntry_0, txtDoctorID, txtDoctorName})
        o->installEventFilter(this);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdDoctor, &QPushButton::clicked, this, [this] { cmdDoctor_Click(); });
    // textChanged fires for changes made by code as well as by typing, so the handler also runs
    // when ClearEntry or a look-up alters the code.
    connect(txtDoctorID, &QLineEdit::textChanged, this, [this] { txtDoctorID_Change(); });
    entry::requireDoctorName(txtDoctorName, {cmdCancel, cmdExit});
}

void frmOutpatientRequestEntry::setMode(int) { modMain().CashLinkMode = false; }

void frmOutpatientRequestEntry::Form_Load()
{
    loadSetup();
    SkipExitPrompt = false;
    setWithDonor(false);
    ExamAccepted = false;
    // With the mode off, Search_RegisteredOPD takes the registration look-up and not the cash-link
    // list.
    modMain().CashLinkMode = false;
    // A failure to build the table is reported, and the load still goes on to the markups.
    try {
        Initialize_TableInput();
    } catch (const db::DbError& e) {
        showError(e.description());
    }
    loadMarkups();
}

void frmOutpatientRequestEntry::Form_Activate() { SkipExitPrompt = false; }

void frmOutpatientRequestEntry::changeEvent(QEvent* e)
{
    // Qt sends this event when the window loses activation as well as when it gains it; the second
    // test keeps only the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    CounterEntryWindow::changeEvent(e);
}

// Opens the exam table and the save buttons. It is called again after later doctor look-ups, and
// each call takes the current cell back to row 1, column 1.
void frmOutpatientRequestEntry::EnableEntry()
{
    fraTable->setEnabled(true);
    grdInput->show();
    for (QPushButton* b : {cmdSaveExit, cmdSavePrint, cmdSaveNext})
        b->setEnabled(true);
    grdInput->setCurrentCellRC(1, 1);
    fraStudy->setEnabled(true);
}

void frmOutpatientRequestEntry::ClearEntry()
{
    for (QPushButton* b : {cmdSaveNext, cmdSaveExit, cmdSavePrint})
        b->setEnabled(false);
    for (QLabel* l : lblRequestEntry)
        l->clear();
    txtRequestEntry_0->clear();
    txtDoctorName->clear();
    // Clearing a filled code runs txtDoctorID_Change at once. The name box is enabled after this,
    // so it ends up open whatever that handler did to it.
    txtDoctorID->clear();
    lblBatchTotal->setText(QStringLiteral("0.00"));
    txtDoctorName->setEnabled(true);
    // The box has to be enabled before it is given the focus, since a disabled widget cannot take
    // it.
    txtRequestEntry_0->setEnabled(true);
    txtRequestEntry_0->setFocus();
    txtStudyId->clear();
    txtStudyName->clear();
    fraStudy->setEnabled(false);
    fraTable->setEnabled(false);
    lblPackage->hide();
    txtAccountName->clear();
    txtPhilhealth->clear();
    txtRemarks->clear();
}

// Goes back to waiting for a patient. Unlike ClearEntry it hides the table, marks the request as
// not posted and closes the doctor's code, the browse button and the two status lists.
void frmOutpatientRequestEntry::ResetEntry()
{
    fraTable->setEnabled(false);
    grdInput->hide();
    cmdSaveNext->setEnabled(false);
    for (QLabel* l : lblRequestEntry)
        l->clear();
    lblTotalRequests->clear();
    txtDoctorName->clear();
    txtDoctorName->setEnabled(true);
    txtRequestEntry_0->clear();
    txtRequestEntry_0->setEnabled(true);
    txtRequestEntry_0->setFocus();
    for (QWidget* w : std::initializer_list<QWidget*>{txtDoctorID, cmdBrowse, cboDialysis, cboTransplant})
        w->setEnabled(false);
    Posted = false;
    txtStudyId->clear();
    txtStudyName->clear();
    fraStudy->setEnabled(false);
    lblPackage->hide();
}

bool frmOutpatientRequestEntry::Search_RegisteredOPD()
{
    // Get_CommunicationFile sets this shared flag, so it is put back before an ordinary search.
    modMain().OutPatientListFlag = false;
    if (modMain().CashLinkMode)
        return searchCashLink();
    // The search object is shared and not owned by this window; releaseOnExit lets it go.
    const std::optional<entry::PatientHeader> found = runLookup([&] { return entry::lookUpRegistration(lookup::sharedOutpatientSearch(), txtRequestEntry_0->text()); });
    if (!found)
        return false;
    showPatient(*found);
    // The accepted number is locked because posting and pricing read it back from this box.
    txtRequestEntry_0->setEnabled(false);
    txtDoctorName->setEnabled(true);
    return true;
}

// An out-patient has no room, so the fixed text "OPD" stands in its place. Unlike in the inpatient
// window, the doctor's name is copied from the box, which may hold a typed name that no look-up
// supplied.
posting::PostingHeader frmOutpatientRequestEntry::postingHeader() const
{
    posting::PostingHeader h = commonPostingHeader();
    h.hospNum = lblRequestEntry[4]->text();
    h.idNum = txtRequestEntry_0->text();
    h.patientType = QStringLiteral("O");
    h.room = QStringLiteral("OPD");
    h.doctorName = txtDoctorName->text();
    h.requestFormAccount = m_patient.accountNum;
    return h;
}

pricing::AddOptions frmOutpatientRequestEntry::addOptions() const
{
    pricing::AddOptions o = pricing::AddOptions::counterOutPatient(txtRequestEntry_0->text().trimmed(), SurchargeFlag);
    o.statBox = chkStat->isChecked();
    // This setting is passed on only for out-patients; the inpatient options leave it at its
    // default.
    o.statOnSurcharge = GetStatOnSurcharge();
    return o;
}

// Room and room class are left at their defaults, as this window has no boxes for them.
entry::CounterRequestForm frmOutpatientRequestEntry::requestFormHeader() const
{
    entry::CounterRequestForm f;
    f.hospNum = lblRequestEntry[4]->text();
    f.idNum = txtRequestEntry_0->text();
    f.patientName = lblRequestEntry[3]->text();
    f.age = lblRequestEntry[2]->text();
    f.sex = lblRequestEntry[1]->text();
    f.doctorName = txtDoctorName->text();
    return f;
}

bool frmOutpatientRequestEntry::forwardToService() const { return chkService->isChecked(); }

// Fills the header from the look-up but sets no doctor, which is why the callers send the focus to
// the doctor's code next.
void frmOutpatientRequestEntry::showPatient(const entry::PatientHeader& h)
{
    txtRequestEntry_0->setText(h.idNum);
    lblRequestEntry[0]->setText(h.accountNum);
    lblRequestEntry[1]->setText(h.sex);
    lblRequestEntry[2]->setText(h.age);
    lblRequestEntry[3]->setText(h.name);
    lblRequestEntry[4]->setText(h.hospNum);
    txtAccountName->setText(h.company);
    txtAccountName->setCursorPosition(0);
    txtPhilhealth->setText(h.philHealth);
    txtPhilhealth->setCursorPosition(0);
    lblPatientType->setText(h.patientType);
}

// The name box is left out because Search_RegisteredOPD has already enabled it.
void frmOutpatientRequestEntry::openDoctorControls()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cboTransplant, cboDialysis, cmdDoctor, txtDoctorID})
        w->setEnabled(true);
}

void frmOutpatientRequestEntry::txtRequestEntry_Enter()
{
    if (Search_RegisteredOPD()) {
        openDoctorControls();
        // The package question comes after the header is filled, and a refusal returns before the
        // focus moves on.
        if (!confirmPackage(txtRequestEntry_0->text()))
            return;
    }
    // This is also reached after a failed search. If the code box is still disabled then, the
    // focus stays on the number so that another can be typed.
    if (txtDoctorID->isEnabled())
        txtDoctorID->setFocus();
}

void frmOutpatientRequestEntry::txtRequestEntry_KeyDown(int keyCode)
{
    if (keyCode != Qt::Key_F1)
        return;
    frmRegisterOPD w(this);
    ui::runModal(&w);
}

void frmOutpatientRequestEntry::cmdBrowse_Click()
{
    if (!Search_RegisteredOPD())
        return;
    openDoctorControls();
    if (txtDoctorID->isEnabled())
        txtDoctorID->setFocus();
}

// The code box is both the source of the search text and, with the name box, the place for the
// result. A database error is shown and gives false, so callers treat it like a doctor not found.
bool frmOutpatientRequestEntry::searchDoctor()
{
    try {
        return entry::lookUpDoctor(txtDoctorID->text(), txtDoctorID, txtDoctorName,
                                   {.name = entry::DoctorLookupRules::Name::TitleFirstLast, .cancelSays = false}, this)
            .has_value();
    } catch (const db::DbError& e) {
        showError(e.description());
        return false;
    }
}

// For a listed code the table opens whether or not the doctor is found; only the move of the focus
// depends on it. The unlisted code skips the look-up, and the name box is emptied and opened for
// typing.
void frmOutpatientRequestEntry::cmdDoctor_Click()
{
    if (txtDoctorID->text() != entry::kUnlistedDoctor) {
        const bool found = searchDoctor();
        EnableEntry();
        if (found)
            grdInput->setFocus();  // the exam codes are typed next
        return;
    }
    txtDoctorName->clear();
    txtDoctorName->setEnabled(true);
    txtDoctorName->setFocus();
}

void frmOutpatientRequestEntry::txtDoctorID_Enter()
{
    if (txtDoctorID->text() == entry::kUnlistedDoctor) {
        // The change handler has opened the name box.
        focusNextChild();
        return;
    }
    const bool found = searchDoctor();
    EnableEntry();
    if (found)
        grdInput->setFocus();  // the exam codes are typed next
}

void frmOutpatientRequestEntry::txtDoctorID_Change() { doctorCodeChanged(txtDoctorName); }

bool frmOutpatientRequestEntry::txtDoctorName_Validate() { return ui::mayLeave(txtDoctorName); }

// Shows the waiting cash-link entries. True means that there were entries to show, not that one
// was picked; false means that there were none and no list was opened.
bool frmOutpatientRequestEntry::Get_CommunicationFile()
{
    modMain().OutPatientListFlag = true;
    const db::Recordset rs = moduleConnection().call(QStringLiteral("Laboratory..LAB_Get_CommunicationEntries"));
    if (rs.isEmpty())
        return false;
    frmDisplayOutPatient list(this);
    ShowSelectedItems(&list, QVariant(), QVariant(), 6, int(rs.rowCount()) + 1, 0, 1,
                      QStringLiteral("  FullName          |  ITEM ID  | Request Date|UserID|  Amount   | Qauntity |"), kListHelp,
                      QStringLiteral("3500,1000,2000,1000,1000,1500"), QString(), QStringLiteral("Cash Link Entries"));
    list.setMode(0);
    list.txtSearchStr->setText(lblRequestEntry[4]->text());
    ui::runModal(&list);
    // Closing the list without a pick closes this window too.
    if (!modMain().PatientPicked)
        reject();
    return true;
}

bool frmOutpatientRequestEntry::searchCashLink()
{
    const db::Recordset rs = moduleConnection().call(QStringLiteral("Laboratory..sp_Search_CashPatient"), {lblRequestEntry[4]->text()});
    // With no match, the answer decides: No gives false at once, and Yes opens the registration,
    // whose outcome is read from PatientPicked.
    if (rs.isEmpty()) {
        if (!ui::ask(QStringLiteral("Hospital No. Not Found! Register OPD Patient?"), QString(), false, this))
            return false;
        frmRegisterOPD w(this);
        ui::runModal(&w);
        return modMain().PatientPicked;
    }
    frmDisplayOutPatient list(this);
    ShowSelectedItems(&list, QVariant(), QVariant(), 3, int(rs.rowCount()) + 1, 0, 1,
                      QStringLiteral("  FullName       |  HospNum  |  IDNum  "), kListHelp, QStringLiteral("3500,1000,1000,1000"),
                      QString(), QStringLiteral("Cash Basis List"));
    list.setMode(3);
    list.txtSearchStr->setText(lblRequestEntry[4]->text());
    ui::runModal(&list);
    return true;
}

QString frmOutpatientRequestEntry::patientNameCaption() const { return lblRequestEntry[3]->text(); }

QList<QWidget*> frmOutpatientRequestEntry::headerControls() const
{
    return {txtRequestEntry_0, cmdBrowse, txtDoctorID, cmdDoctor, txtDoctorName, cboTransplant, cboDialysis, txtRemarks,
            cmdSaveNext, cmdSaveExit, cmdSavePrint, cmdCancel};
}

// The base class releases its own part first, then the shared search used by Search_RegisteredOPD
// is dropped.
void frmOutpatientRequestEntry::releaseOnExit()
{
    CounterEntryWindow::releaseOnExit();
    lookup::releaseOutpatientSearch();
}

// Each key handled here returns true, so Enter does not go on to the dialog's default button.
// Other keys, and other events, pass to the base class.
bool frmOutpatientRequestEntry::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == txtRequestEntry_0 && enter) {
            txtRequestEntry_Enter();
            return true;
        }
        if (o == txtRequestEntry_0 && k->key() == Qt::Key_F1) {
            txtRequestEntry_KeyDown(Qt::Key_F1);
            return true;
        }
        if (o == txtDoctorID && enter) {
            txtDoctorID_Enter();
            return true;
        }
        if (o == txtDoctorName && enter) {
            txtDoctorName_Enter();
            return true;
        }
    }
    return CounterEntryWindow::eventFilter(o, e);
}

} // namespace lab
