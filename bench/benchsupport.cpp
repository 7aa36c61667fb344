/*
 * Runs Google Benchmark suites and prints their figures on stdout as RESULT, RATIO and "#" lines.
 * runSmallAndBig sets up the environment, fills two databases and hands over to runBenchmarks,
 * whose Recorder keeps the times so that pairs can be divided afterwards. measureRounds and
 * measurePairRounds are a separate path: they collect the answers of callbacks in a RoundsFigure,
 * which printRoundsFigure turns into text. preparedOnce and runPrepared split preparing a
 * statement from running it, and either one ends the process on an error.
 */
#include "benchsupport.h"
#include "databases/databases.h"
#include "platform/db/connection.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QSqlError>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace lab::bench {

namespace {
class Recorder : public benchmark::ConsoleReporter {
public:
    // Real time in nanoseconds by full benchmark name. The name carries suffixes such as
    // "/iterations:3", which a Pair must spell out to be matched; a later run of the same name
    // replaces the earlier one.
    std::map<std::string, double> nsPerIteration;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // The adjusted time comes in the run's own unit, so 2.5 in a millisecond benchmark is kept
        // as 2.5 * 1e6 = 2500000 ns.
        for (const Run& r : runs)
            if (r.iterations > 0)
                nsPerIteration[r.benchmark_name()] = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kNanosecond ? 1.0
                                                                                : r.time_unit == benchmark::kMicrosecond ? 1e3
                                                                                : r.time_unit == benchmark::kMillisecond ? 1e6 : 1e9);
    }
};
} // namespace

