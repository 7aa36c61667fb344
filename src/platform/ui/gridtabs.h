#pragma once

// Tab in the program's lists and tables goes as in a desktop table: where
// Tab moves from cell to cell, it moves to the next cell the user can type
// in (Shift+Tab: the one before), passing over the cells that only show;
// from the last such cell (Shift+Tab: the first) it hands the focus on to
// the window's next field, and Ctrl+Tab (Ctrl+Shift+Tab) leaves at once; a
// list that edits nothing is left by the first Tab. The text of a cell being
// edited is kept, and the editing goes on in the cell Tab reaches. The
// request-entry grid does the same itself.

class QApplication;
class QWidget;

namespace lab::ui {

// Installed once on the application (the program and the tests).
void tabLeavesGrids(QApplication* app);

// Moves the focus to the window's next (previous) field that is not inside
// from, as Tab does.
void focusPastWidget(QWidget* from, bool next);

} // namespace lab::ui
