/*
 * Runs the window in which a clerk enters exams for a cash patient and saves them as an
 * assessment, or posts a receipt already paid, loaded through TakeUpPaid. Work goes from patient
 * to doctor to exams: Enter in the boxes is routed by eventFilter, and the grid stays closed until
 * EnableEntry. Entry holds the lines; grid edits are passed to it and showLines redraws the grid
 * from it. ProcessSave finds the charging employee, saves or posts, prints, and then clears or
 * closes. ClearEntry makes the window ready for the next patient.
 */
#include "charging/cash/frmassessmententry.h"
#include "charging/common/zeroratequestion.h"
#include "charging/cash/packagebox.h"
#include "catalogue/clsloadexam.h"
#include "catalogue/pricing.h"
#include "charging/cash/assessmentprint.h"
#include "charging/cash/packageexpansion.h"
#include "charging/common/doctorlookup.h"
#include "charging/common/specimenlist.h"
#include "charging/posting/wardposting.h"
#include "charging/posting/workslip.h"
#include "lookup/requestform.h"
#include "charging/common/entrylookup.h"
#include "charging/common/readerpick.h"
#include "charging/markups/markupcontrols.h"
#include "lookup/frmlabsearchpf.h"
#include "platform/db/dberror.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/leavecheck.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/chargingclearance.h"
#include "session/codesearch.h"
#include "session/formutils.h"
#include "session/modulesettings.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "suite/factory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QString kRoutine = QStringLiteral("ROUTINE");
const QString kStat = QStringLiteral("STAT");

bool isEnterKey(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }


// Letters typed into the box appear in upper case; an apostrophe as a
// back-quote where the box asks for it.
void upperCaseAsTyped(QLineEdit* box, bool backQuote)
{
    // textEdited is raised by typing but not by setText, so the correction below does not call
    // itself. setText moves the cursor to the end; putting it back lets the user correct a name in
    // the middle.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, backQuote](const QString& t) {
        QString u = t.toUpper();
        if (backQuote)
            u.replace(QLatin1Char('\''), QLatin1Char('`'));
        if (u != t) {
            const int pos = box->cursorPosition();
            box->setText(u);
            box->setCursorPosition(pos);
        }
    });
}

} // namespace

