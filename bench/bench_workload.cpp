// The statistics of procedures at hospital size, on the engine named by
// LAB_TEST_ENGINE.
//  - tat_month_1m_vs_10k: a month's turnaround times of one section read
//    through the turnaround source, with a million laboratory master lines
//    (and their results) on the months before against ten thousand; the
//    same month of lines in both.
//  - RESULT census_month_pdf <engine> <s> s: that month's census of the
//    section rendered from its template and written to PDF, with the
//    million lines present.
#include "benchsupport.h"
#include "reportpdfbench.h"
#include "databases/databases.h"
#include "platform/db/transaction.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "platform/reporting/template.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;

namespace {

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;
constexpr int kMonthLines = 3000;  // charged in the month reported, a third of them to chemistry
const QDate kMonth(2026, 11, 1);

int expectedLines()
{
    int n = 0;
    for (int i = 0; i < kMonthLines; ++i)
        n += (i % 3 != 0) && (i % 9 != 1);  // chemistry, routine
    return n;
}

void fill(db::Connection& c, int lines)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID) VALUES ('FBS', 'FASTING BLOOD SUGAR', '2'), "
                             "('CREA', 'CREATININE', '2'), ('CBC', 'COMPLETE BLOOD COUNT', '1')"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbBuildTAT (itemid, InHours, InMinutes, OutHours, OutMinutes, Active) VALUES "
                             "('FBS', '1', '0', '2', '0', '1'), ('CBC', '1', '0', '1', '30', '1')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex) VALUES ('H1', 'REYES', 'PEDRO', 'M')"));
    // The months before: a line every few minutes, all resulted.
    const QDateTime before(kMonth.addDays(-200), QTime(8, 0));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, Stat, RequestDate, TransDate) "
                             "SELECT 'H1', '26001202', CASE WHEN n % 3 = 0 THEN 'CBC' WHEN n % 3 = 1 THEN 'FBS' ELSE 'CREA' END, "
                             "'C' || CAST(n / 4 AS TEXT) || 'L', 'W', 'N', ?, ? FROM ")
                  + bench::rowSeries(lines),
              {before, before});
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabLogBook (RequestNum, LabExamID, SectionID, ResultDate, EnteredBy) "
                             "SELECT RequestNum, ItemID, '2', ?, '1002' FROM LABORATORY..tbLabMaster"),
              {before.addSecs(3600)});
    for (int i = 0; i < kMonthLines; ++i) {
        const QDateTime at(kMonth.addDays(i % 30), QTime(6 + i % 14, i % 60));
        const QString item = i % 3 == 0 ? QStringLiteral("CBC") : (i % 2 ? QStringLiteral("FBS") : QStringLiteral("CREA"));
        const bool resulted = i % 5 != 0;
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, Stat, RequestDate, TransDate) "
                                 "VALUES ('H1', ?, ?, ?, ?, ?, ?, ?)"),
                  {i % 4 == 0 ? QStringLiteral("26-0600A") : QStringLiteral("26001202"), item, QStringLiteral("CM%1L").arg(i / 3),
                   resulted ? QStringLiteral("W") : QStringLiteral("X"), i % 9 == 1 ? QStringLiteral("Y") : QStringLiteral("N"), at, at});
        if (resulted)
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabLogBook (RequestNum, LabExamID, SectionID, ResultDate, EnteredBy) "
                                     "SELECT MAX(RequestNum), ?, '2', ?, '1002' FROM LABORATORY..tbLabMaster"),
                      {item, at.addSecs(60 * (20 + i % 150))});
    }
    tx.commit();
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d lines: %.1f s\n", lines, t.elapsed() / 1000.0);
}

void turnaround(benchmark::State& state, test::TestDatabase* db)
{
    const int expected = expectedLines();
    for (auto _ : state) {
        const db::Recordset rs = db->conn().call(QStringLiteral("Laboratory..Lab_ReportTurnaround"),
                                                 {kMonth, kMonth.addDays(29), QStringLiteral("2"), QStringLiteral("0")});
        if (rs.rowCount() != expected)
            state.SkipWithError("the month's routine chemistry lines were not all found");
        benchmark::DoNotOptimize(rs.rowCount());
    }
}

void BM_Turnaround_1M(benchmark::State& state) { turnaround(state, g_big); }
void BM_Turnaround_10k(benchmark::State& state) { turnaround(state, g_small); }

// The month's census as the user gets it: rendered and written to PDF.
void BM_CensusPdf(benchmark::State& state)
{
    bench::reportPdf(state, "census_month_pdf", g_big->conn(), QStringLiteral("TEB Report Census.rpt"),
                     {QStringLiteral("Census Report-ROUTINE Procedures"), kMonth.toString(QStringLiteral("MM/dd/yyyy")),
                      kMonth.addDays(29).toString(QStringLiteral("MM/dd/yyyy")), QStringLiteral("2"), QStringLiteral("N")});
}

} // namespace

BENCHMARK(BM_Turnaround_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Turnaround_10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CensusPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // The PDF's fonts need the application object of a GUI program.
    test::initTestEnvironment();
    QApplication app(argc, argv);
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("tat_month_1m_vs_10k"), QStringLiteral("BM_Turnaround_1M"),
                                   QStringLiteral("BM_Turnaround_10k")}});
}
