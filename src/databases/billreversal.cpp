#include "databases/billreversal.h"

#include "databases/requestrules.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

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

bool retryAfterConflict(const DbError& e)
{
    if (!e.isConflict())
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(100, 300)));
    return true;
}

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
                                        "COALESCE(ReaderFee, 0) AS ReaderFee, Quantity, Amount, COALESCE(ExamBillLineID, 0) AS ExamBillLineID, "
                                        "COALESCE(FeeBillLineID, 0) AS FeeBillLineID, COALESCE(RequestStatus, '') AS RequestStatus, "
                                        "COALESCE(ORNum, '') AS ORNum FROM LABORATORY..tbLabMaster WHERE RefNum = ? ORDER BY RequestNum"),
                                      {slip});
    if (masters.isEmpty())
        return out;
    for (const Row m : masters) {
        RequestBillLines& r = out[m.value(L("RequestNum")).toLongLong()];
        r.idNum = m.text(L("IdNum")).trimmed();
        r.item = m.text(L("ItemID")).trimmed();
        r.profile = m.text(L("ProfileID")).trimmed();
        r.reader = m.text(L("ReaderID")).trimmed();
        r.receipt = m.text(L("ORNum")).trimmed();
        r.status = m.text(L("RequestStatus")).trimmed().toUpper();
        r.amount = m.isNull(L("Amount")) ? Money() : m.money(L("Amount"));
        r.readerFee = m.money(L("ReaderFee"));
    }
    const QString idNum = masters.first().text(L("IdNum")).trimmed();
    struct Line {
        qint64 id;
        QString item;
        bool exam;
        Money quantity, amount;
        bool takenBack;   // a cancellation or a refund reversed it
        bool credited;    // a credit memo credited some of it
        bool taken = false;
    };
    QList<Line> lines;
    QHash<qint64, qsizetype> lineAt;
    const QString bill = billTableFor(idNum);
    for (const Row r : c.query(L("SELECT b.BillLineID, b.ItemID, COALESCE(b.RevenueID, '') AS RevenueID, b.Quantity, b.Amount, "
                                 "CASE WHEN EXISTS (SELECT 1 FROM ") + bill
                                   + L(" r WHERE r.ReversesLineID = b.BillLineID AND UPPER(COALESCE(r.SpecialFlag, '')) <> 'CM') THEN 1 ELSE 0 END "
                                       "AS TakenBack, CASE WHEN EXISTS (SELECT 1 FROM ") + bill
                                   + L(" r WHERE r.ReversesLineID = b.BillLineID AND UPPER(COALESCE(r.SpecialFlag, '')) = 'CM') THEN 1 ELSE 0 END "
                                       "AS Credited FROM ") + bill
                                   + L(" b WHERE b.RefNum = ? AND b.IdNum = ? AND b.ReversesLineID IS NULL AND b.Quantity > 0 ORDER BY b.BillLineID"),
                               {slip, idNum})) {
        lineAt.insert(r.value(L("BillLineID")).toLongLong(), lines.size());
        lines << Line{r.value(L("BillLineID")).toLongLong(), r.text(L("ItemID")).trimmed().toUpper(), r.text(L("RevenueID")).trimmed() == L("LB"),
                      Money::fromVariant(r.value(L("Quantity"))), r.money(L("Amount")), r.integer(L("TakenBack")) != 0, r.integer(L("Credited")) != 0, false};
    }
    const auto storedLine = [&](const Row& m, const char* column, bool exam) -> qint64 {
        const qint64 id = m.value(QLatin1String(column)).toLongLong();
        return id > 0 && lineAt.contains(id) && lines.at(lineAt.value(id)).exam == exam ? id : 0;
    };

    // Lines that name their bill lines (as the posting stores them) take
    // those; a profile's members that name one line are one unit.
    QSet<qint64> linked;
    QHash<qint64, qint64> unitOfLine;
    for (const Row m : masters) {
        const qint64 examLine = storedLine(m, "ExamBillLineID", true);
        if (examLine == 0)
            continue;
        const qint64 request = m.value(L("RequestNum")).toLongLong();
        const bool member = !m.text(L("ProfileID")).trimmed().isEmpty();
        RequestBillLines& r = out[request];
        r.examLine = examLine;
        r.feeLine = storedLine(m, "FeeBillLineID", false);
        r.unit = member ? *unitOfLine.insert(examLine, unitOfLine.value(examLine, request)) : request;
        lines[lineAt.value(examLine)].taken = true;
        if (r.feeLine > 0)
            lines[lineAt.value(r.feeLine)].taken = true;
        linked.insert(request);
    }

    // The rest are matched from what was posted. A profile's members were
    // written one after another, so a unit is a run of members of one
    // profile that ends where another line comes between or an exam of the
    // run comes again (the same profile charged twice). A unit takes the
    // profile's next line; an exam takes the next line of its item, the one
    // of its own quantity and amount where there is one. Above both, a unit
    // cancelled takes a line that a cancellation or refund reversed, one
    // refunded or credited a line reversed or credited, and a unit still
    // standing a line that no cancellation or refund reversed: an older
    // program reversed the first of two like lines whichever was
    // cancelled, and pairing in order alone would leave the standing
    // request on the reversed line and its money open for nobody.
    struct Run {
        QString profile;
        QSet<QString> items;
        qint64 unit = 0;
    } run;
    for (const Row m : masters) {
        const qint64 request = m.value(L("RequestNum")).toLongLong();
        if (linked.contains(request)) {
            run = Run();
            continue;
        }
        const QString profile = m.text(L("ProfileID")).trimmed().toUpper();
        const QString exam = m.text(L("ItemID")).trimmed().toUpper();
        RequestBillLines& r = out[request];
        if (!profile.isEmpty() && run.profile == profile && !run.items.contains(exam)) {
            run.items.insert(exam);
            r.unit = run.unit;
            r.examLine = out.value(run.unit).examLine;
            continue;
        }
        run = profile.isEmpty() ? Run() : Run{profile, {exam}, request};
        r.unit = request;
        const QString item = profile.isEmpty() ? exam : profile;
        const Money quantity = Money::fromVariant(m.value(L("Quantity")));
        const Money amount = m.money(L("Amount"));
        const QString status = m.text(L("RequestStatus")).trimmed().toUpper();
        const auto fits = [&](const Line& l) {
            return status == L("R") ? l.takenBack : status == L("C") ? l.takenBack || l.credited : !l.takenBack;
        };
        Line* pick = nullptr;
        int best = -1;
        for (Line& l : lines) {
            if (l.taken || !l.exam || l.item != item)
                continue;
            const int score = (fits(l) ? 2 : 0) + (profile.isEmpty() && l.quantity == quantity && l.amount == amount ? 1 : 0);
            if (score > best) {
                best = score;
                pick = &l;
            }
        }
        if (pick) {
            pick->taken = true;
            r.examLine = pick->id;
        }
    }
    // Then the fees: the reader's fee line posted with the exam (after its
    // line, before the next exam line) and of the request's fee, else the
    // one posted with it, else one of its fee, else the reader's next. A
    // unit's members share its one fee.
    QHash<qint64, qint64> unitFee;
    for (const Row m : masters) {
        const qint64 request = m.value(L("RequestNum")).toLongLong();
        const QString reader = m.text(L("ReaderID")).trimmed().toUpper();
        if (linked.contains(request) || reader.isEmpty())
            continue;
        RequestBillLines& r = out[request];
        if (unitFee.contains(r.unit)) {
            r.feeLine = unitFee.value(r.unit);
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
        unitFee.insert(r.unit, r.feeLine);
    }
    return out;
}

