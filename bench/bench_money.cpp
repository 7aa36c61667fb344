// The financial reports at hospital size, on the engine named by
// LAB_TEST_ENGINE.
//  - RATIO income_month_1m_vs_10k: a month's money source (what the income
//    reports read) with a million bill lines of earlier months present
//    against ten thousand; the same month of lines in both.
//  - RESULT daily_report_month_pdf <engine> <s> s: the daily transactions
//    of that month for all patients, rendered and written as a PDF, on the
//    million-line database (best of three).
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
#include <algorithm>
#include <cstdio>

using namespace lab;

namespace {

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;
constexpr int kMonthSlips = 1500;  // two exam lines each, one in ten with a reader's fee, one in twenty cancelled
const QDate kMonth(2026, 11, 1);

void fill(db::Connection& c, int lines)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID) VALUES ('10', 'COMPLETE BLOOD COUNT', '1'), "
                             "('20', 'FASTING BLOOD SUGAR', '2')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName) VALUES ('D1', 'SANTOS', 'JOSE'), "
                             "('R1', 'SORIANO', 'PEDRO')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName) VALUES ('H1', 'DELA CRUZ', 'JUAN')"));
    // Earlier months: the lines spread over the two years before.
    for (const char* table : {"tbBillDailyBill", "tbBillOPDailyOut"})
        c.execute(QStringLiteral("INSERT INTO BILLING..%1 (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, DoctorID) "
                                 "SELECT 'H1', %2, ?, 'LB', CASE WHEN n % 2 = 0 THEN '10' ELSE '20' END, 1, 'P' || CAST(n / 2 AS TEXT), 150.25, "
                                 "'1001', 'D1' FROM ")
                          .arg(QLatin1String(table),
                               QLatin1String(table) == QLatin1String("tbBillDailyBill") ? QStringLiteral("'26001201'") : QStringLiteral("'26-0505B'"))
                      + bench::rowSeries(lines / 2),
                  {QDateTime(kMonth.addDays(-400), QTime(8, 0))});
    // The month, the same in both.
    for (int s = 0; s < kMonthSlips; ++s) {
        const QDateTime at(kMonth.addDays(s % 30), QTime(7, 0).addSecs(37 * s % 36000));
        const QString idNum = s % 3 == 0 ? QStringLiteral("26-0505B") : QStringLiteral("26001201");
        const QString table = s % 3 == 0 ? QStringLiteral("BILLING..tbBillOPDailyOut") : QStringLiteral("BILLING..tbBillDailyBill");
        const QString slip = QStringLiteral("M%1").arg(s);
        const QString insert = QStringLiteral("INSERT INTO %1 (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, DoctorID, "
                                              "ReversesLineID) VALUES ('H1', ?, ?, ?, ?, ?, ?, ?, '1001', ?, ?)")
                                   .arg(table);
        for (const char* item : {"10", "20"})
            c.execute(insert, {idNum, at, QStringLiteral("LB"), QLatin1String(item), 1, slip, QStringLiteral("150.25"), QStringLiteral("D1"), QVariant()});
        if (s % 10 == 0)
            c.execute(insert, {idNum, at, QStringLiteral("MD"), QStringLiteral("R1"), 1, slip, QStringLiteral("100.00"), QStringLiteral("R1"), QVariant()});
        if (s % 20 == 0) {
            const qint64 last = c.scalar(QStringLiteral("SELECT MIN(BillLineID) FROM %1 WHERE RefNum = ?").arg(table), {slip}).toLongLong();
            c.execute(insert, {idNum, at.addSecs(3600), QStringLiteral("LB"), QStringLiteral("10"), -1, slip, QStringLiteral("-150.25"),
                               QStringLiteral("D1"), last});
        }
    }
    tx.commit();
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d lines: %.1f s\n", lines, t.elapsed() / 1000.0);
}

void month(benchmark::State& state, test::TestDatabase* db)
{
    for (auto _ : state) {
        const db::Recordset rs = db->conn().call(QStringLiteral("Laboratory..Lab_ReportMoneyLines"),
                                                 {kMonth, kMonth.addMonths(1).addDays(-1), QString(), QString(), QStringLiteral("SECTION")});
        if (rs.rowCount() != kMonthSlips * 2 + kMonthSlips / 10 + kMonthSlips / 20)
            state.SkipWithError("the month's lines were not all found");
        benchmark::DoNotOptimize(rs.rowCount());
    }
}

void BM_IncomeMonth_1M(benchmark::State& state) { month(state, g_big); }
void BM_IncomeMonth_10k(benchmark::State& state) { month(state, g_small); }

// The month's daily transactions as the accountant gets them: rendered and
// written to PDF, with the million lines present.
void BM_DailyReportPdf(benchmark::State& state)
{
    bench::reportPdf(state, "daily_report_month_pdf", g_big->conn(), QStringLiteral("DailyReport.RPT"),
                     {kMonth.toString(QStringLiteral("MM/dd/yyyy")), kMonth.addMonths(1).addDays(-1).toString(QStringLiteral("MM/dd/yyyy")),
                      QStringLiteral("3"), QStringLiteral("SAINT LUKE GENERAL HOSPITAL"), QString(), QStringLiteral("ALL-PATIENT TRANSACTIONS")});
}

} // namespace

BENCHMARK(BM_IncomeMonth_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomeMonth_10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DailyReportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("income_month_1m_vs_10k"), QStringLiteral("BM_IncomeMonth_1M"), QStringLiteral("BM_IncomeMonth_10k")}});
}
