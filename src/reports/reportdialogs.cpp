/*
 * Builds the small report dialogs and carries their answers back mainly through the shared
 * modMain() object. The two dialogs with dates read the server clock while they are constructed
 * and keep any failure, so that ShowModal can show that failure instead of the dialog. In both, an
 * accepted dialog leaves MM/dd/yyyy texts in ReportStartDate and ReportEndDate, while every way of
 * cancelling ends with CANCEL in ReportStartDate. The section picker runs its query in its
 * constructor and writes SelectedSectionCode only when a row is chosen. The viewer window at the
 * end shares none of this state.
 */
#include "reports/reportdialogs.h"
#include "platform/db/dberror.h"
#include "platform/reporting/reportview.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "reports/reportdialogtext.h"
#include "session/modmain.h"
#include "platform/ui/calendarrange.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

using ui::twips;

// Takes the place of a date in ReportStartDate. No text made by reportDateText can equal it, so a
// caller can tell a cancel from that one value.
const QString kCancel = QStringLiteral("CANCEL");

// The format set here governs only what the box shows. The text handed to callers is made by
// reportDateText, so the two have to change together to stay alike.
QDateEdit* datePicker(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    d->setCalendarPopup(true);
    ui::holdToCalendar(d);
    return d;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Enter in a box belongs to the box (the doctor look-up), never to a button.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// The failure is tested before runModal, so a dialog whose clock could not be read never appears
// with its substitute date of 01/01/2000.
int showReportDialog(QDialog* dialog, const QString& loadError)
{
    if (!loadError.isEmpty()) {
        // The message is given the dialog's parent, since the dialog itself is not on screen.
        ui::message(loadError, dialog->windowTitle(), ui::Icon::Exclamation, dialog->parentWidget());
        // Written here because the dialog was never run, so its reject() override, which otherwise
        // writes this value, has not been called.
        modMain().ReportStartDate = kCancel;
        return QDialog::Rejected;
    }
    return ui::runModal(dialog);
}

ClockAtLoad readClockAtLoad()
{
    ClockAtLoad c;
    try {
        // A missing connection is thrown as a DbError so that it takes the same path as a failed
        // read: the catch below fills error and still gives the pickers a valid date.
        if (!modMain().Connection)
            throw db::DbError(QStringLiteral("The module is not connected to the databases."));
        c.at = modMain().Connection->serverNow();
    } catch (const db::DbError& e) {
        c.error = e.description();
        // The pickers still need a value; the dialog is not shown.
        c.at = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    }
    return c;
}

// --- frmDoctorDate -----------------------------------------------------------

frmDoctorDate::frmDoctorDate(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDoctorDate"));
    setWindowTitle(QStringLiteral("Doctor Report"));
    auto* root = new QVBoxLayout(this);
    lblTitle = label(this, "lblTitle", QStringLiteral("Report Date"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont tf = lblTitle->font();
    tf.setBold(true);
    lblTitle->setFont(tf);
    root->addWidget(lblTitle);

    fraNoTime = new QFrame(this);
    fraNoTime->setObjectName(QStringLiteral("fraNoTime"));
    fraNoTime->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(fraNoTime);
    lblDiv = label(fraNoTime, "lblDiv", QStringLiteral("Doctor Code "));
    txtDoctorID = new QLineEdit(fraNoTime);
    txtDoctorID->setObjectName(QStringLiteral("txtDoctorID"));
    cmdDoctor = button(fraNoTime, "cmdDoctor", QStringLiteral("..."));
    cmdDoctor->setFixedWidth(twips(400));
    Label1 = label(fraNoTime, "Label1", QStringLiteral("Doctor Name"));
    txtDoctorName = new QLineEdit(fraNoTime);
    txtDoctorName->setObjectName(QStringLiteral("txtDoctorName"));
    txtDoctorName->setMinimumWidth(twips(3600));
    lblEntry_0 = label(fraNoTime, "lblEntry_0", QStringLiteral("Start Date"));
    dtStart = datePicker(fraNoTime, "dtStart");
    lblEntry_1 = label(fraNoTime, "lblEntry_1", QStringLiteral("End Date"));
    dtEnd = datePicker(fraNoTime, "dtEnd");
    lblEntry_0->setBuddy(dtStart);
    lblEntry_1->setBuddy(dtEnd);
    grid->addWidget(lblDiv, 0, 0);
    grid->addWidget(txtDoctorID, 0, 1);
    grid->addWidget(cmdDoctor, 0, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(txtDoctorName, 1, 1, 1, 2);
    grid->addWidget(lblEntry_0, 2, 0);
    grid->addWidget(dtStart, 2, 1);
    grid->addWidget(lblEntry_1, 3, 0);
    grid->addWidget(dtEnd, 3, 1);
    root->addWidget(fraNoTime);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdDate_0 = button(this, "cmdDate_0", QStringLiteral("&Ok"));
    cmdDate_1 = button(this, "cmdDate_1", QStringLiteral("&Cancel"));
    for (QPushButton* b : {cmdDate_0, cmdDate_1}) {
        b->setFlat(true);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    // Index 0 is Ok and 1 is Cancel; cmdDate_Click treats anything but 0 as a cancel.
    connect(cmdDate_0, &QPushButton::clicked, this, [this] { cmdDate_Click(0); });
    connect(cmdDate_1, &QPushButton::clicked, this, [this] { cmdDate_Click(1); });
    connect(cmdDoctor, &QPushButton::clicked, this, [this] { LookUpDoctor(txtDoctorID->text().trimmed()); });
    connect(txtDoctorID, &QLineEdit::returnPressed, this, [this] { LookUpDoctor(txtDoctorID->text().trimmed()); });

    // One reading serves both pickers, so the range opens as a single day and cannot straddle
    // midnight.
    const ClockAtLoad clock = readClockAtLoad();
    m_loadError = clock.error;
    dtStart->setDate(clock.at.date());
    dtEnd->setDate(clock.at.date());
}

int frmDoctorDate::ShowModal() { return showReportDialog(this, m_loadError); }

// Copies the doctor found by the search component into the id and both boxes. The paths that
// return false leave m_doctorId as it was, and cmdDate_Click then keeps the dialog open.
bool frmDoctorDate::LookUpDoctor(const QString& code)
{
    // The box is tested here, not the parameter. "0" is settled without a search, and so works
    // even when no search component is set.
    if (txtDoctorID->text() == QLatin1String("0")) {
        m_doctorId = QStringLiteral("0");
        return true;
    }
    const auto search = modMain().CodeSearch;
    if (!search)
        return false;
    search->SearchMode = true;
    bool found = false;
    try {
        // DoctorRecord is looked at only after the listing has answered true, and an empty record
        // counts as not found, so first() below has a row to return.
        found = search->SearchListing(code, suite::ICodeSearch::kDoctors) && !search->DoctorRecord.isEmpty();
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        return false;
    }
    if (found) {
        const db::Row doctor = search->DoctorRecord.first();
        // The id and the box get the same text, which lets cmdDate_Click see that the code is
        // already looked up and skip a second search.
        m_doctorId = doctor.text(QStringLiteral("ResultCode"));
        txtDoctorID->setText(m_doctorId);
        txtDoctorName->setText(doctor.text(QStringLiteral("LastName")) + QLatin1Char(',') + doctor.text(QStringLiteral("FirstName")));
        // Shows a long name from its beginning; setText leaves the cursor at the end.
        txtDoctorName->setCursorPosition(0);
        return true;
    }
    if (search->Cancelled)
        ui::message(QStringLiteral("Invalid Doctor!"), QStringLiteral("Invalid Code"), ui::Icon::Exclamation, this);
    return false;
}

void frmDoctorDate::cmdDate_Click(int index)
{
    if (index != 0) {
        // Calls the override below, so the Cancel button also writes CANCEL.
        reject();
        return;
    }
    // A code typed but not looked up is looked up now, so that the report
    // never prints for a doctor other than the one in the box.
    const QString typed = txtDoctorID->text().trimmed();
    // With "12" looked up, a box still holding "12" passes straight through, while "15" is
    // searched first. If that search fails, the return leaves the dialog open and the shared dates
    // untouched.
    if (!typed.isEmpty() && typed != m_doctorId && !LookUpDoctor(typed))
        return;
    // Without this, emptying the box after a look-up would still hand back the earlier doctor
    // instead of the empty id that prints for all.
    if (typed.isEmpty())
        m_doctorId.clear();
    modMain().ReportStartDate = reports::reportDateText(dtStart->date());
    modMain().ReportEndDate = reports::reportDateText(dtEnd->date());
    accept();
}

// QDialog calls this for Esc and the close box too, so the one override covers each way out but
// Ok. ReportEndDate is left alone, so callers must test the start date.
void frmDoctorDate::reject()
{
    modMain().ReportStartDate = kCancel;
    QDialog::reject();
}

// --- frmGridSelection --------------------------------------------------------

frmGridSelection::frmGridSelection(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGridSelection"));
    setWindowTitle(QStringLiteral("Select Laboratory Section"));
    auto* root = new QVBoxLayout(this);
    grdEntries = new QTableWidget(0, 2, this);
    grdEntries->setObjectName(QStringLiteral("grdEntries"));
    grdEntries->setHorizontalHeaderLabels({QStringLiteral("Section ID"), QStringLiteral("Section")});
    grdEntries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdEntries->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdEntries->setSelectionMode(QAbstractItemView::SingleSelection);
    grdEntries->verticalHeader()->hide();
    grdEntries->setWordWrap(false);
    // Lets eventFilter see the Down key before the table uses it to move the selection.
    grdEntries->installEventFilter(this);
    root->addWidget(grdEntries);
    resize(twips(3000) + 60, 320);
    connect(grdEntries, &QTableWidget::cellDoubleClicked, this, [this](int, int) { grdEntries_DblClick(); });
    // Has to come last, as it fills the table built above. It also means loadError() can be asked
    // before the dialog is shown.
    Form_Load();
}

void frmGridSelection::Form_Load()
{
    // Emptied before the query, so a failed load leaves no rows to choose from.
    grdEntries->setRowCount(0);
    try {
        if (!modMain().Connection)
            throw db::DbError(QStringLiteral("The module is not connected to the databases."));
        const db::Recordset rs = modMain().Connection->query(
            QStringLiteral("select labsectionid as \"Section ID\", labsection as Section from BUILD_FILE..tbCoLabSection"));
        // The rows must exist before setItem can place a cell in them.
        grdEntries->setRowCount(rs.rowCount());
        // Cells are read by position: column 0 takes labsectionid and column 1 labsection. The
        // order of the select list therefore decides what the two handlers below hand back.
        for (int r = 0; r < rs.rowCount(); ++r)
            for (int col = 0; col < 2; ++col)
                grdEntries->setItem(r, col, new QTableWidgetItem(rs.row(r).text(col)));
    } catch (const db::DbError& e) {
        m_loadError = e.description();
    }
    grdEntries->setEnabled(true);
    // The id column is hidden, not dropped, because grdEntries_DblClick still reads the id from
    // it.
    grdEntries->setColumnHidden(0, true);
    grdEntries->setColumnWidth(1, twips(3000));
    // Gives the Down key a row to act on before the user has clicked anything.
    if (grdEntries->rowCount() > 0)
        grdEntries->selectRow(0);
}

void frmGridSelection::grdEntries_DblClick()
{
    // The row and column of the signal are not needed, since the double-click has already made its
    // row the current one.
    const int row = grdEntries->currentRow();
    if (row < 0 || !grdEntries->item(row, 0))
        return;
    // Written only together with accept(). After any other close SelectedSectionCode keeps its
    // former value, so the caller has to go by the dialog's result.
    modMain().SelectedSectionCode = grdEntries->item(row, 0)->text();
    accept();
}

// Down chooses the current row and closes the dialog instead of moving to the next row. It reads
// column 1, the name, where the double-click reads column 0.
void frmGridSelection::grdEntries_KeyDown(int keyCode)
{
    if (keyCode != Qt::Key_Down)
        return;
    const int row = grdEntries->currentRow();
    if (row < 0 || !grdEntries->item(row, 1))
        return;
    modMain().SelectedSectionCode = grdEntries->item(row, 1)->text();
    accept();
}

bool frmGridSelection::eventFilter(QObject* watched, QEvent* event)
{
    // The name is taken before the selection moves.
    if (watched == grdEntries && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        grdEntries_KeyDown(Qt::Key_Down);
        // Returning true keeps the key from the table, so the selection does not move; other keys
        // go on to the base class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- frmDailyReport ----------------------------------------------------------

frmDailyReport::frmDailyReport(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDailyReport"));
    setWindowTitle(QStringLiteral("Daily Transactions Report"));
    auto* root = new QVBoxLayout(this);
    auto* dates = new QFrame(this);
    dates->setFrameShape(QFrame::StyledPanel);
    auto* dl = new QHBoxLayout(dates);
    dtpReportDate = datePicker(dates, "dtpReportDate");
    dtpReportEndDate = datePicker(dates, "dtpReportEndDate");
    // The names a refused date is told by.
    dtpReportDate->setAccessibleName(QStringLiteral("Start Date"));
    dtpReportEndDate->setAccessibleName(QStringLiteral("End Date"));
    dl->addWidget(dtpReportDate);
    dl->addWidget(label(dates, "lblTo", QStringLiteral("-")));
    dl->addWidget(dtpReportEndDate);
    root->addWidget(dates);

    auto* options = new QGroupBox(QStringLiteral("Report Options"), this);
    auto* ol = new QGridLayout(options);
    cmdOptions_0 = button(options, "cmdOptions_0", QStringLiteral("&IN Patients"));
    cmdOptions_1 = button(options, "cmdOptions_1", QStringLiteral("&OUT Patients"));
    cmdOptions_2 = button(options, "cmdOptions_2", QStringLiteral("&CASH Patients"));
    cmdOptions_3 = button(options, "cmdOptions_3", QStringLiteral("&ALL Patients"));
    ol->addWidget(cmdOptions_0, 0, 0);
    ol->addWidget(cmdOptions_1, 0, 1);
    ol->addWidget(cmdOptions_2, 1, 0);
    ol->addWidget(cmdOptions_3, 1, 1);
    root->addWidget(options);
    cmdOptions_4 = button(this, "cmdOptions_4", QStringLiteral("E&xit"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdOptions_4);
    root->addLayout(bottom);

    // The position in this list is the index passed to cmdOptions_Click, so its order must match
    // the headings there and the meaning of DailyReportPatientType.
    const QList<QPushButton*> all{cmdOptions_0, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4};
    for (int i = 0; i < all.size(); ++i)
        connect(all[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });

    const ClockAtLoad clock = readClockAtLoad();
    m_loadError = clock.error;
    dtpReportDate->setDate(clock.at.date());
    dtpReportEndDate->setDate(clock.at.date());
}

int frmDailyReport::ShowModal() { return showReportDialog(this, m_loadError); }

void frmDailyReport::cmdOptions_Click(int index)
{
    // In the order of the first four buttons; Exit, index 4, has no heading.
    static const char* const headings[] = {"IN-PATIENT TRANSACTIONS", "OUT-PATIENT TRANSACTIONS", "CASH-PATIENT TRANSACTIONS",
                                           "ALL-PATIENT TRANSACTIONS"};
    ModMain& m = modMain();
    m.ReportStartDate = reports::reportDateText(dtpReportDate->date());
    m.ReportEndDate = reports::reportDateText(dtpReportEndDate->date());
    m.DailyReportPatientType = index;
    // Index 2 sets "CASH-PATIENT TRANSACTIONS" and accepts. Index 4 goes to reject(), which
    // replaces the start date stored a moment ago with CANCEL but leaves the end date and the 4 in
    // place. The range test also keeps the index inside headings.
    if (index >= 0 && index < 4) {
        m.DailyReportTitle = QLatin1String(headings[index]);
        accept();
    } else {
        reject();
    }
}

// For Exit this must run after the dates are stored, or the start date would overwrite the cancel
// mark.
void frmDailyReport::reject()
{
    modMain().ReportStartDate = kCancel;
    QDialog::reject();
}

// --- l -----------------------------------------------------------------------

l::l(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("l"));
    setWindowTitle(QStringLiteral("View Report"));
    CRViewer1 = new reporting::ReportView(this);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    resize(900, 640);
}

void l::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The viewer is in no layout, so it follows the window's size only through this call.
    CRViewer1->setGeometry(0, 0, width(), height());
}

// Ignoring the event is what keeps the window open when the answer is no.
void l::closeEvent(QCloseEvent* e)
{
    if (ui::ask(QStringLiteral("Are you sure you want to exit?"), QStringLiteral("Message"), true, this))
        e->accept();
    else
        e->ignore();
}

} // namespace lab
