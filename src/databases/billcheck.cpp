#include "databases/billcheck.h"

#include "databases/billreversal.h"
#include "databases/creditrules.h"
#include "databases/requestrules.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// The requests of a slip a refund took back: each a refund record names,
// and every member charged with one of them in a profile's charge.
QSet<qint64> refundedRequests(Connection& c, const QString& refNum, const QHash<qint64, RequestBillLines>& posted)
{
    QSet<qint64> named;
    for (const Row r : c.query(L("SELECT DISTINCT RequestNum FROM LABORATORY..tbLabRefund WHERE RefNum = ? AND COALESCE(Kind, '') <> 'M' "
                                 "AND COALESCE(RequestNum, '') <> ''"),
                               {refNum})) {
        bool isNumber = false;
        const qint64 n = r.text(L("RequestNum")).trimmed().toLongLong(&isNumber);
        if (isNumber)
            named.insert(n);
    }
    QSet<qint64> units;
    for (const qint64 n : std::as_const(named))
        units.insert(posted.contains(n) ? posted.value(n).unit : n);
    QSet<qint64> out = named;
    for (auto it = posted.constBegin(); it != posted.constEnd(); ++it)
        if (units.contains(it.value().unit))
            out.insert(it.key());
    return out;
}

TakenBackBy byStatus(const QString& status, bool refunded)
{
    const QString s = status.trimmed().toUpper();
    if (s == L("R"))
        return TakenBackBy::Cancellation;
    if (s == L("C"))
        return refunded ? TakenBackBy::Refund : TakenBackBy::Memo;
    return TakenBackBy::Standing;
}

} // namespace

TakenBackBy takenBackBy(Connection& c, qint64 requestNum)
{
    const Recordset rs = c.query(L("SELECT COALESCE(RefNum, '') AS RefNum, COALESCE(RequestStatus, '') AS RequestStatus FROM LABORATORY..tbLabMaster "
                                   "WHERE RequestNum = ?"),
                                 {requestNum});
    if (rs.isEmpty())
        return TakenBackBy::Standing;
    const QString status = rs.first().text(L("RequestStatus")).trimmed().toUpper();
    if (status != L("C"))
        return byStatus(status, false);
    const QString refNum = rs.first().text(L("RefNum")).trimmed();
    return byStatus(status, refundedRequests(c, refNum, requestBillLines(c, refNum)).contains(requestNum));
}

QString creditedByMemoMessage() { return L("This request has been CREDITED by a credit memo!"); }

QString takenBackMessage(Connection& c, qint64 requestNum)
{
    return takenBackBy(c, requestNum) == TakenBackBy::Memo ? creditedByMemoMessage() : cancelledMessage();
}

OpenUnderCancelled::Answer OpenUnderCancelled::answer() const
{
    return refunded ? Answer::RefundReversal : !orNumber.isEmpty() ? Answer::Refund : Answer::Memo;
}

QString LineRefund::unitName() const
{
    return fee.isEmpty() ? item : L("%1 and its reader's fee %2").arg(item, fee);
}

QString OpenUnderCancelled::describe() const
{
    // A paid line names its receipt, and whether its refund was recorded:
    // the one the money went back on already, the other still owes it.
    const QString receipt = orNumber.isEmpty() ? QString() : L(", paid on receipt %1").arg(orNumber);
    const QString refund = refundedInPart()
                               ? L("; its refund was recorded but gave back only %1 of the %2 paid: the rest is owed to the patient")
                                     .arg(givenBack.toDisplay(), paid.toDisplay())
                           : refunded            ? L("; its refund was recorded: the money went back already")
                           : !orNumber.isEmpty() ? L("; no refund was recorded")
                                                 : QString();
    return L("charge slip %1, %2 %3 (%4 %5)%6: %7 still billed, though its request(s) %8 are cancelled or refunded%9 (%10 line %11)")
        .arg(refNum, fee ? L("reader's fee") : L("item"), item, isInPatientId(idNum) ? L("admission") : L("registration"), idNum, receipt,
             open.toDisplay(), requests.join(L(", ")), refund, table.section(L(".."), 1), QString::number(lineId));
}

namespace {

// The request lines of a unit are claimed (a row lock on each) before what is
// written for them is read again, so that a window or a second run either gave
// them back before or waits for this one.
void claimRequestLines(Connection& c, const QString& refNum, const QStringList& requests)
{
    QVariantList values{refNum};
    for (const QString& r : requests)
        values << r.trimmed().toLongLong();
    c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = RequestStatus WHERE RefNum = ? AND RequestNum IN ")
                  + placeholderRow(int(requests.size())),
              values);
}

// A charged line of a slip as the check and the credit both read it.
struct SlipLine {
    qint64 id = 0;
    QString item;
    bool fee = false;
    QString revenue;                  // the revenue code it was billed under
    Money quantity, amount;           // charged
    Money openQuantity, openAmount;   // still billed: a reversal naming no line counted against its item
    Money linkedOpenAmount;           // less only the reversals naming the line
    Money givenQuantity, givenAmount; // what memos and refunds naming it gave back (positive)
    Money memoAmount;                 // what memos naming it credited (positive)
    bool takenBack = false;           // every request charged on it cancelled or refunded
    QStringList requests;
    QString orNumber;                 // the receipt a request charged on it was paid on
    bool refunded = false;            // a request charged on it was refunded
    // What a cancellation took off the line: neither still billed nor given
    // back by a memo or a refund.
    Money cancelledQuantity() const { return quantity - openQuantity - givenQuantity; }
    Money cancelledAmount() const { return amount - openAmount - givenAmount; }
};

struct SlipBill {
    QString refNum, idNum, table;
    QHash<qint64, RequestBillLines> posted;
    QSet<qint64> refunded;
    QHash<qint64, Money> paidOut;   // what refund records of each request gave back
    QHash<qint64, Money> paidOutFee;// of it, on its reader's fee's records
    QList<SlipLine> lines;   // in the order billed
    const SlipLine* line(qint64 id) const
    {
        for (const SlipLine& l : lines)
            if (l.id == id)
                return &l;
        return nullptr;
    }
};

