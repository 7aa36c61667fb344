#pragma once

// A patient's discount on one priced item: the patient's discount type and
// social-service (MSS) classification, and from them the item's net amount,
// discount and price, with a readable name of the discount type. Set HospNum,
// IdNum and RevenueID, then ask per item.
//
// Every answer is the look-up's own: a look-up that finds no row clears what
// it would have set (type, classification, amounts), so that no call ever
// answers another patient's or another item's values. A NULL amount reads 0.

#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QString>

namespace lab {

class clsComputeDiscount {
public:
    // The connection the look-ups run on; the module's when none is set.
    void setConnection(db::ConnectionPtr c) { m_connection = std::move(c); }
    void setHospNum(const QString& v) { m_hospNum = v; }
    void setIdNum(const QString& v) { m_idNum = v; }
    void setRevenueID(const QString& v) { m_revenueId = v; }

    const QString& DiscountType() const { return m_discountType; }
    const QString& MSSClassification() const { return m_mssClassification; }

    Money NetAmount(const QString& itemCode);
    Money DiscountAmount(const QString& itemCode);
    Money ItemPrice(const QString& itemCode);

    void getDiscountType();
    void getMSSClassification();
    // Looks the type up afresh and answers its name ("" for an unknown code).
    QString DiscountName();

    // The name of a discount type code.
    static QString nameOf(const QString& discountType);

private:
    db::Connection& conn();
    db::Recordset discountRow(const QString& itemCode);

    db::ConnectionPtr m_connection;
    QString m_hospNum, m_idNum, m_revenueId;
    QString m_discountType, m_mssClassification;
    Money m_discountAmount, m_netAmount;
};

} // namespace lab
