// The polls of the requests the laboratory acknowledges by printing, at
// hospital size, on the engine named by LAB_TEST_ENGINE.
//  - cashcomm_poll_1m_vs_10k: the paid walk-in poll with a million
//    assessment items of earlier months (four in five paid and printed, the
//    rest never paid) against ten thousand; the same twenty items wait in
//    both.
//  - package_poll_1m_vs_10k: the package poll with a million logbook rows
//    (of admissions without a package) against ten thousand; the same five
//    package admissions wait in both.
#include "benchsupport.h"
#include "databases/databases.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;

namespace {

// Null until set up through runSmallAndBig in main; the polls dereference them unchecked.
test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;

// The count sizes the assessment history and the logbook history alike, while the waiting rows are
// fixed in number, so the expected answer of a poll does not depend on the table size.
void fill(db::Connection& c, int count)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    // ORNumber and Printed are NULL together or set together: n = 10 gets neither, n = 7 gets '7'
    // and 'Y'. No row of the history therefore has a number without a print mark, the state the
    // twenty waiting items are in.
    c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, HospNum, "
                             "RefNum, IdNum, RevenueID, ORNumber, Printed, Posted) "
                             "SELECT 'PATIENT' || CAST(n % 50000 AS TEXT) || ', JUAN', '22', 150, '1001', '2025-06-01 08:00:00', n % 3, 1, "
                             "'W' || CAST(n % 50000 AS TEXT), 'C' || CAST(n / 3 AS TEXT) || 'L', 'W' || CAST(n % 50000 AS TEXT), 'LB', "
                             "CASE WHEN n % 5 = 0 THEN NULL ELSE CAST(n AS TEXT) END, CASE WHEN n % 5 = 0 THEN NULL ELSE 'Y' END, 1 FROM ")
              + bench::rowSeries(count));
    const QDateTime now = c.serverNow();
    for (int i = 0; i < 20; ++i)
        c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, HospNum, "
                                 "RefNum, IdNum, RevenueID, ORNumber, Posted) VALUES ('WAITING, ANA', '27', 150, '1001', ?, ?, 1, ?, ?, ?, 'LB', ?, 0)"),
                  {now.addSecs(-60 * i), i % 2, QStringLiteral("T%1").arg(i / 2), QStringLiteral("D%1L").arg(i / 2),
                   QStringLiteral("T%1").arg(i / 2), QStringLiteral("9%1").arg(i)});

    // Logbook rows of 50 000 admissions without a package, printed; five
    // package admissions with three waiting rows each and fifty printed.
    c.execute(QStringLiteral("INSERT INTO STATION..tbNurseLogbook (HospNum, IdNum, ItemID, Amount, Quantity, RequestDate, RevenueID, UserID, RefNum, "
                             "RequestPrintDate, RequestPrintedBy) "
                             "SELECT 'H' || CAST(n % 50000 AS TEXT), 'A' || CAST(n % 50000 AS TEXT), '22', 150, 1, '2025-06-01 08:00:00', 'LB', "
                             "'1001', 'LB' || CAST(n / 3 AS TEXT), '2025-06-01 09:00:00', '1001' FROM ")
              + bench::rowSeries(count));
    for (int p = 0; p < 5; ++p) {
        // The PK ids cannot collide with the A ids of the bulk logbook rows, which keeps those
        // rows outside the packages.
        const QString id = QStringLiteral("PK%1").arg(p);
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatientPackage (IdNum, PackageID, Package) VALUES (?, 'PKG', 'A PACKAGE')"), {id});
        // Rows i = 0 to 2 share one reference, such as PK0-0, and have no print date; i = 3 to 52
        // are printed an hour after their request. That leaves fifteen waiting rows under five
        // references over the five admissions.
        for (int i = 0; i < 53; ++i)
            c.execute(QStringLiteral("INSERT INTO STATION..tbNurseLogbook (HospNum, IdNum, ItemID, Amount, Quantity, RequestDate, RevenueID, UserID, "
                                     "RefNum, RequestPrintDate) VALUES (?, ?, '22', 150, 1, ?, 'LB', '1001', ?, ?)"),
                      {QStringLiteral("HP%1").arg(p), id, now.addDays(-i), QStringLiteral("PK%1-%2").arg(p).arg(i / 3),
                       i < 3 ? QVariant() : QVariant(now.addDays(-i).addSecs(3600))});
    }
    tx.commit();
    // Placed after the commit because PostgreSQL does not allow VACUUM inside a transaction block.
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d assessment items and logbook rows: %.1f s\n", count, t.elapsed() / 1000.0);
}

void cashPoll(benchmark::State& state, test::TestDatabase* db)
{
    db::Connection& c = db->conn();
    // The poll must leave the items waiting, since every pass expects the same twenty. It counts
    // items, not the ten assessments they belong to.
    for (auto _ : state)
        if (c.call(QStringLiteral("Laboratory..Lab_CashCommunication"), {QStringLiteral("LB"), QString(), 1}).first().integer(
                QStringLiteral("Count")) != 20)
            state.SkipWithError("the poll did not count the twenty waiting items");
}

void packagePoll(benchmark::State& state, test::TestDatabase* db)
{
    db::Connection& c = db->conn();
    // The expected five matches one waiting reference per package admission; a poll that counted
    // the fifteen waiting rows would fail here.
    for (auto _ : state)
        if (c.call(QStringLiteral("Laboratory..Lab_CheckCommPackages")).first().integer(QStringLiteral("TotalRequests")) != 5)
            state.SkipWithError("the poll did not count the five waiting requests");
}

void BM_CashCommPoll_1M(benchmark::State& state) { cashPoll(state, g_big); }
void BM_CashCommPoll_10k(benchmark::State& state) { cashPoll(state, g_small); }
void BM_PackagePoll_1M(benchmark::State& state) { packagePoll(state, g_big); }
void BM_PackagePoll_10k(benchmark::State& state) { packagePoll(state, g_small); }

} // namespace

BENCHMARK(BM_CashCommPoll_1M)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CashCommPoll_10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackagePoll_1M)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackagePoll_10k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Each entry gives the ratio's label, then the large and the small benchmark under the names
    // BENCHMARK registers, so renaming a function means changing its string too.
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("cashcomm_poll_1m_vs_10k"), QStringLiteral("BM_CashCommPoll_1M"),
                                   QStringLiteral("BM_CashCommPoll_10k")},
                                  {QStringLiteral("package_poll_1m_vs_10k"), QStringLiteral("BM_PackagePoll_1M"),
                                   QStringLiteral("BM_PackagePoll_10k")}});
}
