#include "benchsupport.h"
#include "databases/databases.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace lab::bench {

namespace {
class Recorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nsPerIteration;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.iterations > 0)
                nsPerIteration[r.benchmark_name()] = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kNanosecond ? 1.0
                                                                                : r.time_unit == benchmark::kMicrosecond ? 1e3
                                                                                : r.time_unit == benchmark::kMillisecond ? 1e6 : 1e9);
    }
};
} // namespace

QString rowSeries(int count)
{
    return QStringLiteral("(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) SELECT n FROM s) g").arg(count);
}

int runBenchmarks(int argc, char** argv, const std::vector<Pair>& ratios, const QString& engine)
{
    benchmark::Initialize(&argc, argv);
    Recorder rec;
    benchmark::RunSpecifiedBenchmarks(&rec);
    for (const auto& [name, ns] : rec.nsPerIteration)
        std::printf("RESULT %s %s %.1f ns\n", name.c_str(), qPrintable(engine), ns);
    for (const Pair& p : ratios) {
        const auto a = rec.nsPerIteration.find(p.ours.toStdString());
        const auto b = rec.nsPerIteration.find(p.reference.toStdString());
        if (a != rec.nsPerIteration.end() && b != rec.nsPerIteration.end() && b->second > 0)
            std::printf("RATIO %s %s %.3f\n", qPrintable(p.name), qPrintable(engine), a->second / b->second);
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

int runSmallAndBig(int argc, char** argv, const std::function<void(db::Connection&, int rows)>& fill, test::TestDatabase*& small,
                   test::TestDatabase*& big, const std::vector<Pair>& ratios, Application application)
{
    test::initTestEnvironment();
    std::unique_ptr<QCoreApplication> app(application == Application::Gui ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
    databases::registerAllProcedures();
    int rc;
    {
        test::TestDatabase smallDb;
        test::TestDatabase bigDb;
        std::fprintf(stderr, "filling the tables on %s:\n", qPrintable(test::engineName()));
        fill(smallDb.conn(), 10000);
        fill(bigDb.conn(), 1000000);
        small = &smallDb;
        big = &bigDb;
        rc = runBenchmarks(argc, argv, ratios, test::engineName());
        small = nullptr;
        big = nullptr;
    }
    test::cleanupTestProcess();
    return rc;
}

} // namespace lab::bench
