// The report launchers: every row and kind of the table run with scripted
// dialog answers through the real report engine, cancel in every dialog,
// the added steps (section picks, send-outs, logbooks, the sample entry,
// the price-list option) and the engine's failures.
#include "launcherfixture.h"
#include "platform/ui/prompt.h"

using namespace lab;
using namespace lab::test;

namespace {

// "$SD" and "$ED" stand for the dialog's dates, "$EMP" for the user's name;
// "#n" is a whole number, anything else a text.
QVariantList expand(const QString& pattern)
{
    // A null pattern gives an empty list, while an empty but non-null one gives one empty text.
    // The difference matters because the number of values is compared as well as their contents.
    QVariantList out;
    if (pattern.isNull())
        return out;
    // The loop variable is a copy because each piece is rewritten below. Empty pieces are kept:
    // "#2||1001" becomes the whole number 2, an empty text and the text "1001", so an empty value
    // holds its position in the list.
    for (QString v : pattern.split(QLatin1Char('|'))) {
        v.replace(QStringLiteral("$SD"), QStringLiteral("03/01/2024"))
            .replace(QStringLiteral("$ED"), QStringLiteral("03/31/2024"))
            .replace(QStringLiteral("$EMP"), QStringLiteral("TESTER, ANNA"));
        // "#1" becomes the int 1 and "1" stays a text. Both occur in the table: the PhilHealth
        // rows end in a whole number, the turnaround rows carry "1" or "0" as text.
        if (v.startsWith(QLatin1Char('#')))
            out << QVariant(v.mid(1).toInt());
        else
            out << QVariant(v);
    }
    return out;
}

// Writes each value with its type name, so a comparison fails on a wrong type even where the text
// is the same. For example, expand("HADDR|#2") reads "QString:HADDR, int:2", while "HADDR|2" reads
// "QString:HADDR, QString:2".
QString typed(const QVariantList& values)
{
    QStringList out;
    for (const QVariant& v : values)
        out << QString::fromLatin1(v.metaType().name()) + QLatin1Char(':') + v.toString();
    return out.join(QLatin1String(", "));
}

} // namespace

// The tests set the scripted answers on the fixture first (answerOk, gridAnswer, doctorCode,
// codes), then run a launcher by name, then read what was recorded in f.run, the log lines and
// modMain(). An answer set after the launcher has run has no effect on it.
class TestLaunchers : public QObject {
    Q_OBJECT

    LauncherFixture f;

private slots:
    // Qt Test calls this before every test function and again before every data row, so a row does
    // not inherit what an earlier one recorded.
    void init() { f.start(); }
    // Runs after each row even when a failed check has returned early from the test body, which is
    // why the tests never stop the fixture themselves.
    void cleanup() { f.stop(); }

