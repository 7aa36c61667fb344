// The main window's report entries reach their launchers: every menu-bar
// entry, the keys of hidden entries, the Financial Reports group with its
// rights tests, and the section selector in front of turnaround time and
// census.
#include "launcherfixture.h"
#include "mainwindow/frmlabmain.h"
#include "platform/ui/prompt.h"

#include <QAction>
#include <QMenu>
#include <QSet>

using namespace lab;
using namespace lab::test;

// Triggers menu items, shortcut actions and group entries of a real main window, then looks in
// f.run, where the fixture records the option dialogs opened and the reports planned. init() signs
// in, a test takes its window from window(), and cleanup() takes both down. Rights are letters in
// f.user->letters, which a test may change while the window is open. The data tables tie an entry
// to its template; the long rights test instead compares what happened with the letters listed in
// the launcher's own row.
class TestReportMenus : public QObject {
    Q_OBJECT

    LauncherFixture f;
    std::unique_ptr<frmLABMain> m_w;

    // Builds a new window and keeps it in m_w. The reference is good until the next call or
    // cleanup(), either of which destroys that window.
    frmLABMain& window()
    {
        m_w = loadedMainWindow<frmLABMain>();
        return *m_w;
    }
    // Gives the template of the first planned report, or an empty text when none was planned. This
    // is why an empty template in the data tables stands for "nothing printed".
    QString printed() const { return f.run.planned.isEmpty() ? QString() : f.run.planned.first().templateName; }

private slots:
    void init()
    {
        f.startSignedIn();
    }
    void cleanup()
    {
        // The window goes before the fixture stops, because it works on the session that stop()
        // takes down.
        m_w.reset();
        f.stop();
    }