// The one reading of what a slip's lines still hold and what was taken off
// them. A reversal an older program wrote without naming its line (the check
// lists it on its own) still took money back from its item: what an item
// nets on the slip goes first to its lines that still stand, and what is left
// of it, no more, to its lines taken back, in the order billed. So what is
// still billed and what a cancellation took off are the same figures for the
// check's lists and for the credit and refund that answer them.
SlipBill readSlipBill(Connection& c, const QString& refNum)
{
    SlipBill out;
    out.refNum = refNum.trimmed();
    const Recordset masters =
        c.query(L("SELECT RequestNum, IdNum, COALESCE(RequestStatus, '') AS RequestStatus, COALESCE(ORNum, '') AS ORNum "
                  "FROM LABORATORY..tbLabMaster WHERE RefNum = ? ORDER BY RequestNum"),
                {out.refNum});
    if (masters.isEmpty())
        return out;
    out.idNum = masters.first().text(L("IdNum")).trimmed();
    out.table = billTableFor(out.idNum);
    // The requests charged on each line, and whether one of them still stands.
    out.posted = requestBillLines(c, out.refNum);
    out.refunded = refundedRequests(c, out.refNum, out.posted);
    QHash<qint64, QStringList> requestsOf;
    QHash<qint64, bool> standing;
    QHash<qint64, QString> paidOn;
    QSet<qint64> refundedLines;
    for (const Row m : masters) {
        const qint64 request = m.value(L("RequestNum")).toLongLong();
        const RequestBillLines lines = out.posted.value(request);
        for (const qint64 line : {lines.examLine, lines.feeLine}) {
            if (line <= 0)
                continue;
            requestsOf[line] << QString::number(request);
            if (const QString receipt = m.text(L("ORNum")).trimmed(); !receipt.isEmpty() && paidOn.value(line).isEmpty())
                paidOn.insert(line, receipt);
            if (out.refunded.contains(request))
                refundedLines.insert(line);
            // A memo's "C" leaves what it did not credit billed on purpose.
            const TakenBackBy by = byStatus(m.text(L("RequestStatus")), out.refunded.contains(request));
            standing[line] = standing.value(line) || by == TakenBackBy::Standing || by == TakenBackBy::Memo;
        }
    }
    const auto key = [](const QString& item, bool fee) { return item.trimmed().toUpper() + (fee ? L("|fee") : L("|exam")); };
    QHash<QString, Money> leftAmount, leftQuantity;
    for (const Row n : c.query(L("SELECT ItemID, COALESCE(RevenueID, '') AS RevenueID, Quantity, Amount FROM ") + out.table
                                   + L(" WHERE RefNum = ? AND IdNum = ?"),
                               {out.refNum, out.idNum})) {
        const QString k = key(n.text(L("ItemID")), n.text(L("RevenueID")).trimmed().toUpper() != L("LB"));
        leftAmount[k] += n.money(L("Amount"));
        leftQuantity[k] += Money::fromVariant(n.value(L("Quantity")));
    }
    const QString given = L("COALESCE((SELECT SUM(g.%1) FROM ") + out.table
                          + L(" g WHERE g.ReversesLineID = b.BillLineID AND UPPER(COALESCE(g.SpecialFlag, '')) IN (%2)), 0)");
    for (const Row r : c.query(L("SELECT RequestNum, Amount, COALESCE(RevenueID, 'LB') AS RevenueID FROM LABORATORY..tbLabRefund WHERE RefNum = ? "
                                 "AND COALESCE(Kind, '') <> 'M' AND COALESCE(RequestNum, '') <> ''"),
                               {out.refNum})) {
        bool isNumber = false;
        const qint64 n = r.text(L("RequestNum")).trimmed().toLongLong(&isNumber);
        if (!isNumber)
            continue;
        out.paidOut[n] += r.money(L("Amount"));
        const QString revenue = r.text(L("RevenueID")).trimmed().toUpper();
        if (!revenue.isEmpty() && revenue != L("LB"))
            out.paidOutFee[n] += r.money(L("Amount"));
    }
    for (const Row r : c.query(L("SELECT b.BillLineID, b.ItemID, COALESCE(b.RevenueID, '') AS RevenueID, b.Quantity, b.Amount, ")
                                   + openQuantitySql(out.table, L("b")) + L(" AS OpenQuantity, ") + openAmountSql(out.table, L("b"))
                                   + L(" AS OpenAmount, ") + given.arg(L("Quantity"), L("'CM', 'RF'")) + L(" AS GivenQuantity, ")
                                   + given.arg(L("Amount"), L("'CM', 'RF'")) + L(" AS GivenAmount, ") + given.arg(L("Amount"), L("'CM'"))
                                   + L(" AS MemoAmount FROM ") + out.table
                                   + L(" b WHERE b.RefNum = ? AND b.IdNum = ? AND b.ReversesLineID IS NULL AND b.Quantity > 0 ORDER BY b.BillLineID"),
                               {out.refNum, out.idNum})) {
        SlipLine l;
        l.id = r.value(L("BillLineID")).toLongLong();
        l.item = r.text(L("ItemID")).trimmed();
        l.revenue = r.text(L("RevenueID")).trimmed().toUpper();
        l.fee = l.revenue != L("LB");
        l.quantity = Money::fromVariant(r.value(L("Quantity")));
        l.amount = r.money(L("Amount"));
        l.openQuantity = Money::fromVariant(r.value(L("OpenQuantity")));
        l.openAmount = Money::fromVariant(r.value(L("OpenAmount")));
        l.linkedOpenAmount = l.openAmount;
        l.givenQuantity = -Money::fromVariant(r.value(L("GivenQuantity")));
        l.givenAmount = -Money::fromVariant(r.value(L("GivenAmount")));
        l.memoAmount = -Money::fromVariant(r.value(L("MemoAmount")));
        l.requests = requestsOf.value(l.id);
        l.orNumber = paidOn.value(l.id);
        l.refunded = refundedLines.contains(l.id);
        l.takenBack = requestsOf.contains(l.id) && !standing.value(l.id);
        out.lines << l;
    }
    for (const SlipLine& l : std::as_const(out.lines))
        if (!l.takenBack) {
            leftAmount[key(l.item, l.fee)] -= l.openAmount;
            leftQuantity[key(l.item, l.fee)] -= l.openQuantity;
        }
    for (SlipLine& l : out.lines) {
        if (!l.takenBack)
            continue;
        const auto share = [](Money& left, const Money& open) {
            const Money mine = std::max(Money(), std::min(open, left));
            left -= mine;
            return mine;
        };
        l.openAmount = share(leftAmount[key(l.item, l.fee)], l.openAmount);
        l.openQuantity = share(leftQuantity[key(l.item, l.fee)], l.openQuantity);
    }
    return out;
}

