#include "databases/billreversal.h"

#include "databases/requestrules.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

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

QString openAmountSql(const QString& table, const QString& alias)
{
    return L("(%1.Amount + COALESCE((SELECT SUM(r.Amount) FROM %2 r WHERE r.ReversesLineID = %1.BillLineID), 0))").arg(alias, table);
}

QString openQuantitySql(const QString& table, const QString& alias)
{
    return L("(%1.Quantity + COALESCE((SELECT SUM(r.Quantity) FROM %2 r WHERE r.ReversesLineID = %1.BillLineID), 0))").arg(alias, table);
}

QList<ChargedBillLine> chargedBillLines(Connection& c, const QString& idNum, const QString& refNum, const QString& item, BillLineKind kind,
                                        bool claim)
{
    const QString table = billTableFor(idNum);
    const QString charged = L(" WHERE b.IdNum = ? AND b.RefNum = ? AND b.ItemID = ? AND b.ReversesLineID IS NULL AND b.Quantity > 0 AND ")
                            + billLineKindCondition(kind, L("b"));
    if (claim)
        c.execute(L("UPDATE ") + table + L(" SET IdNum = IdNum WHERE BillLineID IN (SELECT b.BillLineID FROM ") + table + L(" b") + charged
                      + L(")"),
                  {idNum, refNum, item});
    const Recordset rs = c.query(
        L("SELECT b.BillLineID, b.ItemID, COALESCE(b.RevenueID, '') AS RevenueID, b.Quantity, b.Amount, ") + openQuantitySql(table, L("b"))
            + L(" AS OpenQuantity, ") + openAmountSql(table, L("b"))
            + L(" AS OpenAmount, COALESCE((SELECT SUM(m.Quantity) FROM ") + table
            + L(" m WHERE m.ReversesLineID = b.BillLineID AND m.SpecialFlag = 'CM'), 0) AS MemoQuantity, COALESCE((SELECT SUM(m.Amount) FROM ")
            + table + L(" m WHERE m.ReversesLineID = b.BillLineID AND m.SpecialFlag = 'CM'), 0) AS MemoAmount FROM ") + table + L(" b")
            + charged + L(" ORDER BY b.BillLineID"),
        {idNum, refNum, item});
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

Reversed reverseWhatIsOpen(Connection& c, const QString& idNum, const QString& refNum, const QString& item, BillLineKind kind,
                           const Money& preferredAmount)
{
    // Inside the caller's transaction the claim holds until its commit; on
    // its own the reversal makes one.
    std::optional<Transaction> own;
    if (!c.inTransaction())
        own.emplace(c);
    const QList<ChargedBillLine> lines = chargedBillLines(c, idNum, refNum, item, kind, true);
    const ChargedBillLine* pick = nullptr;
    for (const ChargedBillLine& l : lines) {
        if (l.openAmount <= Money() && l.openQuantity <= Money())
            continue;
        if (!pick)
            pick = &l;
        if (!preferredAmount.isZero() && l.amount == preferredAmount) {
            pick = &l;
            break;
        }
    }
    Reversed out;
    out.billed = !lines.isEmpty();
    if (pick) {
        out.quantity = pick->openQuantity < Money() ? Money() : pick->openQuantity;
        out.amount = pick->openAmount < Money() ? Money() : pick->openAmount;
        writeReversal(c, idNum, *pick, out.quantity, out.amount, QString(), QString());
    }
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
