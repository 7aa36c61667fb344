// The annual statistics at hospital size, on the engine named by
// LAB_TEST_ENGINE.
//  - RESULT annual_year_1m <engine> <s> s: a year's comparative report on
//    workload and income (months against the year before) rendered from its
//    template, with a million laboratory master lines and a million bill
//    lines of older years present.
//  - RATIO annual_10y_vs_1y: the ten-year income report against that
//    one-year report, on the same data.
#include "annualhistory.h"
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
constexpr int kYear = bench::kAnnualYear;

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
    const int rc = bench::runSmallAndBig(argc, argv, bench::fillAnnualHistory, g_small, g_big,
                                         {{QStringLiteral("annual_10y_vs_1y"), QStringLiteral("BM_Annual10Years/iterations:3"), QStringLiteral("BM_AnnualYear/iterations:3")}});
    std::printf("RESULT annual_year_1m %s %.3f s\n", qPrintable(test::engineName()), g_bestYear);
    return rc;
}
