/*
 * Offers a searchable list for whichever kind of item is asked for and returns the chosen row.
 * Kinds sit in a registry shared by the whole program, each bringing its own title, headings and
 * query, so the dialog knows nothing of the tables. showSearchForm looks the kind up and runs the
 * dialog, whose refresh() queries again at each change of the search text. Grid rows and m_rows
 * keep the same order, which is how a grid position leads back to the data when a row is picked.
 */
#include "suite/examsearch.h"
#include "platform/db/likepattern.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab::suite {

namespace {
// A static inside a function is built on first use, so kinds can be registered at any point, even
// during static initialisation.
QMap<int, ExamSearchKind>& kinds()
{
    static QMap<int, ExamSearchKind> k;
    return k;
}
} // namespace

// Splits the rows into exact matches and others in one pass, then joins the two lists, so the
// order within each is kept. Codes 62, 2, 20 with "2" typed come out as 2, 62, 20. With a blank
// text, a column out of range or no exact match, the rows come back as they were.
db::Recordset exactCodeFirst(const db::Recordset& rows, int codeColumn, const QString& typed)
{
    const QString code = typed.trimmed();
    if (code.isEmpty() || codeColumn < 0 || codeColumn >= rows.columnCount())
        return rows;
    QList<QVariantList> exact;
    QList<QVariantList> others;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const bool same = rows.row(r).text(codeColumn).trimmed().compare(code, Qt::CaseInsensitive) == 0;
        (same ? exact : others) << rows.rawRow(r);
    }
    if (exact.isEmpty())
        return rows;
    return db::Recordset(rows.columns(), exact + others);
}

void registerExamSearchKind(const ExamSearchKind& kind) { kinds().insert(kind.kind, kind); }
void unregisterExamSearchKind(int kind) { kinds().remove(kind); }
// The pointer leads into the registry itself, so it must not be used after the kind is
// unregistered. The dialog keeps its own copy of the kind.
const ExamSearchKind* findExamSearchKind(int kind)
{
    auto it = kinds().constFind(kind);
    return it == kinds().constEnd() ? nullptr : &it.value();
}

void registerStandardExamSearchKinds()
{
    registerExamSearchKind({27, QStringLiteral("Search Machine"), QStringLiteral("Code"),
                            {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Classification")},
                            [](db::Connection& c, const QString& search, const QString&) {
                                const QString pattern = db::likeStartsWith(search);
                                // COALESCE lets a machine with a null Active count as active. The
                                // one pattern is bound twice, for the code and for the
                                // description.
                                return c.query(QStringLiteral("SELECT Code, Description, Classification FROM Laboratory..tbLabMachine "
                                                              "WHERE COALESCE(Active, '1') <> '0' AND (Code LIKE ? ESCAPE '!' OR Description LIKE ? ESCAPE '!') "
                                                              "ORDER BY Description"),
                                               {pattern, pattern});
                            }});
}

frmExamSearch::frmExamSearch(const ExamSearchKind& kind, db::ConnectionPtr connection, const QString& searchText,
                             const QString& secondText, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_connection(std::move(connection)), m_second(secondText)
{
    setObjectName(QStringLiteral("frmExamSearch"));
    setWindowTitle(kind.title);
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Search:"), this));
    txtSearch = new QLineEdit(searchText.trimmed(), this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    row->addWidget(txtSearch);
    root->addLayout(row);
    grdList = new QTableWidget(0, int(kind.headings.size()), this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setHorizontalHeaderLabels(kind.headings);
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdList->verticalHeader()->hide();
    grdList->setWordWrap(false);
    grdList->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(grdList);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Auto-default buttons in a QDialog can be pressed by Enter. Both are switched off so that
    // Enter in the box or the list is handled by eventFilter alone.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);
    resize(620, 420);

    // Connected after the box received its initial text, so the first listing needs the explicit
    // refresh() at the end.
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmExamSearch::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdList, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cmdOK_Click(); });
    txtSearch->installEventFilter(this);
    grdList->installEventFilter(this);
    refresh();
}

void frmExamSearch::refresh()
{
    // Grid and rows are emptied before the query, so that after a failure OK cannot pick a row
    // left over from the previous text.
    grdList->setRowCount(0);
    m_rows = db::Recordset();
    if (!m_connection || !m_kind.query)
        return;
    try {
        // Column 0 is taken as the code, so the query of each kind has to return the code first
        // for an exact match to move up.
        m_rows = exactCodeFirst(m_kind.query(*m_connection, txtSearch->text(), m_second), 0, txtSearch->text());
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        return;
    }
    grdList->setRowCount(m_rows.rowCount());
    for (int r = 0; r < m_rows.rowCount(); ++r)
        for (int c = 0; c < grdList->columnCount() && c < m_rows.columnCount(); ++c)
            grdList->setItem(r, c, new QTableWidgetItem(m_rows.row(r).text(c)));
    // Rates read as amounts whatever the engine hands over ("156" or
    // "156.00"), as every list shows them.
    ui::showAmounts(grdList, m_rows);
    grdList->resizeColumnsToContents();
    // Only a typed text picks a row for the user: with nothing typed no row
    // is chosen, so that an Enter given by habit takes no exam the user
    // never asked for. Down (or a click) chooses one.
    if (m_rows.rowCount() > 0 && !txtSearch->text().trimmed().isEmpty()) {
        // The current cell is what cmdOK_Click reads; selectRow makes the whole row show as
        // chosen.
        grdList->setCurrentCell(0, 0);
        grdList->selectRow(0);
    } else {
        // This sets currentRow() to -1, which cmdOK_Click takes as nothing to pick.
        grdList->setCurrentCell(-1, -1);
        grdList->clearSelection();
    }
}

// With no current row it returns without closing, so the dialog stays open for another search.
void frmExamSearch::cmdOK_Click()
{
    const int r = grdList->currentRow();
    if (r < 0 || r >= m_rows.rowCount())
        return;
    // Copied from the raw row and not from the grid, so the caller gets the values as queried, not
    // as formatted for display.
    m_picked = db::Recordset(m_rows.columns(), {m_rows.rawRow(r)});
    accept();
}

// Watches the search box and the list. Returning true swallows the key, so neither the widget nor
// the dialog acts on it a second time.
bool frmExamSearch::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            cmdOK_Click();
            return true;
        }
        if (o == txtSearch && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            // Lets the arrows move through the list while the focus stays in the search box. From
            // no row (-1), Down gives 0; in a list of five, Down on row 4 gives 5, held back to 4.
            const int r = qBound(0, grdList->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), grdList->rowCount() - 1);
            if (grdList->rowCount() > 0) {
                grdList->setCurrentCell(r, 0);
                grdList->selectRow(r);
            }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// An unknown kind and a cancelled dialog both return a recordset without rows, so callers need
// only test for an empty result.
db::Recordset clslabexams::showSearchForm(int kind, const QString& searchText, const QString& secondText)
{
    const ExamSearchKind* k = findExamSearchKind(kind);
    if (!k)
        return db::Recordset();
    frmExamSearch dialog(*k, Connection, searchText, secondText);
    ui::runModal(&dialog);
    return dialog.picked();
}

} // namespace lab::suite