    // One row for each launcher and kind tried. Every text column but the tag and launcher states
    // something the run must show exactly, letter case included: "Laboratory" and "LABORATORY" are
    // different databases to the comparison, and ".rpt" and ".RPT" are different template names.
    void everyRowAndKind_data()
    {
        QTest::addColumn<QString>("launcher");
        // A variant, because kinds are texts ("A"), whole numbers (PhilHealth 1 to 3) or booleans
        // (the STAT switch), and an invalid one stands for a launcher run without a kind.
        QTest::addColumn<QVariant>("kind");
        QTest::addColumn<QString>("dialog");  // the dialog shown, or empty
        QTest::addColumn<QString>("title");   // its title
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("database");
        // Written in the notation expand() reads, in the order the launcher must hand the values
        // over.
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("subreports");  // "name@database:values" joined by ";;"
        // The viewer's caption, kept apart from the dialog's title because the two often differ
        // for one launcher.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("tree");

        const QVariant none;
        const QString de = QStringLiteral("frmDateEntry");
        // The values are streamed in the order of the addColumn calls above, and Qt Test checks
        // their types by position, so a new column has to be added at the same place in both.
        // newRow copies the tag, so a temporary from qPrintable is good enough for the call.
        auto add = [](const char* tag, const QString& launcher, const QVariant& kind, const QString& dialog, const QString& title,
                      const QString& templ, const QString& database, const QString& values, const QString& subs, const QString& caption,
                      bool tree = false) {
            QTest::newRow(tag) << launcher << kind << dialog << title << templ << database << values << subs << caption << tree;
        };
        // The commonest list: both dates, then name and address. Rows whose launcher uses another
        // order or other values spell their list out, as the pending results below do with the
        // dates last.
        const QString S4 = QStringLiteral("$SD|$ED|HNAME|HADDR");

        // Request and result lists.
        add("finished results", "PrintFinishedResults", none, de, "List of Requests With Results", "FinishedResults.RPT", "Laboratory", S4, "",
            "List of Requests With Results");
        add("pending results", "PrintPendingResults", none, de, "List of Requests Without Results", "PendingResults.RPT", "Laboratory",
            "HNAME|HADDR|$SD|$ED", "", "List of Requests Without Results");
        add("processed requests", "PrintProcessedRequests", none, de, "Inpatient Processed Requests", "LabReport_InpatientProcessedRequests.rpt",
            "Laboratory", S4, "", "List of Processed Requests From Stations");
        // Each letter is paired with the wording handed over as the sixth value; the letter itself
        // is the first. "X" has no wording, so its pattern ends in a separator and still expands
        // to six values, the last an empty text.
        const char* comm[][2] = {{"A", "Communication Requests"}, {"P", "Processed Requests"}, {"U", "Pending Requests"},
                                 {"S", "STAT Requests"}, {"R", "ROUTINE Requests"}, {"X", ""}};
        for (const auto& c : comm)
            add(qPrintable(QStringLiteral("comm request ") + QLatin1String(c[0])), "PrintCommRequest", QString::fromLatin1(c[0]), de,
                "Communication Requests", "CommRequest.rpt", "Laboratory",
                QLatin1String(c[0]) + QStringLiteral("|$SD|$ED|HNAME|HADDR|") + QLatin1String(c[1]), "", "Laboratory Communication Request");
        // An empty dialog column means the report opens at once: the run must then show the viewer
        // and nothing before it, and the title check is skipped.
        add("exams with specimen", "PrintExamsWithSpecimen", none, "", "", "LabExamWithSpecimen.rpt", "Laboratory",
            "HADDR|Laboratory Exams With Specimen", "", "Laboratory Exams With Specimen");
        add("profile exams", "PrintProfileExams", none, "", "", "LabProfileExams.rpt", "Laboratory", "HADDR|Laboratory Profile Exams With Specimen", "",
            "Laboratory Profile Exams With Specimen");
        add("result entry profiles", "PrintResultEntryProfile", none, "", "", "ResultEntryProfile.rpt", "Laboratory", "HNAME|HADDR", "",
            "Laboratory Profiles Report");
        add("normal values", "PrintResultNormalValues", none, "", "", "ResultNormalValues.rpt", "Laboratory", "HNAME|HADDR", "",
            "Laboratory Normal Values Report");

        // Logbooks.
        const QString lraSub = QStringLiteral("SummaryReport@LABORATORY:HNAME|HADDR|$SD|$ED");
        // Kind "0" takes the "In" template, while "1" and the unlisted "7" both take the "Out"
        // one. All three fill the same subreport, whose four values differ from the three of the
        // main report.
        add("LRA in", "PrintLRALogbook", QStringLiteral("0"), de, "LRA Logbook", "LRA_Logbook_In.RPT", "LABORATORY", "HADDR|$SD|$ED", lraSub, "LRA Logbook");
        add("LRA out", "PrintLRALogbook", QStringLiteral("1"), de, "LRA Logbook", "LRA_Logbook_Out.RPT", "LABORATORY", "HADDR|$SD|$ED", lraSub, "LRA Logbook");
        add("LRA other", "PrintLRALogbook", QStringLiteral("7"), de, "LRA Logbook", "LRA_Logbook_Out.RPT", "LABORATORY", "HADDR|$SD|$ED", lraSub, "LRA Logbook");
        // The summaries choose their template by the same kinds but have no subreport, and their
        // dialog title differs from the logbook's while the viewer's caption stays the same.
        add("LRA summary in", "PrintLRASummary", QStringLiteral("0"), de, "LRA Summary Report", "LRA_Logbook_SummaryIn.RPT", "LABORATORY", "HADDR|$SD|$ED", "",
            "LRA Logbook");
        add("LRA summary out", "PrintLRASummary", QStringLiteral("1"), de, "LRA Summary Report", "LRA_Logbook_SummaryOut.RPT", "LABORATORY", "HADDR|$SD|$ED",
            "", "LRA Logbook");
        // The kind goes in as a whole number and must come out as one in the last place. arg()
        // applies to the second literal alone, so k = 2 gives the four common values, the heading
        // and the int 2.
        for (int k = 1; k <= 3; ++k)
            add(qPrintable(QStringLiteral("PhilHealth %1").arg(k)), "PrintPhilHealthLogbook", k, de, "Laboratory Philhealth Logbook",
                "Lab_PhilHealthLogbook.rpt", "Laboratory", S4 + QStringLiteral("|Laboratory Philhealth Logbook|#%1").arg(k), "",
                "Laboratory Philhealth Logbook");
        add("laboratory logbook", "PrintLogbookReport", none, de, "Laboratory Logbook Report", "LogbookReport.rpt", "Laboratory",
            "HNAME|HADDR|Laboratory Logbook Report|$SD|$ED|$EMP", "", "Laboratory Logbook Report");
        add("electrolytes", "PrintElectrolytes", none, de, "ELECTROLYTES TEST", "Lab_Report_Electrolytes.rpt", "Laboratory",
            S4 + "|REPORT FOR ELECTROLYTES TEST", "", "ELECTROLYTES TEST");

        // Turnaround time and census by the STAT switch.
        add("TAT STAT", "PrintTurnAroundTime", true, de, "Turnaround Time Report (STAT)", "LabReport_TurnAroundTime.RPT", "LABORATORY",
            "CSEC|$SD|$ED|1|HNAME|HADDR", "", "Quality Control: Detailed Turnaround-Time for Laboratory Procedures (STAT)", true);
        // The STAT switch shows in three places: the dialog's title, the caption and the fourth
        // value, "1" for true and "0" for false, handed over as text. These two rows also expect
        // the viewer's group tree.
        add("TAT routine", "PrintTurnAroundTime", false, de, "Turnaround Time Report (Routine)", "LabReport_TurnAroundTime.RPT", "LABORATORY",
            "CSEC|$SD|$ED|0|HNAME|HADDR", "", "Quality Control: Detailed Turnaround-Time for Laboratory Procedures (Routine)", true);
        // The census takes the same switch but hands it over as "Y" or "N", and its first value
        // repeats the viewer's caption. The dialog's title is the same for both kinds.
        add("census STAT", "PrintCensusReport", true, de, "Census Report", "TEB Report Census.rpt", "LABORATORY",
            "Census Report-STAT Procedures|$SD|$ED|CSEC|Y", "", "Census Report-STAT Procedures");
        add("census routine", "PrintCensusReport", false, de, "Census Report", "TEB Report Census.rpt", "LABORATORY",
            "Census Report-ROUTINE Procedures|$SD|$ED|CSEC|N", "", "Census Report-ROUTINE Procedures");

        // Financial reports.
        add("assessment", "PrintAssessReport", none, de, "Laboratory Assessment Report", "AssessReport.rpt", "Laboratory", "$SD", "",
            "Laboratory Assessment Report");
        // Both kinds share title, caption and values, so the template is the one thing that tells
        // "A" from "B" here.
        add("commission A", "PrintDoctorsCommission", QStringLiteral("A"), de, "Doctor's Commision", "DoctorsCommisionReport.rpt", "Laboratory",
            S4 + "|$EMP", "", "Doctor's Commision");
        add("commission B", "PrintDoctorsCommission", QStringLiteral("B"), de, "Doctor's Commision", "DoctorsCommisionPaid.rpt", "Laboratory",
            S4 + "|$EMP", "", "Doctor's Commision");
        // This launcher has a dialog of its own, which gives a doctor's code besides the dates.
        // "D7" is the code the fixture enters; doctorCodeIsResetAtEachOpening covers the case
        // without one.
        add("professional fees", "PrintProfessionalFee", none, "frmDoctorDate", "Professional Fees", "LabReport_ProfessionalFee.rpt", "Laboratory",
            "HTITLE|HADDR|$SD|$ED|D7", "", "Summary of Professional Fees");
        add("readers fee", "PrintReadersFee", none, de, "Reader`s Fee Sharing", "ReadersFee.RPT", "Laboratory", "Microbiology|$SD|$ED", "",
            "Reader`s Fee Sharing");
        add("audit", "PrintAudit", none, de, "Laboratory Audit Report", "Laboratory_Audit.rpt", "Laboratory",
            "HNAME|HADDR|Laboratory Audit Report|LB|$SD|$ED", "", "Laboratory Audit Report");
        // "SEL" is the section code held in modMain() when the fixture starts, so the last value
        // shows that the launcher reads it from there.
        add("monthly summarized", "PrintMonthlySummarized", none, de, "Summarized Statistical Report", "Monthly_Report_Summarized.RPT", "Laboratory",
            "$SD|$ED|L|HNAME|HADDR|SEL", "", "Laboratory");

        // Microbiology and reagents.
        add("micro graph", "PrintMicroBarGraph", none, de, "Graph per Category Report", "LabPrint_MicroBarGraph.rpt", "Laboratory", "$SD|$ED|HADDR", "",
            "Laboratory");
        // The leading space belongs to the title: the comparison is exact and fails if it is
        // trimmed on one side only.
        add("micro antibiotics", "PrintMicroByAntibiotics", none, de, " Statistics Report of Antibiotics Used", "LabPrint_MicroByAntibiotics.rpt",
            "Laboratory", "$SD|$ED|HADDR", "", "Laboratory");
        add("gram distribution", "PrintAntibiogramGramDistribution", none, de, "Antibiogram Report", "LabReport_Antibiogram_GramDistribution.rpt",
            "Laboratory", "$SD|$ED|HNAME", "", "Laboratory");
        add("reagent per section", "PrintReagentPerSection", none, de, "Laboratory Reagent Report per Section", "Reagent Report per Section.rpt",
            "Laboratory", S4, "", "Laboratory Reagent Report per Section");
        add("reagent per item", "PrintReagentPerItem", none, de, "Laboratory Reagent Report per Item", "Reagent Report per Item.rpt", "Laboratory", S4,
            "", "Laboratory Reagent Report per Item");

        // Annual statistics: year 2023, division HTM, 2nd semester.
        struct Year { const char* launcher; const char* title; const char* templ; const char* values; const char* caption; };
        // A null caption stands for one equal to the title. The two semester launchers for a
        // division share template and title, so their third value, 1 or 2, is all that separates
        // them. The space inside some template names is part of the name and must be kept.
        const Year years[] = {
            {"PrintComparativeMonth", "Comparative Report Month", "ComparativeReportOnWorkloadAndIncome_Month.rpt", "2023|HTM|3",
             "Comparative Report on Workload and Income - Month"},
            {"PrintComparativeMonthPatientType", "Comparative Report Month/Patient Type", "ComparativeReportOnWorkloadAndIncome_MonthPatientType.rpt",
             "2023|HTM|3", "Comparative Report on Workload and Income - Month/Patient Type"},
            {"PrintComparativeSectionMonth", "Comparative Report Section/Month", "ComparativeReportOnWorkloadAndIncome_SectionMonth.rpt", "2023|HTM|2",
             "Comparative Report on Workload and Income - Section/Month"},
            {"PrintComparativeSectionPatientType", "Comparative Report Section/Patient", "ComparativeReportOnWorkloadAndIncome_SectionPatientType.rpt",
             "2023|HTM|1", "Comparative Report on Workload and Income - Section/Patient"},
            {"PrintComparativeStatistics", "Comparative Statistics", "ComparativeStatistics.rpt", "2023|2|1", "Comparative Statistics"},
            {"PrintIncomeReport10Years", "Income Report", "IncomeReport10Years_ MonthYear.rpt", "2023|HTM|2", "Income Report"},
            {"PrintWorkLoadReport10Years", "Workload Report", "WorkLoadReport10Years_ MonthYear.rpt", "2023|HTM|1", "Workload Report"},
            {"PrintProfServicesSectionExam", "Statistical Report On Professional Services",
             "StatisticalReportOnProfessionalServices_SectionExamName.rpt", "2023|HTM|5",
             "Statistical Report On Professional Services - Section/Examination"},
            {"PrintProfServicesSectionPatientType", "Statistical Report On Professional Services",
             "StatisticalReportOnProfessionalServices_SectionPatientType.rpt", "2023|HTM|5",
             "Statistical Report On Professional Services - Section/Patient Type"},
            {"PrintPerformanceAnnualDept", "Performance Measurement - Department/Annual", "PerformanceMeasurement_AnnualDept.rpt", "2023", nullptr},
            {"PrintPerformanceAnnualDivision", "Performance Measurement - Division/Annual", "PerformanceMeasurement_AnnualDivision.rpt", "2023|HTM",
             nullptr},
            {"PrintPerformanceSemesterDept", "Performance Measurement - Department/Semester", "PerformanceMeasurement_SemesterDept.rpt", "2023|2",
             nullptr},
            {"PrintPerformanceSemester1Division", "Performance Measurement - Division/Semester", "PerformanceMeasurement_SemesterDivision.rpt",
             "2023|HTM|1", nullptr},
            {"PrintPerformanceSemester2Division", "Performance Measurement - Division/Semester", "PerformanceMeasurement_SemesterDivision.rpt",
             "2023|HTM|2", nullptr},
            {"PrintPerformanceTargetDivision", "Performance Target", "PerformanceTarget_AnnualDivision.rpt", "2023|HTM", nullptr},
            {"PrintGraphAnnualExamsDept", "Graph Annual Examinations - Department", "GraphAnnualExaminations_Dept.rpt", "2023", nullptr},
            {"PrintGraphAnnualExamsDivision", "Graph Annual Examinations - Division", "GraphAnnualExaminations_DivSec.rpt", "2023|HTM|6", nullptr},
            {"PrintGraphAnnualIncome", "Graph Annual Income - Department", "GraphAnnualIncome_Dept.rpt", "2023", nullptr},
            {"PrintGraphExamPerformanceTarget", "Graph Examination Performance Target - Department", "GraphExamPerformanceTarget_Department.rpt",
             "2023|1", nullptr},
            {"PrintGraphIncomePerformanceTarget", "Graph Income Performance Target - Department", "GraphIncomePerformanceTarget_Department.rpt",
             "2023|2", nullptr},
            {"PrintGraphIncomeReport10Years", "Graph Income Report - 10 Years", "GraphIncomeReport10Years_ MonthYear.rpt", "2023|HTM|4", nullptr},
            {"PrintGraphWorkLoadReport10Years", "Graph Workload Report - 10 Years", "GraphWorkLoadReport10Years_ MonthYear.rpt", "2023|HTM|3",
             nullptr},
        };
        // The launcher's name serves as the row's tag too, so a failure names the launcher
        // directly.
        for (const Year& y : years)
            add(y.launcher, QLatin1String(y.launcher), none, de, QLatin1String(y.title), QLatin1String(y.templ), "Laboratory", QLatin1String(y.values),
                "", QLatin1String(y.caption ? y.caption : y.title));

        // Doctors' contribution and the communication lists.
        add("doctors contribution", "PrintDoctorsContribution", none, de, "Doctors Contribution", "DoctorsContribution_NoHeading.rpt", "Laboratory",
            "HTITLE|HADDR|DOCTORS CONTRIBUTION - LABORATORY|$SD|$ED", "", "Doctors Contribution - Laboratory");
        add("comm pending", "PrintCommPendingRequests", none, "", "", "LabReport_CommunicationPendingRequests.RPT", "Laboratory", "HADDR", "",
            "List of Pending Requests");
        add("comm processed", "PrintCommProcessedRequests", none, de, "Pending Requests", "LabReport_CommunicationProcessedRequests.RPT", "Laboratory",
            "$SD|$ED|HADDR", "", "List of Pending Requests");

        // Financial, census and monthly reports of the menu bar.
        add("income detailed", "PrintIncomeReport", none, de, "Income Report", "IncomeReport_Lab.rpt", "LABORATORY", "$SD|$ED", "",
            "Laboratory Income Report");
        // The detailed and the summarized income reports have the same dialog title, caption and
        // values; only the template shows which one ran.
        add("income summarized", "PrintProcedureCount", none, de, "Income Report", "ProcedureCount_Lab.rpt", "LABORATORY", "$SD|$ED", "",
            "Laboratory Income Report");
        // The only row whose template is opened on the STATION database, so a launcher falling
        // back to the usual one would be caught here.
        add("adjustment", "PrintAdjustmentReport", none, de, "Adjustment Report", "AdjustmentReport.rpt", "STATION", "$SD|$ED|HADDR|ADJUSTMENT REPORT|L",
            "", "Laboratory Adjustment Report");
        add("cancellation", "PrintCancellationReport", none, de, "Cancellation Report", "CancellationReport.rpt", "Laboratory",
            S4 + "|CANCELLATION REPORT|L", "", "Laboratory Cancellation Report");
        // Seven values, as many as the viewer check can hold. The sixth is an empty text between
        // two separators, and the fifth is the int 2 here and 1 for the summary, which also has
        // its own template.
        add("census detailed", "mnuCensusDetailed_Click", none, de, "Laboratory Census Report", "Lab_MonthlyReport_Detailed.rpt", "Laboratory",
            "HADDR|HNAME|$SD|$ED|#2||1001", "", "Census Report Detailed");
        add("census summary", "mnuCensusSummary_Click", none, de, "Laboratory Census Report", "Lab_MonthlyReport.rpt", "Laboratory",
            "HADDR|HNAME|$SD|$ED|#1||1001", "", "Census Report Summary");
        add("paid assessment", "mnuReport_PaidAssessment_Click", none, de, "Laboratory Paid Assessment Report", "LabReport_PaidAssessment.rpt",
            "Laboratory", "1|" + S4, "", "Laboratory Assessment Report");
        add("unpaid assessment", "mnuReport_UnpaidAssessment_Click", none, de, "Laboratory Paid Assessment Report", "LabReport_Assessment.rpt",
            "Laboratory", "X|" + S4, "", "Laboratory Assessment Report");
        add("income all sections", "PrintIncomeBySection", QStringLiteral("A"), de, "Laboratory Monthly Report", "LabReport_IncomeAllSections.rpt",
            "Laboratory", S4, "", "Laboratory Monthly Report");
        // Kind "B" adds a section to the four common values. "S9" is what the fixture's section
        // search picks; sectionPickOutcomes covers a search that picks nothing or fails.
        add("income per section", "PrintIncomeBySection", QStringLiteral("B"), de, "Laboratory Monthly Report", "LabReportStatistical_PerSection.rpt",
            "Laboratory", S4 + "|S9", "", "Laboratory Monthly Report");
        add("stat count all", "PrintStatisticalCount", QStringLiteral("A"), de, "Laboratory Monthly Report", "LabReportStatisticalCount.rpt", "Laboratory",
            S4, "", "Laboratory Stat Report");
        add("stat count per section", "PrintStatisticalCount", QStringLiteral("B"), de, "Laboratory Monthly Report",
            "LabReportStatisticalCount_PerSection.rpt", "Laboratory", S4 + "|S9", "", "Laboratory Stat Report");
        // The trailing separator is meant: the fourth value is an empty text and has to be handed
        // over. The group tree is expected too.
        add("price list", "PrintPriceList", none, "", "", "ListExamsLab.rpt", "Build_File", "Laboratory Department Price List|LB|HADDR|", "",
            "List of Laboratory Exams", true);
        add("test report", "mRep_TestReport_Click", none, de, "Laboratory Test Report", "LabReport_Test.rpt", "LABORATORY", S4, "",
            "Laboratory Test Report");
        add("summary report", "mRep_SummaryReport_Click", none, de, "Laboratory Summary Report", "LabReport_Summary.rpt", "LABORATORY", S4, "",
            "Laboratory Summary Report");
        // Two subreports joined by ";;", each with its own database and values. They must come in
        // this order, since the check below compares them by index.
        add("turnaround summary", "mRepTurnAround_Routine_Click", none, de, "Turnaround Time (Summary)", "LabReport_TurnAroundTimeSummary.RPT",
            "LABORATORY", "CSEC|$SD|$ED|0|HNAME|HADDR",
            "SubReport_TurnAroundTimeOut.rpt@LABORATORY:CSEC|$SD|$ED|0;;SubReport_TurnAroundTimeIN.rpt@LABORATORY:CSEC|$SD|$ED|0",
            "Quality Control: Turnaround-Time for Laboratory Procedures (Summary)");

        // Statistical, send-out and logbook reports.
        add("daily statistics", "PrintDailyStatistical", none, de, "Statistical Report", "DailyStatistical.RPT", "Laboratory", S4, "",
            "Daily Statistical Report");
        // "%%" is the code for all sections, which the launcher hands over when the question about
        // printing by section is answered No; sendOutsPaths goes through the other answers.
        add("send outs", "PrintSendOuts", none, de, "Send Outs Report", "Report_SendOuts.RPT", "Laboratory", "$SD|$ED|L|HNAME|HADDR|%%", "",
            "Send Outs Report");
        add("detailed statistics", "PrintMonthlyStatistical", none, de, "Detailed Statistical Report", "Monthly_Report.RPT", "Laboratory",
            "$SD|$ED|L|HNAME|HADDR|SEL", "", "Detailed Statistical Report");
        add("DOH monthly", "PrintDOHMonthly", none, de, "Statistical Report", "DOH_Monthly_Report.RPT", "Laboratory", "$SD|$ED|L|HNAME|HADDR", "",
            "Monthy Report of Laboratory Examinations");
        add("logbook short form", "PrintLogbookShortForm", none, de, "Logbook", "Logbook_ShortForm.RPT", "Laboratory", "CSEC|$SD|$ED|HNAME|HADDR|$EMP",
            "", "Logbook Report");
        add("logbook normal values", "PrintLogbookNormalValues", none, de, "NV Format Logbook", "Logbook_NVExams.RPT", "Laboratory",
            "CSEC|$SD|$ED|HNAME|HADDR|$EMP", "", "Logbook Normal Values Report");
        // The main report and its subreport name their database with different letter case, and
        // both spellings are checked exactly. The subreport gets the section and the dates but not
        // the hospital's name and address.
        add("urinalysis logbook", "PrintUrinalysisLogbook", none, de, "Urinalysis Logbook", "LabLogbookUrinalysis.rpt", "Laboratory",
            "HNAME|HADDR|CSEC|CNAME|$SD|$ED", "Urinalysis2@LABORATORY:CSEC|$SD|$ED", "Urinalysis Logbook");
        add("stool logbook", "PrintStoolLogbook", none, de, "Stool Logbook", "LabLogbookStool.rpt", "Laboratory", "HNAME|HADDR|CSEC|CNAME|$SD|$ED", "",
            "Fecalysis Logbook");
        add("ABG logbook", "PrintABGLogbook", none, de, "ABG Logbook", "LabLogbookABG.rpt", "Laboratory", "HNAME|HADDR|CSEC|CNAME|$SD|$ED", "",
            "ABG Logbook");
        // The title is left empty, so the title of this dialog goes unchecked while its name is
        // still compared.
        add("daily transactions", "PrintDailyReport", none, "frmDailyReport", "", "DailyReport.RPT", "Laboratory",
            "$SD|$ED|3|HTITLE|HADDR|ALL-PATIENT TRANSACTIONS", "", "Daily Statistical Report");
        // Only the first date is handed over, although the dialog holds two. The template's name
        // differs from that of the "assessment" row above in the case of its extension.
        add("assessment one date", "PrintAssessmentReport", none, de, "Assessment Report", "AssessReport.RPT", "Laboratory", "$SD", "",
            "Assessment Report");
    }
    // Follows one launcher from end to end: a stub of its template is written, the launcher runs
    // with the scripted answers, and then the dialogs, the planned call, what reached the viewer
    // and the log line are compared in turn. Checking both the plan and the viewer tells a wrong
    // value list from one lost on its way through the engine.
    void everyRowAndKind()
    {
        QFETCH(QString, launcher);
        QFETCH(QVariant, kind);
        QFETCH(QString, dialog);
        QFETCH(QString, title);
        QFETCH(QString, templ);
        QFETCH(QString, database);
        QFETCH(QString, values);
        QFETCH(QString, subreports);
        QFETCH(QString, caption);
        QFETCH(bool, tree);

        struct Sub { QString name, database; QVariantList values; };
        QList<Sub> subs;
        // Skipping empty parts matters for rows without subreports: an empty text would otherwise
        // split into one empty entry and ask for a subreport without a name.
        for (const QString& s : subreports.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
            // For "Urinalysis2@LABORATORY:CSEC|$SD|$ED", at is 11 and colon is 22. The name is the
            // first 11 characters, the database the 22 - 11 - 1 = 10 characters after the "@", and
            // the rest goes to expand(). The first "@" and ":" count, so neither may occur in a
            // subreport's name.
            const int at = int(s.indexOf(QLatin1Char('@'))), colon = int(s.indexOf(QLatin1Char(':')));
            subs << Sub{s.left(at), s.mid(at + 1, colon - at - 1), expand(s.mid(colon + 1))};
        }
        QStringList subNames;
        for (const Sub& s : subs)
            subNames << s.name;
        // Has to come before the launcher runs, because a template that is not in the folder ends
        // the run with the engine's message. The stub is given the subreports' names so that the
        // launcher's subreport values have a place to go.
        f.writeStub(templ, subNames);
        ui::ScopedScriptedPrompts prompts;

        QVERIFY(reports::runLauncher(launcher, kind));
        // A prompt here would mean an unexpected question or an error shown by the engine, so the
        // last text is printed on failure. Only the send-outs launcher may ask something.
        QVERIFY2(prompts->shown().size() <= (launcher == QLatin1String("PrintSendOuts") ? 1 : 0), qPrintable(prompts->lastText()));

        // The dialog and its title.
        QStringList dialogs;
        if (!dialog.isEmpty())
            dialogs << dialog;
        // The viewer is appended to the expected list, so this checks the order as well: the
        // launcher's own dialog first, if it has one, and the viewer last.
        QCOMPARE(f.run.dialogs, dialogs << QStringLiteral("frmReportViewer"));
        if (!title.isEmpty())
            QCOMPARE(f.run.dialogTitles.value(0), title);

        // The calls: template, database, values with their types, subreports.
        QCOMPARE(f.run.planned.size(), 1);
        // Taken only after the size check, since first() must not be called on an empty list.
        const reports::ReportCalls& c = f.run.planned.first();
        QCOMPARE(c.templateName, templ);
        QCOMPARE(c.database, database);
        // Compared through typed(), so a number handed over as text fails although it would print
        // the same.
        QCOMPARE(typed(c.values), typed(expand(values)));
        // Checked before the loop, which then indexes both lists with one counter.
        QCOMPARE(c.subreports.size(), subs.size());
        for (int i = 0; i < subs.size(); ++i) {
            QCOMPARE(c.subreports[i].name, subs[i].name);
            QCOMPARE(c.subreports[i].database, subs[i].database);
            QCOMPARE(typed(c.subreports[i].values), typed(subs[i].values));
        }

        // What the engine and the viewer got.
        QCOMPARE(f.run.viewerCaptions, QStringList{caption});
        QCOMPARE(f.run.groupTrees, QList<bool>{tree});
        QStringList shown;
        for (const QVariant& v : expand(values))
            shown << v.toString();
        // The default stub shows seven parameters, and those not filled read as empty. Four values
        // therefore give "03/01/2024|03/31/2024|HNAME|HADDR|||". This comparison is on text alone,
        // the types having been checked above.
        while (shown.size() < 7)
            shown << QString();
        QCOMPARE(f.run.viewerValues.value(0), shown.mid(0, 7).join(QLatin1Char('|')));
        // Comparing the whole list makes sure that one opened report leaves exactly one line in
        // the log.
        QCOMPARE(f.logLines(), QStringList{QStringLiteral("OPENED REPORT ") + templ});
    }

