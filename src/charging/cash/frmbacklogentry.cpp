/*
 * Runs the manual request window from patient look-up to printed slip. Enter drives it:
 * eventFilter sends the key from each header box to its step, so a name look-up ends in
 * showPatient, which opens the doctor controls, and the receipt number ends in EnableEntry, which
 * opens the exam grid. Exams reach the base window's Entry lines, where package entry, posting and
 * printing all find them. PostRequests leaves its result in Posted, ChargeSlipNo and
 * SkipExitPrompt, which printing and the closing question read afterwards. ClearEntry takes the
 * window back to the name box and has to come after printing, because the slip is filled from the
 * same boxes.
 */
#include "charging/cash/frmbacklogentry.h"
#include "charging/common/zeroratequestion.h"
#include "charging/cash/assessmentpatient.h"
#include "charging/cash/packagebox.h"
#include "charging/common/doctorlookup.h"
#include "charging/markups/markupcontrols.h"
#include "charging/posting/workslip.h"
#include "platform/db/dberror.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "suite/factory.h"

#include <QApplication>
#include <QCheckBox>
#include <functional>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace lab {

namespace {
// Latin-1 turns each byte into one character, so literals passed here have to stay within that
// set; a UTF-8 accent would come out as two characters.
QString L(const char* s) { return QString::fromLatin1(s); }
// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are tested.
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
// Key rule for boxes kept in capitals: 97 (a) becomes 65 (A), while a digit such as 53 (5) comes
// back unchanged.
int upperKey(int k) { return int(QChar(k).toUpper().unicode()); }
} // namespace

