/*
 * Takes late charges for one billed patient: a picker fills the header, exams are typed line by
 * line into a grid, and the batch is posted and, if asked, printed. Entry.lines holds the values
 * and the grid displays them, so an edit goes from the cell into the line and is drawn back by
 * showLine. Grid signals reach onGridKey, onCellEdited and onCellChanged, which pick a handler by
 * the current column. Saving runs the study question, the code check and the posting in that
 * order. SkipExitPrompt decides whether reject asks before closing.
 */
#include "accounts/frmreceivableentry.h"
#include "charging/common/zeroratequestion.h"
#include "accounts/frmcdfviewing.h"
#include "accounts/frmreceivablesearch.h"
#include "catalogue/pricing.h"
#include "charging/common/counterposting.h"
#include "charging/common/doctorlookup.h"
#include "charging/common/entrylookup.h"
#include "charging/common/entrysetup.h"
#include "charging/common/examtable.h"
#include "charging/common/readerpick.h"
#include "charging/common/specimenlist.h"
#include "charging/posting/wardposting.h"
#include "charging/pricing/exampricing.h"
#include "lookup/patientinfo.h"
#include "platform/db/dberror.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "suite/factory.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>

namespace lab {

using accounts::LateChargeLine;
using namespace lab::entry;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Covers both the main Return key and the keypad's Enter, which Qt reports as different keys.
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Shows the busy pointer and keeps the commands disabled while a command
// runs, so that nothing typed meanwhile is processed.
class Busy {
public:
    // Remembers only the controls it switched off itself. A button that was already disabled is
    // not in the list and stays disabled afterwards.
    explicit Busy(QList<QWidget*> controls)
    {
        for (QWidget* c : controls)
            if (c->isEnabled()) {
                c->setEnabled(false);
                m_disabled << c;
            }
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Runs on every way out of the scope, early returns and exceptions included, so the window
    // cannot be left locked under a wait cursor.
    ~Busy()
    {
        QApplication::restoreOverrideCursor();
        for (QWidget* c : m_disabled)
            c->setEnabled(true);
    }

private:
    QList<QWidget*> m_disabled;
};

} // namespace

// Builds the widgets, lays them out and connects them, and calls Form_Load last, because that
// fills the grid, the combos and the total created here.
frmReceivableEntry::frmReceivableEntry(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReceivableEntry"));
    setWindowTitle(QStringLiteral("Posting of Late Charges"));
    lblHeader_0 = makeHeaderLabel(QStringLiteral("Receivable Entry"), this);
    lblToday = new QLabel(this);
    lblToday->setObjectName(QStringLiteral("lblToday"));

    const auto box = [this](const QString& name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        return b;
    };
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    for (int i = 0; i < 2; ++i) {
        txtRequestEntry[i] = box(QStringLiteral("txtRequestEntry_%1").arg(i));
        installKeyRule(txtRequestEntry[i], headerKey);
        txtRequestEntry[i]->installEventFilter(this);
    }
    // The doctor's name cannot be typed, but the box still gets key events, so Enter in it reaches
    // txtRequestEntry_Enter(1).
    txtRequestEntry[1]->setReadOnly(true);
    for (int i = 0; i < 8; ++i) {
        lblRequestEntry[i] = new QLabel(this);
        lblRequestEntry[i]->setObjectName(QStringLiteral("lblRequestEntry_%1").arg(i));
        lblRequestEntry[i]->setFrameShape(QFrame::StyledPanel);
        lblRequestEntry[i]->setMinimumWidth(ui::twips(1200));
    }
    lblRequestEntry[5]->setMinimumWidth(ui::twips(4200));
    lblRequestEntry[6]->setMinimumWidth(ui::twips(3000));
    cmdBrowse = button("cmdBrowse", QStringLiteral("..."));
    txtDoctorID = box(QStringLiteral("txtDoctorID"));
    txtDoctorID->setMaximumWidth(ui::twips(1100));
    txtDoctorID->installEventFilter(this);
    cmdBrowseDoctor = button("cmdBrowseDoctor", QStringLiteral("..."));
    for (QPushButton* b : {cmdBrowse, cmdBrowseDoctor})
        b->setMaximumWidth(32);

    // Kept for the posting's values; nothing shows them.
    cmbRush = new QComboBox(this);
    cmbRush->setObjectName(QStringLiteral("cmbRush"));
    cmbRush->addItems({QStringLiteral("R-Rush"), QStringLiteral("N-Not Rush")});
    cboTransplant = new QComboBox(this);
    cboTransplant->setObjectName(QStringLiteral("cboTransplant"));
    cboDialysis = new QComboBox(this);
    cboDialysis->setObjectName(QStringLiteral("cboDialysis"));
    for (QComboBox* c : {cmbRush, cboTransplant, cboDialysis}) {
        c->hide();
        c->setEnabled(false);
    }
    fraStudy = new QGroupBox(QStringLiteral("Laboratory Research Study"), this);
    fraStudy->setObjectName(QStringLiteral("fraStudy"));
    txtStudyId = box(QStringLiteral("txtStudyId"));
    txtStudyName = box(QStringLiteral("txtStudyName"));
    txtStudyName->setReadOnly(true);
    cmdBrowseStudy = button("cmdBrowseStudy", QStringLiteral("..."));
    auto* study = new QHBoxLayout(fraStudy);
    for (QWidget* w : std::initializer_list<QWidget*>{txtStudyId, cmdBrowseStudy, txtStudyName}) {
        w->setParent(fraStudy);
        study->addWidget(w);
    }
    txtStudyId->installEventFilter(this);
    fraStudy->hide();
    fraStudy->setEnabled(false);
    cmdCDF = button("cmdCDF", QStringLiteral("&View Patient's CDF"));
    cmdCDF->hide();
    lblPackage = new QLabel(this);
    lblPackage->setObjectName(QStringLiteral("lblPackage"));
    lblPackage->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    lblPackage->hide();
    lblTotalRequests = new QLabel(this);
    lblTotalRequests->setObjectName(QStringLiteral("lblTotalRequests"));
    lblTotalRequests->hide();

    fraTable = new QGroupBox(QStringLiteral("Examination Table"), this);
    fraTable->setObjectName(QStringLiteral("fraTable"));
    // Disabling the group box disables the grid inside it; LoadSpecimens and Busy use the same
    // switch to stop line entry.
    fraTable->setEnabled(false);
    grdInput = new ui::EntryGrid(fraTable);
    grdInput->setObjectName(QStringLiteral("grdInput"));
    grdInput->hide();
    auto* help = new QLabel(QStringLiteral("F3 - Delete Line"), fraTable);
    auto* table = new QVBoxLayout(fraTable);
    table->addWidget(grdInput, 1);
    table->addWidget(help);
    fraSpecimen = new QGroupBox(QStringLiteral("List of Specimen"), this);
    fraSpecimen->setObjectName(QStringLiteral("fraSpecimen"));
    lvwSpecimen = new QTreeWidget(fraSpecimen);
    lvwSpecimen->setObjectName(QStringLiteral("lvwSpecimen"));
    lvwSpecimen->setRootIsDecorated(false);
    lvwSpecimen->installEventFilter(this);
    (new QVBoxLayout(fraSpecimen))->addWidget(lvwSpecimen);
    fraSpecimen->setFixedWidth(ui::twips(4000));
    fraSpecimen->hide();

    lblBatchTotal = makeBatchTotalLabel(this, 2000);

    cmdSaveNext = button("cmdSaveNext", QStringLiteral("Save/&Next"));
    cmdSaveExit = button("cmdSaveExit", QStringLiteral("Sa&ve/Exit"));
    cmdSavePrint = button("cmdSavePrint", QStringLiteral("Save/&Print"));
    cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"));
    cmdExit = button("cmdExit", QStringLiteral("E&xit"));
    // Nothing can be saved before a patient is loaded. These three are handed over in
    // requestHeader, which EnableEntry passes on.
    for (QPushButton* b : {cmdSaveNext, cmdSaveExit, cmdSavePrint})
        b->setEnabled(false);
    txtDoctorID->setEnabled(false);
    cmdBrowseDoctor->setEnabled(false);

    // Layout: the heading, the patient header, the exam table with the
    // specimen list beside it, the total and the commands.
    auto* h = new QGridLayout;
    const auto caption = [this](const char* text) { return new QLabel(QLatin1String(text), this); };
    auto* admission = new QHBoxLayout;
    admission->setSpacing(2);
    admission->addWidget(txtRequestEntry[0]);
    admission->addWidget(cmdBrowse);
    h->addWidget(caption("Admission No."), 0, 0);
    h->addLayout(admission, 0, 1);
    h->addWidget(caption("Hospital No."), 0, 2);
    h->addWidget(lblRequestEntry[0], 0, 3);
    h->addWidget(caption("Status"), 0, 4);
    h->addWidget(lblRequestEntry[3], 0, 5);
    h->addWidget(caption("Age"), 0, 6);
    h->addWidget(lblRequestEntry[2], 0, 7);
    h->addWidget(caption("Name"), 1, 0);
    h->addWidget(lblRequestEntry[5], 1, 1, 1, 3);
    h->addWidget(caption("Room"), 1, 4);
    h->addWidget(lblRequestEntry[4], 1, 5);
    h->addWidget(caption("Sex"), 1, 6);
    h->addWidget(lblRequestEntry[1], 1, 7);
    h->addWidget(caption("Doctor"), 2, 0);
    auto* doctor = new QHBoxLayout;
    doctor->setSpacing(2);
    doctor->addWidget(txtDoctorID);
    doctor->addWidget(cmdBrowseDoctor);
    doctor->addWidget(txtRequestEntry[1], 1);
    h->addLayout(doctor, 2, 1, 1, 3);
    h->addWidget(caption("Blood Type"), 2, 4);
    h->addWidget(lblRequestEntry[7], 2, 5);
    h->addWidget(caption("Accnt # "), 3, 0);
    h->addWidget(lblRequestEntry[6], 3, 1, 1, 3);
    h->addWidget(lblPackage, 3, 4, 1, 4);
    // The odd columns hold the values and take the spare width; the even ones hold captions.
    for (int c : {1, 3, 5, 7})
        h->setColumnStretch(c, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeader_0);
    layout->addLayout(h);
    layout->addWidget(fraStudy);
    auto* middle = new QHBoxLayout;
    middle->addWidget(fraTable, 1);
    middle->addWidget(fraSpecimen);
    layout->addLayout(middle, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblToday);
    bottom->addWidget(cmdCDF);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Total Charges"), this));
    bottom->addWidget(lblBatchTotal);
    bottom->addWidget(lblTotalRequests);
    bottom->addSpacing(ui::twips(300));
    for (QPushButton* b : {cmdSaveNext, cmdSaveExit, cmdSavePrint, cmdCancel, cmdExit})
        bottom->addWidget(b);
    layout->addLayout(bottom);
    resize(1300, 660);
    ui::tabInReadingOrder(this);

    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdBrowseDoctor, &QPushButton::clicked, this, [this] { LoadDoctor(txtDoctorID->text()); });
    connect(cmdBrowseStudy, &QPushButton::clicked, this, [this] { SearchStudyAccount(txtStudyId->text()); });
    connect(cmbRush, &QComboBox::activated, this, [this] { EnableEntry(); });
    connect(cmdCDF, &QPushButton::clicked, this, [this] { cmdCDF_Click(); });
    connect(cmdSaveNext, &QPushButton::clicked, this, [this] { cmdSave_Click(SaveCommand::Next); });
    connect(cmdSaveExit, &QPushButton::clicked, this, [this] { cmdSave_Click(SaveCommand::Exit); });
    connect(cmdSavePrint, &QPushButton::clicked, this, [this] { cmdSave_Click(SaveCommand::Print); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });
    // The key comes by reference, so onGridKey can set it to zero to tell the grid it has been
    // dealt with.
    connect(grdInput, &ui::EntryGrid::KeyPressed, this, [this](int& key) { onGridKey(key); });
    connect(grdInput, &ui::EntryGrid::CellEdited, this, [this] { onCellEdited(); });
    connect(grdInput, &ui::EntryGrid::CellChanged, this, [this] { onCellChanged(); });
    connect(grdInput, &ui::EntryGrid::SearchRequested, this, [this] { AddExam(QString()); });
    connect(grdInput, &ui::EntryGrid::LineDeleted, this, [this](int row) { onLineDeleted(row); });

