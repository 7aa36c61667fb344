#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

struct sqlite3;

namespace lab::db {

// Per-connection state the SQL functions read (the pinned clock).
struct SqliteClock {
    std::optional<QDateTime> pinned;
};

// Registers on one SQLite handle what both engines answer alike:
//  - getdate(): the server clock (the pinned time when a test pinned it);
//  - like(): LIKE that ignores letter case for every alphabet, not only ASCII;
//  - the collation LABCI: text compared without regard to case or trailing blanks.
// Returns an error text, empty on success.
QString registerSqliteExtensions(sqlite3* handle, SqliteClock* clock);

// Exposed for tests.
bool sqlLikeMatch(const QString& pattern, const QString& value, QChar escape = QChar());
int compareCaseInsensitiveRtrim(const QString& a, const QString& b);

} // namespace lab::db
