// Taking money back in every order: cancellations, credit memos of part or
// all of an item and cash refunds of one charged line, one after another and
// at once from several workstations. Whatever the order, a line never nets
// below zero or above what was charged, a cancellation or refund leaves it at
// zero, every reversal names its line (so the bill's sum is the sum of what
// is open) and nothing is given back twice.
#include "charging/posting/chargeslipposting.h"
#include "corrections/cancellation.h"
#include "corrections/creditmemo.h"
#include "corrections/refund.h"
#include "databases/billcheck.h"
#include "databases/billreversal.h"
#include "databases/reportmoney.h"
#include "platform/core/money.h"
#include "platform/core/passwordhash.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "suite/userdirectory.h"
#include "support/testsupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace lab;
using namespace lab::db;
using namespace lab::corrections;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// One charged line of a slip: the exam (or the profile its members make up)
// and the reader's fee posted with it.
struct Posted {
    const char* exam;
    const char* quantity;
    const char* amount;     // billed for the exam (the profile's one price)
    const char* reader;     // empty: no reader
    const char* readerRevenue;
    const char* fee;
    QStringList members;    // a profile's members (each at its own list price)
};

// A slip and what is done to it: the line a cancellation or a refund tags,
// the item a memo of one unit credits.
struct Case {
    const char* name;
    const char* idNum;      // an admission (two final digits) bills to the daily bill
    QList<Posted> lines;
    int target;
    const char* memoItem;
    bool station;           // charged from a station line, else from the counter
    bool billsBackwards = false;   // the bill lines posted in the other order
    bool feesLast = false;         // every exam line first, then every fee line
    bool shortestOnly = false;     // not run through every order
};

const Case kCases[] = {
    {"reader's fee under PF", "2026000501", {{"CREA", "2", "312.00", "104", "PF", "150.00", {}}}, 0, "CREA", true},
    {"reader's fee under MD", "2026000501", {{"FBS", "2", "240.00", "D002", "MD", "200.00", {}}}, 0, "FBS", true},
    {"profile with its fee", "2026000501", {{"LIPID", "1", "1248.00", "104", "PF", "100.00", {L("TG"), L("CHOL"), L("HDL"), L("LDL")}}}, 0,
     "LIPID", true},
    {"late charge", "2026000501", {{"C1201", "2", "240.00", "D002", "MD", "200.00", {}}}, 0, "C1201", false},
    {"blood bank", "OPD-7781", {{"XMATCH", "2", "900.00", "D007", "BB", "300.00", {}}}, 0, "XMATCH", true},
    // The same exam charged twice on one slip: the second line is its own.
    {"exam charged twice", "2026000501", {{"X100", "1", "100.00", "", "", "", {}}, {"X100", "2", "200.00", "D002", "MD", "80.00", {}}}, 1,
     "X100", true},
    // A reader on a profile and on another line: the profile's fee is the
    // one posted with it.
    {"reader on a profile and a line", "2026000501",
     {{"P2", "1", "333.34", "RMD", "MD", "333.33", {L("M1"), L("M2")}}, {"X999", "1", "99.99", "RMD", "MD", "99.99", {}}}, 0, "RMD", true},
    // The same with the bill lines posted in the other order: the fee of the
    // request's amount posted with its exam, not the reader's first.
    {"reader's fees posted in another order", "2026000501",
     {{"P2", "1", "333.34", "RMD", "MD", "333.33", {L("M1"), L("M2")}}, {"X999", "1", "99.99", "RMD", "MD", "99.99", {}}}, 0, "RMD", true, true},
    // A reader's fee item of two lines that differ: a memo of one unit takes
    // the first line's.
    {"fee item of two lines", "2026000501",
     {{"X200", "2", "400.00", "RPF", "PF", "200.00", {}}, {"X333", "1", "333.33", "RPF", "PF", "333.33", {}}}, 1, "RPF", true},
    // A memo credits one of the reader's lines whole, a cancellation takes
    // another: each reversal keeps its own kind.
    {"memo of one line, cancellation of another", "2026000501",
     {{"X999", "1", "999.00", "RMD", "MD", "100.00", {}}, {"X333", "1", "333.00", "RMD", "MD", "33.30", {}}}, 1, "X999", true},
    // The reader's fees posted after every exam line: the fee of the
    // request's amount.
    {"reader's fees posted after the exams", "2026000501",
     {{"P2", "1", "333.34", "RMD", "MD", "333.33", {L("M1"), L("M2")}}, {"X999", "1", "99.99", "RMD", "MD", "99.99", {}}}, 0, "RMD", true, true, true,
     true},
};

enum Op { Cancel, MemoOne, MemoAll, Refund };
const char* const kOpNames[] = {"cancel", "memo 1", "memo all", "refund"};
const char* const kOpEntries[] = {"CANCELLED", "CREDITED", "CREDITED", "REFUNDED"};

QString billOf(const QString& idNum)
{
    return idNum.back().isDigit() ? L("BILLING..tbBillDailyBill") : L("BILLING..tbBillOPDailyOut");
}

// What a posted slip is made of: each line's first request and the ids of
// its exam and fee bill lines as they were written.
struct Slip {
    QString number;
    QStringList requests;
    QList<qint64> examLines, feeLines;
    QHash<qint64, int> reversedBefore = {};   // reversals an older program left, by line
};

// Posts the case under a slip: master lines (a profile's members), the
// station lines or logbook rows, each exam's bill line followed by its fee
// line (in the other order of lines where the case says so).
Slip post(Connection& c, const Case& k, const QString& slip)
{
    const QString idNum = L(k.idNum);
    Slip out{slip, {}, {}, {}};
    Transaction tx(c);   // one commit: the engine's syncs are most of a run's time
    int stationNo = 0;
    for (const Posted& p : k.lines) {
        const QStringList masters = p.members.isEmpty() ? QStringList{L(p.exam)} : p.members;
        for (int i = 0; i < masters.size(); ++i) {
            const QString station = k.station ? slip + L("-") + QString::number(stationNo++) : QString();
            const bool withReader = i == 0 && *p.reader;
            c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestDate, NurseRequestNum, "
                        "ProfileID, ReaderID, ReaderFee, RequestStatus, ORNum, TransDate) "
                        "VALUES ('H0501', ?, ?, ?, ?, ?, getdate(), ?, ?, ?, ?, 'X', NULL, getdate())"),
                      {idNum, masters.at(i), p.members.isEmpty() ? L(p.amount) : L("225.00"), slip, p.members.isEmpty() ? L(p.quantity) : L("1"),
                       station, p.members.isEmpty() ? QString() : L(p.exam), withReader ? L(p.reader) : QString(), withReader ? L(p.fee) : L("0")});
            if (i == 0)
                out.requests << c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ?"), {slip}).toString();
            if (k.station)
                c.execute(L("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, ItemID, RecordStatus, ReferenceNum) "
                            "VALUES (?, ?, 'H0501', ?, 'X', ?)"),
                          {station, idNum, masters.at(i), slip});
            else
                c.execute(L("INSERT INTO STATION..tbNurseLogbook (HospNum, IdNum, ItemID, Amount, Quantity, RefNum) VALUES ('H0501', ?, ?, ?, ?, ?)"),
                          {idNum, masters.at(i), L(p.amount), L(p.quantity), slip});
        }
    }
    const auto billLine = [&](const QString& revenue, const QString& item, const QString& qty, const QString& amount) {
        c.execute(L("INSERT INTO ") + billOf(idNum) + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                                                        "VALUES ('H0501', ?, getdate(), ?, ?, ?, ?, ?, '1002')"),
                  {idNum, revenue, item, qty, slip, amount});
        return c.scalar(L("SELECT MAX(BillLineID) FROM ") + billOf(idNum)).toLongLong();
    };
    out.examLines = out.feeLines = QList<qint64>(k.lines.size(), 0);
    for (const bool fees : {false, true}) {
        for (qsizetype n = 0; n < k.lines.size(); ++n) {
            const qsizetype i = k.billsBackwards ? k.lines.size() - 1 - n : n;
            const Posted& p = k.lines.at(i);
            if (!fees)
                out.examLines[i] = billLine(L("LB"), L(p.exam), L(p.quantity), L(p.amount));
            if (*p.reader && fees == k.feesLast)
                out.feeLines[i] = billLine(L(p.readerRevenue), L(p.reader), L("1"), L(p.fee));
        }
        if (!k.feesLast)
            break;
    }
    tx.commit();
    return out;
}

