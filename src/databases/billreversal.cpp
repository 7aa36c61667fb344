#include "databases/billreversal.h"

#include "databases/requestrules.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <optional>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

QString prefixed(const QString& alias) { return alias.isEmpty() ? QString() : alias + L("."); }

const QStringList& billTables()
{
    static const QStringList tables{L("BILLING..tbBillDailyBill"), L("BILLING..tbBillOPDailyOut")};
    return tables;
}

} // namespace

QString billLineKindCondition(BillLineKind kind, const QString& alias)
{
    const QString revenue = L("COALESCE(") + prefixed(alias) + L("RevenueID, '')");
    return kind == BillLineKind::Exam ? revenue + L(" = 'LB'") : revenue + L(" <> 'LB'");
}

QString creditedFlag() { return L("CM"); }
QString refundedFlag() { return L("RF"); }

QString reversalEntry(const QString& specialFlag)
{
    const QString flag = specialFlag.trimmed().toUpper();
    return flag == creditedFlag() ? L("CREDITED") : flag == refundedFlag() ? L("REFUNDED") : L("CANCELLED");
}

bool isReversalConflict(const DbError& e) { return e.isConflict(); }

QString openAmountSql(const QString& table, const QString& alias)
{
    return L("(%1.Amount + COALESCE((SELECT SUM(r.Amount) FROM %2 r WHERE r.ReversesLineID = %1.BillLineID), 0))").arg(alias, table);
}

QString openQuantitySql(const QString& table, const QString& alias)
{
    return L("(%1.Quantity + COALESCE((SELECT SUM(r.Quantity) FROM %2 r WHERE r.ReversesLineID = %1.BillLineID), 0))").arg(alias, table);
}

namespace {

// The charged lines of table under the condition (of alias b), in the order
// billed, with what is open on each.
QList<ChargedBillLine> readChargedLines(Connection& c, const QString& table, const QString& condition, const QVariantList& params)
{
    const Recordset rs = c.query(
        L("SELECT b.BillLineID, b.ItemID, COALESCE(b.RevenueID, '') AS RevenueID, b.Quantity, b.Amount, ") + openQuantitySql(table, L("b"))
            + L(" AS OpenQuantity, ") + openAmountSql(table, L("b"))
            + L(" AS OpenAmount, COALESCE((SELECT SUM(m.Quantity) FROM ") + table
            + L(" m WHERE m.ReversesLineID = b.BillLineID AND m.SpecialFlag = 'CM'), 0) AS MemoQuantity, COALESCE((SELECT SUM(m.Amount) FROM ")
            + table + L(" m WHERE m.ReversesLineID = b.BillLineID AND m.SpecialFlag = 'CM'), 0) AS MemoAmount FROM ") + table + L(" b")
            + condition + L(" ORDER BY b.BillLineID"),
        params);
    QList<ChargedBillLine> out;
    for (const Row r : rs) {
        ChargedBillLine l;
        l.id = r.value(L("BillLineID")).toLongLong();
        l.item = r.text(L("ItemID")).trimmed();
        l.revenue = r.text(L("RevenueID")).trimmed();
        l.quantity = Money::fromVariant(r.value(L("Quantity")));
        l.amount = r.money(L("Amount"));
        l.openQuantity = Money::fromVariant(r.value(L("OpenQuantity")));
        l.openAmount = Money::fromVariant(r.value(L("OpenAmount")));
        l.memoQuantity = -Money::fromVariant(r.value(L("MemoQuantity")));
        l.memoAmount = -Money::fromVariant(r.value(L("MemoAmount")));
        out << l;
    }
    return out;
}

} // namespace

void claimBillLines(Connection& c, const QString& idNum, QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const QString table = billTableFor(idNum);
    for (const qint64 id : ids)
        if (id > 0)
            c.execute(L("UPDATE ") + table + L(" SET IdNum = IdNum WHERE BillLineID = ?"), {id});
}

QList<ChargedBillLine> chargedBillLines(Connection& c, const QString& idNum, const QString& refNum, const QString& item, BillLineKind kind,
                                        bool claim)
{
    const QString table = billTableFor(idNum);
    const QString charged = L(" WHERE b.IdNum = ? AND b.RefNum = ? AND b.ItemID = ? AND b.ReversesLineID IS NULL AND b.Quantity > 0 AND ")
                            + billLineKindCondition(kind, L("b"));
    if (claim) {
        // Claimed one by one in the order of their ids, never as a set the
        // engine may lock in an order of its own.
        QList<qint64> ids;
        for (const Row r : c.query(L("SELECT b.BillLineID FROM ") + table + L(" b") + charged, {idNum, refNum, item}))
            ids << r.value(L("BillLineID")).toLongLong();
        claimBillLines(c, idNum, ids);
    }
    return readChargedLines(c, table, charged, {idNum, refNum, item});
}

