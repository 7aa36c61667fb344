/*
 * Lists paid cash requests, colours the printed ones, and prints a charge slip or request form for
 * the current row or opens frmCashCommunication on its receipt. Form_Load ticks the exclude box
 * and loads the list; after that chkNotPrinted_Click is the reload the commands share, which
 * rebuilds the grid through LoadList and then hides printed rows if the box is ticked. A rebuild
 * leaves no current row and the three commands disabled, until a chosen row lets
 * EnablePrintButtons turn them on. LoadList lets database errors pass, and its callers here catch
 * them.
 */
#include "charging/cash/frmprintcashcomm.h"
#include "charging/cash/acknowledgement.h"
#include "charging/cash/ackwindow.h"
#include "charging/cash/frmcashcommunication.h"
#include "charging/cash/paidassessment.h"
#include "lookup/frmsearchrequestform.h"
#include "platform/core/money.h"
#include "platform/ui/fit.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "platform/ui/listgrid.h"

#include <QCheckBox>
#include <QFrame>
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
QString L(const char* s) { return QString::fromLatin1(s); }

// In twips and in the same order as kHeadings. Column 0 has no heading and takes no data; the
// recordset's columns start at grid column 1.
const int kWidths[frmPrintCashComm::ColumnCount] = {100, 2200, 1000, 3000, 800, 3500, 500, 1000, 1000, 1000, 1000, 1000, 50};
const char* const kHeadings[frmPrintCashComm::ColumnCount] = {"", "Date", "Hosp. No.", "Patient Name", "Item", "Exam Name", "Qty",
                                                               "Amount", "Ref. No.", "Charge Slip", "OR Number", "Initial", "Printed"};
const int kShownRowHeight = 300;

void showError(const db::DbError& e, QWidget* parent) { ui::message(e.description(), QString(), ui::Icon::Exclamation, parent); }
} // namespace