// The base constructor runs first and supplies the controls used here without being created, such
// as txtDoctorID, cmdBrowse, cboTransplant and cmdCancel. What remains is to add this window's own
// boxes, hide the unused ones and hand over the header layout.
frmBackLogEntry::frmBackLogEntry(QWidget* parent)
    : CounterEntryWindow(charging::ChargingWindow::CounterOutpatient, parent, charging::ChargingWindow::Backlog)
{
    setObjectName(L("frmBackLogEntry"));
    setWindowTitle(L("Manual Request Entry"));
    lblHeader_0->setText(L("Manual Request Entry"));

    // The position in this list is the patient type everywhere else: optPatientType_Click tests it
    // for 0 and txtLName_Enter casts it to BacklogPatientKind, so reordering the captions alone
    // would look up the wrong kind of patient.
    const char* types[] = {"&Walk-In Patients", "C&harge Patients", "Confine&d Patients"};
    for (int i = 0; i < 3; ++i) {
        optPatientType[i] = new QRadioButton(QString::fromLatin1(types[i]), this);
        optPatientType[i]->setObjectName(QStringLiteral("optPatientType_%1").arg(i));
        // The signal is clicked and not toggled, so the setChecked below does not call
        // optPatientType_Click. That handler ends in ClearEntry, which uses boxes that are still
        // null at this point.
        connect(optPatientType[i], &QRadioButton::clicked, this, [this, i] { optPatientType_Click(i); });
    }
    optPatientType[0]->setChecked(true);
    lblRequest_13 = caption(L("Transaction No. :"));
    txtLName = lineBox("txtLName");
    installKeyRule(txtLName, upperKey);
    txtHospNum = lineBox("txtHospNum");
    txtIdNumber = lineBox("txtIdNumber");
    txtSex = lineBox("txtSex");
    txtAge = lineBox("txtAge");
    txtStatus = lineBox("txtStatus");
    txtRoom = lineBox("txtRoom");
    txtRoomClassId = lineBox("txtRoomClassId");
    txtAccountNum = lineBox("txtAccountNum");
    txtAccount = lineBox("txtAccount");
    // The patient's details are shown, not typed: Tab passes them by.
    for (QLineEdit* b : {txtHospNum, txtIdNumber, txtSex, txtAge, txtStatus, txtRoom, txtRoomClassId, txtAccountNum, txtAccount}) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::ClickFocus);
    }
    txtDoctorName = lineBox("txtDoctorName");
    // Gives the base window its pointer to this window's own doctor name box.
    m_doctorName = txtDoctorName;
    installKeyRule(txtDoctorName, upperKey);
    cmdBrowseDoctor = button("cmdBrowseDoctor", L("..."));
    chkService = new QCheckBox(L("Forward Result to OP-SERVICE"), this);
    chkService->setObjectName(L("chkService"));
    txtCSNum = lineBox("txtCSNum");
    // The capital rule is applied first and its result goes through the digit rule, so one handler
    // settles what each key becomes.
    installKeyRule(txtCSNum, [](int k) { return DigitsOnlyKey(upperKey(k)); });
    txtORNum = lineBox("txtORNum");
    txtPackageCode = lineBox("txtPackageCode");
    installKeyRule(txtPackageCode, upperKey);
    txtPackageName = lineBox("txtPackageName");
    txtPackageName->setReadOnly(true);
    for (QPushButton* b : {cmdBrowse, cmdBrowseDoctor})
        b->setMaximumWidth(32);
    // The doctor's list is a click away; Tab and Enter go from the doctor's
    // name straight on to Transplant, as the header is typed.
    cmdBrowseDoctor->setFocusPolicy(Qt::ClickFocus);
    // No doctor or procedure details before there is a patient: showPatient switches on the code
    // box, the browse button and both combo boxes, and ClearEntry switches them off again.
    for (QWidget* w : std::initializer_list<QWidget*>{txtDoctorID, txtDoctorName, cmdBrowseDoctor, cboTransplant, cboDialysis})
        w->setEnabled(false);
    // What the counter windows show and this one has not.
    for (QWidget* w : std::initializer_list<QWidget*>{txtRemarks, txtAccountName, txtPhilhealth, lblPackage, fraMarkups, cmdMarkUpOption, fraStudy})
        w->hide();

    auto* h = new QGridLayout;
    auto* typeRow = new QHBoxLayout;
    for (QRadioButton* o : optPatientType)
        typeRow->addWidget(o);
    typeRow->addStretch();
    typeRow->addWidget(chkService);
    // The header grid has ten columns, 0 to 9, and this row spans them all. Below it captions sit
    // mainly in even columns and boxes in odd ones.
    h->addLayout(typeRow, 0, 0, 1, 10);
    h->addWidget(caption(L("Name :")), 1, 0);
    h->addWidget(txtLName, 1, 1, 1, 3);
    h->addWidget(lblRequest_13, 1, 4);
    h->addWidget(txtHospNum, 1, 5);
    h->addWidget(caption(L("ID No. :")), 1, 6);
    h->addWidget(txtIdNumber, 1, 7);
    h->addWidget(caption(L("Room :")), 1, 8);
    // Room and rate class share column 9; the stretch factors 2 and 1 give the room twice the
    // share of the spare width.
    auto* room = new QHBoxLayout;
    room->addWidget(txtRoom, 2);
    room->addWidget(txtRoomClassId, 1);
    h->addLayout(room, 1, 9);
    h->addWidget(caption(L("Sex :")), 2, 0);
    h->addWidget(txtSex, 2, 1);
    h->addWidget(caption(L("Age :")), 2, 2);
    h->addWidget(txtAge, 2, 3);
    h->addWidget(caption(L("Status :")), 2, 4);
    h->addWidget(txtStatus, 2, 5);
    h->addWidget(caption(L("Account # :")), 2, 6);
    h->addWidget(txtAccountNum, 2, 7);
    h->addWidget(txtAccount, 2, 8, 1, 2);
    h->addWidget(caption(L("Doctor :")), 3, 0);
    auto* doctor = new QHBoxLayout;
    doctor->setSpacing(2);
    // The browse button follows the name, so that Tab goes from the code
    // to the name as the doctor is typed (and past the button, which takes
    // no Tab, to Transplant).
    doctor->addWidget(txtDoctorID);
    doctor->addWidget(txtDoctorName, 1);
    doctor->addWidget(cmdBrowseDoctor);
    h->addLayout(doctor, 3, 1, 1, 3);
    h->addWidget(caption(L("Transplant")), 3, 4);
    h->addWidget(cboTransplant, 3, 5);
    h->addWidget(caption(L("Dialysis")), 3, 6);
    h->addWidget(cboDialysis, 3, 7);
    h->addWidget(caption(L("CS # :")), 4, 0);
    h->addWidget(txtCSNum, 4, 1);
    h->addWidget(caption(L("OR # :")), 4, 2);
    h->addWidget(txtORNum, 4, 3);
    h->addWidget(caption(L("Package :")), 4, 4);
    auto* package = new QHBoxLayout;
    package->setSpacing(2);
    package->addWidget(txtPackageCode);
    package->addWidget(cmdBrowse);
    package->addWidget(txtPackageName, 1);
    h->addLayout(package, 4, 5, 1, 5);
    // Only the odd columns, which hold the boxes, take up extra width; the caption columns keep
    // their natural size when the window grows.
    for (int c : {1, 3, 5, 7, 9})
        h->setColumnStretch(c, 1);
    finishLayout(h);
    lblHelp->setText(L("F3 - Delete Line"));

    // Without the filter a box's Enter never reaches the table of actions in eventFilter, so a new
    // header box needs an entry both here and there.
    for (QObject* o : std::initializer_list<QObject*>{txtLName, txtDoctorID, txtDoctorName, txtCSNum, txtORNum, txtPackageCode})
        o->installEventFilter(this);
    // The button searches with an empty text, whereas Enter in the code box searches with the code
    // typed.
    connect(cmdBrowseDoctor, &QPushButton::clicked, this, [this] { LoadDoctor(QString()); });
    // textChanged also fires when the program sets or clears the box, so a look-up or DisableEntry
    // triggers the handler just as typing does.
    connect(txtDoctorID, &QLineEdit::textChanged, this, [this] { txtDoctorID_Change(); });
    // Neither doctor box is left wrong: a code that is not a number (a
    // doctor not on the list is "0"), an empty name. A code the doctors'
    // list answered stands, whatever its letters: the look-up wrote the
    // doctor's name, which any change of the code clears.
    ui::checkOnLeaving(txtDoctorID, {[this]() -> std::optional<ui::Refusal> {
                                         bool ok = false;
                                         txtDoctorID->text().trimmed().toDouble(&ok);
                                         if (ok || !txtDoctorName->text().trimmed().isEmpty())
                                             return std::nullopt;
                                         return ui::Refusal{L("DoctorID should only be numeric. \nTo input doctors that are not in the list, \n"
                                                              "please type zero(0) to Doctor`s Code, then type in the doctor`s name."),
                                                            L("Invalid DoctorID"), ui::Icon::Exclamation};
                                     },
                                     {cmdCancel, cmdExit}});
    entry::requireDoctorName(txtDoctorName, {cmdCancel, cmdExit});
    // The window opens with the keys in the name box, not on the patient
    // type before it on screen: the name is what the clerk types first,
    // often before the window shows.
    txtLName->setFocus();
}

