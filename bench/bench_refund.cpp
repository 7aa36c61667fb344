// A cash refund at hospital size, on the engine named by LAB_TEST_ENGINE:
//   RATIO refund_vs_floor <engine> <value>   a ten-line refund with its advice
//                                           against the bare statements: the
//                                           median of seven rounds of ten
//                                           each way, the two taking turns
//   RESULT money_check_1m <engine> <seconds>  the money part of ./lab check
//                                           (billed under taken-back
//                                           requests, owed, paid rows left
//                                           unmarked) over the million lines
// A million posted lines are present, paid as a cashier takes them: a
// receipt of a few rows, a slip of ten lines over three receipts; one slip
// in a hundred refunded (its requests "C", its refund records, its rows
// marked), which the check reads. Every pass posts a fresh paid slip
// (not timed). Ours: the refund as the window runs it (the advice counter
// advanced; then the number's reservation, the claims, reversals, refund and
// advice lines and the log line in one transaction). The floor: the same rows (the advice number's reservation
// and the log line too) written by plain statements in one transaction, with
// no checks.
#include "benchsupport.h"
#include "corrections/refund.h"
#include "databases/billcheck.h"
#include "databases/databases.h"
#include "platform/core/passwordhash.h"
#include "platform/db/transaction.h"
#include "suite/userdirectory.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>

using namespace lab;

namespace {

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;

// The supervisor 9001 who clears the reversals, and the clearance the
// supervisor check gives that supervisor (made once: the check is slow on
// purpose).
void addSupervisor(db::Connection& c)
{
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName, Initial, UserID, PasswordHash, Active) "
                             "VALUES ('9001', 'SUPERVISOR', 'S', 'lab9001', ?, 1)"),
              {passwords::hash(QStringLiteral("lab9001"))});
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployeeRight (EmployeeCode, DeptCode, RightCode) VALUES ('9001', '3', '11')"));
}

const suite::SupervisorClearance& cleared(db::Connection& c)
{
    static const suite::SupervisorClearance clearance =
        suite::checkSupervisor(c, QStringLiteral("9001"), QStringLiteral("lab9001"), QStringLiteral("3"), QStringLiteral("11")).clearance;
    return clearance;
}

void fillLines(db::Connection& c, int count)
{
    db::Transaction tx(c);
    // A receipt of four rows at most (n / 4), a slip of ten lines (n / 10);
    // every hundredth slip refunded.
    const QString refunded = QStringLiteral("(n / 10) % 100 = 7");
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestStatus, ORNum, TransDate) "
                             "SELECT 'H1', 'T1C', 'E' || CAST(n % 10 AS TEXT), 100, 'S' || CAST(n / 10 AS TEXT), 1, "
                             "CASE WHEN %2 THEN 'C' ELSE '1' END, 'OR' || CAST(n / 4 AS TEXT), getdate() FROM %1")
                  .arg(bench::rowSeries(count), refunded));
    c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (ItemID, Amount, RefNum, IdNum, ORNumber, Posted, LineNo, Status, RevenueID) "
                             "SELECT 'E' || CAST(n % 10 AS TEXT), 100, 'S' || CAST(n / 10 AS TEXT), 'T1C', 'OR' || CAST(n / 4 AS TEXT), 1, n % 10, "
                             "CASE WHEN %2 THEN 'F' ELSE '' END, 'LB' FROM %1")
                  .arg(bench::rowSeries(count), refunded));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabRefund (Kind, RefNum, RequestNum, IdNum, ItemID, Description, RevenueID, Quantity, Amount, "
                             "AdviceNum, ORNumber, EmployeeCode, SupervisorID, TransDate) "
                             "SELECT 'R', m.RefNum, CAST(m.RequestNum AS TEXT), m.IdNum, m.ItemID, m.ItemID, 'LB', 1, m.Amount, 'LB1', m.ORNum, '9001', "
                             "'9001', getdate() FROM LABORATORY..tbLabMaster m WHERE m.RequestStatus = 'C'"));
    c.execute(QStringLiteral("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (1, 57)"));
    tx.commit();
}

int g_next = 0;

// The receipt a bench slip was paid on: one of its own, as the cashier
// writes one for each patient.
QString receiptOf(const QString& slip) { return QStringLiteral("OR-") + slip; }

// A fresh paid ten-line slip; answers its request numbers.
QStringList postSlip(db::Connection& c, const QString& slip)
{
    db::Transaction tx(c);
    for (int i = 0; i < 10; ++i) {
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestStatus, ORNum, TransDate) "
                                 "VALUES ('H2', 'T2C', ?, 100, ?, 1, '1', ?, getdate())"),
                  {QStringLiteral("E%1").arg(i), slip, receiptOf(slip)});
        c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (ItemID, Amount, RefNum, IdNum, ORNumber, Posted, LineNo, RevenueID) "
                                 "VALUES (?, 100, ?, 'T2C', ?, 1, ?, 'LB')"),
                  {QStringLiteral("E%1").arg(i), slip, receiptOf(slip), i + 1});
    }
    tx.commit();
    QStringList requests;
    for (const db::Row r : c.query(QStringLiteral("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = ?"), {slip}))
        requests << r.text(QStringLiteral("RequestNum"));
    return requests;
}