    Form_Load();
}

// The base class deletes the child widgets after this class's members are gone. A signal sent
// during that time would run one of the lambdas above on a partly destroyed window.
frmReceivableEntry::~frmReceivableEntry() { ui::detachChildSignals(this); }

void frmReceivableEntry::showError(const QString& description)
{
    ui::message(description, windowTitle(), ui::Icon::Exclamation, this);
}

// Puts the flags in their starting state and prepares the table. A database error there is shown,
// and the window opens all the same.
void frmReceivableEntry::Form_Load()
{
    m_patientSearch = openPatientSearch(this, windowTitle());
    EmbossHeader(this);
    CodeRejected = false;
    SaveSucceeded = false;
    ExamAccepted = false;
    SkipExitPrompt = false;
    fillTransplantDialysis(cboTransplant, cboDialysis);
    try {
        Initialize_TableInput();
    } catch (const db::DbError& e) {
        showError(e.description());
    }
}

// Returns the table to an empty batch, at start-up and again on Cancel and Save/Next. The
// surcharge flag is worked out anew each time, so a window left open does not carry an old one
// into the next batch.
void frmReceivableEntry::Initialize_TableInput()
{
    const QString greeting = GetHolidayGreeting();
    lblToday->setText(greeting);
    // The date part is read only when there is no greeting; otherwise an empty string takes its
    // place.
    SurchargeFlag = surchargeAtSetUp(charging::ChargingWindow::LateCharge, greeting, greeting.isEmpty() ? SharedDateSettings().GetDatePart(5) : QString());

    applyGridSetup(*grdInput, gridSetup(charging::ChargingWindow::LateCharge), cmdSaveNext);
    Entry.surchargeTime = SurchargeFlag;
    Entry.clear();
    CurrentExamCode.clear();
    showTotal();
}

