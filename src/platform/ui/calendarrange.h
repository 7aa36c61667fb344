#pragma once

#include "platform/db/textlimits.h"

#include <QDate>
#include <QDateTimeEdit>
#include <QString>

class QWidget;

namespace lab::ui {

// Makes a box a date box of this system (every date box is made one). The
// box keeps to the calendar every save and report keeps (1 Jan 1900 to 31 Dec
// 2100) and takes a date typed the way people write it: 11/1/2026, 11/01/2026,
// 11-1-2026, 11.1.2026 or 11012026. Two digits of a month or a day, or one
// that no second digit could follow, move on to the next part by themselves;
// a "/" (or a dash, a dot, a space) moves on after one digit and is ignored
// after a part that moved on by itself. A date the
// calendar does not hold (02/30/2026, 11/14/0000, 11/30/20) stays in the box
// as typed, the box keeps its earlier date meanwhile, and every command of
// the window that would read it is refused in words until the date is
// mended (refuseTypedDates).
// Boxes shown as "MM/dd/yyyy" (with or without a time after it) and as "yyyy"
// take typing so; the time of a date and time box is typed as before.
void holdToCalendar(QDateTimeEdit* edit);

// Ends the typing in every date box of the window. When one of them holds a
// date the calendar does not hold, says so in words naming the box (its
// accessible name, else its label's caption), puts the focus back in it and
// answers true: the command that asked must not run. The command guard asks
// it before every command, naming the command (a button, a menu, an action):
// a command that drops what was typed (leavesTypedDates) always runs.
bool refuseTypedDates(QWidget* window, const QObject* command = nullptr);

// Whether the command drops what the window holds rather than reading it:
// a Cancel, an Exit or a Close (its caption begins with the word), or a
// button box's reject button. A date typed wrong never keeps the user in a
// window he is leaving; Esc and the close box were never refused.
bool leavesTypedDates(const QObject* command);

// --- the reading of typed keys (no widgets) ---------------------------------

// The parts of a date box: month, day and year.
enum DatePart { Month = 0, Day = 1, Year = 2 };

// The parts as typed from `firstPart` on (digits and "/" in the order typed),
// and the part the next key goes into.
struct TypedDate {
    QString parts[3];  // as typed; empty where nothing was typed
    int part = Month;
    bool movedOn = false;  // the last digit filled its part and moved on
};
TypedDate readDateKeys(const QString& keys, int firstPart = Month, int lastPart = Year);

// Why a month, day and year as shown in a box make no date to keep.
enum class DateFault { None, NotWhole, NotOnCalendar, OutsideCalendar };
DateFault readShownDate(const QString& month, const QString& day, const QString& year, QDate* date);
// The refusal of a date shown as `shown`, naming the box: "" for None.
QString dateRefusal(DateFault fault, const QString& shown, const QString& field, bool yearOnly = false);

} // namespace lab::ui