QString unitResultRefusal(Connection& c, const QString& refNum, qint64 requestNum)
{
    const Recordset resulted = c.query(L("SELECT m.RequestNum, COALESCE(e.LabExam, m.ItemID) AS LabExam FROM LABORATORY..tbLabMaster m "
                                         "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = m.ItemID "
                                         "WHERE m.RefNum = ? AND m.RequestStatus IN ('W', 'V') ORDER BY m.RequestNum"),
                                       {refNum.trimmed()});
    if (resulted.isEmpty())
        return {};
    QHash<qint64, RequestBillLines> posted;
    bool read = false;
    // One refusal names every exam of the unit with a result: a profile is
    // refused once, not once for each of its members.
    QStringList named;
    for (const Row r : resulted) {
        const qint64 n = r.value(L("RequestNum")).toLongLong();
        if (n != requestNum) {
            if (!read) {
                posted = requestBillLines(c, refNum);
                read = true;
            }
            const qint64 unit = posted.value(requestNum).unit;
            if (unit <= 0 || posted.value(n).unit != unit)
                continue;
        }
        named << L("%1 (request %2)").arg(r.text(L("LabExam")).trimmed(), QString::number(n));
    }
    if (named.isEmpty())
        return {};
    if (named.size() == 1)
        return L("Cannot cancel requests with result. %1 has its result.").arg(named.first());
    const QString last = named.takeLast();
    return L("Cannot cancel requests with result. %1 and %2 have their results.").arg(named.join(L(", ")), last);
}

