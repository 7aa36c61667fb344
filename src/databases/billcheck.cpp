#include "databases/billcheck.h"

#include "databases/billreversal.h"
#include "databases/requestrules.h"

#include <QHash>

#include <algorithm>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

bool takenBack(const QString& status)
{
    const QString s = status.trimmed().toUpper();
    return s == L("R") || s == L("C");
}

} // namespace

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
        QHash<qint64, QStringList> requestsOf;
        QHash<qint64, bool> standing;
        for (const Row m : masters) {
            const qint64 request = m.value(L("RequestNum")).toLongLong();
            const RequestBillLines lines = posted.value(request);
            for (const qint64 line : {lines.examLine, lines.feeLine}) {
                if (line <= 0)
                    continue;
                requestsOf[line] << QString::number(request);
                standing[line] = standing.value(line) || !takenBack(m.text(L("RequestStatus")));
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

} // namespace lab::databases
