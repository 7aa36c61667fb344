// The ward request window's two waits: loading a patient's station lines
// (each priced by the rules and the lot marked up) and filling the pending
// list. Besides Google Benchmark's table it prints
//   RESULT ward_load_100_lines <engine> <ms> ms      load, price, mark up; best of 10
//   RESULT pending_list_fill_10k <engine> <ms> ms    read and fill 10 000 lines; best of 5
#include "benchsupport.h"
#include "charging/markups/markupengine.h"
#include "charging/ward/frmpendinglist.h"
#include "charging/ward/pendingrequests.h"
#include "charging/ward/wardload.h"
#include "databases/databases.h"
#include "platform/db/transaction.h"
#include "session/modmain.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;

namespace {

test::TestDatabase* g_db = nullptr;

// The flags follow different cycles to mix the pricing cases. Exam 9003 has ProcedureType and
// WithSurcharge Y but no WithPF, while 9012 has ProcedureType Y, WithSurcharge N and WithPF 1. In
// the station lines IdNum marks the patient: i below 100 gets 2026000501, and i = 100 gets
// 2026010100, so the rest never collide with it. Those hundred lines use each of the twenty exams
// five times.
void fill(db::Connection& c)
{
    db::Transaction tx(c);
    for (int e = 0; e < 20; ++e)
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, RateE, Status, Classification, "
                                 "ProcedureType, MarkupPercentage, WithSurcharge, WithPF, ProfFeeA, ProfID1) "
                                 "VALUES (?, ?, '2', 100, 'A', 'C', ?, '20', ?, ?, 150, 'D003')"),
                  {QString::number(9000 + e), QStringLiteral("EXAM %1").arg(e), e % 3 == 0 ? QStringLiteral("Y") : QStringLiteral("N"),
                   e % 2 ? QStringLiteral("Y") : QStringLiteral("N"), e % 4 == 0 ? 1 : 0});
    c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabSetUp (MarkUpforER, StatOnSurcharge) VALUES ('1', 1)"));
    // One patient's 100 lines of station 3A, and 9 900 lines of others.
    for (int i = 0; i < 10000; ++i)
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, LastName, FirstName, PatientType, "
                                 "RoomID, RoomDescription, StationID, RevenueID, ItemID, Description, Stat, Quantity, Amount, AmPickup, "
                                 "ExamSClass, SectionID, RequestDate) VALUES (?, ?, 'H1', ?, 'JUAN', 'I', '301', 'WARD', '3A', 'LB', ?, 'EXAM', ?, "
                                 "?, 250, ?, '1', '2', getdate())"),
                  {QStringLiteral("NR%1").arg(i), i < 100 ? QStringLiteral("2026000501") : QStringLiteral("20260%1").arg(10000 + i),
                   QStringLiteral("PATIENT %1").arg(i % 500), QString::number(9000 + i % 20), i % 2 ? QStringLiteral("Y") : QStringLiteral("N"),
                   1 + i % 3, i % 7 == 0 ? 1 : 0});
    tx.commit();
}

// Times one full load and returns nanoseconds. The options are read from the database on every
// pass, so that cost is part of the figure. modMain().Connection is dereferenced here, so main
// must have set it.
qint64 loadOnce()
{
    QElapsedTimer t;
    t.start();
    ward::WardLoad load = ward::LoadRequests({QStringLiteral("2026000501"), QStringLiteral("I"), QStringLiteral("3A")});
    charging::ChargeEntry entry(charging::EntryPreset::of(charging::ChargingWindow::Ward));
    // The lines, options and boxes all have to be in place before recompute, which works on them.
    entry.lines = load.lines;
    entry.engine.options.load(*modMain().Connection);
    entry.engine.boxes = {true, true, true};
    markups::MarkupEngine::Result r = entry.recompute();
    benchmark::DoNotOptimize(r);
    // Only warns on stderr; the time is still returned, so a RESULT line printed after this
    // warning does not stand for 100 lines.
    if (load.lines.size() != 100)
        std::fprintf(stderr, "loaded %d lines, not 100\n", int(load.lines.size()));
    return t.nsecsElapsed();
}

// Building the form counts as part of the wait. The clock is read before the locals are destroyed,
// so tearing down the filled list is left out, though Google Benchmark's own timing of the loop
// includes it.
qint64 fillOnce()
{
    QElapsedTimer t;
    t.start();
    frmPendingList list;
    list.rstPending = ward::searchPending(*modMain().Connection, QStringLiteral("1"), QString());
    list.FillPendingGrid();
    return t.nsecsElapsed();
}

void BM_WardLoad100(benchmark::State& state)
{
    // The returned nanoseconds are not used as the measurement here; the library times the whole
    // call itself.
    for (auto _ : state)
        benchmark::DoNotOptimize(loadOnce());
}
BENCHMARK(BM_WardLoad100)->Unit(benchmark::kMillisecond);

void BM_PendingFill10k(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(fillOnce());
}
BENCHMARK(BM_PendingFill10k)->Unit(benchmark::kMillisecond);

// Returns the shortest of the runs in nanoseconds. A negative b means that nothing has been
// measured yet, so the first run is always taken, and zero runs would return -1.
qint64 best(int runs, qint64 (*f)())
{
    qint64 b = -1;
    for (int i = 0; i < runs; ++i) {
        const qint64 ns = f();
        if (b < 0 || ns < b)
            b = ns;
    }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    test::initTestEnvironment();
    QApplication app(argc, argv);
    databases::registerAllProcedures();
    // Lives outside the block, which ends the database's life before cleanupTestProcess runs.
    int rc;
    {
        test::TestDatabase db;
        fill(db.conn());
        g_db = &db;
        // Both timed functions reach the database through this session object, so it is set after
        // the data is in and before the first benchmark.
        modMain().Connection = db.connection();
        rc = bench::runBenchmarks(argc, argv, {}, test::engineName());
        // Comes after the benchmarks, so these passes start warm. Dividing by 1e6 turns
        // nanoseconds into milliseconds: 2,500,000 prints as 2.500.
        std::printf("RESULT ward_load_100_lines %s %.3f ms\n", qPrintable(test::engineName()), best(10, loadOnce) / 1e6);
        std::printf("RESULT pending_list_fill_10k %s %.3f ms\n", qPrintable(test::engineName()), best(5, fillOnce) / 1e6);
        std::fflush(stdout);
        // Done while db still exists, because the session was given its connection.
        resetModMain();
        g_db = nullptr;
    }
    test::cleanupTestProcess();
    return rc;
}