entry::RequestHeaderForm frmReceivableEntry::requestHeader()
{
    // The members are filled by position, so this order has to match the declaration of
    // RequestHeaderForm.
    return {txtRequestEntry[0], txtRequestEntry[1], QList<QLabel*>(std::begin(lblRequestEntry), std::end(lblRequestEntry)), txtDoctorID,
            cmdBrowseDoctor, cmbRush, cboTransplant, cboDialysis, fraTable, grdInput, {cmdSaveNext, cmdSaveExit, cmdSavePrint},
            lblTotalRequests, lblBatchTotal, lblPackage, fraStudy, txtStudyId, txtStudyName};
}

// Opens the header for entry, then sets the column locks for the first row, where typing begins.
void frmReceivableEntry::EnableEntry()
{
    enableRequestHeader(requestHeader());
    applyRowLocks(1);
}

void frmReceivableEntry::ClearEntry()
{
    clearRequestHeader(requestHeader());
    // Otherwise a reader's fee for the next patient could follow the previous patient's room
    // class.
    RoomClass.clear();
}

// Created on first use and then kept, with this window as its parent, so later searches reuse the
// same picker.
frmReceivableSearch* frmReceivableEntry::picker()
{
    if (!m_picker)
        m_picker = new frmReceivableSearch(this);
    return m_picker;
}

