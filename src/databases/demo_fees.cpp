// The cashier's receipts of the demo history: each official receipt that a
// walk-in's charged lines carry was issued the same day, or for a few the
// next morning, so that the commission by date of payment has dates to read.
// Seeded, so every rebuild writes the same dates.
#include "databases/databases.h"
#include "platform/core/money.h"
#include "platform/db/transaction.h"

#include <QRandomGenerator>

namespace lab::databases {

using namespace lab::db;

void loadDemoReceipts(Connection& c)
{
    QRandomGenerator rng(51);
    Transaction tx(c);
    for (const Row r : c.query(QStringLiteral("SELECT m.ORNum, MAX(m.RequestDate) AS Charged, SUM(m.Amount + COALESCE(m.ReaderFee, 0)) AS Amount "
                                              "FROM LABORATORY..tbLabMaster m WHERE COALESCE(m.ORNum, '') <> '' AND NOT EXISTS "
                                              "(SELECT 1 FROM BILLING..tbCashReceipt o WHERE o.ORNumber = m.ORNum) GROUP BY m.ORNum ORDER BY m.ORNum"))) {
        const QDateTime charged = r.dateTime(QStringLiteral("Charged"));
        const QDateTime paid = rng.bounded(100u) < 80 ? charged.addSecs(1800) : QDateTime(charged.date().addDays(1), QTime(8, 30));
        c.execute(QStringLiteral("INSERT INTO BILLING..tbCashReceipt (ORNumber, ORDate, Amount, CashierID) VALUES (?, ?, ?, 'CASHIER1')"),
                  {r.text(QStringLiteral("ORNum")).trimmed(), paid, QVariant::fromValue(r.money(QStringLiteral("Amount")))});
    }
    tx.commit();
}

} // namespace lab::databases
