#include "corrections/creditmemo.h"

#include "databases/creditrules.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

namespace lab::corrections {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

ChargedItem itemOf(const db::Row& r, const QString& chargeSlip, const QString& code, const char* descriptionField)
{
    ChargedItem i;
    i.chargeSlip = chargeSlip;
    i.code = code;
    i.description = r.text(QLatin1String(descriptionField));
    i.revenueId = r.text(L("RevenueID"));
    i.quantity = r.integer(L("Quantity"));
    i.amount = r.money(L("Amount"));
    i.creditedQuantity = r.integer(L("CreditedQuantity"));
    i.creditedAmount = r.money(L("CreditedAmount"));
    i.found = true;
    return i;
}

} // namespace

ChargedItem chargedItem(db::Connection& c, const QString& chargeSlip, const QString& code)
{
    const db::Recordset rs = c.call(L("Laboratory..Lab_Cancel_GetCharges_PerItem"), {chargeSlip.trimmed(), code.trimmed()});
    if (rs.isEmpty())
        return {};
    return itemOf(rs.first(), chargeSlip.trimmed(), code.trimmed(), "Examination");
}

QList<ChargedItem> chargedItems(db::Connection& c, const QString& chargeSlip)
{
    QList<ChargedItem> out;
    for (const db::Row r : c.call(L("Laboratory..Lab_Cancel_CreditMemoGetCharges"), {chargeSlip.trimmed()}))
        out << itemOf(r, chargeSlip.trimmed(), r.text(L("Code")), "Description");
    return out;
}

bool isValidChargeSlip(db::Connection& c, const QString& chargeSlip, const QString& admission)
{
    const db::Recordset rs = c.call(L("LABORATORY..fn_LabCheckRefNum"), {chargeSlip.trimmed(), admission.trimmed()});
    return !rs.isEmpty() && rs.first().integer(L("IsValid")) != 0;
}

Money CreditLine::price() const { return databases::creditPrice(item.amount, item.quantity); }

Money CreditLine::credit() const
{
    return databases::creditAmount(item.amount, item.quantity, item.creditedAmount, item.creditedQuantity, quantity);
}

bool CreditLine::quantityValid() const
{
    return item.quantity > 0 && databases::creditQuantityValid(item.quantity, item.creditedQuantity, quantity);
}

QString saveCreditMemo(db::Connection& c, const QString& admission, const QString& employee, const QList<CreditLine>& lines)
{
    if (lines.isEmpty())
        return L("No items are posted in the list for Credit Memo generation.");
    try {
        db::Transaction tx(c);
        for (const CreditLine& l : lines)
            c.call(L("Laboratory..Lab_Cancel_CreditMemo"), {admission.trimmed(), l.item.chargeSlip, l.item.code, employee, QString::number(l.quantity),
                                                            QVariant::fromValue(l.credit()), QString::number(l.item.quantity)});
        tx.commit();
    } catch (const db::DbError& e) {
        return e.description();
    }
    return {};
}

void writeCreditMemoRows(db::Connection& c, const QString& employee, const QList<CreditLine>& lines)
{
    db::Transaction tx(c);
    c.execute(L("DELETE FROM LABORATORY..tbLabCreditMemo WHERE UserID = ?"), {employee});
    for (const CreditLine& l : lines)
        c.call(L("Laboratory..Lab_Cancel_CreditMemoDump"), {employee, l.item.chargeSlip, l.item.code, l.item.description, l.item.revenueId,
                                                            QVariant::fromValue(l.credit()), QString::number(l.quantity)});
    tx.commit();
}

QVariantList creditMemoFormParameters(const QString& employeeName, const QString& employeeCode, const QString& hospitalAddress,
                                      const QString& hospitalTin, const CreditMemoPatient& p)
{
    return {employeeName, QString(), hospitalAddress, QString(), QString(), employeeCode, hospitalTin, employeeCode,
            p.name, p.company, p.hospNum, p.room, p.doctor, p.age, p.sex, p.admission};
}

} // namespace lab::corrections