QHash<qint64, RequestBillLines> requestBillLines(Connection& c, const QString& refNum)
{
    QHash<qint64, RequestBillLines> out;
    const QString slip = refNum.trimmed();
    const Recordset masters = c.query(L("SELECT RequestNum, IdNum, ItemID, COALESCE(ProfileID, '') AS ProfileID, COALESCE(ReaderID, '') AS ReaderID, "
                                        "COALESCE(ReaderFee, 0) AS ReaderFee, Quantity, Amount FROM LABORATORY..tbLabMaster "
                                        "WHERE RefNum = ? ORDER BY RequestNum"),
                                      {slip});
    if (masters.isEmpty())
        return out;
    const QString idNum = masters.first().text(L("IdNum")).trimmed();
    struct Line {
        qint64 id;
        QString item;
        bool exam;
        Money quantity, amount;
        bool taken = false;
    };
    QList<Line> lines;
    for (const Row r : c.query(L("SELECT BillLineID, ItemID, COALESCE(RevenueID, '') AS RevenueID, Quantity, Amount FROM ") + billTableFor(idNum)
                                   + L(" WHERE RefNum = ? AND IdNum = ? AND ReversesLineID IS NULL AND Quantity > 0 ORDER BY BillLineID"),
                               {slip, idNum}))
        lines << Line{r.value(L("BillLineID")).toLongLong(), r.text(L("ItemID")).trimmed().toUpper(), r.text(L("RevenueID")).trimmed() == L("LB"),
                      Money::fromVariant(r.value(L("Quantity"))), r.money(L("Amount")), false};

    // Exams first: a profile's members share its one line; an exam takes the
    // next line of its item, the one of its own quantity and amount where
    // there is one.
    QHash<QString, qint64> profileLine;
    for (const Row m : masters) {
        const qint64 request = m.value(L("RequestNum")).toLongLong();
        const QString profile = m.text(L("ProfileID")).trimmed().toUpper();
        RequestBillLines& r = out[request];
        if (!profile.isEmpty() && profileLine.contains(profile)) {
            r.examLine = profileLine.value(profile);
            continue;
        }
        const QString item = profile.isEmpty() ? m.text(L("ItemID")).trimmed().toUpper() : profile;
        const Money quantity = Money::fromVariant(m.value(L("Quantity")));
        const Money amount = m.money(L("Amount"));
        Line* pick = nullptr;
        for (Line& l : lines) {
            if (l.taken || !l.exam || l.item != item)
                continue;
            if (!pick)
                pick = &l;
            if (profile.isEmpty() && l.quantity == quantity && l.amount == amount) {
                pick = &l;
                break;
            }
        }
        if (pick) {
            pick->taken = true;
            r.examLine = pick->id;
        }
        if (!profile.isEmpty())
            profileLine.insert(profile, r.examLine);
    }
    // Then the fees: the reader's fee line posted with the exam (after its
    // line, before the next exam line) and of the request's fee, else the
    // one posted with it, else one of its fee, else the reader's next.
    QHash<QString, qint64> profileFee;
    for (const Row m : masters) {
        const qint64 request = m.value(L("RequestNum")).toLongLong();
        const QString reader = m.text(L("ReaderID")).trimmed().toUpper();
        const QString profile = m.text(L("ProfileID")).trimmed().toUpper();
        RequestBillLines& r = out[request];
        if (reader.isEmpty())
            continue;
        if (!profile.isEmpty() && profileFee.contains(profile)) {
            r.feeLine = profileFee.value(profile);
            continue;
        }
        qint64 nextExam = 0;
        for (const Line& l : lines)
            if (l.exam && l.id > r.examLine && (nextExam == 0 || l.id < nextExam))
                nextExam = l.id;
        const Money fee = m.money(L("ReaderFee"));
        Line* pick = nullptr;
        int best = -1;
        for (Line& l : lines) {
            if (l.taken || l.exam || l.item != reader)
                continue;
            const bool postedWith = r.examLine > 0 && l.id > r.examLine && (nextExam == 0 || l.id < nextExam);
            const int score = (postedWith ? 2 : 0) + (l.amount == fee ? 1 : 0);
            if (score > best) {
                best = score;
                pick = &l;
            }
        }
        if (pick) {
            pick->taken = true;
            r.feeLine = pick->id;
        }
        if (!profile.isEmpty())
            profileFee.insert(profile, r.feeLine);
    }
    return out;
}

