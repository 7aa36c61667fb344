// The least of the inventory module that the laboratory writes: the counter
// of reagent credit memos and the stock cards that give reagents back to
// stock. The inventory module owns both; these keep what the laboratory
// sends, nothing more.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addInventoryTables(QList<Table>& t)
{
    // One row: CreditMemo is the last reagent credit memo issued ("CR" and
    // the number).
    t << Table{QStringLiteral("INVENTORY"), QStringLiteral("tbinvchargeslip"),
               {bigint(QStringLiteral("CreditMemo"), QStringLiteral("0"))},
               {}, {}};

    // One row per stock card posted through Drug_AddStockCard: the 33 values
    // as the procedure received them, in its own order (Value01 the first),
    // and when it was posted. The few the laboratory reads back have their
    // meaning in the procedure's comment.
    QList<Column> cols{identity(QStringLiteral("StockCardID")), datetime(QStringLiteral("PostedDate"))};
    for (int i = 1; i <= 33; ++i)
        cols << text(QStringLiteral("Value%1").arg(i, 2, 10, QLatin1Char('0')));
    Index byItem;
    byItem.columns = {QStringLiteral("Value05"), QStringLiteral("Value09")};
    t << Table{QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), cols, {}, {byItem}};
}

} // namespace lab::databases
