// The statistical reports printed through their launchers from the demo
// hospital with its history: each print-out has pages, names its section
// in the heading and shows no message; the send-outs question's three
// answers print the same section.
#include "databases/databases.h"
#include "launcherfixture.h"
#include "platform/reporting/output.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

using namespace lab;

class TestStatisticsLaunchers : public QObject {
    Q_OBJECT

    test::LauncherFixture f;
    QStringList m_printed;  // caption, pages and first line of each print-out
    QString m_lastText;     // the whole text of the last print-out
    QString m_grid;         // how the section picker is answered

private slots:
    // One demo hospital for every print-out: they only read it.
    void initTestCase()
    {
        f.start();
        f.db->loadDemo();
        databases::loadDemoHistory(f.db->conn());
        f.db->conn().pinClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
    }
    void cleanupTestCase() { f.stop(); }
    void init()
    {
        m_printed.clear();
        m_lastText.clear();
        modMain().SelectedSectionCode.clear();
    }

    void launchers_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("shows");  // texts the print-out holds
        QTest::newRow("daily statistics") << "PrintDailyStatistical" << "" << "Daily Statistical Report"
                                          << QStringList{"FEBRUARY 2024", "02/29/2024 Thu", "CLINICAL CHEMISTRY"};
        QTest::newRow("department of health") << "PrintDOHMonthly" << "" << "Monthy Report of Laboratory Examinations"
                                              << QStringList{"MONTHLY REPORT OF LABORATORY EXAMINATIONS", "1. HEMATOLOGY", "7. OTHERS",
                                                             "SURGICAL PATHOLOGY"};
        QTest::newRow("statistical count") << "PrintStatisticalCount" << "A" << "Laboratory Stat Report"
                                           << QStringList{"STATISTICAL COUNT OF LABORATORY PROCEDURES", "HISTOPATHOLOGY"};
        QTest::newRow("statistical count per section") << "PrintStatisticalCount" << "B" << "Laboratory Stat Report"
                                                       << QStringList{"SECTION: SEROLOGY AND IMMUNOLOGY", "HIV SCREENING"};
    }
    void launchers()
    {
        QFETCH(QString, launcher);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QStringList, shows);
        f.codes->sectionCode = QStringLiteral("4");
        ui::ScopedScriptedPrompts prompts;
        print([&] { reports::runLauncher(launcher, kind.isEmpty() ? QVariant() : QVariant(kind)); });
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(m_printed.size(), 1);
        QVERIFY2(m_printed.first().startsWith(caption + QStringLiteral(" | ")), qPrintable(m_printed.first()));
        for (const QString& s : shows)
            QVERIFY2(m_lastText.contains(s), qPrintable(s + QStringLiteral(" not in\n") + m_lastText.left(2000)));
        QVERIFY(!m_lastText.contains(QStringLiteral("SECTION NOT FOUND")));
    }

    // The send-outs question: No prints every section; Yes with a
    // double-click (the section's code) and with the Down-arrow key (its
    // name) print the same section.
    void sendOuts_data()
    {
        QTest::addColumn<bool>("bySection");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("heading");
        QTest::newRow("No") << false << "" << "ALL SECTIONS";
        QTest::newRow("Yes, double-click") << true << "double" << "SECTION: CLINICAL CHEMISTRY";
        QTest::newRow("Yes, Down-arrow") << true << "down" << "SECTION: CLINICAL CHEMISTRY";
    }
    void sendOuts()
    {
        QFETCH(bool, bySection);
        QFETCH(QString, grid);
        QFETCH(QString, heading);
        m_grid = grid;
        ui::ScopedScriptedPrompts prompts;
        prompts->answer(bySection ? ui::Answer::Yes : ui::Answer::No);
        print([&] { reports::runLauncher(QStringLiteral("PrintSendOuts")); });
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(m_printed.size(), 1);
        QVERIFY2(m_lastText.contains(QStringLiteral("DETAIL: ") + heading), qPrintable(m_lastText.left(800)));
        QVERIFY2(m_lastText.contains(QStringLiteral("FERRITIN")), qPrintable(m_lastText.left(2000)));
        QVERIFY(modMain().SelectedSectionCode.isEmpty());
    }

    // The detailed and summarized statistics print every section, or the
    // section an earlier send-outs run cancelled at its dates left behind,
    // named in the heading; the detailed one empties it after printing.
    void monthly_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("left");  // SelectedSectionCode before
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("after");
        QTest::newRow("detailed") << "PrintMonthlyStatistical" << "" << "ALL SECTIONS" << "";
        QTest::newRow("detailed, a section left behind") << "PrintMonthlyStatistical" << "2" << "SECTION: CLINICAL CHEMISTRY" << "";
        QTest::newRow("summarized") << "PrintMonthlySummarized" << "" << "ALL SECTIONS" << "";
        QTest::newRow("summarized, a name left behind") << "PrintMonthlySummarized" << "HEMATOLOGY" << "SECTION: HEMATOLOGY"
                                                        << "HEMATOLOGY";
    }
    void monthly()
    {
        QFETCH(QString, launcher);
        QFETCH(QString, left);
        QFETCH(QString, heading);
        QFETCH(QString, after);
        modMain().SelectedSectionCode = left;
        ui::ScopedScriptedPrompts prompts;
        print([&] { reports::runLauncher(launcher); });
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(m_printed.size(), 1);
        QVERIFY2(m_lastText.contains(QStringLiteral("DETAIL: ") + heading), qPrintable(m_lastText.left(800)));
        QVERIFY2(m_lastText.contains(QStringLiteral("Grand Total")), qPrintable(m_lastText.right(800)));
        QCOMPARE(modMain().SelectedSectionCode, after);
    }

private:
    // Runs what prints, rendering each report the viewer would show.
    template <class F>
    void print(F&& run)
    {
        test::ViewerPrints v;
        v.answer = [this](QWidget* w) -> std::optional<int> {
            if (auto* d = qobject_cast<frmGridSelection*>(w)) {
                d->grdEntries->selectRow(1);
                d->grdEntries->setCurrentCell(1, 1);
                if (m_grid == QLatin1String("double"))
                    d->grdEntries_DblClick();
                else
                    QTest::keyClick(d->grdEntries, Qt::Key_Down);
                return d->result();
            }
            return std::nullopt;
        };
        v.run(f.db->conn(), QDate(2024, 2, 1), QDate(2024, 2, 29), run);
        m_printed << v.printed;
        m_lastText = v.lastText;
    }
};

LAB_TEST_MAIN(TestStatisticsLaunchers)
#include "tst_statisticslaunchers.moc"
