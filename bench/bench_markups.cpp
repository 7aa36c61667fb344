// The markup engine over a long request: 500 lines with every kind of markup
// active (STAT, ER patient, holiday and beyond hours, two of them exempt, so
// that the limit and the exempt amounts are both computed on every line).
// Besides Google Benchmark's table it prints
//   RESULT markup_init_500_lines <engine> <ms> ms    one InitMarkUps, best of 20
#include "benchsupport.h"
#include "charging/markups/markupengine.h"
#include "session/modmain.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;
using namespace lab::markups;

namespace {

MarkupRate rate(const char* r, const char* op) { return MarkupRate::of(QLatin1String(r), QLatin1String(op)); }

MarkupEngine engine()
{
    MarkupEngine e(HostSettings::ward());
    e.options.limit = rate("0.6", "*");
    e.options.beyond = rate("0.2", "*");
    e.options.stat = rate("0.5", "*");
    e.options.er = rate("3", "/");
    e.options.holiday = rate("15", "+");
    e.boxes = {true, true, true};
    e.isBeyondRegHrs = true;
    modMain().MarkUpExStat = QStringLiteral("0");
    modMain().MarkUpExER = QStringLiteral("0");
    modMain().MarkUpExHoliday = QStringLiteral("1");
    modMain().MarkUpExBeyond = QStringLiteral("1");
    return e;
}

QList<MarkupLine> lines(int count)
{
    QList<MarkupLine> out;
    for (int i = 0; i < count; ++i) {
        MarkupLine l;
        l.code = QStringLiteral("EX%1").arg(i);
        l.type = i % 3 ? QStringLiteral("STAT") : QStringLiteral("ROUTINE");
        l.quantity = MarkupLine::quantityOf(1 + i % 4);
        l.itemPrice = Money::fromCents(15000 + 37 * i);
        l.price = Money::fromCents(18000 + 41 * i);
        l.surcharged = i % 7 == 0;
        l.fee = i % 5 ? Money() : Money::fromCents(25000);
        out << l;
    }
    return out;
}

void BM_MarkupInit500(benchmark::State& state)
{
    const MarkupEngine e = engine();
    QList<MarkupLine> l = lines(500);
    for (auto _ : state) {
        MarkupEngine::Result r = e.InitMarkUps(l);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MarkupInit500);

} // namespace

int main(int argc, char** argv)
{
    test::initTestEnvironment();
    QCoreApplication app(argc, argv);
    const int rc = bench::runBenchmarks(argc, argv, {}, test::engineName());
    const MarkupEngine e = engine();
    QList<MarkupLine> l = lines(500);
    qint64 best = -1;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        MarkupEngine::Result r = e.InitMarkUps(l);
        benchmark::DoNotOptimize(r);
        const qint64 ns = t.nsecsElapsed();
        if (best < 0 || ns < best)
            best = ns;
    }
    std::printf("RESULT markup_init_500_lines %s %.3f ms\n", qPrintable(test::engineName()), best / 1e6);
    std::fflush(stdout);
    return rc;
}
