#pragma once

class QWidget;

namespace lab::ui {

// Sizes given in twips (1/1440 inch) become pixels at 96 dots per inch.
constexpr int twips(int t) { return (t + 7) / 15; }

// The top-level window of that object name, or null (tests and openers use it
// to find a window that another window opened).
QWidget* findTopLevel(const char* objectName);

} // namespace lab::ui
