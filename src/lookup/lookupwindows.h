#pragma once

// The look-up windows' part of the program's start: the searches of
// lookup_core open their pickers through lookup::pickers(), the master-file
// windows their doctor picker and doctor listing through slots of their own;
// this fills the slots with the real windows and the code search.

class QTableWidget;
class QString;

namespace lab::db {
class Recordset;
}

namespace lab::lookup {

void installLookupWindows();

// Fills a list grid from a recordset: the recordset's columns from grid
// column firstColumn on; the grid keeps its column count.
void fillGrid(QTableWidget* grid, const db::Recordset& rows, int firstColumn);

// A date cell as the lists show it: "MM/dd/yyyy" for a date, else the text.
QString cellText(const db::Recordset& rows, int row, int column);

} // namespace lab::lookup
