/*
 * Runs a cash assessment's statements and its log line as one transaction; the overload for entry
 * rows only turns them into calls first.
 */
#include "charging/cash/assessmentwriter.h"
#include "platform/db/transaction.h"

namespace lab::cash {

void writeAssessment(db::Connection& c, const QList<AssessmentEntryValues>& rows, const QString& employeeCode,
                     const QString& logRemark)
{
    QList<ProcedureCall> calls;
    for (const AssessmentEntryValues& v : rows)
        calls << SaveAssessmentEntry(v);
    writeAssessment(c, calls, employeeCode, logRemark);
}

void writeAssessment(db::Connection& c, const QList<ProcedureCall>& calls, const QString& employeeCode, const QString& logRemark)
{
    // The log line is inside the transaction too: a call that throws skips the commit for all of
    // them.
    db::Transaction tx(c);
    for (const ProcedureCall& call : calls)
        c.call(call.routine, call.args);
    LogUserUpdate(c, employeeCode, logRemark);
    tx.commit();
}

} // namespace lab::cash