QString paidOnReceiptCondition(const QString& alias)
{
    return L("COALESCE(TRIM(%1ORNum), '') <> ''").arg(prefixed(alias));
}

QString paidOnReceiptRefusal(const QString& orNumber)
{
    return L("This request is Paid (OR %1): a paid request is not cancelled here. Its money goes back by a refund, "
             "through \"Credit Memo\" (Request For Refund).")
        .arg(orNumber.trimmed());
}

bool PaidRow::fee() const { return !revenue.isEmpty() && revenue.compare(L("LB"), Qt::CaseInsensitive) != 0; }

Money UnitPaidRows::amount() const
{
    Money out;
    for (const PaidRow& r : rows)
        out += r.amount;
    return out;
}

Money UnitPaidRows::feeAmount() const
{
    Money out;
    for (const PaidRow& r : fees)
        out += r.amount;
    return out;
}

Money UnitPaidRows::unmarkedFeeAmount() const
{
    Money out;
    for (const PaidRow& r : fees)
        if (!r.marked)
            out += r.amount;
    return out;
}

QString UnitPaidRows::feeRevenue() const { return fees.isEmpty() ? QString() : fees.first().revenue; }

namespace {

const QString& paidRowColumns()
{
    static const QString columns = L("SELECT a.AssessmentID, COALESCE(a.RefNum, '') AS RefNum, COALESCE(a.ORNumber, '') AS ORNumber, "
                                     "COALESCE(a.ItemID, '') AS ItemID, COALESCE(a.RevenueID, 'LB') AS RevenueID, "
                                     "COALESCE(a.PatientName, '') AS PatientName, COALESCE(a.LineNo, 0) AS LineNo, a.Amount, "
                                     "COALESCE(a.Status, '') AS Status FROM BILLING..tbCashAssessment a WHERE ");
    return columns;
}

// Paid: on a receipt, not revoked.
const QString& paidRowPaid()
{
    static const QString paid = L(" AND COALESCE(a.ORNumber, '') <> '' AND COALESCE(a.Status, '') IN ('', 'F')");
    return paid;
}

PaidRow paidRowOf(const Row& r)
{
    PaidRow p;
    p.id = r.value(L("AssessmentID")).toLongLong();
    p.refNum = r.text(L("RefNum")).trimmed();
    p.orNumber = r.text(L("ORNumber")).trimmed();
    p.item = r.text(L("ItemID")).trimmed();
    p.revenue = r.text(L("RevenueID")).trimmed().toUpper();
    if (p.revenue.isEmpty())
        p.revenue = L("LB");
    p.patientName = r.text(L("PatientName")).trimmed();
    p.lineNo = r.value(L("LineNo")).toLongLong();
    p.amount = r.money(L("Amount"));
    p.marked = r.text(L("Status")).trimmed().compare(L("F"), Qt::CaseInsensitive) == 0;
    return p;
}

} // namespace

