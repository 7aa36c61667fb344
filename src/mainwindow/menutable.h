#pragma once

// The main window's five menu groups as one table: every item with its
// caption, shortcut text, letter-rights test and action. The window's
// dispatcher, its item labels and the menu bar all read this table.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace lab {

// Tells whether the signed-in user holds one letter right.
using LetterRights = std::function<bool(QChar)>;

// Evaluates a rights expression: letters joined by "|" (any of) and "&"
// (both), "!" for "not", parentheses; the empty text grants everyone.
// Each letter is asked separately.
bool EvaluateRights(const QString& expression, const LetterRights& has);

// What an item does once its rights test passed.
struct MenuAction {
    enum class Kind {
        Open,     // open a window or run a report launcher by name
        Routine,  // run a small routine of the main window by name
    };
    Kind kind = Kind::Open;
    QString target;      // "frmBuildLabExams", "PrintDailyReport", "OpenCancellation"
    QVariantMap params;  // values set on the window before it is shown; "arg" for a launcher
};

struct MenuEntry {
    int group = 0;
    int item = 0;
    QString caption;      // empty: the item has no label
    QString shortcut;     // the label's tool tip
    QString rights;       // EvaluateRights expression
    bool deniedMessage = false;  // a refused test shows "Access denied!" ("Security Check")
    MenuAction action;
};

// The group buttons' captions, by index.
const QStringList& MenuGroupCaptions();
// Every entry of every group, in group and item order.
const QList<MenuEntry>& MenuEntries();
// The entry of a group and item; null when there is none.
const MenuEntry* FindMenuEntry(int group, int item);
// The captions of a group's labels and their tool tips, in item order.
QStringList GroupCaptions(int group);
QStringList GroupShortcuts(int group);

// Proper case: first letter of every word upper case, the rest lower case.
QString ProperCase(const QString& text);

} // namespace lab