// Runs the picker for the text in the admission box and copies the chosen patient into the header.
// Returns false, with the header untouched, when nobody was chosen; the caller then stops as well.
bool frmReceivableEntry::LoadBilledPatient()
{
    frmReceivableSearch* p = picker();
    p->setPatientRecord(txtRequestEntry[0]->text());
    p->setListCaption(QStringLiteral("Search Billed Patients  "));
    ui::runModal(p);
    if (!p->Valid)
        return false;
    const accounts::BilledPatient& b = p->Patient();
    lblRequestEntry[0]->setText(b.HospNum);
    txtRequestEntry[0]->setText(b.IdNum);
    // Closed so that the number cannot be changed under lines already typed for this patient.
    txtRequestEntry[0]->setEnabled(false);
    lblRequestEntry[1]->setText(b.Sex);
    // The age is computed only from a real date. For text such as 02/30/2001 the conversion gives
    // an invalid date, and the age stored with the patient is shown instead.
    const QDate birth = QDate::fromString(b.BirthDate, QStringLiteral("MM/dd/yyyy"));
    try {
        lblRequestEntry[2]->setText(birth.isValid() ? ComputeAge(birth) : b.Age);
    } catch (const db::DbError&) {
        // The stored age also stands in when computing it fails in the database, so that failure
        // does not stop the loading.
        lblRequestEntry[2]->setText(b.Age);
    }
    lblRequestEntry[3]->setText(civilStatusWord(b.CivilStatus));
    lblRequestEntry[4]->setText(b.RoomID);
    lblRequestEntry[5]->setText(accounts::billedPatientName(b));
    lblRequestEntry[6]->setText(b.Company);
    lblRequestEntry[7]->setText(b.BloodType);
    txtDoctorID->setText(b.DoctorCode);
    txtRequestEntry[1]->setText(b.Doctor);
    // The window's own patient search opens the admission, so that a
    // reader's fee follows its room class; a registration has none.
    RoomClass.clear();
    // RoomClass is filled only for type "I" and only if the admission opens. In the other cases,
    // an error included, it stays empty and the patient is still loaded.
    try {
        if (m_patientSearch && accounts::lateChargePatientType(b.IdNum) == L("I") && m_patientSearch->openadmission(b.IdNum))
            RoomClass = m_patientSearch->Admission.Room.RoomClassID.trimmed();
    } catch (const db::DbError& e) {
        showError(e.description());
    }
    // A new patient: closing asks again before the lines typed for them
    // are lost.
    SkipExitPrompt = false;
    EnableEntry();
    // The admission box is closed now; the next box to fill is the
    // requesting doctor's code, whose text the first key replaces.
    txtDoctorID->setFocus(Qt::OtherFocusReason);
    txtDoctorID->selectAll();
    return true;
}

// Returns true when the search was refused, so callers stop on true. Blanks alone count as empty.
bool frmReceivableEntry::emptyAdmissionRefused()
{
    if (!txtRequestEntry[0]->text().trimmed().isEmpty())
        return false;
    ui::message(QStringLiteral("There are too many records. \r\nPlease specify a search text (AdmNum or LastName)"), QStringLiteral("STOP!"),
                ui::Icon::Critical, this);
    return true;
}

// Index 0 loads the patient and then deals with the package; index 1 only looks up a doctor. The
// admission number is demanded first in both cases.
void frmReceivableEntry::txtRequestEntry_Enter(int index)
{
    if (emptyAdmissionRefused())
        return;
    // A doctor is looked up by name only while the code box is empty; a code already there is left
    // alone.
    if (index == 1) {
        if (!txtRequestEntry[1]->text().isEmpty() && txtDoctorID->text().isEmpty())
            LoadDoctor(txtRequestEntry[1]->text());
        return;
    }
    if (!LoadBilledPatient())
        return;
    // The package question.
    clsGetPatientInfo& info = lookup::sharedPatientInfo();
    try {
        info.GetPatientInfo(txtRequestEntry[0]->text().trimmed());
        lblPackage->setText(info.Package());
    } catch (const db::DbError& e) {
        showError(e.description());
    }
    if (!info.PackageID().isEmpty()) {
        if (!ui::ask(packageQuestion(lblRequestEntry[5]->text(), lblPackage->text()), QStringLiteral("Package"), true, this)) {
            // The base reject is called directly and the flag is up, so a No to the package
            // question closes the window without a second question about unsaved entries.
            SkipExitPrompt = true;
            QDialog::reject();
            return;
        }
        lblPackage->show();
    }
    EnableEntry();
}

void frmReceivableEntry::cmdBrowse_Click()
{
    if (!emptyAdmissionRefused())
        LoadBilledPatient();
}

void frmReceivableEntry::LoadDoctor(const QString& text)
{
    try {
        lookUpDoctor(text, txtDoctorID, txtRequestEntry[1], {}, this);
    } catch (const db::DbError& e) {
        showError(e.description());
    }
}

// On success the cursor goes straight to the first line's Code cell; otherwise it stays where it
// was.
void frmReceivableEntry::SearchStudyAccount(const QString& text)
{
    try {
        if (entry::enterStudyAccount(txtStudyId, txtStudyName, text))
            grdInput->setCurrentCellRC(1, colCode);
    } catch (const db::DbError& e) {
        showError(e.description());
    }
}

// Drops the lines and the header without asking. Save/Next relies on it too, for the empty window
// after a posting.
void frmReceivableEntry::cmdCancel_Click()
{
    try {
        Initialize_TableInput();
    } catch (const db::DbError& e) {
        showError(e.description());
    }
    // Stands outside the try, so the header is emptied even if preparing the table failed.
    ClearEntry();
}

void frmReceivableEntry::cmdCDF_Click()
{
    // Nothing sets the amounts: the dialog shows them as zero.
    frmCdfViewing cdf(this);
    ui::runModal(&cdf);
}

// ---- Lines -------------------------------------------------------------

LateChargeLine& frmReceivableEntry::line(int row)
{
    // Grid rows count from 1 below the heading, lines from 0. Missing lines are filled with
    // blanks: asking for row 3 while one line exists adds two and returns index 2. The row must be
    // at least 1, and the reference holds only until the list changes again.
    while (Entry.lines.size() < row) {
        LateChargeLine blank;
        // Emptied explicitly, so that a row without an exam shows nothing in its Type cell.
        blank.type.clear();
        Entry.lines << blank;
    }
    return Entry.lines[row - 1];
}

