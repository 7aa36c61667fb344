#include "charging/common/counterentrywindow.h"
#include "charging/common/doctorlookup.h"
#include "charging/common/zeroratequestion.h"
#include "charging/common/examtable.h"
#include "charging/common/readerpick.h"
#include "charging/common/requestheader.h"
#include "catalogue/pricing.h"
#include "charging/common/specimenlist.h"
#include "charging/markups/markupcontrols.h"
#include "charging/posting/wardposting.h"
#include "catalogue/clsloadexam.h"
#include "lookup/frmlabsearchpf.h"
#include "lookup/patientinfo.h"
#include "platform/db/dberror.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/chargingclearance.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/codesearch.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "suite/components.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

// One opener is shared by all counter windows of the program. It lives in a function so that it
// exists on first use, and it stays empty until setWindowOpener is called, which cmdCDF_Click
// tests before using it.
std::function<void(const QString&)>& windowOpener()
{
    static std::function<void(const QString&)> f;
    return f;
}

bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

} // namespace

void CounterEntryWindow::setWindowOpener(std::function<void(const QString&)> opener) { windowOpener() = std::move(opener); }

// counter decides the captions and the grid, while the charging rules come from preset when one is
// given. A window can so look like one counter and charge by the rules of another.
CounterEntryWindow::CounterEntryWindow(charging::ChargingWindow counter, QWidget* parent, std::optional<charging::ChargingWindow> preset)
    : QDialog(parent)
    , Entry(charging::EntryPreset::of(preset.value_or(counter)))
    , m_counter(counter)
{
    const bool in = counter == charging::ChargingWindow::CounterInpatient;
    setWindowTitle(in ? QStringLiteral("Inpatient Request Entry") : QStringLiteral("Outpatient Request Entry"));
    lblHeader_0 = makeHeaderLabel(in ? QStringLiteral("In-Patient Request Entry") : QStringLiteral("Out-Patient Request Entry"), this);
    lblToday = new QLabel(this);
    lblToday->setObjectName(QStringLiteral("lblToday"));

    txtDoctorID = lineBox("txtDoctorID");
    txtDoctorID->setMaximumWidth(ui::twips(1100));
    cmdBrowse = button("cmdBrowse", QStringLiteral("..."));
    cboTransplant = new QComboBox(this);
    cboTransplant->setObjectName(QStringLiteral("cboTransplant"));
    cboDialysis = new QComboBox(this);
    cboDialysis->setObjectName(QStringLiteral("cboDialysis"));
    txtAccountName = lineBox("txtAccountName");
    txtPhilhealth = lineBox("txtPhilhealth");
    // Shown, not typed: Tab and the opening focus pass them by.
    for (QLineEdit* shown : {txtAccountName, txtPhilhealth}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::ClickFocus);
    }
    lblPackage = new QLabel(this);
    lblPackage->setObjectName(QStringLiteral("lblPackage"));
    lblPackage->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    lblPackage->hide();
    txtRemarks = lineBox("txtRemarks");
    installKeyRule(txtRemarks, [](int k) { return BlockApostrophe(k); });

    fraTable = new QGroupBox(QStringLiteral("Examination Table"), this);
    fraTable->setObjectName(QStringLiteral("fraTable"));
    fraTable->setEnabled(false);
    grdInput = new ui::EntryGrid(fraTable);
    grdInput->setObjectName(QStringLiteral("grdInput"));
    lblHelp = new QLabel(QStringLiteral("F3 - Delete Line"), fraTable);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblBatchTotal = makeBatchTotalLabel(this, 1800);
    lblTotalRequests = new QLabel(this);
    lblTotalRequests->setObjectName(QStringLiteral("lblTotalRequests"));
    lblTotalRequests->hide();

    fraSpecimen = new QGroupBox(QStringLiteral("List of Specimen"), this);
    fraSpecimen->setObjectName(QStringLiteral("fraSpecimen"));
    lvwSpecimen = new QTreeWidget(fraSpecimen);
    lvwSpecimen->setObjectName(QStringLiteral("lvwSpecimen"));
    lvwSpecimen->setHeaderLabels({QStringLiteral("Specimen")});
    lvwSpecimen->setRootIsDecorated(false);
    (new QVBoxLayout(fraSpecimen))->addWidget(lvwSpecimen);

    fraStudy = new QGroupBox(QStringLiteral("Laboratory Research Study"), this);
    fraStudy->setObjectName(QStringLiteral("fraStudy"));
    txtStudyId = lineBox("txtStudyId");
    txtStudyName = lineBox("txtStudyName");
    txtStudyName->setReadOnly(true);
    cmdBrowseStudy = button("cmdBrowseStudy", QStringLiteral("..."));
    auto* study = new QGridLayout(fraStudy);
    // lineBox and button create their widgets on the dialog itself. They move into the frame so
    // that disabling and hiding it takes them along.
    txtStudyId->setParent(fraStudy);
    txtStudyName->setParent(fraStudy);
    cmdBrowseStudy->setParent(fraStudy);
    study->addWidget(txtStudyId, 0, 0);
    study->addWidget(cmdBrowseStudy, 0, 1);
    study->addWidget(txtStudyName, 1, 0, 1, 2);
    // Nothing shows the study frame.
    fraStudy->setEnabled(false);
    fraStudy->hide();

    markup = new markups::MarkupControls(markups::HostSettings::counterEntry(), this);
    fraMarkups = markup->fraMarkups;
    chkHoliday = markup->chkHoliday;
    chkStat = markup->chkStat;
    chkERPatient = markup->chkERPatient;
    cmdMarkUpOption = markup->cmdMarkUpOption;
    cmdMarkUpOption->setAutoDefault(false);
    // The frame recomputes nothing itself: the model follows its boxes.
    connect(markup, &markups::MarkupControls::recomputed, this, [this] {
        // followMarkups copies the frame's options and boxes and recomputes, so only the messages
        // and the cells are left to show.
        Entry.followMarkups(markup->engine);
        showRecomputeMessages();
        showLines();
    });

    cmdSaveNext = button("cmdSaveNext", QStringLiteral("Save/&Next"));
    cmdSaveExit = button("cmdSaveExit", QStringLiteral("Sa&ve/Exit"));
    cmdSavePrint = button("cmdSavePrint", QStringLiteral("Save/&Print"));
    cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"));
    cmdExit = button("cmdExit", QStringLiteral("E&xit"));
    cmdCDF = button("cmdCDF", QStringLiteral("&View Patient's CDF"));
    cmdCDF->hide();
    // There is nothing to save yet, so the save commands start disabled.
    for (QPushButton* b : {cmdSaveNext, cmdSaveExit, cmdSavePrint})
        b->setEnabled(false);
    connect(cmdSaveNext, &QPushButton::clicked, this, [this] { cmdSaveNext_Click(); });
    connect(cmdSaveExit, &QPushButton::clicked, this, [this] { cmdSaveExit_Click(); });
    connect(cmdSavePrint, &QPushButton::clicked, this, [this] { cmdSavePrint_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(cmdCDF, &QPushButton::clicked, this, [this] { cmdCDF_Click(); });
    connect(cmdBrowseStudy, &QPushButton::clicked, this, [this] {
        // Only the in-patient window's study button searches.
        if (m_counter == charging::ChargingWindow::CounterInpatient)
            SearchStudyAccount();
    });

    connect(grdInput, &ui::EntryGrid::CellChanged, this, [this] { grdInput_CellChanged(); });
    connect(grdInput, &ui::EntryGrid::SearchRequested, this, [this] { grdInput_SearchRequested(); });
    connect(grdInput, &ui::EntryGrid::CellEdited, this, [this] { grdInput_CellEdited(); });
    connect(grdInput, &ui::EntryGrid::KeyPressed, this, [this](int& key) { grdInput_KeyPressed(key); });
    connect(grdInput, &ui::EntryGrid::LineDeleted, this, [this](int row) {
        // F3 took the line off the table: its amount and fee leave the total.
        try {
            // The grid has already dropped the row, but Entry still holds the line, so the old row
            // number finds the right one.
            Entry.remove(lineOf(row));
            recompute();
        } catch (const db::DbError& e) {
            showError(e.description());
        }
    });
    fraSpecimen->hide();
    lvwSpecimen->installEventFilter(this);

    for (QObject* o : std::initializer_list<QObject*>{cboTransplant, cboDialysis, txtStudyId, grdInput, grdInput->viewport(), fraMarkups})
        o->installEventFilter(this);
}

QLabel* CounterEntryWindow::caption(const QString& text) { return new QLabel(text, this); }

QLabel* CounterEntryWindow::valueLabel(const QString& objectName)
{
    auto* l = new QLabel(this);
    l->setObjectName(objectName);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(ui::twips(1200));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLineEdit* CounterEntryWindow::lineBox(const char* objectName)
{
    auto* b = new QLineEdit(this);
    b->setObjectName(QLatin1String(objectName));
    return b;
}

QPushButton* CounterEntryWindow::button(const char* objectName, const QString& text)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(objectName));
    // A dialog presses an auto-default button on Enter, and here Enter confirms cells and boxes.
    b->setAutoDefault(false);
    return b;
}