// A derived table g with one column n, to stand after FROM. The first row comes before the test
// against the count, so even a count of 0 gives one row.
QString rowSeries(int count)
{
    return QStringLiteral("(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) SELECT n FROM s) g").arg(count);
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QStringList parts = QString::fromLatin1(f.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.size() >= 3 ? parts.mid(0, 3).join(QLatin1Char(' ')) : QStringLiteral("unknown");
}

double RoundsFigure::median() const
{
    if (rounds.empty())
        return 0;
    // Sorts a copy, as the rounds are printed in the order they were measured. The sorted values
    // 1.0, 1.2, 1.4 and 3.0 give (1.2 + 1.4) / 2 = 1.3.
    std::vector<double> sorted = rounds;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double RoundsFigure::minimum() const { return rounds.empty() ? 0 : *std::min_element(rounds.begin(), rounds.end()); }
double RoundsFigure::maximum() const { return rounds.empty() ? 0 : *std::max_element(rounds.begin(), rounds.end()); }

RoundsFigure measureRounds(int rounds, const std::function<double()>& oneRound)
{
    RoundsFigure f;
    for (int i = 0; i < rounds; ++i)
        f.rounds.push_back(oneRound());
    return f;
}

// Each round sums its passes for both sides before dividing, so 6 ms against 4 ms gives 1.5. At
// least one pass is needed, since the averages divide by the number of passes.
RoundsFigure measurePairRounds(int rounds, int passes, const std::function<qint64()>& ours, const std::function<qint64()>& floor)
{
    RoundsFigure f;
    for (int r = 0; r < rounds; ++r) {
        qint64 oursNs = 0, floorNs = 0;
        // Adding the round shifts the alternation: with three passes, ours goes first twice in
        // round 0 and the floor twice in round 1.
        for (int p = 0; p < passes; ++p) {
            // Who goes first changes from pass to pass.
            if ((r + p) % 2 == 0) {
                oursNs += ours();
                floorNs += floor();
            } else {
                floorNs += floor();
                oursNs += ours();
            }
        }
        f.rounds.push_back(floorNs > 0 ? double(oursNs) / double(floorNs) : 0);
        // Nanoseconds summed over the round become milliseconds per pass: 12000000 ns over 4
        // passes is 3 ms.
        f.oursMs.push_back(double(oursNs) / passes / 1e6);
        f.floorMs.push_back(double(floorNs) / passes / 1e6);
    }
    return f;
}

QSqlQuery preparedOnce(db::Connection& c, const QString& sql)
{
    QSqlQuery q(c.qt());
    if (!q.prepare(c.rewrite(sql)))
        qFatal("%s", qPrintable(q.lastError().text()));
    return q;
}

void runPrepared(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

void printRoundsFigure(const QString& name, const QString& engine, const RoundsFigure& figure, FigureLine line)
{
    QStringList each;
    for (const double r : figure.rounds)
        each << QString::number(r, 'f', 2);
    std::printf("# %s %s: median %.3f of %d rounds (%s), min %.3f, max %.3f; load average %s\n", qPrintable(name), qPrintable(engine),
                figure.median(), int(figure.rounds.size()), qPrintable(each.join(QStringLiteral(" "))), figure.minimum(), figure.maximum(),
                qPrintable(loadAverage()));
    // measureRounds leaves these empty, so its figures skip the line and the median below is not
    // asked of an empty vector.
    if (!figure.oursMs.empty()) {
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        };
        std::printf("# %s %s: a pass takes %.2f ms against the floor's %.2f ms (medians of the rounds)\n", qPrintable(name), qPrintable(engine),
                    median(figure.oursMs), median(figure.floorMs));
    }
    std::printf("RESULT %s_min %s %.3f ratio\n", qPrintable(name), qPrintable(engine), figure.minimum());
    if (line == FigureLine::Ratio)
        std::printf("RATIO %s %s %.3f\n", qPrintable(name), qPrintable(engine), figure.median());
    else
        std::printf("RESULT %s %s %.3f ratio\n", qPrintable(name), qPrintable(engine), figure.median());
    std::fflush(stdout);
}

int runBenchmarks(int argc, char** argv, const std::vector<Pair>& ratios, const QString& engine)
{
    benchmark::Initialize(&argc, argv);
    Recorder rec;
    benchmark::RunSpecifiedBenchmarks(&rec);
    for (const auto& [name, ns] : rec.nsPerIteration)
        std::printf("RESULT %s %s %.1f ns\n", name.c_str(), qPrintable(engine), ns);
    // A pair with a benchmark that did not run, for example because a filter left it out, gets no
    // line. 5000000 ns against 4000000 ns prints 1.250.
    for (const Pair& p : ratios) {
        const auto a = rec.nsPerIteration.find(p.ours.toStdString());
        const auto b = rec.nsPerIteration.find(p.reference.toStdString());
        if (a != rec.nsPerIteration.end() && b != rec.nsPerIteration.end() && b->second > 0)
            std::printf("RATIO %s %s %.3f\n", qPrintable(p.name), qPrintable(engine), a->second / b->second);
    }
    // Times on a shared machine are read beside its load.
    std::printf("# load average %s\n", qPrintable(loadAverage()));
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

int runSmallAndBig(int argc, char** argv, const std::function<void(db::Connection&, int rows)>& fill, test::TestDatabase*& small,
                   test::TestDatabase*& big, const std::vector<Pair>& ratios, const std::function<bool()>& after)
{
    test::initTestEnvironment();
    // A print-out's fonts need a GUI application; a bench that made its own
    // keeps it.
    std::optional<QApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    databases::registerAllProcedures();
    int rc;
    {
        test::TestDatabase smallDb;
        test::TestDatabase bigDb;
        std::fprintf(stderr, "filling the tables on %s:\n", qPrintable(test::engineName()));
        fill(smallDb.conn(), 10000);
        fill(bigDb.conn(), 1000000);
        // The benchmark functions reach the databases through these pointers, so they are set
        // before the run and stay valid for `after`. They are nulled before the block destroys
        // both databases, which in turn happens before the test process is cleaned up.
        small = &smallDb;
        big = &bigDb;
        rc = runBenchmarks(argc, argv, ratios, test::engineName());
        if (after && !after())
            rc = 1;
        small = nullptr;
        big = nullptr;
    }
    test::cleanupTestProcess();
    return rc;
}

} // namespace lab::bench
