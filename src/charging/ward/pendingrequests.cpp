/*
 * Helps a pending-request list: plain functions choose a row's colour and the search mode, and the
 * two database functions pass trimmed keys to stored procedures.
 */
#include "charging/ward/pendingrequests.h"
#include "platform/db/transaction.h"

namespace lab::ward {

bool isCancellationNotice(const QString& itemId) { return itemId.trimmed() == QLatin1String("00"); }

int pendingRowColour(const QString& stat, const QString& itemId, const QString& printed)
{
    // Later tests overwrite earlier ones, so the order of these ifs is the precedence: a STAT
    // notice already printed ends as kPrintedColour.
    int colour = 0;
    if (stat.trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
        colour = kStatColour;
    if (isCancellationNotice(itemId))
        colour = kNoticeColour;
    if (printed.trimmed().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0)
        colour = kPrintedColour;
    return colour;
}

QString pendingSearchMode(bool retrieveOPD, bool bloodBank)
{
    // The blood-bank flag raises the number for ward requests but lowers it for out-patient ones:
    // (false, true) gives "2", (true, true) gives "3".
    if (!retrieveOPD)
        return bloodBank ? QStringLiteral("2") : QStringLiteral("1");
    return bloodBank ? QStringLiteral("3") : QStringLiteral("4");
}

db::Recordset searchPending(db::Connection& c, const QString& mode, const QString& searchText)
{
    return c.call(QStringLiteral("laboratory..LAB_Get_NursingRequests"), {mode, searchText.trimmed().toUpper()});
}

void acknowledgeCancellation(db::Connection& c, const QString& idNum, const QString& itemId, const QString& requestNum,
                             const QString& employeeCode)
{
    db::Transaction tx(c);
    c.call(QStringLiteral("laboratory..lab_updatenurse"),
           {idNum.trimmed(), QString(), itemId.trimmed(), c.serverNow(), employeeCode, requestNum.trimmed()});
    tx.commit();
}

} // namespace lab::ward
