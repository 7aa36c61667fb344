/*
 * Lists paid cash assessments and hands a chosen receipt to the assessment entry window. LoadList
 * fills the grid from a stored procedure, and cmdProcess_Click takes the current row's receipt
 * number, gathers its items and opens the entry with the receipt read anew from the database. The
 * receipt's rows leave the list only after that window has saved. The code relies on the
 * procedure's column order, since name, receipt and item are found by position.
 */
#include "charging/cash/frmcashcommunication.h"
#include "charging/cash/frmassessmententry.h"
#include "charging/cash/paidassessment.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "platform/ui/listgrid.h"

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
QString L(const char* s) { return QString::fromLatin1(s); }
// Zero-based positions in the procedure's result; a change of its column order has to be followed
// here and in the width table of LoadList.
constexpr int kNameColumn = 2;
constexpr int kOrColumn = 3;
constexpr int kItemColumn = 4;
} // namespace

frmCashCommunication::frmCashCommunication(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmCashCommunication"));
    setWindowTitle(L("Cash Communication"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(L("Paid Cash Assessments"), this);
    heading->setObjectName(L("lblHeader_0"));
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 6);
    hf.setBold(true);
    heading->setFont(hf);
    layout->addWidget(heading);

    auto* search = new QGroupBox(L("Search Patient"), this);
    auto* searchRow = new QHBoxLayout(search);
    txtSearch = new QLineEdit(search);
    txtSearch->setObjectName(L("txtSearch"));
    cmdSearch = new QPushButton(L("..."), search);
    cmdSearch->setObjectName(L("cmdSearch"));
    // In a QDialog an auto-default button can be pressed by Enter. Switching that off on all three
    // buttons leaves Enter to eventFilter.
    cmdSearch->setAutoDefault(false);
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(cmdSearch);
    layout->addWidget(search);

    auto* listing = new QGroupBox(L("Listing"), this);
    auto* listLayout = new QVBoxLayout(listing);
    grdListing = new QTableWidget(0, 0, listing);
    grdListing->setObjectName(L("grdListing"));
    grdListing->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdListing->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdListing->setSelectionMode(QAbstractItemView::SingleSelection);
    grdListing->verticalHeader()->hide();
    listLayout->addWidget(grdListing);
    layout->addWidget(listing, 1);

    auto* commands = new QHBoxLayout;
    cmdProcess = new QPushButton(L("&Process"), this);
    cmdProcess->setObjectName(L("cmdProcess"));
    cmdClose = new QPushButton(L("&Close"), this);
    cmdClose->setObjectName(L("cmdClose"));
    for (QPushButton* b : {cmdProcess, cmdClose})
        b->setAutoDefault(false);
    commands->addStretch();
    commands->addWidget(cmdProcess);
    commands->addWidget(cmdClose);
    layout->addLayout(commands);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { LoadList(); });
    connect(cmdProcess, &QPushButton::clicked, this, [this] { cmdProcess_Click(); });
    // A double click makes its row the current one first, so the handler can read currentRow just
    // as it does for the button.
    connect(grdListing, &QTableWidget::cellDoubleClicked, this, [this] { cmdProcess_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    txtSearch->installEventFilter(this);
    grdListing->installEventFilter(this);
    EmbossHeader(this);
    resize(1100, 560);
}

// Returning true stops Enter here, so the dialog does not handle the same key a second time.
bool frmCashCommunication::eventFilter(QObject* o, QEvent* e)
{
    if ((o == txtSearch || o == grdListing) && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter searches in the box and takes the chosen row up in the list.
            if (o == txtSearch)
                LoadList();
            else
                cmdProcess_Click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Fills the listing with the search text's matches. On a database error or an empty answer it
// returns before the grid is touched.
void frmCashCommunication::LoadList()
{
    db::Recordset rs;
    try {
        rs = modMain().Connection->call(L("spGlobal_CashCommunication"), {L("LB"), txtSearch->text().trimmed()});
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        return;
    }
    if (rs.isEmpty())
        return;
    // clear() drops the cells and headings but keeps the grid's size, so both counts are set again
    // for the new result.
    grdListing->clear();
    grdListing->setColumnCount(rs.columnCount());
    grdListing->setRowCount(rs.rowCount());
    QStringList headings;
    for (int c = 0; c < rs.columnCount(); ++c)
        headings << rs.columnName(c);
    grdListing->setHorizontalHeaderLabels(headings);
    const int qty = rs.columnIndex(L("Qty"));
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < rs.columnCount(); ++c)
            grdListing->setItem(r, c, new QTableWidgetItem(c == qty ? cash::paidQuantityText(rs.row(r).value(c)) : rs.row(r).text(c)));
    ui::showAmounts(grdListing, rs);
    // One width per column by position; 0 hides it, here columns 7 to 9. The loop ends at the
    // shorter of result and table, so further columns keep their default width.
    const int widths[] = {1200, 1200, 3000, 2500, 500, 2000, 1000, 0, 0, 0, 2000, 1000};
    for (int c = 0; c < rs.columnCount() && c < int(std::size(widths)); ++c) {
        grdListing->setColumnHidden(c, widths[c] == 0);
        if (widths[c])
            grdListing->setColumnWidth(c, ui::twips(widths[c]) + 16);
    }
    // With the first row current and the list focused, a second Enter takes up the first receipt
    // straight away.
    grdListing->setCurrentCell(0, kNameColumn);
    grdListing->setFocus();
}

void frmCashCommunication::cmdProcess_Click()
{
    const int row = grdListing->currentRow();
    // A current row of -1 means nothing is chosen, and with four columns or fewer the item column
    // at position 4 does not exist.
    if (row < 0 || grdListing->columnCount() <= kItemColumn) {
        // Nothing listed for a receipt whose items were taken up: say so.
        try {
            if (cash::receiptTakenUp(*modMain().Connection, txtSearch->text()))
                ui::message(cash::alreadyTakenUpMessage(txtSearch->text()), windowTitle(), ui::Icon::Information, this);
        } catch (const db::DbError& e) {
            ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        }
        return;
    }
    // A cell without an item reads as empty text, so the comparisons below need no null check.
    const auto cell = [this](int r, int c) { return grdListing->item(r, c) ? grdListing->item(r, c)->text().trimmed() : QString(); };
    m_orNumber = cell(row, kOrColumn);
    m_items.clear();
    // Collects the items from every row of the receipt, not just the chosen one: items A1 and B2
    // give "|A1|B2", with a bar before each.
    for (int r = 0; r < grdListing->rowCount(); ++r)
        if (cell(r, kOrColumn) == m_orNumber)
            m_items += L("|") + cell(r, kItemColumn);
    frmAssessmentEntry w(this);
    w.setItemID(m_items);
    QString refused;
    try {
        // The receipt's lines as they stand now, not as they were listed.
        refused = w.TakeUpPaid(cash::readPaidAssessment(*modMain().Connection, m_orNumber));
    } catch (const db::DbError& e) {
        refused = e.description();
    }
    // An empty text means the receipt was accepted. Otherwise the entry window is never shown and
    // the rows stay listed.
    if (!refused.isEmpty()) {
        ui::message(refused, windowTitle(), ui::Icon::Information, this);
        return;
    }
    ui::runModal(&w);
    // Closing the entry without a save keeps the receipt listed. After a save the rows are removed
    // from the bottom up, because removing one shifts those below it and a downward loop would
    // skip the next.
    if (!w.HasSaved)
        return;
    // The receipt is taken up: its rows leave the list.
    for (int r = grdListing->rowCount() - 1; r >= 0; --r)
        if (cell(r, kOrColumn) == m_orNumber)
            grdListing->removeRow(r);
}

} // namespace lab
