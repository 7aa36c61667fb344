#include "mastertables/savelog.h"
#include "platform/db/transaction.h"

namespace lab::mastertables {

void logInsideSave(db::Connection& c, const QString& employeeCode, const QString& remark)
{
    try {
        db::Transaction sp(c);
        c.call(QStringLiteral("BUILD_FILE..spBuild_LogUserUpdate"), {employeeCode, QStringLiteral("LB"), remark});
        sp.commit();
    } catch (const db::DbError&) {
        // The save stands without its log line.
    }
}

} // namespace lab::mastertables