// Places the doctor, transplant, dialysis and remarks controls in rows 3 and 4 of the caller's
// header grid. listsFrom is the first of four columns: with 4, the captions stand in columns 4 and
// 6 and the lists in 5 and 7.
void CounterEntryWindow::addDoctorAndRemarks(QGridLayout* h, QPushButton* doctorButton, QLineEdit* doctorName, int listsFrom)
{
    // Kept for doctorFound, which reads the name at save time.
    m_doctorName = doctorName;
    h->addWidget(caption(QStringLiteral("Doctor")), 3, 0);
    auto* doctorRow = new QHBoxLayout;
    doctorRow->setSpacing(2);
    doctorRow->addWidget(txtDoctorID);
    doctorRow->addWidget(doctorButton);
    doctorRow->addWidget(doctorName, 1);
    h->addLayout(doctorRow, 3, 1, 1, 3);
    h->addWidget(caption(QStringLiteral("Transplant")), 3, listsFrom);
    h->addWidget(cboTransplant, 3, listsFrom + 1);
    h->addWidget(caption(QStringLiteral("Dialysis")), 3, listsFrom + 2);
    h->addWidget(cboDialysis, 3, listsFrom + 3);
    h->addWidget(caption(QStringLiteral("Remarks")), 4, 0);
    h->addWidget(txtRemarks, 4, 1, 1, 9);
    for (int c : {1, 3, 5, 7, 9})
        h->setColumnStretch(c, 1);
}

void CounterEntryWindow::doctorCodeChanged(QLineEdit* doctorName)
{
    // The name belongs to the previous code. If it stayed, doctorFound would take the new code for
    // one that had been looked up.
    doctorName->clear();
    if (txtDoctorID->text() != entry::kUnlistedDoctor) {
        doctorName->setEnabled(false);
        return;
    }
    doctorName->setEnabled(true);
    if (doctorName->isVisible())
        doctorName->setFocus();
}

bool CounterEntryWindow::doctorNameFilled(QLineEdit* doctorName)
{
    // A name box with its own leave check answers through that check; the test below serves boxes
    // without one.
    if (ui::hasLeaveCheck(doctorName))
        return ui::mayLeave(doctorName);
    const std::optional<ui::Refusal> missing = entry::doctorNameMissing(doctorName);
    if (missing)
        ui::message(missing->text, missing->title, missing->icon, this);
    return !missing;
}

// A code counts as looked up once a name stands beside it. An empty code passes too, since this
// only checks a doctor who was entered.
bool CounterEntryWindow::doctorFound()
{
    const QString code = txtDoctorID->text().trimmed();
    if (!m_doctorName || code.isEmpty() || !m_doctorName->text().trimmed().isEmpty())
        return true;
    if (code == entry::kUnlistedDoctor)
        return doctorNameFilled(m_doctorName);
    ui::message(entry::doctorNotFoundText(code) + QStringLiteral("\nLook the doctor up before saving."), QStringLiteral("Invalid Code"),
                ui::Icon::Exclamation, this);
    if (txtDoctorID->isEnabled())
        txtDoctorID->setFocus();
    return false;
}

bool CounterEntryWindow::readersFound()
{
    // Row 0 holds the headings. A reader's name without a code is text that no look-up has
    // resolved: Enter in that column clears the code cell before it searches.
    for (int r = 1; r < grdInput->Rows(); ++r) {
        const QString typed = grdInput->Get_CellText(r, entry::colReaderName).trimmed();
        if (typed.isEmpty() || !grdInput->Get_CellText(r, entry::colReaderCode).trimmed().isEmpty())
            continue;
        ui::message(entry::doctorNotFoundText(typed) + QStringLiteral("\nLook the reader up before saving."), QStringLiteral("Invalid Code"),
                    ui::Icon::Exclamation, this);
        grdInput->setCurrentCellRC(r, entry::colReaderName);
        return false;
    }
    return true;
}

