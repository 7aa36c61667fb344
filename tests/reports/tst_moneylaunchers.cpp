// The financial print-outs through their launchers on the demo hospital
// with its history: every value reaches its template in the launcher's
// order, each print-out has lines and shows no message.
#include "databases/databases.h"
#include "launcherfixture.h"
#include "platform/reporting/output.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

using namespace lab;

class TestMoneyLaunchers : public QObject {
    Q_OBJECT

    test::LauncherFixture f;
    QStringList m_printed;  // caption, pages and first line of each print-out
    QString m_lastText;

private slots:
    void initTestCase()
    {
        f.start();
        f.db->loadDemo();
        databases::loadDemoHistory(f.db->conn());
        f.db->conn().pinClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        f.codes->sectionCode = QStringLiteral("2");
        f.codes->sectionName = QStringLiteral("CLINICAL CHEMISTRY");
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
    }
    void cleanupTestCase() { f.stop(); }
    void init() { m_printed.clear(); }

    void launchers_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("shows");  // a text the print-out holds
        QTest::newRow("daily transactions") << "PrintDailyReport" << "" << "DAILY TRANSACTIONS REPORT" << "CANCELLED";
        QTest::newRow("income, detailed") << "PrintIncomeReport" << "" << "LABORATORY INCOME REPORT" << "READERS' FEES";
        QTest::newRow("income, summarized") << "PrintProcedureCount" << "" << "LABORATORY PROCEDURE COUNT" << "GRAND TOTAL";
        QTest::newRow("monthly, all sections") << "PrintIncomeBySection" << "A" << "ALL SECTIONS" << "CHEMISTRY";
        QTest::newRow("monthly, per section") << "PrintIncomeBySection" << "B" << "PER SECTION" << "SECTION: CLINICAL CHEMISTRY";
        QTest::newRow("daily assessments") << "PrintAssessReport" << "" << "DAILY ASSESSMENT REPORT" << "Assessment ";
        QTest::newRow("assessment report") << "PrintAssessmentReport" << "" << "DAILY ASSESSMENT REPORT" << "Assessment ";
        QTest::newRow("paid assessments") << "PrintPaidAssessment" << "" << "PAID ASSESSMENT REPORT" << "PAID";
        QTest::newRow("unpaid assessments") << "PrintUnpaidAssessment" << "" << "UNPAID ASSESSMENT REPORT" << "UNPAID";
    }

    void launchers()
    {
        QFETCH(QString, launcher);
        QFETCH(QString, kind);
        QFETCH(QString, heading);
        QFETCH(QString, shows);
        ui::ScopedScriptedPrompts prompts;
        print([&] { reports::runLauncher(launcher, kind.isEmpty() ? QVariant() : QVariant(kind)); });
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(m_printed.size(), 1);
        QVERIFY2(m_printed.first().contains(heading), qPrintable(m_printed.first()));
        QVERIFY2(!m_lastText.contains(QStringLiteral("No transactions")) && !m_lastText.contains(QStringLiteral("No assessments")),
                 qPrintable(m_lastText.left(600)));
        QVERIFY2(m_lastText.contains(shows), qPrintable(m_lastText.left(600)));
    }

    // The demo history holds what the accountant meets: cancellations,
    // refunds and credit memos of exams, readers' fees, and assessments
    // paid, unpaid and revoked.
    void demoHistory()
    {
        QSet<QString> seen;
        for (const db::Row& r : f.db->conn().call(QStringLiteral("Laboratory..Lab_ReportMoneyLines"), {QDate(2023, 1, 1), QDate(2024, 3, 5)}))
            seen << r.text(QStringLiteral("Kind")) + QLatin1Char(' ') + r.text(QStringLiteral("Entry"));
        for (const db::Row& r : f.db->conn().call(QStringLiteral("Laboratory..Lab_ReportAssessmentLines"), {QDate(2023, 1, 1), QDate(2024, 3, 5)}))
            seen << r.text(QStringLiteral("Status"));
        for (const char* wanted : {"EXAM CHARGE", "EXAM CANCELLED", "EXAM REFUNDED", "EXAM CREDITED", "FEE CHARGE", "FEE CANCELLED", "PAID", "UNPAID",
                                   "REVOKED"})
            QVERIFY2(seen.contains(QLatin1String(wanted)), wanted);
    }

private:
    // Runs what prints: the date dialogs answer the demo's last month (the
    // daily and assessment dialogs its first day), the daily dialog ALL
    // patients; each report is rendered as the viewer would show it.
    template <class F>
    void print(F&& run)
    {
        test::ViewerPrints v;
        v.headLines = 2;
        v.answer = [](QWidget* w) -> std::optional<int> {
            if (auto* d = qobject_cast<frmDailyReport*>(w)) {
                d->dtpReportDate->setDate(QDate(2024, 2, 1));
                d->dtpReportEndDate->setDate(QDate(2024, 2, 29));
                d->cmdOptions_3->click();
                return 1;
            }
            return std::nullopt;
        };
        v.run(f.db->conn(), QDate(2024, 2, 1), QDate(2024, 3, 4), run);
        m_printed << v.printed;
        m_lastText = v.lastText;
    }
};

LAB_TEST_MAIN(TestMoneyLaunchers)
#include "tst_moneylaunchers.moc"
