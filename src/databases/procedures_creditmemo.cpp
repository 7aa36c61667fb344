// Procedures of the credit memo: what an admission's charge slips charged,
// item by item, what earlier memos credited of it, and the memo line that
// credits part or all of an item by a reversal line of its own in the bill.
// A charge paid on an official receipt is never credited: its money goes
// back by a refund.
//
// An item is a bill line key of a charge slip: an exam or profile ("LB") or
// a reader's fee ("MD", whatever revenue code it was billed under). Its
// charged quantity and amount are the slip's charged bill lines of that key,
// cancellations and refunds netted out; what memos credited is read from the
// memo reversals (SpecialFlag "CM") that name those lines, and each memo is
// also kept in LABORATORY..tbLabRefund (Kind "M").
#include "databases/billreversal.h"
#include "databases/creditrules.h"
#include "databases/databases.h"
#include "databases/readerfee.h"
#include "databases/requestrules.h"
#include "platform/core/money.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "platform/db/transaction.h"

#include <QSet>

#include <algorithm>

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
// CreditedAmount, TransDate, RevenueID. An item is the charged bill lines of
// a code and kind: an exam or profile ("LB", its exam's name) or a reader's
// fee ("MD" whatever revenue code it was billed under, the reader's name).
// Quantity and Amount are the charged lines less what cancellations and
// refunds took back; what memos credited is counted apart. An item taken
// back whole by a cancellation or refund is left out; with closed, it is
// listed with nothing left. An item whose code is given alone.
Recordset chargedItems(Connection& c, const QString& refNum, const QString& code = QString(), bool closed = false)
{
    Recordset out({L("RefNum"), L("IdNum"), L("Code"), L("Description"), L("Quantity"), L("Amount"), L("Reader"), L("CreditedQuantity"),
                   L("CreditedAmount"), L("TransDate"), L("RevenueID")});
    const QString idNum = admissionOf(c, refNum);
    if (idNum.isEmpty())
        return out;
    const QString bill = billTableFor(idNum);
    const QString exam = billLineKindCondition(BillLineKind::Exam, L("b"));
    const auto reversed = [&](const char* column, bool memo) {
        return L("COALESCE((SELECT SUM(r.%1) FROM %2 r WHERE r.ReversesLineID = b.BillLineID AND COALESCE(r.SpecialFlag, '') %3 'CM'), 0)")
            .arg(QLatin1String(column), bill, memo ? L("=") : L("<>"));
    };
    QString sql = L("SELECT b.ItemID, CASE WHEN ") + exam + L(" THEN 'LB' ELSE 'MD' END AS Revenue, b.Quantity + ") + reversed("Quantity", false)
                  + L(" AS Quantity, b.Amount + ") + reversed("Amount", false) + L(" AS Amount, -") + reversed("Quantity", true)
                  + L(" AS CreditedQuantity, -") + reversed("Amount", true)
                  + L(" AS CreditedAmount, b.TransDate, COALESCE(e.LabExam, '') AS Exam, COALESCE(d.LastName || ', ' || d.FirstName, '') AS Reader FROM ")
                  + bill + L(" b LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = b.ItemID AND ") + exam
                  + L(" LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = b.ItemID AND NOT ") + exam
                  + L(" WHERE b.RefNum = ? AND b.IdNum = ? AND b.ReversesLineID IS NULL AND b.Quantity > 0");
    QVariantList params{refNum, idNum};
    if (!code.isEmpty()) {
        sql += L(" AND b.ItemID = ?");
        params << code;
    }
    struct Item {
        QString code, revenue, exam, reader;
        Money quantity, amount, creditedQuantity, creditedAmount;
        QVariant transDate;
    };
    QList<Item> items;   // in the order first billed
    for (const Row r : c.query(sql + L(" ORDER BY b.BillLineID"), params)) {
        const QString itemCode = r.text(L("ItemID")).trimmed();
        const QString revenue = r.text(L("Revenue"));
        auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.code == itemCode && i.revenue == revenue; });
        if (it == items.end()) {
            items << Item{itemCode, revenue, r.text(L("Exam")), r.text(L("Reader")), {}, {}, {}, {}, r.value(L("TransDate"))};
            it = items.end() - 1;
        }
        it->quantity += Money::fromVariant(r.value(L("Quantity")));
        it->amount += Money::fromVariant(r.value(L("Amount")));
        it->creditedQuantity += Money::fromVariant(r.value(L("CreditedQuantity")));
        it->creditedAmount += Money::fromVariant(r.value(L("CreditedAmount")));
    }
    for (const Item& i : items) {
        if (i.quantity <= Money() && !closed)
            continue;
        const bool fee = i.revenue == L("MD");
        out.appendRow({refNum, idNum, i.code, fee ? readerFeeDescription(i.reader, i.code) : i.exam, qint64(i.quantity.cents() / 100),
                       QVariant::fromValue(i.amount), fee ? i.code : QString(), qint64(i.creditedQuantity.cents() / 100),
                       QVariant::fromValue(i.creditedAmount), i.transDate, i.revenue});
    }
    return out;
}

