// The result logbooks at hospital size, on the engine named by
// LAB_TEST_ENGINE.
//  - logbook_month_1m_vs_10k: a month's normal-values logbook of one section
//    read through the logbook source, with a million result lines (a line,
//    its result and its value) of earlier months against ten thousand; the
//    same month of results in both.
//  - RESULT lra_logbook_month_pdf <engine> <s> s: that month's LRA logbook of
//    the in-patients with its summary subreport, rendered from its template
//    and written to PDF, with the million lines present.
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

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;
constexpr int kMonthLines = 600;  // resulted in the month, two in three of chemistry
const QDate kMonth(2026, 11, 1);

void fill(db::Connection& c, int lines)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection, PathologistName) VALUES "
                             "('1', 'HEMATOLOGY', 'SORIANO, PEDRO MD'), ('2', 'CHEMISTRY', 'DE LEON, RITA MD')"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLab_BuildFormFormats (FormCode, Description, FormType, ValueType, Active) VALUES "
                             "(1, 'NUMERIC WITH NORMAL VALUES BY SEX', 'P', '1', '1')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, FormType, ValueType) VALUES "
                             "('FBS', 'FASTING BLOOD SUGAR', '2', 'P', '1'), ('HGB', 'HEMOGLOBIN', '1', 'P', '1')"));
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName) VALUES ('1001', 'REYES, ANA'), ('1002', 'LIM, BEN')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex) VALUES ('H1', 'REYES', 'PEDRO', 'M')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, RoomID) VALUES ('26001202', 'H1', '310')"));
    // Earlier months: a resulted line every few minutes, each with its value.
    const QDateTime before(kMonth.addDays(-200), QTime(8, 0));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, RequestDate, TransDate) "
                             "SELECT 'H1', '26001202', CASE WHEN n % 3 = 0 THEN 'HGB' ELSE 'FBS' END, 'C' || CAST(n / 4 AS TEXT) || 'L', 'V', ?, ? FROM ")
                  + bench::rowSeries(lines),
              {before, before});
    // The month: the same lines in both databases.
    for (int i = 0; i < kMonthLines; ++i) {
        const QDateTime at(kMonth.addDays(i % 30), QTime(6 + i % 12, i % 60));
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, RequestStatus, RequestDate, TransDate) "
                                 "VALUES ('H1', '26001202', ?, ?, 'V', ?, ?)"),
                  {i % 3 == 0 ? QStringLiteral("HGB") : QStringLiteral("FBS"), QStringLiteral("CM%1L").arg(i / 3), at, at});
    }
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabLogBook (RequestNum, LabExamID, SectionID, HospNum, IdNum, ResultDate, EnteredBy, "
                             "VerifiedBy, VerifiedDate) SELECT RequestNum, ItemID, CASE WHEN ItemID = 'HGB' THEN '1' ELSE '2' END, HospNum, IdNum, "
                             "RequestDate, '1002', '1001', RequestDate FROM LABORATORY..tbLabMaster"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabResultValues (RequestNum, ItemNo, ItemID, ItemName, Result, Units, NormalRange) "
                             "SELECT RequestNum, 1, ItemID, CASE WHEN ItemID = 'HGB' THEN 'HEMOGLOBIN' ELSE 'FASTING BLOOD SUGAR' END, "
                             "CASE WHEN RequestNum % 7 = 0 THEN '131' ELSE '95' END, 'mg/dL', '70 - 110' FROM LABORATORY..tbLabMaster"));
    tx.commit();
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d lines: %.1f s\n", lines, t.elapsed() / 1000.0);
}

void normalValuesLogbook(benchmark::State& state, test::TestDatabase* db)
{
    for (auto _ : state) {
        const db::Recordset rs = db->conn().call(QStringLiteral("Laboratory..Lab_ReportResultLines"),
                                                 {QStringLiteral("RESULTS"), kMonth, kMonth.addDays(29), QString(), QStringLiteral("2"),
                                                  QStringLiteral("NUMERIC"), QStringLiteral("EXAM")});
        if (rs.rowCount() != kMonthLines * 2 / 3)
            state.SkipWithError("the month's chemistry results were not all found");
        benchmark::DoNotOptimize(rs.rowCount());
    }
}

void BM_Logbook_1M(benchmark::State& state) { normalValuesLogbook(state, g_big); }
void BM_Logbook_10k(benchmark::State& state) { normalValuesLogbook(state, g_small); }

// The month's LRA logbook as the user gets it: rendered and written to PDF.
void BM_LraLogbookPdf(benchmark::State& state)
{
    const QString start = kMonth.toString(QStringLiteral("MM/dd/yyyy")), end = kMonth.addDays(29).toString(QStringLiteral("MM/dd/yyyy"));
    bench::reportPdf(
        state, "lra_logbook_month_pdf", g_big->conn(), QStringLiteral("LRA_Logbook_In.RPT"), {QStringLiteral("MAHARLIKA HIGHWAY"), start, end},
        [&](reporting::Report& r) {
            reporting::Report* summary = r.subreport(QStringLiteral("SummaryReport"));
            summary->setDatabase(QStringLiteral("LABORATORY"));
            summary->setParameterValues({QStringLiteral("SAINT LUKE GENERAL HOSPITAL"), QStringLiteral("MAHARLIKA HIGHWAY"), start, end});
        },
        [](benchmark::State& s, const reporting::RenderedReport& out) {
            if (out.pageCount() < 2)
                s.SkipWithError("the month's logbook printed less than two pages");
        });
}

} // namespace

BENCHMARK(BM_Logbook_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Logbook_10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LraLogbookPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // The PDF's fonts need a GUI application; runSmallAndBig uses it.
    test::initTestEnvironment();
    QApplication app(argc, argv);
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("logbook_month_1m_vs_10k"), QStringLiteral("BM_Logbook_1M"), QStringLiteral("BM_Logbook_10k")}});
}
