#include "databases/billcheck.h"

#include "databases/billreversal.h"
#include "databases/creditrules.h"
#include "databases/requestrules.h"

#include <QHash>
#include <QSet>

#include <algorithm>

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

QString OpenUnderCancelled::describe() const
{
    return L("charge slip %1, %2 %3 (%4 %5): %6 still billed, though its request(s) %7 are cancelled or refunded (%8 line %9)")
        .arg(refNum, fee ? L("reader's fee") : L("item"), item, isInPatientId(idNum) ? L("admission") : L("registration"), idNum, open.toDisplay(),
             requests.join(L(", ")), table.section(L(".."), 1), QString::number(lineId));
}

QList<OpenUnderCancelled> billedUnderCancelledRequests(Connection& c)
{
    QList<OpenUnderCancelled> out;
    const Recordset slips = c.query(L("SELECT DISTINCT RefNum FROM LABORATORY..tbLabMaster WHERE RequestStatus IN ('R', 'C') AND RefNum IS NOT NULL "
                                      "ORDER BY RefNum"));
    for (const Row s : slips) {
        const QString refNum = s.text(L("RefNum")).trimmed();
        const Recordset masters =
            c.query(L("SELECT RequestNum, IdNum, COALESCE(RequestStatus, '') AS RequestStatus FROM LABORATORY..tbLabMaster WHERE RefNum = ? "
                      "ORDER BY RequestNum"),
                    {refNum});
        if (masters.isEmpty())
            continue;
        const QString idNum = masters.first().text(L("IdNum")).trimmed();
        // The requests charged on each line, and whether one of them still stands.
        const QHash<qint64, RequestBillLines> posted = requestBillLines(c, refNum);
        const QSet<qint64> refunded = refundedRequests(c, refNum, posted);
        QHash<qint64, QStringList> requestsOf;
        QHash<qint64, bool> standing;
        for (const Row m : masters) {
            const qint64 request = m.value(L("RequestNum")).toLongLong();
            const RequestBillLines lines = posted.value(request);
            for (const qint64 line : {lines.examLine, lines.feeLine}) {
                if (line <= 0)
                    continue;
                requestsOf[line] << QString::number(request);
                // A memo's "C" leaves what it did not credit billed on purpose.
                const TakenBackBy by = byStatus(m.text(L("RequestStatus")), refunded.contains(request));
                standing[line] = standing.value(line) || by == TakenBackBy::Standing || by == TakenBackBy::Memo;
            }
        }
        // What the slip's lines hold. A reversal an older program wrote
        // without naming its line (the check lists it on its own) still took
        // money back from its item: what an item nets on the slip goes first
        // to its lines that still stand, and what is left of it, no more, is
        // listed on its lines taken back, in the order billed.
        const QString table = billTableFor(idNum);
        const auto key = [](const QString& item, const QString& revenue) {
            return item.trimmed().toUpper() + (revenue.trimmed().toUpper() == L("LB") ? L("|exam") : L("|fee"));
        };
        QHash<QString, Money> left;
        for (const Row n : c.query(L("SELECT ItemID, COALESCE(RevenueID, '') AS RevenueID, Amount FROM ") + table + L(" WHERE RefNum = ? AND IdNum = ?"),
                                   {refNum, idNum}))
            left[key(n.text(L("ItemID")), n.text(L("RevenueID")))] += n.money(L("Amount"));
        const Recordset lines = c.query(L("SELECT b.BillLineID, b.ItemID, COALESCE(b.RevenueID, '') AS RevenueID, ") + openAmountSql(table, L("b"))
                                            + L(" AS OpenAmount FROM ") + table
                                            + L(" b WHERE b.RefNum = ? AND b.IdNum = ? AND b.ReversesLineID IS NULL AND b.Quantity > 0 ORDER BY b.BillLineID"),
                                        {refNum, idNum});
        const auto takenBackLine = [&](qint64 id) { return requestsOf.contains(id) && !standing.value(id); };
        for (const Row l : lines)
            if (!takenBackLine(l.value(L("BillLineID")).toLongLong()))
                left[key(l.text(L("ItemID")), l.text(L("RevenueID")))] -= Money::fromVariant(l.value(L("OpenAmount")));
        for (const Row l : lines) {
            const qint64 id = l.value(L("BillLineID")).toLongLong();
            if (!takenBackLine(id))
                continue;
            Money& itemLeft = left[key(l.text(L("ItemID")), l.text(L("RevenueID")))];
            const Money open = std::min(Money::fromVariant(l.value(L("OpenAmount"))), itemLeft);
            if (open <= Money())
                continue;
            itemLeft -= open;
            out << OpenUnderCancelled{table, id, idNum, refNum, l.text(L("ItemID")).trimmed(), l.text(L("RevenueID")).trimmed().toUpper() != L("LB"),
                                      open, requestsOf.value(id)};
        }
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
        out.why = L("%1 is open on the line, not the %2 listed: a reversal that names no line took part of the item; "
                    "credit it once that reversal is linked")
                      .arg(l.openAmount.toDisplay(), line.open.toDisplay());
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
    const Recordset done = c.call(L("LABORATORY..Lab_Cancel_CreditMemo"),
                                  {line.idNum, line.refNum, line.item, employee, QString::number(plan.quantity), QVariant::fromValue(plan.amount)});
    return done.isEmpty() ? Money() : done.first().money(L("Amount"));
}

QString PaidLineCancelled::describe() const
{
    return L("charge slip %1, item %2 (%3 %4), paid on receipt %5: %6 owed to the patient, its request(s) %7 cancelled without a refund")
        .arg(refNum, item, isInPatientId(idNum) ? L("admission") : L("registration"), idNum, orNumber, owed.toDisplay(), requests.join(L(", ")));
}

QList<PaidLineCancelled> paidLinesCancelledUnrefunded(Connection& c)
{
    QList<PaidLineCancelled> out;
    // The requests a cancellation took back as no cash patient's.
    QSet<QString> notCash;
    for (const Row x : c.query(L("SELECT RequestNum FROM LABORATORY..tbLabCancellation WHERE COALESCE(CashFlag, '') = ''")))
        notCash.insert(x.text(L("RequestNum")).trimmed());
    if (notCash.isEmpty())
        return out;
    const Recordset slips = c.query(L("SELECT DISTINCT RefNum FROM LABORATORY..tbLabMaster WHERE RequestStatus = 'R' AND COALESCE(ORNum, '') <> '' "
                                      "AND RefNum IS NOT NULL ORDER BY RefNum"));
    for (const Row s : slips) {
        const QString refNum = s.text(L("RefNum")).trimmed();
        const QHash<qint64, RequestBillLines> posted = requestBillLines(c, refNum);
        const QSet<qint64> refunded = refundedRequests(c, refNum, posted);
        struct Unit {
            QList<qint64> requests;
            QString idNum, item, orNumber;
            bool owing = true;
        };
        QList<qint64> order;
        QHash<qint64, Unit> units;
        for (const Row m : c.query(L("SELECT RequestNum, IdNum, ItemID, COALESCE(ProfileID, '') AS ProfileID, COALESCE(ORNum, '') AS ORNum, "
                                     "COALESCE(RequestStatus, '') AS RequestStatus FROM LABORATORY..tbLabMaster WHERE RefNum = ? ORDER BY RequestNum"),
                                   {refNum})) {
            const qint64 request = m.value(L("RequestNum")).toLongLong();
            const qint64 unitOf = posted.value(request).unit > 0 ? posted.value(request).unit : request;
            if (!units.contains(unitOf)) {
                order << unitOf;
                const QString profile = m.text(L("ProfileID")).trimmed();
                units.insert(unitOf, Unit{{}, m.text(L("IdNum")).trimmed(), profile.isEmpty() ? m.text(L("ItemID")).trimmed() : profile,
                                          m.text(L("ORNum")).trimmed()});
            }
            Unit& u = units[unitOf];
            u.requests << request;
            u.owing = u.owing && m.text(L("RequestStatus")).trimmed().toUpper() == L("R") && !m.text(L("ORNum")).trimmed().isEmpty()
                      && notCash.contains(QString::number(request)) && !refunded.contains(request);
        }
        for (const qint64 unitOf : std::as_const(order)) {
            const Unit& u = units.value(unitOf);
            if (!u.owing)
                continue;
            // The receipt's row of the item, still standing as paid.
            const Recordset paid = c.query(L("SELECT Amount FROM BILLING..tbCashAssessment WHERE (RefNum = ? OR ORNumber = ?) AND ItemID = ? "
                                             "AND COALESCE(ORNumber, '') <> '' AND COALESCE(Status, '') = '' ORDER BY AssessmentID"),
                                           {refNum, u.orNumber, u.item});
            if (paid.isEmpty())
                continue;
            // What the cancellation took off the bill for it; a line never
            // billed (a cash link) owes what the receipt paid for the item.
            const RequestBillLines lines = posted.value(u.requests.first());
            Money owed = -Money::fromVariant(
                c.scalar(L("SELECT COALESCE(SUM(Amount), 0) FROM ") + billTableFor(u.idNum)
                             + L(" WHERE ReversesLineID IN (?, ?) AND COALESCE(SpecialFlag, '') NOT IN ('CM', 'RF')"),
                         {lines.examLine, lines.feeLine}));
            if (owed <= Money())
                owed = paid.first().money(L("Amount"));
            QStringList requests;
            for (const qint64 n : u.requests)
                requests << QString::number(n);
            out << PaidLineCancelled{refNum, u.idNum, u.orNumber, u.item, requests, owed};
        }
    }
    return out;
}

} // namespace lab::databases