frmBackLogEntry::~frmBackLogEntry() = default;

// Prepares the patient search and the starting flags. A database error is shown but does not stop
// the window from opening. ClearEntry comes last and brings the grid and boxes to their empty
// state.
void frmBackLogEntry::Form_Load()
{
    try {
        m_patientLookup = suite::ComponentFactory::create<suite::IPatientSearch>(suite::kPatientSearchClass);
        if (m_patientLookup)
            m_patientLookup->InitConnection(modMain().Connection, modMain().MtsServerName);
    } catch (const db::DbError& e) {
        showError(e.description());
    }
    EmbossHeader(this);
    ReturnToCode = false;
    ExamAccepted = false;
    Posted = false;
    SkipExitPrompt = false;
    // The grid set up, hidden until the entry is opened.
    ClearEntry();
}

// Opens the exam grid and the three save buttons, then places the cursor in row 1, column 1. Both
// the receipt number's Enter and the doctor browse button arrive here; DisableEntry is the
// reverse.
void frmBackLogEntry::EnableEntry()
{
    fraTable->setEnabled(true);
    grdInput->show();
    for (QPushButton* b : {cmdSaveNext, cmdSaveExit, cmdSavePrint})
        b->setEnabled(true);
    grdInput->setCurrentCellRC(1, 1);
}