frmAssessmentEntry::frmAssessmentEntry(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmAssessmentEntry"));
    setWindowTitle(L("Assessment Entry"));
    buildLayout();

    // Form_Load.
    m_search = openPatientSearch(this);
    EmbossHeader(this);
    Saved = HasSaved = ExamAdded = AddExamFailed = false;
    Initialize_TableInput();
    // Only the setting "False" hides the walk-in option; an empty or other value shows it. Whether
    // it can be chosen is a separate setting below, and TakeUpPaid asks for both.
    optPatientType[0]->setVisible(modMain().AllowWalkInEntry.trimmed() != L("False"));
    try {
        markup->GetMarkUps();
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
    optPatientType[0]->setEnabled(modMain().AllowWalkIn);
    chkInAM->setVisible(IsClientSite(L("ZOV")));
    chkHoliday->setChecked(modMain().HolidayFlag);
    DisableEntry();
    txtDoctorID->setEnabled(false);
    ui::tabInReadingOrder(this);
    // The window opens with the keys in the Patient box, not on the patient
    // type before it: the name is what the clerk types first, often before
    // the window is on screen (a Space on the option would clear it).
    txtLName->setFocus();
}

// The base classes delete the child widgets after this class's own members are gone, so a signal
// raised during that time must no longer reach the handlers here.
frmAssessmentEntry::~frmAssessmentEntry() { ui::detachChildSignals(this); }

void frmAssessmentEntry::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    lblHeader_0 = makeHeaderLabel(L("Cash Patients Request Entry"), this);
    lblToday = new QLabel(this);
    lblToday->setObjectName(L("lblToday"));
    auto* head = new QHBoxLayout;
    head->addWidget(lblHeader_0);
    head->addStretch();
    head->addWidget(lblToday);
    layout->addLayout(head);

    const auto box = [this](const char* name, bool readOnly = false) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setReadOnly(readOnly);
        return b;
    };
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog an auto-default button would be pressed by Enter in a text box; Enter is
        // used here to move from box to box.
        b->setAutoDefault(false);
        return b;
    };
    const auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };

    auto* types = new QGroupBox(L("Patient Type"), this);
    types->setObjectName(L("fraPatientType"));
    auto* typeRow = new QHBoxLayout(types);
    const char* typeCaptions[3] = {"&Walk-In Patients", "&Out-Patients", "Confine&d Patients"};
    for (int i = 0; i < 3; ++i) {
        optPatientType[i] = new QRadioButton(QString::fromLatin1(typeCaptions[i]), types);
        optPatientType[i]->setObjectName(QStringLiteral("optPatientType_%1").arg(i));
        typeRow->addWidget(optPatientType[i]);
        // clicked comes from the user, not from setChecked: the default chosen below clears
        // nothing, and TakeUpPaid has to call optPatientType_Click itself.
        connect(optPatientType[i], &QRadioButton::clicked, this, [this, i] { optPatientType_Click(i); });
    }
    optPatientType[1]->setChecked(true);
    chkInAM = new QCheckBox(L("In AM Pickup"), types);
    chkInAM->setObjectName(L("chkInAM"));
    chkInAM->hide();
    typeRow->addStretch();
    typeRow->addWidget(chkInAM);
    layout->addWidget(types);

    txtLName = box("txtLName");
    txtHospNum = box("txtHospNum", true);
    txtIdNumber = box("txtIdNumber", true);
    txtSex = box("txtSex", true);
    txtAge = box("txtAge", true);
    txtStatus = box("txtStatus", true);
    txtRoom = box("txtRoom", true);
    txtRoomClassId = box("txtRoomClassId", true);
    txtDoctorID = box("txtDoctorID");
    txtDoctorID->setMaximumWidth(ui::twips(1100));
    txtDoctorName = box("txtDoctorName");
    txtRemarks = box("txtRemarks");
    txtPackageCode = box("txtPackageCode");
    txtPackageCode->setMaximumWidth(ui::twips(1100));
    txtPackageName = box("txtPackageName", true);
    cmdBrowseDoctor = button("cmdBrowseDoctor", L("..."));
    cmdBrowse = button("cmdBrowse", L("..."));
    for (QPushButton* b : {cmdBrowseDoctor, cmdBrowse})
        b->setFixedWidth(30);
    cboTransplant = new QComboBox(this);
    cboTransplant->setObjectName(L("cboTransplant"));
    cboDialysis = new QComboBox(this);
    cboDialysis->setObjectName(L("cboDialysis"));
    chkService = new QCheckBox(L("Forward Result to OP-SERVICE"), this);
    chkService->setObjectName(L("chkService"));
    lblRequest_13 = label("Hospital No. :");
    lblRequest_13->setObjectName(L("lblRequest_13"));

    auto* form = new QGridLayout;
    form->addWidget(label("Patient"), 0, 0);
    form->addWidget(txtLName, 0, 1, 1, 3);
    form->addWidget(lblRequest_13, 0, 4);
    form->addWidget(txtHospNum, 0, 5);
    form->addWidget(label("ID Number :"), 0, 6);
    form->addWidget(txtIdNumber, 0, 7);
    form->addWidget(label("Sex"), 1, 0);
    form->addWidget(txtSex, 1, 1);
    form->addWidget(label("Age"), 1, 2);
    form->addWidget(txtAge, 1, 3);
    form->addWidget(label("Status"), 1, 4);
    form->addWidget(txtStatus, 1, 5);
    form->addWidget(label("Room"), 1, 6);
    auto* roomRow = new QHBoxLayout;
    roomRow->addWidget(txtRoom, 1);
    roomRow->addWidget(label("Class"));
    txtRoomClassId->setMaximumWidth(ui::twips(600));
    roomRow->addWidget(txtRoomClassId);
    form->addLayout(roomRow, 1, 7);
    form->addWidget(label("Doctor  :"), 2, 0);
    auto* doctorRow = new QHBoxLayout;
    doctorRow->setSpacing(2);
    doctorRow->addWidget(txtDoctorID);
    doctorRow->addWidget(cmdBrowseDoctor);
    doctorRow->addWidget(txtDoctorName, 1);
    form->addLayout(doctorRow, 2, 1, 1, 3);
    form->addWidget(label("Transplant"), 2, 4);
    form->addWidget(cboTransplant, 2, 5);
    form->addWidget(label("Dialysis"), 2, 6);
    form->addWidget(cboDialysis, 2, 7);
    form->addWidget(label("Remarks"), 3, 0);
    form->addWidget(txtRemarks, 3, 1, 1, 3);
    form->addWidget(label("Package "), 3, 4);
    auto* packageRow = new QHBoxLayout;
    packageRow->setSpacing(2);
    packageRow->addWidget(txtPackageCode);
    packageRow->addWidget(cmdBrowse);
    packageRow->addWidget(txtPackageName, 1);
    form->addLayout(packageRow, 3, 5, 1, 3);
    form->addWidget(chkService, 4, 1, 1, 3);
    makeRequestValueLabels(this, lblRequestEntry, 5, 1100);
    auto* valueRow = new QHBoxLayout;
    for (QLabel* l : lblRequestEntry)
        valueRow->addWidget(l);
    form->addLayout(valueRow, 4, 4, 1, 4);
    for (int c : {1, 3, 5, 7})
        form->setColumnStretch(c, 1);
    layout->addLayout(form);

    fraTable = new QGroupBox(L("Examination Table"), this);
    fraTable->setObjectName(L("fraTable"));
    grdInput = new ui::EntryGrid(fraTable);
    grdInput->setObjectName(L("grdInput"));
    lblHelp = new QLabel(L("F3 - Delete Line"), fraTable);
    lblHelp->setObjectName(L("lblHelp"));
    auto* tableLayout = new QVBoxLayout(fraTable);
    tableLayout->addWidget(grdInput, 1);
    tableLayout->addWidget(lblHelp);

    fraSpecimen = new QGroupBox(L("List of Specimen"), this);
    fraSpecimen->setObjectName(L("fraSpecimen"));
    lvwSpecimen = new QTreeWidget(fraSpecimen);
    lvwSpecimen->setObjectName(L("lvwSpecimen"));
    lvwSpecimen->setRootIsDecorated(false);
    lvwSpecimen->setHeaderLabels({L("Code"), L("Description")});
    (new QVBoxLayout(fraSpecimen))->addWidget(lvwSpecimen);
    fraSpecimen->hide();

    markup = new markups::MarkupControls(markups::HostSettings::assessment(), this);
    fraMarkups = markup->fraMarkups;
    chkHoliday = markup->chkHoliday;
    chkStat = markup->chkStat;
    chkERPatient = markup->chkERPatient;
    cmdMarkUpOption = markup->cmdMarkUpOption;
    cmdMarkUpOption->setAutoDefault(false);
    connect(markup, &markups::MarkupControls::recomputed, this, [this] { markupsChanged(); });

    auto* middle = new QHBoxLayout;
    middle->addWidget(fraTable, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(fraSpecimen, 1);
    side->addWidget(fraMarkups);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle, 1);

    lblBatchTotal = makeBatchTotalLabel(this, 1800);
    lblTotalRequests = new QLabel(this);
    lblTotalRequests->setObjectName(L("lblTotalRequests"));

    const char* captions[5] = {"Save/&Next", "", "", "Save/&Print", "E&xit"};
    // The index is what cmdRequestEntry_Click receives: 0 saves, 3 saves and prints, 4 leaves.
    // Positions 1 and 2 get no button, so loops over the array must name the indices as here.
    for (int i : {0, 3, 4}) {
        cmdRequestEntry[i] = button("", QString::fromLatin1(captions[i]));
        cmdRequestEntry[i]->setObjectName(QStringLiteral("cmdRequestEntry_%1").arg(i));
    }
    cmdSaveExit = button("cmdSaveExit", L("Sa&ve/Exit"));
    cmdCancel = button("cmdCancel", L("&Cancel"));
    auto* commands = new QHBoxLayout;
    commands->addWidget(cmdMarkUpOption);
    commands->addWidget(label("Number of Requests"));
    commands->addWidget(lblTotalRequests);
    commands->addStretch();
    commands->addWidget(label("Total Charges"));
    commands->addWidget(lblBatchTotal);
    commands->addSpacing(12);
    commands->addWidget(cmdRequestEntry[0]);
    commands->addWidget(cmdRequestEntry[3]);
    commands->addWidget(cmdSaveExit);
    commands->addWidget(cmdCancel);
    commands->addWidget(cmdRequestEntry[4]);
    layout->addLayout(commands);

    upperCaseAsTyped(txtLName, true);
    upperCaseAsTyped(txtDoctorName, false);
    upperCaseAsTyped(txtPackageCode, false);
    // These widgets send their key presses through eventFilter first; a box left out keeps Qt's
    // own Enter handling.
    for (QWidget* w : std::initializer_list<QWidget*>{txtLName, txtDoctorID, txtDoctorName, cboTransplant, cboDialysis,
                                                      txtPackageCode, lvwSpecimen})
        w->installEventFilter(this);
    entry::requireDoctorName(txtDoctorName, {cmdCancel, cmdRequestEntry[4]});
    // textChanged also fires when code sets the text, so a program change of the doctor code
    // clears the name unless signals are blocked, as in Init_CashTable.
    connect(txtDoctorID, &QLineEdit::textChanged, this, [this] { txtDoctorID_Change(); });
    connect(cmdBrowseDoctor, &QPushButton::clicked, this, [this] { LoadDoctor(QString()); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        ClearEntry();
        if (txtLName->isVisible())
            txtLName->setFocus();
    });
    for (int i : {0, 3, 4})
        connect(cmdRequestEntry[i], &QPushButton::clicked, this, [this, i] { cmdRequestEntry_Click(i); });
    connect(cmdSaveExit, &QPushButton::clicked, this, [this] { cmdSaveExit_Click(); });
    connect(chkInAM, &QCheckBox::clicked, this, [this] { chkInAM_Click(); });
    connect(grdInput, &ui::EntryGrid::KeyPressed, this, [this](int& key) { gridKey(key); });
    connect(grdInput, &ui::EntryGrid::CellEdited, this, [this] { gridEdited(); });
    connect(grdInput, &ui::EntryGrid::CellChanged, this, [this] { gridCellChanged(); });
    connect(grdInput, &ui::EntryGrid::SearchRequested, this, [this] { AddExam(QString()); });
    // The row is turned into a line index while Entry still has the line: row 2 removes index 1.
    // The empty row at the bottom has no line and gives -1.
    connect(grdInput, &ui::EntryGrid::LineDeleted, this, [this](int row) {
        Entry.remove(lineOf(row) >= 0 ? row - 1 : -1);
        showLines();
    });

    resize(1340, 700);
}

