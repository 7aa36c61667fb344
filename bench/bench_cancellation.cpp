// Loading and cancelling a ten-line charge slip at hospital size, on the
// engine named by LAB_TEST_ENGINE:
//   RATIO cancel_slip_1m_vs_10k <engine> <value>   a million posted lines against ten thousand
// Every pass posts a fresh slip (not timed), then loads its header and lines
// and cancels them all, as the cancellation window does.
#include "benchsupport.h"
#include "corrections/cancellation.h"
#include "databases/databases.h"
#include "platform/core/passwordhash.h"
#include "platform/db/transaction.h"
#include "suite/userdirectory.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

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
    // Department 3 and right 11 are the pair that cleared() passes to the supervisor check, so a
    // change here must be made there too.
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployeeRight (EmployeeCode, DeptCode, RightCode) VALUES ('9001', '3', '11')"));
}

const suite::SupervisorClearance& cleared(db::Connection& c)
{
    // The static is set on the first call, through the connection of whichever benchmark runs
    // first, and then serves the other database as well. That works because the fill step in main
    // adds the same supervisor to each database it fills.
    static const suite::SupervisorClearance clearance =
        suite::checkSupervisor(c, QStringLiteral("9001"), QStringLiteral("lab9001"), QStringLiteral("3"), QStringLiteral("11")).clearance;
    return clearance;
}

// Posted lines ten to a slip, each with its bill line.
void fillLines(db::Connection& c, int count)
{
    db::Transaction tx(c);
    // Integer division groups the rows and the remainder names the items: n = 20 to 29 give slip
    // S2 with items E0 to E9. The bill insert below uses the same two expressions, so each bill
    // line matches its master line by slip and item.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestStatus, TransDate) "
                             "SELECT 'H1', '2026000101', 'E' || CAST(n % 10 AS TEXT), 100, 'S' || CAST(n / 10 AS TEXT), 1, 'X', getdate() FROM %1")
                  .arg(bench::rowSeries(count)));
    c.execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount) "
                             "SELECT 'H1', '2026000101', getdate(), 'LB', 'E' || CAST(n % 10 AS TEXT), 1, 'S' || CAST(n / 10 AS TEXT), 100 FROM %1")
                  .arg(bench::rowSeries(count)));
    tx.commit();
}

// Shared by both benchmarks and never reset. The library may call a benchmark function several
// times while it settles the iteration count, so a counter local to cancelSlip would reuse slip
// numbers already posted.
int g_next = 0;

void cancelSlip(benchmark::State& state, test::TestDatabase* d)
{
    db::Connection& c = d->conn();
    for (auto _ : state) {
        state.PauseTiming();
        const QString slip = QStringLiteral("BENCH%1").arg(++g_next);
        {
            // The inner block ends the posting transaction before the timer resumes, so its commit
            // is not timed and it is no longer open when the cancellation starts.
            db::Transaction tx(c);
            for (int i = 0; i < 10; ++i) {
                c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestStatus, TransDate) "
                                         "VALUES ('H2', '2026000202', ?, 100, ?, 1, 'X', getdate())"),
                          {QStringLiteral("E%1").arg(i), slip});
                c.execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount) "
                                         "VALUES ('H2', '2026000202', getdate(), 'LB', ?, 1, ?, 100)"),
                          {QStringLiteral("E%1").arg(i), slip});
            }
            tx.commit();
        }
        // Fetched while the timer is paused, since the first call runs the supervisor check.
        const suite::SupervisorClearance& clearance = cleared(c);
        state.ResumeTiming();
        // The header is loaded only for its cost and the result is dropped; the lines to cancel
        // come from the next call.
        c.call(QStringLiteral("Laboratory..Lab_Cancel_GetRequestInfo"), {slip});
        const db::Recordset lines = c.call(QStringLiteral("Lab_Cancel_GetRequests"), {slip});
        corrections::CancelRun run;
        run.chargeSlip = slip;
        run.employee = QStringLiteral("1002");
        run.clearance = clearance;
        run.reason = QStringLiteral("BENCHMARK");
        for (const db::Row r : lines)
            run.lines << corrections::TaggedLine{r.text(QStringLiteral("RequestNum")), r.text(QStringLiteral("RequestStatus")), QString()};
        const corrections::CancelOutcome out = corrections::cancelRequests(c, run);
        // A slip loaded or cancelled in part would take less work and distort the ratio, so
        // anything but the ten lines posted above marks the benchmark as failed.
        if (out.cancelled.size() != 10)
            state.SkipWithError("the slip was not cancelled whole");
    }
}

void BM_CancelSlip_1M(benchmark::State& state) { cancelSlip(state, g_big); }
void BM_CancelSlip_10k(benchmark::State& state) { cancelSlip(state, g_small); }

} // namespace

BENCHMARK(BM_CancelSlip_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CancelSlip_10k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runSmallAndBig(
        argc, argv,
        [](db::Connection& c, int rows) {
            fillLines(c, rows);
            addSupervisor(c);
            // fillLines has committed by now, which matters because PostgreSQL refuses VACUUM
            // inside a transaction block. The ANALYZE part gives the planner statistics that cover
            // the bulk rows.
            if (c.engine() == db::Engine::PostgreSQL)
                c.execute(QStringLiteral("VACUUM ANALYZE"));
        },
        g_small, g_big, {{QStringLiteral("cancel_slip_1m_vs_10k"), QStringLiteral("BM_CancelSlip_1M"), QStringLiteral("BM_CancelSlip_10k")}});
}
