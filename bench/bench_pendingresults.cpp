// The list of requests without results at hospital size, on the engine
// named by LAB_TEST_ENGINE.
//  - pending_results_1m_vs_10k: a month's pending list read through the
//    request source, with a million laboratory master lines on the year
//    before against ten thousand; the same month of lines in both.
//  - RESULT pending_results_pdf <engine> <s> s: that month's list rendered
//    from its template and written to PDF, with the million lines present.
#include "benchsupport.h"
#include "reportpdfbench.h"
#include "databases/databases.h"
#include "platform/db/transaction.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "platform/reporting/template.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;

namespace {

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;
constexpr int kMonthLines = 600;        // charged in the month listed
constexpr int kMonthPending = 400;      // of those, still without a result
const QDate kMonth(2026, 11, 1);

void fill(db::Connection& c, int lines)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID) VALUES ('FBS', 'FASTING BLOOD SUGAR', '2'), "
                             "('CBC', 'COMPLETE BLOOD COUNT', '1')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex) VALUES ('H1', 'REYES', 'PEDRO', 'M')"));
    // The year before the month: a line every few minutes, all resulted.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, RequestDate, TransDate) "
                             "SELECT 'H1', '26001202', CASE WHEN n % 2 = 0 THEN 'FBS' ELSE 'CBC' END, 'C' || CAST(n / 4 AS TEXT) || 'L', 'W', ?, ? FROM ")
                  + bench::rowSeries(lines),
              {QDateTime(kMonth.addDays(-200), QTime(8, 0)), QDateTime(kMonth.addDays(-200), QTime(8, 0))});
    for (int i = 0; i < kMonthLines; ++i) {
        const QDateTime at(kMonth.addDays(i % 30), QTime(6 + i % 14, i % 60));
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, Stat, RequestDate, TransDate) "
                                 "VALUES ('H1', '26001202', ?, ?, ?, ?, ?, ?)"),
                  {i % 3 == 0 ? QStringLiteral("CBC") : QStringLiteral("FBS"), QStringLiteral("CM%1L").arg(i / 3),
                   i < kMonthPending ? QStringLiteral("X") : QStringLiteral("W"), i % 9 == 0 ? QStringLiteral("Y") : QStringLiteral("N"), at, at});
    }
    tx.commit();
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d lines: %.1f s\n", lines, t.elapsed() / 1000.0);
}

void pendingList(benchmark::State& state, test::TestDatabase* db)
{
    for (auto _ : state) {
        const db::Recordset rs = db->conn().call(QStringLiteral("Laboratory..Lab_ReportRequestLines"),
                                                 {QStringLiteral("PENDING"), kMonth, kMonth.addDays(29)});
        if (rs.rowCount() != kMonthPending)
            state.SkipWithError("the month's pending lines were not all found");
        benchmark::DoNotOptimize(rs.rowCount());
    }
}

void BM_PendingResults_1M(benchmark::State& state) { pendingList(state, g_big); }
void BM_PendingResults_10k(benchmark::State& state) { pendingList(state, g_small); }

// The month's list as the user gets it: rendered and written to PDF.
void BM_PendingResultsPdf(benchmark::State& state)
{
    bench::reportPdf(state, "pending_results_pdf", g_big->conn(), QStringLiteral("PendingResults.RPT"),
                     {QStringLiteral("SAINT LUKE GENERAL HOSPITAL"), QStringLiteral("MAHARLIKA HIGHWAY"), kMonth.toString(QStringLiteral("MM/dd/yyyy")),
                      kMonth.addDays(29).toString(QStringLiteral("MM/dd/yyyy"))});
}

} // namespace

BENCHMARK(BM_PendingResults_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PendingResults_10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PendingResultsPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("pending_results_1m_vs_10k"), QStringLiteral("BM_PendingResults_1M"),
                                   QStringLiteral("BM_PendingResults_10k")}});
}