QList<OpenUnderCancelled> openUnderCancelled(const SlipBill& bill)
{
    QList<OpenUnderCancelled> out;
    for (const SlipLine& l : bill.lines)
        if (l.takenBack && l.openAmount > Money()) {
            OpenUnderCancelled o{bill.table, l.id, bill.idNum, bill.refNum, l.item, l.fee, l.openAmount, l.requests, l.orNumber, l.refunded};
            if (l.refunded) {
                // What the refund records gave back of this line: a fee's
                // records of its fee line, the rest of its exam's.
                o.paid = l.amount - l.memoAmount;
                for (const QString& r : l.requests) {
                    const qint64 n = r.toLongLong();
                    o.givenBack += l.fee ? bill.paidOutFee.value(n) : bill.paidOut.value(n) - bill.paidOutFee.value(n);
                }
            }
            out << o;
        }
    return out;
}

// The requests a cancellation took back as no cash patient's.
QSet<QString> notCashCancellations(Connection& c, const QString& refNum = QString())
{
    QSet<QString> out;
    for (const Row x : c.query(L("SELECT RequestNum FROM LABORATORY..tbLabCancellation WHERE COALESCE(CashFlag, '') = ''")
                                   + (refNum.isEmpty() ? QString() : L(" AND RefNum = ?")),
                               refNum.isEmpty() ? QVariantList() : QVariantList{refNum}))
        out.insert(x.text(L("RequestNum")).trimmed());
    return out;
}

// The paid units of one slip whose money is neither still billed nor given
// back, with what each is owed. A unit paid on a receipt whose item has a
// paid row there (refunded or not), every request of it cancelled (not as a
// cash patient's) or refunded, was paid what its lines were charged (a unit
// never billed, a cash link: its own paid row, the row of the unit's own
// amount first); of that, what is still billed under it, what memos credited
// and what refunds of its requests paid out are accounted for, and the rest
// is owed. So a unit an older cancellation took back in part, or a refund
// gave back in part, shows what is missing whichever part went where. With
// it, what is still billed under the unit and on which lines: its refund
// gives that back too, in the same advice.
QList<PaidLineCancelled> owedOnSlip(Connection& c, const SlipBill& bill, const QSet<QString>& notCash, const QSet<qint64>& reversedLines = {},
                                    QList<PaidRowUnmarked>* unmarked = nullptr)
{
    QList<PaidLineCancelled> out;
    struct Unit {
        QList<qint64> requests;
        QString idNum, item, orNumber;
        QString reader;   // the reader whose fee was paid with it
        Money readerFee;
        Money own;   // the request lines' amounts
        bool paid = true;       // every request paid on a receipt
        bool takenBack = true;  // every request cancelled (not as a cash patient's) or refunded
        bool anyCancelled = false;
        QStringList standing;   // requests neither cancelled nor refunded nor credited
        bool standingOrTakenBack = true;
        bool profile = false;
    };
    QList<qint64> order;
    QHash<qint64, Unit> units;
    for (const Row m : c.query(L("SELECT RequestNum, IdNum, ItemID, COALESCE(ProfileID, '') AS ProfileID, COALESCE(ORNum, '') AS ORNum, "
                                 "COALESCE(RequestStatus, '') AS RequestStatus, COALESCE(Amount, 0) AS Amount, COALESCE(ReaderID, '') AS ReaderID, "
                                 "COALESCE(ReaderFee, 0) AS ReaderFee FROM LABORATORY..tbLabMaster WHERE RefNum = ? ORDER BY RequestNum"),
                               {bill.refNum})) {
        const qint64 request = m.value(L("RequestNum")).toLongLong();
        const qint64 unitOf = bill.posted.value(request).unit > 0 ? bill.posted.value(request).unit : request;
        if (!units.contains(unitOf)) {
            order << unitOf;
            const QString profile = m.text(L("ProfileID")).trimmed();
            units.insert(unitOf, Unit{{}, m.text(L("IdNum")).trimmed(), profile.isEmpty() ? m.text(L("ItemID")).trimmed() : profile,
                                      m.text(L("ORNum")).trimmed(), m.text(L("ReaderID")).trimmed(), m.money(L("ReaderFee"))});
        }
        Unit& u = units[unitOf];
        u.requests << request;
        u.own += m.money(L("Amount"));
        // Taken back: cancelled (not as a cash patient's), or refunded. A
        // refund record of a request still cancelled is an older refund
        // that never turned it: taken back all the same, and what it gave
        // back is counted below, never taken as the whole.
        const QString status = m.text(L("RequestStatus")).trimmed().toUpper();
        const bool cancelled = status == L("R") && (notCash.contains(QString::number(request)) || bill.refunded.contains(request));
        const bool refunded = status == L("C") && bill.refunded.contains(request);
        u.paid = u.paid && !m.text(L("ORNum")).trimmed().isEmpty();
        u.takenBack = u.takenBack && (cancelled || refunded);
        u.anyCancelled = u.anyCancelled || cancelled;
        u.profile = u.profile || !m.text(L("ProfileID")).trimmed().isEmpty();
        const bool stands = byStatus(status, bill.refunded.contains(request)) == TakenBackBy::Standing;
        if (stands)
            u.standing << QString::number(request);
        u.standingOrTakenBack = u.standingOrTakenBack && (stands || cancelled || refunded);
    }
    QHash<qint64, UnitPaidRows> rowsOf;
    bool rowsRead = false;
    for (const qint64 unitOf : std::as_const(order)) {
        const Unit& u = units.value(unitOf);
        // A profile an older cancellation of one member took off the bill
        // whole while the others stand is owed too (its lines are read
        // below: nothing of them may be left billed); a unit with a member
        // credited by a memo, or a cash patient's cancellation, is not.
        const bool reversedWholeStanding = u.profile && u.anyCancelled && !u.standing.isEmpty() && u.standingOrTakenBack;
        if (!u.paid || !(u.takenBack || reversedWholeStanding))
            continue;
        // The receipt's rows of the unit, paid (refunded or not), and the
        // reader's fee row paid with it: each row one unit's.
        if (!rowsRead) {
            rowsOf = slipPaidRows(c, bill.refNum, bill.posted);
            rowsRead = true;
        }
        const UnitPaidRows paid = rowsOf.value(unitOf);
        if (paid.rows.isEmpty())
            continue;
        const RequestBillLines lines = bill.posted.value(u.requests.first());
        Money charged, accounted, billed;
        QList<qint64> billedLines;
        QString fee;
        bool isBilled = false;
        for (const qint64 id : {lines.examLine, lines.feeLine})
            if (const SlipLine* l = id > 0 ? bill.line(id) : nullptr) {
                isBilled = true;
                charged += l->amount;
                // A line whose reversal is about to be written is no longer billed.
                const Money open = reversedLines.contains(id) ? Money() : l->openAmount;
                accounted += open + l->memoAmount;
                if (l->fee)
                    fee = l->item;
                if (open > Money()) {
                    billed += l->openAmount;
                    billedLines << id;
                }
            }
        // Never billed (a cash link): what its paid rows took, the exam's
        // and its reader's fee's. A reader's fee paid but never billed
        // beside an exam billed: its row too.
        if (!isBilled) {
            charged = paid.amount() + paid.feeAmount();
            if (!paid.fees.isEmpty())
                fee = u.reader;
        } else if (!paid.fees.isEmpty() && !(lines.feeLine > 0 && bill.line(lines.feeLine))) {
            charged += paid.feeAmount();
            fee = u.reader;
        }
        // Members still stand: owed only while nothing of the profile's
        // lines is billed (a part still billed is theirs).
        if (!u.takenBack && (!isBilled || billed > Money()))
            continue;
        Money givenBack;
        for (const qint64 n : u.requests)
            givenBack += bill.paidOut.value(n);
        accounted += givenBack;
        const Money owed = charged - accounted;
        QStringList requests;
        for (const qint64 n : u.requests)
            requests << QString::number(n);
        // Nothing missing: still billed (the check lists it as such) or
        // given back; given back whole, each of its paid rows marked.
        if (owed <= Money()) {
            if (unmarked && u.takenBack && billed.isZero() && owed.isZero())
                for (const PaidRow& r : paid.all())
                    if (!r.marked)
                        *unmarked << PaidRowUnmarked{bill.refNum, u.idNum, u.item, requests, r};
            continue;
        }
        out << PaidLineCancelled{bill.refNum, u.idNum, u.orNumber, u.item, requests, owed, billed, billedLines, charged, givenBack, fee,
                                 u.takenBack ? QStringList() : u.standing};
    }
    return out;
}

