#pragma once

#include "platform/db/recordset.h"

class QTableWidget;

namespace lab::mastertables {

// Shows a listing in a grid: one row per record, the result's column names
// as headings, starting at firstColumn (the columns before it stay empty).
void fillGrid(QTableWidget* grid, const db::Recordset& rs, int firstColumn = 0);
// The text of a cell ("" for an empty cell or a row out of range).
QString cellText(const QTableWidget* grid, int row, int column);

} // namespace lab::mastertables
