#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <functional>

namespace lab {

// The server's clock as the main window keeps it: the server's time is read
// once (at the window's activation) and carried forward by the workstation's
// monotonic clock, so that mouse moves and key presses never wait for the
// server. A test drives the monotonic clock through setTicker.
class ServerClock {
public:
    ServerClock();

    // Takes the server's time now.
    void sync(const QDateTime& serverNow);
    bool synced() const { return m_base.isValid(); }
    // The server's time: the last synchronised time plus the local time
    // elapsed since; invalid before the first sync.
    QDateTime now() const;

    // Milliseconds of a monotonic clock (tests replace it).
    void setTicker(std::function<qint64()> ticker);

private:
    QDateTime m_base;
    qint64 m_baseTick = 0;
    std::function<qint64()> m_ticker;
    QElapsedTimer m_elapsed;
};

// The time since a stamp, measured against the server's clock and written
// in one of four modes.
class ElapseTimer {
public:
    explicit ElapseTimer(std::function<QDateTime()> serverNow) : m_serverNow(std::move(serverNow)) {}

    // The time from tmrStartTime to the server's present time, in the mode
    // timeDisPlay (1 seconds within the minute, 2 whole minutes, 3 whole
    // hours, 4 "h hr m min ss"); empty when tmrStartTime is not a date.
    QString Elapsed(const QVariant& tmrStartTime, int timeDisPlay) const;
    // Whole seconds from tmrStartTime to now; -1 when it is not a date.
    qint64 ElapsedSeconds(const QVariant& tmrStartTime) const;

    static QString FormatElapsed(qint64 seconds, int timeDisPlay);

private:
    std::function<QDateTime()> m_serverNow;
};

// The idle lock's test: whole idle minutes reached the configured minutes.
// The minutes are compared as numbers; an empty or non-numeric setting
// counts as 0 (lock at the first check).
bool IdleLockDue(qint64 idleSeconds, const QString& autoLockMinutes);

} // namespace lab
