#pragma once

#include "platform/db/connection.h"

namespace lab::mastertables {

// Writes one user-action log line inside the caller's save, under a
// savepoint of its own, so that a failing log line never undoes the save.
void logInsideSave(db::Connection& c, const QString& employeeCode, const QString& remark);

} // namespace lab::mastertables
