/*
 * Checks a typed quantity and finds the specimens for an exam; each function hands back a plain
 * result and leaves showing messages to the caller.
 */
#include "charging/entry/linerules.h"
#include "platform/core/money.h"

#include <limits>

namespace lab::entry {

QuantityCheck checkQuantity(const QString& typed, qint64 maxQty)
{
    const QString t = typed.trimmed();
    bool ok = false;
    const Money m = Money::fromText(t, &ok);
    if (!ok || t.isEmpty())
        return {1, QuantityFault::NotNumeric};
    // "12" is 1200 cents and passes as 12, while "12.00" is refused for its point, although it is
    // whole.
    if (t.contains(QLatin1Char('.')) || m.cents() <= 0 || m.cents() % 100 != 0)
        return {1, QuantityFault::Invalid};
    const qint64 q = m.cents() / 100;
    // A maxQty of zero or less sets no maximum, but the quantity must still fit an int.
    if ((maxQty > 0 && q > maxQty) || q > std::numeric_limits<int>::max())
        return {1, QuantityFault::AboveMaximum};
    return {q, QuantityFault::None};
}

QString invalidQuantityMessage() { return QStringLiteral("Invalid quantity value!"); }
QString aboveMaximumMessage()
{
    return QStringLiteral("Quantity entered exceeded maximum value!\r\nQuantity will be changed to 1.\r\nPlease double check quantity entry.");
}
QString aboveMaximumTitle() { return QStringLiteral("Invalid Quantity Entry"); }

SpecimenChoice examSpecimens(db::Connection& c, const QString& examCode, const QString& typed)
{
    SpecimenChoice s;
    s.rows = c.call(QStringLiteral("Laboratory..Lab_Get_Specimen"), {examCode, typed});
    if (s.rows.rowCount() == 1) {
        s.single = true;
        return s;
    }
    // No match for the typed text brings a second call without it, which may return several rows;
    // if that is empty too, the single row "0", "None" is supplied.
    if (s.rows.isEmpty())
        s.rows = c.call(QStringLiteral("Laboratory..Lab_Get_Specimen"), {examCode, QString()});
    if (s.rows.isEmpty()) {
        s.rows = db::Recordset({QStringLiteral("Code"), QStringLiteral("Specimen")}, {{QStringLiteral("0"), QStringLiteral("None")}});
        s.single = true;
    }
    return s;
}

} // namespace lab::entry