// An empty answer has three causes: a database error and a refused patient, which are both
// reported here, and a search that found nobody, which stays silent. m_patient is replaced only on
// success, so a failed look-up keeps the patient already loaded.
std::optional<entry::PatientHeader> CounterEntryWindow::runLookup(const std::function<entry::LookupOutcome()>& lookUp)
{
    entry::LookupOutcome found;
    try {
        // Lives only inside the try block, so the controls and the pointer are back before an
        // error or refusal message appears.
        LookupBusy busy(this);
        found = lookUp();
    } catch (const db::DbError& e) {
        showError(e.description());
        return std::nullopt;
    }
    if (!found.found)
        return std::nullopt;
    if (found.refusal != entry::Refusal::None) {
        ui::message(entry::refusalText(found.refusal), entry::refusalTitle(found.refusal), ui::Icon::Exclamation, this);
        return std::nullopt;
    }
    m_patient = found.header;
    // A new patient: closing asks again before lines typed for them are lost.
    SkipExitPrompt = false;
    return found.header;
}

bool CounterEntryWindow::confirmPackage(const QString& idNum)
{
    try {
        LookupBusy busy(this);
        clsGetPatientInfo& info = lookup::sharedPatientInfo();
        info.GetPatientInfo(idNum);
        patientInfoLoaded(idNum);
        lblPackage->setText(info.Package());
    } catch (const db::DbError& e) {
        showError(e.description());
    }
    // Without a package there is nothing to confirm. Otherwise a No closes the window and answers
    // false, so the caller must stop working with it.
    if (lookup::sharedPatientInfo().PackageID().isEmpty())
        return true;
    if (ui::ask(entry::packageQuestion(patientNameCaption(), lblPackage->text()), QStringLiteral("Package"), true, this)) {
        lblPackage->show();
        return true;
    }
    // Set before reject, which reads it.
    SkipExitPrompt = true;
    reject();
    return false;
}

// Puts the shared parts around the header grid the caller has filled: the title row above, the
// table with its side frames below and the commands at the bottom. Call it once, since a widget
// takes only one top-level layout.
void CounterEntryWindow::finishLayout(QGridLayout* header)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(lblHeader_0);
    top->addStretch();
    top->addWidget(lblToday);
    layout->addLayout(top);
    layout->addLayout(header);

    auto* table = new QVBoxLayout(fraTable);
    table->addWidget(grdInput, 1);
    table->addWidget(lblHelp);
    auto* side = new QVBoxLayout;
    fraSpecimen->setFixedWidth(ui::twips(3000));
    fraMarkups->setFixedWidth(ui::twips(3000));
    fraStudy->setFixedWidth(ui::twips(3000));
    side->addWidget(fraSpecimen, 1);
    side->addWidget(fraMarkups);
    side->addWidget(fraStudy);
    auto* middle = new QHBoxLayout;
    middle->addWidget(fraTable, 1);
    middle->addLayout(side);
    layout->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdMarkUpOption);
    bottom->addWidget(cmdCDF);
    bottom->addSpacing(ui::twips(300));
    bottom->addWidget(new QLabel(QStringLiteral("Total Charges"), this));
    bottom->addWidget(lblBatchTotal);
    bottom->addWidget(lblTotalRequests);
    bottom->addStretch();
    for (QPushButton* b : {cmdSaveNext, cmdSaveExit, cmdSavePrint, cmdCancel, cmdExit})
        bottom->addWidget(b);
    layout->addLayout(bottom);
    resize(1340, 700);
    // Comes last, when everything has its place, so the tab order can follow the finished layout.
    ui::tabInReadingOrder(this);
}

void CounterEntryWindow::loadSetup()
{
    // A database failure is reported but does not stop the window from opening; PostRequests reads
    // the set-up again before it posts.
    try {
        Setup = LoadChargeSlipSetup(this);
        // Without a series the posting refuses before it draws a number.
        if (Setup.seriesOn && Setup.hasSeries)
            ChargeSlipNo = Setup.chargeSlipNo;
    } catch (const db::DbError& e) {
        showError(e.description());
    }
    EmbossHeader(this);
}

void CounterEntryWindow::loadMarkups()
{
    try {
        // The options must be loaded into the frame's engine before the model copies them from it.
        markup->loadForHost();
        Entry.followMarkups(markup->engine);
    } catch (const db::DbError& e) {
        showError(e.description());
    }
}

void CounterEntryWindow::fillLists()
{
    fillTransplantDialysis(cboTransplant, cboDialysis);
}

void CounterEntryWindow::showError(const QString& description)
{
    ui::message(description, windowTitle(), ui::Icon::Exclamation, this);
}

// Starts a fresh table. It also runs on Cancel and after Save/Next, so the surcharge state is
// decided anew for each entry and not once per window.
void CounterEntryWindow::Initialize_TableInput()
{
    const QString greeting = GetHolidayGreeting();
    lblToday->setText(greeting);
    // The date part is fetched only when there is no holiday greeting; on a holiday an empty text
    // is passed instead.
    SurchargeFlag = entry::surchargeAtSetUp(m_counter, greeting, greeting.isEmpty() ? SharedDateSettings().GetDatePart(5) : QString());
    if (m_counter == charging::ChargingWindow::CounterOutpatient)
        fillLists();

    entry::applyGridSetup(*grdInput, entry::gridSetup(m_counter), cmdSaveNext);
    // The model gets the surcharge state before its lines are cleared, so the first exam of the
    // new entry is already handled with it.
    Entry.surchargeTime = SurchargeFlag;
    Entry.clear();
}

