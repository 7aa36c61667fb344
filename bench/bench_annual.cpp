// The annual statistics at hospital size, on the engine named by
// LAB_TEST_ENGINE.
//  - RESULT annual_year_1m <engine> <s> s: a year's comparative report on
//    workload and income (months against the year before) rendered from its
//    template, with a million laboratory master lines and a million bill
//    lines of older years present.
//  - RATIO annual_10y_vs_1y: the ten-year income report against that
//    one-year report, on the same data.
#include "benchsupport.h"
#include "databases/databases.h"
#include "platform/db/transaction.h"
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
constexpr int kYear = 2026;
constexpr int kLinesPerYear = 1200;  // charged in each of the ten years reported
const char* const kExams[] = {"CBC", "FBS", "UA", "HBSAG"};

void fill(db::Connection& c, int lines)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY'), "
                             "('3', 'CLINICAL MICROSCOPY'), ('4', 'SEROLOGY')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID) VALUES ('CBC', 'COMPLETE BLOOD COUNT', '1'), "
                             "('FBS', 'FASTING BLOOD SUGAR', '2'), ('UA', 'URINALYSIS', '3'), ('HBSAG', 'HEPATITIS B SURFACE ANTIGEN', '4')"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabDivisionSection (DivisionCode, Division, LabSectionID) VALUES "
                             "('ACP', 'CLINICAL PATHOLOGY', '2'), ('ACP', 'CLINICAL PATHOLOGY', '3'), ('HTM', 'HEMATOLOGY', '1'), ('IMM', 'IMMUNOLOGY', '4')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex) VALUES ('H1', 'REYES', 'PEDRO', 'M')"));
    // The older years: master lines and their bill lines, before the ten
    // years any report here reads.
    const QDateTime old(QDate(kYear - 12, 3, 1), QTime(8, 0));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, Quantity, Amount, RequestStatus, RequestDate, TransDate) "
                             "SELECT 'H1', '26001202', CASE WHEN n % 2 = 0 THEN 'FBS' ELSE 'CBC' END, 'C' || CAST(n / 4 AS TEXT) || 'L', 1, 150, 'W', ?, ? FROM ")
                  + bench::rowSeries(lines),
              {old, old});
    c.execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                             "SELECT 'H1', '26001202', ?, 'LB', CASE WHEN n % 2 = 0 THEN 'FBS' ELSE 'CBC' END, 1, 'C' || CAST(n / 4 AS TEXT) || 'L', 150, '1001' FROM ")
                  + bench::rowSeries(lines),
              {old});
    // The ten years: a line with its bill line every few days.
    for (int y = kYear - 9; y <= kYear; ++y)
        for (int i = 0; i < kLinesPerYear; ++i) {
            const QDateTime at(QDate(y, 1, 1).addDays(i * 365 / kLinesPerYear), QTime(6 + i % 14, i % 60));
            const QString ref = QStringLiteral("Y%1-%2L").arg(y).arg(i);
            const QString id = i % 2 == 0 ? QStringLiteral("26001202") : QStringLiteral("26-1100%1A").arg(i % 7);
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, Quantity, Amount, RequestStatus, "
                                     "RequestDate, TransDate) VALUES ('H1', ?, ?, ?, 1, 150, 'W', ?, ?)"),
                      {id, QLatin1String(kExams[i % 4]), ref, at, at});
            c.execute(QStringLiteral("INSERT INTO BILLING..%1 (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                                     "VALUES ('H1', ?, ?, 'LB', ?, 1, ?, 150, '1001')")
                          .arg(i % 2 == 0 ? QStringLiteral("tbBillDailyBill") : QStringLiteral("tbBillOPDailyOut")),
                      {id, at, QLatin1String(kExams[i % 4]), ref});
        }
    tx.commit();
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d lines: %.1f s\n", lines, t.elapsed() / 1000.0);
}

double render(const char* file, const char* code)
{
    QElapsedTimer t;
    t.start();
    auto r = reporting::Report::open(reporting::findFileIgnoringCase(QStringLiteral(LAB_SOURCE_REPORTS_DIR), QLatin1String(file)));
    r->setHospitalName(QStringLiteral("SAINT LUKE GENERAL HOSPITAL"));
    r->setDatabase(QStringLiteral("LABORATORY"));
    r->setParameterValues({QString::number(kYear), QString(), QLatin1String(code)});
    const auto out = r->render(g_big->conn());
    benchmark::DoNotOptimize(out);
    return t.elapsed() / 1000.0;
}

double g_bestYear = 1e9;

void BM_AnnualYear(benchmark::State& state)
{
    for (auto _ : state)
        g_bestYear = std::min(g_bestYear, render("ComparativeReportOnWorkloadAndIncome_Month.rpt", "3"));
}

void BM_Annual10Years(benchmark::State& state)
{
    for (auto _ : state)
        render("IncomeReport10Years_ MonthYear.rpt", "2");
}

} // namespace

BENCHMARK(BM_AnnualYear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Annual10Years)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    test::initTestEnvironment();
    QApplication app(argc, argv);
    const int rc = bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                         {{QStringLiteral("annual_10y_vs_1y"), QStringLiteral("BM_Annual10Years/iterations:3"), QStringLiteral("BM_AnnualYear/iterations:3")}});
    std::printf("RESULT annual_year_1m %s %.3f s\n", qPrintable(test::engineName()), g_bestYear);
    return rc;
}
