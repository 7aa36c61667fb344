// Taking money back in every order: cancellations, credit memos of part or
// all of an item and cash refunds of one charged line, one after another and
// at once from several workstations. Whatever the order, a line never nets
// below zero or above what was charged, a cancellation or refund leaves it at
// zero, every reversal names its line (so the bill's sum is the sum of what
// is open) and nothing is given back twice.
#include "corrections/cancellation.h"
#include "corrections/creditmemo.h"
#include "corrections/refund.h"
#include "databases/billreversal.h"
#include "platform/core/money.h"
#include "platform/db/dberror.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;
using namespace lab::corrections;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// One charged line and what its bill carries.
struct Case {
    const char* name;
    const char* idNum;      // an admission (two final digits) bills to the daily bill
    const char* exam;       // the exam, or the profile the members make up
    const char* quantity;
    const char* amount;     // billed for the exam (the profile's one price)
    const char* reader;     // the reader's fee: doctor, revenue code, fee
    const char* readerRevenue;
    const char* fee;
    QStringList members;    // a profile's members (each at its own list price)
    bool station;           // charged from a station line, else from the counter
};

const Case kCases[] = {
    {"reader's fee under PF", "2026000501", "CREA", "2", "312.00", "104", "PF", "150.00", {}, true},
    {"reader's fee under MD", "2026000501", "FBS", "2", "240.00", "D002", "MD", "200.00", {}, true},
    {"profile with its fee", "2026000501", "LIPID", "1", "1248.00", "104", "PF", "100.00", {L("TG"), L("CHOL"), L("HDL"), L("LDL")}, true},
    {"late charge", "2026000501", "C1201", "2", "240.00", "D002", "MD", "200.00", {}, false},
    {"blood bank", "OPD-7781", "XMATCH", "2", "900.00", "D007", "BB", "300.00", {}, true},
};

enum Op { Cancel, MemoOne, MemoAll, Refund };
const char* const kOpNames[] = {"cancel", "memo 1", "memo all", "refund"};

QString billOf(const QString& idNum)
{
    return idNum.back().isDigit() ? L("BILLING..tbBillDailyBill") : L("BILLING..tbBillOPDailyOut");
}

// Posts the case under a slip: master lines (the profile's members), the
// station lines or logbook rows, the exam's bill line and its fee line.
void post(Connection& c, const Case& k, const QString& slip)
{
    const QString idNum = L(k.idNum);
    const QStringList masters = k.members.isEmpty() ? QStringList{L(k.exam)} : k.members;
    for (int i = 0; i < masters.size(); ++i) {
        const QString station = k.station ? slip + L("-") + QString::number(i) : QString();
        const bool withReader = i == 0;
        c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestDate, NurseRequestNum, "
                    "ProfileID, ReaderID, ReaderFee, RequestStatus, ORNum, TransDate) "
                    "VALUES ('H0501', ?, ?, ?, ?, ?, getdate(), ?, ?, ?, ?, 'X', 'OR-1', getdate())"),
                  {idNum, masters.at(i), k.members.isEmpty() ? L(k.amount) : L("225.00"), slip, k.members.isEmpty() ? L(k.quantity) : L("1"),
                   station, k.members.isEmpty() ? QString() : L(k.exam), withReader ? L(k.reader) : QString(), withReader ? L(k.fee) : L("0")});
        if (k.station)
            c.execute(L("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, ItemID, RecordStatus, ReferenceNum) "
                        "VALUES (?, ?, 'H0501', ?, 'X', ?)"),
                      {station, idNum, masters.at(i), slip});
        else
            c.execute(L("INSERT INTO STATION..tbNurseLogbook (HospNum, IdNum, ItemID, Amount, Quantity, RefNum) VALUES ('H0501', ?, ?, ?, ?, ?)"),
                      {idNum, masters.at(i), L(k.amount), L(k.quantity), slip});
    }
    const auto billLine = [&](const QString& revenue, const QString& item, const QString& qty, const QString& amount) {
        c.execute(L("INSERT INTO ") + billOf(idNum) + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                                                        "VALUES ('H0501', ?, getdate(), ?, ?, ?, ?, ?, '1002')"),
                  {idNum, revenue, item, qty, slip, amount});
    };
    billLine(L("LB"), L(k.exam), L(k.quantity), L(k.amount));
    billLine(L(k.readerRevenue), L(k.reader), L("1"), L(k.fee));
}

Money charged(const Case& k) { return Money::fromText(L(k.amount)) + Money::fromText(L(k.fee)); }

QString firstRequest(Connection& c, const QString& slip)
{
    return c.scalar(L("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ?"), {slip}).toString();
}