// A fresh paid slip and the refund of its ten lines as the window runs it;
// answers the nanoseconds of the refund and what went wrong, if anything.
qint64 refundOneSlip(db::Connection& c, QString& failed)
{
    const QString slip = QStringLiteral("R%1").arg(++g_next);
    QList<corrections::TaggedLine> requests;
    for (const QString& r : postSlip(c, slip))
        requests << corrections::TaggedLine{r, QString(), QString()};
    const suite::SupervisorClearance& clearance = cleared(c);
    QElapsedTimer t;
    t.start();
    const corrections::RefundOutcome out =
        corrections::refundRequests(c, {slip, receiptOf(slip), QStringLiteral("BENCH, PATIENT"), QStringLiteral("1002"), requests, clearance});
    const qint64 ns = t.nsecsElapsed();
    if (!out.ok())
        failed = out.error;
    return ns;
}

// The same rows by plain statements in one transaction; answers the
// nanoseconds they took.
qint64 floorOneSlip(db::Connection& c)
{
    const QString slip = QStringLiteral("F%1").arg(++g_next);
    const QStringList requests = postSlip(c, slip);
    QElapsedTimer t;
    t.start();
    const qint64 advice = db::advanceCounter(c, QStringLiteral("BILLING..tbAssessmentNum"), QStringLiteral("CMAdvisenum")) - 1;
    db::Transaction tx(c);
    c.execute(QStringLiteral("DELETE FROM LABORATORY..tbLabCreditMemo WHERE UserID = '1002'"));
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QString& r = requests.at(i);
        c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'C' WHERE RequestNum = ?"), {r.toLongLong()});
        c.execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET Status = 'F' WHERE RefNum = ? AND ItemID = ?"), {slip, QStringLiteral("E%1").arg(i)});
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabCreditMemo (UserID, RefNum, ItemID, Amount) VALUES ('1002', ?, 'E0', 100)"), {slip});
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabRefund (Kind, RefNum, RequestNum, ItemID, Amount) VALUES ('R', ?, ?, 'E0', 100)"),
                  {slip, r});
        c.execute(QStringLiteral("INSERT INTO BILLING..tbCashCMAdvice (AdviceNum, ItemID, Amount, Refund) VALUES (?, 'E0', 100, 100)"),
                  {QStringLiteral("LB%1").arg(advice)});
    }
    // The refund also holds its advice number and leaves its log line.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabNumberReservation (Number, Scheme, EmployeeCode, ReservedOn) VALUES (?, 'ADVICE', '', getdate())"),
              {QStringLiteral("LB%1").arg(advice)});
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks, HostName) "
                             "VALUES ('1002', 'LB', getdate(), ?, 'BENCH')"),
              {QStringLiteral("CANCEL REQUESTS ") + slip});
    tx.commit();
    return t.nsecsElapsed();
}

void BM_Refund(benchmark::State& state)
{
    db::Connection& c = g_big->conn();
    for (auto _ : state) {
        QString failed;
        state.SetIterationTime(double(refundOneSlip(c, failed)) / 1e9);
        if (!failed.isEmpty())
            state.SkipWithError(qPrintable(failed));
    }
}

void BM_RefundFloor(benchmark::State& state)
{
    db::Connection& c = g_big->conn();
    for (auto _ : state)
        state.SetIterationTime(double(floorOneSlip(c)) / 1e9);
}

} // namespace

BENCHMARK(BM_Refund)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefundFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runSmallAndBig(
        argc, argv,
        [](db::Connection& c, int rows) {
            fillLines(c, rows);
            addSupervisor(c);
            // The fill's clean-up and its pages written out before the
            // measurements, not in the middle of them.
            if (c.engine() == db::Engine::PostgreSQL) {
                c.execute(QStringLiteral("VACUUM ANALYZE"));
                c.execute(QStringLiteral("CHECKPOINT"));
            }
        },
        g_small, g_big, {},
        [] {
            // The refund over its floor in rounds of both taking turns: two
            // benchmarks run one after the other meet different loads.
            QStringList failures;
            db::Connection& c = g_big->conn();
            const bench::RoundsFigure figure = bench::measurePairRounds(
                7, 10,
                [&] {
                    QString failed;
                    const qint64 ns = refundOneSlip(c, failed);
                    if (!failed.isEmpty())
                        failures << failed;
                    return ns;
                },
                [&] { return floorOneSlip(c); });
            bench::printRoundsFigure(QStringLiteral("refund_vs_floor"), test::engineName(), figure);
            // The money part of the check over the million lines, as
            // ./lab check runs it; the best of three.
            double best = 0;
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer t;
                t.start();
                const bool clean = databases::billedUnderCancelledRequests(c).isEmpty() && databases::paidLinesCancelledUnrefunded(c).isEmpty()
                                   && databases::paidRowsLeftUnmarked(c).isEmpty();
                const double s = double(t.nsecsElapsed()) / 1e9;
                if (!clean)
                    failures << QStringLiteral("the check lists money of the bench's refunded slips");
                best = i == 0 ? s : std::min(best, s);
            }
            std::printf("RESULT money_check_1m %s %.3f s\n", qPrintable(test::engineName()), best);
            for (const QString& f : failures)
                std::fprintf(stderr, "a refund failed: %s\n", qPrintable(f));
            return failures.isEmpty();
        });
}