QList<PaidRow> readSlipPaidRows(Connection& c, const QString& refNum, const QStringList& receipts)
{
    QList<PaidRow> out;
    QSet<qint64> seen;
    const auto add = [&](const Recordset& rs) {
        for (const Row r : rs) {
            const PaidRow p = paidRowOf(r);
            if (!seen.contains(p.id)) {
                seen.insert(p.id);
                out << p;
            }
        }
    };
    const QString slip = refNum.trimmed();
    // The slip's own rows and, in the same statement, a walk-in's rows that
    // keep the assessment's number, found by each receipt: never a row of
    // another laboratory slip the receipt paid. One branch per look-up, each
    // answered by its own index.
    QString sql = paidRowColumns() + L("a.RefNum = ?") + paidRowPaid();
    QVariantList values{slip};
    for (const QString& receipt : receipts) {
        if (receipt.trimmed().isEmpty())
            continue;
        sql += L(" UNION ALL ") + paidRowColumns()
               + L("a.ORNumber = ? AND COALESCE(a.RefNum, '') <> ? AND COALESCE(a.Status, '') IN ('', 'F') AND NOT EXISTS "
                   "(SELECT 1 FROM LABORATORY..tbLabMaster o WHERE o.RefNum = a.RefNum)");
        values << receipt.trimmed() << slip;
    }
    const Recordset first = c.query(sql, values);
    QStringList numbers;
    for (const Row r : first)
        if (const QString n = r.text(L("RefNum")).trimmed(); !n.isEmpty() && n.compare(slip, Qt::CaseInsensitive) != 0 && !numbers.contains(n, Qt::CaseInsensitive))
            numbers << n;
    add(first);
    // The same assessment paid on another receipt as well.
    for (const QString& n : std::as_const(numbers))
        add(c.query(paidRowColumns() + L("a.RefNum = ?") + paidRowPaid() + L(" ORDER BY a.AssessmentID"), {n}));
    std::sort(out.begin(), out.end(), [](const PaidRow& x, const PaidRow& y) { return x.id < y.id; });
    return out;
}

