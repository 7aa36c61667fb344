// The reagent reports at hospital size, on the engine named by
// LAB_TEST_ENGINE.
//  - reagent_month_1m_vs_10k: a month's reagent use read through its source,
//    with a million resulted lines of the year before against ten thousand;
//    the same month of lines in both.
//  - RESULT reagent_month_pdf <engine> <s> s: that month's reagent report per
//    item rendered from its template and written to PDF, with the million
//    lines present.
#include "benchsupport.h"
#include "reportpdfbench.h"
#include "databases/databases.h"
#include "platform/db/transaction.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "platform/reporting/template.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;

namespace {

// Both pointers stay null until main hands them to bench::runSmallAndBig together with fill, so
// only code run by the benchmarks may dereference them.
test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;
// Spread by i % 30 and i % 6, this gives 30 lines a day and 150 of each exam. A count divisible by
// 30 keeps both spreads even.
constexpr int kMonthLines = 900;
// November has 30 days, so the i % 30 in fill reaches every day of the month and never spills into
// the next.
const QDate kMonth(2026, 11, 1);
// The month loop picks by i % 6, so the length of this list and that divisor must change together.
const char* const kExams[] = {"FBS", "CREA", "BUA", "CBC", "UA", "ESR"};

// Fills one database. Everything except the `lines` older rows is the same at both sizes, so a
// difference in time comes from the older rows alone.
void fill(db::Connection& c, int lines)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY'), "
                             "('3', 'CLINICAL MICROSCOPY')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID) VALUES ('FBS', 'FASTING BLOOD SUGAR', '2'), "
                             "('CREA', 'CREATININE', '2'), ('BUA', 'BLOOD URIC ACID', '2'), ('CBC', 'COMPLETE BLOOD COUNT', '1'), "
                             "('UA', 'URINALYSIS', '3'), ('ESR', 'ERYTHROCYTE SEDIMENTATION RATE', '1')"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabInstrumentname (InstrumentID, InstrumentName) VALUES ('CHEM', 'CHEMISTRY ANALYSER'), "
                             "('HEMA', 'HEMATOLOGY ANALYSER')"));
    // Both counters are raised before use. Five exams with two methods of four items each give
    // machine codes 1 to 10 and item numbers 5001 to 5040.
    int item = 5000, machine = 0;
    for (const char* exam : kExams) {
        // ESR still gets 150 lines in the month, so the data includes an exam that has results but
        // no items.
        if (QLatin1String(exam) == QLatin1String("ESR"))
            continue;  // no items set
        const bool chem = QLatin1String(exam) != QLatin1String("CBC") && QLatin1String(exam) != QLatin1String("UA");
        // Each exam gets an analyser and a manual method under separate codes: FBS has 1 and 2,
        // CREA 3 and 4, and so on to UA with 9 and 10.
        for (const char* name : {chem ? "CHEMISTRY ANALYSER" : "HEMATOLOGY ANALYSER", "MANUAL METHOD"}) {
            const QString code = QString::number(++machine);
            c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabReagents (ReagentCode, Reagent, Status, invitemid, Classification) "
                                     "VALUES (?, ?, '1', ?, ?)"),
                      {code, QLatin1String(name), QLatin1String(exam), QString::fromLatin1(name).startsWith(QLatin1String("MANUAL")) ? QStringLiteral("0") : QStringLiteral("2")});
            for (int n = 1; n <= 4; ++n) {
                const QString id = QString::number(++item);
                c.execute(QStringLiteral("INSERT INTO INVENTORY..tbInvItem (ItemID, ItemName, Unit, SupplierID, SupplierName, Location) "
                                         "VALUES (?, ?, 'mL', 'S01', 'MEDILAB SUPPLY', '214')"),
                          {id, QStringLiteral("%1 ITEM %2 ON %3").arg(QLatin1String(exam)).arg(n).arg(code)});
                c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabExamItems (ExamID, MachineCode, LineNo, ItemID, Quantity, Wastage, Active) "
                                         "VALUES (?, ?, ?, ?, '0.1250', '0.0125', '1')"),
                          {QLatin1String(exam), code, n, id});
            }
        }
    }
    // The year before the month: a resulted line every few minutes.
    const QDateTime before(kMonth.addDays(-200), QTime(8, 0));
    // All these lines carry the same moment, 8:00 on 15 April 2026, well outside the month read.
    // The integer division puts four lines under one RefNum: n from 8 to 11 gives C2L.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, RequestDate, TransDate) "
                             "SELECT 'H1', '26001202', CASE WHEN n % 3 = 0 THEN 'FBS' WHEN n % 3 = 1 THEN 'CBC' ELSE 'UA' END, "
                             "'C' || CAST(n / 4 AS TEXT) || 'L', 'V', ?, ? FROM ")
                  + bench::rowSeries(lines),
              {before, before});
    // This copies every master line present, so it must run before the month's lines are added;
    // otherwise those would get a second log book row from the loop below.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabLogBook (RequestNum, LabExamID, SectionID, ResultDate) "
                             "SELECT RequestNum, ItemID, '2', RequestDate FROM LABORATORY..tbLabMaster"));
    // The month: the same lines in both, two in three from an analyser.
    for (int i = 0; i < kMonthLines; ++i) {
        // Hours run from 6 to 19, so the result time an hour later is 20:59 at the latest and
        // stays on the same day, even on the 30th. For i = 899 the line falls on 30 November at
        // 09:59.
        const QDateTime when(kMonth.addDays(i % 30), QTime(6 + i % 14, i % 60));
        const QString exam = QLatin1String(kExams[i % 6]);
        // Every fiftieth line, 18 of the 900, gets status R instead of V.
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, RequestDate, TransDate) "
                                 "VALUES ('H1', '26001202', ?, 'CMONTH', ?, ?, ?)"),
                  {exam, i % 50 == 0 ? QStringLiteral("R") : QStringLiteral("V"), when, when});
        // The insert does not supply RequestNum, so it is read back as the highest one. That holds
        // only while numbers rise and nothing else adds lines during the fill.
        const qint64 line = c.scalar(QStringLiteral("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toLongLong();
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabLogBook (RequestNum, LabExamID, SectionID, ResultDate) VALUES (?, ?, '2', ?)"),
                  {line, exam, when.addSecs(3600)});
        // This leaves 600 of the 900 lines with an analyser row. As 3 divides 6, the same
        // remainder also fixes the exam: FBS and CBC fall on i % 3 == 0 and get none, while CREA,
        // BUA, UA and ESR always get one.
        if (i % 3 != 0)
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabAnalyserResults (RequestNum, ItemID, Result, InstrumentID, ReceivedDate) "
                                     "VALUES (?, ?, '1', ?, ?)"),
                      {line, exam, exam == QLatin1String("CBC") || exam == QLatin1String("UA") ? QStringLiteral("HEMA") : QStringLiteral("CHEM"),
                       when.addSecs(3600)});
    }
    tx.commit();
    // PostgreSQL refuses VACUUM inside a transaction block, so this has to follow the commit. It
    // also settles the statistics before anything is timed.
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d lines: %.1f s\n", lines, t.elapsed() / 1000.0);
}

