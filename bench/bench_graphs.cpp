// The annual graphs at hospital size, on the engine named by LAB_TEST_ENGINE.
//  - RESULT graph_year_pdf <engine> <s> s: the examinations' target graph
//    (two series, target and actual per month, and the table beneath) of a
//    year, rendered from its template and written to PDF, with a million
//    laboratory master lines and a million bill lines of older years
//    present.
#include "annualhistory.h"
#include "platform/core/money.h"
#include "platform/reporting/output.h"
#include "reportpdfbench.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace lab;

namespace {

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;

// The annual history and month targets for three of its four sections,
// none for November and December, so that both series have gaps to draw.
void fill(db::Connection& c, int lines)
{
    bench::fillAnnualHistory(c, lines);
    db::Transaction tx(c);
    for (const char* section : {"1", "2", "3"})
        for (int m = 1; m <= 10; ++m)
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabSectionTarget (LabSectionID, TargetYear, TargetMonth, Procedures, Income) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {QLatin1String(section), bench::kAnnualYear, m, 30, QVariant::fromValue(Money::fromText(QStringLiteral("4500.00")))});
    tx.commit();
}

void BM_TargetGraphYearPdf(benchmark::State& state)
{
    bench::reportPdf(state, "graph_year_pdf", g_big->conn(), QStringLiteral("GraphExamPerformanceTarget_Department.rpt"),
                     {QString::number(bench::kAnnualYear), QStringLiteral("1")}, {},
                     [](benchmark::State& s, const reporting::RenderedReport& out) {
                         if (!reporting::toText(out).contains(QStringLiteral("DECEMBER")))
                             s.SkipWithError("the year's graph printed no December");
                     });
}

} // namespace

BENCHMARK(BM_TargetGraphYearPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    test::initTestEnvironment();
    QApplication app(argc, argv);
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big, {});
}
