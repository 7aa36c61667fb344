/*
 * Copies a query result into a table widget and reads single cells back, giving an empty text
 * where there is no cell.
 */
#include "mastertables/gridfill.h"
#include "platform/ui/fit.h"
#include "platform/ui/listgrid.h"

#include <QTableWidget>

namespace lab::mastertables {

void fillGrid(QTableWidget* grid, const db::Recordset& rs, int firstColumn)
{
    grid->clearContents();
    // Only widens the grid: with firstColumn 1 and 3 result columns it needs 4, and a grid of 6
    // keeps its 6.
    grid->setColumnCount(std::max(grid->columnCount(), firstColumn + rs.columnCount()));
    grid->setRowCount(rs.rowCount());
    for (int col = 0; col < rs.columnCount(); ++col)
        grid->setHorizontalHeaderItem(firstColumn + col, new QTableWidgetItem(ui::plainHeading(rs.columnName(col))));
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int col = 0; col < rs.columnCount(); ++col)
            grid->setItem(r, firstColumn + col, new QTableWidgetItem(rs.row(r).text(col)));
    ui::showAmounts(grid, rs, firstColumn);
    ui::fitColumns(grid);
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    if (row < 0 || row >= grid->rowCount() || column < 0 || column >= grid->columnCount())
        return QString();
    // A cell that was never filled has no item, hence the null test.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace lab::mastertables