QHash<qint64, UnitPaidRows> slipPaidRows(Connection& c, const QString& refNum, const QHash<qint64, RequestBillLines>& posted,
                                         const QSet<qint64>& givingBack)
{
    QHash<qint64, UnitPaidRows> out;
    const QString slip = refNum.trimmed();
    // The request lines as the match read them, in the order of their numbers.
    QList<qint64> requests = posted.keys();
    std::sort(requests.begin(), requests.end());
    if (requests.isEmpty())
        return out;
    struct Unit {
        qint64 id = 0;
        QString receipt;
        Money own;          // the request lines' amounts; billed: its line's
        qint64 examLine = 0, feeLine = 0;
        bool refundRecorded = false;
        bool open = false;  // something of its lines still billed
    };
    QList<qint64> order;
    QHash<qint64, Unit> units;
    QStringList receipts;
    for (const qint64 request : std::as_const(requests)) {
        const RequestBillLines ids = posted.value(request);
        const qint64 unit = ids.unit > 0 ? ids.unit : request;
        const bool takenBack = ids.status == L("R") || ids.status == L("C");
        if (!ids.receipt.isEmpty() && !receipts.contains(ids.receipt, Qt::CaseInsensitive))
            receipts << ids.receipt;
        if (!units.contains(unit)) {
            order << unit;
            UnitPaidRows& r = out[unit];
            r.item = ids.profile.isEmpty() ? ids.item : ids.profile;
            r.reader = ids.reader;
            r.takenBack = true;
            Unit u;
            u.id = unit;
            u.receipt = ids.receipt;
            u.examLine = ids.examLine;
            u.feeLine = ids.feeLine;
            units.insert(unit, u);
        }
        UnitPaidRows& r = out[unit];
        r.takenBack = r.takenBack && takenBack;
        // A profile's one fee for all its members.
        if (r.readerFee.isZero())
            r.readerFee = ids.readerFee;
        if (r.reader.isEmpty())
            r.reader = ids.reader;
        units[unit].own += ids.amount;
    }
    const QList<PaidRow> rows = readSlipPaidRows(c, slip, receipts);
    if (rows.isEmpty())
        return out;
    // Which of like rows a unit takes matters only where an item has two
    // rows or two units: only then are its amount and state read.
    QHash<QString, int> rowsOfItem, unitsOfItem;
    for (const PaidRow& p : rows)
        if (!p.fee())
            ++rowsOfItem[p.item.toUpper()];
    for (const qint64 unit : std::as_const(order))
        ++unitsOfItem[out.value(unit).item.toUpper()];
    const bool contested = std::any_of(rowsOfItem.cbegin(), rowsOfItem.cend(), [](int n) { return n > 1; })
                           || std::any_of(unitsOfItem.cbegin(), unitsOfItem.cend(), [](int n) { return n > 1; });
    // What of each unit is given back already: its refund recorded and
    // nothing of its lines still billed.
    for (const Row r : contested ? c.query(L("SELECT DISTINCT RequestNum FROM LABORATORY..tbLabRefund WHERE RefNum = ? AND COALESCE(Kind, '') <> 'M'"), {slip})
                                 : Recordset()) {
        bool isNumber = false;
        const qint64 n = r.text(L("RequestNum")).trimmed().toLongLong(&isNumber);
        if (!isNumber)
            continue;
        const qint64 unit = posted.value(n).unit > 0 ? posted.value(n).unit : n;
        if (units.contains(unit))
            units[unit].refundRecorded = true;
    }
    const QString idNum = posted.value(requests.first()).idNum;
    const QString bill = billTableFor(idNum);
    QHash<qint64, Money> charged, open;
    for (const Row b : !contested ? Recordset() : c.query(L("SELECT b.BillLineID, b.Amount, ") + openAmountSql(bill, L("b")) + L(" AS OpenAmount FROM ") + bill
                                   + L(" b WHERE b.RefNum = ? AND b.IdNum = ? AND b.ReversesLineID IS NULL AND b.Quantity > 0"),
                               {slip, idNum})) {
        charged.insert(b.value(L("BillLineID")).toLongLong(), b.money(L("Amount")));
        open.insert(b.value(L("BillLineID")).toLongLong(), Money::fromVariant(b.value(L("OpenAmount"))));
    }
    for (Unit& u : units) {
        u.open = open.value(u.examLine) > Money() || open.value(u.feeLine) > Money();
        if (charged.contains(u.examLine))
            u.own = charged.value(u.examLine);
    }
    // A unit given back already holds the marked rows of its item.
    const auto prefersMarked = [&](qint64 unit) { return !givingBack.contains(unit) && out.value(unit).takenBack && units[unit].refundRecorded; };
    // The units in the order they take their rows: those given back whole
    // first (nothing of their lines billed), those given back now last, so
    // that every other keeps its own.
    QList<qint64> taking;
    for (const qint64 unit : std::as_const(order))
        if (prefersMarked(unit) && !units[unit].open)
            taking << unit;
    for (const qint64 unit : std::as_const(order))
        if (!givingBack.contains(unit) && !taking.contains(unit))
            taking << unit;
    for (const qint64 unit : std::as_const(order))
        if (givingBack.contains(unit))
            taking << unit;
    QSet<qint64> taken;
    // Each unit its one row of its item first.
    for (const qint64 unit : std::as_const(taking)) {
        UnitPaidRows& r = out[unit];
        const Unit& u = units[unit];
        const PaidRow* best = nullptr;
        int bestScore = -1;
        for (const PaidRow& p : rows) {
            if (taken.contains(p.id) || p.fee() || p.item.compare(r.item, Qt::CaseInsensitive) != 0)
                continue;
            const int score = (p.refNum.compare(slip, Qt::CaseInsensitive) == 0 ? 8 : 0) + (p.amount == u.own ? 4 : 0)
                              + (p.orNumber.compare(u.receipt, Qt::CaseInsensitive) == 0 ? 2 : 0) + (p.marked == prefersMarked(unit) ? 1 : 0);
            if (score > bestScore) {
                bestScore = score;
                best = &p;
            }
        }
        if (best) {
            taken.insert(best->id);
            r.rows << *best;
        }
    }
    // A row of an item left over: the unit of it still short of what it
    // was charged, else the first of it taken back, else the first of it.
    for (const PaidRow& p : rows) {
        if (taken.contains(p.id) || p.fee())
            continue;
        qint64 to = 0;
        Money shortest;
        qint64 firstTakenBack = 0, first = 0;
        for (const qint64 unit : std::as_const(order)) {
            const UnitPaidRows& r = out.value(unit);
            if (r.item.compare(p.item, Qt::CaseInsensitive) != 0)
                continue;
            if (first == 0)
                first = unit;
            if (firstTakenBack == 0 && r.takenBack)
                firstTakenBack = unit;
            const Money shortOf = units[unit].own - r.amount();
            if (shortOf > shortest) {
                shortest = shortOf;
                to = unit;
            }
        }
        if (to == 0)
            to = firstTakenBack != 0 ? firstTakenBack : first;
        if (to != 0) {
            taken.insert(p.id);
            out[to].rows << p;
        }
    }
    // The fee rows: beside their exam's row first, then by the fee.
    const auto feeOf = [&](const UnitPaidRows& r, const PaidRow& p) {
        return r.readerFee > Money() && !r.reader.isEmpty() && r.reader.compare(p.item, Qt::CaseInsensitive) == 0;
    };
    for (const PaidRow& p : rows) {
        if (!p.fee() || taken.contains(p.id))
            continue;
        qint64 to = 0;
        for (const qint64 unit : std::as_const(taking)) {
            const UnitPaidRows& r = out.value(unit);
            if (!feeOf(r, p) || !r.fees.isEmpty())
                continue;
            const bool beside = std::any_of(r.rows.cbegin(), r.rows.cend(), [&](const PaidRow& e) {
                return e.refNum.compare(p.refNum, Qt::CaseInsensitive) == 0 && e.lineNo == p.lineNo;
            });
            if (beside && (to == 0 || (out.value(to).readerFee != p.amount && r.readerFee == p.amount)))
                to = unit;
        }
        if (to != 0) {
            taken.insert(p.id);
            out[to].fees << p;
        }
    }
    for (const PaidRow& p : rows) {
        if (!p.fee() || taken.contains(p.id))
            continue;
        for (const qint64 unit : std::as_const(taking)) {
            UnitPaidRows& r = out[unit];
            if (feeOf(r, p) && r.fees.isEmpty() && r.readerFee == p.amount) {
                taken.insert(p.id);
                r.fees << p;
                break;
            }
        }
    }
    return out;
}

