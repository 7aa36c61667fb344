/*
 * Presents a table whose row 0 is the header and whose value rows start at 1, so each access to a
 * value row subtracts one before it reaches the Qt table. Program writes raise a shared depth
 * counter while they last, and the itemChanged handler stays silent until it is back at zero.
 * Cells are created when first written or locked, and take their column's lock then. Key presses
 * go to the KeyPressed handlers before the table acts on them.
 */
#include "platform/ui/referencevaluegrid.h"
#include "platform/ui/forms.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace lab::ui {

namespace {
// Changes made by the program, not the user, raise no ContentChanged.
struct Programmatic {
    // A count, not a flag, so that the end of an inner guard does not let signals through while an
    // outer one lives. The destructor lowers it on early returns too.
    explicit Programmatic(int& depth) : d(depth) { ++d; }
    ~Programmatic() { --d; }
    int& d;
};
} // namespace

ReferenceValueGrid::ReferenceValueGrid(QWidget* parent)
    : QTableWidget(1, 0, parent)
{
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::SelectedClicked);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) {
        if (m_programmatic == 0)
            emit ContentChanged();
    });
}

void ReferenceValueGrid::ClearGrid()
{
    Programmatic p(m_programmatic);
    for (int c = 0; c < columnCount(); ++c) {
        if (QTableWidgetItem* h = horizontalHeaderItem(c))
            h->setText(QString());
        for (int r = 0; r < rowCount(); ++r)
            if (QTableWidgetItem* it = item(r, c))
                it->setText(QString());
    }
}

void ReferenceValueGrid::setColumnCount(int columns)
{
    Programmatic p(m_programmatic);
    QTableWidget::setColumnCount(qMax(0, columns));
    // A column without a header item would show its number, so each new one gets an empty heading.
    for (int c = 0; c < columnCount(); ++c)
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
}

void ReferenceValueGrid::setRowCount(int rows)
{
    Programmatic p(m_programmatic);
    // The heading row is part of the count: 5 leaves 4 value rows, while 1 and 0 both leave none.
    QTableWidget::setRowCount(qMax(0, rows - 1));
}

QString ReferenceValueGrid::CellText(int row, int column) const
{
    if (column < 0 || column >= columnCount())
        return QString();
    if (row == 0) {
        const QTableWidgetItem* h = horizontalHeaderItem(column);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* it = item(row - 1, column);
    return it ? it->text() : QString();
}

QTableWidgetItem* ReferenceValueGrid::cell(int row, int column)
{
    QTableWidgetItem* it = item(row - 1, column);
    if (!it) {
        it = new QTableWidgetItem;
        applyLock(it, column);
        setItem(row - 1, column, it);
    }
    return it;
}

void ReferenceValueGrid::setCellText(int row, int column, const QString& text)
{
    // rowCount() counts value rows alone, so it is also the last valid row here: with 4 of them,
    // rows 0 to 4 pass and 5 is ignored.
    if (column < 0 || column >= columnCount() || row < 0 || row > rowCount())
        return;
    Programmatic p(m_programmatic);
    if (row == 0) {
        if (!horizontalHeaderItem(column))
            setHorizontalHeaderItem(column, new QTableWidgetItem);
        horizontalHeaderItem(column)->setText(text);
        return;
    }
    cell(row, column)->setText(text);
}

void ReferenceValueGrid::setColumnWidth(int column, int twipsWidth)
{
    if (column < 0 || column >= columnCount())
        return;
    setColumnHidden(column, twipsWidth <= 0);
    if (twipsWidth > 0)
        QTableWidget::setColumnWidth(column, twips(twipsWidth));
}

void ReferenceValueGrid::applyLock(QTableWidgetItem* it, int column) const
{
    Qt::ItemFlags f = it->flags();
    if (m_locked.value(column, false))
        f &= ~Qt::ItemIsEditable;
    else
        f |= Qt::ItemIsEditable;
    it->setFlags(f);
}

void ReferenceValueGrid::LockColumn(int column, bool locked)
{
    Programmatic p(m_programmatic);
    // Stored before the loop because applyLock reads it. The loop also creates missing cells,
    // since a position without an item is editable.
    m_locked.insert(column, locked);
    for (int r = 1; r <= rowCount(); ++r)
        applyLock(cell(r, column), column);
}

// Rows 0 and 1 both select the first value row; the heading cannot be current.
void ReferenceValueGrid::setCurrentRow(int row) { setCurrentCell(qMax(0, row - 1), qMax(0, currentColumn())); }
void ReferenceValueGrid::setCurrentColumn(int column) { setCurrentCell(qMax(0, currentRow()), column); }

QString ReferenceValueGrid::Text() const { return CellText(CurrentRow(), CurrentColumn()); }

void ReferenceValueGrid::setText(const QString& text)
{
    if (currentRow() >= 0 && currentColumn() >= 0)
        setCellText(CurrentRow(), CurrentColumn(), text);
}

void ReferenceValueGrid::keyPressEvent(QKeyEvent* e)
{
    int key = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) ? 13 : e->key();
    emit KeyPressed(key, int(e->modifiers() & Qt::ShiftModifier ? 1 : 0));
    // Only 0 has an effect: any other value a handler sets is ignored, as the table gets the
    // original event.
    if (key == 0)
        return;
    QTableWidget::keyPressEvent(e);
}

} // namespace lab::ui
