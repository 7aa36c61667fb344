// The working lists, the catalogue lists, the exam list and the cost-center
// slip printed through their launchers and windows from the demo hospital
// with its history: every value reaches its template in the launcher's
// order, and each print-out has pages and shows no message.
#include "databases/databases.h"
#include "launcherfixture.h"
#include "platform/reporting/output.h"
#include "platform/ui/prompt.h"
#include "reports/frmitemsexams.h"
#include "session/modmain.h"

#include <QRadioButton>

using namespace lab;

// Prints reports from one loaded demo hospital and checks the text that comes out. initTestCase()
// loads the data once and points the engine at the real templates; the tests then wrap a launcher
// call or some clicks in print(), which adds one summary per print-out to m_printed and keeps the
// full text of the last one in m_lastText. The database is shared by the whole run, so a test that
// changed it would affect those after it. Besides the text, the tests require that no prompt was
// shown.
class TestReportLists : public QObject {
    Q_OBJECT

    test::LauncherFixture f;
    QStringList m_printed;  // caption, pages and first line of each print-out
    QString m_lastText;     // the whole text of the last print-out

    // Needs a started fixture, because it works on f.db. The demo data goes in before the history
    // that builds on it, and the reports folder is set last so that it replaces any folder chosen
    // by the start.
    void useRealTemplates()
    {
        f.db->loadDemo();
        databases::loadDemoHistory(f.db->conn());
        // The pinned day is also the last day of the range print() passes, so "today" in a report
        // falls inside the printed period on whatever day the test runs.
        f.db->conn().pinClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        // QStringLiteral takes only a string literal, so the build must define the macro as a
        // quoted path.
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
    }

private slots:
    // One demo hospital for every print-out: they only read it.
    void initTestCase()
    {
        f.start();
        useRealTemplates();
    }
    void cleanupTestCase() { f.stop(); }
    // Runs before every data row, so m_printed.size() counts the print-outs of the current row
    // alone. m_lastText is not cleared and keeps the previous text until the next print().
    void init() { m_printed.clear(); }

