// Tables the fee reports read besides the bill lines.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addFeeReportTables(QList<Table>& t)
{
    // The cashier's official receipts as the billing module records them:
    // when each was issued, so that a line paid against a receipt has a date
    // of payment. Lines of billed patients are settled with their bill,
    // which the billing module does not tell this program.
    t << Table{QStringLiteral("BILLING"), QStringLiteral("tbCashReceipt"),
               {text(QStringLiteral("ORNumber")), datetime(QStringLiteral("ORDate")), money(QStringLiteral("Amount")),
                text(QStringLiteral("CashierID"))},
               {QStringLiteral("ORNumber")},
               {Index{{QStringLiteral("ORDate")}}}};
}

} // namespace lab::databases
