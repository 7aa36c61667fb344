/*
 * Looks up charge slips through a stored procedure and leaves the answer in
 * modMain().RefNumSearchResult. ShowForm sets the search members and runs Form_Load, which opens a
 * separate connection and calls Search; the window runs modally only if Search left a list to
 * choose from. Outcomes that need no list go through finish(), which sets m_closedItself and drops
 * the connection. Once the window is open, m_showsListRow decides what Enter in the name box does:
 * take the current row, or search for newly typed text. The result is written before finish() is
 * called, since finish() may close the dialog.
 */
#include "lookup/frmrefnumsearch.h"
#include "platform/ui/fit.h"
#include "lookup/lookupwindows.h"
#include "lookup/refnum.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "platform/ui/listgrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lab {

frmRefNumSearch::frmRefNumSearch(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRefNumSearch"));
    // No title of its own: the title bar shows the heading, never blank.
    setWindowTitle(QStringLiteral("Charge Slip Number Search"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("Charge Slip Number Search"), this);
    QFont f = header->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    header->setFont(f);
    layout->addWidget(header);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Patient Name:"), this));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    // textEdited fires for typing only, so the setText below does not call this again, and names
    // copied from the list do not clear m_showsListRow. The cursor position is taken first because
    // setText moves the cursor to the end.
    connect(txtName, &QLineEdit::textEdited, txtName, [this](const QString& t) {
        m_showsListRow = false;
        const int pos = txtName->cursorPosition();
        if (t != t.toUpper()) {
            txtName->setText(t.toUpper());
            txtName->setCursorPosition(pos);
        }
    });
    txtName->installEventFilter(this);
    ui::selectAllOnFocus(txtName);
    nameRow->addWidget(txtName, 1);
    layout->addLayout(nameRow);
    grdRefNum = new QTableWidget(0, 5, this);
    grdRefNum->setHorizontalHeaderLabels(QStringList(5, QString()));  // headed by the search's columns
    grdRefNum->setObjectName(QStringLiteral("grdRefNum"));
    grdRefNum->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRefNum->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRefNum->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRefNum->verticalHeader()->hide();
    grdRefNum->installEventFilter(this);
    layout->addWidget(grdRefNum);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdSelect = new QPushButton(QStringLiteral("Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdSelect->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdSelect, &QPushButton::clicked, this, &frmRefNumSearch::cmdSelect_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRefNumSearch::cmdCancel_Click);
    connect(grdRefNum, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cmdSelect_Click(); });
    // Covers mouse, keyboard and program moves of the current cell alike, so the name box follows
    // the list however the row changes.
    connect(grdRefNum, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { grdRefNum_Click(); });
    // The width adds up to 11200 twips for the columns, plus 60 pixels to spare.
    resize(ui::twips(2000 + 4000 + 1000 + 1000 + 2000 + 1200) + 60, 460);
}

frmRefNumSearch::~frmRefNumSearch() = default;

// The dialog lives on the stack for one search. Closing it with Escape bypasses cmdCancel_Click,
// yet the caller still gets the search value, because Form_Load stored it beforehand.
QString frmRefNumSearch::ShowForm(const QString& kind, const QString& searchValue, const QString& section)
{
    frmRefNumSearch w;
    w.mTrans = kind;
    w.mSearchVal = searchValue;
    w.mSectionid = section;
    if (w.Form_Load())
        ui::runModal(&w);
    return modMain().RefNumSearchResult;
}

bool frmRefNumSearch::Form_Load()
{
    // Set before anything can fail, so that showEvent does not load a second time after ShowForm
    // has done so.
    m_loaded = true;
    m_closedItself = false;
    // Whatever happens, the caller never reads the result of an earlier search.
    modMain().RefNumSearchResult = mSearchVal;
    try {
        // finish() drops the connection, so a further load has to open a new one; the settings are
        // those of the module's connection.
        if (!m_conn)
            m_conn = db::Connection::open(modMain().Connection->settings());
        Search(mSearchVal);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("CS # Search"), ui::Icon::Exclamation, this);
        // A failed load counts as closed, which keeps ShowForm from showing an empty window.
        m_closedItself = true;
    }
    return !m_closedItself;
}

// Ends in one of three ways: a numeric text is settled as found or not found, a name without match
// closes with the text as result, and a name with matches fills the list and leaves the window
// open. Database errors go to the caller.
void frmRefNumSearch::Search(const QString& text)
{
    const QString mode = lookup::refNumMode(mTrans, text);
    const db::Recordset rs = m_conn->call(QStringLiteral("sp_Lab_Get_RefNum"), {mode, text, mSectionid});
    if (lookup::HasNumeric(text)) {
        // Only the presence of rows matters here: one row or ten both give "1", none gives "0".
        modMain().RefNumSearchResult = rs.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
        finish(true);
        return;
    }
    if (rs.isEmpty()) {
        lblStatus->clear();
        ui::message(QStringLiteral("No Record Found!"), QStringLiteral("CS # Search"), ui::Icon::Information, this);
        modMain().RefNumSearchResult = text;
        finish(false);
        return;
    }
    m_rows = rs;
    grdRefNum->setColumnCount(rs.columnCount());
    grdRefNum->setHorizontalHeaderLabels(ui::plainHeadings(rs.columns()));
    // The loop below stops at the shorter of the two, so a width list that does not match the
    // returned columns cannot run past either end.
    const QList<int> widths = lookup::refNumColumnWidths(mTrans);
    for (int c = 0; c < widths.size() && c < grdRefNum->columnCount(); ++c)
        grdRefNum->setColumnWidth(c, ui::twips(widths.at(c)));
    {
        // Filling and selecting would otherwise fire currentCellChanged and run grdRefNum_Click on
        // a half-filled grid. The call at the end of this method makes up for the blocked signal.
        const QSignalBlocker quiet(grdRefNum);
        lookup::fillGrid(grdRefNum, rs, 0);
        // A slip's total is an amount, however the engine delivered it.
        for (int c = 0; c < rs.columnCount(); ++c)
            if (rs.columnName(c).compare(QLatin1String("Total"), Qt::CaseInsensitive) == 0)
                for (int r = 0; r < rs.rowCount(); ++r)
                    if (!rs.rawRow(r).value(c).isNull())
                        ui::setAmountCell(grdRefNum, r, c, Money::fromVariant(rs.rawRow(r).value(c)));
        ui::fitColumns(grdRefNum);
        grdRefNum->setCurrentCell(0, 0);
        grdRefNum->selectRow(0);
    }
    // The list shows fifteen rows.
    grdRefNum->setMinimumHeight(15 * grdRefNum->rowHeight(0) + grdRefNum->horizontalHeader()->height() + ui::twips(50));
    // Stays visible only if the first row has no name cell; otherwise grdRefNum_Click replaces it
    // right away. The height above may use row 0, since an empty result has already returned.
    txtName->setText(text.toUpper());
    lblStatus->setText(QString::number(rs.rowCount()) + QStringLiteral(" Records Found"));
    grdRefNum_Click();
}

// Copies the current row's name into the name box and records whether that worked. The name column
// depends on mTrans. Without a cell the typed text stays and m_showsListRow turns false, so Enter
// searches.
void frmRefNumSearch::grdRefNum_Click()
{
    const int row = grdRefNum->currentRow();
    QTableWidgetItem* item = row < 0 ? nullptr : grdRefNum->item(row, lookup::refNumNameColumn(mTrans));
    if (item)
        txtName->setText(item->text());
    m_showsListRow = item != nullptr;
}

void frmRefNumSearch::cmdSelect_Click()
{
    // The current row is -1 when nothing is picked; the window then stays open and the result is
    // untouched.
    const int row = grdRefNum->currentRow();
    if (row < 0 || !grdRefNum->item(row, 0))
        return;
    modMain().RefNumSearchResult = grdRefNum->item(row, 0)->text();
    finish(true);
}

// Restores the text the opener passed in, not what was typed in the name box since.
void frmRefNumSearch::cmdCancel_Click()
{
    modMain().RefNumSearchResult = mSearchVal;
    finish(false);
}

// Expects RefNumSearchResult to be set already. The flag tells Form_Load, which may be further up
// the call stack, that no list is left to show.
void frmRefNumSearch::finish(bool accepted)
{
    m_closedItself = true;
    m_conn.reset();  // the own connection closes with the window's work
    // A search settled during ShowForm's load has no visible window to close, so only the result
    // code is stored.
    if (isVisible())
        done(accepted ? Accepted : Rejected);
    else
        setResult(accepted ? Accepted : Rejected);
}

void frmRefNumSearch::showEvent(QShowEvent* e)
{
    // The zero timer in the branch below closes from the event loop, after this show event has
    // been handled, and done(result()) keeps the code that was set.
    QDialog::showEvent(e);
    // Opened without ShowForm: load now, and close at once when the search
    // settled the result without a list.
    if (!m_loaded && !Form_Load())
        QTimer::singleShot(0, this, [this] { done(result()); });
}

bool frmRefNumSearch::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Has to stand before the plain Enter branch, which would otherwise search for the name
        // just copied from the list.
        if (o == txtName && enter && m_showsListRow && grdRefNum->rowCount() > 0) {
            // Enter again on a filled list takes its row, as Select does;
            // only a newly typed name searches again.
            cmdSelect_Click();
            return true;
        }
        if (o == txtName && enter) {
            try {
                // After an error the connection and the window stay, so Enter can try the same
                // text again.
                if (!m_conn)
                    m_conn = db::Connection::open(modMain().Connection->settings());
                Search(txtName->text());
            } catch (const db::DbError& err) {
                ui::message(err.description(), QStringLiteral("CS # Search"), ui::Icon::Exclamation, this);
            }
            return true;
        }
        // Moves through the list while the focus stays in the name box; setCurrentCell then
        // updates the name through currentCellChanged. At the first row, Up gives -1 and is
        // ignored, but the key is still consumed.
        if (o == txtName && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            const int row = grdRefNum->currentRow();
            const int next = key == Qt::Key_Down ? row + 1 : row - 1;
            if (next >= 0 && next < grdRefNum->rowCount()) {
                grdRefNum->setCurrentCell(next, 0);
                grdRefNum->selectRow(next);
                grdRefNum->scrollToItem(grdRefNum->item(next, 0));
            }
            return true;
        }
        if (o == grdRefNum && enter) {
            cmdSelect_Click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
