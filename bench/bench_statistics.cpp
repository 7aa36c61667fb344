// The statistical reports at hospital size, on the engine named by
// LAB_TEST_ENGINE.
//  - doh_month_1m_vs_10k: a month's report of laboratory examinations for
//    the department of health, read through the workload source, with a
//    million laboratory master lines on the year before against ten
//    thousand; the same month of lines in both.
//  - RESULT monthly_report_pdf <engine> <s> s: that month's detailed
//    statistical report (counts and income) rendered from its template and
//    written to PDF, with the million lines present.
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
constexpr int kMonthLines = 3000;  // charged in the month reported
const QDate kMonth(2026, 11, 1);
const char* const kExams[] = {"CBC", "FBS", "UA", "HBSAG", "FERR"};

void fill(db::Connection& c, int lines)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY'), "
                             "('3', 'CLINICAL MICROSCOPY'), ('4', 'SEROLOGY')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, SendOut) VALUES "
                             "('CBC', 'COMPLETE BLOOD COUNT', '1', 0), ('FBS', 'FASTING BLOOD SUGAR', '2', 0), ('UA', 'URINALYSIS', '3', 0), "
                             "('HBSAG', 'HEPATITIS B SURFACE ANTIGEN', '4', 0), ('FERR', 'FERRITIN', '2', 1)"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabDOHCategory (CategoryID, Category, FormOrder) VALUES "
                             "('HEMA', 'HEMATOLOGY', 1), ('CM', 'CLINICAL MICROSCOPY', 2), ('CC', 'CLINICAL CHEMISTRY', 3)"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabDOHSectionCategory (LabSectionID, CategoryID) VALUES ('1', 'HEMA'), ('2', 'CC'), ('3', 'CM')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex) VALUES ('H1', 'REYES', 'PEDRO', 'M')"));
    // The year before the month: a line every few minutes.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, Quantity, Amount, RequestStatus, RequestDate, TransDate) "
                             "SELECT 'H1', '26001202', CASE WHEN n % 2 = 0 THEN 'FBS' ELSE 'CBC' END, 'C' || CAST(n / 4 AS TEXT) || 'L', 1, 150, 'W', ?, ? FROM ")
                  + bench::rowSeries(lines),
              {QDateTime(kMonth.addDays(-200), QTime(8, 0)), QDateTime(kMonth.addDays(-200), QTime(8, 0))});
    for (int i = 0; i < kMonthLines; ++i) {
        const QDateTime at(kMonth.addDays(i % 30), QTime(6 + i % 14, i % 60));
        const bool cash = i % 5 == 0;
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, Quantity, Amount, RequestStatus, ORNum, "
                                 "RequestDate, TransDate) VALUES ('H1', ?, ?, ?, 1, 150, ?, ?, ?, ?)"),
                  {i % 2 == 0 ? QStringLiteral("26001202") : QStringLiteral("26-1100%1A").arg(i % 7), QLatin1String(kExams[i % 5]),
                   QStringLiteral("CM%1L").arg(i / 3), i % 50 == 0 ? QStringLiteral("R") : QStringLiteral("W"),
                   cash ? QStringLiteral("OR%1").arg(i) : QString(), at, at});
    }
    tx.commit();
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d lines: %.1f s\n", lines, t.elapsed() / 1000.0);
}

void dohMonth(benchmark::State& state, test::TestDatabase* db)
{
    for (auto _ : state) {
        const db::Recordset rs = db->conn().call(QStringLiteral("Laboratory..Lab_Report_DOHMonthly"), {kMonth, kMonth.addDays(29)});
        qint64 total = 0;
        for (const db::Row r : rs)
            total += r.integer(QStringLiteral("Total"));
        if (total != kMonthLines - kMonthLines / 50)
            state.SkipWithError("the month's examinations were not all counted");
        benchmark::DoNotOptimize(total);
    }
}

void BM_DohMonth_1M(benchmark::State& state) { dohMonth(state, g_big); }
void BM_DohMonth_10k(benchmark::State& state) { dohMonth(state, g_small); }

// The month's detailed statistics as the laboratory head gets them.
void BM_MonthlyReportPdf(benchmark::State& state)
{
    bench::reportPdf(state, "monthly_report_pdf", g_big->conn(), QStringLiteral("Monthly_Report.RPT"),
                     {kMonth.toString(QStringLiteral("MM/dd/yyyy")), kMonth.addDays(29).toString(QStringLiteral("MM/dd/yyyy")), QStringLiteral("L"),
                      QStringLiteral("SAINT LUKE GENERAL HOSPITAL"), QStringLiteral("MAHARLIKA HIGHWAY"), QString()});
}

} // namespace

BENCHMARK(BM_DohMonth_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DohMonth_10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthlyReportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // The PDF's fonts need the application object of a GUI program.
    test::initTestEnvironment();
    QApplication app(argc, argv);
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("doh_month_1m_vs_10k"), QStringLiteral("BM_DohMonth_1M"), QStringLiteral("BM_DohMonth_10k")}});
}
