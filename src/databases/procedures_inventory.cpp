// The inventory module's stock-card procedure, as far as the laboratory
// calls it: it keeps the 33 values of one stock card.
#include "databases/databases.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

void registerInventoryProcedures()
{
    // Posts one stock card. Of its 33 values the laboratory's reagent return
    // sends, among others: 5 the item, 7 the date, 9 the charge slip, 10 the
    // quantity, 12 the amount and 23 the credit-memo number. The card's date
    // is the server's whatever the caller sends, so that a workstation's
    // clock never dates stock.
    ProcedureRegistry::instance().add({QStringLiteral("INVENTORY.Drug_AddStockCard"), 33, 33, true, [](Connection& c, const ProcArgs& a) {
        QStringList names{QStringLiteral("PostedDate")};
        QStringList marks{QStringLiteral("getdate()")};
        QVariantList values;
        for (int i = 0; i < 33; ++i) {
            names << QStringLiteral("Value%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            marks << QStringLiteral("?");
            values << (i == 6 ? QVariant(c.serverNow()) : QVariant(a.text(i)));
        }
        if (a.text(4).trimmed().isEmpty())
            throw DbError(QStringLiteral("A stock card needs an item."));
        c.execute(QStringLiteral("INSERT INTO INVENTORY..tbInvStockCard (%1) VALUES (%2)").arg(names.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
                  values);
        return Recordset();
    }});
}

} // namespace lab::databases