    // Cancel in any dialog of any launcher: nothing opened, logged or shown.
    void cancelOpensNothing()
    {
        f.answerOk = false;
        ui::ScopedScriptedPrompts prompts;
        // Guards against an empty run: without a minimum at the end, a table that lost its rows or
        // dialogs would pass this test unnoticed.
        int withDialog = 0;
        for (const reports::Row& row : reports::launcherTable()) {
            // Starts with an invalid variant, the launcher run without a kind, and then adds each
            // kind the row names.
            QList<QVariant> kinds{QVariant()};
            for (const auto& k : row.kinds)
                kinds << k.first;
            for (const QVariant& kind : kinds) {
                const reports::Variant& v = reports::variantFor(row, kind);
                // Launchers without a dialog have nothing to cancel and would print straight away.
                if (v.dialog == reports::Dialog::None)
                    continue;
                ++withDialog;
                // With the template in place, a missing file cannot be the reason why nothing
                // opened, so the checks below really test the cancel.
                f.writeStub(v.templateName, {});
                // The record is emptied for each run because the checks below count what this one
                // launcher did. The log and the prompts are not reset and are checked once for all
                // runs after the loop.
                f.run = {};
                // A cancelled launcher still returns true; false is for a name the table does not
                // know, as unknownLauncherDoesNothing shows.
                QVERIFY(reports::runLauncher(row.name, kind));
                QVERIFY2(f.run.planned.isEmpty(), qPrintable(row.name));
                QVERIFY2(f.run.viewerCaptions.isEmpty(), qPrintable(row.name));
                // One dialog exactly: the one that was cancelled, with no viewer after it.
                QCOMPARE(f.run.dialogs.size(), 1);
            }
        }
        QVERIFY(withDialog > 70);
        QVERIFY(f.logLines().isEmpty());
        QCOMPARE(prompts->shown().size(), 1);  // the send-outs question only
    }

