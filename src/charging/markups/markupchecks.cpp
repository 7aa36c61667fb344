/*
 * Answers yes-or-no questions about the server's day and hour and about a station request line,
 * querying the connection on each call and keeping no state between calls.
 */
#include "charging/markups/markupchecks.h"

namespace lab::markups {

bool isHolidayToday(db::Connection& c) { return !c.call(QStringLiteral("Build_File..global_HolidayTagging")).isEmpty(); }

bool isSundayToday(db::Connection& c) { return c.serverNow().date().dayOfWeek() == Qt::Sunday; }

bool isBeyondRegularHours(const QTime& now, const QTime& from, const QTime& to)
{
    // Seconds of the day: the server's time is read to the second.
    const QTime t(now.hour(), now.minute(), now.second());
    // With 08:00 to 17:00, 08:00:00 and 17:00:00 are both beyond and 08:00:01 is not; 08:00:00.500
    // still counts as beyond because its fraction was dropped.
    return from >= t || to <= t;
}

bool isBeyondRegularHoursNow(db::Connection& c, const QTime& from, const QTime& to)
{
    return isBeyondRegularHours(c.serverNow().time(), from, to);
}

std::optional<bool> stationRequestIsStat(db::Connection& c, const QString& requestNum)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT Stat FROM Station..tbNurseCommunicationFile WHERE RequestNum = ? LIMIT 1"),
                                     {requestNum.trimmed()});
    if (rs.isEmpty())
        return std::nullopt;
    // A flag other than "Y" gives false, while a missing line has already returned no value, so
    // callers can tell the two apart.
    return rs.first().text(QStringLiteral("Stat")).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

bool stationRequestFromER(db::Connection& c, const QString& requestNum)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT COALESCE(StationID, '') AS StationID FROM Station..tbNurseCommunicationFile WHERE RequestNum = ? LIMIT 1"),
        {requestNum.trimmed()});
    // Here a missing line is simply false.
    return !rs.isEmpty() && rs.first().text(QStringLiteral("StationID")).trimmed().compare(QLatin1String("ER"), Qt::CaseInsensitive) == 0;
}

} // namespace lab::markups
