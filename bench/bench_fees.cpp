// The fee and audit reports at hospital size, on the engine named by
// LAB_TEST_ENGINE.
//  - fees_month_1m_vs_10k: a month's commission (the readers' fee source by
//    transaction date) with a million bill lines on the year before against
//    ten thousand; the same month of lines in both.
//  - RESULT audit_month_pdf <engine> <s> s: a month of the user-action log
//    rendered from Laboratory_Audit.rpt and written to PDF, with a million
//    log lines of the year before present.
#include "benchsupport.h"
#include "reportpdfbench.h"
#include "databases/databases.h"
#include "platform/db/transaction.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "platform/reporting/template.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;

namespace {

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;
constexpr int kMonthSlips = 300;     // each an exam and its reader's fee
constexpr int kMonthActions = 3000;  // user-action log lines in the month
const QDate kMonth(2026, 11, 1);

void fill(db::Connection& c, int lines)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('7', 'HISTOPATHOLOGY')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID) VALUES ('97', 'SURGICAL PATHOLOGY', '7')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, Pathologist, ChargeRevenueID) VALUES "
                             "('R1', 'OCAMPO', 'CARMELITA', 1, 'PF'), ('D1', 'MANALO', 'JOSE', 0, NULL)"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tblabRFsections (Code, SectionName, LabSections, ReaderShare) VALUES ('01', 'Histopath', '7', 70)"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex) VALUES ('H1', 'REYES', 'PEDRO', 'M')"));
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName) VALUES ('1001', 'ANGELES, MARICEL'), ('1002', 'BAUTISTA, JOHN')"));
    // The year before the month: exam and fee lines on one day long past,
    // and as many log lines.
    c.execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, DoctorID) "
                             "SELECT 'H1', '26001202', ?, CASE WHEN n % 2 = 0 THEN 'LB' ELSE 'PF' END, CASE WHEN n % 2 = 0 THEN '97' ELSE 'R1' END, 1, "
                             "'C' || CAST(n / 2 AS TEXT) || 'L', 100, '1001', 'D1' FROM ")
                  + bench::rowSeries(lines),
              {QDateTime(kMonth.addDays(-200), QTime(8, 0))});
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks, HostName) "
                             "SELECT CASE WHEN n % 2 = 0 THEN '1001' ELSE '1002' END, 'LB', ?, 'OPENED REPORT CancellationReport.rpt', 'LAB-PC1' FROM ")
                  + bench::rowSeries(lines),
              {QDateTime(kMonth.addDays(-200), QTime(8, 0))});
    // The month: charged slips, each its master line, exam and fee line.
    for (int i = 0; i < kMonthSlips; ++i) {
        const QDateTime at(kMonth.addDays(i % 30), QTime(6 + i % 14, i % 60));
        const QString slip = QStringLiteral("CM%1L").arg(i);
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, DoctorID, ReaderID, ReaderFee, RequestStatus, "
                                 "RequestDate, TransDate) VALUES ('H1', '26001202', '97', 1500, ?, 'D1', 'R1', 800, 'X', ?, ?)"),
                  {slip, at, at});
        for (const bool fee : {false, true})
            c.execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, "
                                     "UserID, DoctorID) VALUES ('H1', '26001202', ?, ?, ?, 1, ?, ?, '1001', 'D1')"),
                      {at, fee ? QStringLiteral("PF") : QStringLiteral("LB"), fee ? QStringLiteral("R1") : QStringLiteral("97"), slip,
                       fee ? 800 : 1500});
    }
    for (int i = 0; i < kMonthActions; ++i)
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks, HostName) "
                                 "VALUES (?, 'LB', ?, ?, 'LAB-PC1')"),
                  {i % 3 == 0 ? QStringLiteral("1002") : QStringLiteral("1001"), QDateTime(kMonth.addDays(i % 30), QTime(7 + i % 12, i % 60)),
                   QStringLiteral("SAVED RESULT OF REQUEST %1 FOR O'BRIEN, MARY").arg(i)});
    tx.commit();
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d lines: %.1f s\n", lines, t.elapsed() / 1000.0);
}

void commission(benchmark::State& state, test::TestDatabase* db)
{
    for (auto _ : state) {
        const db::Recordset rs = db->conn().call(QStringLiteral("Laboratory..Lab_ReportReaderFees"),
                                                 {QStringLiteral("CHARGED"), kMonth, kMonth.addDays(29), QString(), QString(), QStringLiteral("READER")});
        if (rs.rowCount() != kMonthSlips)
            state.SkipWithError("the month's fee lines were not all found");
        benchmark::DoNotOptimize(rs.rowCount());
    }
}

void BM_FeesMonth_1M(benchmark::State& state) { commission(state, g_big); }
void BM_FeesMonth_10k(benchmark::State& state) { commission(state, g_small); }

// The month's audit report as the auditor gets it: rendered and written to PDF.
void BM_AuditMonthPdf(benchmark::State& state)
{
    bench::reportPdf(
        state, "audit_month_pdf", g_big->conn(), QStringLiteral("Laboratory_Audit.rpt"),
        {QStringLiteral("SAINT LUKE GENERAL HOSPITAL"), QStringLiteral("MAHARLIKA HIGHWAY"), QStringLiteral("Laboratory Audit Report"), QStringLiteral("LB"),
         kMonth.toString(QStringLiteral("MM/dd/yyyy")), kMonth.addDays(29).toString(QStringLiteral("MM/dd/yyyy"))},
        [](reporting::Report& r) { r.setBuiltin(QStringLiteral("EmployeeCode"), QStringLiteral("1001")); });
}

} // namespace

BENCHMARK(BM_FeesMonth_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeesMonth_10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditMonthPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The PDF needs an application object that has fonts.
int main(int argc, char** argv)
{
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("fees_month_1m_vs_10k"), QStringLiteral("BM_FeesMonth_1M"), QStringLiteral("BM_FeesMonth_10k")}});
}
