// The antibiogram at hospital size, on the engine named by LAB_TEST_ENGINE.
//  - antibiogram_year_1m_vs_10k: a year's antibiogram of every organism and
//    specimen, with a million laboratory lines of earlier years (every tenth
//    a culture with three readings) against ten thousand; the same five
//    hundred cultures in the year in both.
#include "benchsupport.h"
#include "databases/databases.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;

namespace {

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;
// Used both to fill the year and to check the report's isolate count, so the two change together.
constexpr int kYearCultures = 500;
const QDate kYear(2026, 1, 1);

// Cultures of every line of that status and date: organism 1, three readings.
void addCultures(db::Connection& c, const QString& where, const QVariantList& params)
{
    // The where text is pasted into the SQL and params fill its placeholders, the same list for
    // each statement. Request numbers are read back from tbLabMaster, so the master lines must
    // already be inserted. A line matched by two calls would get its culture and readings twice.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabCultureResults (RequestNum, Specimen, FinalReport, OrganismCode, RequestDate) "
                             "SELECT RequestNum, 'Midstream urine', 'Escherichia coli', '1', RequestDate FROM LABORATORY..tbLabMaster WHERE ")
                  + where,
              params);
    // The reading depends only on the request number, so a culture has the same one for all three
    // antibiotics: request 9 gives R three times, request 10 gives S.
    for (const char* ab : {"1", "2", "3"})
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabCultureSensitivity (RequestNum, AntibioticCode, Reading) "
                                 "SELECT RequestNum, '%1', CASE WHEN RequestNum % 3 = 0 THEN 'R' ELSE 'S' END FROM LABORATORY..tbLabMaster WHERE ")
                          .arg(QLatin1String(ab))
                      + where,
                  params);
}

void fill(db::Connection& c, int lines)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, FormType) VALUES ('86', 'URINE CULTURE', '5', 'J')"));
    // The organism code here and the antibiotic codes below are the ones addCultures writes as
    // literals, so they must stay in step.
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoBacteria (Code, Description, Status, GramNegative) VALUES ('1', 'ESCHERICHIA COLI', 'A', '1')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoAntibiotic (Code, Description, Status, GramPositive, GramNegative) VALUES "
                             "('1', 'AMIKACIN', 'A', '0', '1'), ('2', 'AMPICILLIN', 'A', '1', '1'), ('3', 'CEFTRIAXONE', 'A', '1', '1')"));
    // Earlier years: a line every few minutes, every tenth a culture.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, RequestDate, TransDate) "
                             "SELECT 'H1', '26001202', CASE WHEN n % 10 = 0 THEN '86' ELSE 'FBS' END, 'C' || CAST(n / 4 AS TEXT) || 'L', 'W', ?, ? FROM ")
                  + bench::rowSeries(lines),
              {QDateTime(kYear.addDays(-400), QTime(8, 0)), QDateTime(kYear.addDays(-400), QTime(8, 0))});
    // Must run before the year's lines are added. Those are also item 86, so this filter would
    // match them too and the later call would give them a second set.
    addCultures(c, QStringLiteral("ItemID = '86'"), {});
    // The year: the same cultures in both databases.
    for (int i = 0; i < kYearCultures; ++i) {
        // The remainder keeps every date inside the year: day 359 is 26 December, and cultures 360
        // to 499 fall again on days 0 to 139.
        const QDateTime when(kYear.addDays(i % 360), QTime(9, 0));
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, RequestDate, TransDate) "
                                 "VALUES ('H1', '26001202', '86', 'CYEAR', 'W', ?, ?)"),
                  {when, when});
    }
    // Picks out the year's lines alone, since the earlier ones have slip numbers such as C25L.
    addCultures(c, QStringLiteral("RefNum = 'CYEAR'"), {});
    tx.commit();
    // PostgreSQL refuses VACUUM inside a transaction, so this has to follow the commit. It also
    // refreshes the planner's statistics after the bulk insert.
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d lines: %.1f s\n", lines, t.elapsed() / 1000.0);
}

void antibiogram(benchmark::State& state, test::TestDatabase* db)
{
    for (auto _ : state) {
        const db::Recordset rs = db->conn().call(QStringLiteral("Laboratory..Lab_Report_Antibiogram"),
                                                 {QDateTime(kYear, QTime(0, 0)), QDateTime(QDate(kYear.year(), 12, 31), QTime(23, 59)),
                                                  QString(), QString()});
        // Three rows are expected, one for each antibiotic tested against the single organism. The
        // first must count 500 isolates; a higher figure would mean that earlier cultures had
        // leaked into the date range. The row count is tested first, so first() is not reached on
        // an empty result.
        if (rs.rowCount() != 3 || rs.first().integer(QStringLiteral("Isolates")) != kYearCultures)
            state.SkipWithError("the year's isolates were not all found");
        benchmark::DoNotOptimize(rs.rowCount());
    }
}

void BM_Antibiogram_1M(benchmark::State& state) { antibiogram(state, g_big); }
void BM_Antibiogram_10k(benchmark::State& state) { antibiogram(state, g_small); }

} // namespace

BENCHMARK(BM_Antibiogram_1M)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Antibiogram_10k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The ratio's name is followed by the million-line benchmark and then the ten-thousand one, as
    // strings that must match the function names.
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("antibiogram_year_1m_vs_10k"), QStringLiteral("BM_Antibiogram_1M"),
                                   QStringLiteral("BM_Antibiogram_10k")}});
}
