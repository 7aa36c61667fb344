#pragma once

class QWidget;

namespace lab::ui {

// Gives the X input focus to a shown window of the program itself, as the
// program does without a window manager.
void giveXFocus(QWidget* window);

} // namespace lab::ui