// Redraws every cell of the row from its line. That is also how a refused entry is undone: the
// line was not changed, so the old value returns to the cell.
void frmReceivableEntry::showLine(int row)
{
    const LateChargeLine& l = line(row);
    // Makes room for the heading, the rows up to this one and an empty entry row below. Row 3
    // needs 5 rows, numbered 0 to 4, and row 4 is the entry row; ValidateExamCodes counts on this
    // when it subtracts 2.
    if (grdInput->Rows() < row + 2)
        grdInput->setRows(row + 2);
    const bool filled = l.filled();
    grdInput->SetCellText(row, colCode, l.code);
    grdInput->SetCellText(row, colDescription, l.exam);
    grdInput->SetCellText(row, colType, l.type);
    grdInput->SetCellText(row, colSpecimenId, l.specimenId);
    grdInput->SetCellText(row, colSpecimen, l.specimen);
    // The numbers stay blank on a row without an exam, where they would otherwise read as zeros.
    grdInput->SetCellText(row, colQty, filled ? QString::number(l.quantity) : QString());
    grdInput->SetCellText(row, colItemPrice, filled ? l.itemPrice.toString() : QString());
    grdInput->SetCellText(row, colPrice, filled ? l.price.toString() : QString());
    grdInput->SetCellText(row, colAmount, filled ? l.amount.toString() : QString());
    grdInput->SetCellText(row, colReaderCode, l.readerCode);
    grdInput->SetCellText(row, colReaderName, l.readerName);
    // The fee appears when the exam takes a reader, or when a fee is set although it does not.
    grdInput->SetCellText(row, colFee, filled && (l.settings.withReader || !l.fee.isZero()) ? l.fee.toString() : QString());
    grdInput->SetCellText(row, colSection, l.sectionId);
    grdInput->SetCellText(row, colEditablePrice, filled ? l.editablePriceFlag() : QString());
}

void frmReceivableEntry::showTotal()
{
    // The amounts are worked out again before the sum is read, so callers need only change a line
    // and call this.
    Entry.recompute();
    lblBatchTotal->setText(accounts::totalText(Entry.total()));
}

// A row's editable cells are its own exam's: the quantity, the price, the
// reader and the fee open as that exam allows.
void frmReceivableEntry::applyRowLocks(int row)
{
    // A row beyond the list gets a default line. Calling line() here would add blank lines merely
    // because the cursor passed by.
    const LateChargeLine l = row >= 1 && row <= Entry.lines.size() ? Entry.lines.at(row - 1) : LateChargeLine();
    // The grid locks whole columns, not single cells, so the locks fit one row at a time and must
    // be set again whenever the current row changes.
    const auto lock = [this](int column, bool open) {
        if (open)
            grdInput->UnlockColumn(column);
        else
            grdInput->LockColumn(column);
    };
    lock(colQty, l.filled() && l.settings.openQuantity);
    lock(colItemPrice, l.filled() && l.editablePrice());
    lock(colReaderName, l.filled() && l.settings.withReader);
    lock(colFee, l.filled() && l.settings.openFee);
}

// Searches the code, prices the exam and puts it on the current row. The line is replaced only
// after pricing has accepted the exam; the other outcomes send the cursor back or clear the row.
void frmReceivableEntry::AddExam(const QString& code)
{
    const int row = grdInput->CurrentRow();
    // CodeRejected is left for the next onCellChanged, which uses it up and holds the cursor in
    // the Code column.
    const auto refuse = [&] {
        CodeRejected = true;
        ExamAccepted = false;
        grdInput->setCurrentColumn(colCode);
    };
    try {
        const db::Recordset picked = ShowCodeSearch(1, code, QStringLiteral("B"));
        modMain().CodeSearchResult = picked;
        if (!modMain().CodeFound || picked.isEmpty()) {
            refuse();
            return;
        }
        const db::Row r = picked.first();
        CurrentExamCode = r.text(L("LabExamID")).trimmed();
        QStringList otherCodes;
        // The current row is left out, so entering the same code again on its own row is not taken
        // for a duplicate. On row 2, for example, index 1 is skipped.
        for (int i = 0; i < Entry.lines.size(); ++i)
            if (i != row - 1)
                otherCodes << Entry.lines.at(i).code;
        const pricing::AddedExam added = pricing::priceAddedExam(
            CurrentExamCode, otherCodes,
            entry::askingZeroRate(pricing::AddOptions::lateCharge(txtRequestEntry[0]->text().trimmed(), SurchargeFlag), this));
        if (added.outcome == pricing::AddOutcome::Duplicate) {
            ui::message(QStringLiteral("Item already exists!"), QStringLiteral("Double entry"), ui::Icon::Critical, this);
            grdInput->setCurrentCellRC(grdInput->Rows() - 2, colAmount);
            return;
        }
        // This outcome gets its message here and then goes on into the refusal below, together
        // with any other outcome that is not Added.
        if (added.outcome == pricing::AddOutcome::NoPrice)
            ui::message(pricing::noPriceMessage(added), pricing::noPriceTitle(), ui::Icon::Exclamation, this);
        if (added.outcome != pricing::AddOutcome::Added) {
            // A refused code leaves no line behind on its row.
            line(row) = LateChargeLine();
            line(row).type.clear();
            refuse();
            return;
        }
        LateChargeLine l = charging::chargeLine(added);
        // The name and section of the searched record come first; the ones from pricing fill in
        // where the record has only blanks.
        l.exam = r.text(L("LabExam")).trimmed().isEmpty() ? added.description : r.text(L("LabExam"));
        l.sectionId = r.text(L("SectionID")).trimmed().isEmpty() ? added.section : r.text(L("SectionID")).trimmed();
        // The Type cell shows only what the pricing decided.
        l.type = added.type;
        CodeRejected = false;
        ExamAccepted = true;
        // Called for its side effect: it extends the list, so that index row - 1 exists when place
        // is called.
        line(row);
        Entry.place(row - 1, l);
        showLine(row);
        applyRowLocks(row);
        // The keys go on to the line's next cell the user can change (its
        // Type), never to the description, which only shows the exam.
        const int next = grdInput->nextEditableColumn(colDescription);
        // Without a further editable column the cursor returns to Code.
        grdInput->setCurrentColumn(next >= 0 ? next : int(colCode));
        showTotal();
    } catch (const db::DbError& e) {
        showError(e.description());
        // A database error counts as a refused code, so the cursor does not move on past it.
        refuse();
    }
}

