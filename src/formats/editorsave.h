#pragma once

// The save of the normal-value and reagent editors: their statements in one
// transaction, the user-action log line under a savepoint of its own (so
// that it never undoes the save), then the commit.

#include "platform/db/connection.h"

#include <functional>

namespace lab::formats {

// Runs the statements, which answer the log line's text ("" for none), and
// commits. Throws DbError, writing nothing, when a statement fails.
void saveInOneTransaction(db::Connection& c, const QString& employeeCode, const std::function<QString()>& statements);

// A stored status flag as the editors' Active boxes show it: ticked for the
// empty text, "True" and any number other than 0; not ticked for "0",
// "False" and any other text.
bool statusTicked(const QString& stored);

} // namespace lab::formats
