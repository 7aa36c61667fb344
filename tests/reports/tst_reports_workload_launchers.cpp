// The statistics of procedures printed from the main window on the demo
// hospital with its history: the turnaround-time and census reports from
// their entries and keys after the section pick, the turnaround summary,
// the monthly census and the test and summary reports from theirs. Each
// reaches its template with its launcher's values and prints pages with
// procedures, the section named in the heading, and no message.
#include "databases/databases.h"
#include "launcherfixture.h"
#include "mainwindow/frmlabmain.h"
#include "platform/reporting/output.h"
#include "platform/ui/prompt.h"

#include <QAction>

using namespace lab;

class TestReportsWorkloadLaunchers : public QObject {
    Q_OBJECT

    test::LauncherFixture f;
    std::unique_ptr<frmLABMain> m_w;
    QStringList m_printed;  // caption | pages | first line of each print-out
    QString m_lastText;

    frmLABMain& window()
    {
        if (!m_w) {
            m_w = std::make_unique<frmLABMain>();
            m_w->Clock.setTicker([] { return qint64(0); });
            m_w->resize(1180, 780);
            m_w->Form_Load();
            m_w->Form_Activate();
        }
        return *m_w;
    }

private slots:
    // One demo hospital for every print-out: they only read it.
    void initTestCase()
    {
        f.start();
        f.db->loadDemo();
        databases::loadDemoHistory(f.db->conn());
        f.db->conn().pinClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        f.user->connection = f.db->connect();
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        f.codes->sectionCode = QStringLiteral("2");
        f.codes->sectionName = QStringLiteral("CHEMISTRY");
    }
    // The main window is never shown; it goes with its test.
    void cleanupTestCase()
    {
        m_w.reset();
        f.stop();
    }
    void init() { m_printed.clear(); }

    // The entries behind the section pick, by menu or by key.
    void sectionEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("heading");
        QTest::newRow("turnaround STAT") << "mnuTAT_STAT" << false
                                         << "Quality Control: Detailed Turnaround-Time for Laboratory Procedures (STAT)"
                                         << "QUALITY CONTROL: DETAILED TURNAROUND TIME - STAT PROCEDURES";
        QTest::newRow("turnaround routine") << "mnuTAT_Routine" << false
                                            << "Quality Control: Detailed Turnaround-Time for Laboratory Procedures (Routine)"
                                            << "QUALITY CONTROL: DETAILED TURNAROUND TIME - ROUTINE PROCEDURES";
        QTest::newRow("census STAT, Shift+F1") << "mRepCensus_Stat" << true << "Census Report-STAT Procedures" << "CENSUS REPORT-STAT PROCEDURES";
        QTest::newRow("census routine, Shift+F2") << "mRepCensus_Routine" << true << "Census Report-ROUTINE Procedures"
                                                  << "CENSUS REPORT-ROUTINE PROCEDURES";
    }

    void sectionEntries()
    {
        QFETCH(QString, entry);
        QFETCH(bool, byKey);
        QFETCH(QString, caption);
        QFETCH(QString, heading);
        modMain().CurrentSection.clear();
        frmLABMain& w = window();
        ui::ScopedScriptedPrompts prompts;
        QAction* a = byKey ? w.shortcutAction(entry) : w.menuItem(entry);
        QVERIFY2(a, qPrintable(entry));
        print([&] { a->trigger(); });
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(m_printed.size(), 1);
        QVERIFY2(m_printed.first().startsWith(caption + QStringLiteral(" | ")), qPrintable(m_printed.first()));
        QVERIFY2(m_printed.first().contains(heading), qPrintable(m_printed.first()));
        QCOMPARE(modMain().CurrentSection, QStringLiteral("2"));
        QVERIFY2(m_lastText.contains(QStringLiteral("SECTION: CLINICAL CHEMISTRY")), qPrintable(m_lastText.left(600)));
        QVERIFY(!m_lastText.contains(QStringLiteral("No procedures")));
    }

    // The entries that print without a section pick (the turnaround summary
    // with the section last picked, Shift+F12).
    void otherEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("section");
        QTest::newRow("turnaround summary, Shift+F12") << "mRepTurnAround_Routine" << true << "QUALITY CONTROL: TURNAROUND TIME (SUMMARY)"
                                                       << "SECTION: CLINICAL CHEMISTRY";
        QTest::newRow("census detailed") << "mnuCensusDetailed" << false << "LABORATORY CENSUS REPORT (DETAILED)" << "ALL SECTIONS";
        QTest::newRow("census summary") << "mnuCensusSummary" << false << "LABORATORY CENSUS REPORT (SUMMARY)" << "ALL SECTIONS";
        QTest::newRow("test report") << "mRep_TestReport" << false << "LABORATORY TEST REPORT" << "ALL SECTIONS";
        QTest::newRow("summary report") << "mRep_SummaryReport" << false << "LABORATORY SUMMARY REPORT" << "ALL SECTIONS";
    }

    void otherEntries()
    {
        QFETCH(QString, entry);
        QFETCH(bool, byKey);
        QFETCH(QString, heading);
        QFETCH(QString, section);
        modMain().CurrentSection = QStringLiteral("2");
        frmLABMain& w = window();
        ui::ScopedScriptedPrompts prompts;
        QAction* a = byKey ? w.shortcutAction(entry) : w.menuItem(entry);
        QVERIFY2(a, qPrintable(entry));
        print([&] { a->trigger(); });
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(m_printed.size(), 1);
        QVERIFY2(m_printed.first().contains(heading), qPrintable(m_printed.first()));
        QVERIFY2(m_lastText.contains(section), qPrintable(m_lastText.left(600)));
        QVERIFY(!m_lastText.contains(QStringLiteral("No procedures")));
    }

private:
    // Runs what prints, rendering each report the viewer would show.
    template <class F>
    void print(F&& run)
    {
        ui::ScopedModalHandler h([&](QWidget* w) {
            if (auto* d = qobject_cast<frmDateEntry*>(w)) {
                d->dtStart->setDate(QDate(2024, 2, 1));
                d->dtEnd->setDate(QDate(2024, 3, 5));
                d->cmdDate_0->click();
                return d->result();
            }
            if (qobject_cast<frmReportViewer*>(w) && CurrentReport()) {
                const auto out = CurrentReport()->render(f.db->conn());
                m_lastText = reporting::toText(*out);
                m_printed << w->windowTitle() + QStringLiteral(" | ") + QString::number(out->pageCount()) + QStringLiteral(" | ")
                                 + m_lastText.section(QLatin1Char('\n'), 0, 0);
            }
            return 0;
        });
        run();
    }
};

LAB_TEST_MAIN(TestReportsWorkloadLaunchers)
#include "tst_reports_workload_launchers.moc"