// A charge paid on an official receipt went to the cashier: a memo would
// take it off the bill and keep the patient's money, so it goes back only
// by a refund. The request lines charged on the bill lines the memo would
// reverse (a line no request is matched to: the slip's requests of the
// item) are claimed while unpaid, by one conditional update, so that a
// receipt recorded meanwhile refuses the memo as well; refused in words that
// point to the refund.
void refusePaidCharge(Connection& c, const QString& refNum, const Row& item, BillLineKind kind, const QList<qint64>& reversed,
                      const QHash<qint64, RequestBillLines>& posted)
{
    QList<qint64> requests;
    QSet<qint64> matched;
    for (auto it = posted.constBegin(); it != posted.constEnd(); ++it) {
        const qint64 line = kind == BillLineKind::Exam ? it.value().examLine : it.value().feeLine;
        matched.insert(line);
        if (reversed.contains(line))
            requests << it.key();
    }
    if (std::any_of(reversed.cbegin(), reversed.cend(), [&](qint64 line) { return !matched.contains(line); })) {
        const QString billedAs = kind == BillLineKind::Exam ? L("COALESCE(NULLIF(ProfileID, ''), ItemID)") : L("ReaderID");
        for (const Row m : c.query(L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ") + billedAs + L(" = ?"),
                                   {refNum, item.text(L("Code"))}))
            requests << m.value(L("RequestNum")).toLongLong();
    }
    std::sort(requests.begin(), requests.end());
    requests.erase(std::unique(requests.begin(), requests.end()), requests.end());
    if (requests.isEmpty())
        return;
    QVariantList values{refNum};
    for (const qint64 n : requests)
        values << n;
    const QString these = L(" WHERE RefNum = ? AND RequestNum IN ") + placeholderRow(int(requests.size()));
    if (c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = RequestStatus") + these + L(" AND NOT ") + paidOnReceiptCondition(), values)
        == requests.size())
        return;
    const QVariant paidOn = c.scalar(L("SELECT MAX(ORNum) FROM LABORATORY..tbLabMaster") + these + L(" AND ") + paidOnReceiptCondition(), values);
    if (paidOn.isNull())
        return;
    throw DbError(L("%1 (%2) on charge slip %3 was paid on official receipt %4: a paid charge is not credited by a memo. Its money goes back "
                    "by a refund, through \"Credit Memo\" (Request For Refund). Nothing was credited.")
                      .arg(item.text(L("Code")), item.text(L("Description")).trimmed(), refNum, paidOn.toString().trimmed()));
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
    // line under the item's revenue code, the memo line is kept, and the
    // master lines charged on an exam line the memo used up are marked "C"
    // (a profile's members charged on it together) unless one of them has a
    // result. A charge paid on an official receipt is refused (a refund
    // gives it back). One row: Quantity, Amount credited.
    r.add({L("LABORATORY.Lab_Cancel_CreditMemo"), 5, 7, true, [](Connection& c, const ProcArgs& a) {
               const QString idNum = a.text(0).trimmed();
               const QString refNum = a.text(1).trimmed();
               const QString code = a.text(2).trimmed();
               const QString employee = a.text(3).trimmed();
               if (c.query(L("SELECT 1 FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND IdNum = ? LIMIT 1"), {refNum, idNum}).isEmpty())
                   throw DbError(L("Charge slip %1 is not one of admission %2.").arg(refNum, idNum));
               Transaction tx(c);
               const Recordset known = chargedItems(c, refNum, code, true);
               if (known.isEmpty())
                   throw DbError(L("Charge slip %1 does not charge %2.").arg(refNum, code));
               // The item's lines are claimed before what is left of them is
               // read, so that two memos (or a memo and a cancellation) of one
               // item never both credit what was left before either wrote.
               const BillLineKind kind = known.first().text(L("RevenueID")) == L("MD") ? BillLineKind::Fee : BillLineKind::Exam;
               const QList<ChargedBillLine> lines = chargedBillLines(c, idNum, refNum, code, kind, true);
               const Recordset items = chargedItems(c, refNum, code, true);
               const Row item = items.first();
               qint64 quantity = 0;
               const CountText counted = parseCount(a.text(4), 9, quantity);
               if (counted == CountText::NotANumber || counted == CountText::TooLarge)
                   a.quantity(4, L("quantity to credit"), 9, 0);  // says why it is no number
               const qint64 charged = item.integer(L("Quantity"));
               const qint64 credited = item.integer(L("CreditedQuantity"));
               if (counted != CountText::Whole || charged <= 0 || !creditQuantityValid(charged, credited, quantity))
                   throw DbError(L(kQuantityMessage));
               const QString revenue = item.text(L("RevenueID"));
               // The credit is taken from the item's lines in the order billed,
               // each at its own price and never beyond what is open on it:
               // the same spread the memo window shows.
               QList<CreditableLine> creditable;
               for (const ChargedBillLine& line : lines)
                   creditable << CreditableLine{line.quantity.cents() / 100, line.amount, line.openQuantity.cents() / 100, line.openAmount};
               const QList<CreditPart> parts = spreadCredit(creditable, quantity);
               if (parts.isEmpty())
                   throw DbError(L(kQuantityMessage));
               QList<qint64> reversed;
               for (const CreditPart& part : parts)
                   reversed << lines.at(part.line).id;
               refusePaidCharge(c, refNum, item, kind, reversed, requestBillLines(c, refNum));
               Money amount;
               for (const CreditPart& part : parts) {
                   writeReversal(c, idNum, lines.at(part.line), Money::fromCents(part.quantity * 100), part.amount, employee, creditedFlag());
                   amount += part.amount;
               }
               c.execute(L("INSERT INTO LABORATORY..tbLabRefund (Kind, RefNum, RequestNum, IdNum, ItemID, Description, RevenueID, Quantity, "
                           "Amount, AdviceNum, ORNumber, EmployeeCode, TransDate) VALUES ('M', ?, '', ?, ?, ?, ?, ?, ?, '', '', ?, getdate())"),
                         {refNum, idNum, code, item.text(L("Description")), revenue, quantity, QVariant::fromValue(amount), employee});
               // The request lines charged on an exam line this memo used up
               // are credited whole: marked "C" with their station lines, a
               // profile's members together, unless one of them has a result.
               QSet<qint64> usedUp;
               for (const CreditPart& part : parts)
                   if (revenue == L("LB") && Money::fromCents(part.quantity * 100) == lines.at(part.line).openQuantity)
                       usedUp.insert(lines.at(part.line).id);
               if (!usedUp.isEmpty()) {
                   const QHash<qint64, RequestBillLines> posted = requestBillLines(c, refNum);
                   QHash<qint64, QList<qint64>> chargedOn;
                   for (auto it = posted.constBegin(); it != posted.constEnd(); ++it)
                       if (usedUp.contains(it.value().examLine))
                           chargedOn[it.value().examLine] << it.key();
                   for (const QList<qint64>& requests : std::as_const(chargedOn)) {
                       QVariantList values{refNum};
                       for (const qint64 n : requests)
                           values << n;
                       const QString these = L(" WHERE RefNum = ? AND RequestNum IN ") + placeholderRow(int(requests.size()));
                       if (c.scalar(L("SELECT COUNT(*) FROM LABORATORY..tbLabMaster") + these + L(" AND RequestStatus IN ('W', 'V')"), values)
                               .toLongLong()
                           > 0)
                           continue;
                       c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'C'") + these
                                     + L(" AND COALESCE(RequestStatus, '') IN ('1', 'X', 'P', '')"),
                                 values);
                       // Their station lines are done with, as a cancellation's are.
                       c.execute(L("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = ?, RevokeRemarks = 'CREDITED' "
                                   "WHERE ReferenceNum = ? AND RequestNum IN (SELECT NurseRequestNum FROM LABORATORY..tbLabMaster")
                                     + these + L(" AND RequestStatus = 'C') AND COALESCE(RecordStatus, '') <> ?"),
                                 QVariantList{stationRevokedStatus(), refNum} + values + QVariantList{stationRevokedStatus()});
                   }
               }
               tx.commit();
               return Recordset({L("Quantity"), L("Amount")}, {{quantity, QVariant::fromValue(amount)}});
           }});

    // One line of the user's credit-memo form (user, slip, code, description,
    // revenue code, credited amount, quantity).
    r.add({L("LABORATORY.Lab_Cancel_CreditMemoDump"), 7, 7, true, [](Connection& c, const ProcArgs& a) {
               c.execute(L("INSERT INTO LABORATORY..tbLabCreditMemo (UserID, RefNum, IdNum, ItemID, Description, RevenueID, Quantity, Amount, "
                           "TransDate) VALUES (?, ?, (SELECT MAX(IdNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ?), ?, ?, ?, ?, ?, getdate())"),
                         {a.text(0).trimmed(), a.text(1).trimmed(), a.text(1).trimmed(), a.text(2).trimmed(), a.text(3).trimmed(),
                          a.text(4).trimmed(), a.quantity(6, L("quantity"), 10, 2), QVariant::fromValue(a.amount(5, L("amount")))});
               return Recordset();
           }});
}

} // namespace lab::databases