void CounterEntryWindow::showLines()
{
    // Makes room for the heading row, the lines and one blank row to type in: three lines need
    // five rows, with row 4 left free. The grid only grows here and never shrinks.
    if (grdInput->Rows() < Entry.lines.size() + 2)
        grdInput->setRows(int(Entry.lines.size()) + 2);
    for (int i = 0; i < Entry.lines.size(); ++i) {
        const charging::ChargeLine& l = Entry.lines.at(i);
        const int row = i + 1;
        grdInput->SetCellText(row, entry::colCode, l.code);
        // For a line without a code only the code cell is written; the other cells of its row keep
        // what they show.
        if (!l.filled())
            continue;
        grdInput->SetCellText(row, entry::colDescription, l.exam);
        grdInput->SetCellText(row, entry::colType, l.type);
        grdInput->SetCellText(row, entry::colSpecimenId, l.specimenId);
        grdInput->SetCellText(row, entry::colSpecimen, l.specimen);
        grdInput->SetCellText(row, entry::colQty, QString::number(l.quantity));
        grdInput->SetCellText(row, entry::colSection, l.sectionId);
        // Money goes into the cell as a value and not as text, which leaves its display to the
        // grid.
        grdInput->SetCellText(row, entry::colItemPrice, QVariant::fromValue(l.itemPrice));
        grdInput->SetCellText(row, entry::colPrice, QVariant::fromValue(l.price));
        grdInput->SetCellText(row, entry::colAmount, QVariant::fromValue(l.amount));
        grdInput->SetCellText(row, entry::colReaderCode, l.readerCode);
        grdInput->SetCellText(row, entry::colReaderName, l.readerName);
        grdInput->SetCellText(row, entry::colFee, QVariant::fromValue(l.fee));
        grdInput->SetCellText(row, entry::colEditablePrice, l.editablePriceFlag());
    }
    showAmounts();
}

// Writes only the amount cells and the total, so the other cells keep what was typed in them. The
// row test guards against a model that has more lines than the grid has rows so far.
void CounterEntryWindow::showAmounts()
{
    for (int i = 0; i < Entry.lines.size() && i + 1 < grdInput->Rows(); ++i)
        if (Entry.lines.at(i).filled())
            grdInput->SetCellText(i + 1, entry::colAmount, QVariant::fromValue(Entry.lines.at(i).amount));
    lblBatchTotal->setText(Entry.totalCaption());
}

void CounterEntryWindow::showRecomputeMessages()
{
    for (const QString& m : Entry.lastResult().messages)
        ui::message(m, QString(), ui::Icon::None, this);
}

void CounterEntryWindow::cmdCancel_Click()
{
    try {
        Initialize_TableInput();
    } catch (const db::DbError& e) {
        showError(e.description());
    }
    // Runs even when the set-up above failed, so Cancel still empties the entry.
    ClearEntry();
}

void CounterEntryWindow::cmdCDF_Click()
{
    if (windowOpener())
        windowOpener()(QStringLiteral("frmCdfViewing"));
    else
        ui::message(QStringLiteral("This function is not available yet."), QString(), ui::Icon::Information, this);
}

void CounterEntryWindow::SaveAndNext() { runSave(SaveCommand::Next); }
void CounterEntryWindow::SaveAndExit() { runSave(SaveCommand::Exit); }
void CounterEntryWindow::SaveAndPrint() { runSave(SaveCommand::Print); }

void CounterEntryWindow::setSaveButtons(bool enabled)
{
    for (QPushButton* b : {cmdSaveExit, cmdSavePrint, cmdSaveNext})
        b->setEnabled(enabled);
}

// Settles who is named as the charging employee. Windows without clearance take the signed-in
// user; with clearance, an empty answer means it was not given, and false stops the save.
bool CounterEntryWindow::chargingClearance()
{
    if (!usesChargingClearance()) {
        m_chargingEmployee = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
        return true;
    }
    const std::optional<QString> employee = chargingEmployee(this);
    m_chargingEmployee = employee.value_or(QString());
    return employee.has_value();
}

// Runs the save commands through one sequence of checks, posting and closing. A check that fails
// returns with the window open and its lines kept; the commands differ only in the early test for
// Print and in what follows a successful posting.
void CounterEntryWindow::runSave(SaveCommand command)
{
    const auto noEntries = [this] { ui::message(QStringLiteral("No Entries"), QStringLiteral("NOTIFICATION"), ui::Icon::Information, this); };
    // The in-patient Save/Print looks at its lines before anything else.
    if (m_counter == charging::ChargingWindow::CounterInpatient && command == SaveCommand::Print && !HasEntries()) {
        noEntries();
        return;
    }
    // These checks come before the wait pointer is set, because they may show a message and move
    // the focus.
    if (!doctorFound() || !readersFound())
        return;
    // The busy pointer until the flow ends; no key or click is taken while
    // the posting's transaction is open (the commands are disabled).
    struct Busy {
        bool on = true;
        Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        // May be called more than once. Override cursors form a stack, so restoring twice would
        // take away a pointer that someone else has set; the flag keeps the destructor from doing
        // so after an early call.
        void off()
        {
            if (on)
                QApplication::restoreOverrideCursor();
            on = false;
        }
        ~Busy() { off(); }
    } busy;
    // Separates a failure before the posting from one in the steps after it, where the charges
    // already stand and must not be offered for saving again.
    bool committed = false;
    try {
        if (!chargingClearance())
            return;
        // An empty table is refused before any number is drawn, in both
        // windows.
        if (!HasEntries()) {
            busy.off();
            noEntries();
            return;
        }
        // From here each refused step has to enable the commands again before it returns.
        setSaveButtons(false);
        if (!ConfirmResearchStudy()) {
            setSaveButtons(true);
            return;
        }
        if (!ValidateExamCodes()) {
            if (grdInput->isVisible())
                grdInput->setFocus();
            setSaveButtons(true);
            return;
        }
        if (!PostRequests()) {
            setSaveButtons(true);
            return;
        }
        // A database error after this point, for example while printing, is shown, but the window
        // still closes.
        committed = true;
        busy.off();
        // Next keeps the window open with an empty table for the following patient.
        if (command == SaveCommand::Next) {
            Initialize_TableInput();
            ClearEntry();
            return;
        }
        // A false answer leaves the window open after the posting.
        if (command == SaveCommand::Print && !printAfterSave())
            return;
    } catch (const db::DbError& e) {
        busy.off();
        showError(e.description());
        // Before the commit the user can correct the entry and save again. After it the handler
        // falls through to reject below.
        if (!committed) {
            Posted = false;
            setSaveButtons(true);
            return;
        }
    }
    // Posted: the exit question is not asked.
    reject();
}

