#pragma once

class QWidget;

namespace lab::ui {

// Gives the X input focus to a shown window of the program itself, as the
// program does without a window manager.
void giveXFocus(QWidget* window);

// Makes a window of the program the active one as the platform does when it
// hears that the window has the keys: the toolkit's own record of the window
// with the keys (where its shortcuts and input go) follows, not only the
// widgets' active window. For a window the X server gives the keys to while
// the toolkit lost count of it: the toolkit hears of a change of the keys
// only, and none comes for a window that has them already.
void activateAsTheKeysGo(QWidget* window);

// Whether the X server gives the keys to the window now (true on another
// platform than X).
bool hasXFocus(const QWidget* window);

// The window of the program the X server gives the keys to now; null when
// none (another program, no window) or on another platform than X.
QWidget* windowWithXFocus();

// Whether the X server gives the keys to no program's window: to none, to
// the screen's root, or to a window no window manager manages (a window
// manager's own hidden one, where it puts the keys when it finds no window
// to give them). False on another platform than X, and while a window of
// this or another program has them.
bool keysWithNoProgram();

// Whether the X server gives the keys to a window of another program (one a
// window manager manages, or that is shown and not the screen's). False on
// another platform than X.
bool keysWithAnotherProgram();

// The X server's time now, in the clock of its input events' times: a key
// whose time is before it was typed before now, however late the program
// reads it. 0 on another platform than X, or when the server cannot be asked.
unsigned xServerTime();

} // namespace lab::ui