// Passes the typed Type to the line and redraws. The redraw comes after the catch, so even after
// an error the cells show what the line holds. Rows without an exam are ignored.
void frmReceivableEntry::ComputeLine()
{
    const int row = grdInput->CurrentRow();
    if (row < 1 || row > Entry.lines.size() || !Entry.lines.at(row - 1).filled())
        return;
    try {
        Entry.setType(row - 1, grdInput->Get_CellText(row, colType));
    } catch (const db::DbError& e) {
        showError(e.description());
    }
    showLine(row);
    showTotal();
}

// Settles the specimen at once when the choice is not a list; otherwise it opens the list and
// returns. In that case closeSpecimenList finishes the work when a key is pressed there.
void frmReceivableEntry::LoadSpecimens(const QString& code, const QString& specimen)
{
    const int row = grdInput->CurrentRow();
    if (row < 1 || row > Entry.lines.size() || !Entry.lines.at(row - 1).filled())
        return;
    try {
        const pricing::SpecimenChoice choice = pricing::chooseSpecimens(code, specimen);
        if (choice.kind != pricing::SpecimenChoice::List) {
            Entry.setSpecimen(row - 1, choice.taken().code, choice.taken().name);
            showLine(row);
            grdInput->setCurrentColumn(colSpecimen);
            return;
        }
        // With the table disabled the current row cannot move, so the specimen picked later lands
        // on the line that asked for it.
        fraTable->setEnabled(false);
        entry::showSpecimenList(lvwSpecimen, fraSpecimen, choice.specimens);
    } catch (const db::DbError& e) {
        showError(e.description());
    }
}

// Ends the choice begun in LoadSpecimens. Without take, or with no current item, the line keeps
// its specimen; the cursor goes on to the quantity either way.
void frmReceivableEntry::closeSpecimenList(bool take)
{
    fraSpecimen->hide();
    // Enabled before the focus is set, because Qt gives no keyboard focus to a widget inside a
    // disabled parent.
    fraTable->setEnabled(true);
    grdInput->setFocus();
    const int row = grdInput->CurrentRow();
    if (take && lvwSpecimen->currentItem() && row >= 1 && row <= Entry.lines.size()) {
        Entry.setSpecimen(row - 1, lvwSpecimen->currentItem()->text(0), lvwSpecimen->currentItem()->text(1));
        showLine(row);
    }
    grdInput->setCurrentColumn(colQty);
}

void frmReceivableEntry::SearchReader(const QString& text)
{
    const int row = grdInput->CurrentRow();
    if (row < 1 || row > Entry.lines.size() || !Entry.lines.at(row - 1).filled())
        return;
    try {
        // No pathologist list here: the typed text is searched.
        const std::optional<PickedDoctor> d = pickReader(text, QString(), {}, this);
        // Nothing was picked: the typed search text is overwritten with the reader the line
        // already had.
        if (!d) {
            showLine(row);
            return;
        }
        // The fee of the line's own exam for the admission's room class.
        Entry.rateClass = RoomClass;
        Entry.setReader(row - 1, d->code, inpatientDoctorName(d->lastName, d->firstName));
        showLine(row);
        showTotal();
    } catch (const db::DbError& e) {
        showError(e.description());
    }
}

// Hands the cell's text to the line, which answers with a message if it objects. The row is
// redrawn afterwards in both cases, so the cell never keeps text the line did not take.
void frmReceivableEntry::checkQuantityCell()
{
    const int row = grdInput->CurrentRow();
    if (row < 1 || row > Entry.lines.size() || !Entry.lines.at(row - 1).filled())
        return;
    const charging::EntryMessage m = Entry.setQuantity(row - 1, grdInput->Get_CellText(row, colQty));
    if (!m.isEmpty())
        ui::message(m.text, m.title.isEmpty() ? ui::applicationTitle() : m.title, m.critical ? ui::Icon::Critical : ui::Icon::Exclamation, this);
    showLine(row);
    showTotal();
    // After a message the cursor goes to the Specimen column, otherwise it stays on the quantity.
    grdInput->setCurrentColumn(!m.isEmpty() ? colSpecimen : colQty);
}

void frmReceivableEntry::typedPrice()
{
    const int row = grdInput->CurrentRow();
    // Also checks that the exam allows a typed price, because this can be called for a cell left
    // unchanged on a locked column.
    if (row < 1 || row > Entry.lines.size() || !Entry.lines.at(row - 1).filled() || !Entry.lines.at(row - 1).editablePrice())
        return;
    // A STAT line keeps its exam's mark-up on the typed price.
    if (!Entry.setItemPrice(row - 1, grdInput->Get_CellText(row, colItemPrice)).isEmpty()) {
        ui::message(accounts::invalidAmountMessage(), accounts::invalidAmountTitle(), ui::Icon::Exclamation, this);
        // Puts the line's last valid price back into the cell; the total has not changed, so it is
        // not worked out again.
        showLine(row);
        return;
    }
    // A typed price replaces the time surcharge.
    Entry.lines[row - 1].surchargeApplied = false;
    showLine(row);
    showTotal();
}

// Accepts a fee only where the exam's settings open it. A refused amount gets a message, and the
// redraw below then restores the old fee.
void frmReceivableEntry::typedFee()
{
    const int row = grdInput->CurrentRow();
    if (row < 1 || row > Entry.lines.size() || !Entry.lines.at(row - 1).filled() || !Entry.lines.at(row - 1).settings.openFee)
        return;
    if (!Entry.setFee(row - 1, grdInput->Get_CellText(row, colFee)).isEmpty())
        ui::message(accounts::invalidAmountMessage(), accounts::invalidAmountTitle(), ui::Icon::Exclamation, this);
    showLine(row);
    showTotal();
}

