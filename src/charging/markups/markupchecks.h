#pragma once

// The day and hour tests that can set the markup boxes and the beyond-hours
// flag: today a holiday or a Sunday, a station request STAT or from the ER,
// the server's time outside regular hours. Widget-free; the markup controls
// tick their boxes from the answers.

#include "platform/db/connection.h"

#include <QString>
#include <QTime>
#include <optional>

namespace lab::markups {

// Today (the server's date) is among the holidays: a fixed one of today's
// date or a recurring one of today's month and day.
bool isHolidayToday(db::Connection& c);
bool isSundayToday(db::Connection& c);

// Regular hours are the times strictly between from and to; anything else
// (the two bounds included) is beyond regular hours. With from after to,
// every time of day is beyond.
bool isBeyondRegularHours(const QTime& now, const QTime& from, const QTime& to);
bool isBeyondRegularHoursNow(db::Connection& c, const QTime& from, const QTime& to);

// The station request line's STAT flag ("Y"); no value when there is no line.
std::optional<bool> stationRequestIsStat(db::Connection& c, const QString& requestNum);
// The station request line comes from the station "ER".
bool stationRequestFromER(db::Connection& c, const QString& requestNum);

} // namespace lab::markups