Money charged(const Case& k)
{
    Money m;
    for (const Posted& p : k.lines)
        m += Money::fromText(L(p.amount)) + (*p.reader ? Money::fromText(L(p.fee)) : Money());
    return m;
}

// A request line as the charge-slip panel tags it: with the ids of its bill
// lines read when the slip was loaded.
TaggedLine tagged(Connection& c, const QString& slip, const QString& request)
{
    TaggedLine t{request, L("X"), QString()};
    const OpenRequest o = openRequests(c, slip).value(request);
    t.billLineId = o.billLineId;
    t.feeLineId = o.feeLineId;
    return t;
}

// The cashier's receipt OR-1 recorded against a request line and the rest
// of its unit (the members of a profile charged with it, not those of the
// same profile charged again): what a refund gives back was paid, and a
// paid line is refunded, never cancelled nor credited. The slips are posted
// unpaid.
void pay(Connection& c, const QString& slip, const QString& request)
{
    const qint64 n = request.trimmed().toLongLong();
    const QHash<qint64, databases::RequestBillLines> posted = databases::requestBillLines(c, slip);
    const qint64 unit = posted.value(n).unit;
    for (auto it = posted.cbegin(); it != posted.cend(); ++it)
        if (it.key() == n || (unit > 0 && it.value().unit == unit))
            c.execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = 'OR-1' WHERE RefNum = ? AND RequestNum = ?"), {slip, it.key()});
}

// A cancellation's refusal of a line paid meanwhile.
QString paidRefusal() { return databases::paidOnReceiptRefusal(L("OR-1")); }

// Runs one operation; answers its refusal ("" when it went through).
QString run(Connection& c, const Case& k, const Slip& slip, Op op, const suite::SupervisorClearance& clearance)
{
    const QString request = slip.requests.at(k.target);
    switch (op) {
    case Cancel: {
        CancelRun r;
        r.chargeSlip = slip.number;
        r.employee = L("1002");
        r.clearance = clearance;
        r.reason = L("WRONG EXAM");
        r.lines = {tagged(c, slip.number, request)};
        const CancelOutcome out = cancelRequests(c, r);
        return !out.error.isEmpty() ? out.error : out.cancelled.isEmpty() ? out.passedOver.join(L("; ")) : QString();
    }
    case MemoOne:
    case MemoAll: {
        QList<CreditLine> lines;
        for (const ChargedItem& i : chargedItems(c, slip.number)) {
            if (op == MemoOne && i.code != L(k.memoItem))
                continue;
            lines << CreditLine{i, op == MemoOne ? 1 : i.quantity - i.creditedQuantity};
        }
        return saveCreditMemo(c, L(k.idNum), L("1002"), lines);
    }
    case Refund:
        pay(c, slip.number, request);
        return refundRequests(c, RefundRun{slip.number, L("OR-1"), L("SANTOS, MARIA"), L("1002"), {tagged(c, slip.number, request)}, clearance})
            .error;
    }
    return QString();
}

Money sum(Connection& c, const QString& sql, const QVariantList& params) { return Money::fromVariant(c.scalar(sql, params)); }

// What the bill, the refund records and the money source say of a slip after
// each step. entries: the kind each reversal line was written as.
void checkSlip(Connection& c, const Case& k, const Slip& slip, const QString& step, bool takenBack, const QHash<qint64, QString>& entries)
{
    const QString bill = billOf(L(k.idNum));
    const QByteArray whereText = step.toUtf8();
    const char* where = whereText.constData();
    Money open;
    QHash<qint64, Money> openOf;
    for (const Row line : c.query(L("SELECT b.BillLineID, b.Amount, ") + databases::openAmountSql(bill, L("b")) + L(" AS OpenAmount FROM ") + bill
                                  + L(" b WHERE b.RefNum = ? AND b.ReversesLineID IS NULL AND b.Quantity > 0"),
                                  {slip.number})) {
        const Money lineOpen = Money::fromVariant(line.value(L("OpenAmount")));
        QVERIFY2(lineOpen >= Money() && lineOpen <= line.money(L("Amount")), where);
        open += lineOpen;
        openOf.insert(line.value(L("BillLineID")).toLongLong(), lineOpen);
    }
    // Every reversal names its line: the bill's sum is what is open.
    const Money billed = sum(c, L("SELECT COALESCE(SUM(Amount), 0) FROM ") + bill + L(" WHERE RefNum = ?"), {slip.number});
    QCOMPARE(billed.toString(), open.toString());
    QCOMPARE(test::countRows(c, bill, L("RefNum = ? AND Quantity < 0 AND ReversesLineID IS NULL"), {slip.number}), 0);
    // Taken back or reversed: never more than was charged, never below zero.
    QVERIFY2(billed >= Money() && billed <= charged(k), where);
    // Given back to the patient (refund advices and memos) is part of what
    // the bill took back, so nothing is given twice.
    const Money given = sum(c, L("SELECT COALESCE(SUM(Amount), 0) FROM LABORATORY..tbLabRefund WHERE RefNum = ?"), {slip.number});
    QVERIFY2(given <= charged(k) - billed, qPrintable(step + L(": given ") + given.toString() + L(", billed ") + billed.toString()));
    const Money advised = sum(c, L("SELECT COALESCE(SUM(Refund), 0) FROM BILLING..tbCashCMAdvice WHERE ORNumber LIKE 'OR-1%' "
                                   "AND AdviceNum IN (SELECT AdviceNum FROM LABORATORY..tbLabRefund WHERE RefNum = ?)"),
                              {slip.number});
    const Money refunded = sum(c, L("SELECT COALESCE(SUM(Amount), 0) FROM LABORATORY..tbLabRefund WHERE RefNum = ? AND Kind = 'R'"), {slip.number});
    QCOMPARE(advised.toString(), refunded.toString());
    // A cancellation or refund takes back the tagged line's own exam and fee
    // lines whole, and of the other lines nothing but what memos credited.
    const qint64 examLine = slip.examLines.at(k.target), feeLine = slip.feeLines.at(k.target);
    if (takenBack) {
        QVERIFY2(openOf.value(examLine).isZero(), qPrintable(step + L(": tagged exam still billed ") + openOf.value(examLine).toString()));
        if (feeLine)
            QVERIFY2(openOf.value(feeLine).isZero(), qPrintable(step + L(": tagged line's fee still billed ") + openOf.value(feeLine).toString()));
    }
    for (qsizetype i = 0; i < k.lines.size(); ++i) {
        if (i == k.target)
            continue;
        for (const qint64 id : {slip.examLines.at(i), slip.feeLines.at(i)})
            if (id)
                QVERIFY2(test::countRows(c, bill, L("ReversesLineID = ? AND COALESCE(SpecialFlag, '') <> 'CM'"), {id}) == slip.reversedBefore.value(id),
                         qPrintable(step + L(": line %1 of another request was taken back").arg(id)));
    }
    // A tagged line cancelled or refunded, or credited whole (its line
    // marked), nets to zero.
    const QString status = c.scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {slip.requests.at(k.target)}).toString();
    if (status == L("R") || status == L("C"))
        QVERIFY2(openOf.value(examLine).isZero(), qPrintable(step + L(": exam still billed ") + openOf.value(examLine).toString()));
    // The money source reads each reversal as the kind it was written.
    // The slip's own day (each slip of a run is written on a day of its own).
    const QDate day = variantToDateTime(c.scalar(L("SELECT MIN(TransDate) FROM ") + bill + L(" WHERE RefNum = ?"), {slip.number})).date();
    databases::MoneyQuery q;
    q.period = {QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))};
    q.readers = false;
    QHash<qint64, QString> read;
    const Recordset money = databases::reportMoneyLines(c, q);
    for (const Row r : money)
        if (r.text(L("RefNum")).trimmed() == slip.number && r.text(L("Entry")) != L("CHARGE"))
            read.insert(r.value(L("BillLineID")).toLongLong(), r.text(L("Kind")) + L("/") + r.text(L("Entry")));
    QCOMPARE(read.size(), entries.size());
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        QVERIFY2(read.value(it.key()).endsWith(L("/") + it.value()),
                 qPrintable(step + L(": line %1 read as %2, written as %3").arg(it.key()).arg(read.value(it.key()), it.value())));
}