frmPrintCashComm::frmPrintCashComm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmPrintCashComm"));
    setWindowTitle(L("Assessment Communication"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = new QLabel(L("Assessment Communication"), this);
    lblHeader->setObjectName(L("lblHeader_0"));
    layout->addWidget(lblHeader);
    EmbossHeader(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(L("Search Text :"), this));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(L("txtSearch"));
    txtSearch->installEventFilter(this);
    top->addWidget(txtSearch, 1);
    chkNotPrinted = new QCheckBox(L("Exclude printed requests"), this);
    chkNotPrinted->setObjectName(L("chkNotPrinted"));
    top->addWidget(chkNotPrinted);
    Shape2 = new QFrame(this);
    Shape2->setObjectName(L("Shape2"));
    Shape2->setFixedSize(ui::twips(400), ui::twips(250));
    Shape2->setAutoFillBackground(true);
    QPalette legend = Shape2->palette();
    // The same colour source as in MarkPrintedRows, so the legend matches the rows.
    legend.setColor(QPalette::Window, printedColour());
    Shape2->setPalette(legend);
    top->addWidget(Shape2);
    top->addWidget(new QLabel(L("- Printed"), this));
    layout->addLayout(top);

    grdList = cash::addRequestList(this, layout, "grdList");
    grdList->setColumnCount(ColumnCount);
    grdList->installEventFilter(this);
    cash::addAcknowledgementNote(this, layout, "Label3");
    const cash::AckCommands commands = cash::addAckCommands(this, layout, "cmdPrint", "cmdPrintRequest", "Print Request Form");
    cmdPrint = commands.chargeSlip;
    cmdPrintRequest = commands.requestForm;
    cmdClose = commands.close;
    // A paid walk-in becomes the laboratory's request lines (result entry,
    // pending list, logbook, refund) only once its items are posted.
    cmdPostPaid = new QPushButton(L("P&ost Paid Items"), this);
    // Until it is put into the command row below, the button has a parent but no place in a
    // layout. That row is found as the last item of the main layout, so nothing may be added to
    // the layout between addAckCommands and the insertion.
    cmdPostPaid->setObjectName(L("cmdPostPaid"));
    cmdPostPaid->setAutoDefault(false);
    cmdPostPaid->setEnabled(false);
    // The command row is the last the acknowledgement commands added.
    if (auto* row = qobject_cast<QBoxLayout*>(layout->itemAt(layout->count() - 1)->layout()))
        row->insertWidget(row->indexOf(cmdClose), cmdPostPaid);

    connect(chkNotPrinted, &QCheckBox::clicked, this, [this] { chkNotPrinted_Click(); });
    // The first row can become current without a signal (see eventFilter). A click on that same
    // cell then changes no current cell, and only cellClicked still reports the user's choice.
    connect(grdList, &QTableWidget::cellClicked, this, [this](int, int) { EnablePrintButtons(); });
    connect(grdList, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { EnablePrintButtons(); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmPrintCashComm::cmdPrint_Click);
    connect(cmdPrintRequest, &QPushButton::clicked, this, &frmPrintCashComm::cmdPrintRequest_Click);
    connect(cmdPostPaid, &QPushButton::clicked, this, &frmPrintCashComm::cmdPostPaid_Click);
    // Post Paid Items is made last but stands before Close.
    ui::tabInReadingOrder(this);
    resize(1300, 640);
    Form_Load();
}

void frmPrintCashComm::Form_Load()
{
    // setChecked does not emit clicked, so the first load has to be called by hand.
    chkNotPrinted->setChecked(true);
    chkNotPrinted_Click();
}

QString frmPrintCashComm::cell(int row, int column) const
{
    const QTableWidgetItem* item = grdList->item(row, column);
    return item ? item->text() : QString();
}

bool frmPrintCashComm::rowPrinted(int row) const { return cell(row, ColPrinted).trimmed() == L("Y"); }

void frmPrintCashComm::FormatGrid()
{
    // Loading rows must not press the buttons: a row is chosen by the user.
    const QSignalBlocker quiet(grdList);
    grdList->clearContents();
    grdList->setRowCount(0);
    QStringList headings;
    for (const char* h : kHeadings)
        headings << L(h);
    grdList->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < ColumnCount; ++c)
        grdList->setColumnWidth(c, ui::twips(kWidths[c]));
    // With the grid's signals blocked, EnablePrintButtons does not hear that the current row is
    // gone, so the commands are turned off here.
    cmdPrint->setEnabled(false);
    cmdPrintRequest->setEnabled(false);
    cmdPostPaid->setEnabled(false);
}

void frmPrintCashComm::LoadList(const QString& searchText)
{
    const QString userId = modMain().CurrentUser ? modMain().CurrentUser->UserID() : QString();
    // The call comes before FormatGrid, so if it throws, the old list stays whole on the screen.
    const db::Recordset rs =
        modMain().Connection->call(L("Lab_CashCommunication"), {L("LB"), searchText.trimmed(), 0, userId});
    FormatGrid();
    // FormatGrid's own blocker ended when it returned, so the filling needs another.
    const QSignalBlocker quiet(grdList);
    grdList->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r) {
        // Recordset column c goes to grid column c + 1: column 0 of the result, for example, lands
        // under Date. The second limit drops result columns that have no grid column.
        for (int c = 0; c < rs.columnCount() && c + 1 < ColumnCount; ++c) {
            if (c + 1 == ColAmount)
                ui::setAmountCell(grdList, r, c + 1, Money::fromVariant(rs.row(r).value(c)));
            else if (c + 1 == ColQty)
                grdList->setItem(r, c + 1, new QTableWidgetItem(cash::paidQuantityText(rs.row(r).value(c))));
            else
                grdList->setItem(r, c + 1, new QTableWidgetItem(ui::listText(rs.columnName(c), rs.row(r).value(c))));
        }
        // The empty item gives MarkPrintedRows something to colour in column 0, as it passes over
        // cells without an item.
        grdList->setItem(r, 0, new QTableWidgetItem());
        grdList->setRowHeight(r, ui::twips(kShownRowHeight));
    }
    ui::fitColumns(grdList);  // headings and values read whole
    // Reads the Printed cells back from the grid, so it must follow the filling.
    MarkPrintedRows();
}

void frmPrintCashComm::MarkPrintedRows()
{
    for (int r = 0; r < grdList->rowCount(); ++r) {
        if (!rowPrinted(r))
            continue;
        for (int c = 0; c < ColumnCount; ++c)
            if (QTableWidgetItem* item = grdList->item(r, c))
                item->setBackground(printedColour());
    }
}

void frmPrintCashComm::chkNotPrinted_Click()
{
    // The list is read again on each click of the box, not just filtered. After an error the
    // method returns before the hiding, and the rows stay as they were.
    try {
        LoadList(txtSearch->text());
    } catch (const db::DbError& e) {
        showError(e, this);
        return;
    }
    for (int r = 0; r < grdList->rowCount(); ++r)
        grdList->setRowHidden(r, chkNotPrinted->isChecked() && rowPrinted(r));
}

void frmPrintCashComm::EnablePrintButtons()
{
    const int row = grdList->currentRow();
    // A current row may be hidden, and a command must not act on a row the user cannot see.
    // Printing needs a reference number; posting needs an OR number as well. The test for row
    // stands first, so no cell is read without a row.
    const bool printable = row >= 0 && !grdList->isRowHidden(row) && !cell(row, ColRefNum).trimmed().isEmpty();
    cmdPrint->setEnabled(printable);
    cmdPrintRequest->setEnabled(printable);
    cmdPostPaid->setEnabled(printable && !cell(row, ColOrNumber).trimmed().isEmpty());
}

