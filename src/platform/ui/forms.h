#pragma once

class QApplication;
class QLineEdit;
class QWidget;

namespace lab::ui {

// Sizes given in twips (1/1440 inch) become pixels at 96 dots per inch.
constexpr int twips(int t) { return (t + 7) / 15; }

// The top-level window of that object name, or null (tests and openers use it
// to find a window that another window opened).
QWidget* findTopLevel(const char* objectName);

// Stops every signal of the window's children from reaching the window. A
// window whose handlers read its own members calls it first in its
// destructor: the base class hides the window only after those members are
// gone, and a cell editor committed on that hide would otherwise run a
// handler on freed members.
void detachChildSignals(QWidget* window);

// Sets the Tab order of the window's fields and commands to their places in
// its layouts, as a reader takes them: a grid row by row from the left (or,
// where it is columns of fields, column by column from the top), a form row
// by row, a box item by item, a frame's fields where the frame stands. A
// window calls it once its layout is built.
void tabInReadingOrder(QWidget* window);

// Enter typed in a box presses no command but the one its window names as
// its default (QPushButton::setDefault); Enter on a command that has the
// keys presses that command. Left to itself a dialog would make the first
// command after the focus its default as it opens, and keep as its default
// any command the focus once passed over, so that Enter in one box ran the
// look-up beside another. Qt's own ready-made dialogs (message boxes, file
// dialogs) keep their ways. Installed once on the application (the program
// and the tests).
void enterPressesNoStrayCommand(QApplication* app);

// The box's whole text is selected as the focus comes into it, so the first
// key typed replaces it. Selected there and then, not once the queue is
// empty: keys typed ahead of the window are already waiting behind the focus,
// and a selection put off until after them would take the first of them and
// lose it to the second. A click places the caret after the focus has come,
// so a box clicked into is selected again once the click is done, unless a
// key has reached it in between.
void selectAllOnFocus(QLineEdit* box);

} // namespace lab::ui
