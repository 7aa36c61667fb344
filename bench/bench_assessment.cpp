// The save of a cash assessment at hospital size, on the engine named by
// LAB_TEST_ENGINE.
//  - assessment_vs_floor: a ten-line assessment with three readers' fees
//    (number, item and fee rows, log line, one transaction) against the
//    floor, both at a million assessment rows. The floor draws its number
//    the same way (the assessment's numbering, its own short transaction),
//    then writes what the save writes in one transaction: it clears the
//    user's request-form rows, inserts the thirteen assessment rows and the
//    log line, all as plain statements and without reads (it knows the
//    barcode prefix, the reader's revenue code and the date).
#include "benchsupport.h"
#include "charging/cash/assessmentsave.h"
#include "databases/databases.h"
#include "platform/db/transaction.h"
#include "session/modmain.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace lab;

namespace {

test::TestDatabase* g_big = nullptr;
test::TestDatabase* g_small = nullptr;

void fill(db::Connection& c, int count)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, HospNum, "
                             "RefNum, IdNum, RevenueID, Posted) "
                             "SELECT 'PATIENT' || CAST(n % 50000 AS TEXT) || ', JUAN', '22', 150, '1001', '2025-06-01 08:00:00', n % 10, 1, "
                             "'W' || CAST(n % 50000 AS TEXT), 'LB' || CAST(n / 10 AS TEXT), 'TW' || CAST(n % 50000 AS TEXT) || 'C', 'LB', 0 FROM ")
              + bench::rowSeries(count));
    c.execute(QStringLiteral("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum) VALUES (?)"), {count});
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, ChargeRevenueID) VALUES ('D1', 'REYES', 'ANA', 'PF')"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabBarcodePrefix (LabSectionID, BarcodeID) VALUES ('2', 'C')"));
    tx.commit();
    if (test::testEngine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("VACUUM ANALYZE"));
    std::fprintf(stderr, "  %d assessment rows: %.1f s\n", count, t.elapsed() / 1000.0);
}

QList<cash::AssessmentLine> tenLines()
{
    QList<cash::AssessmentLine> lines;
    for (int i = 0; i < 10; ++i) {
        cash::AssessmentLine l;
        l.code = QString::number(20 + i);
        l.sectionId = QStringLiteral("2");
        l.specimenId = QStringLiteral("2");
        l.quantity = 1;
        l.amount = Money::fromCents(15000 + 100 * i);
        if (i % 4 == 0) {  // lines 0, 4 and 8 carry a reader
            l.readerCode = QStringLiteral("D1");
            l.fee = Money::fromCents(30000);
        }
        lines << l;
    }
    return lines;
}

cash::AssessmentHeader header()
{
    cash::AssessmentHeader h;
    h.patientName = QStringLiteral("CRUZ, ANA");
    h.hospNum = QStringLiteral("W1");
    h.idNum = QStringLiteral("TW1C");
    h.signedInEmployee = QStringLiteral("1001");
    return h;
}

void BM_AssessmentSave(benchmark::State& state)
{
    db::Connection& c = g_big->conn();
    modMain().Connection = g_big->connection();
    const QList<cash::AssessmentLine> lines = tenLines();
    const cash::AssessmentHeader h = header();
    for (auto _ : state) {
        const cash::AssessmentSaveResult r = cash::saveAssessment(c, h, lines, false);
        if (!r.saved())
            state.SkipWithError(qPrintable(r.message));
    }
}

// The floor: the number drawn as the save draws it, then the save's writes
// (request-form clean-up, thirteen rows, log line) as plain statements in one
// transaction.
void BM_AssessmentFloor(benchmark::State& state)
{
    db::Connection& c = g_big->conn();
    modMain().Connection = g_big->connection();
    const QList<cash::AssessmentLine> lines = tenLines();
    const cash::AssessmentHeader h = header();
    for (auto _ : state) {
        const QString ref = cash::drawAssessmentNumber(c, h.kind, false, h.charging());
        db::Transaction tx(c);
        c.execute(QStringLiteral("DELETE FROM LABORATORY..tbLabRequestForm WHERE EmployeeCode = '1001'"));
        int i = 0;
        for (const cash::AssessmentLine& l : lines) {
            c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, "
                                     "HospNum, RefNum, IdNum, RevenueID, Fee, Posted) VALUES ('CRUZ, ANA', ?, ?, '1001', getdate(), ?, 1, 'W1', ?, "
                                     "'TW1C', 'LB', ?, 0)"),
                      {l.code, QVariant::fromValue(l.amount), i, ref, QVariant::fromValue(l.fee)});
            if (!l.readerCode.isEmpty())
                c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, "
                                         "HospNum, RefNum, IdNum, RevenueID, Posted) VALUES ('CRUZ, ANA', ?, ?, '1001', getdate(), ?, 1, 'W1', ?, "
                                         "'TW1C', 'PF', 0)"),
                          {l.readerCode, QVariant::fromValue(l.fee), i, ref});
            ++i;
        }
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks, HostName) "
                                 "VALUES ('1001', 'LB', getdate(), ?, 'bench')"),
                  {QStringLiteral("SAVED ASSESSMENT ") + ref});
        tx.commit();
    }
}

} // namespace

BENCHMARK(BM_AssessmentSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssessmentFloor)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::runSmallAndBig(argc, argv, fill, g_small, g_big,
                                 {{QStringLiteral("assessment_vs_floor"), QStringLiteral("BM_AssessmentSave"),
                                   QStringLiteral("BM_AssessmentFloor")}});
}
