#include "charging/cash/assessmentwriter.h"
#include "platform/db/transaction.h"

namespace lab::cash {

void writeAssessment(db::Connection& c, const QList<AssessmentEntryValues>& rows, const QString& employeeCode,
                     const QString& logRemark)
{
    db::Transaction tx(c);
    for (const AssessmentEntryValues& v : rows) {
        const ProcedureCall call = SaveAssessmentEntry(v);
        c.call(call.routine, call.args);
    }
    LogUserUpdate(c, employeeCode, logRemark);
    tx.commit();
}

} // namespace lab::cash
