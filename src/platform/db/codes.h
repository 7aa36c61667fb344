#pragma once

// Master-file codes kept as text. A new row of a numbered list takes the
// next whole number; a row added under a code goes in by an insert of its
// key, never by changing a row that is already there, so that two
// workstations adding at the same moment never overwrite each other.

#include "platform/db/connection.h"

namespace lab::db {

// One more than the largest code made of digits only; codes that are not
// whole numbers ("A1", "HEMA") are skipped, on both engines. "1" for a list
// without a numeric code.
QString nextNumericCode(Connection& c, const QString& table, const QString& column);

// Inserts a row holding only its key, inside the caller's transaction; the
// save then fills it. False when the key is taken, by a row that another
// workstation committed meanwhile too (on PostgreSQL the insert waits for
// that workstation's save to end). The column must carry a unique key.
bool insertKey(Connection& c, const QString& table, const QString& column, const QString& code);

// insertKey under the next whole-number code, drawn again while another
// workstation takes the one drawn. Answers the code.
QString insertUnderNextCode(Connection& c, const QString& table, const QString& column);

// Makes the workstations adding to one list take turns until their
// transactions end, so that the test for a name and the insert after it are
// one step: a second workstation adding the same name waits for the first
// and then finds it. Call it inside the save's transaction, before the test.
// (SQLite's write transactions take turns already; PostgreSQL's do not.)
void lockListForAdding(Connection& c, const QString& table);

} // namespace lab::db