UnitPaidRows unitPaidRows(Connection& c, const QString& refNum, qint64 requestNum, bool givingBack)
{
    const QHash<qint64, RequestBillLines> posted = requestBillLines(c, refNum);
    const qint64 unit = posted.value(requestNum).unit > 0 ? posted.value(requestNum).unit : requestNum;
    return slipPaidRows(c, refNum, posted, givingBack ? QSet<qint64>{unit} : QSet<qint64>()).value(unit);
}

void markPaidRows(Connection& c, const QList<PaidRow>& rows)
{
    for (const PaidRow& r : rows)
        if (!r.marked)
            c.execute(L("UPDATE BILLING..tbCashAssessment SET Status = 'F' WHERE AssessmentID = ? AND COALESCE(Status, '') NOT IN ('R', 'F')"), {r.id});
}

bool firstOfUnitTakenBack(Connection& c, const QString& refNum, qint64 requestNum, const QString& profile)
{
    if (profile.trimmed().isEmpty())
        return true;
    const Recordset others = c.query(L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ProfileID = ? AND RequestNum <> ? "
                                       "AND RequestStatus IN ('R', 'C')"),
                                     {refNum.trimmed(), profile.trimmed(), requestNum});
    if (others.isEmpty())
        return true;
    const QHash<qint64, RequestBillLines> posted = requestBillLines(c, refNum);
    const qint64 unit = posted.value(requestNum).unit;
    for (const Row r : others)
        if (posted.value(r.value(L("RequestNum")).toLongLong()).unit == unit)
            return false;
    return true;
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
    out.charged = line.amount;
    out.credited = line.memoAmount;
    out.revenue = line.revenue;
    out.quantity = line.openQuantity < Money() ? Money() : line.openQuantity;
    out.amount = line.openAmount < Money() ? Money() : line.openAmount;
    writeReversal(c, idNum, line, out.quantity, out.amount, QString(), flag);
    if (own)
        own->commit();
    return out;
}