    // A missing template: the engine's one message, no log line, no viewer.
    void missingTemplate()
    {
        // The result is ignored on purpose: the test needs the file to be absent, whether or not
        // it was there before.
        QFile::remove(QDir(f.reportsDir.path()).filePath(QStringLiteral("FinishedResults.RPT")));
        ui::ScopedScriptedPrompts prompts;
        reports::runLauncher(QStringLiteral("PrintFinishedResults"));
        // The path is put together as the message shows it, with the platform's own separators and
        // within quotation marks. Comparing the whole list also shows that the user sees one
        // message, not several.
        QCOMPARE(prompts->texts(),
                 QStringList{QLatin1Char('"') + QDir::toNativeSeparators(QDir(f.reportsDir.path()).filePath(QStringLiteral("FinishedResults.RPT"))) +
                             QStringLiteral("\" is missing or has been deleted.")});
        QVERIFY(f.logLines().isEmpty());
        QVERIFY(f.run.viewerCaptions.isEmpty());
    }

    // A template with fewer parameters than the list: the rest are dropped.
    void fewerParameters()
    {
        // The launcher plans four values and the stub declares two parameters, so the dates are
        // shown and the name and address are dropped without a message.
        f.writeStub(QStringLiteral("FinishedResults.RPT"), {}, 2);
        ui::ScopedScriptedPrompts prompts;
        reports::runLauncher(QStringLiteral("PrintFinishedResults"));
        QVERIFY(prompts->shown().isEmpty());
        QCOMPARE(f.run.viewerValues, QStringList{QStringLiteral("03/01/2024|03/31/2024")});
    }

