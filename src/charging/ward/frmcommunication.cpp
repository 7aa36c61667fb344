/*
 * Shows a patient's outstanding ward requests in a dialog and lets the user delay, charge, print,
 * send for payment or revoke them. The first show event runs the load, which fills the header
 * labels, the shared list of request lines and the grid; the button handlers then work from that
 * list and read the patient's details back from the labels. Grid row r stands for entry r - 1 of
 * the list, with a heading above and a blank entry row below. A flag selects which of two grids is
 * in use, and a second flag, set at the end of a successful load, keeps most handlers idle until
 * then. Posting yields a reference number that the print methods read from a member, so it must be
 * stored before they run.
 */
#include "charging/ward/frmcommunication.h"
#include "charging/posting/numberingscheme.h"
#include "catalogue/pricing.h"
#include "rules/chargingrules.h"
#include "charging/markups/markupcontrols.h"
#include "charging/posting/chargeslipposting.h"
#include "charging/posting/sendforpayment.h"
#include "charging/posting/stationrevoke.h"
#include "charging/posting/wardposting.h"
#include "charging/ward/patientheader.h"
#include "charging/common/patientvip.h"
#include "charging/ward/wardload.h"
#include "lookup/patientinfo.h"
#include "lookup/requestform.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "suite/components.h"
#include "suite/factory.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

// The choices for the Stat column's editor, each ended by a line break. Both grid layouts pass
// this same text to SetColumnEditor.
const QString kRoutineOrStat = QStringLiteral("ROUTINE\nSTAT\n");

// Columns of the request grid.
enum Col { ColDelay = 0, ColCode = 1, ColExam = 2, ColType = 3, ColSpecimenId = 4, ColSpecimen = 5, ColQty = 6, ColItemPrice = 7,
           // Position 14 has no name and is hidden by its number in LoadRequests. The grids are
           // set to 17 columns, so ColRequestNum at 16 is the last valid index.
           ColPrice = 8, ColAmount = 9, ColRemarks = 10, ColReader = 11, ColFee = 12, ColSection = 13, ColReaderId = 15,
           ColRequestNum = 16 };

// The sunken frame and minimum width keep an empty value visible as a box, so the header does not
// collapse before the patient is loaded.
QLabel* valueLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(80);
    return l;
}

} // namespace

