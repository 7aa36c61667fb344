/*
 * Sends the discharge notice procedures and carries out the clearance of an admission. The loading
 * functions pass a procedure's rows straight on, while the count and the pending check reduce them
 * to one value. ClearPatientForDischarge ties the pending check, the clearance and the log entry
 * together in one transaction.
 */
#include "accounts/dischargecore.h"
#include "platform/core/text.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

namespace lab::accounts {

db::Recordset LoadDischargeNotices(db::Connection& c, const QString& windowsUser)
{
    return c.call(QStringLiteral("Lab_LoadDischargeNotice"), {windowsUser});
}

int OpenDischargeNoticeCount(db::Connection& c, const QString& windowsUser)
{
    const db::Recordset rs = c.call(QStringLiteral("Lab_LoadDischargeNoticeCount"), {windowsUser});
    return rs.isEmpty() ? 0 : int(rs.first().integer(QStringLiteral("recCount")));
}

db::Recordset LoadDischargeNoticePatient(db::Connection& c, const QString& idNum, const QString& windowsUser)
{
    return c.call(QStringLiteral("Lab_LoadDischargeNoticePatient"), {idNum, windowsUser});
}

QString noticeDateText(const QDateTime& when)
{
    return text::dateTimeText(when);
}

bool HasPendingRequests(db::Connection& c, const QString& idNum)
{
    const db::Recordset rs = c.call(QStringLiteral("LABORATORY..Lab_CheckWithPending"), {idNum.trimmed(), QStringLiteral("LB")});
    // No row counts as nothing pending, so the clearance goes ahead.
    return !rs.isEmpty() && rs.first().integer(QStringLiteral("Total")) > 0;
}

ClearOutcome ClearPatientForDischarge(db::Connection& c, const QString& idNum, const QString& employeeCode,
                                      const QString& remarks, const QString& windowsUser)
{
    db::Transaction tx(c);
    if (HasPendingRequests(c, idNum))
        return ClearOutcome::WithPending;
    // The cut comes after the replacement, so it is the final text that is held to 30 characters.
    c.call(QStringLiteral("Lab_ClearPatientForDischarge"),
           {idNum, employeeCode, text::apostrophesToBackQuotes(remarks).left(30), windowsUser});
    // Logged before the commit: an exception here also keeps the clearance from being committed.
    LogUserUpdate(c, employeeCode, QStringLiteral("CLEARED PATIENT ") + idNum);
    tx.commit();
    return ClearOutcome::Cleared;
}

} // namespace lab::accounts
