#pragma once

// How a window fits a 1366x768 counter screen and shows what it holds:
// fields that do not fit scroll while the commands stay in view, long names
// show from their start, grid headings are words wide enough to read.

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QApplication;
#include <QScrollArea>
class QWidget;

namespace lab::ui {

// The smallest screen the windows are laid out for.
constexpr QSize kSmallScreen{1366, 768};

// Wraps the fields of a window in a scroll area that takes what height is
// left beside the window's commands. The body keeps its own layout.
QScrollArea* scrollable(QWidget* body, QWidget* parent);

// A window no larger than the screen it opens on (less the desktop's
// panels), centred on its parent, or on the screen without one. The title
// bar and borders the desktop puts around a window count: the whole frame
// stays on the screen.
void fitToScreen(QWidget* window);
void centreOnParent(QWidget* window);

// What the desktop adds around a window's own area before the window is
// shown and its real frame known: a title bar and thin borders.
constexpr QMargins kWindowFrame{4, 30, 4, 4};
// The size a window of that size and smallest size takes on a screen of
// that free area (its own area, without the frame).
QSize fittedSize(QSize size, QSize minimum, const QRect& screen);
// Where the frame of a window of that own size stands: centred on the
// area around, moved onto the screen; a frame taller than the screen keeps
// its title bar in reach.
QRect framedPlace(QSize size, const QRect& around, const QRect& screen, const QMargins& frame = kWindowFrame);
// The smallest size the window's layout lets it take.
QSize smallestSize(const QWidget* window);

// The main window's size and place from the last session; maximised the
// first time on a screen smaller than the given size. Either way its whole
// frame stands on the screen, with or without a window manager.
void restoreWindowPlace(QWidget* window, const QString& key, QSize preferred);
void saveWindowPlace(const QWidget* window, const QString& key);

// A readable heading for a database field name: "ItemID" -> "Item ID",
// "SortGroup" -> "Sort Group", "LAB_SECTION" -> "Lab Section".
QString plainHeading(const QString& field);
QStringList plainHeadings(const QStringList& fields);

// Widens a grid's columns to their headings and values (within reason:
// a very long value is cut at the end, never the heading).
void fitColumns(QAbstractItemView* grid);

// Every text box of the program shows a text set on it from its start, so
// that "DELA CRUZ, JUAN PASCUAL" never reads "CRUZ, JUAN PASCUAL" in a
// narrow box. Installed once on the application.
void showTextsFromStart(QApplication* app);

} // namespace lab::ui