// Builds the widgets and connections without touching the database. Patient data waits for the
// first show event, so the caller can set IdNum and the other inputs between construction and
// showing.
frmCommunication::frmCommunication(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCommunication"));
    setWindowTitle(QStringLiteral("Communication Request Entry"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    lblHeader = new QLabel(QStringLiteral("Communication Request Entry"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader_0"));
    QFont big = lblHeader->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblHeader->setFont(big);
    top->addWidget(lblHeader);
    lblisVIP[0] = new QLabel(this);
    lblisVIP[0]->setObjectName(QStringLiteral("lblisVIP_0"));
    lblisVIP[0]->hide();
    lblisVIP[1] = new QLabel(QStringLiteral("VIP"), this);
    lblisVIP[1]->setObjectName(QStringLiteral("lblisVIP_1"));
    lblisVIP[1]->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblisVIP[1]->hide();
    top->addWidget(lblisVIP[1]);
    top->addStretch(1);
    lblPackage = new QLabel(this);
    lblPackage->setObjectName(QStringLiteral("lblPackage"));
    top->addWidget(lblPackage);
    lblToday = new QLabel(this);
    lblToday->setObjectName(QStringLiteral("lblToday"));
    top->addWidget(lblToday);
    layout->addLayout(top);

    // The patient header: caption, value, four pairs a line.
    auto* header = new QGridLayout;
    // Entry 0 holds the admission number and entry 1 the doctor's name. Posting, printing and
    // revoking read them back from here, so they are read-only.
    for (int i = 0; i < 2; ++i) {
        txtRequestEntry[i] = new QLineEdit(this);
        txtRequestEntry[i]->setObjectName(QStringLiteral("txtRequestEntry_%1").arg(i));
        txtRequestEntry[i]->setReadOnly(true);
    }
    for (int i = 0; i < 9; ++i)
        lblRequestEntry[i] = valueLabel(this, QStringLiteral("lblRequestEntry_%1").arg(i));
    cboDialysis = new QComboBox(this);
    cboDialysis->setObjectName(QStringLiteral("cboDialysis"));
    cboDialysis->addItems({QStringLiteral("None"), QStringLiteral("Pre-Dialysis"), QStringLiteral("Post-Dialysis")});
    cboTransplant = new QComboBox(this);
    cboTransplant->setObjectName(QStringLiteral("cboTransplant"));
    cboTransplant->addItems({QStringLiteral("Non-Transplant"), QStringLiteral("Transplant")});
    // The boxes show the dialysis and transplant values every posted line
    // carries; nothing in the window changes them.
    for (QComboBox* b : {cboDialysis, cboTransplant})
        b->setEnabled(false);
    // Pairs each caption with its value box in screen order, which differs from the index order of
    // lblRequestEntry: the name is index 5 but stands fifth, before the civil status at index 3.
    // Other methods use the indexes, so moving a pair here changes only the screen, while
    // renumbering a label changes what is posted and printed.
    const QList<QPair<QString, QWidget*>> fields{
        {QStringLiteral("Admission No."), txtRequestEntry[0]}, {QStringLiteral("Hospital No."), lblRequestEntry[0]},
        {QStringLiteral("Sex"), lblRequestEntry[1]},            {QStringLiteral("Age"), lblRequestEntry[2]},
        {QStringLiteral("Name"), lblRequestEntry[5]},           {QStringLiteral("Status"), lblRequestEntry[3]},
        {QStringLiteral("Room"), lblRequestEntry[4]},           {QStringLiteral("Acct. No."), lblRequestEntry[6]},
        {QStringLiteral("Class"), lblRequestEntry[8]},          {QStringLiteral("Stat"), lblRequestEntry[7]},
        {QStringLiteral("Doctor"), txtRequestEntry[1]},         {QStringLiteral("Dialysis"), cboDialysis},
        {QStringLiteral("Transplant :"), cboTransplant}};
    // Each field takes two grid columns, caption then value, four fields to a row. Field 5
    // (Status) lands in row 5 / 4 = 1, with its caption in column (5 % 4) * 2 = 2 and its value in
    // column 3. The stretch goes to the value columns, so captions stay narrow.
    for (int i = 0; i < fields.size(); ++i) {
        auto* caption = new QLabel(fields.at(i).first, this);
        caption->setObjectName(QStringLiteral("lblRequest_%1").arg(i));
        header->addWidget(caption, i / 4, (i % 4) * 2);
        header->addWidget(fields.at(i).second, i / 4, (i % 4) * 2 + 1);
        header->setColumnStretch((i % 4) * 2 + 1, 1);
    }
    layout->addLayout(header);

    fraTable = new QGroupBox(QStringLiteral("Examination &Table"), this);
    fraTable->setObjectName(QStringLiteral("fraTable"));
    auto* tl = new QVBoxLayout(fraTable);
    grdInput = new EntryGrid(fraTable);
    grdInput->setObjectName(QStringLiteral("grdInput"));
    tl->addWidget(grdInput);
    connect(grdInput, &EntryGrid::RowCommand, this, &frmCommunication::cmdDelay_Click);
    layout->addWidget(fraTable, 1);
    fraNewTable = new QGroupBox(QStringLiteral("Examination &Table"), this);
    fraNewTable->setObjectName(QStringLiteral("fraNewTable"));
    auto* nl = new QVBoxLayout(fraNewTable);
    grdNewInput = new EntryGrid(fraNewTable);
    grdNewInput->setObjectName(QStringLiteral("grdNewInput"));
    nl->addWidget(grdNewInput);
    // This second grid takes over from grdInput when EditGridActive is set; until then it stays
    // hidden.
    fraNewTable->hide();
    layout->addWidget(fraNewTable, 1);
    fraSpecimen = new QGroupBox(QStringLiteral("List of Specimen"), this);
    fraSpecimen->setObjectName(QStringLiteral("fraSpecimen"));
    auto* sl = new QVBoxLayout(fraSpecimen);
    lvwSpecimen = new QTreeWidget(fraSpecimen);
    lvwSpecimen->setObjectName(QStringLiteral("lvwSpecimen"));
    sl->addWidget(lvwSpecimen);
    fraSpecimen->hide();
    layout->addWidget(fraSpecimen);

    fraHelp = new QGroupBox(this);
    fraHelp->setObjectName(QStringLiteral("fraHelp"));
    auto* hl = new QVBoxLayout(fraHelp);
    for (const char* t : {"How to DELAY exam:", "Select the exam, then press F2 or click Delay.", "To REVOKE Request:",
                          "F3 - Revoke Selected Order"})
        hl->addWidget(new QLabel(QLatin1String(t), fraHelp));
    fraHelp->hide();
    layout->addWidget(fraHelp);

    auto* totals = new QHBoxLayout;
    auto* lblRemarks = new QLabel(QStringLiteral("Remarks"), this);
    lblRemarks->setObjectName(QStringLiteral("lblRequest_13"));
    txtRemarks = new QLineEdit(this);
    txtRemarks->setObjectName(QStringLiteral("txtRemarks"));
    auto* lblTotal = new QLabel(QStringLiteral("Total Charges:"), this);
    lblTotal->setObjectName(QStringLiteral("lblRequest_14"));
    lblBatchTotal = new QLabel(QStringLiteral("0.00"), this);
    lblBatchTotal->setObjectName(QStringLiteral("lblBatchTotal"));
    QFont bold = lblBatchTotal->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lblBatchTotal->setFont(bold);
    totals->addWidget(lblRemarks);
    totals->addWidget(txtRemarks, 1);
    totals->addSpacing(20);
    totals->addWidget(lblTotal);
    totals->addWidget(lblBatchTotal);
    layout->addLayout(totals);

    markupControls = new markups::MarkupControls(markups::HostSettings::ward(), this);
    // The frame recomputes nothing itself: the model follows its boxes.
    connect(markupControls, &markups::MarkupControls::recomputed, this, [this] {
        // Entry has to take in the new markups first, because the messages and the total caption
        // below are read from it. The lines are redrawn last, so grid and total change together.
        Entry.followMarkups(markupControls->engine);
        for (const QString& m : Entry.lastResult().messages)
            ui::message(m, QString(), ui::Icon::None, this);
        lblBatchTotal->setText(Entry.totalCaption());
        showLines();
    });
    auto* markupRow = new QHBoxLayout;
    markupRow->addWidget(markupControls->fraMarkups);
    markupRow->addStretch(1);
    layout->addLayout(markupRow);

    auto* buttons = new QHBoxLayout;
    // Adds each button to the row as it creates it, so the order of the calls below is the order
    // on screen. In a dialog, Enter presses an auto-default button; turning that off keeps Enter
    // in a text box or grid from starting a charge.
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    // The markup button is created by markupControls and only placed here, so it does not pass
    // through the helper and needs its auto-default switched off separately.
    buttons->addWidget(markupControls->cmdMarkUpOption);
    markupControls->cmdMarkUpOption->setAutoDefault(false);
    buttons->addStretch(1);
    cmdPrint = button("cmdPrint", "&Charge && Print");
    cmdPrintRequestForm = button("cmdPrintRequestForm", "&Print Only");
    // Appears only when LoadRequests finds that the loaded requests allow printing without
    // charging.
    cmdPrintRequestForm->hide();
    cmdForPayment = button("cmdForPayment", "&For Cash Assessment");
    // Stays disabled until Form_Load has read the send-for-payment flag.
    cmdForPayment->setEnabled(false);
    cmdAdd = button("cmdAdd", "&Add Exam");
    cmdDelay = button("cmdDelay", "&Delay");
    cmdRevoke = button("cmdRevoke", "&Revoke");
    cmdExit = button("cmdExit", "E&xit");
    layout->addLayout(buttons);
    connect(cmdForPayment, &QPushButton::clicked, this, &frmCommunication::cmdForPayment_Click);
    connect(cmdRevoke, &QPushButton::clicked, this, [this] {
        if (loaded)
            askRevoke();
    });
    connect(cmdPrintRequestForm, &QPushButton::clicked, this, &frmCommunication::PrintRequestFormOnly);
    connect(cmdPrint, &QPushButton::clicked, this, &frmCommunication::cmdPrint_Click);
    connect(cmdDelay, &QPushButton::clicked, this, &frmCommunication::cmdDelay_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmCommunication::cmdExit_Click);

    // The window's keys come before its controls'.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // A shortcut fires whatever the state of the matching button, so the button is checked here.
    // That keeps F2 idle after a failed load and while a posting has the commands disabled.
    connect(f2, &QShortcut::activated, this, [this] {
        if (cmdDelay->isEnabled())
            cmdDelay_Click();
    });
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] {
        if (loaded)
            askRevoke();
    });

    wireEditing();
    resize(1300, 700);
}

// Child widgets are deleted by the base class destructor, after this class's own members are gone.
// A signal sent by a child at that point would run a handler on destroyed members, so the
// children's signals are detached first.
frmCommunication::~frmCommunication() { ui::detachChildSignals(this); }

// Show events come again whenever the window is hidden and shown, but the load runs once per
// object. A window that has been closed therefore does not reload if shown again; another patient
// needs a new instance.
void frmCommunication::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_loadStarted)
        Form_Load();
}

