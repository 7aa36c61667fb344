// The patient's account at hospital size, on the engine named by
// LAB_TEST_ENGINE:
//   RATIO notice_poll_1m_vs_10k <engine> <value>  the main window's notice poll (its two
//                                                 statements) with a million notices on file
//                                                 against ten thousand
//   RATIO soa_1m_vs_10k <engine> <value>          rendering one statement of account (with
//                                                 its two subreports) with a million bill
//                                                 lines of other patients on file
// Notices come in at a steady hundred a day, so a larger table is a longer
// history, not a busier week; a handful are open.
#include "benchsupport.h"
#include "platform/db/transaction.h"
#include "platform/reporting/report.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

using namespace lab;

namespace {

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;

void fill(db::Connection& c, int rows)
{
    db::Transaction tx(c);
    // The week's notices, a hundred a day, five of today's still open; the
    // rest of the history was issued and cleared long before.
    const QDateTime now = c.serverNow();
    const QString notice = QStringLiteral("INSERT INTO LABORATORY..tbLabDischargeNotice (IdNum, DepartmentID, Addressee, NoticeDate, DischargeNurse, "
                                          "ClearDate, UserID) SELECT 'A' || CAST(n AS TEXT), CASE WHEN n % 7 = 0 THEN 'XR' ELSE 'LB' END, "
                                          "CASE WHEN n % 3 = 0 THEN 'ward' || CAST(n % 40 AS TEXT) ELSE '' END, ?, 'NURSE', ?, '1001' FROM %1");
    for (int day = 0; day < 7; ++day)
        c.execute(notice.arg(bench::rowSeries(100)), {now.addDays(-day).addSecs(-3600), now.addDays(-day)});
    c.execute(notice.arg(bench::rowSeries(5)), {now.addSecs(-600), QVariant()});
    c.execute(QStringLiteral("UPDATE LABORATORY..tbLabDischargeNotice SET Addressee = 'ward3' WHERE ClearDate IS NULL"));
    c.execute(notice.arg(bench::rowSeries(rows - 705)), {now.addDays(-400), now.addDays(-399)});
    // Bill lines of other admissions, ten to a slip and forty to an
    // admission, in both bill tables.
    for (const char* table : {"tbBillDailyBill", "tbBillOPDailyOut"})
        c.execute(QStringLiteral("INSERT INTO BILLING..%1 (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount) "
                                 "SELECT 'H' || CAST(n / 40 AS TEXT), 'ADM' || CAST(n / 40 AS TEXT), getdate(), CASE WHEN n % 5 = 0 THEN 'XR' ELSE 'LB' END, "
                                 "CAST(n % 60 AS TEXT), 1, 'S' || CAST(n / 10 AS TEXT), 150 FROM %2")
                      .arg(QLatin1String(table), bench::rowSeries(rows / 2)));
    // The admission whose statement is printed: thirty charges, a reversal
    // and a reader's fee.
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName) VALUES ('D1', 'SANTOS', 'JOSE')"));
    c.execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount) "
                             "SELECT 'H0', '2026000101', getdate(), 'LB', CAST(n AS TEXT), 1, 'SOA' || CAST(n / 10 AS TEXT), 150 FROM %1")
                  .arg(bench::rowSeries(30)));
    c.execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount) VALUES "
                             "('H0', '2026000101', getdate(), 'LB', '3', -1, 'SOA0', -150), ('H0', '2026000101', getdate(), 'PF', 'D1', 1, 'SOA0', 300)"));
    tx.commit();
    if (c.engine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
}

void noticePoll(benchmark::State& state, test::TestDatabase* d)
{
    db::Connection& c = d->conn();
    for (auto _ : state) {
        const db::Recordset count = c.call(QStringLiteral("Lab_LoadDischargeNoticeCount"), {QStringLiteral("ward3")});
        const db::Recordset list = c.call(QStringLiteral("Lab_LoadDischargeNotice"), {QStringLiteral("ward3")});
        if (count.first().integer(QStringLiteral("recCount")) < 1 || list.isEmpty())
            state.SkipWithError("no open notice found");
    }
}

void statementOfAccount(benchmark::State& state, test::TestDatabase* d)
{
    const auto r = reporting::Report::open(
        reporting::findFileIgnoringCase(QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("StatementOfAccountPatientsLedgerByDepartment.rpt")));
    r->setDatabase(QStringLiteral("BILLING"));
    r->setParameterValues({QStringLiteral("2026000101")});
    for (const char* sub : {"HospitalBill", "MedicalFee"}) {
        reporting::Report* s = r->subreport(QLatin1String(sub));
        s->setDatabase(QStringLiteral("BILLING"));
        s->setParameterValues({QStringLiteral("2026000101")});
    }
    for (auto _ : state) {
        r->setParameterValues({QStringLiteral("2026000101")});  // renders afresh
        benchmark::DoNotOptimize(r->render(d->conn())->pageCount());
    }
}

void BM_NoticePoll_1M(benchmark::State& state) { noticePoll(state, g_big); }
void BM_NoticePoll_10k(benchmark::State& state) { noticePoll(state, g_small); }
void BM_StatementOfAccount_1M(benchmark::State& state) { statementOfAccount(state, g_big); }
void BM_StatementOfAccount_10k(benchmark::State& state) { statementOfAccount(state, g_small); }

} // namespace

BENCHMARK(BM_NoticePoll_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoticePoll_10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementOfAccount_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementOfAccount_10k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("notice_poll_1m_vs_10k"), QStringLiteral("BM_NoticePoll_1M"), QStringLiteral("BM_NoticePoll_10k")},
                                  {QStringLiteral("soa_1m_vs_10k"), QStringLiteral("BM_StatementOfAccount_1M"),
                                   QStringLiteral("BM_StatementOfAccount_10k")}});
}
