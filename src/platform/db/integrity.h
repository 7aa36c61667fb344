#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QStringList>

namespace lab::db {

// The integrity check of one hospital database: no problems means sound.
struct IntegrityResult {
    QString database;
    QStringList problems;
};

// Checks every hospital database on the connection's engine: SQLite's own
// integrity check of each file; on PostgreSQL the amcheck checks of every
// table and index of each schema (where amcheck cannot be had, every table
// is read through, which finds pages that cannot be read, and notes gets
// the words that say the deeper check was skipped and why).
QList<IntegrityResult> checkIntegrity(Connection& c, QStringList* notes = nullptr);

} // namespace lab::db