    void unknownLauncherDoesNothing()
    {
        QVERIFY(!reports::runLauncher(QStringLiteral("PrintNothingAtAll")));
        QVERIFY(f.run.dialogs.isEmpty());
    }

    // Send-outs: No prints for all sections; Yes prints for what the picker
    // leaves; the code is emptied after printing and kept after a cancel.
    void sendOutsPaths_data()
    {
        QTest::addColumn<bool>("bySection");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("printed");  // empty: nothing printed
        // What SelectedSectionCode holds once the launcher is done, the state the next report
        // would start from.
        QTest::addColumn<QString>("after");
        QTest::newRow("No") << false << "" << true << "%%" << "";
        QTest::newRow("Yes, double-click") << true << "double" << true << "C" << "";
        QTest::newRow("Yes, Down-arrow") << true << "down" << true << "CHEMISTRY" << "";
        // Closing the picker leaves the code as it was, so the fixture's "SEL" is printed and then
        // emptied like a picked one.
        QTest::newRow("Yes, closed") << true << "close" << true << "SEL" << "";
        // With the dates cancelled, nothing prints and the code is not emptied: "%%" set by
        // answering No stays behind, just as a picked "C" does in the next row.
        QTest::newRow("No, dates cancelled") << false << "" << false << "" << "%%";
        QTest::newRow("Yes, picked, dates cancelled") << true << "double" << false << "" << "C";
    }
    void sendOutsPaths()
    {
        QFETCH(bool, bySection);
        QFETCH(QString, grid);
        QFETCH(bool, ok);
        QFETCH(QString, printed);
        QFETCH(QString, after);
        f.writeStub(QStringLiteral("Report_SendOuts.RPT"));
        f.gridAnswer = grid;
        f.answerOk = ok;
        ui::ScopedScriptedPrompts prompts;
        // The answer has to be queued before the launcher runs, since the question comes up inside
        // that call.
        prompts->answer(bySection ? ui::Answer::Yes : ui::Answer::No);
        reports::runLauncher(QStringLiteral("PrintSendOuts"));
        QCOMPARE(prompts->shown().size(), 1);
        const ui::PromptRequest& q = prompts->shown().first();
        QCOMPARE(q.text, QStringLiteral("Do you wish to generate report by section?"));
        QCOMPARE(q.title, QStringLiteral("Message"));
        QCOMPARE(q.buttons, ui::Buttons::YesNo);
        QCOMPARE(q.defaultAnswer, ui::Answer::No);
        // The picker may open only after a Yes; a No goes straight to the dates.
        QCOMPARE(f.run.dialogs.contains(QStringLiteral("frmGridSelection")), bySection);
        if (printed.isEmpty())
            QVERIFY(f.run.planned.isEmpty());
        else
            QCOMPARE(f.run.planned.value(0).values.value(5).toString(), printed);
        // Read after the launcher has returned, because the code is emptied only once the report
        // has been printed.
        QCOMPARE(modMain().SelectedSectionCode, after);
    }