// Runs one operation; answers its refusal ("" when it went through).
QString run(Connection& c, const Case& k, const QString& slip, Op op)
{
    const QString request = firstRequest(c, slip);
    switch (op) {
    case Cancel: {
        CancelRun r;
        r.chargeSlip = slip;
        r.employee = L("1002");
        r.supervisor = L("9001");
        r.reason = L("WRONG EXAM");
        r.lines = {TaggedLine{request, L("X"), QString()}};
        const CancelOutcome out = cancelRequests(c, r);
        return !out.error.isEmpty() ? out.error : out.cancelled.isEmpty() ? out.passedOver.join(L("; ")) : QString();
    }
    case MemoOne:
    case MemoAll: {
        QList<CreditLine> lines;
        for (const ChargedItem& i : chargedItems(c, slip)) {
            if (op == MemoOne && i.revenueId != L("LB"))
                continue;
            lines << CreditLine{i, op == MemoOne ? 1 : i.quantity - i.creditedQuantity};
        }
        return saveCreditMemo(c, L(k.idNum), L("1002"), lines);
    }
    case Refund:
        return refundRequests(c, RefundRun{slip, L("OR-1"), L("SANTOS, MARIA"), L("1002"), {request}, L("9001")}).error;
    }
    return QString();
}

// What the bill and the refund records say of a slip after each step.
void checkSlip(Connection& c, const Case& k, const QString& slip, const QString& step, bool takenBack)
{
    const QString bill = billOf(L(k.idNum));
    const QByteArray whereText = step.toUtf8();
    const char* where = whereText.constData();
    Money open;
    for (const Row line : c.query(L("SELECT b.BillLineID, b.Amount, ") + databases::openAmountSql(bill, L("b")) + L(" AS OpenAmount FROM ") + bill
                                  + L(" b WHERE b.RefNum = ? AND b.ReversesLineID IS NULL AND b.Quantity > 0"),
                                  {slip})) {
        const Money lineOpen = Money::fromVariant(line.value(L("OpenAmount")));
        QVERIFY2(lineOpen >= Money() && lineOpen <= line.money(L("Amount")), where);
        open += lineOpen;
    }
    // Every reversal names its line: the bill's sum is what is open.
    const Money billed = Money::fromVariant(c.scalar(L("SELECT COALESCE(SUM(Amount), 0) FROM ") + bill + L(" WHERE RefNum = ?"), {slip}));
    QCOMPARE(billed.toString(), open.toString());
    QCOMPARE(test::countRows(c, bill, L("RefNum = ? AND Quantity < 0 AND ReversesLineID IS NULL"), {slip}), 0);
    // Taken back or reversed: never more than was charged, never below zero.
    QVERIFY2(billed >= Money() && billed <= charged(k), where);
    // Given back to the patient (refund advices and memos) is part of what
    // the bill took back, so nothing is given twice.
    const Money given = Money::fromVariant(c.scalar(L("SELECT COALESCE(SUM(Amount), 0) FROM LABORATORY..tbLabRefund WHERE RefNum = ?"), {slip}));
    QVERIFY2(given <= charged(k) - billed, qPrintable(step + L(": given ") + given.toString() + L(", billed ") + billed.toString()));
    const Money advised = Money::fromVariant(c.scalar(L("SELECT COALESCE(SUM(Refund), 0) FROM BILLING..tbCashCMAdvice WHERE ORNumber LIKE 'OR-1%' "
                                                        "AND AdviceNum IN (SELECT AdviceNum FROM LABORATORY..tbLabRefund WHERE RefNum = ?)"),
                                                      {slip}));
    const Money refunded = Money::fromVariant(
        c.scalar(L("SELECT COALESCE(SUM(Amount), 0) FROM LABORATORY..tbLabRefund WHERE RefNum = ? AND Kind = 'R'"), {slip}));
    QCOMPARE(advised.toString(), refunded.toString());
    // A line cancelled or refunded nets to zero, fee and all; an exam
    // credited whole (its line marked) nets to zero, its fee being an item
    // of the memo of its own.
    if (takenBack)
        QVERIFY2(billed.isZero(), qPrintable(step + L(": still billed ") + billed.toString()));
    const QString status = c.scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {firstRequest(c, slip)}).toString();
    if (status == L("R") || status == L("C")) {
        const Money exam = Money::fromVariant(
            c.scalar(L("SELECT COALESCE(SUM(Amount), 0) FROM ") + bill + L(" WHERE RefNum = ? AND RevenueID = 'LB'"), {slip}));
        QVERIFY2(exam.isZero(), qPrintable(step + L(": exam still billed ") + exam.toString()));
    }
}

} // namespace

