#pragma once

// Tab in the program's lists and tables goes as in a desktop table: where
// Tab moves from cell to cell, the last cell (Shift+Tab: the first) hands
// the focus on to the window's next field, and Ctrl+Tab (Ctrl+Shift+Tab)
// leaves at once; a list that edits nothing is left by the first Tab. The
// text of a cell being edited is kept. The request-entry grid does the same
// itself.

class QApplication;
class QWidget;

namespace lab::ui {

// Installed once on the application (the program and the tests).
void tabLeavesGrids(QApplication* app);

// Moves the focus to the window's next (previous) field that is not inside
// from, as Tab does.
void focusPastWidget(QWidget* from, bool next);

} // namespace lab::ui