    // The section list that cannot be read: its description, nothing printed.
    void sendOutsPickerUnreadable()
    {
        // Dropping the table makes reading the section list fail for real, instead of scripting an
        // error.
        f.db->conn().execute(QStringLiteral("DROP TABLE BUILD_FILE..tbCoLabSection"));
        ui::ScopedScriptedPrompts prompts;
        prompts->answer(ui::Answer::Yes);
        reports::runLauncher(QStringLiteral("PrintSendOuts"));
        // The question comes first and the error's description second. The wording comes from the
        // database layer, so the check below asks only that it is not empty.
        QCOMPARE(prompts->shown().size(), 2);
        QVERIFY(!prompts->lastText().isEmpty());
        QVERIFY(f.run.dialogs.isEmpty());
        QVERIFY(f.run.planned.isEmpty());
        // A failed read must leave the code alone, so the value from before the question is still
        // there.
        QCOMPARE(modMain().SelectedSectionCode, QStringLiteral("SEL"));
    }

    // The detailed statistics hand over what the code holds, then empty it.
    void detailedStatisticsEmptiesTheSection()
    {
        f.writeStub(QStringLiteral("Monthly_Report.RPT"));
        reports::runLauncher(QStringLiteral("PrintMonthlyStatistical"));
        // The code is the sixth value. It has to be copied into the call before it is emptied,
        // otherwise the report would run without its section.
        QCOMPARE(f.run.planned.value(0).values.value(5).toString(), QStringLiteral("SEL"));
        QVERIFY(modMain().SelectedSectionCode.isEmpty());
    }

