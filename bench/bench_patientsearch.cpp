// The cash and regular patient name searches at hospital size, on the engine
// named by LAB_TEST_ENGINE:
//   RATIO patient_name_search_1m_vs_10k <engine> <value>   a million patients against ten thousand
//   RESULT patient_name_search_1m <engine> <ms> ms         both searches once, at a million
// The same ten patients match in both databases, so that only the size of
// the tables differs.
#include "benchsupport.h"
#include "databases/databases.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;

namespace {

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;

// Patients "P<n>, F<n>" in the patient master and as walk-ins, and ten of
// each named SANTOS.
void fillPatients(db::Connection& c, int count)
{
    db::Transaction tx(c);
    for (const char* table : {"PATIENT_DATA..tbMaster", "PATIENT_DATA..tbCashPatient"}) {
        c.execute(QStringLiteral("INSERT INTO %1 (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate) "
                                 "SELECT 'H' || CAST(n AS TEXT), 'P' || CAST(n AS TEXT), 'F' || CAST(n AS TEXT), 'M', 'F', NULL FROM %2")
                      .arg(QLatin1String(table), bench::rowSeries(count)));
        for (int i = 0; i < 10; ++i)
            c.execute(QStringLiteral("INSERT INTO %1 (HospNum, LastName, FirstName, MiddleName, Sex) VALUES (?, 'SANTOS', ?, 'M', 'M')")
                          .arg(QLatin1String(table)),
                      {QStringLiteral("S%1").arg(i), QStringLiteral("JUAN %1").arg(i)});
    }
    tx.commit();
}

// Milliseconds of one pass of both searches at a million, for the RESULT line.
double g_msAt1M = 0;

void search(benchmark::State& state, test::TestDatabase* d)
{
    QElapsedTimer t;
    t.start();
    qint64 passes = 0;
    for (auto _ : state) {
        const db::Recordset cash = d->conn().call(QStringLiteral("Laboratory..Lab_SearchCashPatients"),
                                                  {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("santos, juan")});
        const db::Recordset regular = d->conn().call(QStringLiteral("Laboratory..spGlobal_RegularPatients"),
                                                     {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("santos, juan")});
        if (cash.rowCount() != 10 || regular.rowCount() != 10)
            state.SkipWithError("the searches did not find the ten patients");
        benchmark::DoNotOptimize(cash.rowCount() + regular.rowCount());
        ++passes;
    }
    if (d == g_big && passes > 0)
        g_msAt1M = double(t.nsecsElapsed()) / 1e6 / double(passes);
}

void BM_PatientNameSearch_1M(benchmark::State& state) { search(state, g_big); }
void BM_PatientNameSearch_10k(benchmark::State& state) { search(state, g_small); }

} // namespace

BENCHMARK(BM_PatientNameSearch_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatientNameSearch_10k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const int rc = bench::runSmallAndBig(
        argc, argv,
        [](db::Connection& c, int rows) {
            fillPatients(c, rows);
            // Statistics before the measurements, not in the middle of them.
            if (c.engine() == db::Engine::PostgreSQL)
                c.execute(QStringLiteral("VACUUM ANALYZE"));
        },
        g_small, g_big,
        {{QStringLiteral("patient_name_search_1m_vs_10k"), QStringLiteral("BM_PatientNameSearch_1M"), QStringLiteral("BM_PatientNameSearch_10k")}});
    std::printf("RESULT patient_name_search_1m %s %.2f ms\n", qPrintable(test::engineName()), g_msAt1M);
    return rc;
}