// The reversal lines of a slip written since the last one seen, as the kind
// the step wrote them.
void noteReversals(Connection& c, const Case& k, const Slip& slip, Op op, QHash<qint64, QString>& entries)
{
    for (const Row r : c.query(L("SELECT BillLineID FROM ") + billOf(L(k.idNum)) + L(" WHERE RefNum = ? AND ReversesLineID IS NOT NULL"), {slip.number})) {
        const qint64 id = r.value(L("BillLineID")).toLongLong();
        if (!entries.contains(id))
            entries.insert(id, QLatin1String(kOpEntries[op]));
    }
}

// ---- A slip an older program left -----------------------------------------

// Exam 22 twice at 200.00 and exam 29 at 180.00, posted before a request
// line stored its bill lines. The older program, cancelling the second 22,
// reversed the first 22's bill line; with `otherCancelled` false the
// reversal was left with no request line marked. The lines as they stand:
// request 0 still standing on the second bill line, request 1 on the first.
const Case kOlderSlip{"older slip",
                      "2026000501",
                      {{"22", "1", "200.00", "", "", "", {}}, {"22", "1", "200.00", "", "", "", {}}, {"29", "1", "180.00", "", "", "", {}}},
                      0,
                      "22",
                      true};

Slip postOlderSlip(Connection& c, const QString& number, bool otherCancelled)
{
    Slip slip = post(c, kOlderSlip, number);
    const QString bill = billOf(L(kOlderSlip.idNum));
    c.execute(L("INSERT INTO ") + bill
                  + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, ReversesLineID) "
                      "SELECT HospNum, IdNum, TransDate, RevenueID, ItemID, -Quantity, RefNum, -Amount, UserID, BillLineID FROM ")
                  + bill + L(" WHERE BillLineID = ?"),
              {slip.examLines.at(0)});
    if (otherCancelled) {
        c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RequestNum = ?"), {slip.requests.at(1)});
        c.execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID) VALUES (?, ?, getdate(), '1001')"),
                  {slip.requests.at(1), slip.number});
    }
    slip.reversedBefore.insert(slip.examLines.at(0), 1);
    slip.examLines.swapItemsAt(0, 1);
    return slip;
}

// The 22s' money follows their request lines: what is open of them is
// 200.00 for each still standing, in the bill and in the money source.
void checkOlderSlip(Connection& c, const Slip& slip, const QString& step)
{
    int standing = 0;
    for (int i = 0; i < 2; ++i)
        if (!QStringList{L("R"), L("C")}.contains(
                c.scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {slip.requests.at(i)}).toString().trimmed()))
            ++standing;
    const Money expected = Money::fromCents(20000 * standing);
    const QString bill = billOf(L(kOlderSlip.idNum));
    QVERIFY2(sum(c, L("SELECT COALESCE(SUM(Amount), 0) FROM ") + bill + L(" WHERE RefNum = ? AND ItemID = '22'"), {slip.number}) == expected,
             qPrintable(step + L(": billed, with %1 of the 22s standing").arg(standing)));
    databases::MoneyQuery q;
    q.period = {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2028, 1, 1), QTime(0, 0))};
    q.readers = false;
    Money net;
    for (const Row r : databases::reportMoneyLines(c, q))
        if (r.text(L("RefNum")).trimmed() == slip.number && r.text(L("ItemID")).trimmed() == L("22"))
            net += r.money(L("Amount"));
    QVERIFY2(net == expected, qPrintable(step + L(": the money source nets ") + net.toString() + L(", not ") + expected.toString()));
}

// ---- One profile charged twice on one slip -------------------------------

// The profile P1 of three members charged twice at the counter through the
// one posting: line A twice for 1,000.00, line B three times for 1,500.00,
// each with a reader's fee (100.00 and 150.00), by one reader or by two.
// With `unlinked`, the master lines are left as a posting wrote them before
// it stored their bill lines.
struct TwiceCharged {
    QString slip;
    QList<QStringList> members;      // per line, its members' request numbers
    QList<qint64> examLines, feeLines;
};

const char* const kTwiceAmounts[] = {"1000.00", "1500.00"};
const char* const kTwiceFees[] = {"100.00", "150.00"};
const int kTwiceQuantities[] = {2, 3};

TwiceCharged postProfileTwice(Connection& c, const QString& slip, bool twoReaders, bool unlinked)
{
    posting::PostingHeader h;
    h.idNum = L("2026000501");
    h.hospNum = L("H0501");
    h.patientType = L("I");
    h.room = L("301");
    h.signedInEmployee = L("1002");
    QList<posting::PostingLine> lines;
    for (int i = 0; i < 2; ++i) {
        posting::PostingLine l;
        l.examCode = L("P1");
        l.description = L("PANEL ONE");
        l.quantity = kTwiceQuantities[i];
        l.amount = Money::fromText(L(kTwiceAmounts[i]));
        l.readerId = twoReaders && i == 1 ? L("RPF") : L("RMD");
        l.readerFee = Money::fromText(L(kTwiceFees[i]));
        lines << l;
    }
    posting::PostingOptions o;
    o.givenRefNum = slip;
    const posting::PostingResult r = posting::ChargeSlipPosting(c, h, lines, o);
    if (!r.posted())
        qFatal("posting refused: %s %s", qPrintable(r.message), qPrintable(r.detail));
    if (unlinked)
        c.execute(L("UPDATE LABORATORY..tbLabMaster SET ExamBillLineID = NULL, FeeBillLineID = NULL WHERE RefNum = ?"), {slip});
    TwiceCharged out{slip, {{}, {}}, {}, {}};
    const Recordset masters = c.query(L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = ? ORDER BY RequestNum"), {slip});
    for (int i = 0; i < masters.rowCount(); ++i)
        out.members[i / 3] << masters.row(i).text(L("RequestNum")).trimmed();
    for (const Row b : c.query(L("SELECT BillLineID, RevenueID FROM BILLING..tbBillDailyBill WHERE RefNum = ? ORDER BY BillLineID"), {slip}))
        (b.text(L("RevenueID")).trimmed() == L("LB") ? out.examLines : out.feeLines) << b.value(L("BillLineID")).toLongLong();
    return out;
}

// The supervisor 1001 (password "lab1001") holds the clearance right; 1002 and
// 1003 hold none, 1004 holds only the release of results ("14"); 1005 holds
// the clearance right but is no longer active.
void addEmployees(Connection& c)
{
    for (const char* code : {"1001", "1002", "1003", "1004", "1005"})
        c.execute(L("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName, Initial, UserID, PasswordHash, Active) VALUES (?, ?, 'X', ?, ?, ?)"),
                  {L(code), L("EMPLOYEE ") + L(code), L("lab") + L(code), passwords::hash(L("lab") + L(code)), qstrcmp(code, "1005") == 0 ? 0 : 1});
    c.execute(L("INSERT INTO PASSWORD..tbEmployeeRight (EmployeeCode, DeptCode, RightCode) VALUES ('1001', '3', '11'), ('1001', '3', '14'), "
                "('1004', '3', '14'), ('1005', '3', '11')"));
}

} // namespace