void frmBackLogEntry::txtORNum_Enter()
{
    EnableEntry();
    // The slip's numbers typed, the exam codes come next.
    if (grdInput->isVisible())
        grdInput->setFocus();
}

// Closes what EnableEntry opened and empties the patient and doctor boxes. Clearing the doctor
// code also fires txtDoctorID_Change. ClearEntry calls this first and then resets the grid and the
// remaining boxes.
void frmBackLogEntry::DisableEntry()
{
    fraTable->setEnabled(false);
    grdInput->hide();
    for (QPushButton* b : {cmdSaveNext, cmdSaveExit, cmdSavePrint})
        b->setEnabled(false);
    cboTransplant->setCurrentIndex(0);
    cboDialysis->setCurrentIndex(0);
    for (QLineEdit* b : {txtAge, txtDoctorID, txtHospNum, txtLName, txtDoctorName, txtSex, txtStatus, txtRoomClassId})
        b->clear();
    lblTotalRequests->clear();
    lblBatchTotal->clear();
}

// Start of a fresh entry, reached on loading, on a change of patient type and after a printed
// save. SkipExitPrompt is deliberately not touched: following a save it stays true, so the emptied
// window closes without a question until showPatient sets it back.
void frmBackLogEntry::ClearEntry()
{
    DisableEntry();
    try {
        Initialize_TableInput();
    } catch (const db::DbError& e) {
        showError(e.description());
    }
    Posted = false;
    for (QLineEdit* b : {txtAccountNum, txtCSNum, txtORNum, txtDoctorName, txtIdNumber, txtDoctorID})
        b->clear();
    lblBatchTotal->clear();
    // Lifts the lock set by showPatient. While the box is read-only txtLName_Enter returns at
    // once, so a next patient could not be looked up.
    txtLName->setReadOnly(false);
    for (QWidget* w : std::initializer_list<QWidget*>{txtDoctorID, txtDoctorName, cmdBrowseDoctor, cboTransplant, cboDialysis})
        w->setEnabled(false);
    // Cancel, the patient type and a saved entry start over from the name.
    if (txtLName->isVisible())
        txtLName->setFocus();
}

// Qt sends clicked even for the button already chosen, so clicking the current type again also
// discards the entry. Index 0 labels the number box as a transaction, 1 and 2 as a hospital
// number.
void frmBackLogEntry::optPatientType_Click(int index)
{
    lblRequest_13->setText(index == 0 ? L("Transaction No. :") : L("Hospital No. :"));
    ClearEntry();
}

// Fills the header from a found patient and opens the doctor part. Account number and company are
// optional values; when one is absent its box is not written.
void frmBackLogEntry::showPatient(const cash::BacklogPatient& p)
{
    txtHospNum->setText(p.hospNum);
    txtIdNumber->setText(p.idNum);
    txtLName->setText(p.name);
    // Moving the cursor to the start makes a name longer than the box show its beginning instead
    // of its end.
    txtLName->setCursorPosition(0);
    // Locks the name to the patient just found, so the text cannot drift away from the hospital
    // number beside it.
    txtLName->setReadOnly(true);
    txtSex->setText(p.sex);
    txtAge->setText(p.age);
    txtStatus->setText(p.civilStatus);
    if (p.accountNum)
        txtAccountNum->setText(*p.accountNum);
    if (p.company) {
        txtAccount->setText(*p.company);
        txtAccount->setCursorPosition(0);
    }
    txtRoomClassId->setText(p.rateClass);
    txtRoom->setText(p.room);
    // A new patient after a save: closing asks again.
    SkipExitPrompt = false;
    for (QWidget* w : std::initializer_list<QWidget*>{cboTransplant, cboDialysis, cmdBrowseDoctor, txtDoctorID})
        w->setEnabled(true);
    if (txtDoctorID->isVisible())
        txtDoctorID->setFocus();
}

