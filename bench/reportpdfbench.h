#pragma once

// The time a user waits for a print-out: a template opened from the reports
// folder, rendered over the database and written to PDF. The best of the
// benchmark's iterations is printed as "RESULT <name> <engine> <s> s". A
// report bench defines LAB_SOURCE_REPORTS_DIR (see bench/CMakeLists.txt).

#include "platform/db/connection.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "platform/reporting/template.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace lab::bench {

// `prepare` sets what else the report needs (a subreport's values, a
// built-in); `check` may refuse the output (state.SkipWithError).
inline void reportPdf(benchmark::State& state, const char* resultName, db::Connection& c, const QString& templateFile,
                      const QVariantList& values, const std::function<void(reporting::Report&)>& prepare = {},
                      const std::function<void(benchmark::State&, const reporting::RenderedReport&)>& check = {})
{
    QTemporaryDir dir;
    double best = 1e9;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto r = reporting::Report::open(reporting::findFileIgnoringCase(QStringLiteral(LAB_SOURCE_REPORTS_DIR), templateFile));
        r->setHospitalName(QStringLiteral("SAINT LUKE GENERAL HOSPITAL"));
        r->setDatabase(QStringLiteral("Laboratory"));
        r->setParameterValues(values);
        if (prepare)
            prepare(*r);
        const auto out = r->render(c);
        reporting::writePdf(*out, dir.filePath(QStringLiteral("report.pdf")));
        if (check)
            check(state, *out);
        best = std::min(best, t.elapsed() / 1000.0);
    }
    std::printf("RESULT %s %s %.3f s\n", resultName, qPrintable(test::engineName()), best);
}

} // namespace lab::bench
