#pragma once

// Runs the registered benchmarks and prints, after Google Benchmark's own
// table, one RATIO line per pair (ours, reference) and RESULT lines for the
// plain figures.

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace lab::db {
class Connection;
}
namespace lab::test {
class TestDatabase;
}

namespace lab::bench {

struct Pair {
    QString name;       // the figure's name in the RATIO line
    QString ours;       // benchmark name of our layer's version
    QString reference;  // benchmark name of the reference version
};

int runBenchmarks(int argc, char** argv, const std::vector<Pair>& ratios, const QString& engine);

// The usual size comparison: the test environment, two fresh databases
// filled with ten thousand and with a million rows by `fill`, published in
// `small` and `big` while the benchmarks run.
int runSmallAndBig(int argc, char** argv, const std::function<void(db::Connection&, int rows)>& fill, test::TestDatabase*& small,
                   test::TestDatabase*& big, const std::vector<Pair>& ratios);

} // namespace lab::bench
