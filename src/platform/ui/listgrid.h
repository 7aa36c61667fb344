#pragma once

// Amounts and moments in list grids read alike in every window: a window
// that binds a result to a grid calls showAmounts once after filling it.

#include "platform/core/money.h"
#include "platform/db/recordset.h"

class QTableWidget;

namespace lab::ui {

// Rewrites the cells of the result's money columns (declared money in the
// schema: db::isMoneyColumn) as "#,##0.00", right-aligned. Result column c
// is grid column firstColumn + c and result row r is grid row firstRow + r.
// An empty or NULL amount stays empty; a value that is not a number is left
// as it is. A date and time reads as text::dateTimeText ("12/13/2026 06:57
// AM"), a day without a time as "12/13/2026".
void showAmounts(QTableWidget* grid, const db::Recordset& rs, int firstColumn = 0, int firstRow = 0);

// The text a list shows for one value of a result column.
QString amountText(const QString& column, const QVariant& value, bool* isAmount = nullptr);

// The text a list shows for any value of a result column: an amount as
// "#,##0.00" (isAmount set: the cell is right-aligned), a date and time as
// text::dateTimeText, anything else as delivered.
QString listText(const QString& column, const QVariant& value, bool* isAmount = nullptr);

// Puts an amount into a list grid's cell: "#,##0.00", right-aligned.
void setAmountCell(QTableWidget* grid, int row, int column, Money amount);

} // namespace lab::ui
