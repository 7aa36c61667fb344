#pragma once

#include "platform/db/connectionsettings.h"

#include <QString>

namespace lab::db {

// Rewrites the statement text the windows write into what the engine takes:
//  - "Laboratory..tbLabSetUp" and "Laboratory.dbo.tbLabSetUp" become
//    "Laboratory.tbLabSetUp";
//  - isnull(a, b) becomes COALESCE(a, b);
//  - on SQLite, the qualifier LABORATORY becomes "main" (LABORATORY is the
//    main database file; the nine others are attached under their names).
// String literals, quoted identifiers and comments are left untouched.
QString rewriteSql(const QString& sql, Engine engine);

// "Laboratory..Lab_GetUserRights", "LABORATORY.dbo.lab_getuserrights" and
// "Lab_GetUserRights" all name "LABORATORY.LAB_GETUSERRIGHTS": the key under
// which procedures are registered.
QString normalizeRoutineName(const QString& name);

} // namespace lab::db
