// The results side at hospital size, on the engine named by LAB_TEST_ENGINE.
//  - result_entries_1m_vs_10k: a section's worklist found by last name (the
//    technologist's usual search), with a million laboratory master lines
//    against ten thousand; the same fifty thousand patients and the same
//    twenty lines of the patient searched in both.
#include "benchsupport.h"
#include "databases/databases.h"
#include "platform/db/transaction.h"
#include "results/resultscore.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;

namespace {

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;
// The bulk insert in fill repeats this number as the literal 50000 in its SQL, so the two must
// change together.
constexpr int kPatients = 50000;
constexpr int kSearched = 20;

// Gives a row source named g with a column n running from 1 to count, to be placed after FROM. The
// recursion starts with SELECT 1, so even a count of zero gives one row.
QString series(int count)
{
    return QStringLiteral("(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) SELECT n FROM s) g").arg(count);
}

// Builds the crowd and then the one patient searched for. For n = 7 the bulk line is patient H7,
// IdNum 2025000007, exam CREA and reference C1L. Three of the five exams belong to section 2, so
// about 600,000 of a million lines are in the searched section, with the same status X as the
// wanted ones; only the last name narrows them to twenty.
void fill(db::Connection& c, int lines)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    // std::pair deduces const char* for both members, so codes of different lengths still have one
    // type and fit in one list. Each code serves as the exam's name too.
    for (const auto& [code, section] : {std::pair{"CBC", "1"}, std::pair{"FBS", "2"}, std::pair{"CREA", "2"}, std::pair{"UA", "3"}, std::pair{"K", "2"}})
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID) VALUES (?, ?, ?)"),
                  {QLatin1String(code), QLatin1String(code), QLatin1String(section)});
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex) "
                             "SELECT 'H' || CAST(n AS TEXT), 'PATIENT' || CAST(n AS TEXT), 'JUAN', 'M' FROM ")
              + series(kPatients));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, UserID, PatientType, RoomID, Stat, RefNum, "
                             "Quantity, RequestDate, SpecimenID, RequestStatus, TransDate) "
                             "SELECT 'H' || CAST(n % 50000 AS TEXT), CAST(2025000000 + n % 50000 AS TEXT), "
                             "CASE n % 5 WHEN 0 THEN 'CBC' WHEN 1 THEN 'FBS' WHEN 2 THEN 'CREA' WHEN 3 THEN 'UA' ELSE 'K' END, 350, '1001', 'I', "
                             "'301', 'N', 'C' || CAST(n / 4 AS TEXT) || 'L', 1, '2025-06-01 08:00:00', '01', 'X', '2025-06-01 08:00:00' FROM ")
              + series(lines));
    // WORKLIST shares no beginning with the names PATIENT1 to PATIENT50000, so a search for it
    // finds this patient alone.
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex) VALUES ('HWORK', 'WORKLIST', 'ANA', 'F')"));
    // Ten lines are FBS and ten are K. Both exams are in section 2, which is why worklist can
    // expect all twenty back.
    for (int i = 0; i < kSearched; ++i)
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, UserID, PatientType, RoomID, Stat, RefNum, "
                                 "Quantity, RequestDate, SpecimenID, RequestStatus, TransDate) VALUES ('HWORK', '2026999901', ?, 350, '1001', 'I', "
                                 "'301', 'N', 'CWORKL', 1, '2026-12-01 08:00:00', '01', 'X', '2026-12-01 08:00:00')"),
                  {i % 2 == 0 ? QStringLiteral("FBS") : QStringLiteral("K")});
    tx.commit();
    // Follows the commit because PostgreSQL does not allow VACUUM in a transaction; ANALYZE gives
    // the planner fresh statistics after the bulk load.
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d lines: %.1f s\n", lines, t.elapsed() / 1000.0);
}

void worklist(benchmark::State& state, test::TestDatabase* db)
{
    db::Connection& c = db->conn();
    for (auto _ : state) {
        const db::Recordset rs = results::resultEntries(c, QStringLiteral("2"), false, QStringLiteral("WORKLIST"));
        // Guards the measurement: a search that loses or adds lines is reported as an error.
        if (rs.rowCount() != kSearched)
            state.SkipWithError("the worklist did not find the patient's lines");
        benchmark::DoNotOptimize(rs.rowCount());
    }
}

void BM_Worklist_1M(benchmark::State& state) { worklist(state, g_big); }
void BM_Worklist_10k(benchmark::State& state) { worklist(state, g_small); }

} // namespace

BENCHMARK(BM_Worklist_1M)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Worklist_10k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // fill is passed on, not called here; its line count is the only thing that differs between
    // the two databases. The names must match the registered functions.
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("result_entries_1m_vs_10k"), QStringLiteral("BM_Worklist_1M"), QStringLiteral("BM_Worklist_10k")}});
}
