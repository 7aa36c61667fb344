/*
 * Reads what a charge slip charged and what earlier memos credited, works out the money of a
 * partial credit and stores the memo. chargedItem() and chargedItems() both fill their items
 * through itemOf() and readLines(). A CreditLine holds such an item and derives its amounts from
 * it on each call, so the two writers at the end send figures computed at that moment, not stored
 * ones.
 */
#include "corrections/creditmemo.h"

#include "databases/billreversal.h"
#include "databases/creditrules.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

namespace lab::corrections {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// The description column is a parameter because the two procedures name it differently:
// "Examination" for one item, "Description" for the whole slip. The lines stay empty here;
// readLines() adds them afterwards.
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

// The item's charged lines, with what is open on each.
void readLines(db::Connection& c, ChargedItem& item, const QString& idNum)
{
    // The revenue ID picks which kind of bill line is searched: "LB" means exams, anything else
    // fees. The item must therefore have its revenueId before this runs.
    const databases::BillLineKind kind = item.revenueId == L("LB") ? databases::BillLineKind::Exam : databases::BillLineKind::Fee;
    // Quantities are held in hundredths, so 300 divided by 100 gives 3 whole units, the unit in
    // which a memo counts.
    for (const databases::ChargedBillLine& l : databases::chargedBillLines(c, idNum, item.chargeSlip, item.code, kind, false))
        item.lines << databases::CreditableLine{l.quantity.cents() / 100, l.amount, l.openQuantity.cents() / 100, l.openAmount};
}

QString admissionOf(db::Connection& c, const QString& chargeSlip)
{
    // MAX reduces the slip's rows to one admission number; a slip without rows yields an empty
    // string.
    return c.scalar(L("SELECT MAX(IdNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ?"), {chargeSlip}).toString().trimmed();
}

} // namespace

ChargedItem chargedItem(db::Connection& c, const QString& chargeSlip, const QString& code)
{
    const db::Recordset rs = c.call(L("Laboratory..Lab_Cancel_GetCharges_PerItem"), {chargeSlip.trimmed(), code.trimmed()});
    // A default ChargedItem has found false and quantity 0, which quantityValid() rejects.
    if (rs.isEmpty())
        return {};
    ChargedItem item = itemOf(rs.first(), chargeSlip.trimmed(), code.trimmed(), "Examination");
    readLines(c, item, admissionOf(c, chargeSlip.trimmed()));
    return item;
}

QList<ChargedItem> chargedItems(db::Connection& c, const QString& chargeSlip)
{
    QList<ChargedItem> out;
    for (const db::Row r : c.call(L("Laboratory..Lab_Cancel_CreditMemoGetCharges"), {chargeSlip.trimmed()})) {
        // The item is appended first and its lines are then read into the stored element through
        // last(). The admission comes from the row itself, so the lookup that chargedItem() makes
        // is not needed here.
        out << itemOf(r, chargeSlip.trimmed(), r.text(L("Code")), "Description");
        readLines(c, out.last(), r.text(L("IdNum")).trimmed());
    }
    return out;
}

bool isValidChargeSlip(db::Connection& c, const QString& chargeSlip, const QString& admission)
{
    const db::Recordset rs = c.call(L("LABORATORY..fn_LabCheckRefNum"), {chargeSlip.trimmed(), admission.trimmed()});
    // No row at all counts as not valid, the same as a zero in IsValid.
    return !rs.isEmpty() && rs.first().integer(L("IsValid")) != 0;
}

Money CreditLine::price() const { return databases::creditPrice(item.amount, item.quantity); }

Money CreditLine::credit() const
{
    // With charged lines known, the credit is spread over them at their own prices; without them
    // it is worked out from the item's totals and what was credited before.
    if (!item.lines.isEmpty())
        return databases::spreadCreditAmount(item.lines, quantity);
    return databases::creditAmount(item.amount, item.quantity, item.creditedAmount, item.creditedQuantity, quantity);
}

bool CreditLine::quantityValid() const
{
    // The test for a positive quantity comes first, so an item that was not found is refused
    // before the rule is asked.
    return item.quantity > 0 && databases::creditQuantityValid(item.quantity, item.creditedQuantity, quantity);
}

QString saveCreditMemo(db::Connection& c, const QString& admission, const QString& employee, const QList<CreditLine>& lines)
{
    if (lines.isEmpty())
        return L("No items are posted in the list for Credit Memo generation.");
    // The transaction lives inside the lambda, so a second attempt opens its own. An exception
    // from any line leaves before commit().
    const auto attempt = [&] {
        db::Transaction tx(c);
        for (const CreditLine& l : lines)
            c.call(L("Laboratory..Lab_Cancel_CreditMemo"), {admission.trimmed(), l.item.chargeSlip, l.item.code, employee, QString::number(l.quantity),
                                                            QVariant::fromValue(l.credit()), QString::number(l.item.quantity)});
        tx.commit();
    };
    // A memo that the engine gave up for a deadlock or a serialization
    // failure is tried once more before its failure is told.
    const bool mayRetry = !c.inTransaction();
    // The outer try is needed because a failure of the second attempt, thrown inside the inner
    // handler, is not caught by that handler. Either failure thus ends as the returned message.
    try {
        try {
            attempt();
        } catch (const db::DbError& e) {
            // Inside a caller's transaction there is no second try: a deadlock undoes the caller's
            // earlier work too, and repeating only the memo would save it without that work.
            if (!mayRetry || !databases::retryAfterConflict(e))
                throw;
            attempt();
        }
    } catch (const db::DbError& e) {
        return e.description();
    }
    return {};
}

void writeCreditMemoRows(db::Connection& c, const QString& employee, const QList<CreditLine>& lines)
{
    // The delete and the new rows share one commit, so a failure midway does not leave a
    // half-filled form. Unlike saveCreditMemo(), a database error here goes on to the caller.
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
    // The form takes its values by position. The employee code is given twice, as the sixth and
    // eighth value, and the second, fourth and fifth stay empty to keep the rest in place.
    return {employeeName, QString(), hospitalAddress, QString(), QString(), employeeCode, hospitalTin, employeeCode,
            p.name, p.company, p.hospNum, p.room, p.doctor, p.age, p.sex, p.admission};
}

} // namespace lab::corrections