bool CounterEntryWindow::printAfterSave()
{
    // The two settings are independent, so one form, both or neither may be printed. The true at
    // the end lets runSave close the window.
    if (GetPrintChargeSlipFlag())
        PrintChargeSlip();
    if (GetPrintRequestOnPostChargeFlag())
        PrintRequestForm(SurchargeFlag ? QStringLiteral("Y") : QStringLiteral("N"), CurrentSection, ChargeSlipNo);
    return true;
}

posting::PostingHeader CounterEntryWindow::commonPostingHeader() const
{
    posting::PostingHeader h;
    h.doctorId = txtDoctorID->text();
    // Both lists are posted by position and not by text, so the order of their entries is part of
    // what gets stored. The printed request form uses their texts instead.
    h.transplant = cboTransplant->currentIndex();
    h.dialysis = cboDialysis->currentIndex();
    h.generalRemarks = txtRemarks->text();
    h.studyAccount = txtStudyId->text();
    return h;
}

// The child widgets are deleted by the base class, after this class's own members are gone. A
// signal sent at that moment would run a handler on a half-destroyed window, so the connections
// are cut first.
CounterEntryWindow::~CounterEntryWindow() { ui::detachChildSignals(this); }

// The first line is enough, because charging::postingLines stops at the first line without a code:
// with a blank first line nothing would be posted.
bool CounterEntryWindow::HasEntries() const { return !Entry.lines.isEmpty() && Entry.lines.first().filled(); }

bool CounterEntryWindow::ConfirmResearchStudy()
{
    if (txtStudyId->text().isEmpty())
        return true;
    return ui::ask(QStringLiteral("The following charges are under ") + txtStudyName->text() + QStringLiteral(".  ") + QStringLiteral("\n")
                       + QStringLiteral("Please double check the entries and make sure all entries are under this study.") + QStringLiteral("\n")
                       + QStringLiteral("Click `Yes` to Confirm and `No` to Cancel."),
                   QStringLiteral("Laboratory Research Study Entry"), true, this, ui::Icon::Information);
}

bool CounterEntryWindow::ValidateExamCodes()
{
    const int bad = charging::firstInvalidCode(Entry.lines);
    if (bad < 0) {
        // Lines count from 0 and rows from 1, so the number of lines is also the row of the last
        // line.
        if (!Entry.lines.isEmpty())
            grdInput->setCurrentCellRC(int(Entry.lines.size()), m_counter == charging::ChargingWindow::CounterInpatient ? entry::colQty : entry::colAmount);
        return true;
    }
    grdInput->setCurrentCellRC(bad + 1, entry::colCode);
    ui::message(entry::invalidExamCodeMessage(), entry::invalidExamCodeTitle(), ui::Icon::Information, this);
    return false;
}

bool CounterEntryWindow::PostRequests()
{
    // Set in advance and taken back on each refusal below; when a database error leaves this
    // function, runSave resets it.
    Posted = true;
    // The set-up and the series check again: the series may have changed
    // since the window opened.
    Setup = LoadChargeSlipSetup(this);
    if (!requireSeriesForPosting(Setup, this)) {
        Posted = false;
        return false;
    }
    posting::PostingHeader h = postingHeader();
    h.signedInEmployee = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    // An empty clearance result falls back on the signed-in user, so both names are then the same.
    h.chargingEmployee = m_chargingEmployee.isEmpty() ? h.signedInEmployee : m_chargingEmployee;
    const posting::PostingOptions options = posting::counterPostingOptions(m_counter == charging::ChargingWindow::CounterInpatient, GetPrintRequestOnPostChargeFlag(), forwardToService());
    const posting::PostingResult r = posting::ChargeSlipPosting(*modMain().Connection, h, linesToPost(), options);
    // Taken before the result is tested, so the window keeps the number even when the posting
    // reports a problem.
    if (!r.refNum.isEmpty())
        ChargeSlipNo = r.refNum;
    if (!r.posted()) {
        Posted = false;
        ui::message(r.message, r.title, ui::Icon::Critical, this);
        if (!r.detail.isEmpty())
            ui::message(r.detail, r.title, ui::Icon::Critical, this);
        return false;
    }
    CurrentSection = r.lastSection;
    Posted = true;
    // Tells reject that this entry is finished.
    SkipExitPrompt = true;
    return true;
}

void CounterEntryWindow::PrintChargeSlip()
{
    // Prints by the number PostRequests left in ChargeSlipNo, so it has to follow a posting.
    OpenReport(QStringLiteral("LabChargeslip_NewFormat.rpt"), QStringLiteral("Laboratory"),
               posting::chargeSlipValues(modMain().HospitalAddress, postingHeader().idNum, ChargeSlipNo));
    ShowReport(false, entry::chargeSlipCaption(m_counter), false);
}

void CounterEntryWindow::PrintRequestForm(const QString& surchargeText, const QString& sectionCode, const QString& chargeSlipNo)
{
    // The caller's header supplies the patient's details; the dates and the civil status come from
    // m_patient, which runLookup filled.
    entry::CounterRequestForm f = requestFormHeader();
    f.counter = m_counter;
    f.clientName = modMain().ClientName;
    f.hospitalAddress = modMain().HospitalAddress;
    f.formBlank = modMain().RequestFormBlank;
    f.surchargeText = surchargeText;
    f.sectionCode = sectionCode;
    f.chargeSlipNo = chargeSlipNo;
    f.employeeCode = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    f.transplant = cboTransplant->currentText();
    f.dialysis = cboDialysis->currentText();
    f.birthDate = m_patient.birthDate;
    f.admissionDate = m_patient.admissionDate;
    f.civilStatus = m_patient.civilStatus;
    OpenReport(entry::requestFormTemplate(f.clientName), QStringLiteral("LABORATORY"), entry::counterRequestFormValues(f));
    ShowReport(false, QStringLiteral("LABORATORY REQUEST FORM"), false);
}

// ---- the exam table -----------------------------------------------------

void CounterEntryWindow::recompute()
{
    Entry.recompute();
    showRecomputeMessages();
    showAmounts();
}

void CounterEntryWindow::applyLineLocks(int row)
{
    // Locks apply to whole columns and not to single cells, so they must be set again for the
    // current row. A row without a line gets these default settings, which keeps the previous
    // line's open cells from staying open.
    const pricing::LineSettings none;
    const int line = lineOf(row);
    const pricing::LineSettings& s = line >= 0 ? Entry.lines.at(line).settings : none;
    const auto lock = [this](int column, bool editable) {
        if (editable)
            grdInput->UnlockColumn(column);
        else
            grdInput->LockColumn(column);
    };
    lock(entry::colQty, s.openQuantity);
    // The item price also needs the line test because its flag works the other way round: a false
    // fixedRate would open the cell on an empty row.
    lock(entry::colItemPrice, line >= 0 && !s.fixedRate);
    lock(entry::colReaderName, s.withReader);
    lock(entry::colFee, s.openFee);
}