// Looks up the typed name under the chosen patient type. When nobody is found, or the database
// fails, the header stays as it is and the name can be corrected and tried again.
void frmBackLogEntry::txtLName_Enter()
{
    if (txtLName->isReadOnly())
        return;
    // Starts at 0, so the first type also serves if no button is checked.
    int kind = 0;
    for (int i = 0; i < 3; ++i)
        if (optPatientType[i]->isChecked())
            kind = i;
    const QString typed = txtLName->text();
    std::optional<cash::BacklogPatient> found;
    try {
        // The busy guard lives only inside the try block: it is gone before an error message
        // appears or showPatient fills the boxes.
        LookupBusy busy(this);
        found = cash::lookUpBacklogPatient(cash::BacklogPatientKind(kind), m_patientLookup.get(), typed, chkService->isChecked());
    } catch (const db::DbError& e) {
        showError(e.description());
        return;
    }
    if (found)
        showPatient(*found);
}

bool frmBackLogEntry::Search_RegisteredOPD()
{
    const std::optional<cash::AssessmentPatient> found = cash::lookUpOutpatient(txtLName->text(), cash::CashLink::Leave);
    if (!found)
        return false;
    txtHospNum->setText(found->hospNum);
    txtIdNumber->setText(cash::walkInIdNumber(found->hospNum));
    txtLName->setText(found->name);
    txtLName->setCursorPosition(0);
    txtLName->setReadOnly(true);
    txtSex->setText(found->sex);
    txtAge->setText(found->age);
    // A code outside the civil-status table leaves the box as it was.
    if (!found->civilStatus.isEmpty())
        txtStatus->setText(found->civilStatus);
    return true;
}

// Enter in the doctor code. The unlisted code skips the look-up and goes to the next control, so
// that the name can be typed. Otherwise a doctor found while the grid is open sends the focus to
// the grid; with the grid closed, no doctor found or a database error, it moves to the next
// control.
void frmBackLogEntry::txtDoctorID_Enter()
{
    if (txtDoctorID->text() != entry::kUnlistedDoctor) {
        try {
            const bool found = entry::lookUpDoctor(txtDoctorID->text(), txtDoctorID, txtDoctorName,
                                                   {.name = entry::DoctorLookupRules::Name::TitleFirstLast, .cancelSays = false}, this)
                                   .has_value();
            // With the table open, the exam codes are typed next.
            if (found && grdInput->isVisible()) {
                grdInput->setFocus();
                return;
            }
        } catch (const db::DbError& e) {
            showError(e.description());
        }
    }
    focusNextChild();
}

void frmBackLogEntry::txtDoctorID_Change() { doctorCodeChanged(txtDoctorName); }

void frmBackLogEntry::LoadDoctor(const QString& searchText)
{
    // The unlisted code means the name is typed by hand, so there is nothing to search for and the
    // typed name is not replaced.
    if (txtDoctorID->text() == entry::kUnlistedDoctor)
        return;
    try {
        entry::lookUpDoctor(searchText, txtDoctorID, txtDoctorName, {}, this);
    } catch (const db::DbError& e) {
        showError(e.description());
    }
    EnableEntry();
}

// Runs the rule that the constructor registered with checkOnLeaving, so code that asks directly
// and a user leaving the box get the same answer.
bool frmBackLogEntry::txtDoctorID_Validate() { return ui::mayLeave(txtDoctorID); }

bool frmBackLogEntry::txtDoctorName_Validate() { return ui::mayLeave(txtDoctorName); }

// A package that is not accepted, or a database error, keeps the focus in the code box for another
// try; otherwise the members go to AddPackage and the focus moves on.
void frmBackLogEntry::txtPackageCode_Enter()
{
    try {
        const cash::PackageEntry p = cash::enterPackage(txtPackageCode, txtPackageName, QString(), this);
        if (!p.accepted())
            return;
        AddPackage(p.expansion);
    } catch (const db::DbError& e) {
        showError(e.description());
        return;
    }
    focusNextChild();
}