// Loads the patient in a fixed order: lookup component and slip setup, patient info, then
// requests, then the values derived from the filled labels. IdNum must be set beforehand. A
// database or component error leaves the window open with its commands disabled.
void frmCommunication::Form_Load()
{
    // Set before any work, so a show event arriving while a message box is open cannot start a
    // second load, and a failed load is not retried.
    m_loadStarted = true;
    try {
        // The factory may return no component, so its use is guarded here and again where
        // LoadRequests reads the room class.
        m_patientLookup = suite::ComponentFactory::create<suite::IPatientSearch>(suite::kPatientSearchClass);
        if (m_patientLookup)
            m_patientLookup->InitConnection(modMain().Connection, modMain().MtsServerName);
        chargeSlipSetup = LoadChargeSlipSetup(this);
        EmbossHeader(this);
        clsGetPatientInfo& info = lookup::sharedPatientInfo();
        info.GetPatientInfo(IdNum);
        lblPackage->setText(info.Package());
        // A patient without a birth or admission date on file has none here.
        PatientBirthDate = info.BirthDateValue();
        AdmDate = info.AdmDateValue();
        // Fills the header labels through loadHeader. The account number, the VIP check and the
        // civil status below read those labels, so they must come after this call.
        LoadRequests();
        // The keys start where the cursor is: the request grid's entry row.
        grdInput->setCurrentCellRC(grdInput->Rows() - 1, 1);
        grdInput->setFocus(Qt::OtherFocusReason);
        AccountNo = lblRequestEntry[6]->text();
        isVIP(txtRequestEntry[0]->text());
        CivilStatus = lblRequestEntry[3]->text();
        markupControls->GetMarkUps();
        EditGridActive = false;
        if (GetSendForPaymentFlag())
            cmdForPayment->setEnabled(true);
        // Signals are blocked so that ticking the box from the global holiday flag does not set
        // off a recomputation of its own; InitMarkUps follows and starts the markups from the
        // finished state.
        markupControls->chkHoliday->blockSignals(true);
        markupControls->chkHoliday->setChecked(modMain().HolidayFlag);
        markupControls->chkHoliday->blockSignals(false);
        InitMarkUps();
        // Set last, so an exception anywhere above leaves it false, and the charge, print, payment
        // and revoke handlers that test it do nothing.
        loaded = true;
    } catch (const db::DbError& e) {
        disableAfterFailedLoad();
        ui::message(e.description(), QString(), ui::Icon::Critical, this);
    } catch (const suite::ComponentError& e) {
        disableAfterFailedLoad();
        ui::message(e.message(), QString(), ui::Icon::Critical, this);
    }
}