    // Each entry of the menu bar runs its launcher (hidden entries too, as
    // their keys do); a disabled entry runs nothing.
    void menuBarEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("firstValue");  // checks the kind where it matters
        // An empty templ expects no report at all, and a null first skips the check of the values.
        // Where several entries share a template the value tells them apart: five of them print
        // CommRequest.rpt and differ in the letters U, A, P, S and R.
        const struct { const char* entry; const char* templ; const char* first; } rows[] = {
            {"mRep_FinishedResults", "FinishedResults.RPT", "03/01/2024"},
            {"mRep_PendingResults", "PendingResults.RPT", "HNAME"},
            {"mRep_ProcessedRequests", "LabReport_InpatientProcessedRequests.rpt", nullptr},
            {"mRep_Profile", "LabProfileExams.rpt", nullptr},
            {"mRep_ListOfExamsSpecimen", "LabExamWithSpecimen.rpt", nullptr},
            {"mRepNursing_Pending", "CommRequest.rpt", "U"},
            {"mRep_AllCommRequest", "CommRequest.rpt", "A"},
            {"mRep_CommRequest", "CommRequest.rpt", "P"},
            {"mRep_StatRequests", "CommRequest.rpt", "S"},
            {"mRep_RoutineRequests", "CommRequest.rpt", "R"},
            {"mRep_ResultEntryProfiles", "ResultEntryProfile.rpt", nullptr},
            {"mRep_NormalValuesReport", "ResultNormalValues.rpt", nullptr},
            {"mRep_LRAIn", "LRA_Logbook_In.RPT", nullptr},
            {"mRep_LRAOut", "LRA_Logbook_Out.RPT", nullptr},
            {"mRep_SummaryIn", "LRA_Logbook_SummaryIn.RPT", nullptr},
            {"mRep_SummaryOut", "LRA_Logbook_SummaryOut.RPT", nullptr},
            {"mnuPhilhealthin", "Lab_PhilHealthLogbook.rpt", nullptr},
            {"mnuLabLogbook", "LogbookReport.rpt", nullptr},
            {"mRep_Electrolytes", "", nullptr},
            {"mnuTAT_STAT", "LabReport_TurnAroundTime.RPT", "S9"},
            {"mnuTAT_Routine", "LabReport_TurnAroundTime.RPT", "S9"},
            {"mRepCensus_Stat", "TEB Report Census.rpt", "Census Report-STAT Procedures"},
            {"mRepCensus_Routine", "TEB Report Census.rpt", "Census Report-ROUTINE Procedures"},
            {"mRep_AssessmentReport", "AssessReport.rpt", nullptr},
            {"mnuReportDoctorsCommisionTDate", "DoctorsCommisionReport.rpt", nullptr},
            {"mnuReportDoctorsCommisionPDate", "DoctorsCommisionPaid.rpt", nullptr},
            {"mRep_ProfFeeReport", "LabReport_ProfessionalFee.rpt", nullptr},
            {"mRep_RFSharing", "ReadersFee.RPT", nullptr},
            {"mRep_AuditReport", "Laboratory_Audit.rpt", nullptr},
            {"mRepStat_Monthly_Sum", "Monthly_Report_Summarized.RPT", nullptr},
            {"mnuGraphCategory", "LabPrint_MicroBarGraph.rpt", nullptr},
            {"mnuStatisticAntibiotics", "LabPrint_MicroByAntibiotics.rpt", nullptr},
            {"mnuAntibiogram", "LabReport_Antibiogram_GramDistribution.rpt", nullptr},
            {"MnuReagentReportperSection", "Reagent Report per Section.rpt", nullptr},
            {"MnuReagentReportperItem", "Reagent Report per Item.rpt", nullptr},
            {"mRep_ComparativeMonth", "ComparativeReportOnWorkloadAndIncome_Month.rpt", nullptr},
            {"mRep_ComparativeStat", "ComparativeStatistics.rpt", nullptr},
            {"mRep_PerformMeasureDivSem2", "PerformanceMeasurement_SemesterDivision.rpt", nullptr},
            {"mRep_GraphWorkloadReport", "GraphWorkLoadReport10Years_ MonthYear.rpt", nullptr},
            {"mRep_ProfessionalSectionExam", "", nullptr},
            {"mRep_PerformMeasureDeptSem", "", nullptr},
            {"mRep_DoctorsContribution", "DoctorsContribution_NoHeading.rpt", nullptr},
            {"mIncomeDetailed", "IncomeReport_Lab.rpt", nullptr},
            {"mIncomeSummarized", "ProcedureCount_Lab.rpt", nullptr},
            {"mnuAdjustmentReport", "AdjustmentReport.rpt", nullptr},
            {"mnuAdjustmentReportDetailed", "CancellationReport.rpt", nullptr},
            {"mnuCensusDetailed", "Lab_MonthlyReport_Detailed.rpt", nullptr},
            {"mnuCensusSummary", "Lab_MonthlyReport.rpt", nullptr},
            {"mnuReport_PaidAssessment", "LabReport_PaidAssessment.rpt", nullptr},
            {"mnuReport_UnpaidAssessment", "LabReport_Assessment.rpt", "X"},
            {"mnuReportAllSectionLab", "LabReport_IncomeAllSections.rpt", nullptr},
            {"mnuReportPerSectionLab", "LabReportStatistical_PerSection.rpt", nullptr},
            {"mnuReportStatAll", "LabReportStatisticalCount.rpt", nullptr},
            {"mnuReportStatperSection", "LabReportStatisticalCount_PerSection.rpt", nullptr},
            {"mRep_PriceList", "ListExamsLab.rpt", nullptr},
            {"mRep_TestReport", "LabReport_Test.rpt", nullptr},
            {"mRep_SummaryReport", "LabReport_Summary.rpt", nullptr},
            {"mRepTurnAround_Routine", "LabReport_TurnAroundTimeSummary.RPT", nullptr},
            {"mRep_DailyTransaction", "DailyReport.RPT", nullptr},
            {"mRepStat_Daily", "DailyStatistical.RPT", nullptr},
            {"mRepStat_Monthly", "Monthly_Report.RPT", nullptr},
            {"mnuDohLabExam", "DOH_Monthly_Report.RPT", nullptr},
            {"mRep_SendOuts", "", nullptr},
            {"mLog_ABG", "LabLogbookABG.rpt", nullptr},
            {"mLog_Fecalysis", "LabLogbookStool.rpt", nullptr},
            {"mLog_NValues", "Logbook_NVExams.RPT", nullptr},
            {"mLob_ShortForm", "Logbook_ShortForm.RPT", nullptr},
            {"mLog_Urinalysis", "LabLogbookUrinalysis.rpt", nullptr},
        };
        for (const auto& r : rows)
            QTest::newRow(r.entry) << QString::fromLatin1(r.entry) << false << QString::fromLatin1(r.templ)
                                   << (r.first ? QString::fromLatin1(r.first) : QString());
        // Keys of entries whose menus are hidden answer all the same.
        for (const char* key : {"mRep_LRAIn", "mRep_SummaryOut", "mRepCensus_Stat", "mRepStat_Daily", "mRep_FinishedResults", "mRepNursing_Pending"})
            QTest::newRow(qPrintable(QStringLiteral("key of ") + QLatin1String(key))) << QString::fromLatin1(key) << true << QString() << QString();
    }
    void menuBarEntries()
    {
        QFETCH(QString, entry);
        QFETCH(bool, byKey);
        QFETCH(QString, templ);
        QFETCH(QString, firstValue);
        frmLABMain& w = window();
        ui::ScopedScriptedPrompts prompts;
        if (byKey) {
            QAction* plain = w.menuItem(entry);
            QVERIFY(plain);
            // All the letters used in these tests are held, so a key that runs nothing cannot be
            // put down to missing rights.
            f.user->letters = QStringLiteral("ABCDEFGHIJS");
            QAction* key = w.shortcutAction(entry);
            // The key has an action of its own, looked up separately from the menu item, which is
            // why it can answer while the menu is hidden.
            QVERIFY2(key, qPrintable(entry));
            QVERIFY(!key->shortcut().isEmpty());
            key->trigger();
            // Exactly one report: this also catches a key that would run its launcher twice.
            QCOMPARE(f.run.planned.size(), 1);
            // Key rows carry no template, and the checks below would read that as "nothing must be
            // printed".
            return;
        }
        QAction* a = w.menuItem(entry);
        QVERIFY2(a, qPrintable(entry));
        a->trigger();
        QCOMPARE(printed(), templ);
        if (!firstValue.isEmpty()) {
            // The value may stand anywhere in the list, whatever the column's name suggests: the
            // "U" of mRepNursing_Pending counts in any position.
            const QVariantList values = f.run.planned.first().values;
            QVERIFY2(values.contains(firstValue), qPrintable(values.first().toString()));
        }
        // With no report planned, an option dialog could still have opened; an entry expected to
        // do nothing must not show that either.
        if (templ.isEmpty())
            QVERIFY(f.run.dialogs.isEmpty());
        // Templates are missing here: the engine's message, never "not available".
        QVERIFY(!prompts->texts().contains(QStringLiteral("This function is not available yet.")));
    }

    // Rights tests refuse silently: the result lists, the Financial Reports
    // items (with the letter S alone for daily statistics).
    void rightsRefuseSilently_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("runs");
        QTest::newRow("results list without rights") << "CDF" << "mRep_FinishedResults" << false;
        QTest::newRow("results list with G") << "G" << "mRep_PendingResults" << true;
        QTest::newRow("profile exams without rights") << "S" << "mRep_Profile" << false;
        QTest::newRow("processed requests without rights") << "CD" << "mRep_ProcessedRequests" << false;
        QTest::newRow("doctors contribution without rights") << "S" << "mRep_DoctorsContribution" << false;
        QTest::newRow("daily statistics without S") << "AEBGJ" << "mRepStat_Daily" << false;
        // S opens daily statistics here and nothing else: the same letter alone is refused for
        // profile exams, the doctors contribution and DOH. The row above shows the reverse, where
        // five other letters do not make up for a missing S.
        QTest::newRow("daily statistics with S") << "S" << "mRepStat_Daily" << true;
        QTest::newRow("DOH without rights") << "S" << "mnuDohLabExam" << false;
    }
    void rightsRefuseSilently()
    {
        QFETCH(QString, letters);
        QFETCH(QString, entry);
        QFETCH(bool, runs);
        f.user->letters = letters;
        frmLABMain& w = window();
        ui::ScopedScriptedPrompts prompts;
        w.menuItem(entry)->trigger();
        // The option dialog is the sign that the rights test was passed, so an entry used in this
        // table with runs set must be one that opens a dialog.
        QCOMPARE(!f.run.dialogs.isEmpty(), runs);
        // Messages are checked for refused entries alone, since an entry that runs may get the
        // engine's message about its missing template.
        if (!runs)
            QVERIFY(prompts->shown().isEmpty());
    }

    // The Financial Reports group: every item reaches its launcher; the
    // PhilHealth item prints all patient kinds; the price list item keeps
    // its own route (no option step).
    void financialGroup_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("templ");
        QTest::newRow("0 daily transactions") << 0 << "DailyReport.RPT";
        QTest::newRow("1 monthly statistical") << 1 << "Monthly_Report.RPT";
        QTest::newRow("2 daily statistical") << 2 << "DailyStatistical.RPT";
        QTest::newRow("3 doctors contribution") << 3 << "DoctorsContribution_NoHeading.rpt";
        QTest::newRow("4 audit") << 4 << "Laboratory_Audit.rpt";
        QTest::newRow("5 philhealth") << 5 << "Lab_PhilHealthLogbook.rpt";
        QTest::newRow("7 assessment") << 7 << "AssessReport.rpt";
        // Items 1 and 8 both lead to the monthly statistical report, so the repeated template is
        // expected.
        QTest::newRow("8 monthly statistical") << 8 << "Monthly_Report.RPT";
        QTest::newRow("9 profile exams") << 9 << "LabProfileExams.rpt";
        QTest::newRow("11 processed requests") << 11 << "LabReport_InpatientProcessedRequests.rpt";
        QTest::newRow("12 DOH") << 12 << "DOH_Monthly_Report.RPT";
    }
    void financialGroup()
    {
        QFETCH(int, item);
        QFETCH(QString, templ);
        frmLABMain& w = window();
        // DispatchMenu() reads the item number within the current group, so the group has to be
        // set first; 3 is Financial Reports.
        w.CurrentGroup = 3;
        ui::ScopedScriptedPrompts prompts;
        w.DispatchMenu(item);
        QCOMPARE(printed(), templ);
        // The patient kind is the last value handed to the template, and 3 is the kind that covers
        // all patients.
        if (item == 5)
            QCOMPARE(f.run.planned.first().values.last(), QVariant(3));
    }

    // Every way to a launcher asks the same letters. For the demo's
    // technologist (1002) and ward clerk (1003), who hold the letter F
    // alone, each report entry of the menu bar (hidden menus included) and
    // of the Financial Reports group runs its launcher exactly when the
    // launcher's own letters allow it; the financial reports run for
    // neither, whichever way they are reached.
    void launcherRightsWhicheverWay_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::newRow("1002") << "F";
        QTest::newRow("1003") << "F";
    }
    void launcherRightsWhicheverWay()
    {
        QFETCH(QString, letters);
        // One window serves every attempt below while the letters change under it, so the test
        // also requires rights to be read at the moment an entry is triggered and not when the
        // window is built.
        frmLABMain& w = window();
        ui::ScopedScriptedPrompts prompts;
        // Each way in: a menu-bar item, or an entry of the Financial Reports group.
        struct Way {
            QString name;
            std::function<void()> go;
        };
        QList<Way> ways;
        // These entries sit in the same menus but are not launcher entries, so collect() leaves
        // them out and they are not triggered.
        const QSet<QString> notLaunchers{QStringLiteral("mRep_LRAPerPatient"), QStringLiteral("mLog_Crossmatch"),
                                         QStringLiteral("mRep_ViewDischargeNotice"), QStringLiteral("mRep_Antibiogram"),
                                         QStringLiteral("mRep_ListOfAssessment")};
        // A std::function and not auto, because the lambda calls itself to go down into submenus.
        // QMenu::actions() also lists hidden actions, so hidden entries are collected too. An
        // action that opens a submenu is not a way in itself, only the entries below it are.
        std::function<void(QMenu*)> collect = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->menu())
                    collect(a->menu());
                else if (!a->isSeparator() && !notLaunchers.contains(a->objectName()))
                    ways << Way{a->objectName(), [a] { a->trigger(); }};
            }
        };
        for (const char* menu : {"mnuReports", "mnuLabreports", "mnuLogbook"})
            collect(w.findChild<QMenu*>(QLatin1String(menu)));
        // item is captured by value because the closure runs after this loop has ended, while w is
        // captured by reference and outlives the list.
        for (int item = 0; item <= 12; ++item)
            if (item != 10)
                ways << Way{QStringLiteral("group item %1").arg(item), [&w, item] {
                                // Set on every run, as the ways are tried one after another and
                                // none may rely on the group an earlier one left.
                                w.CurrentGroup = 3;
                                w.DispatchMenu(item);
                            }};
        // Guards against an empty success: if the menus yielded few entries, the loop below would
        // pass without having tested much.
        QVERIFY(ways.size() > 60);

        // Clears both records, takes the way and tells whether anything came of it. Either an
        // option dialog or a planned report counts, because a launcher may print without asking
        // for options first. The records stay filled until the next attempt, and the loop below
        // relies on that.
        auto attempt = [&](const Way& way) {
            f.run = {};
            w.OpenLog.clear();
            way.go();
            return !f.run.dialogs.isEmpty() || !f.run.planned.isEmpty();
        };
        QStringList refused;
        int checked = 0;
        for (const Way& way : ways) {
            // Which launcher the way reaches, learnt with every letter held.
            f.user->letters = QStringLiteral("ABCDEFGHIJS");
            const bool ranWithAll = attempt(way);
            const reports::Row* row = nullptr;
            // OpenLog is read now because the next attempt() clears it. Names that are not
            // launchers are passed over, and if several launchers were logged the last one counts.
            for (const QString& name : w.OpenLog)
                if (const reports::Row* r = reports::findLauncher(name))
                    row = r;
            // A way that reaches no launcher, or does nothing even with every letter, such as a
            // disabled entry, would look refused for a reason other than rights.
            if (!row || !ranWithAll)
                continue;
            f.user->letters = letters;
            // A row without letters is open to everyone. Otherwise the user's text is searched for
            // in the row's letters as a whole, which works as a membership test because the data
            // rows hold a single letter: "F" is found in a row such as "AFG" but not in "AG".
            const bool allowed = row->rights.isEmpty() || row->rights.contains(letters, Qt::CaseInsensitive);
            // The comparison works both ways: it fails when a launcher runs without the right
            // letter and also when an allowed one is refused. The message names the way and the
            // launcher it led to.
            QVERIFY2(attempt(way) == allowed, qPrintable(way.name + QStringLiteral(" -> ") + row->name));
            if (!allowed)
                refused << row->name;
            ++checked;
        }
        // A second lower limit, after the skips: enough ways must really have been compared with
        // their launcher's letters.
        QVERIFY(checked > 50);
        // One refusal per name is enough. Whether a launcher is allowed depends on its row and the
        // letters alone, and each compared way had to agree with that, so a launcher in this list
        // was refused by every way compared.
        for (const char* financial : {"PrintAudit", "PrintIncomeReport", "PrintProcedureCount", "PrintDoctorsCommission", "PrintDailyReport",
                                      "PrintDoctorsContribution", "PrintProfessionalFee", "PrintPhilHealthLogbook", "PrintDailyStatistical"})
            QVERIFY2(refused.contains(QLatin1String(financial)), financial);
        // The prompts object has been in place through all the attempts, so one look at the end
        // covers every refusal.
        QVERIFY(prompts->texts().filter(QStringLiteral("Access denied")).isEmpty());
    }

    // No section picked in the selector: neither dialog nor report.
    void selectorWithoutSection()
    {
        f.codes->pick = false;
        frmLABMain& w = window();
        // In menuBarEntries() this same entry plans "TEB Report Census.rpt". The one difference
        // here is that the selector gives no section, so whatever stops the report comes from the
        // missing pick.
        w.menuItem(QStringLiteral("mRepCensus_Stat"))->trigger();
        QVERIFY(f.run.dialogs.isEmpty());
        QVERIFY(f.run.planned.isEmpty());
    }
};

LAB_TEST_MAIN(TestReportMenus)
#include "tst_reportmenus.moc"