void frmBackLogEntry::AddPackage(const cash::PackageExpansion& x)
{
    // One missing member refuses the package before any line is placed, so the grid never holds
    // part of such a package.
    if (!x.missing.isEmpty()) {
        ui::message(cash::packageRefusedMessage(x.missing), QStringLiteral("Package Entry"), ui::Icon::Exclamation, this);
        return;
    }
    // The members follow the lines already entered; a member already on
    // the grid is not entered twice.
    for (const cash::PackageMemberLine& m : x.members) {
        if (Entry.contains(m.code))
            continue;
        // The list is rebuilt for each member, so the pricing also sees members placed earlier in
        // this same loop.
        QStringList onGrid;
        for (const charging::ChargeLine& l : Entry.lines)
            onGrid << l.code;
        const pricing::AddedExam a = pricing::priceAddedExam(m.code, onGrid, entry::askingZeroRate(addOptions(), this));
        if (a.outcome == pricing::AddOutcome::NoPrice)
            ui::message(pricing::noPriceMessage(a), pricing::noPriceTitle(), ui::Icon::Exclamation, this);
        // A member without a price has been reported above; this passes over it and over any other
        // outcome than Added, and the remaining members still go on.
        if (a.outcome != pricing::AddOutcome::Added)
            continue;
        // The new line goes after the last one: with 3 lines entered the member is placed at 4.
        // The specimen is then set at the index placeLine returns.
        const int index = placeLine(int(Entry.lines.size()) + 1, a);
        Entry.setSpecimen(index, m.specimenId, m.specimen);
        CurrentExamCode = a.code;
    }
    showLines();
    lblTotalRequests->setText(QString::number(grdInput->Rows() - 1));
    txtPackageCode->setEnabled(false);
}

// Checks the slip number, posts the lines and records the outcome. False leaves the entry on
// screen for correction. An empty number or one held by another patient stops the save; one
// already used for the same patient goes on only if the user agrees.
bool frmBackLogEntry::PostRequests()
{
    db::Connection& c = *modMain().Connection;
    const cash::BacklogNumberCheck check = cash::checkBacklogNumber(c, txtCSNum->text(), txtHospNum->text());
    if (check.outcome == cash::BacklogNumberCheck::Empty || check.outcome == cash::BacklogNumberCheck::OtherPatient) {
        ui::message(check.message(), check.title(), ui::Icon::Exclamation, this);
        if (check.outcome == cash::BacklogNumberCheck::Empty && txtCSNum->isVisible())
            txtCSNum->setFocus();
        return false;
    }
    if (check.outcome == cash::BacklogNumberCheck::SamePatient && !ui::ask(check.message(), check.title(), false, this))
        return false;
    // The number posted is the one returned by the check, not the raw text of the box, so what was
    // checked is what is stored.
    const posting::PostingResult r = posting::ChargeSlipPosting(
        c, postingHeader(), linesToPost(), posting::backlogPostingOptions(check.number, chkService->isChecked(), txtORNum->text()));
    if (!r.posted()) {
        Posted = false;
        if (r.outcome == posting::PostingResult::Failed)
            ui::message(cash::backlogSaveErrorMessage(), posting::saveErrorTitle(), ui::Icon::Critical, this);
        else
            ui::message(r.message, r.title, ui::Icon::Critical, this);
        return false;
    }
    // Set only after a successful posting. PrintChargeSlip takes the slip number and the patient's
    // name from here, and SkipExitPrompt lets the window close without asking.
    ChargeSlipNo = r.refNum;
    PatientName = txtLName->text();
    RequestDate = r.requestDate;
    Posted = true;
    SkipExitPrompt = true;
    return true;
}

posting::PostingHeader frmBackLogEntry::postingHeader() const
{
    posting::PostingHeader h;
    h.hospNum = txtHospNum->text();
    h.idNum = txtIdNumber->text();
    h.room = txtRoom->text();
    h.doctorId = txtDoctorID->text().trimmed();
    h.doctorName = txtDoctorName->text();
    // A combo box with nothing selected has index -1, which is posted as 0; an index of 2 stays 2.
    h.transplant = std::max(0, cboTransplant->currentIndex());
    h.dialysis = std::max(0, cboDialysis->currentIndex());
    // With no user signed in the code is empty. The same code serves as the charging employee,
    // since this window asks for no separate clearance.
    h.signedInEmployee = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    h.chargingEmployee = h.signedInEmployee;
    return h;
}

