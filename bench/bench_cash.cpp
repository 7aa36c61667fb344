// The list of cash assessments at hospital size, on the engine named by
// LAB_TEST_ENGINE.
//  - assessment_list_1m_vs_10k: the day's list and a search by name, with a
//    million assessment items against ten thousand (the same sixty items of
//    today and the same thirty items of the searched patient in both).
//  - BM_AssessmentSearch_1M alone: the name search at a million items.
#include "benchsupport.h"
#include "databases/databases.h"
#include "platform/db/procedures.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;

namespace {

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;

QString series(int count)
{
    return QStringLiteral("(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) SELECT n FROM s) g").arg(count);
}

// Items of earlier days, three to an assessment, for 50 000 patients, a
// fifth of them paid; then today's twenty assessments and ten of the
// searched patient.
void fill(db::Connection& c, int count)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, HospNum, "
                             "RefNum, IdNum, RevenueID, ORNumber, Posted) "
                             "SELECT 'PATIENT' || CAST(n % 50000 AS TEXT) || ', JUAN', '22', 150, '1001', '2025-06-01 08:00:00', n % 3, 1, "
                             "'W' || CAST(n % 50000 AS TEXT), 'C' || CAST(n / 3 AS TEXT) || 'L', 'W' || CAST(n % 50000 AS TEXT), 'LB', "
                             "CASE WHEN n % 5 = 0 THEN CAST(n AS TEXT) ELSE NULL END, 0 FROM ")
              + series(count));
    const QDateTime now = c.serverNow();
    for (int i = 0; i < 60; ++i)
        c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, HospNum, "
                                 "RefNum, IdNum, RevenueID, Posted) VALUES (?, '27', 150, '1001', ?, ?, 1, ?, ?, ?, 'LB', 0)"),
                  {QStringLiteral("TODAY%1, ANA").arg(i / 3), now.addSecs(-60 * i), i % 3, QStringLiteral("T%1").arg(i / 3),
                   QStringLiteral("D%1L").arg(i / 3), QStringLiteral("T%1").arg(i / 3)});
    for (int i = 0; i < 30; ++i)
        c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, HospNum, "
                                 "RefNum, IdNum, RevenueID, Posted) VALUES ('ZAMORA, ELENA', '1', 250, '1001', ?, ?, 1, 'W777777', ?, 'W777777', 'LB', 0)"),
                  {now.addDays(-1 - i), i % 3, QStringLiteral("Z%1L").arg(i / 3)});
    tx.commit();
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d assessment items: %.1f s\n", count, t.elapsed() / 1000.0);
}

void listAndSearch(benchmark::State& state, test::TestDatabase* db, bool listToo)
{
    db::Connection& c = db->conn();
    for (auto _ : state) {
        if (listToo && c.call(QStringLiteral("Laboratory..lab_get_assessment")).rowCount() != 20)
            state.SkipWithError("the day's list did not find its twenty assessments");
        if (c.call(QStringLiteral("laboratory..lab_get_assessmentbyname"), {QStringLiteral("ZAMORA")}).rowCount() != 10)
            state.SkipWithError("the search did not find the patient's ten assessments");
    }
}

void BM_AssessmentList_1M(benchmark::State& state) { listAndSearch(state, g_big, true); }
void BM_AssessmentList_10k(benchmark::State& state) { listAndSearch(state, g_small, true); }
void BM_AssessmentSearch_1M(benchmark::State& state) { listAndSearch(state, g_big, false); }

} // namespace

BENCHMARK(BM_AssessmentList_1M)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssessmentList_10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssessmentSearch_1M)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("assessment_list_1m_vs_10k"), QStringLiteral("BM_AssessmentList_1M"),
                                   QStringLiteral("BM_AssessmentList_10k")}});
}
