/*
 * Shows the printable lines of one charge slip and sends them to the report viewer as a laboratory
 * request form. open() copies a found header into a window, Form_Load lists the registration's
 * slips, and the first showing queues Form_Activate, which loads the lines or closes the window
 * when there are none. Double-clicking another slip swaps the lines through the same showLines.
 * Printing runs from cmdPrint_Click to SaveRequestForm, which stores rows, prints and logs; the
 * lines are then reloaded. m_lines is what gets stored and printed, so it has to change together
 * with grdRequests.
 */
#include "lookup/frmrequestform.h"

#include "lookup/lookupwindows.h"
#include "lookup/patientrecord.h"
#include "platform/db/dberror.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lab {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Empty when no user is set, so callers need no null test of their own.
QString employeeCode()
{
    return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
}

// The grids are for viewing and picking: cells cannot be edited, and a click selects one whole
// row.
QTableWidget* makeGrid(QWidget* parent, const char* name)
{
    auto* g = new QTableWidget(0, 0, parent);
    g->setObjectName(QLatin1String(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->setWordWrap(false);
    return g;
}

// Shows a recordset whole: its column names as headings.
void bind(QTableWidget* grid, const db::Recordset& rs)
{
    grid->clear();
    // The column count must be set before the headings, because setHorizontalHeaderLabels only
    // labels columns that exist.
    grid->setColumnCount(rs.columnCount());
    grid->setHorizontalHeaderLabels(ui::plainHeadings(rs.columns()));
    grid->setRowCount(0);
    lookup::fillGrid(grid, rs, 0);
}

// Applies widths given in twips (1/1440 inch) by column position. A width of 0 hides the column
// and another value shows it again. The shorter of list and grid sets the limit, so surplus widths
// are ignored and surplus columns keep their state.
void setWidths(QTableWidget* grid, const QList<int>& twipsWidths)
{
    for (int i = 0; i < twipsWidths.size() && i < grid->columnCount(); ++i) {
        grid->setColumnHidden(i, twipsWidths[i] == 0);
        if (twipsWidths[i] > 0)
            grid->setColumnWidth(i, ui::twips(twipsWidths[i]));
    }
    ui::fitColumns(grid);
}

} // namespace

frmRequestForm::frmRequestForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmRequestForm"));
    setWindowTitle(L("Request Form"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(L("Laboratory Request Form"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);

    auto* header = new QGroupBox(this);
    auto* hl = new QGridLayout(header);
    // Creates one header field and stores it in the member passed by reference. Each logical
    // column takes two grid columns, label then box: Charge Slip at column 2 has its label in grid
    // column 4 and its box in 5. Fields are read-only unless the call says otherwise, and none
    // below does.
    const auto box = [&](QLineEdit*& e, const char* name, const char* label, int row, int col, bool readOnly = true) {
        e = new QLineEdit(header);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        if (label)
            hl->addWidget(new QLabel(QLatin1String(label), header), row, col * 2);
        hl->addWidget(e, row, col * 2 + 1);
    };
    box(txtHospNum, "txtHospNum", "Hospital     # :", 0, 0);
    box(txtAdmNum, "txtAdmNum", "Admission # :", 0, 1);
    box(txtCSNum, "txtCSNum", "Charge Slip # :", 0, 2);
    box(txtPatientName, "txtPatientName", "Name :", 1, 0);
    box(txtAge, "txtAge", "Age :", 1, 1);
    box(txtSex, "txtSex", "Sex :", 1, 2);
    box(txtRoomNum, "txtRoomNum", "Room Num. :", 2, 0);
    box(txtRoomClass, "txtRoomClass", "Classification :", 2, 1);
    box(txtRefnum, "txtRefnum", "O.R. Number  :", 2, 2);
    box(txtPhysician, "txtPhysician", "Requesting Physician:", 3, 0);
    box(txtCivilStatus, "txtCivilStatus", "Civil Status :", 3, 1);
    box(txtHouse, "txtHouse", "St./House No.", 4, 0);
    box(txtBarangay, "txtBarangay", "Barangay", 4, 1);
    box(txtTown, "txtTown", "Town/Province", 4, 2);
    // Without a label, the box sits in the same grid column as the town, one row below it.
    box(txtZipCode, "txtZipCode", nullptr, 5, 2);
    layout->addWidget(header);

    tabMain = new QTabWidget(this);
    tabMain->setObjectName(L("tabMain"));
    auto* list = new QWidget;
    auto* ll = new QVBoxLayout(list);
    grdExams = makeGrid(list, "grdExams");
    ll->addWidget(grdExams);
    tabMain->addTab(list, L("&List of Patient's Requests"));

    auto* details = new QWidget;
    auto* dl = new QVBoxLayout(details);
    auto* exams = new QGroupBox(L("Exams Requested"), details);
    auto* el = new QVBoxLayout(exams);
    grdRequests = makeGrid(exams, "grdRequests");
    el->addWidget(grdRequests);
    dl->addWidget(exams);
    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(L("Dialysis :"), details));
    cboDialysis = new QComboBox(details);
    cboDialysis->setObjectName(L("cboDialysis"));
    choices->addWidget(cboDialysis);
    choices->addWidget(new QLabel(L("Transplant :"), details));
    cboTransplant = new QComboBox(details);
    cboTransplant->setObjectName(L("cboTransplant"));
    choices->addWidget(cboTransplant);
    choices->addStretch();
    dl->addLayout(choices);
    tabMain->addTab(details, L("&Request Details"));

    // The cytology and pathology pages are kept but cannot be opened.
    auto* cytology = new QWidget;
    auto* cl = new QVBoxLayout(cytology);
    for (const char* frame : {"&Specimen", "&Brief Clinical History", "&X-Ray Findings", "C&linical Impression", "&Remarks"}) {
        auto* g = new QGroupBox(QLatin1String(frame), cytology);
        auto* box = new QPlainTextEdit(g);
        // Nothing typed here is kept: the request is shown to be printed.
        box->setReadOnly(true);
        (new QVBoxLayout(g))->addWidget(box);
        cl->addWidget(g);
    }
    // Five boxes of text: they scroll rather than push the commands off a small screen.
    tabMain->addTab(ui::scrollable(cytology, nullptr), L("Re&quests for Cytology Exam"));
    auto* pathology = new QWidget;
    auto* pathologyBox = new QPlainTextEdit(pathology);
    pathologyBox->setReadOnly(true);
    (new QVBoxLayout(pathology))->addWidget(pathologyBox);
    tabMain->addTab(pathology, L("A&natomic and Clinical Pathology"));
    layout->addWidget(tabMain, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdPrint = new QPushButton(L("&Print Request Form"), this);
    cmdPrint->setObjectName(L("cmdPrint"));
    cmdPrint->setAutoDefault(false);
    cmdClose = new QPushButton(L("&Close"), this);
    cmdClose->setObjectName(L("cmdClose"));
    cmdClose->setAutoDefault(false);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    resize(ui::twips(12000), ui::twips(8500));

    // SetUpLists
    cboDialysis->addItems({L("None"), L("Pre-Dialysis"), L("Post-Dialysis")});
    cboDialysis->setCurrentIndex(0);
    cboTransplant->addItems({L("Non-Transplant"), L("Transplant")});
    cboTransplant->setCurrentIndex(0);
    // Tabs count from 0 in the order they were added, so 2 is cytology and 3 is pathology.
    // Inserting a page before them shifts these numbers, and also the 1 used elsewhere to open the
    // details page.
    tabMain->setTabEnabled(2, false);
    tabMain->setTabEnabled(3, false);

    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(grdExams, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { grdExams_DblClick(row); });
}

// The window lives on the stack and runModal keeps it there until the user closes it. The charge
// slip box is not filled here; Form_Activate sets it from CSNumber once the lines have loaded.
void frmRequestForm::open(const lookup::RequestFormHeader& h)
{
    frmRequestForm w;
    w.Idnumber = h.idNumber;
    w.CSNumber = h.chargeSlip;
    // Needs Idnumber, which is why the two keys are set before the header fields.
    w.Form_Load();
    w.txtRefnum->setText(h.orNum);
    w.txtHospNum->setText(h.hospNum);
    w.txtPatientName->setText(h.patientName);
    w.txtAge->setText(h.age);
    w.txtSex->setText(h.sex);
    w.txtRoomNum->setText(h.roomNum);
    w.txtRoomClass->setText(h.roomClass);
    w.txtAdmNum->setText(h.admNum);
    w.txtHouse->setText(h.house);
    w.txtBarangay->setText(h.barangay);
    w.txtZipCode->setText(h.zipCode);
    w.txtTown->setText(h.town);
    w.txtPhysician->setText(h.physician);
    // The two dates have no box on the window; they are kept for PrintRequestForm.
    w.BirthDate = h.birthDate;
    w.AdmDate = h.admDate;
    w.txtCivilStatus->setText(h.civilStatus);
    ui::runModal(&w);
}

// A failed load is reported and leaves the slip list empty, but the window still opens, since the
// requested slip is loaded separately.
void frmRequestForm::Form_Load()
{
    try {
        const db::Recordset rs = lookup::loadChargeSlips(*modMain().Connection, Idnumber);
        bind(grdExams, rs);
        setWidths(grdExams, {500, 3000, 4000});
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

void frmRequestForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_activated) {
        m_activated = true;
        // The zero timer runs Form_Activate from the event loop, after the show has been handled.
        // It may open a message box and close the window, which should not happen in the middle of
        // showEvent.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

bool frmRequestForm::Form_Activate()
{
    // Set here as well, so that a direct call before the first showing does not lead to a second
    // load.
    m_activated = true;
    db::Recordset rs;
    try {
        rs = lookup::loadPrintableLines(*modMain().Connection, Idnumber, CSNumber);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        // True means the window stays open, not that lines were loaded: after a database error the
        // previous lines and controls remain.
        return true;
    }
    if (rs.isEmpty()) {
        ui::message(L("Sorry, but you cannot print requests with result."), L("Request with Result cannot be printed"),
                    ui::Icon::Information, this);
        done(QDialog::Rejected);
        return false;
    }
    showLines(rs);
    tabMain->setCurrentIndex(1);
    txtCSNum->setText(CSNumber);
    // SaveRequestForm disables the button, so the reload after a print is what enables it again.
    cmdPrint->setEnabled(true);
    return true;
}

// Fills the grid and m_lines from the same recordset, so that what is printed is what is shown.
// m_lines must be set before ShowPrintState, which reads it to tell whether the slip was printed
// earlier.
void frmRequestForm::showLines(const db::Recordset& rows)
{
    bind(grdRequests, rows);
    m_lines = lookup::requestFormLines(rows);
    ShowPrintState();
}

void frmRequestForm::ShowPrintState()
{
    // Columns 5 and 7 to 11 have width 0: they are loaded with the rest but hidden from the user.
    setWidths(grdRequests, {500, 1500, 1000, 3000, 1000, 0, 2000, 0, 0, 0, 0, 0});
    if (lookup::alreadyPrinted(m_lines)) {
        m_reprint = true;
        // The caption is more than decoration: SaveRequestForm passes it to the log text, which
        // lets a reprint be told from a first print.
        cmdPrint->setText(L("Re-Print Request Form"));
        cmdPrint->setStyleSheet(L("background-color: rgb(255, 255, 192);"));
    }
}

// Switches the window to another slip of the same registration. Column 1 of the list supplies the
// charge slip number and column 2 the O.R. number; a cell without an item counts as empty text.
void frmRequestForm::grdExams_DblClick(int row)
{
    if (row < 0 || row >= grdExams->rowCount())
        return;
    const auto cell = [&](int col) { return grdExams->item(row, col) ? grdExams->item(row, col)->text() : QString(); };
    txtCSNum->setText(cell(1));
    txtRefnum->setText(cell(2));
    db::Recordset rs;
    try {
        rs = lookup::loadPrintableLines(*modMain().Connection, Idnumber, txtCSNum->text());
    } catch (const db::DbError& e) {
        // There is no return here: rs is still empty after a failure, so the branch below drops
        // the old lines and disables printing, just as for a slip with nothing printable.
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
    if (rs.isEmpty()) {
        // Nothing of this slip may be printed: the previous slip's lines go,
        // so that no print writes them under this number.
        grdRequests->setRowCount(0);
        m_lines.clear();
        cmdPrint->setEnabled(false);
    } else {
        showLines(rs);
        cmdPrint->setEnabled(true);
    }
    tabMain->setCurrentIndex(1);
}

// Asks first when the slip was already printed. Answering no skips the print but not the reload,
// which also closes the window if no printable lines are left.
void frmRequestForm::cmdPrint_Click()
{
    bool print = true;
    if (m_reprint)
        print = ui::ask(L("A duplicate copy of this request form has already been printed.\n"
                          "Are you sure you would like to produce another copy?"),
                        L("Request With Duplicate Copy"), false, this);
    if (print)
        SaveRequestForm();
    Form_Activate();
}

// Stores the rows first and prints only if that worked, so no form goes out without its rows. The
// result tells whether the rows were stored: a failure while printing or logging is reported but
// still returns true.
bool frmRequestForm::SaveRequestForm()
{
    // Disabled before any work starts, so that a second click cannot store and print the same
    // lines again meanwhile.
    cmdPrint->setEnabled(false);
    if (m_lines.isEmpty())
        return false;
    const QString employee = employeeCode();
    const QString chargeSlip = txtCSNum->text();
    // The lines and the slip number are copied once, so storing, printing and logging work from
    // the same values even if the window's own change.
    const QList<lookup::RequestFormLine> lines = m_lines;
    try {
        lookup::saveRequestFormRows(*modMain().Connection, employee, chargeSlip, lines);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return false;
    }
    const QString caption = cmdPrint->text();
    try {
        // last() needs a non-empty list, which the test at the top ensures. With three lines, the
        // section code and the logged request number come from the third.
        PrintRequestForm(lookup::firstRequestType(lines), lines.last().sectionCode);
        LogUserUpdate(employee, lookup::requestFormLogText(caption, chargeSlip, lines.last().requestNum));
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
    return true;
}

// Gathers the report's parameters from the header boxes, the two choices and the session, then
// opens the viewer. Database errors are left to SaveRequestForm, which reports them and then skips
// the log entry.
void frmRequestForm::PrintRequestForm(const QString& requestType, const QString& sectionCode)
{
    lookup::RequestFormPrint p;
    p.header.hospNum = txtHospNum->text();
    p.header.admNum = txtAdmNum->text();
    p.header.patientName = txtPatientName->text();
    p.header.age = txtAge->text();
    p.header.sex = txtSex->text();
    p.header.roomNum = txtRoomNum->text();
    p.header.roomClass = txtRoomClass->text();
    p.header.orNum = txtRefnum->text();
    p.header.physician = txtPhysician->text();
    p.header.civilStatus = txtCivilStatus->text();
    p.header.birthDate = BirthDate;
    p.header.admDate = AdmDate;
    p.hospitalAddress = modMain().HospitalAddress;
    p.blank = modMain().RequestFormBlank;
    p.requestType = requestType;
    p.transplant = cboTransplant->currentText();
    p.dialysis = cboDialysis->currentText();
    p.patientCategory = lookup::PatientCategory(txtAdmNum->text());
    const QString diagnosis = lookup::admittingDiagnosis(*modMain().Connection, txtAdmNum->text());
    // An empty answer does not erase a diagnosis found by an earlier print from this window.
    if (!diagnosis.isEmpty())
        m_admDiagnosis = diagnosis;
    p.admDiagnosis = m_admDiagnosis;
    p.employeeCode = employeeCode();
    p.sectionCode = sectionCode;
    p.chargeSlip = txtCSNum->text();
    OpenReport(L("LabRequestForm.rpt"), L("LABORATORY"), lookup::requestFormParameters(p));
    // Without an open report the slip must not be marked as printed, or the next opening would
    // warn about a copy that does not exist.
    if (!CurrentReport())
        return;
    ShowReport(false, L("LABORATORY REQUEST FORM"), false);
    // The form went to the viewer: later openings warn before another copy.
    lookup::markChargeSlipPrinted(*modMain().Connection, p.chargeSlip);
}

} // namespace lab
