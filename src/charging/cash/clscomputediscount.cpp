/*
 * Looks up a patient's discount on one item through the Radiology and Patient_Data databases. Each
 * amount method goes through discountRow, which first refreshes the discount type and
 * classification and then asks for the item's row. The setters must have supplied the patient and
 * the revenue id before that.
 */
#include "charging/cash/clscomputediscount.h"
#include "session/modmain.h"

namespace lab {

db::Connection& clsComputeDiscount::conn()
{
    // A connection set on the object wins over the module's; with neither, DbError is thrown, so
    // callers meet it like a failed query.
    db::ConnectionPtr c = m_connection ? m_connection : modMain().Connection;
    if (!c)
        throw db::DbError(QStringLiteral("The module is not connected to the databases."));
    return *c;
}

void clsComputeDiscount::getDiscountType()
{
    const db::Recordset rs = conn().call(QStringLiteral("Radiology..spRadio_GetDiscountType"), {m_hospNum, m_idNum});
    m_discountType = rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("DiscType"));
}

void clsComputeDiscount::getMSSClassification()
{
    const db::Recordset rs = conn().query(QStringLiteral("SELECT MSSClassification FROM Patient_Data..tbMaster WHERE HospNum = ?"),
                                          {m_hospNum.trimmed()});
    m_mssClassification = rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("MSSClassification"));
}

db::Recordset clsComputeDiscount::discountRow(const QString& itemCode)
{
    // Both look-ups store into members that the call below passes on, so they must come first. One
    // amount therefore costs three database calls; net amount and discount of one item cost six.
    getDiscountType();
    getMSSClassification();
    return conn().call(QStringLiteral("Radiology..spRadio_GetDiscount"), {m_revenueId, itemCode, m_discountType, m_mssClassification});
}

Money clsComputeDiscount::NetAmount(const QString& itemCode)
{
    const db::Recordset rs = discountRow(itemCode);
    m_netAmount = rs.isEmpty() ? Money() : rs.first().money(QStringLiteral("NetAmount"));
    return m_netAmount;
}

Money clsComputeDiscount::DiscountAmount(const QString& itemCode)
{
    const db::Recordset rs = discountRow(itemCode);
    m_discountAmount = rs.isEmpty() ? Money() : rs.first().money(QStringLiteral("Discount"));
    return m_discountAmount;
}

Money clsComputeDiscount::ItemPrice(const QString& itemCode)
{
    // Unlike the net amount and the discount, the price is not kept in a member.
    const db::Recordset rs = discountRow(itemCode);
    return rs.isEmpty() ? Money() : rs.first().money(QStringLiteral("Price"));
}

QString clsComputeDiscount::DiscountName()
{
    getDiscountType();
    return nameOf(m_discountType);
}

QString clsComputeDiscount::nameOf(const QString& discountType)
{
    // Blanks and case are ignored: " sm " is found as SM.
    const QString t = discountType.trimmed().toUpper();
    if (t == QLatin1String("SM")) return QStringLiteral("Senior Citizen");
    if (t == QLatin1String("QF")) return QStringLiteral("Med.Social Service Discount");
    if (t == QLatin1String("GE")) return QStringLiteral("Gov`t Employees Discount");
    if (t == QLatin1String("GD")) return QStringLiteral("Gov`t Employees Dependent Discount");
    if (t == QLatin1String("KE")) return QStringLiteral("RUDA Employees Discount");
    if (t == QLatin1String("KD")) return QStringLiteral("RUDA Employees Dependent Discount");
    return QString();
}

} // namespace lab