// Why a line cannot be answered as listed: a reversal naming no line took
// part of its item, so what is open on the line (what a reversal of it
// takes) is not what the check lists.
QString openNotListed(const Money& open, const Money& listed, const QString& where, const QString& act)
{
    return L("%1 is open on %2, not the %3 listed: a reversal that names no line took part of the item; %4 it once that reversal is linked")
        .arg(open.toDisplay(), where, listed.toDisplay(), act);
}

[[noreturn]] void refuseChanged(const OpenUnderCancelled& line, const QString& why)
{
    throw DbError(L("%1 line %2 (%3 on charge slip %4) changed since it was shown: %5; nothing was written for it.")
                      .arg(line.table.section(L(".."), 1), QString::number(line.lineId), line.item, line.refNum, why));
}

// The line as the check lists it now (read inside the write once its lines
// are claimed): refused unless it is still listed at the amount and with the
// requests shown.
OpenUnderCancelled listedAgain(const SlipBill& bill, const OpenUnderCancelled& line)
{
    const QList<OpenUnderCancelled> now = openUnderCancelled(bill);
    const auto listed = std::find_if(now.begin(), now.end(), [&](const OpenUnderCancelled& o) { return o.lineId == line.lineId; });
    if (listed == now.end())
        refuseChanged(line, L("it is no longer listed (credited, refunded or charged again meanwhile)"));
    if (listed->open != line.open)
        refuseChanged(line, L("%1 is now listed on it, not the %2 shown").arg(listed->open.toDisplay(), line.open.toDisplay()));
    if (listed->requests != line.requests)
        refuseChanged(line, L("its requests are now %1, not %2").arg(listed->requests.join(L(", ")), line.requests.join(L(", "))));
    return *listed;
}

