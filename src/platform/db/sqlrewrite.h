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

// The column names of a result as the statement spells them. PostgreSQL
// folds an unquoted name or alias to lower case ("DiscPotency" comes back
// "discpotency"), SQLite keeps it: a heading made from a column name must
// read the same on both, so a name the server answered in lower case takes
// the spelling SQLite gives it: an alias's as written after AS, a column's
// as the schema declares it (SELECT * too), else as the statement mentions
// it; a name the statement quoted stays as quoted.
QStringList spelledAsWritten(const QString& sql, const QStringList& names);
// The declared spellings of the schema's column names (registered once).
void registerColumnSpellings(const QStringList& columns);

} // namespace lab::db