    void launchers_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("heading");
        QTest::newRow("pending results") << "PrintPendingResults" << "" << "LIST OF REQUESTS WITHOUT RESULTS";
        QTest::newRow("processed requests") << "PrintProcessedRequests" << "" << "IN-PATIENT REQUESTS PROCESSED FROM STATIONS";
        // The five comm rows share one launcher and differ only in the letter, so their headings
        // prove that the letter reached the report.
        QTest::newRow("comm A") << "PrintCommRequest" << "A" << "COMMUNICATION REQUESTS";
        QTest::newRow("comm P") << "PrintCommRequest" << "P" << "PROCESSED REQUESTS";
        QTest::newRow("comm U") << "PrintCommRequest" << "U" << "PENDING REQUESTS";
        QTest::newRow("comm S") << "PrintCommRequest" << "S" << "STAT REQUESTS";
        QTest::newRow("comm R") << "PrintCommRequest" << "R" << "ROUTINE REQUESTS";
        QTest::newRow("exams with specimen") << "PrintExamsWithSpecimen" << "" << "LABORATORY EXAMS WITH SPECIMEN";
        QTest::newRow("profile exams") << "PrintProfileExams" << "" << "LABORATORY PROFILE EXAMS WITH SPECIMEN";
        QTest::newRow("result entry profiles") << "PrintResultEntryProfile" << "" << "LABORATORY RESULT ENTRY PROFILES";
        QTest::newRow("normal values") << "PrintResultNormalValues" << "" << "LABORATORY NORMAL VALUES";
        QTest::newRow("station pending") << "PrintCommPendingRequests" << "" << "PENDING REQUESTS FROM THE NURSING STATIONS";
        QTest::newRow("station processed") << "PrintCommProcessedRequests" << "" << "PROCESSED REQUESTS FROM THE NURSING STATIONS";
        QTest::newRow("LRA logbook in") << "PrintLRALogbook" << "0" << "LRA LOGBOOK - IN-PATIENTS";
        QTest::newRow("LRA logbook out") << "PrintLRALogbook" << "1" << "LRA LOGBOOK - OUT-PATIENTS";
        QTest::newRow("LRA summary in") << "PrintLRASummary" << "0" << "LRA LOGBOOK SUMMARY - IN-PATIENTS";
        QTest::newRow("LRA summary out") << "PrintLRASummary" << "1" << "LRA LOGBOOK SUMMARY - OUT-PATIENTS";
        QTest::newRow("laboratory logbook") << "PrintLogbookReport" << "" << "LABORATORY LOGBOOK REPORT";
        QTest::newRow("insurer logbook") << "PrintPhilHealthLogbook" << "3" << "LABORATORY PHILHEALTH LOGBOOK";
        QTest::newRow("electrolytes") << "PrintElectrolytes" << "" << "REPORT FOR ELECTROLYTES TEST";
    }

    void launchers()
    {
        QFETCH(QString, launcher);
        QFETCH(QString, kind);
        QFETCH(QString, heading);
        ui::ScopedScriptedPrompts prompts;
        // An empty kind is sent as an invalid QVariant, meaning no argument, and not as a QVariant
        // holding an empty text. "comm U" sends "U"; "pending results" sends nothing.
        print([&] { reports::runLauncher(launcher, kind.isEmpty() ? QVariant() : QVariant(kind)); });
        // Checked before the count, so that a launcher that stopped with a message fails with that
        // message rather than with a bare 0 against 1.
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(m_printed.size(), 1);
        QVERIFY2(m_printed.first().contains(heading), qPrintable(m_printed.first()));
        // A report without data can still carry its heading, so the heading alone would not show
        // that records were printed.
        QVERIFY2(!m_printed.first().contains(QStringLiteral("No records")), qPrintable(m_printed.first()));
    }

    // The result logbooks of the section the logbook pick left behind.
    void sectionLogbooks_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("heading");
        QTest::newRow("normal values") << "PrintLogbookNormalValues" << "NORMAL VALUES LOGBOOK";
        QTest::newRow("short form") << "PrintLogbookShortForm" << "LOGBOOK (SHORT FORM)";
    }

    void sectionLogbooks()
    {
        QFETCH(QString, launcher);
        QFETCH(QString, heading);
        // Sets by hand what the logbook pick would have left. It has to be done before the
        // launcher runs, since no argument carries the section.
        modMain().CurrentSection = QStringLiteral("1");
        modMain().CurrentSectionName = QStringLiteral("HEMATOLOGY");
        ui::ScopedScriptedPrompts prompts;
        print([&] { reports::runLauncher(launcher); });
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(m_printed.size(), 1);
        QVERIFY2(m_printed.first().contains(heading), qPrintable(m_printed.first()));
        // The summary in m_printed holds just the caption, page count and first line, so the
        // section line is looked for in the whole text.
        QVERIFY2(m_lastText.contains(QStringLiteral("SECTION: HEMATOLOGY")), qPrintable(m_lastText.left(400)));
    }

    // The logbooks of a result sheet, through the logbook pick as the menu
    // runs them, and the electrolyte panels: each shows its items side by
    // side from the history's results.
    void sheetLogbooks_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("shown");  // texts the print-out must hold
        QTest::newRow("urinalysis") << "PickLogbookSection" << 5
                                    << QStringList{"URINALYSIS LOGBOOK", "Urinalysis result sheets of every section", "YELLOW", "MICROSCOPIC FINDINGS", "/hpf"};
        QTest::newRow("fecalysis") << "PickLogbookSection" << 2 << QStringList{"FECALYSIS LOGBOOK", "Fecalysis and stool-examination result sheets of every section", "BROWN", "FORMED"};
        QTest::newRow("blood gas") << "PickLogbookSection" << 1 << QStringList{"ARTERIAL BLOOD GAS LOGBOOK", "Blood gases (report group BLOOD GAS) of every section", "7.4"};
        QTest::newRow("electrolytes") << "PrintElectrolytes" << 0 << QStringList{"REPORT FOR ELECTROLYTES TEST", " | 1.", " Na, "};
    }

    void sheetLogbooks()
    {
        QFETCH(QString, launcher);
        QFETCH(int, kind);
        QFETCH(QStringList, shown);
        ui::ScopedScriptedPrompts prompts;
        // Here 0 means no argument, as in the electrolytes row; other kinds travel as numbers,
        // unlike the letters and digits sent as text in launchers().
        print([&] { reports::runLauncher(launcher, kind ? QVariant(kind) : QVariant()); });
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(m_printed.size(), 1);
        // This notice is printed inside the report and raises no prompt, so the prompt check above
        // would miss it.
        QVERIFY2(!m_lastText.contains(QStringLiteral("No results for this period.")), qPrintable(m_lastText.left(400)));
        for (const QString& t : shown)
            QVERIFY2(m_lastText.contains(t), qPrintable(t + QStringLiteral(" in ") + m_lastText.left(1500)));
    }

    void windows()
    {
        ui::ScopedScriptedPrompts prompts;
        frmItemsExams items;
        frmVerification slip;
        // Picks a number that starts with H and ends with L; MIN makes it the same one on every
        // run over the same data.
        slip.txtDocNumber->setText(f.db->conn().scalar(QStringLiteral("SELECT MIN(RefNum) FROM LABORATORY..tbLabMaster WHERE RefNum LIKE 'H%L'")).toString());
        // Four clicks make three print-outs: the list with active exams, the same list after
        // optItem_1 switches to all exams, and the slip. They run inside one print() call, so
        // their order in m_printed is the order of the clicks.
        print([&] {
            items.cmdLabExams_0->click();
            items.optItem_1->click();
            items.cmdLabExams_0->click();
            slip.cmdView_0->click();
        });
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(m_printed.size(), 3);
        QVERIFY(m_printed.at(0).contains(QStringLiteral("Active exams only")));
        QVERIFY(m_printed.at(1).contains(QStringLiteral("All exams")));
        // The title is matched letter for letter as the slip prints it. A barcode shows up in the
        // collected text as a bracketed marker with its value, and the H is the first letter of
        // the number chosen above.
        QVERIFY2(m_printed.at(2).startsWith(QStringLiteral("Cost Center Nuber")) && m_printed.at(2).contains(QStringLiteral("[barcode code128 H")),
                 qPrintable(m_printed.at(2)));
    }

private:
    // Runs what prints, rendering each report the viewer would show.
    template <class F>
    void print(F&& run)
    {
        // Lives for this one call. run is finished before print() returns, so the callers' lambdas
        // may capture their locals by reference.
        test::ViewerPrints v;
        v.run(f.db->conn(), QDate(2024, 2, 1), QDate(2024, 3, 5), run);
        // Summaries are appended while the text below is replaced: after the three print-outs of
        // windows(), m_printed has three entries but m_lastText covers the slip alone.
        m_printed << v.printed;
        m_lastText = v.lastText;
    }
};

LAB_TEST_MAIN(TestReportLists)
#include "tst_reportlists.moc"
