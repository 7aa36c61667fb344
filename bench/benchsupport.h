#pragma once

// Runs the registered benchmarks and prints, after Google Benchmark's own
// table, one RATIO line per pair (ours, reference) and RESULT lines for the
// plain figures.

#include <QString>
#include <utility>
#include <vector>

namespace lab::bench {

struct Pair {
    QString name;       // the figure's name in the RATIO line
    QString ours;       // benchmark name of our layer's version
    QString reference;  // benchmark name of the reference version
};

int runBenchmarks(int argc, char** argv, const std::vector<Pair>& ratios, const QString& engine);

} // namespace lab::bench