    // The five logbook kinds and a section pick that picks nothing.
    void logbookKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("templ");  // empty: nothing printed
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("sectionName");
        QTest::addColumn<int>("searches");
        // Kinds 1, 2 and 5 set a fixed section and make no search. Kinds 3 and 4 search and take
        // over what was picked, "S9" and "SEROLOGY" from the fixture.
        QTest::newRow("1 ABG") << 1 << true << "LabLogbookABG.rpt" << "" << "CHEMISTRY" << 0;
        QTest::newRow("2 stool") << 2 << true << "LabLogbookStool.rpt" << "" << "PARASITOLOGY" << 0;
        QTest::newRow("3 normal values") << 3 << true << "Logbook_NVExams.RPT" << "S9" << "SEROLOGY" << 1;
        QTest::newRow("4 short form") << 4 << true << "Logbook_ShortForm.RPT" << "S9" << "SEROLOGY" << 1;
        QTest::newRow("5 urinalysis") << 5 << true << "LabLogbookUrinalysis.rpt" << "B" << "URINALYSIS" << 0;
        // When nothing is picked, the section and its name stay as they were and no logbook is
        // printed, though the search did take place.
        QTest::newRow("3 nothing picked") << 3 << false << "" << "CSEC" << "CNAME" << 1;
        QTest::newRow("4 nothing picked") << 4 << false << "" << "CSEC" << "CNAME" << 1;
        // The picked section is taken over even though no report belongs to this kind, so the
        // change of section does not depend on printing.
        QTest::newRow("6 picks, runs nothing") << 6 << true << "" << "S9" << "SEROLOGY" << 1;
    }
    void logbookKinds()
    {
        QFETCH(int, kind);
        QFETCH(bool, pick);
        QFETCH(QString, templ);
        QFETCH(QString, section);
        QFETCH(QString, sectionName);
        QFETCH(int, searches);
        f.codes->pick = pick;
        // Only the urinalysis logbook has a subreport, so its stub alone needs one.
        if (!templ.isEmpty())
            f.writeStub(templ, kind == 5 ? QStringList{QStringLiteral("Urinalysis2")} : QStringList{});
        QVERIFY(reports::runLauncher(QStringLiteral("PickLogbookSection"), kind));
        QCOMPARE(f.codes->searches.size(), searches);
        // Looked at only if a search was made, as first() needs a list that is not empty.
        if (searches)
            QCOMPARE(f.codes->searches.first(), QStringLiteral("19:"));
        QCOMPARE(modMain().CurrentSection, section);
        QCOMPARE(modMain().CurrentSectionName, sectionName);
        // Without a report there must be no dialog either: the launcher ends before it asks for
        // dates.
        if (templ.isEmpty()) {
            QVERIFY(f.run.dialogs.isEmpty());
            QVERIFY(f.run.planned.isEmpty());
        } else {
            QCOMPARE(f.run.planned.size(), 1);
            QCOMPARE(f.run.planned.first().templateName, templ);
            QCOMPARE(f.logLines(), QStringList{QStringLiteral("OPENED REPORT ") + templ});
        }
    }

    // A section search that fails shows its description and ends the
    // launcher as cancelled; one that picks nothing goes on as the row says.
    void sectionPickOutcomes_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("printed");
        // The fifth value, where these launchers put the section. An empty text is expected both
        // where the section is empty and where nothing is printed.
        QTest::addColumn<QString>("lastValue");
        QTest::addColumn<QString>("section");
        // With nothing picked, the income report falls back on the current section "CSEC" while
        // the statistical count hands over none. The current section itself stays unchanged in all
        // four rows.
        QTest::newRow("income, nothing picked") << "PrintIncomeBySection" << false << true << "CSEC" << "CSEC";
        QTest::newRow("stat count, nothing picked") << "PrintStatisticalCount" << false << true << "" << "CSEC";
        QTest::newRow("income, search fails") << "PrintIncomeBySection" << true << false << "" << "CSEC";
        QTest::newRow("stat count, search fails") << "PrintStatisticalCount" << true << false << "" << "CSEC";
    }
    void sectionPickOutcomes()
    {
        QFETCH(QString, launcher);
        QFETCH(bool, fail);
        QFETCH(bool, printed);
        QFETCH(QString, lastValue);
        QFETCH(QString, section);
        f.codes->pick = false;
        f.codes->fail = fail;
        // Both templates are written so that one body serves both launchers; each row opens at
        // most one of them.
        f.writeStub(QStringLiteral("LabReportStatistical_PerSection.rpt"));
        f.writeStub(QStringLiteral("LabReportStatisticalCount_PerSection.rpt"));
        ui::ScopedScriptedPrompts prompts;
        reports::runLauncher(launcher, QStringLiteral("B"));
        QCOMPARE(prompts->texts(), fail ? QStringList{QStringLiteral("The section list could not be read.")} : QStringList{});
        QCOMPARE(f.run.planned.size(), printed ? 1 : 0);
        // value(4) gives an empty text for a list that is too short as well as for an empty fifth
        // value. When the search fails, no dialog at all may have appeared, which shows that the
        // section is asked for before the dates.
        if (printed)
            QCOMPARE(f.run.planned.first().values.value(4).toString(), lastValue);
        else
            QVERIFY(f.run.dialogs.isEmpty());
        QCOMPARE(modMain().CurrentSection, section);
    }

    // The price list switches the report's option off before the viewer.
    void priceListOptionOff()
    {
        f.writeStub(QStringLiteral("ListExamsLab.rpt"));
        // Starts as true, so the test fails if the handler below is never called.
        bool optionSeen = true;
        // Takes the place of a modal window's run. The price list has no dialog before its viewer,
        // so this is called at the moment the viewer would open, when the option must already be
        // off.
        ui::ScopedModalHandler h([&](QWidget*) {
            optionSeen = CurrentReport() && CurrentReport()->builtin(QStringLiteral("Option")).toText() != reporting::Value::boolean(false).toText();
            return 0;
        });
        reports::runLauncher(QStringLiteral("PrintPriceList"));
        QVERIFY(!optionSeen);
    }

    // Every opening of the doctor dialog starts without a doctor: a code
    // looked up earlier never prints for a doctor nobody sees.
    void doctorCodeIsResetAtEachOpening()
    {
        f.writeStub(QStringLiteral("LabReport_ProfessionalFee.rpt"));
        reports::runLauncher(QStringLiteral("PrintProfessionalFee"));
        // The second opening gets no doctor from the script. If the dialog or the launcher kept
        // the earlier code, "D7" would turn up again in the second call.
        f.doctorCode.clear();
        reports::runLauncher(QStringLiteral("PrintProfessionalFee"));
        // The record is not emptied between the two runs, so both calls are there to compare.
        QCOMPARE(f.run.planned.size(), 2);
        QCOMPARE(f.run.planned[0].values.value(4).toString(), QStringLiteral("D7"));
        QCOMPARE(f.run.planned[1].values.value(4).toString(), QString());
    }

    // The sample entry asks dates, a division and a section, and prints nothing.
    void sampleReport_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("searches");
        // The message is the launcher's last step and appears only when the dates were accepted
        // and a section was picked.
        QTest::newRow("OK and a section") << true << true << QStringList{QStringLiteral("do report here")} << 1;
        QTest::newRow("OK, no section") << true << false << QStringList{} << 1;
        // The pick is set to succeed here, so the zero searches show that cancelling the dates
        // ends the launcher before the section is asked for.
        QTest::newRow("dates cancelled") << false << true << QStringList{} << 0;
    }
    void sampleReport()
    {
        QFETCH(bool, ok);
        QFETCH(bool, pick);
        QFETCH(QStringList, messages);
        QFETCH(int, searches);
        f.answerOk = ok;
        f.codes->pick = pick;
        // Set only inside the handler, so it stays false and fails the test if the dialog never
        // opens.
        bool divisionShown = false;
        // This test brings its own handler because it has to look at the dialog before answering
        // it. It then clicks the real OK or Cancel button, so the dialog's own code decides the
        // result that is returned.
        ui::ScopedModalHandler h([&](QWidget* w) {
            auto* d = qobject_cast<frmDateEntry*>(w);
            // isHidden() is true only for a box hidden explicitly; isVisible() would also be false
            // merely because the window has not been shown on screen.
            divisionShown = d && !d->cboDiv->isHidden() && d->lblTitle->text() == QLatin1String("Census Report");
            (ok ? d->cmdDate_0 : d->cmdDate_1)->click();
            return d->result();
        });
        ui::ScopedScriptedPrompts prompts;
        reports::runLauncher(QStringLiteral("PrintSampleReport"));
        QVERIFY(divisionShown);
        QCOMPARE(prompts->texts(), messages);
        if (!messages.isEmpty())
            QCOMPARE(prompts->shown().first().buttons, ui::Buttons::Ok);
        QCOMPARE(f.codes->searches.size(), searches);
        // Even with everything answered, no report is planned and no line is logged.
        QVERIFY(f.run.planned.isEmpty());
        QVERIFY(f.logLines().isEmpty());
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is declared in a .cpp file;
// without it the class's meta-object code would be missing when linking.
LAB_TEST_MAIN(TestLaunchers)
#include "tst_launchers.moc"