// Times the source procedure alone, without rendering, for the month's first to last day.
void reagentUse(benchmark::State& state, test::TestDatabase* db)
{
    for (auto _ : state) {
        const db::Recordset rs = db->conn().call(QStringLiteral("Laboratory..Lab_Report_ReagentUse"),
                                                 {kMonth, kMonth.addMonths(1).addDays(-1), QStringLiteral("ITEM")});
        // An empty answer would otherwise pass as a very fast read. Only emptiness is tested, not
        // an exact row count.
        if (rs.rowCount() == 0)
            state.SkipWithError("the month's reagent use was not found");
        benchmark::DoNotOptimize(rs.rowCount());
    }
}

void BM_ReagentUse_1M(benchmark::State& state) { reagentUse(state, g_big); }
void BM_ReagentUse_10k(benchmark::State& state) { reagentUse(state, g_small); }

// The month's report as the laboratory head gets it: rendered and written
// to PDF.
void BM_ReagentMonthPdf(benchmark::State& state)
{
    // Runs on the big database, with the period passed as the texts 11/01/2026 and 11/30/2026.
    bench::reportPdf(state, "reagent_month_pdf", g_big->conn(), QStringLiteral("Reagent Report per Item.rpt"),
                     {kMonth.toString(QStringLiteral("MM/dd/yyyy")), kMonth.addMonths(1).addDays(-1).toString(QStringLiteral("MM/dd/yyyy")),
                      QStringLiteral("SAINT LUKE GENERAL HOSPITAL"), QStringLiteral("MAHARLIKA HIGHWAY")});
}

} // namespace

BENCHMARK(BM_ReagentUse_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReagentUse_10k)->Unit(benchmark::kMillisecond);
// The fixed count replaces the library's own choice of how many passes to run.
BENCHMARK(BM_ReagentMonthPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // The PDF's fonts need the GUI application, made before the size
    // comparison's own set-up.
    test::initTestEnvironment();
    QApplication app(argc, argv);
    // The comparison finds its two benchmarks by name, so renaming either function means changing
    // its text here too. The application object above lives on main's stack and so outlasts the
    // whole run.
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("reagent_month_1m_vs_10k"), QStringLiteral("BM_ReagentUse_1M"),
                                   QStringLiteral("BM_ReagentUse_10k")}});
}
