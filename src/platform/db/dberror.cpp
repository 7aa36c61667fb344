#include "platform/db/dberror.h"

#include <QDebug>
#include <mutex>

namespace lab::db {

namespace {
struct Remembered {
    QString description;
    QString detail;
};
std::mutex g_mutex;
// The last few errors with the engine's words behind them: a message shows
// one of them soon after it was thrown, or never.
Remembered g_recent[16];
int g_next = 0;
} // namespace

DbError DbError::reworded(const QString& description) const
{
    DbError e(description, m_statement, QString(), m_kind);
    e.m_detail = m_detail;
    // Logged once, when the engine said it; shown with the new words too.
    if (!e.m_detail.isEmpty())
        remember(e.m_description, e.m_detail, false);
    return e;
}

void DbError::remember(const QString& description, const QString& detail, bool log)
{
    // The engine's own words go to the log whatever becomes of the error.
    if (log)
        qWarning().noquote() << "database:" << description << "|" << detail;
    std::lock_guard<std::mutex> l(g_mutex);
    g_recent[g_next] = {description, detail};
    g_next = (g_next + 1) % int(std::size(g_recent));
}

QString DbError::detailShownWith(const QString& message)
{
    if (message.isEmpty())
        return QString();
    std::lock_guard<std::mutex> l(g_mutex);
    // The newest first: the message shows the error just thrown.
    for (int i = 1; i <= int(std::size(g_recent)); ++i) {
        const Remembered& r = g_recent[(g_next - i + int(std::size(g_recent))) % int(std::size(g_recent))];
        if (!r.description.isEmpty() && message.contains(r.description))
            return r.detail;
    }
    return QString();
}

} // namespace lab::db
