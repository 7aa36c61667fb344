// The demo hospital's past, written after the demo data as ./lab demo
// does: thirteen months of work before the server's date, in the shape the
// program writes (every charge billed, a cancellation reversed in the bill
// and on the station line, old lines resulted, station lines with their
// sections, paid assessments taken up), the same on every rebuild.
#include "databases/databases.h"
#include "support/testsupport.h"

using namespace lab;

namespace {
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));
} // namespace

class TestDemoHistory : public QObject {
    Q_OBJECT

private slots:
    void history()
    {
        test::TestDatabase db;
        db::Connection& c = db.conn();
        c.pinClock(kNow);
        db.loadDemo();
        const int before = test::countRows(c, QStringLiteral("LABORATORY..tbLabMaster"));
        databases::loadDemoHistory(c);
        const QString history = QStringLiteral("RefNum LIKE 'H%L'");
        const int lines = test::countRows(c, QStringLiteral("LABORATORY..tbLabMaster"), history);
        QVERIFY2(lines > 3000, qPrintable(QString::number(lines)));
        QCOMPARE(test::countRows(c, QStringLiteral("LABORATORY..tbLabMaster")), before + lines);

        // Thirteen months, nothing on or after the server's day.
        QCOMPARE(c.scalar(QStringLiteral("SELECT MIN(RequestDate) FROM LABORATORY..tbLabMaster WHERE ") + history).toDateTime().date(),
                 QDate(2025, 11, 12));
        QVERIFY(c.scalar(QStringLiteral("SELECT MAX(RequestDate) FROM LABORATORY..tbLabMaster WHERE ") + history).toDateTime() < kNow);

        // Every line is billed; a cancelled one nets to nothing in the bill
        // and its station line reads cancelled.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabMaster m WHERE m.RefNum LIKE 'H%L' AND NOT EXISTS "
                                         "(SELECT 1 FROM BILLING..tbBillDailyBill b WHERE b.RefNum = m.RefNum AND b.ItemID = m.ItemID) "
                                         "AND NOT EXISTS (SELECT 1 FROM BILLING..tbBillOPDailyOut b WHERE b.RefNum = m.RefNum AND b.ItemID = m.ItemID)"))
                     .toInt(),
                 0);
        const int cancelled = test::countRows(c, QStringLiteral("LABORATORY..tbLabMaster"), history + QStringLiteral(" AND RequestStatus = 'R'"));
        QVERIFY(cancelled > 0);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabMaster m WHERE m.RefNum LIKE 'H%L' AND m.RequestStatus = 'R' "
                                         "AND (SELECT SUM(Quantity) FROM BILLING..tbBillDailyBill b WHERE b.RefNum = m.RefNum AND b.ItemID = m.ItemID) "
                                         "+ COALESCE((SELECT SUM(Quantity) FROM BILLING..tbBillOPDailyOut b WHERE b.RefNum = m.RefNum AND b.ItemID = m.ItemID), 0) "
                                         "<> 0 AND EXISTS (SELECT 1 FROM BILLING..tbBillDailyBill b WHERE b.RefNum = m.RefNum)"))
                     .toInt(),
                 0);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabMaster m JOIN STATION..tbNurseCommunicationFile n "
                                         "ON n.RequestNum = m.NurseRequestNum WHERE m.RefNum LIKE 'H%L' AND m.RequestStatus = 'R' AND n.RecordStatus <> 'R'"))
                     .toInt(),
                 0);
        // Lines older than three days all have a result, unless cancelled.
        QCOMPARE(test::countRows(c, QStringLiteral("LABORATORY..tbLabMaster"),
                                 history + QStringLiteral(" AND RequestStatus = 'X' AND RequestDate < ?"), {kNow.addDays(-3)}),
                 0);

        // Every laboratory line of the stations carries its exam's section,
        // as a station sends it.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile n JOIN BUILD_FILE..tbCoLabExam e "
                                         "ON e.LabExamID = n.ItemID WHERE n.RevenueID = 'LB' AND COALESCE(n.SectionID, '') <> COALESCE(e.SectionID, '')"))
                     .toInt(),
                 0);

        // The laboratory took each paid assessment up the day it was paid:
        // the receipt's request lines, billed, and the assessment marked;
        // the last two days' paid ones still wait on the paid list.
        const QString paid = QStringLiteral("a.RefNum LIKE 'HA%' AND a.RevenueID = 'LB' AND COALESCE(a.ORNumber, '') <> '' AND COALESCE(a.Status, '') <> 'R' ");
        const QDateTime lastDays(kNow.date().addDays(-2), QTime(0, 0));
        QVERIFY(c.scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment a WHERE ") + paid + QStringLiteral("AND a.Posted = 1"))
                    .toInt()
                > 300);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment a WHERE ") + paid
                              + QStringLiteral("AND a.TransDate < ? AND (a.Posted = 0 OR NOT EXISTS (SELECT 1 FROM LABORATORY..tbLabMaster m "
                                               "JOIN BILLING..tbBillOPDailyOut b ON b.RefNum = m.RefNum AND b.ItemID = m.ItemID "
                                               "WHERE m.ORNum = a.ORNumber AND m.ItemID = a.ItemID AND m.RequestDate >= a.TransDate "
                                               "AND m.RequestDate < ?))"),
                          {lastDays, QDateTime(kNow.date(), QTime(0, 0))})
                     .toInt(),
                 0);
        QVERIFY(c.scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment a WHERE ") + paid
                             + QStringLiteral("AND a.TransDate >= ? AND a.Posted = 0"),
                         {lastDays})
                    .toInt()
                > 0);

        // The same history on every rebuild.
        const QVariant total = c.scalar(QStringLiteral("SELECT SUM(Amount) FROM LABORATORY..tbLabMaster WHERE ") + history);
        test::TestDatabase again;
        again.conn().pinClock(kNow);
        again.loadDemo();
        databases::loadDemoHistory(again.conn());
        QCOMPARE(again.conn().scalar(QStringLiteral("SELECT SUM(Amount) FROM LABORATORY..tbLabMaster WHERE ") + history).toString(), total.toString());
    }
};

LAB_TEST_MAIN(TestDemoHistory)
#include "tst_demohistory.moc"