// Used when the first load fails and when the reload after a revoke fails. Exit is enabled
// explicitly so that the user can still leave the window.
void frmCommunication::disableAfterFailedLoad()
{
    // Nothing of a half-loaded patient may be charged, printed or sent.
    for (QPushButton* b : {cmdPrint, cmdPrintRequestForm, cmdForPayment, cmdAdd, cmdDelay, cmdRevoke, markupControls->cmdMarkUpOption})
        b->setEnabled(false);
    fraTable->setEnabled(false);
    markupControls->fraMarkups->setEnabled(false);
    cmdExit->setEnabled(true);
}

// Resets the grid to a heading row and one blank entry row, and works out whether after-hours
// charging applies. LoadRequests calls it before loading and then replaces the headings and widths
// if there are lines, so this layout remains on screen when there are none.
void frmCommunication::Initialize_TableInput()
{
    PostingDone = false;
    const QString greeting = GetHolidayGreeting();
    lblToday->setText(greeting);
    // A non-empty greeting counts as a holiday. The date part is fetched only when there is no
    // greeting, and an empty string is passed otherwise.
    OffHours = charging::isAfterHours(charging::ChargingWindow::Ward, !greeting.isEmpty(),
                                      greeting.isEmpty() ? SharedDateSettings().GetDatePart(5) : QString());
    grdInput->setColumnCount(17);
    for (int c = 0; c < 17; ++c)
        grdInput->setColumnHidden(c, false);
    grdInput->setRows(1);
    grdInput->Relayout();
    grdInput->setRows(2);
    grdInput->Relayout();
    grdInput->SetColumnWidths({500, 700, 5300, 1250, 650, 1500, 510, 1150, 1150, 500});
    QStringList headings(17);
    headings[ColCode] = QStringLiteral("Exam Code");
    headings[ColExam] = QStringLiteral("Examination Description");
    headings[ColQty] = QStringLiteral("Quantity");
    headings[ColAmount] = QStringLiteral("Amount");
    grdInput->SetHeadings(headings);
    grdInput->SetColumnEditor(1, ColType, 2, kRoutineOrStat);
    // Every money column reads right-aligned, as the amount does.
    for (int c : {ColQty, ColCode})
        grdInput->SetColumnFormat(c, ui::EntryGrid::FormatNumber);
    for (int c : {ColAmount, ColItemPrice, ColPrice})
        grdInput->SetColumnFormat(c, ui::EntryGrid::FormatAmount);
    for (int c : {ColCode, ColExam, ColAmount, ColPrice, ColItemPrice})
        grdInput->LockColumn(c);
    grdInput->UnlockColumn(ColType);
    grdInput->setCurrentColumn(ColType);
    grdInput->setEditedFlag(false);
}

// Fills the labels the rest of the window reads its patient details from, and sets IsInPatient,
// which LoadRequests needs right afterwards.
void frmCommunication::loadHeader()
{
    // Indexes 7 and 8 get no value from the header below, so without clearing they would keep text
    // from an earlier load. LoadRequests fills index 8 once it has found lines.
    for (QLabel* l : lblRequestEntry)
        l->clear();
    const ward::PatientHeader h = ward::loadPatientHeader(m_patientLookup.get(), IdNum, DoctorID);
    IsInPatient = h.inPatient;
    txtRequestEntry[0]->setText(h.idNum);
    txtRequestEntry[1]->setText(h.doctorName);
    lblRequestEntry[0]->setText(h.hospNum);
    lblRequestEntry[1]->setText(h.sex);
    lblRequestEntry[2]->setText(h.age);
    lblRequestEntry[3]->setText(h.civilStatus);
    lblRequestEntry[4]->setText(h.room);
    lblRequestEntry[5]->setText(h.name);
    lblRequestEntry[6]->setText(h.account);
}