// The refund of a listed paid line, read from the slip: the requests of its
// unit (every request charged on a bill line that one of them is charged
// on) and what is open on each of those lines.
LineRefund refundPlanOf(Connection& c, const SlipBill& bill, const OpenUnderCancelled& line)
{
    LineRefund out;
    if (line.answer() != OpenUnderCancelled::Answer::Refund) {
        out.why = line.refunded ? L("its requests were refunded already: the refund's reversal alone is left to write")
                                : L("it was not paid on an official receipt: a credit memo credits it");
        return out;
    }
    QSet<qint64> requests;
    for (const QString& r : line.requests)
        requests.insert(r.toLongLong());
    QList<qint64> ids;
    for (qsizetype seen = -1; seen != requests.size();) {
        seen = requests.size();
        for (const qint64 r : QSet<qint64>(requests)) {
            const RequestBillLines b = bill.posted.value(r);
            for (const qint64 id : {b.examLine, b.feeLine})
                if (const SlipLine* l = id > 0 ? bill.line(id) : nullptr) {
                    if (!ids.contains(id))
                        ids << id;
                    for (const QString& other : l->requests)
                        requests.insert(other.toLongLong());
                }
        }
    }
    std::sort(ids.begin(), ids.end());
    const QList<OpenUnderCancelled> listed = openUnderCancelled(bill);
    for (const qint64 id : std::as_const(ids)) {
        const SlipLine* l = bill.line(id);
        if (l->linkedOpenAmount <= Money())
            continue;
        const auto o = std::find_if(listed.begin(), listed.end(), [&](const OpenUnderCancelled& x) { return x.lineId == id; });
        if (o == listed.end() || o->open != l->linkedOpenAmount) {
            out.why = openNotListed(l->linkedOpenAmount, o == listed.end() ? Money() : o->open, L("bill line %1").arg(id), L("refund"));
            return out;
        }
        if (o->answer() != OpenUnderCancelled::Answer::Refund) {
            out.why = L("bill line %1, charged with the same requests, is not a paid line left unrefunded").arg(id);
            return out;
        }
        out.lines << id;
        out.amount += l->linkedOpenAmount;
    }
    // The unit is named by its exam or profile (and its reader's fee),
    // whichever of its lines was listed first.
    for (const qint64 id : std::as_const(ids))
        if (const SlipLine* l = bill.line(id); l && !l->fee && out.item.isEmpty())
            out.item = l->item;
        else if (l && l->fee && out.fee.isEmpty())
            out.fee = l->item;
    if (out.item.isEmpty())
        out.item = line.item;
    if (!out.lines.contains(line.lineId)) {
        out.why = L("the line is no longer a charge of its requests");
        return out;
    }
    QList<qint64> sorted(requests.begin(), requests.end());
    std::sort(sorted.begin(), sorted.end());
    for (const qint64 r : sorted)
        out.requests << QString::number(r);
    // What an older cancellation took off the unit's lines without a refund
    // goes back in the same advice: the unit is given back whole.
    for (const PaidLineCancelled& o : owedOnSlip(c, bill, notCashCancellations(c, bill.refNum)))
        if (std::any_of(o.requests.cbegin(), o.requests.cend(), [&](const QString& r) { return out.requests.contains(r); }))
            out.owed += o.owed;
    out.amount += out.owed;
    return out;
}

} // namespace

QList<OpenUnderCancelled> billedUnderCancelledRequests(Connection& c)
{
    QList<OpenUnderCancelled> out;
    const Recordset slips = c.query(L("SELECT DISTINCT RefNum FROM LABORATORY..tbLabMaster WHERE RequestStatus IN ('R', 'C') AND RefNum IS NOT NULL "
                                      "ORDER BY RefNum"));
    for (const Row s : slips)
        out << openUnderCancelled(readSlipBill(c, s.text(L("RefNum")).trimmed()));
    return out;
}

QHash<qint64, Reversed> cancelledOffBill(Connection& c, const QString& refNum)
{
    QHash<qint64, Reversed> out;
    for (const SlipLine& l : readSlipBill(c, refNum).lines) {
        Reversed r;
        r.billed = true;
        r.charged = l.amount;
        r.revenue = l.revenue;
        r.quantity = std::max(Money(), l.cancelledQuantity());
        r.amount = std::max(Money(), l.cancelledAmount());
        out.insert(l.id, r);
    }
    return out;
}

LineCredit planLineCredit(Connection& c, const OpenUnderCancelled& line)
{
    LineCredit out;
    const QList<ChargedBillLine> lines = chargedBillLines(c, line.idNum, line.refNum, line.item, line.fee ? BillLineKind::Fee : BillLineKind::Exam, false);
    QList<CreditableLine> creditable;
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ChargedBillLine& l = lines.at(i);
        creditable << CreditableLine{l.quantity.cents() / 100, l.amount, l.openQuantity.cents() / 100, l.openAmount};
        if (l.id == line.lineId)
            at = i;
    }
    if (at < 0) {
        out.why = L("the line is no longer a charge of its item on the slip");
        return out;
    }
    const ChargedBillLine& l = lines.at(at);
    if (l.openAmount != line.open) {
        out.why = openNotListed(l.openAmount, line.open, L("the line"), L("credit"));
        return out;
    }
    if (l.openQuantity.cents() <= 0 || l.openQuantity.cents() % 100 != 0) {
        out.why = L("the line holds no whole unit to credit");
        return out;
    }
    const qint64 quantity = l.openQuantity.cents() / 100;
    const QList<CreditPart> parts = spreadCredit(creditable, quantity);
    if (parts.size() != 1 || parts.first().line != at || parts.first().amount != line.open) {
        out.why = L("a memo of %1 unit(s) of %2 would be taken from another of its lines first").arg(quantity).arg(line.item);
        return out;
    }
    out.quantity = quantity;
    out.amount = parts.first().amount;
    return out;
}

