#pragma once

// Lays out an entry window's exam table on its EntryGrid from the set-up
// (gridSetup): an empty table of headings and one entry row, the widths,
// the Code search button and the Type list, number columns, locks, and the
// value-only columns hidden. The window's main command takes the focus on
// Escape; F1 searches in Code.

#include "charging/common/entrysetup.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/fit.h"

namespace lab::entry {

inline void applyGridSetup(ui::EntryGrid& g, const GridSetup& s, QAbstractButton* commandButton)
{
    g.setSearchKey(Qt::Key_F1);
    g.setCommandButton(commandButton);
    g.setExitKey(27);
    g.setColumnCount(s.columns);
    g.setRows(1);
    g.Relayout();
    g.setRows(2);
    g.Relayout();
    g.SetColumnWidths(s.widths);
    g.SetHeadings(s.headings);
    g.SetColumnEditor(1, colCode, ui::EntryGrid::EditorSearchButton);
    g.SetColumnEditor(1, colType, ui::EntryGrid::EditorDropDown, s.typeList);
    for (int c : s.numberFormat)
        g.SetColumnFormat(c, ui::EntryGrid::FormatNumber);
    for (int c = 0; c < s.columns; ++c) {
        if (s.locked.contains(c))
            g.LockColumn(c);
        else
            g.UnlockColumn(c);
        // Columns that only carry a line's values take no room.
        g.setColumnHidden(c, s.hidden.contains(c));
    }
    ui::fitColumns(&g);
    g.setCurrentCellRC(1, colCode);
}

} // namespace lab::entry
