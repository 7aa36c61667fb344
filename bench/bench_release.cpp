// The request-status list at hospital size, on the engine named by
// LAB_TEST_ENGINE.
//  - request_status_1m_vs_10k: one day's lines of every section, with a
//    million laboratory master lines on earlier days against ten thousand;
//    the same forty lines on the day searched in both.
#include "benchsupport.h"
#include "platform/db/transaction.h"
#include "results/releasecore.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;

namespace {

// Both start null and are handed to runSmallAndBig in main. requestStatus dereferences its pointer
// unchecked, so they must be set before a benchmark runs.
test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;
// Also sets the minutes in fill through QTime(8, i), so it must not exceed 60; 40 gives 08:00 to
// 08:39.
constexpr int kDayLines = 40;
const QDate kDay(2026, 12, 1);

// The bulk and the day's lines share patient, exam and status and differ only in RefNum and
// TransDate. The bulk is dated 200 days before kDay, 15 May 2026, outside the range searched.
// Integer division groups the references: n = 4 to 7 all become C1L.
void fill(db::Connection& c, int lines)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID) VALUES ('FBS', 'FASTING BLOOD SUGAR', '2')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex) VALUES ('H1', 'REYES', 'PEDRO', 'M')"));
    // Earlier days: a line every few minutes over the year before.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, TransDate) "
                             "SELECT 'H1', '26001202', 'FBS', 'C' || CAST(n / 4 AS TEXT) || 'L', 'W', ? FROM "
                             "(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) SELECT n FROM s) g"),
              {QDateTime(kDay.addDays(-200), QTime(8, 0)), lines});
    for (int i = 0; i < kDayLines; ++i)
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, TransDate) "
                                 "VALUES ('H1', '26001202', 'FBS', 'CDAYL', 'W', ?)"),
                  {QDateTime(kDay, QTime(8, i))});
    tx.commit();
    // PostgreSQL refuses VACUUM inside a transaction block, so this has to follow the commit.
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d lines: %.1f s\n", lines, t.elapsed() / 1000.0);
}

void requestStatus(benchmark::State& state, test::TestDatabase* db)
{
    for (auto _ : state) {
        const db::Recordset rs = results::requestStatus(db->conn(), kDay, kDay, QString(), QStringLiteral("All Sections"));
        // A count other than 40 marks the benchmark as failed, so a quick but incomplete answer is
        // not reported as a good time.
        if (rs.rowCount() != kDayLines)
            state.SkipWithError("the day's lines were not all found");
        benchmark::DoNotOptimize(rs.rowCount());
    }
}

void BM_RequestStatus_1M(benchmark::State& state) { requestStatus(state, g_big); }
void BM_RequestStatus_10k(benchmark::State& state) { requestStatus(state, g_small); }

} // namespace

BENCHMARK(BM_RequestStatus_1M)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RequestStatus_10k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The last two strings must equal the function names registered with BENCHMARK above. The
    // databases go in small first, the names with the million lines first.
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("request_status_1m_vs_10k"), QStringLiteral("BM_RequestStatus_1M"),
                                   QStringLiteral("BM_RequestStatus_10k")}});
}