// Rebuilds the header, the line list and the grid from the database. It runs on the first load and
// again after a revoke in the main grid. Database errors are left to the caller, which disables
// the window.
void frmCommunication::LoadRequests()
{
    markupControls->GetMarkUps();
    Initialize_TableInput();
    WithDonor = false;
    // Clamping keeps the box on a valid entry: with three dialysis choices, a value of 5 shows
    // index 2 and -1 shows index 0. Posting sends the unclamped members, while the request form
    // prints the text shown in the boxes.
    cboDialysis->setCurrentIndex(std::clamp(Dialysis, 0, cboDialysis->count() - 1));
    cboTransplant->setCurrentIndex(std::clamp(Transplant, 0, cboTransplant->count() - 1));
    // Must come before the room class is worked out below, since it sets IsInPatient. Without a
    // lookup component, or for a patient who is not an in-patient, the room class is left empty.
    loadHeader();

    ward::WardLoadInput in;
    in.idNum = IdNum;
    in.patientType = PatientType;
    in.station = RequestDepartmentID;
    // The reader and fee each line shows are the ones it is charged with.
    const QString roomClass = m_patientLookup && IsInPatient ? m_patientLookup->Admission.Room.RoomClassID : QString();
    const posting::WardFeeSite site = posting::wardFeeSite(*modMain().Connection, IsClientSite(QStringLiteral("PAV")), IdNum, roomClass);
    // The site is captured by value, so the callback does not depend on this method's local
    // variable. Posting and display share the same fee rule this way.
    in.readerAndFee = [site](const clsLoadExam& exam, const posting::WardReader& d) {
        return posting::wardReaderAndFee(exam, d.readerId, d.fee, site);
    };
    const ward::WardLoad load = ward::LoadRequests(in);
    lines = load.lines;
    if (lines.isEmpty())
        return;
    // Replaces the room that loadHeader has just shown with the one found together with the
    // requests. Posting and the request form read this label.
    lblRequestEntry[4]->setText(load.room);
    lblRequestEntry[8]->setText(load.roomClass);
    RequestCount = int(lines.size());
    // Takes the number of the last line loaded; RevokeRequests later overwrites it with that of
    // the last line it revokes.
    StationRequestNum = lines.constLast().stationRequestNum;
    LastStatFlag = load.lastStat;

    grdInput->setColumnCount(17);
    // One heading row, one row per line and one blank entry row: three lines give five rows, with
    // the lines in rows 1 to 3 and the entry row at 4.
    grdInput->setRows(int(lines.size()) + 2);
    grdInput->Relayout();
    grdInput->SetColumnWidths({500, 700, 4700, 1000, 10, 1500, 510, 1150, 10, 1150, 2000, 4700});
    QStringList headings(17);
    headings[ColCode] = QStringLiteral("Code");
    headings[ColExam] = QStringLiteral("Exam Description");
    headings[ColType] = QStringLiteral("Stat");
    headings[ColSpecimenId] = QStringLiteral("Sp.Id");
    headings[ColSpecimen] = QStringLiteral("Specimen");
    headings[ColQty] = QStringLiteral("Qty");
    headings[ColAmount] = QStringLiteral("Amount");
    headings[ColPrice] = QStringLiteral("Price");
    headings[ColItemPrice] = QStringLiteral("Item Price");
    headings[ColRemarks] = QStringLiteral("Remarks");
    headings[ColReader] = QStringLiteral("Reader");
    headings[ColFee] = QStringLiteral("Fee");
    headings[ColReaderId] = QStringLiteral("Reader Id");
    grdInput->SetHeadings(headings);
    grdInput->setCommandButton(cmdPrint);
    grdInput->SetColumnEditor(1, ColType, 2, kRoutineOrStat);
    for (int c : {ColCode, ColExam, ColDelay, ColRequestNum, ColType, ColQty, ColItemPrice, ColPrice})
        grdInput->LockColumn(c);
    for (int c : {ColReader, ColFee, ColReaderId})
        grdInput->UnlockColumn(c);
    // The specimen code and the charged price are kept, not shown.
    for (int c : {int(ColSpecimenId), int(ColPrice), int(ColSection), 14, int(ColRequestNum)})
        grdInput->setColumnHidden(c, true);
    grdInput->setVisible(true);
    showLines();
    cmdPrint->setEnabled(load.printEnabled);
    if (load.printOnlyVisible) {
        // Only ever turned on here. When the flag is false, the button keeps whatever state it
        // had.
        cmdPrintRequestForm->show();
        cmdPrintRequestForm->setEnabled(true);
    }
    grdInput->setCurrentCellRC(grdInput->Rows() - 1, 1);
    // The caption is read from Entry, so the total must be recalculated before the label is set.
    Entry.retotal();
    lblBatchTotal->setText(Entry.totalCaption());
}

void frmCommunication::showLines()
{
    if (EditGridActive) {
        showEditedLines();
        return;
    }
    if (lines.isEmpty())
        return;
    // Row 0 is the heading, so row r shows lines[r - 1] and the loop runs up to and including
    // lines.size().
    for (int r = 1; r <= lines.size(); ++r)
        showLine(grdInput, r);
}

// When the lookup gives no answer, the method returns false and leaves the VIP mark as it was.
// Otherwise the mark follows the answer.
bool frmCommunication::isVIP(const QString& idNum)
{
    const std::optional<bool> vip = lab::isVIP(*modMain().Connection, idNum);
    if (!vip)
        return false;
    lblisVIP[1]->setVisible(*vip);
    return *vip;
}

void frmCommunication::InitMarkUps() { markupControls->InitMarkUps(); }

// Flips the delayed mark of the line under the cursor, so a second press takes it back. Only the
// line in memory and its cell change; the database sees the mark when the lines are next posted.
void frmCommunication::cmdDelay_Click()
{
    EntryGrid* g = EditGridActive ? grdNewInput : grdInput;
    g->LockColumn(ColDelay);
    const int row = g->CurrentRow();
    // Excludes the heading and the blank entry row. With three lines the grid has five rows, so
    // rows 1 to 3 can be toggled, while row 4 has no line behind it.
    if (row >= 1 && row < g->Rows() - 1 && row <= lines.size()) {
        ward::RequestLine& l = lines[row - 1];
        l.delayed = !l.delayed;
        g->SetCellText(row, ColDelay, l.delayed ? QStringLiteral(">>>") : QString());
    }
    if (row >= 1)
        g->setCurrentCellRC(row, ColCode);
}

