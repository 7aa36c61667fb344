#pragma once

// What is on screen is what a command works on. A grid cell being edited
// holds its typed text in the cell's editor until the editor closes; a
// command that ran meanwhile (a mnemonic such as Alt+S, a function key, a
// shortcut, a menu item, a click on a button that takes no focus) would read
// the cell's previous value. The guard stores the editor's text into its cell
// first, for every window at once; a text the editor does not accept (its
// validator calls it incomplete) stops the command and leaves the user in
// the cell. A date typed into a date box that the calendar does not hold
// stops every command of its window too, in words (refuseTypedDates), but
// a Cancel, an Exit or a Close, which leave it unread. The
// same guard opens every window with the focus in its first field, and an
// Alt and a letter that reaches a box never types its letter there: its
// window not yet active (the keys on their way back to it after a window
// closed), the window takes the keys and the mnemonic acts; else nothing.
// Every command it sees given starts the queue of what the user gives
// after it (beginCommand, waitbox.h).

class QApplication;
class QKeyEvent;
class QWidget;

namespace lab::ui {

// Installed once on the application (the program and the tests).
void commitEditsBeforeCommands(QApplication* app);

// Stores the text of the cell editor that has the focus into its cell. True
// when there was nothing to store or it was stored; false when the editor
// refuses its text.
bool commitFocusedEditor();

// Whether the widget takes what the user types or picks (a box, a list, a
// grid, a check or option button).
bool isField(const QWidget* w);

// The window of the program that takes the keys now or next: the modal
// window open, else the active one, else (between two windows: the one the
// keys were typed in has gone, none has them yet) the one they are handed
// back to. Null when no window of the program is there to take them.
QWidget* windowTakingKeysNext();

// Puts the focus in the window's first field in tab order, unless the focus
// is in a field already; the guard does it for every window that opens.
void focusFirstField(QWidget* window);

// Whether a key held with Ctrl or Alt runs a command rather than edits a box:
// anything but the bare modifiers, the moves, the deletions and the editing
// shortcuts (copy, cut, paste, undo, redo, select all).
bool isCommandChord(const QKeyEvent* e);

// Whether a key given to the widget gives a command rather than typing: a
// mnemonic or shortcut (an Alt or Ctrl chord other than the editing ones),
// a function key, Esc, and Space or Enter on a push button. Enter in a box
// stays typing: many windows move on to the next box with it.
bool givesCommand(const QKeyEvent* k, const QWidget* to);

} // namespace lab::ui
