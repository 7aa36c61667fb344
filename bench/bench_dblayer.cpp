// The overhead of our database layer (statement rewriting, binding, reading a
// recordset whole, the procedure registry) against the same work done with
// Qt Sql directly, on the engine named by LAB_TEST_ENGINE.
#include "benchsupport.h"
#include "databases/databases.h"
#include "platform/db/procedures.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

using namespace lab;

namespace {

// Points at the database in main's inner block only while the benchmarks run. Each benchmark
// dereferences it without a check, so it has to be set before runBenchmarks is called.
test::TestDatabase* g_db = nullptr;

const QString kSectionSql = QStringLiteral("SELECT LabSectionID, LabSection FROM BUILD_FILE..tbCoLabSection WHERE LabSectionID = ?");
const QString kLogSql = QStringLiteral("SELECT LogID, Userid, Department, transdate, Remarks, HostName FROM BUILD_FILE..tbBuild_LogUserUpdate");

// Takes a query that has already been executed and copies each remaining row into memory, the
// counterpart of a recordset read whole. The column count is fetched once, before the loop; an
// empty result gives an empty list.
QList<QVariantList> rawRead(QSqlQuery& q)
{
    QList<QVariantList> rows;
    const int n = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

void BM_ProcedureCall_Ours(benchmark::State& state)
{
    db::Connection& c = g_db->conn();
    for (auto _ : state) {
        // Reaches the lambda that main registers, so the time covers the registry as well as the
        // query itself.
        db::Recordset rs = c.call(QStringLiteral("Laboratory..bench_GetSection"), {QStringLiteral("2")});
        benchmark::DoNotOptimize(rs.rowCount());
    }
}

void BM_ProcedureCall_RawQt(benchmark::State& state)
{
    db::Connection& c = g_db->conn();
    // Rewritten once, outside the timed loop, so the Qt side bears no rewriting cost. Preparing
    // stays inside the loop and is paid on every iteration.
    const QString sql = c.rewrite(kSectionSql);
    for (auto _ : state) {
        QSqlQuery q(c.qt());
        // Has to come before prepare. It lets the driver avoid caching rows, which suits rawRead
        // because that only steps forward.
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(0, QStringLiteral("2"));
        q.exec();
        auto rows = rawRead(q);
        benchmark::DoNotOptimize(rows.size());
    }
}

void BM_Recordset_Ours(benchmark::State& state)
{
    db::Connection& c = g_db->conn();
    for (auto _ : state) {
        db::Recordset rs = c.query(kLogSql);
        qint64 n = 0;
        for (const db::Row r : rs)
            n += r.text(QStringLiteral("Remarks")).size();
        benchmark::DoNotOptimize(n);
    }
}

void BM_Recordset_RawQt(benchmark::State& state)
{
    db::Connection& c = g_db->conn();
    const QString sql = c.rewrite(kLogSql);
    for (auto _ : state) {
        QSqlQuery q(c.qt());
        q.setForwardOnly(true);
        q.exec(sql);
        auto rows = rawRead(q);
        qint64 n = 0;
        // Index 4 is Remarks, the fifth column of kLogSql. Reordering that select list would make
        // this sum another column without any error.
        for (const auto& r : rows)
            n += r.at(4).toString().size();
        benchmark::DoNotOptimize(n);
    }
}

} // namespace

BENCHMARK(BM_ProcedureCall_Ours);
BENCHMARK(BM_ProcedureCall_RawQt);
BENCHMARK(BM_Recordset_Ours);
BENCHMARK(BM_Recordset_RawQt);

int main(int argc, char** argv)
{
    test::initTestEnvironment();
    QCoreApplication app(argc, argv);
    databases::registerAllProcedures();
    // Runs the same kSectionSql as the raw benchmark, so the two differ only in the path taken to
    // the engine.
    db::ProcedureRegistry::instance().add({QStringLiteral("LABORATORY.bench_GetSection"), 1, 1, false,
                                           [](db::Connection& c, const db::ProcArgs& a) { return c.query(kSectionSql, {a.text(0)}); }});
    int rc;
    {
        test::TestDatabase db;
        g_db = &db;
        db.loadDemo();
        {
            // One transaction holds all thousand calls, so they are committed together and not one
            // by one. The remarks end in 0 to 999.
            db::Transaction tx(db.conn());
            for (int i = 0; i < 1000; ++i)
                db.conn().call(QStringLiteral("BUILD_FILE..spBuild_LogUserUpdate"),
                               {QStringLiteral("1001"), QStringLiteral("LB"), QStringLiteral("OPENED REPORT LabChargeSlip.RPT %1").arg(i)});
            tx.commit();
        }
        // The benchmark names are plain strings, so renaming a function means changing them here
        // too; the compiler will not notice a mismatch.
        rc = bench::runBenchmarks(argc, argv,
                                  {{QStringLiteral("procedure_call"), QStringLiteral("BM_ProcedureCall_Ours"), QStringLiteral("BM_ProcedureCall_RawQt")},
                                   {QStringLiteral("recordset_read_1000"), QStringLiteral("BM_Recordset_Ours"), QStringLiteral("BM_Recordset_RawQt")}},
                                  test::engineName());
        // Cleared while db still exists, so the pointer never outlives it. The block then destroys
        // db before cleanupTestProcess runs.
        g_db = nullptr;
    }
    test::cleanupTestProcess();
    return rc;
}