Money creditListedLine(Connection& c, const OpenUnderCancelled& line, const LineCredit& plan, const QString& employee)
{
    if (!plan.possible())
        throw DbError(plan.why);
    if (!c.inTransaction())
        throw DbError(L("The credit of a listed line runs inside the caller's transaction."));
    // The item's lines are claimed first, as the memo claims them, so that a
    // memo, a refund or another credit of the item either wrote before what
    // is read here or waits until this credit is done.
    const BillLineKind kind = line.fee ? BillLineKind::Fee : BillLineKind::Exam;
    const QList<ChargedBillLine> before = chargedBillLines(c, line.idNum, line.refNum, line.item, kind, true);
    const auto refuse = [&](const QString& why) { refuseChanged(line, why); };
    // Listed again as the check lists it now, and planned again: written
    // only when both are what was shown.
    const LineCredit again = planLineCredit(c, listedAgain(readSlipBill(c, line.refNum), line));
    if (!again.possible())
        refuse(again.why);
    if (again.quantity != plan.quantity || again.amount != plan.amount)
        refuse(L("the memo would now credit %1 unit(s), %2, not the %3 unit(s), %4 shown")
                   .arg(again.quantity)
                   .arg(again.amount.toDisplay())
                   .arg(plan.quantity)
                   .arg(plan.amount.toDisplay()));
    const Recordset done = c.call(L("LABORATORY..Lab_Cancel_CreditMemo"),
                                  {line.idNum, line.refNum, line.item, employee, QString::number(plan.quantity), QVariant::fromValue(plan.amount)});
    const Money credited = done.isEmpty() ? Money() : done.first().money(L("Amount"));
    // The memo took its units from the listed line alone, and exactly what
    // was shown; anything else is undone with the caller's transaction.
    QHash<qint64, Money> openBefore;
    for (const ChargedBillLine& l : before)
        openBefore.insert(l.id, l.openAmount);
    for (const ChargedBillLine& l : chargedBillLines(c, line.idNum, line.refNum, line.item, kind, false)) {
        const Money expected = l.id == line.lineId ? openBefore.value(l.id) - plan.amount : openBefore.value(l.id, l.openAmount);
        if (l.openAmount != expected)
            refuse(L("the memo would have touched line %1 too").arg(l.id));
    }
    if (credited != plan.amount)
        refuse(L("the memo credited %1, not the %2 shown").arg(credited.toDisplay(), plan.amount.toDisplay()));
    return credited;
}

LineRefund planLineRefund(Connection& c, const OpenUnderCancelled& line)
{
    return refundPlanOf(c, readSlipBill(c, line.refNum), line);
}

void claimListedRefund(Connection& c, const OpenUnderCancelled& line, const LineRefund& plan)
{
    if (!plan.possible())
        throw DbError(plan.why);
    if (!c.inTransaction())
        throw DbError(L("The refund of a listed line runs inside its transaction."));
    claimRequestLines(c, line.refNum, plan.requests);
    claimBillLines(c, line.idNum, plan.lines);
    const SlipBill bill = readSlipBill(c, line.refNum);
    const LineRefund again = refundPlanOf(c, bill, listedAgain(bill, line));
    if (!again.possible())
        refuseChanged(line, again.why);
    const auto ids = [](const QList<qint64>& lines) {
        QStringList out;
        for (const qint64 id : lines)
            out << QString::number(id);
        return out.join(L(", "));
    };
    if (again.amount != plan.amount || again.lines != plan.lines || again.requests != plan.requests)
        refuseChanged(line, L("the refund would now give back %1 of bill line(s) %2, not the %3 of bill line(s) %4 shown")
                                .arg(again.amount.toDisplay(), ids(again.lines), plan.amount.toDisplay(), ids(plan.lines)));
}

QHash<qint64, QList<qint64>> leftBilledPaidUnits(Connection& c, const QString& refNum)
{
    QHash<qint64, QList<qint64>> out;
    const SlipBill bill = readSlipBill(c, refNum);
    for (const OpenUnderCancelled& o : openUnderCancelled(bill)) {
        if (o.answer() != OpenUnderCancelled::Answer::Refund)
            continue;
        const LineRefund plan = refundPlanOf(c, bill, o);
        if (!plan.possible())
            continue;
        QList<qint64> unit;
        for (const QString& r : plan.requests)
            unit << r.toLongLong();
        for (const qint64 n : std::as_const(unit))
            out.insert(n, unit);
    }
    return out;
}

