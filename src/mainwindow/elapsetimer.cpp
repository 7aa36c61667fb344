/*
 * Carries a server time forward with a local tick count and turns the time since a stamp into
 * text. ServerClock pairs the time given to sync() with the tick of that moment, so now() just
 * adds the ticks since; ElapseTimer gets the present time from the function it was built with.
 * IdleLockDue stands apart and works on plain numbers.
 */
#include "mainwindow/elapsetimer.h"
#include "platform/db/recordset.h"

namespace lab {

ServerClock::ServerClock()
{
    m_elapsed.start();
    m_ticker = [this] { return m_elapsed.elapsed(); };
}

void ServerClock::sync(const QDateTime& serverNow)
{
    m_base = serverNow;
    m_baseTick = m_ticker();
}

QDateTime ServerClock::now() const
{
    if (!m_base.isValid())
        return QDateTime();
    return m_base.addMSecs(m_ticker() - m_baseTick);
}

void ServerClock::setTicker(std::function<qint64()> ticker)
{
    // The time is read through the old ticker before it is replaced; sync() then pairs it with the
    // new ticker's count, so the clock does not jump.
    const QDateTime current = now();
    m_ticker = std::move(ticker);
    if (current.isValid())
        sync(current);
}

qint64 ElapseTimer::ElapsedSeconds(const QVariant& tmrStartTime) const
{
    const QDateTime start = db::variantToDateTime(tmrStartTime);
    if (!start.isValid())
        return -1;
    const QDateTime now = m_serverNow();
    // The count of second boundaries between the two times.
    const qint64 startSec = start.toMSecsSinceEpoch() / 1000 - (start.toMSecsSinceEpoch() % 1000 < 0 ? 1 : 0);
    // Division rounds toward zero, so a time before 1970 with a fraction is taken one lower: -1500
    // ms gives -1 and then -2. From 10:00:00.900 to 10:00:01.100 the result is 1.
    const qint64 nowSec = now.toMSecsSinceEpoch() / 1000 - (now.toMSecsSinceEpoch() % 1000 < 0 ? 1 : 0);
    return nowSec - startSec;
}

QString ElapseTimer::Elapsed(const QVariant& tmrStartTime, int timeDisPlay) const
{
    const qint64 s = ElapsedSeconds(tmrStartTime);
    // -1 is also the true result for a stamp one second ahead of the server, so the stamp itself
    // is tested again.
    if (s < 0 && !db::variantToDateTime(tmrStartTime).isValid())
        return QString();
    return FormatElapsed(s, timeDisPlay);
}

QString ElapseTimer::FormatElapsed(qint64 s, int mode)
{
    // For 3725 seconds m is 62, r 5, h 1 and mm 2: mode 1 gives "05", mode 2 "62", mode 3 "1" and
    // mode 4 "1 hr 2 min 05".
    const qint64 m = s / 60;
    const qint64 r = s - 60 * m;
    const qint64 h = m / 60;
    const qint64 mm = m - 60 * h;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    switch (mode) {
    case 1:
        return two(r);
    case 2:
        // Exactly one hour reads "00", as the clock's minute hand shows it.
        return m == 60 ? QStringLiteral("00") : QString::number(m);
    case 3:
        return QString::number(h);
    case 4:
        if (s < 60)
            return two(s);
        if (s < 3600)
            return QString::number(m) + QStringLiteral(" min ") + two(r);
        return QString::number(h) + QStringLiteral(" hr ") + QString::number(mm) + QStringLiteral(" min ") + two(r);
    default:
        return QString();
    }
}

bool IdleLockDue(qint64 idleSeconds, const QString& autoLockMinutes)
{
    if (idleSeconds < 0)
        return false;
    bool ok = false;
    qint64 limit = autoLockMinutes.trimmed().toLongLong(&ok);
    if (!ok)
        limit = 0;
    // With a limit of 5, 299 idle seconds give 4 and do not lock; 300 give 5 and do.
    return idleSeconds / 60 >= limit;
}

} // namespace lab