void frmPrintCashComm::cmdPostPaid_Click()
{
    const int row = grdList->currentRow();
    if (row < 0)
        return;
    // Copied before the posting window runs: the reload afterwards rebuilds the rows, and these
    // two values are how the row is found again.
    const QString refNum = cell(row, ColRefNum);
    const QString item = cell(row, ColItemID);
    // A receipt taken up already has nothing to list: said, not an empty list.
    try {
        if (cash::receiptTakenUp(*modMain().Connection, cell(row, ColOrNumber))) {
            ui::message(cash::alreadyTakenUpMessage(cell(row, ColOrNumber)), windowTitle(), ui::Icon::Information, this);
            return;
        }
    } catch (const db::DbError& e) {
        showError(e, this);
        return;
    }
    frmCashCommunication paid(this);
    // Set before LoadList, which lists the paid items of this text, so the window opens on this
    // one receipt.
    paid.txtSearch->setText(cell(row, ColOrNumber).trimmed());
    paid.LoadList();
    ui::runModal(&paid);
    // Runs however the window was closed, so the list shows what the database holds now.
    chkNotPrinted_Click();
    // The row chosen stays the one the commands act on, taken up or not.
    for (int r = 0; r < grdList->rowCount(); ++r) {
        if (!grdList->isRowHidden(r) && cell(r, ColRefNum) == refNum && cell(r, ColItemID) == item) {
            // Signals are on again here, so this reaches EnablePrintButtons and turns the commands
            // back on. If no visible row matches after a rebuild, they stay off.
            grdList->setCurrentCell(r, 1);
            break;
        }
    }
}

void frmPrintCashComm::cmdPrint_Click()
{
    const int row = grdList->currentRow();
    if (row < 0)
        return;
    const QString refNum = cell(row, ColRefNum);
    try {
        // A request taken up prints what was charged for it.
        const cash::PaidRequestSlip slip =
            cash::paidRequestSlip(*modMain().Connection, refNum, cell(row, ColHospNum), cell(row, ColOrNumber));
        // The slip is printed with the patient and charge slip found by paidRequestSlip, but it is
        // acknowledged under the list's reference number: reference 500 gives ACK CASH-CS 500.
        const bool printed = cash::acknowledgeRequest(
            *modMain().Connection,
            [&] { return cash::printNewFormatChargeSlip(slip.patientId, slip.chargeSlip, L("List of Laboratory Exams")); },
            cash::AckMark::AssessmentPrinted, refNum, cash::signedInEmployee(), L("ACK CASH-CS ") + refNum);
        if (!printed)
            return;
    } catch (const db::DbError& e) {
        showError(e, this);
        return;
    }
    // If the box is ticked and the row now reads Y under Printed, this reload hides it.
    chkNotPrinted_Click();
}

void frmPrintCashComm::cmdPrintRequest_Click()
{
    const int row = grdList->currentRow();
    if (row < 0)
        return;
    const QString refNum = cell(row, ColRefNum);
    try {
        // Only the charge slip is needed from the answer; the request form is looked up by it. The
        // lookup stands inside the try, so an error there is shown and nothing gets acknowledged.
        const QString slip =
            cash::paidRequestSlip(*modMain().Connection, refNum, cell(row, ColHospNum), cell(row, ColOrNumber)).chargeSlip;
        if (!cash::acknowledgeRequest(
                *modMain().Connection, [&] { return frmSearchRequestForm::SearchRequestForm(slip, QString()); },
                cash::AckMark::AssessmentPrinted, refNum, cash::signedInEmployee(), L("ACK CASH-RF ") + refNum))
            return;
    } catch (const db::DbError& e) {
        showError(e, this);
        return;
    }
    chkNotPrinted_Click();
}

bool frmPrintCashComm::eventFilter(QObject* o, QEvent* e)
{
    // Coming back to a list without a current row (after a reload) makes
    // its first row current; that is no choice of the user's, so the
    // commands stay off until a row is chosen.
    if (o == grdList && e->type() == QEvent::FocusIn && grdList->currentRow() < 0) {
        const QSignalBlocker quiet(grdList);
        // The table handles the focus event here, while its signals are blocked, so the new
        // current row does not enable the commands. The call goes through QObject because event is
        // public there and protected in the table class. Returning true then keeps the event from
        // being delivered a second time.
        static_cast<QObject*>(grdList)->event(e);
        return true;
    }
    if (o == txtSearch && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            try {
                LoadList(txtSearch->text());
            } catch (const db::DbError& err) {
                showError(err, this);
            }
            return true;
        }
        // A typed apostrophe is entered as a backquote. insert works at the cursor and replaces
        // selected text, as typing does, and returning true keeps the apostrophe itself out.
        if (key->text() == L("'")) {
            txtSearch->insert(L("`"));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