class TestReversals : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        c().execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (100, 1)"));
        c().execute(L("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, FirstName, LastName) VALUES ('104', 'JOSE', 'RIZAL'), "
                      "('D002', 'ANA', 'CRUZ'), ('D007', 'PEDRO', 'REYES')"));
    }
    void cleanup() { m_db.reset(); }

    void everyOrder_data()
    {
        QTest::addColumn<int>("kase");
        for (int i = 0; i < int(std::size(kCases)); ++i)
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
            const QString slip = L("C%1L").arg(++slipNo);
            post(c(), k, slip);
            QString steps;
            bool takenBack = false;
            for (const Op op : order) {
                steps += (steps.isEmpty() ? QString() : L(", ")) + QLatin1String(kOpNames[op]);
                const QString refused = run(c(), k, slip, op);
                // What may be refused is refused for what was done before.
                if (!refused.isEmpty())
                    QVERIFY2(refused == L("Quantity should not be greater than or less than the quantity issued.")
                                 || refused == L("No items are posted in the list for Credit Memo generation.")
                                 || refused.contains(L("CANCELLED")) || refused == nothingLeftToRefundMessage(),
                             qPrintable(steps + L(": ") + refused));
                takenBack = takenBack || ((op == Cancel || op == Refund) && refused.isEmpty());
                checkSlip(c(), k, slip, steps, takenBack);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // A memo of half an item, then the rest by a cancellation or a refund:
    // the rest is what is taken, and a refund advises only that.
    void partThenRest()
    {
        const Case& k = kCases[0];
        post(c(), k, L("C1L"));
        QCOMPARE(run(c(), k, L("C1L"), MemoOne), QString());
        QCOMPARE(run(c(), k, L("C1L"), Refund), QString());
        QCOMPARE(Money::fromVariant(c().scalar(L("SELECT SUM(Refund) FROM BILLING..tbCashCMAdvice WHERE ItemID = 'CREA'"))).toString(), L("156.00"));
        QCOMPARE(Money::fromVariant(c().scalar(L("SELECT SUM(Refund) FROM BILLING..tbCashCMAdvice WHERE ItemID = '104J'"))).toString(), L("150.00"));
        QCOMPARE(Money::fromVariant(c().scalar(L("SELECT SUM(Amount) FROM BILLING..tbBillDailyBill WHERE RefNum = 'C1L'"))).toString(), L("0.00"));

        // Credited whole: the refund has nothing left and writes nothing.
        post(c(), k, L("C2L"));
        QCOMPARE(run(c(), k, L("C2L"), MemoAll), QString());
        c().execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'X' WHERE RefNum = 'C2L'"));   // as if it had a result no more
        const int advised = test::countRows(c(), L("BILLING..tbCashCMAdvice"));
        QCOMPARE(run(c(), k, L("C2L"), Refund), nothingLeftToRefundMessage());
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashCMAdvice")), advised);
        QCOMPARE(c().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RefNum = 'C2L'")).toString(), L("X"));
    }

    // Eight workstations crediting, refunding and cancelling one line at the
    // same moment: never more than the charge is taken back or given.
    void eightAtOnce()
    {
        const Case& k = kCases[1];
        for (int round = 0; round < 3; ++round) {
            const QString slip = L("R%1L").arg(round);
            post(c(), k, slip);
            const QStringList failures = test::atOnce(*m_db, 8, [&](Connection& own, int w) {
                const Op op = w < 4 ? MemoOne : w < 6 ? Refund : Cancel;
                const QString refused = run(own, k, slip, op);
                if (!refused.isEmpty())
                    throw DbError(refused);
            });
            const bool takenBack = failures.at(4).isEmpty() || failures.at(5).isEmpty() || failures.at(6).isEmpty() || failures.at(7).isEmpty();
            checkSlip(c(), k, slip, L("round %1: %2").arg(round).arg(failures.join(L(" | "))), takenBack);
            const Money memos = Money::fromVariant(
                c().scalar(L("SELECT COALESCE(SUM(Amount), 0) FROM LABORATORY..tbLabRefund WHERE RefNum = ? AND Kind = 'M'"), {slip}));
            QVERIFY(memos <= Money::fromText(L(k.amount)));
        }
    }

    // Eight workstations crediting one of two units: two go through, the
    // rest are refused, and exactly the charge is credited.
    void eightMemosOfTwoUnits()
    {
        const Case& k = kCases[0];
        post(c(), k, L("M1L"));
        const QStringList failures = test::atOnce(*m_db, 8, [&](Connection& own, int) {
            const QString refused = run(own, k, L("M1L"), MemoOne);
            if (!refused.isEmpty())
                throw DbError(refused);
        });
        QCOMPARE(failures.count(QString()), 2);
        for (const QString& f : failures)
            if (!f.isEmpty())
                QCOMPARE(f, L("Quantity should not be greater than or less than the quantity issued."));
        QCOMPARE(Money::fromVariant(c().scalar(L("SELECT SUM(Amount) FROM LABORATORY..tbLabRefund WHERE RefNum = 'M1L' AND Kind = 'M'"))).toString(),
                 L("312.00"));
        checkSlip(c(), k, L("M1L"), L("eight memos"), false);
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
};

LAB_TEST_MAIN(TestReversals)
#include "tst_reversals.moc"