namespace {

// Once the refund's reversal of a line is written: a unit it leaves whole
// (nothing of it still billed, nothing owed) has its paid rows marked
// refunded: of like rows, those every other unit of the slip leaves it (a
// like unit given back long ago keeps the row its refund marked).
void markRowsOfWholeUnit(Connection& c, const OpenUnderCancelled& line)
{
    const SlipBill bill = readSlipBill(c, line.refNum);
    const auto ofUnit = [&](const QStringList& requests) {
        return std::any_of(requests.cbegin(), requests.cend(), [&](const QString& r) { return line.requests.contains(r); });
    };
    for (const OpenUnderCancelled& o : openUnderCancelled(bill))
        if (ofUnit(o.requests))
            return;
    for (const PaidLineCancelled& o : owedOnSlip(c, bill, notCashCancellations(c, bill.refNum)))
        if (ofUnit(o.requests))
            return;
    const qint64 first = line.requests.value(0).toLongLong();
    if (c.scalar(L("SELECT COALESCE(MAX(ORNum), '') FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {first}).toString().trimmed().isEmpty())
        return;
    const qint64 unit = bill.posted.value(first).unit > 0 ? bill.posted.value(first).unit : first;
    markPaidRows(c, slipPaidRows(c, bill.refNum, bill.posted, {unit}).value(unit).all());
}

} // namespace

LineCredit planRefundReversal(Connection& c, const OpenUnderCancelled& line)
{
    LineCredit out;
    if (line.answer() != OpenUnderCancelled::Answer::RefundReversal) {
        out.why = L("its requests were not refunded");
        return out;
    }
    const QList<ChargedBillLine> lines =
        chargedBillLines(c, line.idNum, line.refNum, line.item, line.fee ? BillLineKind::Fee : BillLineKind::Exam, false);
    const auto l = std::find_if(lines.begin(), lines.end(), [&](const ChargedBillLine& x) { return x.id == line.lineId; });
    if (l == lines.end()) {
        out.why = L("the line is no longer a charge of its item on the slip");
        return out;
    }
    if (l->openAmount != line.open) {
        out.why = openNotListed(l->openAmount, line.open, L("the line"), L("reverse"));
        return out;
    }
    out.quantity = l->openQuantity.cents() / 100;
    out.amount = l->openAmount;
    return out;
}

Money reverseRefundedLine(Connection& c, const OpenUnderCancelled& line, const LineCredit& plan, const QString& employee)
{
    if (!plan.possible())
        throw DbError(plan.why);
    if (!c.inTransaction())
        throw DbError(L("The reversal of a listed line runs inside the caller's transaction."));
    const QList<ChargedBillLine> lines =
        chargedBillLines(c, line.idNum, line.refNum, line.item, line.fee ? BillLineKind::Fee : BillLineKind::Exam, true);
    const LineCredit again = planRefundReversal(c, listedAgain(readSlipBill(c, line.refNum), line));
    if (!again.possible())
        refuseChanged(line, again.why);
    if (again.amount != plan.amount)
        refuseChanged(line, L("%1 is now open on it, not the %2 shown").arg(again.amount.toDisplay(), plan.amount.toDisplay()));
    const auto l = std::find_if(lines.begin(), lines.end(), [&](const ChargedBillLine& x) { return x.id == line.lineId; });
    const Money reversed = l->openAmount;
    writeReversal(c, line.idNum, *l, l->openQuantity, l->openAmount, employee, refundedFlag());
    markRowsOfWholeUnit(c, line);
    return reversed;
}

Money owedAfterReversal(Connection& c, const QList<OpenUnderCancelled>& lines)
{
    if (lines.isEmpty())
        return {};
    QSet<qint64> reversed;
    for (const OpenUnderCancelled& l : lines) {
        if (l.answer() != OpenUnderCancelled::Answer::RefundReversal)
            return {};
        reversed.insert(l.lineId);
    }
    const OpenUnderCancelled& line = lines.first();
    Money out;
    for (const PaidLineCancelled& o : owedOnSlip(c, readSlipBill(c, line.refNum), notCashCancellations(c, line.refNum), reversed))
        if (o.billed.isZero() && std::any_of(o.requests.cbegin(), o.requests.cend(), [&](const QString& r) { return line.requests.contains(r); }))
            out += o.owed;
    return out;
}

PaidLineCancelled owedAfterReversalWritten(Connection& c, const OpenUnderCancelled& line, const Money& shown)
{
    for (const PaidLineCancelled& o : owedOnSlip(c, readSlipBill(c, line.refNum), notCashCancellations(c, line.refNum)))
        if (std::any_of(o.requests.cbegin(), o.requests.cend(), [&](const QString& r) { return line.requests.contains(r); })) {
            if (o.owed != shown || !o.billed.isZero())
                refuseChanged(line, L("its unit is now owed %1, not the %2 shown").arg(o.owed.toDisplay(), shown.toDisplay()));
            return o;
        }
    refuseChanged(line, L("its unit is no longer owed the %1 shown").arg(shown.toDisplay()));
}

QString PaidLineCancelled::unitName() const
{
    return fee.isEmpty() ? item : L("%1 and its reader's fee %2").arg(item, fee);
}

QString PaidLineCancelled::describe() const
{
    // An older refund that gave back only part of the unit is named with
    // what it gave back: "cancelled without a refund" would not be true.
    QStringList cancelled;
    for (const QString& r : requests)
        if (!standing.contains(r))
            cancelled << r;
    const QString why = !standing.isEmpty()
                            ? L("its line taken off the bill whole by the cancellation of request(s) %1 without a refund, while request(s) %2 still stand")
                                  .arg(cancelled.join(L(", ")), standing.join(L(", ")))
                        : givenBack > Money()
                            ? L("its request(s) %1 refunded only %2 of the %3 paid").arg(requests.join(L(", ")), givenBack.toDisplay(), paid.toDisplay())
                            : L("its request(s) %1 cancelled without a refund").arg(requests.join(L(", ")));
    return L("charge slip %1, item %2 (%3 %4), paid on receipt %5: %6 owed to the patient, %7")
        .arg(refNum, unitName(), isInPatientId(idNum) ? L("admission") : L("registration"), idNum, orNumber, owed.toDisplay(), why);
}


QList<PaidLineCancelled> paidLinesCancelledUnrefunded(Connection& c)
{
    QList<PaidLineCancelled> out;
    const QSet<QString> notCash = notCashCancellations(c);
    const Recordset slips = c.query(L("SELECT DISTINCT RefNum FROM LABORATORY..tbLabMaster WHERE RequestStatus IN ('R', 'C') "
                                      "AND COALESCE(ORNum, '') <> '' AND RefNum IS NOT NULL ORDER BY RefNum"));
    for (const Row s : slips)
        out << owedOnSlip(c, readSlipBill(c, s.text(L("RefNum")).trimmed()), notCash);
    return out;
}

QString PaidRowUnmarked::describe() const
{
    return L("charge slip %1, item %2 (%3 %4), paid on receipt %5: its paid row %6 (%7 %8) still reads as paid, though its request(s) %9 "
             "were given back whole")
        .arg(refNum, item, isInPatientId(idNum) ? L("admission") : L("registration"), idNum, row.orNumber, QString::number(row.id), row.item,
             row.amount.toDisplay(), requests.join(L(", ")));
}

namespace {

QList<PaidRowUnmarked> unmarkedOnSlip(Connection& c, const QString& refNum)
{
    QList<PaidRowUnmarked> out;
    const SlipBill bill = readSlipBill(c, refNum);
    // A unit whose line is still listed as billed is not given back whole.
    QSet<QString> open;
    for (const OpenUnderCancelled& o : openUnderCancelled(bill))
        for (const QString& r : o.requests)
            open.insert(r);
    QList<PaidRowUnmarked> rows;
    owedOnSlip(c, bill, notCashCancellations(c, bill.refNum), {}, &rows);
    for (const PaidRowUnmarked& r : std::as_const(rows))
        if (std::none_of(r.requests.cbegin(), r.requests.cend(), [&](const QString& n) { return open.contains(n); }))
            out << r;
    return out;
}

} // namespace

QList<PaidRowUnmarked> paidRowsLeftUnmarked(Connection& c)
{
    QList<PaidRowUnmarked> out;
    const Recordset slips = c.query(L("SELECT DISTINCT RefNum FROM LABORATORY..tbLabMaster WHERE RequestStatus IN ('R', 'C') "
                                      "AND COALESCE(ORNum, '') <> '' AND RefNum IS NOT NULL ORDER BY RefNum"));
    for (const Row s : slips)
        out << unmarkedOnSlip(c, s.text(L("RefNum")).trimmed());
    return out;
}

void markListedPaidRow(Connection& c, const PaidRowUnmarked& row)
{
    if (!c.inTransaction())
        throw DbError(L("The mark of a listed paid row runs inside its transaction."));
    claimRequestLines(c, row.refNum, row.requests);
    const QList<PaidRowUnmarked> now = unmarkedOnSlip(c, row.refNum);
    if (std::none_of(now.cbegin(), now.cend(), [&](const PaidRowUnmarked& r) { return r.row.id == row.row.id && r.requests == row.requests; }))
        throw DbError(L("The paid row %1 on charge slip %2 changed since it was shown: it is no longer a row of a unit given back left unmarked; "
                        "nothing was written for it.")
                          .arg(QString::number(row.row.id), row.refNum));
    markPaidRows(c, {row.row});
}

Money owedForPaidUnit(Connection& c, const QString& refNum, const QList<qint64>& requests)
{
    Money out;
    for (const PaidLineCancelled& o : owedOnSlip(c, readSlipBill(c, refNum), notCashCancellations(c, refNum)))
        for (const qint64 n : requests)
            if (o.requests.contains(QString::number(n))) {
                out += o.owed;
                break;
            }
    return out;
}

QHash<qint64, QList<qint64>> reversedWholeStandingUnits(Connection& c, const QString& refNum)
{
    QHash<qint64, QList<qint64>> out;
    for (const PaidLineCancelled& o : owedOnSlip(c, readSlipBill(c, refNum), notCashCancellations(c, refNum))) {
        if (o.standing.isEmpty())
            continue;
        QList<qint64> unit;
        for (const QString& r : o.requests)
            unit << r.toLongLong();
        for (const QString& r : o.standing)
            out.insert(r.toLongLong(), unit);
    }
    return out;
}

void claimListedOwed(Connection& c, const PaidLineCancelled& line)
{
    if (!c.inTransaction())
        throw DbError(L("The refund of a listed line runs inside its transaction."));
    claimRequestLines(c, line.refNum, line.requests);
    const RequestBillLines ids = requestBillLines(c, line.refNum).value(line.requests.value(0).trimmed().toLongLong());
    claimBillLines(c, line.idNum, {ids.examLine, ids.feeLine});
    if (const QString changed = changedSinceShown(c, line); !changed.isEmpty())
        throw DbError(changed);
}

QString changedSinceShown(Connection& c, const OpenUnderCancelled& line)
{
    try {
        listedAgain(readSlipBill(c, line.refNum), line);
    } catch (const DbError& e) {
        return e.description();
    }
    return {};
}

QString changedSinceShown(Connection& c, const PaidLineCancelled& line)
{
    const QString changed = L("The paid line %1 on charge slip %2 changed since it was shown: %3; nothing was written for it.");
    const QList<PaidLineCancelled> now = owedOnSlip(c, readSlipBill(c, line.refNum), notCashCancellations(c, line.refNum));
    const auto listed = std::find_if(now.begin(), now.end(), [&](const PaidLineCancelled& o) { return o.requests == line.requests; });
    if (listed == now.end())
        return changed.arg(line.item, line.refNum, L("it is no longer owed (refunded or changed meanwhile)"));
    if (listed->owed != line.owed)
        return changed.arg(line.item, line.refNum, L("%1 is now owed, not the %2 shown").arg(listed->owed.toDisplay(), line.owed.toDisplay()));
    if (listed->billed != line.billed)
        return changed.arg(line.item, line.refNum,
                           L("%1 is now still billed under it, not the %2 shown").arg(listed->billed.toDisplay(), line.billed.toDisplay()));
    return {};
}

QString takenBackRefusal(Connection& c, qint64 requestNum)
{
    const QString taken = takenBackMessage(c, requestNum);
    const QString refNum =
        c.scalar(L("SELECT COALESCE(MAX(RefNum), '') FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {requestNum}).toString().trimmed();
    if (refNum.isEmpty())
        return taken;
    const QString request = QString::number(requestNum);
    const auto with = [&](const QString& how) { return taken + L(" ") + how; };
    for (const OpenUnderCancelled& o : openUnderCancelled(readSlipBill(c, refNum))) {
        if (!o.requests.contains(request))
            continue;
        switch (o.answer()) {
        case OpenUnderCancelled::Answer::RefundReversal:
            if (o.refundedInPart())
                return with(L("Its refund was recorded but gave back only %1 of its %2, and its charge is still billed: the administrator's ./lab "
                              "credit writes the refund's reversal and refunds the rest.")
                                .arg(o.givenBack.toDisplay(), o.paid.toDisplay()));
            return with(L("Its refund was recorded but its charge is still billed: the administrator's ./lab credit writes the refund's reversal."));
        case OpenUnderCancelled::Answer::Refund:
            return with(L("It was paid on receipt %1 and is still billed, never refunded: the administrator's ./lab credit answers it.")
                            .arg(o.orNumber));
        case OpenUnderCancelled::Answer::Memo:
            return with(L("Its charge is still billed: the administrator's ./lab credit credits it by a credit memo."));
        }
    }
    for (const PaidLineCancelled& o : owedOnSlip(c, readSlipBill(c, refNum), notCashCancellations(c, refNum)))
        if (o.requests.contains(request))
            return with(o.givenBack > Money() ? L("It was paid on receipt %1 and an older refund gave back only %2 of its %3: the administrator's ./lab "
                                                  "credit refunds the %4 left.")
                                                    .arg(o.orNumber, o.givenBack.toDisplay(), o.paid.toDisplay(), o.owed.toDisplay())
                                              : L("It was paid on receipt %1 and cancelled without a refund: the administrator's ./lab credit refunds it.")
                                                    .arg(o.orNumber));
    return taken;
}

} // namespace lab::databases
