#pragma once

// Writes one cash assessment: its item rows (LAB_AssessmentEntry, built by
// SaveAssessmentEntry) and the user-action log line, in one transaction. The
// caller has drawn the number before; a failure rolls everything back and
// reaches the caller as DbError, and the number is not given back.

#include "platform/db/connection.h"
#include "session/sharedroutines.h"

#include <QList>

namespace lab::cash {

void writeAssessment(db::Connection& c, const QList<AssessmentEntryValues>& rows, const QString& employeeCode,
                     const QString& logRemark);
// The same with every statement of the save in order (request-form rows,
// item and fee rows), for savers that write more than the items.
void writeAssessment(db::Connection& c, const QList<ProcedureCall>& calls, const QString& employeeCode, const QString& logRemark);

} // namespace lab::cash