// Posts the lines in the shared list. The posting code is given callbacks for its questions,
// messages and printing, which keeps it free of widgets. A database error or any outcome other
// than Posted puts the commands back and leaves the window open; a successful posting closes it.
void frmCommunication::cmdPrint_Click()
{
    if (!loaded)
        return;
    // No user input while the posting runs: the commands stay disabled and
    // come back only when the window stays open.
    QList<QPushButton*> commands{cmdPrint, cmdPrintRequestForm, cmdForPayment, cmdAdd, cmdDelay, cmdRevoke, cmdExit};
    // Holds the earlier state at the same index as commands, so restore() gives each button back
    // its own state. A payment button that was disabled before the posting stays disabled
    // afterwards.
    QList<bool> enabled;
    for (QPushButton* b : commands) {
        enabled << b->isEnabled();
        b->setEnabled(false);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Meant for the paths where the window stays open. The override cursor is a stack, so each
    // path must pop it exactly once: either through this helper or by the direct call before
    // close().
    const auto restore = [&] {
        QApplication::restoreOverrideCursor();
        for (int i = 0; i < commands.size(); ++i)
            commands.at(i)->setEnabled(enabled.at(i));
    };
    db::Connection& c = *modMain().Connection;
    posting::ChargeAndPrintSteps steps;
    steps.chargingAuth = GetChargingAuth();
    steps.clearance = [] { return askChargingClearance(); };
    // Relies on the shared patient info still holding the patient Form_Load read into it; this
    // code does not load it again.
    steps.packageId = lookup::sharedPatientInfo().PackageID();
    steps.patientName = lblRequestEntry[5]->text();
    steps.packageName = lblPackage->text();
    steps.ask = [this](const QString& q, const QString& t) { return ui::ask(q, t, true, this); };
    steps.inform = [this](const QString& m, const QString& t, posting::MessageIcon icon) {
        ui::message(m, t,
                    icon == posting::MessageIcon::Critical      ? ui::Icon::Critical
                    : icon == posting::MessageIcon::Exclamation ? ui::Icon::Exclamation
                                                                : ui::Icon::Information,
                    this);
    };
    steps.seriesReady = [this] { return requireSeriesForPosting(chargeSlipSetup, this); };
    steps.printChargeSlipFlag = [] { return GetPrintChargeSlipFlag(); };
    // The reference number and date go into the members before FillPrintTables runs, because it
    // and the reports it opens take no arguments for them.
    steps.print = [this](const posting::PostingResult& r) {
        RefNum = r.refNum;
        RequestDate = r.requestDate;
        FillPrintTables();
    };
    posting::PostingHeader h;
    h.hospNum = lblRequestEntry[0]->text();
    h.idNum = txtRequestEntry[0]->text();
    h.patientType = PatientType;
    h.room = lblRequestEntry[4]->text();
    h.doctorId = DoctorID;
    h.transplant = Transplant;
    h.dialysis = Dialysis;
    h.generalRemarks = txtRemarks->text();
    h.doctorName = txtRequestEntry[1]->text();
    h.signedInEmployee = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    posting::PostingOptions options = EditGridActive ? posting::editedWardPostingOptions() : posting::wardPostingOptions();
    // The numbering follows the active grid. The second flag can be true only when the slip series
    // is off, so the two are never passed as true together, and GetUseBIRcsFormat is not called
    // while the series is on.
    options.scheme = posting::numberingScheme(EditGridActive ? charging::ChargingWindow::WardEdited : charging::ChargingWindow::Ward,
                                               {chargeSlipSetup.seriesOn, !chargeSlipSetup.seriesOn && GetUseBIRcsFormat()})
                         .scheme;
    posting::ChargeAndPrintOutcome outcome = posting::ChargeAndPrintOutcome::NotPosted;
    posting::PostingResult result;
    try {
        outcome = posting::PostWithClearanceCheck(c, h, ward::toPostingLines(lines), options, steps, &result);
    } catch (const db::DbError& e) {
        // Restored before the message opens, so the box does not appear under a wait cursor.
        restore();
        ui::message(posting::saveErrorMessage() + QStringLiteral("\n") + e.description(), posting::saveErrorTitle(), ui::Icon::Critical, this);
        return;
    }
    if (outcome != posting::ChargeAndPrintOutcome::Posted) {
        restore();
        return;
    }
    // Stored again here so that the members hold the posted values whether or not the print step
    // ran.
    RefNum = result.refNum;
    RequestDate = result.requestDate;
    PostingDone = true;
    // Only the cursor is put back; the buttons stay disabled because the window closes next.
    QApplication::restoreOverrideCursor();
    close();
}

// Writes the rows the reports read, then prints the charge slip and the request form for RefNum. A
// database error is shown here and neither report is opened; it is not passed back to the posting
// that called this step.
void frmCommunication::FillPrintTables()
{
    const QString user = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    QString section;
    try {
        section = posting::FillPrintTables(*modMain().Connection, user, RefNum, RequestingNurse, ward::toPrintLines(lines));
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    PrintChargeSlip();
    PrintRequestForm(QString(), section, RefNum, true);
}

// Used after a ward posting and after sending for payment. RefNum must already be set, since it is
// part of the values given to the report.
void frmCommunication::PrintChargeSlip()
{
    OpenReport(QStringLiteral("LabChargeslip_NewFormat.rpt"), QStringLiteral("Laboratory"),
               posting::chargeSlipValues(modMain().HospitalAddress, txtRequestEntry[0]->text(), RefNum));
    if (CurrentReport())
        ShowReport(false, QStringLiteral("Communication Chargeslip"), false);
}

// Serves two callers: after a posting the reference is the new RefNum, and for Print Only it is
// the admission number. It returns false when the data cannot be read or the report does not open,
// which tells PrintRequestFormOnly not to mark anything as printed.
bool frmCommunication::PrintRequestForm(const QString& requestType, const QString& sectionId, const QString& reference, bool afterPosting)
{
    db::Connection& c = *modMain().Connection;
    const QString id = txtRequestEntry[0]->text();
    try {
        if (afterPosting) {
            // Finds the station the posted reference was filed under and makes it the requesting
            // department. If no row matches, the department already set is kept.
            const db::Recordset rs = c.query(
                QStringLiteral("SELECT StationID FROM STATION..tbNurseCommunicationFile WHERE RevenueID = 'LB' AND ReferenceNum = ?"), {RefNum.trimmed()});
            if (!rs.isEmpty())
                RequestDepartmentID = rs.first().text(QStringLiteral("StationID"));
        }
        AdmDiagnosis = lookup::admittingDiagnosis(c, id);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return false;
    }
    const bool siteShowsChargeSlip = IsClientSite(QStringLiteral("TALUN")) || IsClientSite(QStringLiteral("BORU"));
    posting::WardRequestForm f;
    f.hospitalAddress = modMain().HospitalAddress;
    f.formBlank = modMain().RequestFormBlank;
    f.hospNum = lblRequestEntry[0]->text();
    f.patientId = id;
    f.patientName = lblRequestEntry[5]->text();
    f.age = lblRequestEntry[2]->text();
    f.sex = lblRequestEntry[1]->text();
    f.room = lblRequestEntry[4]->text();
    f.roomDescription = lblRequestEntry[8]->text();
    // The slip number exists only after a posting, so Print Only leaves it empty, even if RefNum
    // holds a value.
    f.chargeSlip = afterPosting ? RefNum : QString();
    f.siteShowsChargeSlip = siteShowsChargeSlip;
    f.requestType = requestType;
    f.transplant = cboTransplant->currentText();
    f.dialysis = cboDialysis->currentText();
    f.doctorName = txtRequestEntry[1]->text();
    f.birthDate = PatientBirthDate.date();
    f.admDiagnosis = AdmDiagnosis;
    f.admDate = AdmDate.date();
    // The sites that show the charge slip take the status from the label as it stands now; the
    // others use the copy Form_Load took.
    f.civilStatus = siteShowsChargeSlip ? lblRequestEntry[3]->text() : CivilStatus;
    f.employeeCode = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    f.sectionId = sectionId;
    f.reference = reference;
    OpenReport(QStringLiteral("LabRequestForm.rpt"), QStringLiteral("LABORATORY"), posting::wardRequestFormValues(f));
    if (!CurrentReport())
        return false;
    ShowReport(false, QStringLiteral("LABORATORY REQUEST FORM"), false);
    return true;
}

// Prints the request form without charging. The order matters: rows are written, the form is
// printed, and the requests are marked only once the form has opened, so a failure on the way
// leaves them unmarked.
void frmCommunication::PrintRequestFormOnly()
{
    if (!loaded || lines.isEmpty())
        return;
    const QString user = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    const QString id = txtRequestEntry[0]->text().trimmed();
    const QList<posting::PrintLine> print = ward::toPrintLines(lines);
    QString section;
    try {
        section = posting::FillPrintOnlyRows(*modMain().Connection, user, RequestingNurse, AccountNo, id, print);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    if (!PrintRequestForm(print.first().typeText, section, id, false))
        return;
    QStringList printed;
    for (const posting::PrintLine& p : print)
        if (!p.line.examCode.trimmed().isEmpty())
            printed << p.line.stationRequestNum;
    try {
        posting::MarkRequestsPrinted(*modMain().Connection, id, printed);
    } catch (const db::DbError& e) {
        // The form has already been shown by this point, so an error is only reported and the
        // requests may remain unmarked.
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

void frmCommunication::cmdExit_Click() { close(); }

void frmCommunication::notAvailable()
{
    ui::message(QStringLiteral("This function is not available yet."), windowTitle(), ui::Icon::Information, this);
}

// Shared by the Revoke button and F3, so both ask the same question before anything is cancelled.
void frmCommunication::askRevoke()
{
    if (ui::ask(QStringLiteral("Revoke selected order?"), QString(), true, this, ui::Icon::Information))
        RevokeRequests();
}

// Chooses what to revoke in one of three ways: the cursor's line in the editable grid, every
// loaded line at one client site, or a single line of the main grid. Afterwards the editable grid
// drops its line from memory, while the main grid is reloaded from the database.
void frmCommunication::RevokeRequests()
{
    QList<posting::RevokeLine> revoke;
    const bool everyLine = !EditGridActive && IsClientSite(QStringLiteral("BORU"));
    if (EditGridActive) {
        const int row = grdNewInput->CurrentRow();
        if (row >= 1 && row <= lines.size())
            revoke << posting::RevokeLine{lines.at(row - 1).code, lines.at(row - 1).stationRequestNum};
        grdNewInput->setCurrentColumn(ColCode);
    } else if (everyLine) {
        // Bounded by both the count and the list size, so a count larger than the list cannot read
        // past its end.
        for (int i = 0; i < RequestCount && i < lines.size(); ++i)
            revoke << posting::RevokeLine{lines.at(i).code, lines.at(i).stationRequestNum};
    } else {
        // One line: the cursor on the entry row still means that line.
        const int row = grdInput->Rows() <= 3 ? 1 : grdInput->CurrentRow();
        // A single line gives 1 + 2 = 3 rows, so row 1 is taken wherever the cursor is. With more
        // lines, the cursor must be on one of them; the heading and the entry row select nothing.
        // An empty list has two rows and fails the size test.
        if (row >= 1 && row <= lines.size())
            revoke << posting::RevokeLine{lines.at(row - 1).code, lines.at(row - 1).stationRequestNum};
        grdInput->setCurrentColumn(ColCode);
    }
    if (!revoke.isEmpty())
        StationRequestNum = revoke.constLast().stationRequestNum.trimmed();
    try {
        const QString user = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
        posting::RevokeRequests(*modMain().Connection, txtRequestEntry[0]->text(), revoke, user, posting::RevokeOptions{QString(), !everyLine});
    } catch (const db::DbError& e) {
        // Returning here leaves the lines and the grid as they were, so the screen does not show a
        // request as gone when the revoke failed.
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    if (EditGridActive) {
        // The revoked line leaves the editable grid, so that the next
        // Charge & Print does not meet it cancelled.
        const int row = grdNewInput->CurrentRow();
        lines.removeAt(row - 1);
        RequestCount = qMax(0, RequestCount - 1);
        // Sized again for heading, lines and entry row before redrawing, since the list is now one
        // shorter.
        grdNewInput->setRows(int(lines.size()) + 2);
        showEditedLines();
        InitMarkUps();
        // Keeps the cursor inside the smaller grid. Removing row 3 of three lines leaves four
        // rows, so the cursor stays at row 3, which is now the entry row.
        grdNewInput->setCurrentCellRC(qMin(row, grdNewInput->Rows() - 1), ColCode);
        return;
    }
    // The rows come from the database, so the grid is rebuilt and the markups are started afresh.
    // If the reload fails, the window is disabled, since it may show half of the new state.
    try {
        LoadRequests();
        InitMarkUps();
    } catch (const db::DbError& e) {
        disableAfterFailedLoad();
        ui::message(e.description(), QString(), ui::Icon::Critical, this);
    }
}

// Sends the lines for cash assessment instead of charging them. On success it prints the charge
// slip, but no request form, and closes the window; on failure the window stays open for another
// try.
void frmCommunication::cmdForPayment_Click()
{
    if (!loaded)
        return;
    if (!ui::ask(QStringLiteral("Request(s) will only be available in the Laboratory Department ")
                     + QStringLiteral("after payment has been entered in the system. Proceed anyway? "),
                 QString(), true, this, ui::Icon::Exclamation))
        return;
    posting::SendForPaymentHeader h;
    h.patientName = lblRequestEntry[5]->text();
    h.idNum = txtRequestEntry[0]->text();
    h.hospNum = lblRequestEntry[0]->text();
    h.doctorId = DoctorID;
    h.doctorName = txtRequestEntry[1]->text();
    h.remarks = txtRemarks->text();
    h.employeeCode = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    h.transplant = Transplant;
    h.dialysis = Dialysis;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    posting::PostingResult r;
    try {
        r = posting::SendForPayment(*modMain().Connection, h, ward::toPostingLines(lines));
    } catch (const db::DbError& e) {
        // A database error becomes the message of the result, so it leaves through the same
        // failure branch as a refusal by the posting code.
        r.message = e.description();
    }
    QApplication::restoreOverrideCursor();
    if (!r.posted()) {
        // The icon depends on the title: a result with a title is shown as critical, one without
        // it as a plain message.
        ui::message(r.message, r.title, r.title.isEmpty() ? ui::Icon::None : ui::Icon::Critical, this);
        return;
    }
    // PrintChargeSlip reads the member, so the number must be stored before it is called.
    RefNum = r.refNum;
    RequestDate = r.requestDate;
    PrintChargeSlip();
    close();
}

void frmCommunication::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    // Handled here so that Escape takes the same close() path as the Exit button and reaches
    // closeEvent.
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void frmCommunication::closeEvent(QCloseEvent* e)
{
    // Releases the lookup component as soon as the window closes rather than when the object is
    // destroyed. Form_Load does not run a second time, so the component is not created again for
    // this window.
    m_patientLookup.reset();
    QDialog::closeEvent(e);
}

} // namespace lab