void frmAssessmentEntry::Initialize_TableInput()
{
    fillTransplantDialysis(cboTransplant, cboDialysis);
    const QString greeting = GetHolidayGreeting();
    lblToday->setText(greeting);
    // A non-empty greeting stands for a holiday here. It is passed to the surcharge reading, and
    // if that fails the greeting alone decides.
    try {
        Entry.surchargeTime = cash::readSurchargeTime(!greeting.isEmpty());
    } catch (const db::DbError& e) {
        Entry.surchargeTime = !greeting.isEmpty();
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
    Saved = false;

    grdInput->setCommandButton(cmdRequestEntry[0]);
    grdInput->setExitKey(27);
    grdInput->setEditedFlag(true);
    grdInput->setColumnCount(ColumnCount);
    grdInput->setRows(1);
    grdInput->setRows(2);
    grdInput->SetColumnWidths({100, 700, 4700, 1250, 10, 1500, 510, 1150, 10, 1150, 10, 4700, 1150, 10, 10});
    // Headings are placed by column constant, so reordering the constants moves them along,
    // whereas the widths above go by position and must be changed by hand.
    QStringList headings(ColumnCount);
    headings[ColCode] = L("Code");
    headings[ColExam] = L("Exam Description");
    headings[ColType] = L("Type");
    headings[ColSpecimenId] = L("Sp.ID");
    headings[ColSpecimen] = L("Specimen");
    headings[ColQty] = L("Qty");
    headings[ColItemPrice] = L("Item Price");
    headings[ColPrice] = L("Price");
    headings[ColAmount] = L("Amount");
    headings[ColReaderName] = L("Reader Name");
    headings[ColFee] = L("Fee");
    grdInput->SetHeadings(headings);
    grdInput->SetColumnEditor(1, ColCode, ui::EntryGrid::EditorSearchButton);
    grdInput->SetColumnEditor(1, ColType, ui::EntryGrid::EditorDropDown, kRoutine + L("\r\n") + kStat + L("\r\n"));
    grdInput->SetColumnFormat(ColQty, ui::EntryGrid::FormatNumber);
    // Amounts read as on the print-outs: "1,234.50", "0.00".
    for (int c : {ColFee, ColAmount, ColItemPrice, ColPrice})
        grdInput->SetColumnFormat(c, ui::EntryGrid::FormatAmount);
    for (int c : {ColExam, ColSpecimenId, ColAmount, ColPrice, ColItemPrice, ColQty, ColReaderCode, ColReaderName, ColFee,
                  ColSection, ColEditablePrice})
        grdInput->LockColumn(c);
    // The code-like columns the user never reads stay out of sight.
    for (int c : {0, int(ColSpecimenId), int(ColPrice), int(ColReaderCode), int(ColSection), int(ColEditablePrice)})
        grdInput->setColumnHidden(c, true);
    Entry.lines.clear();
    Entry.recompute();
    // The locks follow the cursor's line, and the last patient's line locked
    // the Code column: the empty grid takes a code again.
    lockColumnsFor(-1);
}

// Opens the grid and the save buttons with the cursor on the first row's Code column. It is
// reached from the doctor look-up, from Enter in the doctor's name or in Dialysis, and when a paid
// receipt is loaded.
void frmAssessmentEntry::EnableEntry()
{
    fraTable->setEnabled(true);
    grdInput->setVisible(true);
    for (QPushButton* b : {cmdRequestEntry[0], cmdSaveExit, cmdRequestEntry[3]})
        b->setEnabled(true);
    // A program move raises no cell event: the locks are set here for the
    // cell the cursor now stands on.
    grdInput->setCurrentCellRC(1, ColCode);
    lockColumnsFor(lineOf(grdInput->CurrentRow()));
}

void frmAssessmentEntry::focusExams()
{
    if (grdInput->isVisible() && grdInput->isEnabled())
        grdInput->setFocus();
}

// Closes the grid and the save buttons and empties the patient boxes. Clearing a filled
// txtDoctorID raises textChanged, so txtDoctorID_Change also runs and disables the doctor's name
// box. ID number, room, package and remarks are left to ClearEntry.
void frmAssessmentEntry::DisableEntry()
{
    fraTable->setEnabled(false);
    grdInput->setVisible(false);
    for (QPushButton* b : {cmdRequestEntry[0], cmdSaveExit, cmdRequestEntry[3]})
        b->setEnabled(false);
    cboDialysis->setCurrentIndex(0);
    cboTransplant->setCurrentIndex(0);
    for (QLineEdit* b : {txtAge, txtDoctorID, txtHospNum, txtLName, txtDoctorName, txtSex, txtStatus, txtRoomClassId})
        b->clear();
    lblTotalRequests->clear();
    lblBatchTotal->clear();
}

// Resets the window for the next patient; Cancel, a change of patient type and a finished save use
// it. The receipt's fields (IsPaid, PaidOrNumber, PaidDoctorID, PaidDoctorName) are not touched,
// which TakeUpPaid needs, since it sets them before the reset. m_patient goes as well, or the next
// print-out could carry the earlier patient's birth and admission dates.
void frmAssessmentEntry::ClearEntry()
{
    DisableEntry();
    Initialize_TableInput();
    resetRequestValueLabels(lblRequestEntry, 5);
    txtDoctorName->clear();
    txtIdNumber->clear();
    txtRoom->clear();
    lblBatchTotal->clear();
    txtDoctorID->clear();
    txtLName->setReadOnly(false);
    chkInAM->setChecked(false);
    txtDoctorID->setEnabled(false);
    // The next patient may have a package of their own.
    txtPackageCode->setEnabled(true);
    txtPackageCode->clear();
    txtPackageName->clear();
    txtRemarks->clear();
    m_patient = cash::AssessmentPatient();
    m_patientLoaded = false;
    // The next patient's exams are unsaved work again: closing asks once
    // there are some.
    HasSaved = false;
    ExamAdded = AddExamFailed = false;
    CurrentExamID.clear();
    if (txtLName->isEnabled() && txtLName->isVisible())
        txtLName->setFocus();
}

// --- patient ----------------------------------------------------------------

void frmAssessmentEntry::fillPatient(const cash::AssessmentPatient& p)
{
    // Copies a found patient into the boxes and moves on to the doctor. m_patient is kept for the
    // birth and admission dates, which have no box but go on the print-outs. The locked name stops
    // a second Enter from looking the patient up again.
    m_patient = p;
    m_patientLoaded = true;
    txtHospNum->setText(p.hospNum);
    txtIdNumber->setText(p.idNum);
    txtLName->setText(p.name);
    txtLName->setCursorPosition(0);
    txtLName->setReadOnly(true);
    txtSex->setText(p.sex);
    txtAge->setText(p.age);
    if (!p.civilStatus.isEmpty())
        txtStatus->setText(p.civilStatus);
    // Each kind fills what it has: an out-patient gets neither class nor room, a walk-in a class,
    // a confined patient both.
    if (p.kind != cash::PatientKind::Outpatient)
        txtRoomClassId->setText(p.roomClass);
    if (p.kind == cash::PatientKind::Confined)
        txtRoom->setText(p.room);
    cboTransplant->setEnabled(true);
    cboDialysis->setEnabled(true);
    txtDoctorID->setEnabled(true);
    if (p.kind != cash::PatientKind::Outpatient)
        cmdBrowseDoctor->setEnabled(true);
    if (txtDoctorID->isVisible())
        txtDoctorID->setFocus();
}

// The chosen patient type decides the search. Out-patients are filled in by Search_RegisteredOPD
// itself, hence the early return; walk-ins and confined patients share the lines below. Finding
// nobody gives no message here: the boxes stay as they are, and TakeUpPaid sees it in
// m_patientLoaded.
void frmAssessmentEntry::LookUpPatient()
{
    if (txtLName->isReadOnly())
        return;
    const QString typed = txtLName->text().trimmed();
    try {
        std::optional<cash::AssessmentPatient> found;
        if (optPatientType[0]->isChecked()) {
            found = cash::lookUpWalkIn(typed);
        } else if (optPatientType[1]->isChecked()) {
            Search_RegisteredOPD();
            return;
        } else if (m_search) {
            found = cash::lookUpConfined(*m_search, typed);
        }
        if (found) {
            fillPatient(*found);
            // For a paid receipt the doctor is already known, so the look-up goes on to
            // Init_CashTable, which fills the doctor in and opens the entry.
            if (IsPaid)
                Init_CashTable();
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

bool frmAssessmentEntry::Search_RegisteredOPD()
{
    const std::optional<cash::AssessmentPatient> found = cash::lookUpOutpatient(txtLName->text());
    if (!found)
        return false;
    fillPatient(*found);
    if (IsPaid)
        Init_CashTable();
    return true;
}

void frmAssessmentEntry::optPatientType_Click(int index)
{
    lblRequest_13->setText(index == 0 ? L("Transaction No. :") : L("Hospital No. :"));
    ClearEntry();
    if (txtLName->isVisible())
        txtLName->setFocus();
}

// --- doctor -----------------------------------------------------------------

void frmAssessmentEntry::LoadDoctor(const QString& code)
{
    // The unlisted-doctor code has no record to look up. This path leaves without EnableEntry, so
    // the entry is opened elsewhere, for instance by Enter in the name box or by Init_CashTable.
    if (txtDoctorID->text().trimmed() == entry::kUnlistedDoctor) {
        SelectedDoctorID = entry::kUnlistedDoctor;
        return;
    }
    try {
        if (const auto d = entry::lookUpDoctor(code, txtDoctorID, txtDoctorName,
                                               {.name = entry::DoctorLookupRules::Name::TitleFirstLast, .lockName = true}, this))
            SelectedDoctorID = d->code;
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
    // Runs whether or not a doctor was found, and after a database error too: exams can be entered
    // first. SaveAssessment refuses a code that still has no name.
    EnableEntry();
}

void frmAssessmentEntry::txtDoctorID_Change()
{
    txtDoctorName->clear();  // the name belonged to the code before
    // For the unlisted code the name is typed by hand and the keys move to its box; for other
    // codes the name comes from the look-up and the box is closed.
    if (txtDoctorID->text() == entry::kUnlistedDoctor) {
        txtDoctorName->setEnabled(true);
        if (txtDoctorName->isVisible())
            txtDoctorName->setFocus();
    } else {
        txtDoctorName->setEnabled(false);
    }
}

void frmAssessmentEntry::txtDoctorID_Enter()
{
    if (txtDoctorID->text() == entry::kUnlistedDoctor)
        return;
    LoadDoctor(txtDoctorID->text());
}

bool frmAssessmentEntry::txtDoctorName_Validate() { return ui::mayLeave(txtDoctorName); }

// --- pricing ----------------------------------------------------------------

cash::ExamLinePricer frmAssessmentEntry::pricer() const
{
    // CashBasis is read at every add, as the set-up may change meanwhile.
    const QString cashBasis = readSetupRow(*modMain().Connection).cashBasis;
    // The values are taken now and copied into the returned function, so all exams priced with one
    // pricer see the same state and cost one set-up read: a package of ten exams reads it once.
    const QString idNumber = txtIdNumber->text();
    const bool surchargeTime = Entry.surchargeTime;
    const bool statBox = chkStat->isChecked();
    // A hidden In AM box must not count, whatever its check mark.
    const bool amPickup = chkInAM->isVisible() && chkInAM->isChecked();
    QWidget* window = const_cast<frmAssessmentEntry*>(this);
    return [=](const QString& code, const std::optional<Money>& classRate) {
        return pricing::priceAddedExam(
            code, QStringList(),
            entry::askingZeroRate(cash::assessmentPricing(idNumber, cashBasis, surchargeTime, statBox, amPickup, classRate), window));
    };
}

// --- lines ------------------------------------------------------------------

int frmAssessmentEntry::lineOf(int row) const
{
    // Grid row 0 is the heading, so row n shows line n - 1. With three lines, rows 1 to 3 give 0
    // to 2; row 4, the empty entry row, and the heading give -1.
    const int i = row - 1;
    return i >= 0 && i < Entry.lines.size() ? i : -1;
}

void frmAssessmentEntry::showLine(int i)
{
    const cash::AssessmentLine& l = Entry.lines.at(i);
    const int r = i + 1;
    grdInput->SetCellText(r, ColCode, l.code);
    grdInput->SetCellText(r, ColExam, l.exam);
    grdInput->SetCellText(r, ColType, l.type);
    grdInput->SetCellText(r, ColSpecimenId, l.specimenId);
    grdInput->SetCellText(r, ColSpecimen, l.specimen);
    grdInput->SetCellText(r, ColQty, QString::number(l.quantity));
    grdInput->SetCellText(r, ColItemPrice, QVariant::fromValue(l.itemPrice));
    grdInput->SetCellText(r, ColPrice, QVariant::fromValue(l.price));
    grdInput->SetCellText(r, ColAmount, QVariant::fromValue(l.amount));
    grdInput->SetCellText(r, ColReaderCode, l.readerCode);
    grdInput->SetCellText(r, ColReaderName, l.readerName);
    grdInput->SetCellText(r, ColFee, QVariant::fromValue(l.fee));
    grdInput->SetCellText(r, ColSection, l.sectionId);
    grdInput->SetCellText(r, ColEditablePrice, l.editablePriceFlag());
}

// Redraws the whole grid from Entry. Three lines make five rows: the heading, the lines and an
// empty entry row, which is blanked because it may have held a line or a typed code. The cursor
// goes back to its old cell, limited to the new size: standing on row 4, it moves to row 3 when
// one of three lines is removed.
void frmAssessmentEntry::showLines()
{
    const int row = grdInput->CurrentRow(), column = grdInput->CurrentColumn();
    grdInput->setRows(int(Entry.lines.size()) + 2);
    for (int i = 0; i < Entry.lines.size(); ++i)
        showLine(i);
    for (int c = 1; c < ColumnCount; ++c)
        grdInput->SetCellText(grdInput->Rows() - 1, c, QString());
    lblBatchTotal->setText(Entry.totalCaption());
    lblTotalRequests->setText(QString::number(Entry.lines.size()));
    grdInput->setCurrentCellRC(std::clamp(row, 1, grdInput->Rows() - 1), std::max(column, 1));
    lockColumnsFor(lineOf(grdInput->CurrentRow()));
}

void frmAssessmentEntry::showRecomputeMessages()
{
    // Uses the messages of Entry's latest recompute, so it has to follow the change and come
    // before another one replaces them.
    for (const QString& m : Entry.lastResult().messages)
        ui::message(m, QString(), ui::Icon::None, this);
}

void frmAssessmentEntry::markupsChanged()
{
    Entry.followMarkups(markup->engine);
    showRecomputeMessages();
    showLines();
}

// Locks belong to whole columns, not to cells, so they must be set again when the cursor reaches
// another line. On the entry row the code is open while quantity, price, reader and fee are
// closed; on a line those four open according to the exam's settings. Type and Specimen are left
// alone here.
void frmAssessmentEntry::lockColumnsFor(int i)
{
    const auto lock = [this](int column, bool locked) {
        if (locked)
            grdInput->LockColumn(column);
        else
            grdInput->UnlockColumn(column);
    };
    if (i < 0) {
        for (int c : {ColQty, ColItemPrice, ColReaderName, ColFee})
            lock(c, true);
        lock(ColCode, false);
        return;
    }
    const cash::AssessmentLine& l = Entry.lines.at(i);
    lock(ColQty, !l.settings.openQuantity);
    lock(ColItemPrice, !l.editablePrice());
    lock(ColReaderName, !l.settings.withReader);
    lock(ColFee, !l.settings.openFee);
    // A line's exam is changed by deleting the line and adding another.
    lock(ColCode, true);
}

// Adds the exam found for the code, or replaces the exam of the line the cursor is on. The steps
// are code search, check for a duplicate, pricing, storing in Entry, redraw, and the preset reader
// if the exam has one. Nothing reaches Entry before pricing has succeeded, so an abandoned search
// or a missing price leaves the lines as they were.
void frmAssessmentEntry::AddExam(const QString& code)
{
    const int row = grdInput->CurrentRow();
    const int existing = lineOf(row);
    // Sets the flags that make gridCellChanged bring the cursor back to the Code column. A typed
    // code is wiped from the entry row only; on an existing line the cell is left alone.
    const auto fail = [this, row, existing] {
        ExamAdded = false;
        AddExamFailed = true;
        if (existing < 0)
            grdInput->SetCellText(row, ColCode, QString());
        grdInput->setCurrentCellRC(row, ColCode);
    };
    try {
        const db::Recordset picked = ShowCodeSearch(1, code, L("B"));
        modMain().CodeSearchResult = picked;
        if (!modMain().CodeFound || picked.isEmpty()) {
            fail();
            return;
        }
        const db::Row r = picked.first();
        const QString examId = r.text(L("LabExamID")).trimmed();
        CurrentExamID = examId;
        if (Entry.contains(examId, existing)) {
            ui::message(L("Item already exists!"), L("Double entry"), ui::Icon::Critical, this);
            if (existing < 0)
                grdInput->SetCellText(row, ColCode, QString());
            // The last filled row: five rows for three lines give row 3.
            grdInput->setCurrentCellRC(std::max(1, grdInput->Rows() - 2), ColAmount);
            return;
        }
        const pricing::AddedExam priced = pricer()(examId, std::nullopt);
        if (priced.outcome == pricing::AddOutcome::NoPrice)
            ui::message(pricing::noPriceMessage(priced), pricing::noPriceTitle(), ui::Icon::Exclamation, this);
        // Only NoPrice is explained to the user here; any other outcome but Added fails without a
        // message at this point.
        if (priced.outcome != pricing::AddOutcome::Added) {
            fail();
            return;
        }
        cash::AssessmentLine line = cash::assessmentLine(priced);
        line.exam = r.text(L("LabExam"));
        int index;
        // Replacing a line bypasses append, so the recompute is called by hand; append answers the
        // index of the new line.
        if (existing >= 0) {
            Entry.lines[existing] = line;
            Entry.recompute();
            index = existing;
        } else {
            index = Entry.append(line);
        }
        ExamAdded = true;
        AddExamFailed = false;
        showRecomputeMessages();
        showLines();
        grdInput->setCurrentCellRC(index + 1, ColCode);
        if (line.settings.withReader && !line.settings.readerId.isEmpty())
            SearchReader(line.settings.readerId, index);
        // Last, because the redraws above set the locks for the line the cursor stood on at the
        // time.
        lockColumnsFor(index);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        fail();
    }
}

// Leaving the choice without a doctor keeps the line's present reader. Entry.setReader changes the
// line, so the grid is redrawn afterwards.
void frmAssessmentEntry::SearchReader(const QString& readerCode, int line)
{
    if (line < 0 || line >= Entry.lines.size())
        return;
    try {
        const std::optional<entry::PickedDoctor> d = entry::pickReader(readerCode, Entry.lines.at(line).settings.pathoSelection, {}, this);
        if (d) {
            Entry.setReader(line, d->code, entry::inpatientDoctorName(d->lastName, d->firstName));
            showLines();
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

QString frmAssessmentEntry::GetDefaultPathologist() { return entry::GetDefaultPathologist(); }

// Enter in the Type column comes with an empty filter, Enter in Specimen with the text of the
// cell. When no choice is needed the specimen is set at once and the cursor goes to it; otherwise
// the list opens and lvwSpecimen_KeyPress finishes the work.
void frmAssessmentEntry::LoadSpecimens(const QString& examCode, const QString& filter)
{
    const int line = lineOf(grdInput->CurrentRow());
    if (line < 0)
        return;
    pricing::SpecimenChoice found;
    try {
        found = pricing::chooseSpecimens(examCode, filter);
    } catch (const db::DbError&) {
        entry::sayNoSpecimen(this);
        return;
    }
    if (found.kind != pricing::SpecimenChoice::List) {
        Entry.setSpecimen(line, found.taken().code, found.taken().name);
        showLines();
        grdInput->setCurrentCellRC(line + 1, ColSpecimen);
        return;
    }
    // The line is remembered because the answer comes later, through the list's key handler. The
    // table is closed meanwhile, so that the grid takes no edits under the open list.
    m_specimenLine = line;
    fraTable->setEnabled(false);
    entry::showSpecimenList(lvwSpecimen, fraSpecimen, found.specimens);
}

void frmAssessmentEntry::lvwSpecimen_KeyPress(int keyAscii)
{
    // Enter takes the selected specimen; any other key passed on by eventFilter closes the list
    // with the line unchanged. The line index is checked again before use, and m_specimenLine goes
    // back to -1 so that a later key cannot write to an old line.
    const int line = m_specimenLine;
    if (keyAscii == 13 && line >= 0 && line < Entry.lines.size() && lvwSpecimen->currentItem()) {
        Entry.lines[line].specimenId = lvwSpecimen->currentItem()->text(0);
        Entry.lines[line].specimen = lvwSpecimen->currentItem()->text(1);
    }
    fraSpecimen->hide();
    fraTable->setEnabled(true);
    m_specimenLine = -1;
    if (grdInput->isVisible())
        grdInput->setFocus();
    showLines();
    if (line >= 0)
        grdInput->setCurrentCellRC(line + 1, ColQty);
}

// Acts on Enter (13) alone, by column: Code adds an exam, Type and Specimen choose a specimen,
// Reader Name picks a reader. Except for Code, the entry row has no line and nothing happens
// there.
void frmAssessmentEntry::gridKey(int& key)
{
    if (key != 13)
        return;
    const int row = grdInput->CurrentRow();
    const int line = lineOf(row);
    switch (grdInput->CurrentColumn()) {
    case ColCode:
        AddExam(grdInput->CurrentCellText());
        break;
    case ColType:
        if (line >= 0) {
            CurrentExamID = Entry.lines.at(line).code;
            LoadSpecimens(CurrentExamID, QString());
        }
        break;
    case ColSpecimen:
        if (line >= 0) {
            CurrentExamID = Entry.lines.at(line).code;
            LoadSpecimens(CurrentExamID, grdInput->CurrentCellText());
        }
        break;
    case ColReaderName:
        if (line >= 0 && Entry.lines.at(line).settings.withReader)
            SearchReader(grdInput->CurrentCellText(), line);
        break;
    default:
        break;
    }
}

// Passes a finished cell edit to Entry, which may answer with a message. The redraw at the end
// puts Entry's values back into the row, so the cell shows what was kept, not necessarily what was
// typed.
void frmAssessmentEntry::gridEdited()
{
    const int row = grdInput->CurrentRow();
    const int line = lineOf(row);
    if (line < 0)
        return;  // a code typed into the entry row waits for Enter
    const QString text = grdInput->Get_CellText(row, grdInput->CurrentColumn());
    cash::EntryMessage m;
    switch (grdInput->CurrentColumn()) {
    case ColType:
        Entry.setType(line, text);
        break;
    case ColQty:
        m = Entry.setQuantity(line, text);
        break;
    case ColItemPrice:
        m = Entry.setItemPrice(line, text);
        break;
    case ColFee:
        m = Entry.setFee(line, text);
        break;
    case ColSpecimen:
        Entry.lines[line].specimen = text;
        break;
    default:
        break;
    }
    if (!m.isEmpty())
        ui::message(m.text, m.title, m.critical ? ui::Icon::Critical : ui::Icon::Exclamation, this);
    showRecomputeMessages();
    showLines();
}

// Steers the cursor after a move. AddExamFailed is used up by the first move after a failed add;
// ExamAdded stays false until an exam goes in, and until then each move ends in the Code column.
void frmAssessmentEntry::gridCellChanged()
{
    const int column = grdInput->CurrentColumn();
    if (column == ColPrice || column == ColExam || column == ColSpecimenId)
        grdInput->setCurrentColumn(ColCode);
    if (AddExamFailed) {
        AddExamFailed = false;
        grdInput->setCurrentColumn(ColCode);
    } else if (!ExamAdded) {
        grdInput->setCurrentColumn(ColCode);
    }
    lockColumnsFor(lineOf(grdInput->CurrentRow()));
}

void frmAssessmentEntry::chkInAM_Click()
{
    try {
        Entry.setInAmPickup(chkInAM->isChecked());
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
    showLines();
}

// --- package ----------------------------------------------------------------

void frmAssessmentEntry::txtPackageCode_Enter()
{
    try {
        const cash::PackageEntry p = cash::enterPackage(txtPackageCode, txtPackageName, txtRoomClassId->text(), this);
        if (!p.accepted())
            return;
        AddPackage(p.expansion);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        return;
    }
    focusNextChild();
}

// One pricer serves all members of the package. Members missing from the exam list are named, and
// the others are entered. The code box is then closed until ClearEntry, so a patient's entry takes
// one package.
void frmAssessmentEntry::AddPackage(const cash::PackageExpansion& x)
{
    cash::appendPackage(Entry, x, pricer());
    if (!x.missing.isEmpty())
        ui::message(cash::missingMembersMessage(x.missing), L("Package Entry"), ui::Icon::Exclamation, this);
    showRecomputeMessages();
    ExamAdded = !Entry.lines.isEmpty();
    showLines();
    txtPackageCode->setEnabled(false);
}

// --- save and print-outs ------------------------------------------------------

static QString employeeCode() { return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString(); }

void frmAssessmentEntry::setSaveCommandsEnabled(bool on)
{
    for (QPushButton* b : {cmdRequestEntry[0], cmdSaveExit, cmdRequestEntry[3]})
        b->setEnabled(on);
}

void frmAssessmentEntry::cmdRequestEntry_Click(int index)
{
    if (index == 4) {
        // Leaving charges nothing: no clearance is asked.
        reject();
        return;
    }
    ProcessSave(index);
}

void frmAssessmentEntry::cmdSaveExit_Click()
{
    // -1 matches none of the button numbers, so ProcessSave neither prints nor clears; closing is
    // left to this method, and the window stays open when nothing was saved.
    ProcessSave(-1);
    if (Saved)
        accept();
}

bool frmAssessmentEntry::ValidateExamCodes()
{
    // cash::saveAssessment makes the same check again; doing it here lets the cursor go to the bad
    // line, before chargingEmployee is called.
    const int bad = cash::invalidExamLine(Entry.lines);
    if (bad < 0)
        return true;
    ui::message(cash::invalidExamCodesMessage(), cash::invalidExamCodesTitle(), ui::Icon::Information, this);
    grdInput->setCurrentCellRC(bad + 1, ColCode);
    if (grdInput->isVisible())
        grdInput->setFocus();
    return false;
}

// Collects what the boxes hold at this moment. requestFormRows stays false here and is set by
// SaveAssessment; m_chargingEmployee must have been set by ProcessSave first.
cash::AssessmentHeader frmAssessmentEntry::header() const
{
    cash::AssessmentHeader h;
    h.kind = optPatientType[2]->isChecked() ? cash::PatientKind::Confined
             : optPatientType[0]->isChecked() ? cash::PatientKind::WalkIn
                                              : cash::PatientKind::Outpatient;
    h.patientName = txtLName->text();
    h.hospNum = txtHospNum->text();
    h.idNum = txtIdNumber->text();
    h.doctorCode = txtDoctorID->text();
    h.doctorName = txtDoctorName->text();
    h.remarks = txtRemarks->text();
    // An empty selection has index -1 in Qt and is sent as 0.
    h.transplant = std::max(0, cboTransplant->currentIndex());
    h.dialysis = std::max(0, cboDialysis->currentIndex());
    h.service = chkService->isChecked() ? 1 : 0;
    h.signedInEmployee = employeeCode();
    h.chargingEmployee = m_chargingEmployee;
    return h;
}

// Common path of the save buttons: check, find who charges, save or post, print, then clear or
// close. Saved is reset first and set only by SaveAssessment or PostPaidAssessment, so a refusal,
// an error or an abandoned employee question ends with Saved false and the lines still in place.
void frmAssessmentEntry::ProcessSave(int index)
{
    Saved = false;
    if (Entry.lines.isEmpty()) {
        ui::message(cash::noLinesMessage(), L("Incomplete entry"), ui::Icon::Information, this);
        return;
    }
    if (!ValidateExamCodes())
        return;
    if (txtDoctorID->text().trimmed() == entry::kUnlistedDoctor && !txtDoctorName_Validate())
        return;
    // Keeps a second click from starting another save while this one waits for an answer or the
    // database.
    setSaveCommandsEnabled(false);
    // Override cursors stack in Qt, so each way out below needs its own restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<QString> charging;
    try {
        charging = chargingEmployee(this);
    } catch (const db::DbError& e) {
        // Who charges could not be read: nothing is saved, the lines stay
        // for another try.
        QApplication::restoreOverrideCursor();
        setSaveCommandsEnabled(true);
        ui::message(cash::unableToSaveMessage() + e.description(), cash::unableToSaveTitle(), ui::Icon::Critical, this);
        return;
    }
    if (charging) {
        m_chargingEmployee = *charging;
        if (IsPaid)
            PostPaidAssessment(PaidOrNumber);
        else
            SaveAssessment();
    }
    QApplication::restoreOverrideCursor();
    // Must come before ClearEntry, which switches these buttons off again until the next patient's
    // entry is opened.
    setSaveCommandsEnabled(true);
    if (!Saved)
        return;  // the lines stay for another try
    // Printing comes before ClearEntry because the print-outs read the patient boxes. Save/Next
    // (0) and Save/Exit (-1) skip it.
    if (index == 3) {
        if (IsClientSite(L("BORU"))) {
            PrintOldChargeSlip();
        } else {
            PrintChargeSlip();
            if (GetPrintCashRequestFormFlag())
                PrintRequestForm(SurchargeCode(), LastSectionID, RefNum);
        }
    }
    // A paid assessment is posted whole: the window has done its work.
    if (IsPaid && (index == 0 || index == 3)) {
        accept();
        return;
    }
    if (index == 0 || index == 3)
        ClearEntry();
}

void frmAssessmentEntry::SaveAssessment()
{
    Saved = false;
    cash::AssessmentHeader h = header();
    // txtDoctorID_Change clears the name when the code is edited, so a code with an empty name has
    // not been looked up with success. The unlisted code has been checked by ProcessSave.
    if (!h.doctorCode.trimmed().isEmpty() && h.doctorCode.trimmed() != entry::kUnlistedDoctor && h.doctorName.trimmed().isEmpty()) {
        ui::message(entry::doctorNotFoundText(h.doctorCode) + L("\nLook the doctor up before saving."), L("Invalid Code"),
                    ui::Icon::Exclamation, this);
        return;
    }
    // If the set-up flag cannot be read, the assessment is saved without request-form rows.
    try {
        h.requestFormRows = GetPrintCashRequestFormFlag();
    } catch (const db::DbError&) {
        h.requestFormRows = false;
    }
    const cash::AssessmentSaveResult r = cash::saveAssessment(*modMain().Connection, h, Entry.lines, GetUseBIRcsFormat());
    // Taken over even after a failure, since a drawn number is not given back. An empty one leaves
    // the earlier RefNum.
    if (!r.number.isEmpty())
        RefNum = r.number;
    if (!r.saved()) {
        ui::message(r.message, r.title, r.outcome == cash::AssessmentSaveResult::Failed ? ui::Icon::Critical : ui::Icon::Information,
                    this);
        return;
    }
    PatientName = h.patientName;
    LastSectionID = r.lastSectionId;
    m_printedLines = Entry.lines;
    // Saved reports on this attempt to ProcessSave and cmdSaveExit_Click; HasSaved lasts until
    // ClearEntry and keeps reject from asking.
    Saved = true;
    HasSaved = true;
}

void frmAssessmentEntry::Init_CashTable()
{
    {
        // Unblocked, setText would run txtDoctorID_Change, which clears the doctor's name and for
        // the unlisted code moves the keys. The braces end the block before the look-up, so later
        // changes signal as usual.
        const QSignalBlocker block(txtDoctorID);
        txtDoctorID->setText(PaidDoctorID.trimmed());
    }
    if (txtDoctorID->text().trimmed() == entry::kUnlistedDoctor) {
        // A doctor not on the list is known by the name typed at the
        // assessment: it comes with the code, still open to correction, so
        // that the paid lines are posted under the doctor the cashier's
        // assessment names without typing it again.
        txtDoctorName->setText(PaidDoctorName.trimmed());
        txtDoctorName->setCursorPosition(0);
        txtDoctorName->setEnabled(true);
    }
    // LoadDoctor returns early for the unlisted code, and an empty code skips it, which is why
    // EnableEntry is also called after it.
    if (!txtDoctorID->text().isEmpty())
        LoadDoctor(txtDoctorID->text());
    EnableEntry();
}

// Works like SaveAssessment, but through the charge-slip posting, with the receipt number naming
// what is taken up. A failed posting shows r.detail under the save-error title; a refusal shows
// the posting's own text.
void frmAssessmentEntry::PostPaidAssessment(const QString& orNumber)
{
    Saved = false;
    const cash::AssessmentHeader h = header();
    const posting::PostingResult r = cash::postPaidAssessment(*modMain().Connection, h, Entry.lines, orNumber, GetUseBIRcsFormat());
    if (!r.refNum.isEmpty())
        RefNum = r.refNum;
    if (!r.posted()) {
        const QString text = r.outcome == posting::PostingResult::Failed ? cash::unableToSaveMessage() + r.detail : r.message;
        ui::message(text, r.outcome == posting::PostingResult::Failed ? cash::unableToSaveTitle() : r.title,
                    r.outcome == posting::PostingResult::Failed ? ui::Icon::Critical : ui::Icon::Information, this);
        return;
    }
    PatientName = h.patientName;
    LastSectionID = Entry.lines.isEmpty() ? QString() : Entry.lines.last().sectionId;
    m_printedLines = Entry.lines;
    Saved = true;
    HasSaved = true;
}

// Loads a paid receipt into the window and answers an empty string, or the text saying why it
// could not. The order matters: the paid fields are set first because the patient look-up ends in
// Init_CashTable, which reads them; optPatientType_Click clears the window before the name is put
// in; the lines come last, once a patient is loaded.
QString frmAssessmentEntry::TakeUpPaid(const cash::PaidAssessment& paid)
{
    if (paid.empty())
        return cash::alreadyTakenUpMessage(paid.orNumber);
    // The patient kind doubles as the index of its radio button, so the enum's order and that of
    // the three options must stay the same.
    QRadioButton* option = optPatientType[int(paid.kind)];
    // isHidden is asked rather than isVisible, because isVisible is also false while the window
    // itself has not been shown.
    if (!option->isEnabled() || option->isHidden())
        return paid.kind == cash::PatientKind::WalkIn ? cash::walkInCounterNeededMessage(paid) : cash::patientNotFoundMessage(paid);
    setPaid(true);
    setOrNumber(paid.orNumber);
    setDoctorID(paid.doctorId);
    setDoctorName(paid.doctorName);
    option->setChecked(true);
    optPatientType_Click(int(paid.kind));
    txtLName->setText(paid.lookUpText());
    LookUpPatient();
    // ClearEntry has set this to false, so it is true only if this look-up found somebody.
    if (!m_patientLoaded)
        return cash::patientNotFoundMessage(paid);
    try {
        db::Connection& c = *modMain().Connection;
        const cash::ExamLinePricer price = pricer();
        const auto name = [&c](const char* sql, const QString& code) {
            return code.isEmpty() ? QString() : c.scalar(QString::fromLatin1(sql), {code}).toString().trimmed();
        };
        Entry.lines.clear();
        for (const cash::PaidItem& item : paid.items) {
            // The line is what the cashier took for it, whatever the
            // catalogue or the clock would price it at now. Priced with the
            // paid unit price given, it is never refused and nothing about
            // the catalogue's rate (a rate of 0.00 included) is asked again.
            const Money paidUnit = Money::fromCents(item.amount.cents() / item.quantity);
            cash::AssessmentLine line = cash::assessmentLine(price(item.code, paidUnit));
            line.code = item.code;
            line.exam = name("SELECT LabExam FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?", item.code);
            line.quantity = item.quantity;
            line.type = item.stat ? kStat : kRoutine;
            line.itemPrice = line.price = paidUnit;
            line.surchargeApplied = false;
            line.priceSurcharged = true;
            line.specimenId = item.specimenId;
            line.specimen = name("SELECT Specimen FROM BUILD_FILE..tbCoLabSpecimen WHERE SpecimenID = ?", item.specimenId);
            line.readerCode = item.readerCode;
            line.readerName = name("SELECT LastName || ',' || FirstName FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?", item.readerCode);
            line.fee = item.fee;
            line.feeTyped = true;
            Entry.lines << line;
        }
        // The exact amounts go in last because the unit price may be rounded down: 100.00 for 3
        // gives 33.33, and three times that is 99.99. Lines and paid items run in the same order,
        // one line for each item.
        for (int i = 0; i < Entry.lines.size(); ++i)
            Entry.lines[i].amount = paid.items.at(i).amount;
        Entry.retotal();
    } catch (const db::DbError& e) {
        // Drops the lines built so far, so that a receipt is loaded whole or not at all.
        Entry.lines.clear();
        return e.description();
    }
    showLines();
    EnableEntry();
    // The paid lines are posted as they stand: nothing is added, changed or
    // marked up at the counter.
    grdInput->setEnabled(false);
    fraMarkups->setEnabled(false);
    txtPackageCode->setEnabled(false);
    cmdRequestEntry[0]->setFocus();
    return QString();
}

bool frmAssessmentEntry::GetPrintCashRequestFormFlag() { return GetSetupFlag(L("PrintCashRequestForm")); }

// Reads the boxes as they stand, so it must run before ClearEntry. patientName is the name of the
// last save, typedName the box; medTechName is not set here and PrintOldChargeSlip adds it.
cash::PrintHeader frmAssessmentEntry::printHeader() const
{
    cash::PrintHeader p;
    p.patientName = PatientName;
    p.typedName = txtLName->text();
    p.hospNum = txtHospNum->text();
    p.idNum = txtIdNumber->text();
    p.sex = txtSex->text();
    p.age = txtAge->text();
    p.civilStatus = txtStatus->text();
    p.room = txtRoom->text();
    p.confined = optPatientType[2]->isChecked();
    p.service = chkService->isChecked();
    p.doctorName = txtDoctorName->text();
    p.transplantText = cboTransplant->currentText();
    p.dialysisText = cboDialysis->currentText();
    p.birthDate = m_patient.birthDate;
    p.admissionDate = m_patient.admissionDate;
    p.employeeCode = employeeCode();
    p.hospitalTitle = modMain().HospitalTitle;
    p.hospitalAddress = modMain().HospitalAddress;
    p.hospitalTin = modMain().HospitalTin;
    return p;
}

void frmAssessmentEntry::PrintChargeSlip()
{
    // The assessment is already saved when a print-out starts: a database error here is shown and
    // does not undo or repeat the save.
    try {
        // This layout is given the ID number and RefNum and no lines, unlike the old slip, which
        // needs work rows.
        OpenReport(L("LabChargeslip_NewFormat.rpt"), L("Laboratory"),
                   posting::chargeSlipValues(modMain().HospitalAddress, txtIdNumber->text().trimmed(), RefNum.trimmed()));
        ShowReport(false, L("CASH PATIENT CHARGESLIP"), false);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

void frmAssessmentEntry::PrintOldChargeSlip()
{
    try {
        db::Connection& c = *modMain().Connection;
        cash::PrintHeader p = printHeader();
        p.medTechName = GetMedTechName();
        // The work rows must be in place before the report is opened; they are written under the
        // employee code and come from the lines as saved, not from the grid.
        posting::writeChargeSlipWorkRows(c, p.employeeCode, cash::workSlipLines(m_printedLines));
        OpenReport(L("LabChargeSlip.RPT"), L("Laboratory"), cash::workSlipValues(p, RefNum, c.serverNow()));
        ShowReport(false, L("CASH PATIENT CHARGESLIP"), true);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

void frmAssessmentEntry::PrintRequestForm(const QString& surchargeCode, const QString& sectionId, const QString& number)
{
    try {
        db::Connection& c = *modMain().Connection;
        const QString diagnosis = lookup::admittingDiagnosis(c, txtIdNumber->text());
        OpenReport(L("LabRequestForm.RPT"), L("LABORATORY"), cash::requestFormValues(printHeader(), surchargeCode, sectionId, number, diagnosis));
        ShowReport(false, L("LABORATORY REQUEST FORM"), false);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

// --- keys and closing ---------------------------------------------------------

bool frmAssessmentEntry::eventFilter(QObject* o, QEvent* e)
{
    // Handles key presses for the watched boxes. Returning true consumes the key; otherwise Enter
    // would go on to the widget and the dialog.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = isEnterKey(k);
        if (o == lvwSpecimen) {
            const QString t = k->text();
            // Enter and printable characters go to lvwSpecimen_KeyPress. Arrow keys have no text
            // and stay with the list, so the selection can be moved.
            if (enter || (!t.isEmpty() && t.at(0).isPrint())) {
                lvwSpecimen_KeyPress(enter ? 13 : t.at(0).unicode());
                return true;
            }
            return false;
        }
        if (!enter)
            return QDialog::eventFilter(o, e);
        if (o == txtLName) {
            LookUpPatient();
            return true;
        }
        // Once the doctor is in place the exam codes are typed next.
        if (o == txtDoctorID) {
            txtDoctorID_Enter();
            // A name in the box means a doctor was found; without one the keys stay here for
            // another code.
            if (txtDoctorID->text() != entry::kUnlistedDoctor && !txtDoctorName->text().trimmed().isEmpty())
                focusExams();
            return true;
        }
        // Enter opens the entry whether a name is typed or not. The keys
        // stay in an empty box, for the name typed next: only leaving it
        // empty is refused.
        if (o == txtDoctorName) {
            EnableEntry();
            if (!txtDoctorName->text().trimmed().isEmpty())
                focusExams();
            return true;
        }
        // Opens the entry even when no doctor has been given.
        if (o == cboDialysis) {
            EnableEntry();
            focusExams();
            return true;
        }
        if (o == cboTransplant) {
            focusNextChild();
            return true;
        }
        if (o == txtPackageCode) {
            txtPackageCode_Enter();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// QDialog sends Escape and the window's close box here too, so the question covers them; accept,
// used after a save, passes it by.
void frmAssessmentEntry::reject()
{
    // Only exams entered and not saved are lost by closing: an empty
    // window (untouched, or cleared after its save) closes without asking.
    if (!HasSaved && !Entry.lines.isEmpty() && !confirmExitWithoutSaving(this))
        return;
    if (m_search)
        m_search.reset();
    QDialog::reject();
}

} // namespace lab