// Handles Escape (27) and Enter (13) and leaves other keys to the grid. Enter means something
// different in each column: an exam search, a specimen, a reader, or the taking over of a typed
// number.
void frmReceivableEntry::onGridKey(int& key)
{
    if (key == 27) {
        // Zeroed before closing is tried, so the grid does not act on Escape too if the user
        // decides to stay.
        key = 0;
        reject();
        return;
    }
    if (key != 13)
        return;
    const int row = grdInput->CurrentRow();
    switch (grdInput->CurrentColumn()) {
    case colCode:
        AddExam(grdInput->Get_CellText(row, colCode));
        lblTotalRequests->setText(QString::number(grdInput->Rows() - 1));
        break;
    case colType:
        // The type is taken over before the specimen step, which may open the list and disable the
        // table.
        ComputeLine();
        CurrentExamCode = grdInput->Get_CellText(row, colCode);
        LoadSpecimens(CurrentExamCode, QString());
        break;
    case colSpecimen:
        CurrentExamCode = grdInput->Get_CellText(row, colCode);
        // The typed text goes along here, while Enter in the Type column passes an empty specimen.
        LoadSpecimens(CurrentExamCode, grdInput->Get_CellText(row, colSpecimen));
        break;
    case colReaderName:
        SearchReader(grdInput->Get_CellText(row, colReaderName));
        break;
    default:
        commitTypedCell(grdInput->CurrentColumn());
        break;
    }
}

// A typed quantity, price or fee counts on Enter and as soon as its cell is
// left: the line's numbers never differ from what its cells show.
void frmReceivableEntry::commitTypedCell(int column)
{
    // Other columns fall through without effect, so callers may pass whatever column the cursor is
    // in.
    if (column == colQty)
        checkQuantityCell();
    else if (column == colItemPrice)
        typedPrice();
    else if (column == colFee)
        typedFee();
}

// Takes over the edited cell. Unlike Enter in the Type column, an edit there does not go on to the
// specimens.
void frmReceivableEntry::onCellEdited()
{
    if (grdInput->CurrentColumn() == colType)
        ComputeLine();
    else
        commitTypedCell(grdInput->CurrentColumn());
    showTotal();
}

// Keeps the cursor out of cells that only display something and off rows without an exam, then
// sets the locks for the row it has reached.
void frmReceivableEntry::onCellChanged()
{
    const int column = grdInput->CurrentColumn();
    if (column == colSection || column == colPrice || column == colAmount || column == colDescription || column == colSpecimenId)
        grdInput->setCurrentColumn(colCode);
    const int row = grdInput->CurrentRow();
    // The cursor stays in Code on a row without an exam.
    if (CodeRejected) {
        // Used up at once, so one refused code holds the cursor back a single time.
        CodeRejected = false;
        grdInput->setCurrentColumn(colCode);
    } else if (row < 1 || row > Entry.lines.size() || !Entry.lines.at(row - 1).filled()) {
        grdInput->setCurrentColumn(colCode);
    }
    applyRowLocks(row);
}

void frmReceivableEntry::onLineDeleted(int row)
{
    // The deleted row may be the entry row, which has no line behind it; then there is nothing to
    // remove.
    if (row >= 1 && row <= Entry.lines.size())
        Entry.remove(row - 1);
    // Another line may now stand on the current row, and its exam can open different columns.
    applyRowLocks(grdInput->CurrentRow());
    showTotal();
}

// ---- Save --------------------------------------------------------------

bool frmReceivableEntry::ConfirmResearchStudy()
{
    // Without a study there is nothing to confirm, and saving goes on.
    if (txtStudyId->text().isEmpty())
        return true;
    return ui::ask(QStringLiteral("The following charges are under ") + txtStudyName->text()
                       + QStringLiteral(".  \r\nPlease double check the entries and make sure all entries are under this study.\r\n"
                                        "Click `Yes` to Confirm and `No` to Cancel."),
                   QStringLiteral("Laboratory Research Study Entry"), true, this, ui::Icon::Information);
}

bool frmReceivableEntry::ValidateExamCodes()
{
    // Every row above the entry row needs an accepted exam whose code still
    // stands in the grid; a grid without one is refused before any number
    // is drawn.
    const int lines = grdInput->Rows() - 2;
    // First brings the list to the grid's length. With 5 rows there are 3 lines to check: a fourth
    // line is dropped, and if only two exist a blank third is added, so that its row is checked as
    // well.
    while (Entry.lines.size() > lines)
        Entry.lines.removeLast();
    // The test matters: with no rows above the entry row, line(0) would read index -1.
    if (lines > 0)
        line(lines);
    int bad = accounts::firstInvalidLine(Entry.lines);
    // Runs only if the lines themselves passed, and stops at the first difference. It catches a
    // code overtyped in the grid without Enter, where the line still holds the earlier exam.
    for (int i = 0; bad < 0 && i < Entry.lines.size(); ++i)
        if (grdInput->Get_CellText(i + 1, colCode).trimmed() != Entry.lines.at(i).code.trimmed())
            bad = i;
    if (bad < 0)
        return true;
    // Brings the user to the offending Code cell; index 0 is grid row 1.
    grdInput->setCurrentCellRC(bad + 1, colCode);
    applyRowLocks(bad + 1);
    ui::message(invalidExamCodeMessage(), invalidExamCodeTitle(), ui::Icon::Information, this);
    return false;
}