class TestReversals : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }
    // The supervisor's clearance, made once: the check is slow on purpose.
    suite::SupervisorClearance m_clearance;

    suite::SupervisorClearance clearance(const char* code, const char* password, const char* right = "11")
    {
        return suite::checkSupervisor(c(), L(code), L(password), L("3"), L(right)).clearance;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        c().execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (100, 1)"));
        c().execute(L("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, FirstName, LastName) VALUES ('104', 'JOSE', 'RIZAL'), "
                      "('D002', 'ANA', 'CRUZ'), ('D007', 'PEDRO', 'REYES'), ('RMD', 'ROSA', 'MEDINA'), ('RPF', 'PAZ', 'FLORES')"));
        addEmployees(c());
        m_clearance = clearance("1001", "lab1001");
        QVERIFY(m_clearance.grants(clearanceDept(), clearanceRight()));
    }
    void cleanup() { m_db.reset(); }

    void everyOrder_data()
    {
        QTest::addColumn<int>("kase");
        for (int i = 0; i < int(std::size(kCases)); ++i)
            if (!kCases[i].shortestOnly)
                QTest::newRow(kCases[i].name) << i;
    }
    // Every order of two and of three operations (repeats included) on a
    // slip of its own, checked after each step.
    void everyOrder()
    {
        QFETCH(int, kase);
        const Case& k = kCases[kase];
        QList<QList<Op>> orders;
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
                orders << QList<Op>{Op(a), Op(b)};
                for (int d = 0; d < 4; ++d)
                    orders << QList<Op>{Op(a), Op(b), Op(d)};
            }
        int slipNo = 0;
        for (const QList<Op>& order : orders) {
            // A day of its own, so that the money source reads this slip alone.
            c().pinClock(QDateTime(QDate(2026, 1, 1).addDays(slipNo), QTime(9, 0)));
            const Slip slip = post(c(), k, L("C%1L").arg(++slipNo));
            QString steps;
            bool takenBack = false;
            QHash<qint64, QString> entries;
            for (const Op op : order) {
                steps += (steps.isEmpty() ? QString() : L(", ")) + QLatin1String(kOpNames[op]);
                const QString refused = run(c(), k, slip, op, m_clearance);
                // What may be refused is refused for what was done before.
                if (!refused.isEmpty())
                    QVERIFY2(refused == L("Quantity should not be greater than or less than the quantity issued.")
                                 || refused == L("No items are posted in the list for Credit Memo generation.")
                                 || refused.contains(L("CANCELLED")) || refused.contains(databases::creditedByMemoMessage()) || refused == paidRefusal()
                                 || refused == nothingLeftToRefundMessage(),
                             qPrintable(steps + L(": ") + refused));
                takenBack = takenBack || ((op == Cancel || op == Refund) && refused.isEmpty());
                noteReversals(c(), k, slip, op, entries);
                checkSlip(c(), k, slip, L("%1 (%2)").arg(steps, slip.number), takenBack, entries);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // A slip an older program left with the first of two like lines
    // reversed for the second's cancellation: whatever order of
    // cancellation, memos and refund then takes back the first request
    // line, it takes the line still open, and the money follows the
    // request lines after every step. The cancellation report lists the
    // request with what was taken back for it.
    void olderReversalOfTheOtherLikeLine()
    {
        QList<QList<Op>> orders;
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
                orders << QList<Op>{Op(a), Op(b)};
                for (int d = 0; d < 4; ++d)
                    orders << QList<Op>{Op(a), Op(b), Op(d)};
            }
        int slipNo = 0;
        for (const QList<Op>& order : orders) {
            // A day of its own; the older program's work an hour before.
            const QDate day = QDate(2026, 1, 1).addDays(slipNo);
            c().pinClock(QDateTime(day, QTime(9, 0)));
            const Slip slip = postOlderSlip(c(), L("O%1L").arg(++slipNo), true);
            c().pinClock(QDateTime(day, QTime(10, 0)));
            QHash<qint64, QString> entries;
            noteReversals(c(), kOlderSlip, slip, Cancel, entries);
            QString steps;
            bool takenBack = false;
            for (const Op op : order) {
                steps += (steps.isEmpty() ? QString() : L(", ")) + QLatin1String(kOpNames[op]);
                const QString refused = run(c(), kOlderSlip, slip, op, m_clearance);
                if (!refused.isEmpty())
                    QVERIFY2(refused == L("Quantity should not be greater than or less than the quantity issued.")
                                 || refused == L("No items are posted in the list for Credit Memo generation.")
                                 || refused.contains(L("CANCELLED")) || refused.contains(databases::creditedByMemoMessage()) || refused == paidRefusal(),
                             qPrintable(steps + L(": ") + refused));
                takenBack = takenBack || ((op == Cancel || op == Refund) && refused.isEmpty());
                noteReversals(c(), kOlderSlip, slip, op, entries);
                const QString where = L("%1 (%2)").arg(steps, slip.number);
                checkSlip(c(), kOlderSlip, slip, where, takenBack, entries);
                checkOlderSlip(c(), slip, where);
                if (QTest::currentTestFailed())
                    return;
            }
            if (order.first() != Cancel)
                continue;
            Money reported;
            const QString date = day.toString(L("MM/dd/yyyy"));
            for (const Row r : c().call(L("Laboratory..Lab_ReportCorrections"), {date, date}))
                if (r.text(L("RequestNum")).trimmed() == slip.requests.at(0))
                    reported += r.money(L("ExamAmount"));
            QCOMPARE(reported.toString(), L("200.00"));
        }
    }

    // The older program's reversal of the first 22 left with no request
    // line marked: the first request line taken back takes the line still
    // open; the other is refused in words, never marked cancelled with
    // nothing taken back.
    void olderReversalWithNothingLeftIsRefused_data()
    {
        QTest::addColumn<int>("op");
        QTest::newRow("cancellation") << int(Cancel);
        QTest::newRow("refund") << int(Refund);
    }
    void olderReversalWithNothingLeftIsRefused()
    {
        QFETCH(int, op);
        const Slip slip = postOlderSlip(c(), L("N1L"), false);
        QCOMPARE(run(c(), kOlderSlip, slip, Op(op), m_clearance), QString());
        Case other = kOlderSlip;
        other.target = 1;
        const QString refused = run(c(), other, slip, Op(op), m_clearance);
        QVERIFY2(refused.contains(L("cannot be taken back")) && refused.contains(slip.requests.at(1)), qPrintable(refused));
        QCOMPARE(c().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {slip.requests.at(1)}).toString(), L("X"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCancellation"), L("RequestNum = ?"), {slip.requests.at(1)}), 0);
        QCOMPARE(sum(c(), L("SELECT COALESCE(SUM(Amount), 0) FROM BILLING..tbBillDailyBill WHERE RefNum = ?"), {slip.number}).toString(), L("180.00"));
    }

    // The shortest sequences that once reversed the wrong line or refused a
    // right one, each with exactly what it must leave.
    void shortestSequences_data()
    {
        QTest::addColumn<int>("kase");
        QTest::addColumn<QList<int>>("ops");
        QTest::addColumn<QStringList>("reversals");   // item/kind/entry amount, in the order written
        QTest::newRow("cancel the second of an exam charged twice") << 5 << QList<int>{Cancel}
                                                                    << QStringList{L("X100/LB/-200.00"), L("D002/MD/-80.00")};
        QTest::newRow("cancel a profile whose reader has another line")
            << 6 << QList<int>{Cancel} << QStringList{L("P2/LB/-333.34"), L("RMD/MD/-333.33")};
        QTest::newRow("cancel a profile whose fees were posted in another order")
            << 7 << QList<int>{Cancel} << QStringList{L("P2/LB/-333.34"), L("RMD/MD/-333.33")};
        QTest::newRow("cancel a profile whose fees were posted after the exams")
            << 10 << QList<int>{Cancel} << QStringList{L("P2/LB/-333.34"), L("RMD/MD/-333.33")};
        QTest::newRow("memo of one unit of a fee item of two lines") << 8 << QList<int>{MemoOne} << QStringList{L("RPF/PF/-200.00")};
        QTest::newRow("memo of one line whole, cancellation of another")
            << 9 << QList<int>{MemoOne, Cancel} << QStringList{L("X999/LB/-999.00"), L("X333/LB/-333.00"), L("RMD/MD/-33.30")};
    }
    void shortestSequences()
    {
        QFETCH(int, kase);
        QFETCH(QList<int>, ops);
        QFETCH(QStringList, reversals);
        const Case& k = kCases[kase];
        const Slip slip = post(c(), k, L("S1L"));
        QHash<qint64, QString> entries;
        for (const int op : ops) {
            QCOMPARE(run(c(), k, slip, Op(op), m_clearance), QString());
            noteReversals(c(), k, slip, Op(op), entries);
        }
        QStringList written;
        for (const Row r : c().query(L("SELECT ItemID, RevenueID, Amount FROM ") + billOf(L(k.idNum))
                                         + L(" WHERE RefNum = 'S1L' AND ReversesLineID IS NOT NULL ORDER BY BillLineID")))
            written << r.text(L("ItemID")).trimmed() + L("/") + r.text(L("RevenueID")).trimmed() + L("/") + r.money(L("Amount")).toString();
        QCOMPARE(written, reversals);
        checkSlip(c(), k, slip, L("shortest"), ops.contains(Cancel), entries);
    }

    // The same profile charged twice on one slip is two charges: each is
    // cancelled, refunded or credited whole (its members, its bill line and,
    // but for a memo, its reader's fee line) while the other stays charged
    // whole. A member with a result keeps its charge from being cancelled or
    // refunded, and its members from being marked by a memo. The same holds
    // for lines posted before they stored their bill lines.
    void profileChargedTwice_data()
    {
        QTest::addColumn<bool>("twoReaders");
        QTest::addColumn<int>("resultOn");   // the line one of whose members has a result; -1: none
        for (const bool two : {false, true})
            for (const int result : {-1, 0, 1})
                QTest::addRow("%s, %s", two ? "two readers" : "one reader", result < 0 ? "no result" : result == 0 ? "result on A" : "result on B")
                    << two << result;
    }
    void profileChargedTwice()
    {
        QFETCH(bool, twoReaders);
        QFETCH(int, resultOn);
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, Form, ProfFeeE) VALUES ('P1', 'PANEL ONE', 'C', 0), "
                      "('M1', 'MEMBER ONE', '', 300), ('M2', 'MEMBER TWO', '', 300), ('M3', 'MEMBER THREE', '', 300)"));
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID) VALUES ('P1', 1, 'M1'), ('P1', 2, 'M2'), "
                      "('P1', 3, 'M3')"));
        enum State { Open, Cancelled, Refunded, Credited };
        struct Step {
            Op op;
            int line;   // a memo credits the first line still open
        };
        const QList<QList<Step>> sequences{{{Cancel, 0}, {Cancel, 1}}, {{Cancel, 1}, {Refund, 0}}, {{Refund, 1}, {MemoOne, -1}},
                                           {{MemoOne, -1}, {Cancel, 1}}, {{Refund, 0}, {MemoOne, -1}}};
        int slipNo = 0;
        for (const bool unlinked : {false, true}) {
            for (const QList<Step>& steps : sequences) {
                const TwiceCharged p = postProfileTwice(c(), L("C%1L").arg(101 + slipNo++), twoReaders, unlinked);
                QCOMPARE(p.examLines.size(), 2);
                QCOMPARE(p.feeLines.size(), 2);
                if (resultOn >= 0)
                    c().execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'W' WHERE RequestNum = ?"), {p.members[resultOn][1]});
                State state[2] = {Open, Open};
                bool paid[2] = {false, false};   // its receipt recorded for a refund
                QString done = unlinked ? L("unlinked") : L("linked");
                for (const Step& step : steps) {
                    int line = step.line;
                    if (step.op == MemoOne)
                        line = state[0] == Open ? 0 : 1;
                    done += L(", ") + QLatin1String(kOpNames[step.op]) + (line == 0 ? L(" A") : L(" B"));
                    const QByteArray where = (done + L(" (") + p.slip + L(")")).toUtf8();
                    // The last member is tagged: the others join it.
                    const TaggedLine t = tagged(c(), p.slip, p.members[line][2]);
                    QString refused;
                    if (step.op == Cancel) {
                        CancelRun r;
                        r.chargeSlip = p.slip;
                        r.employee = L("1002");
                        r.clearance = m_clearance;
                        r.reason = L("WRONG EXAM");
                        r.lines = {t};
                        const CancelOutcome out = cancelRequests(c(), r);
                        refused = !out.error.isEmpty() ? out.error : out.cancelled.isEmpty() ? out.passedOver.join(L("; ")) : QString();
                        if (refused.isEmpty())
                            QCOMPARE(out.cancelled.size(), 3);
                    } else if (step.op == Refund) {
                        pay(c(), p.slip, p.members[line][2]);
                        paid[line] = true;
                        refused = refundRequests(c(), RefundRun{p.slip, L("OR-1"), L("SANTOS, MARIA"), L("1002"), {t}, m_clearance}).error;
                    } else {
                        QList<CreditLine> memo;
                        for (const ChargedItem& i : chargedItems(c(), p.slip))
                            if (i.code == L("P1"))
                                memo << CreditLine{i, kTwiceQuantities[line]};
                        refused = saveCreditMemo(c(), L("2026000501"), L("1002"), memo);
                    }
                    // A paid line its result kept from the refund is no
                    // memo's either: its money goes back by a refund.
                    const bool paidMemo = step.op == MemoOne && paid[line];
                    const bool blocked = (resultOn == line && step.op != MemoOne) || paidMemo;
                    if (paidMemo)
                        QVERIFY2(refused.contains(L("is not credited by a memo")), qPrintable(QString::fromUtf8(where) + L(": ") + refused));
                    else if (blocked)
                        QVERIFY2(refused.contains(L("Cannot cancel requests with result.")), where.constData());
                    else
                        QVERIFY2(refused.isEmpty(), qPrintable(QString::fromUtf8(where) + L(": ") + refused));
                    if (!blocked)
                        state[line] = step.op == Cancel ? Cancelled : step.op == Refund ? Refunded : Credited;

                    // Every reversal names its line: the bill nets to what is
                    // open on the charged lines.
                    const QString bill = L("BILLING..tbBillDailyBill");
                    Money open;
                    QHash<qint64, Money> openOf;
                    for (const Row b : c().query(L("SELECT b.BillLineID, ") + databases::openAmountSql(bill, L("b")) + L(" AS OpenAmount FROM ") + bill
                                                     + L(" b WHERE b.RefNum = ? AND b.ReversesLineID IS NULL AND b.Quantity > 0"),
                                                 {p.slip})) {
                        openOf.insert(b.value(L("BillLineID")).toLongLong(), Money::fromVariant(b.value(L("OpenAmount"))));
                        open += Money::fromVariant(b.value(L("OpenAmount")));
                    }
                    QCOMPARE(sum(c(), L("SELECT COALESCE(SUM(Amount), 0) FROM ") + bill + L(" WHERE RefNum = ?"), {p.slip}).toString(), open.toString());
                    QCOMPARE(test::countRows(c(), bill, L("RefNum = ? AND Quantity < 0 AND ReversesLineID IS NULL"), {p.slip}), 0);
                    // Each line as its own state leaves it: the exam line, the
                    // fee line going with it, the members.
                    for (int i = 0; i < 2; ++i) {
                        const QByteArray at = (QString::fromUtf8(where) + (i == 0 ? L(": line A") : L(": line B"))).toUtf8();
                        const bool taken = state[i] != Open;
                        const bool feeTaken = state[i] == Cancelled || state[i] == Refunded;
                        QVERIFY2(openOf.value(p.examLines[i]) == (taken ? Money() : Money::fromText(L(kTwiceAmounts[i]))), at.constData());
                        QVERIFY2(openOf.value(p.feeLines[i]) == (feeTaken ? Money() : Money::fromText(L(kTwiceFees[i]))), at.constData());
                        QVERIFY2(test::countRows(c(), bill, L("ReversesLineID = ?"), {p.examLines[i]}) == (taken ? 1 : 0), at.constData());
                        if (state[i] == Refunded || state[i] == Credited)
                            QVERIFY2(test::countRows(c(), bill, L("ReversesLineID = ? AND SpecialFlag = ?"),
                                                     {p.examLines[i], state[i] == Refunded ? databases::refundedFlag() : databases::creditedFlag()})
                                         == 1,
                                     at.constData());
                        QVERIFY2(test::countRows(c(), bill, L("ReversesLineID = ?"), {p.feeLines[i]}) == (feeTaken ? 1 : 0), at.constData());
                        for (int m = 0; m < 3; ++m) {
                            const bool resulted = resultOn == i && m == 1;
                            const QString status = resulted                 ? L("W")
                                                   : state[i] == Cancelled  ? L("R")
                                                   : state[i] == Refunded   ? L("C")
                                                   : state[i] == Credited   ? (resultOn == i ? L("X") : L("C"))
                                                                            : L("X");
                            QCOMPARE(c().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {p.members[i][m]})
                                         .toString()
                                         .trimmed(),
                                     status);
                        }
                    }
                    if (QTest::currentTestFailed())
                        return;
                }
            }
        }
    }

    // A memo half of an item, then the rest by a cancellation or a refund:
    // the rest is what is taken, and a refund advises only that.
    void partThenRest()
    {
        const Case& k = kCases[0];
        const Slip first = post(c(), k, L("C1L"));
        QCOMPARE(run(c(), k, first, MemoOne, m_clearance), QString());
        QCOMPARE(run(c(), k, first, Refund, m_clearance), QString());
        QCOMPARE(Money::fromVariant(c().scalar(L("SELECT SUM(Refund) FROM BILLING..tbCashCMAdvice WHERE ItemID = 'CREA'"))).toString(), L("156.00"));
        QCOMPARE(Money::fromVariant(c().scalar(L("SELECT SUM(Refund) FROM BILLING..tbCashCMAdvice WHERE ItemID = '104J'"))).toString(), L("150.00"));
        QCOMPARE(Money::fromVariant(c().scalar(L("SELECT SUM(Amount) FROM BILLING..tbBillDailyBill WHERE RefNum = 'C1L'"))).toString(), L("0.00"));

        // Credited whole: the refund has nothing left and writes nothing.
        const Slip second = post(c(), k, L("C2L"));
        QCOMPARE(run(c(), k, second, MemoAll, m_clearance), QString());
        c().execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'X' WHERE RefNum = 'C2L'"));   // as if it had a result no more
        const int advised = test::countRows(c(), L("BILLING..tbCashCMAdvice"));
        QCOMPARE(run(c(), k, second, Refund, m_clearance), nothingLeftToRefundMessage());
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashCMAdvice")), advised);
        QCOMPARE(c().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RefNum = 'C2L'")).toString(), L("X"));
    }

    // Eight workstations crediting, refunding and cancelling one line at the
    // same moment: never more than the charge is taken back or given.
    void eightAtOnce()
    {
        const Case& k = kCases[1];
        for (int round = 0; round < 3; ++round) {
            const Slip slip = post(c(), k, L("R%1L").arg(round));
            const QStringList failures = test::atOnce(*m_db, 8, [&](Connection& own, int w) {
                const Op op = w < 4 ? MemoOne : w < 6 ? Refund : Cancel;
                const QString refused = run(own, k, slip, op, m_clearance);
                if (!refused.isEmpty())
                    throw DbError(refused);
            });
            const bool takenBack = failures.at(4).isEmpty() || failures.at(5).isEmpty() || failures.at(6).isEmpty() || failures.at(7).isEmpty();
            QHash<qint64, QString> entries;
            for (const Row r : c().query(L("SELECT BillLineID, COALESCE(SpecialFlag, '') AS Flag FROM BILLING..tbBillDailyBill WHERE RefNum = ? "
                                           "AND ReversesLineID IS NOT NULL"),
                                         {slip.number}))
                entries.insert(r.value(L("BillLineID")).toLongLong(), databases::reversalEntry(r.text(L("Flag"))));
            checkSlip(c(), k, slip, L("round %1: %2").arg(round).arg(failures.join(L(" | "))), takenBack, entries);
            const Money memos = Money::fromVariant(
                c().scalar(L("SELECT COALESCE(SUM(Amount), 0) FROM LABORATORY..tbLabRefund WHERE RefNum = ? AND Kind = 'M'"), {slip.number}));
            QVERIFY(memos <= Money::fromText(L(k.lines.first().amount)));
        }
    }

    // Eight connections reversing the lines of one slip in every order, round
    // after round: no engine deadlock ever reaches the user; what is refused
    // is refused for being taken already.
    void eightReversingOneSlip()
    {
        const Case& k = kCases[6];
        for (int round = 0; round < 12; ++round) {
            const Slip slip = post(c(), k, L("D%1L").arg(round));
            const QStringList failures = test::atOnce(*m_db, 8, [&](Connection& own, int w) {
                QString refused;
                if (w % 4 == 3) {
                    refused = run(own, k, slip, MemoAll, m_clearance);
                } else {
                    // Both request lines, in one order or the other.
                    CancelRun r;
                    r.chargeSlip = slip.number;
                    r.employee = L("1002");
                    r.clearance = m_clearance;
                    r.reason = L("DUPLICATE");
                    const TaggedLine a = tagged(own, slip.number, slip.requests.at(0)), b = tagged(own, slip.number, slip.requests.at(1));
                    r.lines = w % 2 ? QList<TaggedLine>{b, a} : QList<TaggedLine>{a, b};
                    if (w % 4 == 2) {
                        for (const TaggedLine& l : r.lines)
                            pay(own, slip.number, l.requestNum);
                        refused = refundRequests(own, RefundRun{slip.number, L("OR-1"), QString(), L("1002"), r.lines, m_clearance}).error;
                    } else {
                        const CancelOutcome out = cancelRequests(own, r);
                        refused = out.error.isEmpty() && out.cancelled.isEmpty() ? out.passedOver.join(L("; ")) : out.error;
                    }
                }
                if (!refused.isEmpty())
                    throw DbError(refused);
            });
            for (const QString& f : failures)
                // A memo after another workstation's refund recorded the
                // receipt is refused for the line being paid.
                QVERIFY2(f.isEmpty() || f.contains(L("CANCELLED")) || f.contains(databases::creditedByMemoMessage()) || f == paidRefusal()
                             || f == nothingLeftToRefundMessage() || f.contains(L("is not credited by a memo"))
                             || f == L("No items are posted in the list for Credit Memo generation.")
                             || f == L("Quantity should not be greater than or less than the quantity issued."),
                         qPrintable(L("round %1: %2").arg(round).arg(f)));
            // A receipt recorded on one line while another workstation
            // cancelled the other leaves the refund of both refused: the paid
            // line stays billed until the clerk refunds it alone. Nothing but
            // such a paid line may be left.
            const QString billed = L("SELECT COALESCE(SUM(Amount), 0) FROM BILLING..tbBillDailyBill WHERE RefNum = ?");
            if (sum(c(), billed, {slip.number}).toString() != L("0.00"))
                for (const QString& request : slip.requests) {
                    const QString receipt = c().scalar(L("SELECT COALESCE(ORNum, '') FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND RequestNum = ?"),
                                                       {slip.number, request.trimmed().toLongLong()})
                                                .toString();
                    if (receipt == L("OR-1"))
                        refundRequests(c(), RefundRun{slip.number, L("OR-1"), QString(), L("1002"), {tagged(c(), slip.number, request)}, m_clearance});
                }
            QCOMPARE(sum(c(), billed, {slip.number}).toString(), L("0.00"));
        }
    }

    // A deadlock met inside the reversal itself (not on its first claims)
    // is tried again and goes through. Another workstation holds the rows
    // the reversal writes last, waits until the reversal waits for them and
    // then asks for rows the reversal has written: the engine gives the
    // reversal up, it runs once more, and the slip nets as after one run.
    void deadlockInsideIsTriedAgain_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("heldFirst");   // what the other workstation locks first
        QTest::addColumn<QString>("askedLater");  // and what it asks for once the reversal waits
        const QString masters = L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = ?");
        const QString station = L("SELECT RequestNum FROM STATION..tbNurseCommunicationFile WHERE ReferenceNum = ?");
        const QString bill = L("SELECT BillLineID FROM BILLING..tbBillDailyBill WHERE RefNum = ?");
        QTest::newRow("cancellation") << int(Cancel) << station << masters;
        QTest::newRow("refund") << int(Refund) << station << masters;
        QTest::newRow("credit memo") << int(MemoAll) << masters << bill;
    }
    void deadlockInsideIsTriedAgain()
    {
        QFETCH(int, op);
        QFETCH(QString, heldFirst);
        QFETCH(QString, askedLater);
        if (c().engine() != Engine::PostgreSQL)
            QSKIP("SQLite's writers queue: two never wait on each other");
        const Case& k = kCases[0];
        const Slip slip = post(c(), k, L("K1L"));
        std::atomic<qint64> reversalPid{0};
        std::atomic<bool> held{false};
        bool waitedOnReversal = false, reversalWaited = false;
        QString refused = L("(not run)");
        const QStringList failures = test::atOnce(*m_db, 2, [&](Connection& own, int w) {
            const auto until = [](const std::function<bool()>& done) {
                // A bound against a hang only; each step normally takes a moment.
                for (int i = 0; i < 6000 && !done(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return done();
            };
            if (w == 0) {
                reversalPid = own.scalar(L("SELECT pg_backend_pid()")).toLongLong();
                if (until([&] { return held.load(); }))
                    refused = run(own, k, slip, Op(op), m_clearance);
                return;
            }
            // The other workstation is never the one the engine gives up.
            try { own.execute(L("SET deadlock_timeout = '60s'")); } catch (const DbError&) {}
            Transaction tx(own);
            own.query(heldFirst + L(" FOR UPDATE"), {slip.number});
            until([&] { return reversalPid.load() != 0; });
            held = true;
            reversalWaited = until([&] {
                return own.scalar(L("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? AND wait_event_type = 'Lock'"), {reversalPid.load()})
                           .toInt() > 0;
            });
            {
                Transaction probe(own);
                try {
                    own.query(askedLater + L(" FOR UPDATE NOWAIT"), {slip.number});
                } catch (const DbError&) {
                    waitedOnReversal = true;   // the reversal holds them: the two wait on each other now
                }
            }
            own.query(askedLater + L(" FOR UPDATE"), {slip.number});
        });
        QCOMPARE(failures, QStringList({QString(), QString()}));
        QVERIFY(reversalWaited);
        QVERIFY(waitedOnReversal);
        QCOMPARE(refused, QString());
        QCOMPARE(sum(c(), L("SELECT COALESCE(SUM(Amount), 0) FROM BILLING..tbBillDailyBill WHERE RefNum = ?"), {slip.number}).toString(), L("0.00"));
        QHash<qint64, QString> entries;
        noteReversals(c(), k, slip, Op(op), entries);
        checkSlip(c(), k, slip, QString::fromLatin1(QTest::currentDataTag()), op != MemoAll, entries);
    }

    // Eight workstations crediting one of two units: two go through, the
    // rest are refused, and exactly the charge is credited.
    void eightMemosOfTwoUnits()
    {
        const Case& k = kCases[0];
        const Slip slip = post(c(), k, L("M1L"));
        const QStringList failures = test::atOnce(*m_db, 8, [&](Connection& own, int) {
            const QString refused = run(own, k, slip, MemoOne, m_clearance);
            if (!refused.isEmpty())
                throw DbError(refused);
        });
        QCOMPARE(failures.count(QString()), 2);
        for (const QString& f : failures)
            if (!f.isEmpty())
                QCOMPARE(f, L("Quantity should not be greater than or less than the quantity issued."));
        QCOMPARE(Money::fromVariant(c().scalar(L("SELECT SUM(Amount) FROM LABORATORY..tbLabRefund WHERE RefNum = 'M1L' AND Kind = 'M'"))).toString(),
                 L("312.00"));
        QHash<qint64, QString> entries;
        noteReversals(c(), k, slip, MemoOne, entries);
        checkSlip(c(), k, slip, L("eight memos"), false, entries);
    }

    // Giving money back needs a supervisor's clearance below the window too:
    // none, an unknown code, a code without the right, a wrong password or a
    // clearance of another right is refused before anything is written, not
    // even the advice number.
    void refundNeedsClearance_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("right");
        QTest::newRow("none") << QString() << QString() << L("11");
        QTest::newRow("unknown code") << L("9999") << L("lab9999") << L("11");
        QTest::newRow("clerk") << L("1002") << L("lab1002") << L("11");
        QTest::newRow("another clerk") << L("1003") << L("lab1003") << L("11");
        QTest::newRow("supervisor without password") << L("1001") << QString() << L("11");
        QTest::newRow("supervisor, wrong password") << L("1001") << L("lab1002") << L("11");
        QTest::newRow("cleared for the release of results") << L("1001") << L("lab1001") << L("14");
    }
    void refundNeedsClearance()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, right);
        const Case& k = kCases[1];
        const Slip slip = post(c(), k, L("F1L"));
        const suite::SupervisorClearance given =
            code.isEmpty() ? suite::SupervisorClearance() : suite::checkSupervisor(c(), code, password, L("3"), right).clearance;
        const QString counter = c().scalar(L("SELECT CMAdvisenum FROM BILLING..tbAssessmentNum")).toString();
        const RefundOutcome out = refundRequests(c(), RefundRun{slip.number, L("OR-1"), QString(), L("1002"), {tagged(c(), slip.number, slip.requests.first())}, given});
        QCOMPARE(out.error, L("A refund needs the clearance of a supervisor."));
        QVERIFY(out.adviceNumber.isEmpty());
        QCOMPARE(c().scalar(L("SELECT CMAdvisenum FROM BILLING..tbAssessmentNum")).toString(), counter);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRefund")), 0);
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill"), L("Quantity < 0")), 0);
        QCOMPARE(c().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {slip.requests.first()}).toString(), L("X"));

        // The cancellation asks the same clearance.
        CancelRun r;
        r.chargeSlip = slip.number;
        r.employee = L("1002");
        r.clearance = given;
        r.reason = L("WRONG EXAM");
        r.lines = {tagged(c(), slip.number, slip.requests.first())};
        QCOMPARE(cancelRequests(c(), r).error, L("A cancellation needs the clearance of a supervisor."));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCancellation")), 0);
    }

    // The cancellation and refund procedures themselves refuse a supervisor
    // code that is no active employee's with the clearance right, writing
    // nothing; a real supervisor is recorded.
    void reversalProceduresCheckTheSupervisor_data()
    {
        QTest::addColumn<bool>("refund");
        QTest::addColumn<QString>("supervisor");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("why");   // %1 what is cleared
        for (const bool refund : {false, true}) {
            const QByteArray procedure = refund ? "refund, " : "cancellation, ";
            QTest::newRow(procedure + "unknown") << refund << L("9999") << false << L("9999 is no employee.");
            QTest::newRow(procedure + "clerk") << refund << L("1002") << false << L("1002 is not a supervisor who may clear %1.");
            QTest::newRow(procedure + "right of another kind") << refund << L("1004") << false << L("1004 is not a supervisor who may clear %1.");
            // Made inactive since he was checked: said as the check says it.
            QTest::newRow(procedure + "no longer active") << refund << L("1005") << false << L("1005 is not an active employee.");
            QTest::newRow(procedure + "supervisor") << refund << L("1001") << true << QString();
        }
    }
    void reversalProceduresCheckTheSupervisor()
    {
        QFETCH(bool, refund);
        QFETCH(QString, supervisor);
        QFETCH(bool, cleared);
        QFETCH(QString, why);
        const Case& k = kCases[1];
        const Slip slip = post(c(), k, L("F1L"));
        QString refused;
        try {
            if (refund)
                pay(c(), slip.number, slip.requests.first());
            Transaction tx(c());
            if (refund)
                c().call(L("Laboratory..Lab_Cancel_ForRefund"), {slip.requests.first(), L("1002"), L("LB1"), supervisor});
            else
                c().call(L("Laboratory..Lab_Cancel_Requests"), {L("N"), slip.requests.first(), slip.number, supervisor});
            tx.commit();
        } catch (const DbError& e) {
            refused = e.description();
        }
        QCOMPARE(refused, why.contains(L("%1")) ? why.arg(refund ? L("a refund") : L("a cancellation")) : why);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRefund"), L("SupervisorID = ?"), {supervisor}), refund && cleared ? 2 : 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRefund")), refund && cleared ? 2 : 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCancellation"), L("SupervisorID = ?"), {supervisor}), !refund && cleared ? 1 : 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCancellation")), !refund && cleared ? 1 : 0);
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill"), L("Quantity < 0")), cleared ? 2 : 0);
        QCOMPARE(c().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {slip.requests.first()}).toString(),
                 !cleared ? L("X") : refund ? L("C") : L("R"));
    }

    // The memo lists each charged line as what it is: a reader's fee billed
    // under "MD" is the reader's fee, not the exam.
    void memoListsEachLineAsBilled()
    {
        post(c(), kCases[1], L("C1L"));
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam) VALUES ('FBS', 'FASTING BLOOD SUGAR')"));
        QStringList listed;
        for (const ChargedItem& i : chargedItems(c(), L("C1L")))
            listed << i.code + L("/") + i.revenueId + L("/") + i.description + L("/") + i.amount.toString();
        QCOMPARE(listed, (QStringList{L("FBS/LB/FASTING BLOOD SUGAR/240.00"), L("D002/MD/PROFESSIONAL FEE - CRUZ, ANA/200.00")}));
    }

    // Reversal lines written before they named their line are linked where
    // only one line can be meant; the rest are listed for the check.
    void upgradeLinksOldReversals()
    {
        post(c(), kCases[0], L("C1L"));
        post(c(), kCases[0], L("C2L"));
        c().execute(L("INSERT INTO BILLING..tbBillDailyBill (IdNum, RefNum, RevenueID, ItemID, Quantity, Amount) VALUES "
                      "('2026000501', 'C1L', 'LB', 'CREA', -2, -312), ('2026000501', 'C1L', 'PF', '104', -1, -150), "
                      "('2026000501', 'C2L', 'LB', 'CREA', 2, 312), ('2026000501', 'C2L', 'LB', 'CREA', -2, -312)"));
        QCOMPARE(databases::linkExistingReversals(c()), 2);
        const QStringList left = databases::unlinkedReversals(c());
        QCOMPARE(left.size(), 1);
        QVERIFY2(left.first().contains(L("slip C2L, item CREA, -312.00")), qPrintable(left.first()));
        QCOMPARE(databases::linkExistingReversals(c()), 0);
        const QString bill = L("BILLING..tbBillDailyBill");
        QCOMPARE(Money::fromVariant(c().scalar(L("SELECT SUM(") + databases::openAmountSql(bill, L("b")) + L(") FROM ") + bill
                                               + L(" b WHERE b.RefNum = 'C1L' AND b.ReversesLineID IS NULL AND b.Quantity > 0")))
                     .toString(),
                 L("0.00"));
    }

    // Refunds written before a reversal carried its kind: the upgrade reads
    // the kind from the refund records where they leave no doubt, so that
    // the money source says REFUNDED; where a slip's item was both refunded
    // and cancelled the lines stay cancellations and the check lists them.
    void upgradeReadsOldRefunds_data()
    {
        QTest::addColumn<int>("caseIndex");
        QTest::addColumn<bool>("linked");        // the old reversal already names its line
        QTest::addColumn<QList<int>>("refunded");  // lines of the case refunded, with their records
        QTest::addColumn<QList<int>>("cancelled");
        QTest::addColumn<QString>("examRead");   // how a refunded line's exam and fee reversals read after the upgrade
        QTest::addColumn<QString>("feeRead");
        QTest::addColumn<int>("undecided");
        QTest::newRow("refund before reversals named their line") << 0 << false << QList<int>{0} << QList<int>{} << "REFUNDED" << "REFUNDED" << 0;
        QTest::newRow("refund of a linked line") << 1 << true << QList<int>{0} << QList<int>{} << "REFUNDED" << "REFUNDED" << 0;
        QTest::newRow("refund of a profile and its fee") << 2 << false << QList<int>{0} << QList<int>{} << "REFUNDED" << "REFUNDED" << 0;
        QTest::newRow("cancellation") << 0 << true << QList<int>{} << QList<int>{0} << "" << "" << 0;
        // One reader's fee on both lines: which fee line was given back
        // cannot be told.
        QTest::newRow("one line refunded, another cancelled") << 9 << true << QList<int>{0} << QList<int>{1} << "REFUNDED" << "CANCELLED" << 2;
        QTest::newRow("the same exam refunded and cancelled") << 5 << true << QList<int>{0} << QList<int>{1} << "CANCELLED" << "" << 2;
    }
    void upgradeReadsOldRefunds()
    {
        QFETCH(int, caseIndex);
        QFETCH(bool, linked);
        QFETCH(QList<int>, refunded);
        QFETCH(QList<int>, cancelled);
        QFETCH(QString, examRead);
        QFETCH(QString, feeRead);
        QFETCH(int, undecided);
        const Case& k = kCases[caseIndex];
        const Slip slip = post(c(), k, L("U1L"));
        const QString bill = billOf(L(k.idNum));
        // As the old writers left them: the charged line negated with its
        // own flag, the request line marked, a refund's record kept.
        QHash<qint64, QString> expected;
        for (const int i : refunded + cancelled) {
            const Posted& p = k.lines.at(i);
            const bool refund = refunded.contains(i);
            for (const qint64 line : {slip.examLines.at(i), slip.feeLines.at(i)}) {
                if (!line)
                    continue;
                c().execute(L("INSERT INTO ") + bill
                                + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, SpecialFlag, ReversesLineID) "
                                    "SELECT HospNum, IdNum, TransDate, RevenueID, ItemID, -Quantity, RefNum, -Amount, UserID, SpecialFlag, ")
                                + (linked ? L("BillLineID") : L("NULL")) + L(" FROM ") + bill + L(" WHERE BillLineID = ?"),
                            {line});
                const QString read = line == slip.examLines.at(i) ? examRead : feeRead;
                expected.insert(c().scalar(L("SELECT MAX(BillLineID) FROM ") + bill).toLongLong(), refund ? read : L("CANCELLED"));
            }
            c().execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = ? WHERE RequestNum = ? OR (RefNum = ? AND ProfileID = ?)"),
                        {refund ? L("C") : L("R"), slip.requests.at(i), slip.number, L(p.exam)});
            if (!refund) {
                c().execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID) VALUES (?, ?, getdate(), '1001')"),
                            {slip.requests.at(i), slip.number});
                continue;
            }
            const auto record = [&](const QString& item, const QString& revenue, const char* amount) {
                c().execute(L("INSERT INTO LABORATORY..tbLabRefund (Kind, RefNum, RequestNum, IdNum, ItemID, RevenueID, Quantity, Amount, EmployeeCode, "
                              "TransDate) VALUES ('R', ?, ?, ?, ?, ?, 1, ?, '1002', getdate())"),
                            {slip.number, slip.requests.at(i), L(k.idNum), item, revenue, L(amount)});
            };
            record(L(p.exam), L("LB"), p.amount);
            if (*p.reader)
                record(L(p.reader) + L("J"), L("MD"), p.fee);
        }
        databases::linkExistingReversals(c());
        const int marked = databases::markExistingRefunds(c());
        QCOMPARE(databases::markExistingRefunds(c()), 0);
        QCOMPARE(databases::undecidedRefunds(c()).size(), undecided);
        int refunds = 0;
        for (const QString& e : std::as_const(expected))
            refunds += e == L("REFUNDED") ? 1 : 0;
        QCOMPARE(marked, refunds);

        const QDate day = variantToDateTime(c().scalar(L("SELECT MIN(TransDate) FROM ") + bill + L(" WHERE RefNum = ?"), {slip.number})).date();
        databases::MoneyQuery q;
        q.period = {QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))};
        QHash<qint64, QString> read;
        for (const Row r : databases::reportMoneyLines(c(), q))
            if (r.text(L("RefNum")).trimmed() == slip.number && r.text(L("Entry")) != L("CHARGE"))
                read.insert(r.value(L("BillLineID")).toLongLong(), r.text(L("Entry")));
        QCOMPARE(read, expected);
    }
};

LAB_TEST_MAIN(TestReversals)
#include "tst_reversals.moc"
