// Procedures of the credit memo: what an admission's charge slips charged,
// item by item, what earlier memos credited of it, and the memo line that
// credits part or all of an item by a reversal line of its own in the bill.
//
// An item is a bill line key of a charge slip: an exam or profile ("LB") or
// a reader's fee ("MD", billed under "PF"). Its charged quantity and amount
// are the slip's bill lines of that key, cancellations netted out, memo
// reversals (SpecialFlag "CM") left out; what memos credited is kept in
// LABORATORY..tbLabRefund (Kind "M").
#include "databases/creditrules.h"
#include "databases/databases.h"
#include "databases/requestrules.h"
#include "platform/core/money.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const char* const kQuantityMessage = "Quantity should not be greater than or less than the quantity issued.";

QString admissionOf(Connection& c, const QString& refNum)
{
    return c.scalar(L("SELECT MAX(IdNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ?"), {refNum}).toString().trimmed();
}

// The charged items of a slip: RefNum, IdNum, Code, Description, Quantity,
// Amount, Reader (the fee's reader, else empty), CreditedQuantity,
// CreditedAmount, TransDate, RevenueID. An item whose code is given alone.
Recordset chargedItems(Connection& c, const QString& refNum, const QString& code = QString())
{
    Recordset out({L("RefNum"), L("IdNum"), L("Code"), L("Description"), L("Quantity"), L("Amount"), L("Reader"), L("CreditedQuantity"),
                   L("CreditedAmount"), L("TransDate"), L("RevenueID")});
    const QString idNum = admissionOf(c, refNum);
    if (idNum.isEmpty())
        return out;
    QString sql = L("SELECT b.ItemID, CASE WHEN b.RevenueID = 'PF' THEN 'MD' ELSE 'LB' END AS Revenue, SUM(b.Quantity) AS Quantity, "
                    "SUM(b.Amount) AS Amount, MIN(b.TransDate) AS TransDate, MIN(b.BillLineID) AS FirstLine, "
                    "MAX(COALESCE(e.LabExam, '')) AS Exam, MAX(COALESCE(d.LastName || ', ' || d.FirstName, '')) AS Reader FROM ")
                  + billTableFor(idNum)
                  + L(" b LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = b.ItemID AND b.RevenueID <> 'PF' "
                      "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = b.ItemID AND b.RevenueID = 'PF' "
                      "WHERE b.RefNum = ? AND b.IdNum = ? AND COALESCE(b.SpecialFlag, '') <> 'CM'");
    QVariantList params{refNum, idNum};
    if (!code.isEmpty()) {
        sql += L(" AND b.ItemID = ?");
        params << code;
    }
    sql += L(" GROUP BY b.ItemID, CASE WHEN b.RevenueID = 'PF' THEN 'MD' ELSE 'LB' END HAVING SUM(b.Quantity) > 0 ORDER BY MIN(b.BillLineID)");
    for (const Row r : c.query(sql, params)) {
        const QString revenue = r.text(L("Revenue"));
        const Recordset credited = c.query(L("SELECT COALESCE(SUM(Quantity), 0) AS Q, COALESCE(SUM(Amount), 0) AS A FROM LABORATORY..tbLabRefund "
                                             "WHERE Kind = 'M' AND RefNum = ? AND ItemID = ? AND RevenueID = ?"),
                                           {refNum, r.text(L("ItemID")), revenue});
        const bool fee = revenue == L("MD");
        out.appendRow({refNum, idNum, r.text(L("ItemID")), fee ? L("PROFESSIONAL FEE - ") + r.text(L("Reader")) : r.text(L("Exam")),
                       qint64(Money::fromVariant(r.value(L("Quantity"))).cents() / 100), QVariant::fromValue(r.money(L("Amount"))),
                       fee ? r.text(L("ItemID")) : QString(), qint64(Money::fromVariant(credited.first().value(L("Q"))).cents() / 100),
                       QVariant::fromValue(credited.first().money(L("A"))), r.value(L("TransDate")), revenue});
    }
    return out;
}

} // namespace

void registerCreditMemoProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // Whether a charge slip belongs to an admission: one row, IsValid 1 or 0.
    r.add({L("LABORATORY.fn_LabCheckRefNum"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               const bool valid = !c.query(L("SELECT 1 FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND IdNum = ? LIMIT 1"),
                                           {a.text(0).trimmed(), a.text(1).trimmed()})
                                       .isEmpty();
               return Recordset({L("IsValid")}, {{valid ? 1 : 0}});
           }});

    // The charge slips of an admission (section: those with an exam of the
    // section; empty: all): RefNum, TransDate, PreparedBy.
    r.add({L("LABORATORY.Lab_Cancel_GetRefNum"), 1, 2, false, [](Connection& c, const ProcArgs& a) {
               QString sql = L("SELECT m.RefNum, MIN(m.TransDate) AS TransDate, MAX(COALESCE(m.UserID, '')) AS PreparedBy "
                               "FROM LABORATORY..tbLabMaster m WHERE m.IdNum = ? AND COALESCE(m.RefNum, '') <> ''");
               QVariantList params{a.text(0).trimmed()};
               if (!a.text(1).trimmed().isEmpty()) {
                   sql += L(" AND EXISTS (SELECT 1 FROM BUILD_FILE..tbCoLabExam e WHERE e.LabExamID = m.ItemID AND e.SectionID = ?)");
                   params << a.text(1).trimmed();
               }
               return c.query(sql + L(" GROUP BY m.RefNum ORDER BY MIN(m.TransDate), m.RefNum"), params);
           }});

    // The charged items of a charge slip with what earlier memos credited
    // (columns of chargedItems above).
    r.add({L("LABORATORY.Lab_Cancel_CreditMemoGetCharges"), 1, 1, false,
           [](Connection& c, const ProcArgs& a) { return chargedItems(c, a.text(0).trimmed()); }});

    // One charged item of a slip: Quantity, Examination, Amount, RevenueID
    // (and what memos credited); no row when the slip does not charge it.
    r.add({L("LABORATORY.Lab_Cancel_GetCharges_PerItem"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               const QString code = a.text(1).trimmed();
               Recordset out({L("Quantity"), L("Examination"), L("Amount"), L("RevenueID"), L("CreditedQuantity"), L("CreditedAmount")});
               if (code.isEmpty())
                   return out;
               for (const Row i : chargedItems(c, a.text(0).trimmed(), code))
                   out.appendRow({i.value(L("Quantity")), i.value(L("Description")), i.value(L("Amount")), i.value(L("RevenueID")),
                                  i.value(L("CreditedQuantity")), i.value(L("CreditedAmount"))});
               return out;
           }});

    // Credits an item of a slip of the admission (admission, slip, code,
    // employee, quantity to credit, the amount the window showed, the
    // charged quantity). The credit is computed here from the stored lines
    // and never exceeds what earlier memos left; the bill gets a reversal
    // line under the item's revenue code, the memo line is kept, and an
    // exam credited whole without a result has its master lines marked "C"
    // (a profile's members with it). One row: Quantity, Amount credited.
    r.add({L("LABORATORY.Lab_Cancel_CreditMemo"), 5, 7, true, [](Connection& c, const ProcArgs& a) {
               const QString idNum = a.text(0).trimmed();
               const QString refNum = a.text(1).trimmed();
               const QString code = a.text(2).trimmed();
               const QString employee = a.text(3).trimmed();
               if (c.query(L("SELECT 1 FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND IdNum = ? LIMIT 1"), {refNum, idNum}).isEmpty())
                   throw DbError(L("Charge slip %1 is not one of admission %2.").arg(refNum, idNum));
               const Recordset items = chargedItems(c, refNum, code);
               if (items.isEmpty())
                   throw DbError(L("Charge slip %1 does not charge %2.").arg(refNum, code));
               const Row item = items.first();
               bool whole = false;
               const double typed = a.text(4).trimmed().toDouble(&whole);
               const qint64 quantity = qint64(typed);
               const qint64 charged = item.integer(L("Quantity"));
               const qint64 credited = item.integer(L("CreditedQuantity"));
               if (!whole || typed != double(quantity) || charged <= 0 || !creditQuantityValid(charged, credited, quantity))
                   throw DbError(L(kQuantityMessage));
               const Money amount = creditAmount(item.money(L("Amount")), charged, item.money(L("CreditedAmount")), credited, quantity);
               const QString revenue = item.text(L("RevenueID"));
               const QString bill = billTableFor(idNum);
               c.execute(L("INSERT INTO ") + bill
                             + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, RoomID, PatientType, DoctorID, "
                                 "SpecialFlag, StudyAccount, PostedDate) "
                                 "SELECT HospNum, IdNum, getdate(), RevenueID, ItemID, ?, RefNum, ?, ?, RoomID, PatientType, DoctorID, 'CM', "
                                 "StudyAccount, getdate() FROM ")
                             + bill
                             + L(" WHERE BillLineID = (SELECT MIN(BillLineID) FROM ") + bill
                             + L(" WHERE RefNum = ? AND IdNum = ? AND ItemID = ? AND Quantity > 0 AND ")
                             + (revenue == L("MD") ? L("RevenueID = 'PF')") : L("COALESCE(RevenueID, '') <> 'PF')")),
                         {-quantity, QVariant::fromValue(-amount), employee, refNum, idNum, code});
               c.execute(L("INSERT INTO LABORATORY..tbLabRefund (Kind, RefNum, RequestNum, IdNum, ItemID, Description, RevenueID, Quantity, "
                           "Amount, AdviceNum, ORNumber, EmployeeCode, TransDate) VALUES ('M', ?, '', ?, ?, ?, ?, ?, ?, '', '', ?, getdate())"),
                         {refNum, idNum, code, item.text(L("Description")), revenue, quantity, QVariant::fromValue(amount), employee});
               if (revenue == L("LB") && credited + quantity == charged) {
                   const QString lines = L(" FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND (ItemID = ? AND COALESCE(ProfileID, '') = '' "
                                           "OR ProfileID = ?)");
                   const bool withResult = c.scalar(L("SELECT COUNT(*)") + lines + L(" AND RequestStatus IN ('W', 'V')"), {refNum, code, code})
                                               .toLongLong()
                                           > 0;
                   if (!withResult)
                       c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'C' WHERE RefNum = ? AND (ItemID = ? AND "
                                   "COALESCE(ProfileID, '') = '' OR ProfileID = ?) AND COALESCE(RequestStatus, '') IN ('1', 'X', 'P', '')"),
                                 {refNum, code, code});
               }
               return Recordset({L("Quantity"), L("Amount")}, {{quantity, QVariant::fromValue(amount)}});
           }});

    // One line of the user's credit-memo form (user, slip, code, description,
    // revenue code, credited amount, quantity).
    r.add({L("LABORATORY.Lab_Cancel_CreditMemoDump"), 7, 7, true, [](Connection& c, const ProcArgs& a) {
               c.execute(L("INSERT INTO LABORATORY..tbLabCreditMemo (UserID, RefNum, IdNum, ItemID, Description, RevenueID, Quantity, Amount, "
                           "TransDate) VALUES (?, ?, (SELECT MAX(IdNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ?), ?, ?, ?, ?, ?, getdate())"),
                         {a.text(0).trimmed(), a.text(1).trimmed(), a.text(1).trimmed(), a.text(2).trimmed(), a.text(3).trimmed(),
                          a.text(4).trimmed(), a.text(6).trimmed().isEmpty() ? QVariant(0) : QVariant(a.text(6).trimmed()),
                          QVariant::fromValue(Money::fromVariant(a.value(5)))});
               return Recordset();
           }});
}

} // namespace lab::databases