void CounterEntryWindow::grdInput_CellChanged()
{
    applyLineLocks(grdInput->CurrentRow());
    const bool in = m_counter == charging::ChargingWindow::CounterInpatient;
    const int column = grdInput->CurrentColumn();
    const QList<int> valuesOnly = in ? QList<int>{entry::colSection, entry::colPrice, entry::colAmount, entry::colDescription, entry::colSpecimenId}
                                     : QList<int>{16, 15, entry::colPrice, entry::colAmount, entry::colDescription, entry::colSpecimenId};
    // These columns only show values, so the cursor does not rest in them and goes back to the
    // code.
    if (valuesOnly.contains(column))
        grdInput->setCurrentColumn(entry::colCode);
    // ReturnToCode works once and is then cleared. ExamAccepted keeps sending the cursor back on
    // every cell change until an exam has been taken.
    if (ReturnToCode) {
        ReturnToCode = false;
        grdInput->setCurrentColumn(entry::colCode);
    } else if (!ExamAccepted) {
        grdInput->setCurrentColumn(entry::colCode);
    }
}

void CounterEntryWindow::grdInput_CellEdited()
{
    try {
        const int row = grdInput->CurrentRow();
        const int column = grdInput->CurrentColumn();
        if (column == entry::colType) {
            typeChanged();
        } else if (column == entry::colItemPrice) {
            itemPriceTyped(row);
        } else if (column == entry::colQty) {
            // A typed quantity counts at once, by the same rule as Enter.
            CheckQuantity();
        } else if (column == entry::colFee && lineOf(row) >= 0) {
            // A fee the exam leaves open: a number of the column, else the
            // previous fee stays without a message.
            (void)Entry.setFee(lineOf(row), grdInput->Get_CellText(row, entry::colFee));
            // Copies the model's fee back, so a refused text is replaced in its cell by the fee
            // the line still has.
            showLines();
        } else {
            recompute();
        }
    } catch (const db::DbError& e) {
        showError(e.description());
    }
}

void CounterEntryWindow::grdInput_KeyPressed(int& key)
{
    // key is a reference, so the change reaches the grid, which goes on with the replaced key.
    if (m_counter == charging::ChargingWindow::CounterInpatient)
        key = BlockApostrophe(key);
    if (key != 13)
        return;
    const int row = grdInput->CurrentRow();
    const int line = lineOf(row);
    // The model's code comes first, because the cell may hold text that was typed but not taken.
    // The cell serves only a row that has no line yet.
    const QString rowCode = line >= 0 ? Entry.lines.at(line).code : grdInput->Get_CellText(row, entry::colCode);
    try {
        switch (grdInput->CurrentColumn()) {
        case entry::colCode:
            AddExam(grdInput->CurrentCellText());
            lblTotalRequests->setText(QString::number(grdInput->Rows() - 1));
            break;
        case entry::colType:
            // The type is passed to the model before the specimens are loaded. The empty text
            // stands for no specimen typed, while Enter in the specimen column passes what the
            // cell holds.
            typeChanged();
            CurrentExamCode = rowCode;
            LoadSpecimens(CurrentExamCode, QString());
            break;
        case entry::colSpecimen:
            CurrentExamCode = rowCode;
            LoadSpecimens(CurrentExamCode, grdInput->Get_CellText(row, entry::colSpecimen));
            break;
        case entry::colQty:
            CheckQuantity();
            break;
        case entry::colReaderName:
            // The code of an earlier reader goes with its name: a typed
            // reader that is not found leaves the line without one.
            grdInput->SetCellText(row, entry::colReaderCode, QString());
            SearchReader(grdInput->Get_CellText(row, entry::colReaderName), rowCode);
            break;
        case entry::colItemPrice:
            itemPriceTyped(row);
            break;
        default:
            break;
        }
    } catch (const db::DbError& e) {
        showError(e.description());
    }
}

void CounterEntryWindow::itemPriceTyped(int row)
{
    const int line = lineOf(row);
    if (line < 0 || !Entry.lines.at(line).editablePrice())
        return;
    // A STAT line takes its exam's markup on the typed price; any other
    // line is charged the price as typed.
    const charging::EntryMessage m = Entry.setItemPrice(line, grdInput->Get_CellText(row, entry::colItemPrice));
    // The message comes first; showLines then puts the line's old price back in place of a refused
    // text.
    if (!m.isEmpty())
        ui::message(m.text, m.title, ui::Icon::Exclamation, this);
    showRecomputeMessages();
    showLines();
}

// Turns a typed code into a priced line: the code search picks the exam, the pricing decides
// whether it may be charged, and placeLine puts it in the table. When the search finds nothing, or
// the exam has no price, is not chargeable or is declined, the flags bring the cursor back to the
// code cell.
void CounterEntryWindow::AddExam(const QString& code)
{
    const bool in = m_counter == charging::ChargingWindow::CounterInpatient;
    const int row = grdInput->CurrentRow();
    if (!in) {
        ReturnToCode = false;
        ExamAccepted = true;
    }
    const db::Recordset picked = ShowCodeSearch(1, code, QStringLiteral("B"));
    modMain().CodeSearchResult = picked;
    if (!modMain().CodeFound || picked.isEmpty()) {
        ReturnToCode = true;
        ExamAccepted = false;
        grdInput->setCurrentCellRC(row, entry::colCode);
        return;
    }
    const QString examCode = picked.first().text(QStringLiteral("LabExamID")).trimmed();
    CurrentExamCode = examCode;
    QStringList others;
    // The current row's own code is left out, so entering the same exam again in its row replaces
    // the line and is not refused as a duplicate.
    for (int i = 0; i < Entry.lines.size(); ++i)
        if (i != lineOf(row))
            others << Entry.lines.at(i).code;
    const pricing::AddedExam a = pricing::priceAddedExam(examCode, others, entry::askingZeroRate(addOptions(), this));
    switch (a.outcome) {
    case pricing::AddOutcome::Duplicate:
        ui::message(QStringLiteral("Item already exists!"), QStringLiteral("Double entry"), ui::Icon::Critical, this);
        // For three lines showLines gives five rows, so Rows() - 2 is 3, the row of the last line.
        // The flags are left alone, because the table itself has not changed.
        grdInput->setCurrentCellRC(grdInput->Rows() - 2, entry::colAmount);
        return;
    case pricing::AddOutcome::Restricted:
        ui::message(QStringLiteral("Non-emergency items cannot be charged for CASH-BASIS patient(s)! Please proceed to Cash Assessment entry."),
                    QStringLiteral("Restricted"), ui::Icon::Critical, this);
        grdInput->setCurrentCellRC(grdInput->Rows() - 2, entry::colAmount);
        return;
    case pricing::AddOutcome::NoPrice:
        ui::message(pricing::noPriceMessage(a), pricing::noPriceTitle(), ui::Icon::Exclamation, this);
        // After its message an exam without a price is handled like the silent outcomes below.
        [[fallthrough]];
    case pricing::AddOutcome::NotChargeable:
    case pricing::AddOutcome::Declined:
        ReturnToCode = true;
        ExamAccepted = false;
        grdInput->setCurrentCellRC(row, entry::colCode);
        return;
    case pricing::AddOutcome::Added:
        break;
    }
    placeLine(row, a);
}

