/*
 * Shows a recordset in a modal grid that can be filtered, and reports which row the user took. The
 * constructor fills the grid and connects the controls, applyFilter hides rows without removing
 * them, and pickCurrent records the row's recordset index and accepts the dialog. eventFilter
 * handles Enter and Down for the filter box and the grid, so a pick needs no mouse.
 */
#include "suite/picklist.h"
#include "platform/ui/modalrunner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab::suite {

// The two lists run in parallel: columns[i] names the recordset field shown under headings[i].
frmPickList::frmPickList(const QString& caption, const db::Recordset& rows, const QStringList& columns, const QStringList& headings,
                         QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPickList"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Search:"), this));
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->installEventFilter(this);
    filterRow->addWidget(txtFilter);
    layout->addLayout(filterRow);
    grdList = new QTableWidget(rows.rowCount(), int(columns.size()), this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setHorizontalHeaderLabels(headings);
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdList->verticalHeader()->hide();
    grdList->installEventFilter(this);
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            auto* item = new QTableWidgetItem(rows.row(r).text(columns.at(c)));
            // Each cell carries its recordset index, which pickCurrent reads back as the result.
            item->setData(Qt::UserRole, r);
            grdList->setItem(r, c, item);
        }
    }
    grdList->resizeColumnsToContents();
    if (rows.rowCount() > 0)
        grdList->selectRow(0);
    layout->addWidget(grdList);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* select = new QPushButton(QStringLiteral("&Select"), this);
    select->setObjectName(QStringLiteral("cmdSelect"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(select);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(select, &QPushButton::clicked, this, &frmPickList::pickCurrent);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdList, &QTableWidget::cellDoubleClicked, this, [this](int, int) { pickCurrent(); });
    connect(txtFilter, &QLineEdit::textChanged, this, &frmPickList::applyFilter);
    resize(640, 420);
}

// A row stays visible when one of its cells contains the trimmed text, ignoring case. The text is
// matched as a whole, so "cruz juan" does not find a row that holds the two words in separate
// columns. The first visible row is then selected, ready for Enter.
void frmPickList::applyFilter(const QString& text)
{
    const QString t = text.trimmed();
    int firstVisible = -1;
    for (int r = 0; r < grdList->rowCount(); ++r) {
        bool match = t.isEmpty();
        for (int c = 0; !match && c < grdList->columnCount(); ++c)
            match = grdList->item(r, c) && grdList->item(r, c)->text().contains(t, Qt::CaseInsensitive);
        grdList->setRowHidden(r, !match);
        if (match && firstVisible < 0)
            firstVisible = r;
    }
    if (firstVisible >= 0)
        grdList->selectRow(firstVisible);
    else
        grdList->clearSelection();
}

void frmPickList::pickCurrent()
{
    const int r = grdList->currentRow();
    // Clearing the selection does not reset the current row. When the filter hides every row, the
    // current one can still be a valid index, and the hidden test stops Enter from picking it.
    if (r < 0 || grdList->isRowHidden(r) || !grdList->item(r, 0))
        return;
    m_picked = grdList->item(r, 0)->data(Qt::UserRole).toInt();
    accept();
}

bool frmPickList::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Returning true keeps the key from the dialog, whose own default-button handling would
        // otherwise act on it as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickCurrent();
            return true;
        }
        if (o == txtFilter && key == Qt::Key_Down) {
            grdList->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

int frmPickList::choose(const QString& caption, const db::Recordset& rows, const QStringList& columns, const QStringList& headings,
                        const QString& filter)
{
    frmPickList w(caption, rows, columns, headings);
    // Setting the text raises textChanged, which runs applyFilter, so the list opens already
    // narrowed.
    if (!filter.isEmpty())
        w.txtFilter->setText(filter);
    ui::runModal(&w);
    return w.pickedRow();
}

} // namespace lab::suite
