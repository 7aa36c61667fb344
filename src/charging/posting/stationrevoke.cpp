/*
 * Revokes station request lines through the stored procedure, singly inside a caller's transaction
 * or as a list in a transaction of its own. RevokeRequests filters the list, takes one server time
 * and hands each line to revokeStationLine, whose DbError ends the whole batch.
 */
#include "charging/posting/stationrevoke.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

namespace lab::posting {

QString noOrderToRevokeMessage() { return QStringLiteral("No order to revoke."); }
QString revokeLogText(const QString& stationRequestNum) { return QStringLiteral("Revoked Nurse Request: ") + stationRequestNum.trimmed(); }

void revokeStationLine(db::Connection& c, const QString& idNum, const RevokeLine& line, const QDateTime& when,
                       const QString& employeeCode, const QString& remark)
{
    // Returning quietly lets callers such as SendForPayment pass lines added at the laboratory
    // without testing them first.
    if (line.stationRequestNum.trimmed().isEmpty())
        return;
    // The procedure takes its values by position, so the empty second value must stay in its
    // place.
    QVariantList args{idNum.trimmed(), QString(), line.examCode.trimmed(), when, employeeCode.trimmed(), line.stationRequestNum.trimmed(),
                      QStringLiteral("R")};
    if (!remark.isEmpty())
        args << remark;
    c.call(QStringLiteral("laboratory..lab_updatenurse_Revoke"), args);
}

void RevokeRequests(db::Connection& c, const QString& idNum, const QList<RevokeLine>& lines, const QString& employeeCode,
                    const RevokeOptions& options)
{
    QList<RevokeLine> work;
    for (const RevokeLine& l : lines)
        if (!l.stationRequestNum.trimmed().isEmpty())
            work << l;
    // Refused before the server is asked for the time or a transaction is opened.
    if (work.isEmpty())
        throw db::DbError(noOrderToRevokeMessage());
    const QDateTime when = c.serverNow();
    // The log rows share this transaction, so a refused line also takes back the log entries of
    // the lines before it.
    db::Transaction tx(c);
    for (const RevokeLine& l : work) {
        revokeStationLine(c, idNum, l, when, employeeCode, options.remark);
        if (options.logEachLine)
            LogUserUpdate(c, employeeCode, revokeLogText(l.stationRequestNum));
    }
    tx.commit();
}

} // namespace lab::posting