int CounterEntryWindow::placeLine(int row, const pricing::AddedExam& a)
{
    const bool in = m_counter == charging::ChargingWindow::CounterInpatient;
    ReturnToCode = false;
    ExamAccepted = true;
    // The line is built anew, so a replaced exam's specimen, reader and fee do not pass to the new
    // one; only the Type can be carried over.
    charging::ChargeLine line = charging::chargeLine(a);
    // An exam priced without a Type takes the Type the row had.
    const int existing = lineOf(row);
    if (a.type.isEmpty() && existing >= 0 && !Entry.lines.at(existing).type.isEmpty())
        line.type = Entry.lines.at(existing).type;
    const int index = Entry.place(existing >= 0 ? existing : int(Entry.lines.size()), line);
    // These two describe the exam added last. The checks of a single line, as in CheckQuantity and
    // SearchReader, use that line's own settings instead.
    MaxQuantity = int(a.settings.maxQuantity);
    CurrentPathoSelection = a.settings.pathoSelection;
    showRecomputeMessages();
    // Must run before the cursor moves, since it creates the row the cursor goes to.
    showLines();
    // The exam's own reader is looked up; the fee is the one its rule gives.
    if (a.settings.withReader && !a.settings.readerId.trimmed().isEmpty()) {
        // SearchReader works on the grid's current row, so the cursor has to stand on the new line
        // before the call.
        grdInput->setCurrentCellRC(index + 1, grdInput->CurrentColumn());
        SearchReader(a.settings.readerId, a.code);
    }
    // The settings are new even when the cursor stays in the same row, so the locks are set
    // directly and do not wait for a cell change.
    applyLineLocks(index + 1);
    grdInput->setCurrentCellRC(index + 1, in ? entry::colDescription : entry::colCode);
    return index;
}

void CounterEntryWindow::typeChanged()
{
    const int line = lineOf(grdInput->CurrentRow());
    // A row without an exam has nothing to re-price, so its Type stays in the cell alone.
    // placeLine reads the Type from the model and not from that cell.
    if (line < 0 || !Entry.lines.at(line).filled())
        return;
    Entry.setType(line, grdInput->Get_CellText(grdInput->CurrentRow(), entry::colType));
    showRecomputeMessages();
    showLines();
}

void CounterEntryWindow::SetRowType() { typeChanged(); }

void CounterEntryWindow::LoadSpecimens(const QString& examCode, const QString& specimenText)
{
    const int row = grdInput->CurrentRow();
    try {
        const pricing::SpecimenChoice choice = pricing::chooseSpecimens(examCode, specimenText);
        // Unless a list has to be shown, the choice is already settled and goes straight to the
        // line.
        if (choice.kind != pricing::SpecimenChoice::List) {
            Entry.setSpecimen(lineOf(row), choice.taken().code, choice.taken().name);
            showLines();
            grdInput->setCurrentCellRC(row, entry::colSpecimen);
            return;
        }
        // The table stays disabled while the list is open, so the current row cannot change before
        // the choice is made. lvwSpecimen_KeyPress enables it again.
        fraTable->setEnabled(false);
        entry::showSpecimenList(lvwSpecimen, fraSpecimen, choice.specimens);
    } catch (const db::DbError&) {
        entry::sayNoSpecimen(this);
    }
}

// Closes the list on whatever key it is given; only Enter on a selected entry takes a specimen.
// Other keys leave the line's specimen as it was.
void CounterEntryWindow::lvwSpecimen_KeyPress(int key)
{
    // Noted first so that the cursor can return to the same row after the table has been enabled
    // and focused.
    const int row = grdInput->CurrentRow();
    if (key == 13 && lvwSpecimen->currentItem()) {
        Entry.setSpecimen(lineOf(row), lvwSpecimen->currentItem()->text(0), lvwSpecimen->currentItem()->text(1));
        showLines();
    }
    fraSpecimen->hide();
    fraTable->setEnabled(true);
    if (grdInput->isVisible())
        grdInput->setFocus();
    // The amount stays quantity x price with its markups: a key here never
    // multiplies it again.
    grdInput->setCurrentCellRC(row, entry::colQty);
}

void CounterEntryWindow::SearchReader(const QString& readerText, const QString& examCode)
{
    (void)examCode;  // the line's own exam
    const bool in = m_counter == charging::ChargingWindow::CounterInpatient;
    const int line = lineOf(grdInput->CurrentRow());
    if (line < 0)
        return;
    // The line's own exam decides whether a pathologist is picked; the
    // out-patient counter takes no reader without one.
    const std::optional<entry::PickedDoctor> d =
        entry::pickReader(readerText, Entry.lines.at(line).settings.pathoSelection, {.pathologistRequired = !in}, this);
    // Without a pick the line keeps its reader and fee in the model.
    if (!d)
        return;
    // Set before setReader, because the rate-class rule reads it while working out the fee. It
    // belongs to the whole entry and is therefore refreshed at each pick.
    Entry.rateClass = readerRateClass();
    Entry.setReader(line, d->code, d->lastName + QStringLiteral(",") + d->firstName);
    showRecomputeMessages();
    showLines();
}