Reversed reverseFreeLikeLine(Connection& c, const QString& idNum, const QString& refNum, qint64 requestNum, BillLineKind kind,
                             const QString& item, const QString& flag)
{
    const QHash<qint64, RequestBillLines> posted = requestBillLines(c, refNum);
    const qint64 unit = posted.value(requestNum).unit;
    QSet<qint64> held;
    for (const Row m : c.query(L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND COALESCE(RequestStatus, '') NOT IN ('R', 'C')"),
                               {refNum.trimmed()})) {
        const RequestBillLines r = posted.value(m.value(L("RequestNum")).toLongLong());
        if (r.unit != unit)
            held.insert(kind == BillLineKind::Exam ? r.examLine : r.feeLine);
    }
    for (const ChargedBillLine& l : chargedBillLines(c, idNum, refNum, item.trimmed(), kind, true))
        if (!held.contains(l.id) && l.openAmount > Money())
            return reverseLine(c, idNum, refNum, l.id, kind, item, flag);
    Reversed none;
    none.billed = true;
    return none;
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

namespace {

// A bill line as the databases' check names it: "table line id: slip,
// item, amount" (of a row with BillLineID, RefNum, ItemID and Amount).
QString describeBillLine(const QString& table, const Row& r)
{
    return L("%1 line %2: slip %3, item %4, %5")
        .arg(table.section(L(".."), 1), r.text(L("BillLineID")), r.text(L("RefNum")).trimmed(), r.text(L("ItemID")).trimmed(),
             r.money(L("Amount")).toString());
}

} // namespace

QStringList unlinkedReversals(Connection& c)
{
    QStringList out;
    for (const QString& table : billTables())
        for (const Row r : c.query(L("SELECT BillLineID, COALESCE(RefNum, '') AS RefNum, COALESCE(ItemID, '') AS ItemID, Amount FROM ") + table
                                   + L(" WHERE Quantity < 0 AND ReversesLineID IS NULL ORDER BY BillLineID")))
            out << describeBillLine(table, r);
    return out;
}

namespace {

// What the refund records of old refunds tell of the reversal lines written
// before a reversal carried its own kind.
struct OldRefunds {
    QList<std::pair<QString, qint64>> refunds;   // bill table, reversal line: a refund beyond doubt
    QStringList undecided;                        // as describeBillLine names them
};

// The reversal lines of one slip's billed item and kind (a reader's fee
// line is billed under the reader's code).
QString reversalGroup(const QString& refNum, const QString& item, bool fee)
{
    return refNum.trimmed().toUpper() + QChar(0x1f) + item.trimmed().toUpper() + (fee ? L("|fee") : L("|exam"));
}

// Whether a request line of the slip billed under the item and kind was
// cancelled: then an unflagged reversal of that item may be its.
bool cancelledOnSlip(Connection& c, const QString& refNum, const QString& item, bool fee)
{
    QSet<QString> cancelled;
    for (const Row r : c.query(L("SELECT RequestNum FROM LABORATORY..tbLabCancellation WHERE RefNum = ?"), {refNum}))
        cancelled.insert(r.text(L("RequestNum")).trimmed());
    for (const Row m : c.query(L("SELECT RequestNum, COALESCE(RequestStatus, '') AS RequestStatus, COALESCE(ItemID, '') AS ItemID, "
                                 "COALESCE(ProfileID, '') AS ProfileID, COALESCE(ReaderID, '') AS ReaderID FROM LABORATORY..tbLabMaster WHERE RefNum = ?"),
                               {refNum})) {
        const QString profile = m.text(L("ProfileID")).trimmed();
        const QString billed = fee ? m.text(L("ReaderID")).trimmed() : profile.isEmpty() ? m.text(L("ItemID")).trimmed() : profile;
        if (billed.compare(item, Qt::CaseInsensitive) != 0)
            continue;
        if (m.text(L("RequestStatus")).trimmed().compare(L("R"), Qt::CaseInsensitive) == 0 || cancelled.contains(m.text(L("RequestNum")).trimmed()))
            return true;
    }
    return false;
}

// A refund was always written with a refund record ("R" in tbLabRefund)
// for its item: the reader's fee under the reader's code and "J". Of the
// reversal lines of a slip's item and kind that carry no kind of their own,
// all are refunds when the item's refund records not yet answered by a
// refund line number exactly as many and no request line of the item on the
// slip was cancelled. Where records are left over otherwise, which line
// was given back cannot be told: those lines stay cancellations, listed.
OldRefunds readOldRefunds(Connection& c)
{
    OldRefunds out;
    QHash<QString, int> recorded;
    // The refund of a paid line an older program cancelled as if unpaid
    // gives back what that cancellation's reversal took off the bill and
    // writes no reversal of its own: its records answer no reversal line.
    for (const Row r : c.query(L("SELECT f.RefNum, COALESCE(f.ItemID, '') AS ItemID, COALESCE(f.RevenueID, '') AS RevenueID FROM LABORATORY..tbLabRefund f "
                                 "WHERE f.Kind = 'R' AND NOT EXISTS (SELECT 1 FROM LABORATORY..tbLabCancellation x WHERE x.RequestNum = f.RequestNum "
                                 "AND COALESCE(x.CashFlag, '') = '')"))) {
        const QString revenue = r.text(L("RevenueID")).trimmed().toUpper();
        const bool fee = !revenue.isEmpty() && revenue != L("LB");
        QString item = r.text(L("ItemID")).trimmed().toUpper();
        if (fee && item.endsWith(QLatin1Char('J')))
            item.chop(1);
        ++recorded[reversalGroup(r.text(L("RefNum")), item, fee)];
    }
    if (recorded.isEmpty())
        return out;
    for (const QString& table : billTables()) {
        struct Group {
            QString refNum, item;
            bool fee = false;
            int refundLines = 0;
            QList<qint64> open;
            QStringList described;
        };
        QHash<QString, Group> groups;
        QStringList order;
        for (const Row r : c.query(L("SELECT r.BillLineID, COALESCE(r.RefNum, '') AS RefNum, COALESCE(r.ItemID, '') AS ItemID, "
                                     "COALESCE(r.RevenueID, '') AS RevenueID, UPPER(COALESCE(r.SpecialFlag, '')) AS Flag, r.Amount FROM ")
                                   + table
                                   + L(" r WHERE (r.ReversesLineID IS NOT NULL OR r.Quantity < 0) AND EXISTS (SELECT 1 FROM LABORATORY..tbLabRefund f "
                                       "WHERE f.RefNum = r.RefNum AND f.Kind = 'R') ORDER BY r.BillLineID"))) {
            const QString flag = r.text(L("Flag")).trimmed();
            if (flag == creditedFlag())
                continue;
            const bool fee = r.text(L("RevenueID")).trimmed().toUpper() != L("LB");
            const QString key = reversalGroup(r.text(L("RefNum")), r.text(L("ItemID")), fee);
            if (!groups.contains(key))
                order << key;
            Group& g = groups[key];
            g.refNum = r.text(L("RefNum")).trimmed();
            g.item = r.text(L("ItemID")).trimmed();
            g.fee = fee;
            if (flag == refundedFlag()) {
                ++g.refundLines;
            } else {
                g.open << r.value(L("BillLineID")).toLongLong();
                g.described << describeBillLine(table, r);
            }
        }
        for (const QString& key : order) {
            const Group& g = groups.value(key);
            const int unanswered = recorded.value(key) - g.refundLines;
            if (g.open.isEmpty() || unanswered <= 0)
                continue;
            if (unanswered == g.open.size() && !cancelledOnSlip(c, g.refNum, g.item, g.fee)) {
                for (const qint64 id : g.open)
                    out.refunds << std::pair{table, id};
            } else {
                for (const QString& d : g.described)
                    out.undecided << d + L(" (refunded or cancelled: the slip's refund records do not tell)");
            }
        }
    }
    return out;
}

} // namespace

int markExistingRefunds(Connection& c)
{
    int marked = 0;
    Transaction tx(c);
    for (const auto& [table, id] : readOldRefunds(c).refunds)
        marked += c.execute(L("UPDATE ") + table + L(" SET SpecialFlag = ? WHERE BillLineID = ? AND UPPER(COALESCE(SpecialFlag, '')) NOT IN (?, ?)"),
                            {refundedFlag(), id, creditedFlag(), refundedFlag()});
    tx.commit();
    return marked;
}

QStringList undecidedRefunds(Connection& c) { return readOldRefunds(c).undecided; }

} // namespace lab::databases
