/*
 * Refills the print work table for one employee, whose code keys both the delete and the inserted
 * rows.
 */
#include "charging/posting/workslip.h"
#include "platform/db/transaction.h"

namespace lab::posting {

void writeChargeSlipWorkRows(db::Connection& c, const QString& employeeCode, const QList<WorkSlipLine>& lines)
{
    db::Transaction tx(c);
    // Runs even for an empty list, which therefore just clears the employee's old rows.
    c.execute(QStringLiteral("delete from laboratory..tbLabChargeSlip where userId = ?"), {employeeCode});
    for (const WorkSlipLine& l : lines)
        c.call(QStringLiteral("laboratory..lab_savechargeslip2"),
               {l.code, l.description, QVariant::fromValue(l.quantity), QVariant::fromValue(l.amount), l.remarks, employeeCode});
    tx.commit();
}

} // namespace lab::posting