// Passes the typed quantity to the model and answers false when the model had something to say
// about it. A row without a line has nothing to check and answers true.
bool CounterEntryWindow::CheckQuantity()
{
    const int row = grdInput->CurrentRow();
    const int line = lineOf(row);
    if (line < 0)
        return true;
    // The line's own exam sets the limit.
    const charging::EntryMessage m = Entry.setQuantity(line, grdInput->Get_CellText(row, entry::colQty));
    if (!m.isEmpty())
        ui::message(m.text, m.title, m.critical ? ui::Icon::Critical : ui::Icon::Exclamation, this);
    showRecomputeMessages();
    // Brings the model's quantity back into the cell, so a refused text does not stay there beside
    // an amount worked out for another number.
    showLines();
    const bool ok = m.isEmpty();
    grdInput->setCurrentCellRC(row, ok ? entry::colQty : entry::colSpecimen);
    return ok;
}

void CounterEntryWindow::cboTransplant_Enter() { focusNextChild(); }

void CounterEntryWindow::txtStudyId_KeyDown(int keyCode)
{
    if (keyCode == 13)
        SearchStudyAccount(txtStudyId->text());
}

// The parameter has no name because the search always goes by what the id box holds, whether it
// starts from Enter or from the button.
void CounterEntryWindow::SearchStudyAccount(const QString&)
{
    try {
        if (entry::enterStudyAccount(txtStudyId, txtStudyName, txtStudyId->text()))
            grdInput->setCurrentCellRC(1, entry::colCode);
    } catch (const db::DbError& e) {
        showError(e.description());
    }
}

// Lets digits, Enter (13) and Backspace (8) through and turns other keys into 0. '7' comes back as
// 55, while a letter gives 0.
int CounterEntryWindow::DigitsOnlyKey(int keyCode)
{
    if (keyCode == 13 || keyCode == 8 || (keyCode >= '0' && keyCode <= '9'))
        return keyCode;
    return 0;
}

bool CounterEntryWindow::CheckPatientLoaded()
{
    // The shown name is the test: an empty caption means that no patient has been loaded.
    if (!patientNameCaption().isEmpty())
        return true;
    ui::message(QStringLiteral("You have to fill in Patient's Information first!"), QStringLiteral("Manual Entry"), ui::Icon::Information, this);
    return false;
}

QString CounterEntryWindow::GetDefaultPathologist()
{
    try {
        return entry::GetDefaultPathologist();
    } catch (const db::DbError& e) {
        // After a database error the message is shown and the caller gets an empty code, the same
        // as for no pathologist.
        showError(e.description());
        return QString();
    }
}

// Closing by Escape, after a save or after a declined package passes through here. The order
// matters: the question comes first, and only when the window really closes is the shared exam
// record released and the dialog ended.
void CounterEntryWindow::reject()
{
    // Only exams entered and not saved are lost by closing: a window left
    // untouched, or emptied by its last save, closes without the question
    // (unless the window counts more as its entry).
    if (asksOnClosing() && !confirmExitWithoutSaving(this)) {
        // Called on both paths, whether the window stays open or closes.
        afterExitQuestion();
        return;
    }
    // After a posting or a declined package SkipExitPrompt is set, and the shared exam record is
    // left as it is.
    if (!SkipExitPrompt)
        releaseOnExit();
    afterExitQuestion();
    QDialog::reject();
}

void CounterEntryWindow::releaseOnExit()
{
    // The next user of the shared exam record gets a fresh one.
    modMain().LoadExam.reset();
}

// Catches keys before the watched controls act on them. Returning true ends the event here;
// falling through hands it to the dialog's own filter.
bool CounterEntryWindow::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((o == grdInput || o == grdInput->viewport()) && k->key() == Qt::Key_Escape) {
            // Escape closes the window from anywhere in it.
            reject();
            return true;
        }
        // Unlike the transplant list below, this one does not swallow Enter, so the list still
        // receives the key afterwards.
        if (o == cboDialysis && isEnter(k))
            cboDialysis_Enter();
        if (o == cboTransplant && isEnter(k)) {
            cboTransplant_Enter();
            return true;
        }
        if (o == txtStudyId && isEnter(k))
            txtStudyId_KeyDown(13);
        if (o == lvwSpecimen) {
            // Reduces the key to one number: 13 for Enter, 27 for Escape, the first character of
            // its text otherwise, and 0 for keys without text. The list itself receives none of
            // them.
            lvwSpecimen_KeyPress(isEnter(k) ? 13 : k->key() == Qt::Key_Escape ? 27 : k->text().isEmpty() ? 0 : k->text().at(0).unicode());
            return true;
        }
    }
    // At the inpatient counter a double click on the markup frame hides it; this function does not
    // bring it back. The event still goes on to the base class.
    if (o == fraMarkups && e->type() == QEvent::MouseButtonDblClick && m_counter == charging::ChargingWindow::CounterInpatient)
        fraMarkups->hide();
    return QDialog::eventFilter(o, e);
}

// Blocks the header controls for the duration of a look-up and remembers enough to undo it. The
// focus is noted first, because disabling a control takes the focus away from it.
CounterEntryWindow::LookupBusy::LookupBusy(CounterEntryWindow* w)
    : m_window(w), m_focus(w->focusWidget())
{
    // Only controls that were enabled are noted, so the destructor does not enable one that had
    // been disabled for another reason.
    for (QWidget* c : w->headerControls())
        if (c->isEnabled()) {
            c->setEnabled(false);
            m_disabled << c;
        }
    // Disabling the box the user typed in sends the keys on to whatever
    // follows it (the markup options): noted, to bring them back.
    m_movedTo = w->focusWidget();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CounterEntryWindow::LookupBusy::~LookupBusy()
{
    QApplication::restoreOverrideCursor();
    // The controls come back before the focus test below, which asks isEnabled: a box still
    // disabled could not take the keys again.
    for (QWidget* c : m_disabled)
        c->setEnabled(true);
    // The keys go back to the box they were in, unless the look-up sent
    // them somewhere on purpose meanwhile.
    if (m_window && m_focus && m_focus != m_movedTo && m_focus->isEnabled() && m_focus->isVisible()
        && (!m_window->focusWidget() || m_window->focusWidget() == m_movedTo))
        m_focus->setFocus(Qt::OtherFocusReason);
}

} // namespace lab