void writeReversal(Connection& c, const QString& idNum, const ChargedBillLine& line, const Money& quantity, const Money& amount,
                   const QString& employee, const QString& flag)
{
    if (quantity < Money() || amount < Money() || quantity > line.openQuantity || amount > line.openAmount)
        throw DbError(L("Bill line %1 (%2) has %3 open; %4 cannot be taken back.")
                          .arg(QString::number(line.id), line.item, line.openAmount.toString(), amount.toString()));
    if (quantity.isZero() && amount.isZero())
        return;
    const QString table = billTableFor(idNum);
    c.execute(L("INSERT INTO ") + table
                  + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, RoomID, PatientType, DoctorID, "
                      "SpecialFlag, StudyAccount, PostedDate, ReversesLineID) "
                      "SELECT HospNum, IdNum, getdate(), RevenueID, ItemID, ?, RefNum, ?, COALESCE(NULLIF(?, ''), UserID), RoomID, PatientType, "
                      "DoctorID, COALESCE(NULLIF(?, ''), SpecialFlag), StudyAccount, getdate(), BillLineID FROM ")
                  + table + L(" WHERE BillLineID = ?"),
              {QVariant::fromValue(-quantity), QVariant::fromValue(-amount), employee.trimmed(), flag.trimmed(), line.id});
}

Reversed reverseLine(Connection& c, const QString& idNum, const QString& refNum, qint64 lineId, BillLineKind kind, const QString& item,
                     const QString& flag)
{
    // Inside the caller's transaction the claim holds until its commit; on
    // its own the reversal makes one.
    std::optional<Transaction> own;
    if (!c.inTransaction())
        own.emplace(c);
    const QString table = billTableFor(idNum);
    const QString condition = L(" WHERE b.BillLineID = ? AND b.IdNum = ? AND b.RefNum = ? AND UPPER(TRIM(b.ItemID)) = ? "
                                "AND b.ReversesLineID IS NULL AND b.Quantity > 0 AND ")
                              + billLineKindCondition(kind, L("b"));
    claimBillLines(c, idNum, {lineId});
    const QList<ChargedBillLine> lines = readChargedLines(c, table, condition, {lineId, idNum, refNum, item.trimmed().toUpper()});
    if (lines.isEmpty())
        throw DbError(L("Bill line %1 is not a charged %2 line of %3 on charge slip %4.")
                          .arg(QString::number(lineId), kind == BillLineKind::Exam ? L("exam") : L("reader's fee"), item.trimmed(), refNum));
    const ChargedBillLine& line = lines.first();
    Reversed out;
    out.billed = true;
    out.quantity = line.openQuantity < Money() ? Money() : line.openQuantity;
    out.amount = line.openAmount < Money() ? Money() : line.openAmount;
    writeReversal(c, idNum, line, out.quantity, out.amount, QString(), flag);
    if (own)
        own->commit();
    return out;
}

int linkExistingReversals(Connection& c)
{
    int linked = 0;
    Transaction tx(c);
    for (const QString& table : billTables()) {
        for (const BillLineKind kind : {BillLineKind::Exam, BillLineKind::Fee}) {
            // A reversal whose slip, item and kind name exactly one charged line.
            const Recordset pairs = c.query(
                L("SELECT r.BillLineID AS Reversal, MIN(b.BillLineID) AS Charged FROM ") + table + L(" r JOIN ") + table
                + L(" b ON b.IdNum = r.IdNum AND b.RefNum = r.RefNum AND b.ItemID = r.ItemID AND b.ReversesLineID IS NULL AND b.Quantity > 0 AND ")
                + billLineKindCondition(kind, L("b")) + L(" WHERE r.ReversesLineID IS NULL AND r.Quantity < 0 AND ")
                + billLineKindCondition(kind, L("r")) + L(" GROUP BY r.BillLineID HAVING COUNT(*) = 1"));
            for (const Row p : pairs)
                linked += c.execute(L("UPDATE ") + table + L(" SET ReversesLineID = ? WHERE BillLineID = ? AND ReversesLineID IS NULL"),
                                    {p.value(L("Charged")), p.value(L("Reversal"))});
        }
    }
    tx.commit();
    return linked;
}

QStringList unlinkedReversals(Connection& c)
{
    QStringList out;
    for (const QString& table : billTables())
        for (const Row r : c.query(L("SELECT BillLineID, COALESCE(RefNum, '') AS RefNum, COALESCE(ItemID, '') AS ItemID, Amount FROM ") + table
                                   + L(" WHERE Quantity < 0 AND ReversesLineID IS NULL ORDER BY BillLineID")))
            out << L("%1 line %2: slip %3, item %4, %5")
                       .arg(table.section(L(".."), 1), r.text(L("BillLineID")), r.text(L("RefNum")).trimmed(), r.text(L("ItemID")).trimmed(),
                            r.money(L("Amount")).toString());
    return out;
}

} // namespace lab::databases
