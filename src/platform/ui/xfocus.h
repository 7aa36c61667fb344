#pragma once

class QWidget;

namespace lab::ui {

// Gives the X input focus to a shown window of the program itself, as the
// program does without a window manager.
void giveXFocus(QWidget* window);

// Whether the X server gives the keys to the window now (true on another
// platform than X).
bool hasXFocus(const QWidget* window);

} // namespace lab::ui
