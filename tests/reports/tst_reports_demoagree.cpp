// The demo hospital's history read as its accountant and manager read it:
// for November 2026 and for the first thirteen days of December, every
// money print-out states the same net income, and every count of
// procedures (census, statistical count, the health department's form, the
// detailed and summarized statistics) the same total, read back from the
// print-outs' text. The history is written at a quarter to seven in the
// morning, so that nothing of the day's work may stand after the clock.
#include "databases/databases.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include "platform/core/money.h"
#include "platform/reporting/painter.h"

#include <QRegularExpression>

using namespace lab;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QDateTime kNow(QDate(2026, 12, 13), QTime(6, 34));
const QString kName = QStringLiteral("DEMO HOSPITAL");
const QString kAddress = QStringLiteral("ADDRESS");

} // namespace

class TestReportsDemoAgree : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    db::Connection& c() { return m_db->conn(); }

    QString render(const QString& file, const QStringList& values)
    {
        QVariantList v;
        for (const QString& s : values)
            v << s;
        return reporting::toText(*test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, L("LABORATORY"), v));
    }

    // The net income a money print-out states.
    QString netIncome(const QString& file, const QStringList& values)
    {
        const QString text = render(file, values);
        static const QRegularExpression net(QStringLiteral("Net income of [^:\\n]+: (-?[0-9,]+\\.[0-9]{2})"));
        const auto m = net.match(text);
        return m.hasMatch() ? m.captured(1) : file + L(": no net income");
    }

    // A figure of the report footer's line that starts with the label: the
    // field at the position given (0 the label).
    QString footerFigure(const QString& file, const QStringList& values, const QString& label, int position)
    {
        const QString text = render(file, values);
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const int at = line.indexOf(L("REPORT FOOTER: ") + label);
            if (at < 0)
                continue;
            const QStringList fields = line.mid(at + 15).split(QStringLiteral(" | "));
            return fields.value(position).trimmed();
        }
        return file + L(": no line ") + label;
    }

    static void periods()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("November 2026") << "11/01/2026" << "11/30/2026";
        QTest::newRow("1 to 13 December 2026") << "12/01/2026" << "12/13/2026";
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(kNow);
        m_db->loadDemo();
        databases::loadDemoHistory(c());
        databases::loadAnnualDemoHistory(c());
    }
    void cleanupTestCase() { m_db.reset(); }

    // Nothing of the demo stands after the clock: no request, bill line,
    // result, verification, assessment or station line is dated later.
    void nothingAfterNow_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("request lines, charged") << "LABORATORY..tbLabMaster" << "TransDate";
        QTest::newRow("request lines, requested") << "LABORATORY..tbLabMaster" << "RequestDate";
        QTest::newRow("in-patients' bill") << "BILLING..tbBillDailyBill" << "TransDate";
        QTest::newRow("out-patients' bill") << "BILLING..tbBillOPDailyOut" << "TransDate";
        QTest::newRow("results") << "LABORATORY..tbLabLogBook" << "ResultDate";
        QTest::newRow("verifications") << "LABORATORY..tbLabLogBook" << "VerifiedDate";
        QTest::newRow("assessments") << "BILLING..tbCashAssessment" << "TransDate";
        QTest::newRow("station requests") << "STATION..tbNurseCommunicationFile" << "RequestDate";
        QTest::newRow("station requests, processed") << "STATION..tbNurseCommunicationFile" << "ProcessedDate";
    }
    void nothingAfterNow()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        const db::Recordset later = c().query(QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ? ORDER BY %1").arg(column, table), {kNow});
        QVERIFY2(later.isEmpty(), qPrintable(QStringLiteral("%1 rows, first %2").arg(later.rowCount()).arg(later.isEmpty() ? QString() : later.first().text(0))));
    }

    // Every charged request line of the demo has its bill line (a profile's
    // members the profile's line; a cash patient's lines their assessment's
    // items, under the slip or its receipt), and every exam bill line its
    // request line; a cancelled or refunded line's charge is reversed, so
    // that the census and the income count the same lines.
    void billAndRequestLinesMatch()
    {
        const QString item = QStringLiteral("COALESCE(NULLIF(m.ProfileID, ''), m.ItemID)");
        const QString billed = QStringLiteral(
            "(EXISTS (SELECT 1 FROM BILLING..tbBillDailyBill b WHERE b.RefNum = m.RefNum AND b.ItemID = %1 AND b.ReversesLineID IS NULL) "
            "OR EXISTS (SELECT 1 FROM BILLING..tbBillOPDailyOut b WHERE b.RefNum = m.RefNum AND b.ItemID = %1 AND b.ReversesLineID IS NULL) "
            "OR EXISTS (SELECT 1 FROM BILLING..tbCashAssessment a WHERE a.ItemID = %1 AND COALESCE(a.Status, '') <> 'R' "
            "AND (a.RefNum = m.RefNum OR (COALESCE(m.ORNum, '') <> '' AND a.ORNumber = m.ORNum))))")
                                   .arg(item);
        QStringList unbilled;
        for (const db::Row r : c().query(QStringLiteral("SELECT m.RefNum, m.ItemID FROM LABORATORY..tbLabMaster m WHERE NOT ") + billed
                                         + QStringLiteral(" ORDER BY m.RefNum, m.ItemID")))
            unbilled << r.text(0).trimmed() + QLatin1Char('/') + r.text(1).trimmed();
        QCOMPARE(unbilled.join(L(" ")), QString());

        QStringList orphans;
        for (const char* table : {"BILLING..tbBillDailyBill", "BILLING..tbBillOPDailyOut"})
            for (const db::Row r : c().query(QStringLiteral("SELECT b.RefNum, b.ItemID FROM %1 b WHERE b.RevenueID = 'LB' AND b.ReversesLineID IS NULL "
                                                            "AND b.Quantity > 0 AND NOT EXISTS (SELECT 1 FROM LABORATORY..tbLabMaster m "
                                                            "WHERE m.RefNum = b.RefNum AND %2 = b.ItemID) ORDER BY b.RefNum, b.ItemID")
                                                 .arg(QLatin1String(table), item)))
                orphans << r.text(0).trimmed() + QLatin1Char('/') + r.text(1).trimmed();
        QCOMPARE(orphans.join(L(" ")), QString());

        // A cancelled or refunded line billed keeps nothing open on its
        // bill: its charge has a reversal (a profile's, once for all).
        QStringList open;
        for (const char* table : {"BILLING..tbBillDailyBill", "BILLING..tbBillOPDailyOut"})
            for (const db::Row r : c().query(
                     QStringLiteral("SELECT DISTINCT m.RefNum, m.ItemID FROM LABORATORY..tbLabMaster m JOIN %1 b ON b.RefNum = m.RefNum "
                                    "AND b.ItemID = %2 AND b.ReversesLineID IS NULL AND b.Quantity > 0 "
                                    "WHERE COALESCE(m.RequestStatus, '') IN ('R', 'C') AND COALESCE(m.ProfileID, '') = '' "
                                    "AND NOT EXISTS (SELECT 1 FROM %1 v WHERE v.ReversesLineID = b.BillLineID) ORDER BY m.RefNum, m.ItemID")
                         .arg(QLatin1String(table), item)))
                open << r.text(0).trimmed() + QLatin1Char('/') + r.text(1).trimmed();
        QCOMPARE(open.join(L(" ")), QString());
    }

    // One net income: the daily transactions of all patients, the income
    // reports, the statistical report per section and the detailed and
    // summarized statistics (exams in their column, the readers' fees and
    // the net income beneath); and the daily report's patient groups add up
    // to its ALL.
    void oneNetIncome_data() { periods(); }
    void oneNetIncome()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QString net = netIncome(L("DailyReport.RPT"), {from, to, L("3"), kName, kAddress, QString()});
        QVERIFY2(!net.contains(L(":")), qPrintable(net));
        QCOMPARE(netIncome(L("IncomeReport_Lab.rpt"), {from, to}), net);
        QCOMPARE(netIncome(L("ProcedureCount_Lab.rpt"), {from, to}), net);
        QCOMPARE(netIncome(L("LabReport_IncomeAllSections.rpt"), {from, to, kName, kAddress}), net);
        QCOMPARE(netIncome(L("LabReportStatistical_PerSection.rpt"), {from, to, kName, kAddress, QString()}), net);
        QCOMPARE(netIncome(L("Monthly_Report.RPT"), {from, to, L("L"), kName, kAddress, QString()}), net);
        QCOMPARE(netIncome(L("Monthly_Report_Summarized.RPT"), {from, to, L("L"), kName, kAddress, QString()}), net);
        Money groups;
        for (const char* type : {"0", "1", "2"})
            groups += Money::fromText(netIncome(L("DailyReport.RPT"), {from, to, QLatin1String(type), kName, kAddress, QString()}).remove(QLatin1Char(',')));
        QCOMPARE(groups.toDisplay(), net);
    }

    // One count: each request line charged in the period is a procedure,
    // whatever its quantity, billed or credited or not (a profile's members
    // each; cancelled and refunded lines none), in the census, the monthly
    // census, the statistical count, the health department's form and both
    // statistics. (The procedure count counts as billed and says so.)
    void oneCount_data() { periods(); }
    void oneCount()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QString statistical = footerFigure(L("LabReportStatisticalCount_PerSection.rpt"), {from, to, kName, kAddress, QString()}, L("Grand Total"), 5);
        QVERIFY2(statistical.toInt() > 100, qPrintable(statistical));
        QCOMPARE(footerFigure(L("Monthly_Report.RPT"), {from, to, L("L"), kName, kAddress, QString()}, L("Grand Total"), 5), statistical);
        QCOMPARE(footerFigure(L("Monthly_Report_Summarized.RPT"), {from, to, L("L"), kName, kAddress, QString()}, L("Grand Total"), 5), statistical);
        QCOMPARE(footerFigure(L("DOH_Monthly_Report.RPT"), {from, to, L("L"), kName, kAddress}, L("GRAND TOTAL"), 3), statistical);
        QCOMPARE(footerFigure(L("Lab_MonthlyReport.rpt"), {kAddress, kName, from, to, L("1"), QString(), L("1001")}, L("Total of the period"), 6),
                 statistical);
        const int stat = footerFigure(L("TEB Report Census.rpt"), {L("Census Report-STAT Procedures"), from, to, QString(), L("Y")},
                                      L("Total of the period"), 5).remove(QLatin1Char(',')).toInt();
        const int routine = footerFigure(L("TEB Report Census.rpt"), {L("Census Report-ROUTINE Procedures"), from, to, QString(), L("N")},
                                         L("Total of the period"), 5).remove(QLatin1Char(',')).toInt();
        QCOMPARE(QString::number(stat + routine), QString(statistical).remove(QLatin1Char(',')));
    }
};

LAB_TEST_MAIN(TestReportsDemoAgree)
#include "tst_reports_demoagree.moc"