// Collects the header from the widgets, posts all lines in one call and keeps the reference number
// for the slip. Returns false after showing a refusal; a database error passes through to
// cmdSave_Click.
bool frmReceivableEntry::SaveRequests()
{
    auto& m = modMain();
    accounts::LateChargeHeader h;
    h.hospNum = lblRequestEntry[0]->text();
    h.idNum = txtRequestEntry[0]->text();
    h.room = lblRequestEntry[4]->text();
    h.doctorId = txtDoctorID->text();
    h.studyAccount = txtStudyId->text();
    // An empty combo box has the index -1, which is posted as 0.
    h.transplant = std::max(0, cboTransplant->currentIndex());
    h.dialysis = std::max(0, cboDialysis->currentIndex());
    h.signedInEmployee = m.CurrentUser ? m.CurrentUser->Employeecode() : QString();
    // The charge goes under the supervisor only when charging authorisation is on and a supervisor
    // is present; otherwise under the signed-in employee.
    h.chargingEmployee = m.ChargingAuth && m.SupervisorCheck ? m.SupervisorCheck->Employeecode() : h.signedInEmployee;
    // Set ahead of the call and taken back on both failure paths: below for a refusal, and in
    // cmdSave_Click for a database error.
    SaveSucceeded = true;
    const posting::PostingResult r = accounts::postLateCharge(*m.Connection, h, Entry.lines, GetUseBIRcsFormat());
    RefNum = r.refNum;
    RequestDateTime = r.requestDate;
    if (!r.posted()) {
        SaveSucceeded = false;
        ui::message(r.detail.isEmpty() ? r.message : r.message + QStringLiteral("\r\n") + r.detail, r.title, ui::Icon::Critical, this);
        return false;
    }
    // The lines are stored now, so closing has nothing to warn about.
    SkipExitPrompt = true;
    return true;
}

// Needs the admission number still in its box and the RefNum from the posting, so it has to run
// before the window is cleared. A failure is only shown; the posting stands.
void frmReceivableEntry::PrintChargeSlip()
{
    try {
        OpenReport(L("LabChargeslip_NewFormat.rpt"), L("Laboratory"),
                   posting::chargeSlipValues(modMain().HospitalAddress, txtRequestEntry[0]->text(), RefNum));
        ShowReport(false, QStringLiteral("Late Charge Slip"), false);
    } catch (const db::DbError& e) {
        showError(e.description());
    }
}

// Checks and posts inside a block, then acts on the button pressed. The block ends Busy before the
// switch, so the controls and the pointer are back to normal when the window is cleared, printed
// from or closed.
void frmReceivableEntry::cmdSave_Click(SaveCommand command)
{
    bool saved = false;
    {
        Busy busy({cmdSaveNext, cmdSaveExit, cmdSavePrint, cmdCancel, cmdExit, fraTable, txtDoctorID, cmdBrowseDoctor});
        if (!ConfirmResearchStudy())
            return;
        if (!ValidateExamCodes()) {
            if (grdInput->isVisible())
                grdInput->setFocus();
            return;
        }
        try {
            saved = SaveRequests();
        } catch (const db::DbError& e) {
            SaveSucceeded = false;
            showError(e.description());
        }
    }
    // A failed save keeps the window as it was, its commands enabled.
    if (!saved)
        return;
    switch (command) {
    case SaveCommand::Next:
        // The next patient starts from the empty window Cancel leaves.
        cmdCancel_Click();
        // The next patient's lines are asked about again on closing.
        SkipExitPrompt = false;
        break;
    case SaveCommand::Exit:
        // Accepting does not pass through reject, so no exit question comes up.
        accept();
        break;
    case SaveCommand::Print:
        if (SaveSucceeded)
            PrintChargeSlip();
        accept();
        break;
    }
}

// Only shows a reminder while the name label is empty; it returns nothing, so a caller cannot tell
// from it whether a patient is there.
void frmReceivableEntry::CheckPatientEntered()
{
    if (lblRequestEntry[5]->text().isEmpty())
        ui::message(QStringLiteral("You have to fill in Patient's Information first!"), QStringLiteral("Manual Entry"), ui::Icon::Information,
                    this);
}

// ---- Closing and keys --------------------------------------------------

void frmReceivableEntry::reject()
{
    // The question is skipped after a posting or a refused package. Answering it with no keeps the
    // window open and everything in it.
    if (!SkipExitPrompt) {
        if (!confirmExitWithoutSaving(this))
            return;
        // The next user of the shared exam record gets a fresh one.
        modMain().LoadExam.reset();
    }
    // The permission to skip counts for one closing only.
    SkipExitPrompt = false;
    QDialog::reject();
}

// Turns Enter in the header boxes into their look-ups and consumes it there, so that it does not
// reach the dialog's own key handling.
bool frmReceivableEntry::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Keys that produce text close the list, and only Enter takes the specimen; Escape counts
    // among the others. Arrow keys carry no text, so they still move through the list.
    if (o == lvwSpecimen && !k->text().isEmpty()) {
        closeSpecimenList(isEnter(k));
        return true;
    }
    if (!isEnter(k))
        return QDialog::eventFilter(o, e);
    if (o == txtRequestEntry[0]) {
        txtRequestEntry_Enter(0);
        return true;
    }
    if (o == txtRequestEntry[1]) {
        txtRequestEntry_Enter(1);
        return true;
    }
    if (o == txtDoctorID) {
        LoadDoctor(txtDoctorID->text());
        // The focus moves on to the exams, but only if the grid has been shown.
        if (grdInput->isVisible())
            grdInput->setFocus();
        return true;
    }
    if (o == txtStudyId) {
        SearchStudyAccount(txtStudyId->text());
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
