/*
 * Ties a print to its database mark: the caller's print function runs first, and its answer
 * decides whether anything is written. The mark and the log line then share one transaction, so an
 * error in either undoes both.
 */
#include "charging/cash/acknowledgement.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

namespace lab::cash {

namespace {

void markAcknowledged(db::Connection& c, AckMark mark, const QString& number, const QString& employeeCode)
{
    // An empty number skips only the mark; acknowledgeRequest still writes its log line.
    const QString n = number.trimmed();
    if (n.isEmpty())
        return;
    if (mark == AckMark::AssessmentPrinted)
        // A taken-up receipt was posted as one slip, whatever number of
        // assessments it paid: the slip printed acknowledges all of them.
        c.execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET Printed = 'Y' WHERE RefNum = ? OR (Posted <> 0 AND ORNumber IN "
                                 "(SELECT t.ORNumber FROM BILLING..tbCashAssessment t WHERE t.RefNum = ? AND t.Posted <> 0 "
                                 "AND COALESCE(t.ORNumber, '') <> ''))"),
                  {n, n});
    else
        c.execute(QStringLiteral("UPDATE STATION..tbNurseLogbook SET RequestPrintDate = ?, RequestPrintedBy = ? "
                                 "WHERE RevenueID = 'LB' AND RefNum = ?"),
                  {c.serverNow(), employeeCode, n});
}

} // namespace

bool acknowledgeRequest(db::Connection& c, const std::function<bool()>& print, AckMark mark, const QString& number,
                        const QString& employeeCode, const QString& logText)
{
    // Printing happens before the transaction opens, so no rows stay locked while a viewer or
    // printer is busy.
    if (!print())
        return false;
    db::Transaction tx(c);
    markAcknowledged(c, mark, number, employeeCode);
    LogUserUpdate(c, employeeCode, logText);
    tx.commit();
    return true;
}

} // namespace lab::cash