// Printing has to precede ClearEntry, which empties the boxes and grid the slip is built from.
// Without a posted save nothing is printed, but the window is still cleared.
bool frmBackLogEntry::printAfterSave()
{
    if (Posted)
        PrintChargeSlip();
    ClearEntry();
    return false;
}

// Builds the slip from the header boxes and the entered lines. A database error is only shown: the
// posting is finished by then and stays as it is.
void frmBackLogEntry::PrintChargeSlip()
{
    try {
        db::Connection& c = *modMain().Connection;
        const ModMain& m = modMain();
        cash::PrintHeader p;
        p.patientName = PatientName;
        p.accountNum = txtAccountNum->text();
        p.hospNum = txtHospNum->text();
        p.room = txtRoom->text();
        p.roomAsShown = true;
        p.doctorName = txtDoctorName->text();
        p.age = txtAge->text();
        p.sex = txtSex->text();
        p.civilStatus = txtStatus->text();
        p.service = chkService->isChecked();
        p.medTechName = GetMedTechName();
        p.hospitalTitle = m.HospitalTitle;
        p.hospitalAddress = m.HospitalAddress;
        p.hospitalTin = m.HospitalTin;
        p.employeeCode = m.CurrentUser ? m.CurrentUser->Employeecode() : QString();
        // The work rows are written under the employee's code before the report opens, and the
        // print header carries that same code.
        posting::writeChargeSlipWorkRows(c, p.employeeCode, cash::backlogSlipLines(Entry.lines));
        // The slip's time comes from the database server, so a wrong workstation clock does not
        // show on paper.
        OpenReport(L("LabChargeSlip.RPT"), L("Laboratory"), cash::workSlipValues(p, ChargeSlipNo, c.serverNow()));
        ShowReport(false, cash::backlogSlipCaption(), true);
    } catch (const db::DbError& e) {
        showError(e.description());
    }
}

QString frmBackLogEntry::patientNameCaption() const { return txtLName->text(); }

QList<QWidget*> frmBackLogEntry::headerControls() const
{
    return {txtLName, optPatientType[0], optPatientType[1], optPatientType[2], txtDoctorID, cmdBrowseDoctor, txtDoctorName,
            cboTransplant, cboDialysis, cmdSaveNext, cmdSaveExit, cmdSavePrint, cmdCancel};
}

// Built afresh on each call from the rate class box, so exams are priced by the class of the
// patient now shown; changing that box does not by itself reprice lines already placed.
pricing::AddOptions frmBackLogEntry::addOptions() const { return pricing::AddOptions::backlog(txtRoomClassId->text(), SurchargeFlag); }

// The current patient's rate class: the admission just loaded for a
// confined patient, "A" for the others.
QString frmBackLogEntry::readerRateClass() const { return txtRoomClassId->text(); }

bool frmBackLogEntry::forwardToService() const { return chkService->isChecked(); }

// Takes Enter from the listed controls and runs the step for the one that has the focus. Returning
// true ends the key there, so it does not also trigger other handling; everything else goes to the
// base window.
bool frmBackLogEntry::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter in the header: the look-up, the doctor search, the next box,
        // the entry, the package.
        const std::pair<QObject*, std::function<void()>> onEnter[] = {
            {txtLName, [this] { txtLName_Enter(); }},
            {txtDoctorID, [this] { txtDoctorID_Enter(); }},
            {txtDoctorName, [this] { focusNextChild(); }},
            {txtCSNum, [this] { focusNextChild(); }},
            {cboDialysis, [this] { focusNextChild(); }},
            {txtORNum, [this] { txtORNum_Enter(); }},
            {txtPackageCode, [this] { txtPackageCode_Enter(); }},
        };
        if (isEnter(k))
            for (const auto& [box, action] : onEnter)
                if (o == box) {
                    action();
                    return true;
                }
    }
    return CounterEntryWindow::eventFilter(o, e);
}

} // namespace lab
