/*
 * Turns the arguments of billing's advice procedure into checked rows and inserts them into
 * tbCashCMAdvice. cmAdviceRow throws on a blank advice number before it builds a row, and its rows
 * have the shape writeCMAdviceRows binds.
 */
#include "databases/cmadvice.h"

#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

namespace lab::databases {

QVariantList cmAdviceRow(const db::ProcArgs& a)
{
    if (a.text(1).trimmed().isEmpty())
        throw db::DbError(QStringLiteral("A credit-memo advice line needs its advice number."));
    // Same order as the first nine columns of the INSERT below; change both together.
    return {a.text(0).trimmed(),
            a.text(1).trimmed(),
            a.text(2).trimmed(),
            a.text(3).trimmed(),
            a.text(4).trimmed(),
            QVariant::fromValue(a.amount(5, QStringLiteral("amount"))),
            a.quantity(6, QStringLiteral("quantity"), 10, 2, QStringLiteral("1")),
            QVariant::fromValue(a.amount(7, QStringLiteral("refund"))),
            a.text(8).trimmed()};
}

void writeCMAdviceRows(db::Connection& c, const QList<QVariantList>& rows)
{
    // Nine values are bound per row; getdate() fills the tenth column, AdviceDate.
    db::insertRows(c,
                   QStringLiteral("INSERT INTO BILLING..tbCashCMAdvice (Department, AdviceNum, ORNumber, PatientName, ItemID, Amount, Quantity, "
                                  "Refund, EmployeeCode, AdviceDate) VALUES "),
                   db::placeholderRow(9, QStringLiteral(", getdate()")), 9, rows);
}

} // namespace lab::databases
