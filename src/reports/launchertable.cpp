/*
 * Holds the report launchers as data and turns one of them into the calls for the report engine. A
 * name goes through findLauncher to a row, variantFor picks the row's variant for the kind
 * argument, and planReport resolves that variant's parameter sources against an Inputs, which must
 * be filled after the dialog and any step before it have run. The table is built once, on first
 * use, and is read-only afterwards. Parameter lists are positional: their order is what the
 * template receives.
 */
#include "reports/launchertable.h"
#include "reports/reportdialogtext.h"

#include <QDate>
#include <functional>

namespace lab::reports {

namespace {

using S = Source;

// These constants carry a source tag and no value, so the table can be built before any date or
// section is known. They are initialised at program start, so launcherTable should not be called
// from the static initialiser of another source file, which may run earlier.
const Param SD = from(S::ReportStartDate);
const Param ED = from(S::ReportEndDate);
const Param SDF = from(S::ReportStartDateFormatted);
const Param EDF = from(S::ReportEndDateFormatted);
const Param HN = from(S::HospitalName);
const Param HA = from(S::HospitalAddress);
const Param HT = from(S::HospitalTitle);
const Param CS = from(S::CurrentSection);
const Param CSN = from(S::CurrentSectionName);

QString q(const char* t) { return QString::fromUtf8(t); }

// A launcher that asks a date range (or another set-up) through frmDateEntry.
Variant dated(const char* title, const char* templ, const char* database, QList<Param> params, const char* caption,
              DateEntrySetup setup = DateEntrySetup::DateRange)
{
    Variant v;
    v.dialogTitle = q(title);
    v.setup = setup;
    v.templateName = q(templ);
    v.database = q(database);
    v.params = std::move(params);
    v.caption = q(caption);
    return v;
}

// A launcher without a dialog.
Variant direct(const char* templ, const char* database, QList<Param> params, const char* caption)
{
    Variant v = dated("", templ, database, std::move(params), caption);
    // With the dialog set to None no dates are asked, so the values of such a launcher must come
    // from sources that need no dialog; the rows below use the hospital's fields and fixed texts.
    v.dialog = Dialog::None;
    return v;
}

// A launcher of the annual statistics: the year frame of frmDateEntry.
Variant yearly(const char* title, DateEntrySetup setup, const char* templ, QList<Param> params, const char* caption = nullptr)
{
    // A null caption means the dialog title serves as viewer caption too:
    // PrintComparativeStatistics passes none and gets "Comparative Statistics" for both. An empty
    // string is not null and would give a blank caption.
    return dated(title, templ, "Laboratory", std::move(params), caption ? caption : title, setup);
}

// Works on its own copy and calls the change before returning, so a lambda given here may capture
// locals of buildTable by reference: nothing keeps it once the row is built.
Variant with(Variant v, const std::function<void(Variant&)>& change)
{
    change(v);
    return v;
}

// The kinds list stays empty, so variantFor falls through to this variant whatever the kind
// argument is. Rights stay empty as well until the loop at the end of buildTable, which recognises
// the row by its name.
Row row(const char* name, Variant v, QStringList aliases = {})
{
    return Row{q(name), std::move(aliases), {}, std::move(v), QString()};
}

Row kinds(const char* name, QList<QPair<QVariant, Variant>> byKind, Variant other)
{
    return Row{q(name), {}, std::move(byKind), std::move(other), QString()};
}

QList<Row> buildTable()
{
    // The year set-up must fit the list: a row that sends DIV uses yd, one that sends SEM uses ys,
    // and one with neither uses yo. Otherwise the list would take a value the dialog was not set
    // up to ask for.
    const auto yd = DateEntrySetup::YearAndDivision;
    const auto yo = DateEntrySetup::YearOnly;
    const auto ys = DateEntrySetup::YearAndSemester;
    const Param YR = from(S::ReportYear);
    const Param DIV = from(S::ReportDivision);
    const Param SEM = from(S::ReportSemester);
    QList<Row> t;

    // Request and result lists.
    t << row("PrintFinishedResults", dated("List of Requests With Results", "FinishedResults.RPT", "Laboratory", {SD, ED, HN, HA},
                                           "List of Requests With Results"))
      << row("PrintPendingResults", dated("List of Requests Without Results", "PendingResults.RPT", "Laboratory", {HN, HA, SD, ED},
                                          "List of Requests Without Results"))
      << row("PrintProcessedRequests", dated("Inpatient Processed Requests", "LabReport_InpatientProcessedRequests.rpt", "Laboratory",
                                             {SD, ED, HN, HA}, "List of Processed Requests From Stations"));
    {
        // The kind travels twice, as text in the first value and as a heading in the last. For "P"
        // the values are "P", the two dates, the hospital name and address, then "Processed
        // Requests"; template and caption are the same for all kinds.
        auto comm = [](const char* heading) {
            return dated("Communication Requests", "CommRequest.rpt", "Laboratory", {from(S::KindText), SD, ED, HN, HA, text(heading)},
                         "Laboratory Communication Request");
        };
        // Keys are compared with letter case, so "p" is not "P". An unlisted kind still opens the
        // report, with its own text as first value and an empty heading.
        t << kinds("PrintCommRequest",
                   {{q("A"), comm("Communication Requests")}, {q("P"), comm("Processed Requests")}, {q("U"), comm("Pending Requests")},
                    {q("S"), comm("STAT Requests")}, {q("R"), comm("ROUTINE Requests")}},
                   comm(""));
    }
    t << row("PrintExamsWithSpecimen", direct("LabExamWithSpecimen.rpt", "Laboratory", {HA, text("Laboratory Exams With Specimen")},
                                              "Laboratory Exams With Specimen"))
      << row("PrintProfileExams", direct("LabProfileExams.rpt", "Laboratory", {HA, text("Laboratory Profile Exams With Specimen")},
                                         "Laboratory Profile Exams With Specimen"))
      << row("PrintResultEntryProfile", direct("ResultEntryProfile.rpt", "Laboratory", {HN, HA}, "Laboratory Profiles Report"))
      << row("PrintResultNormalValues", direct("ResultNormalValues.rpt", "Laboratory", {HN, HA}, "Laboratory Normal Values Report"));

    // Logbooks.
    {
        // The subreport has a list of its own and inherits nothing from the main one: it takes the
        // hospital name in front, where the main template starts with the address. Both use the
        // formatted dates, so they cover the same range.
        auto lra = [&](const char* templ) {
            return with(dated("LRA Logbook", templ, "LABORATORY", {HA, SDF, EDF}, "LRA Logbook"),
                        [&](Variant& v) { v.subreports = {SubReport{q("SummaryReport"), q("LABORATORY"), {HN, HA, SDF, EDF}}}; });
        };
        // Kind 0 gives the In template whether it arrives as a number or as text, because both
        // read "0". Any other kind, and a missing one, gives the Out template.
        t << kinds("PrintLRALogbook", {{q("0"), lra("LRA_Logbook_In.RPT")}}, lra("LRA_Logbook_Out.RPT"));
        auto summary = [&](const char* templ) { return dated("LRA Summary Report", templ, "LABORATORY", {HA, SDF, EDF}, "LRA Logbook"); };
        t << kinds("PrintLRASummary", {{q("0"), summary("LRA_Logbook_SummaryIn.RPT")}}, summary("LRA_Logbook_SummaryOut.RPT"));
    }
    // PrintPhilHealthLogbook has no kinds, yet its kind argument still matters: KindNumber sends
    // it as the last value. A missing kind, or a text that is no whole number, becomes 0.
    t << row("PrintPhilHealthLogbook",
             dated("Laboratory Philhealth Logbook", "Lab_PhilHealthLogbook.rpt", "Laboratory",
                   {SD, ED, HN, HA, text("Laboratory Philhealth Logbook"), from(S::KindNumber)}, "Laboratory Philhealth Logbook"))
      << row("PrintLogbookReport", dated("Laboratory Logbook Report", "LogbookReport.rpt", "Laboratory",
                                         {HN, HA, text("Laboratory Logbook Report"), SD, ED, from(S::EmployeeName)}, "Laboratory Logbook Report"))
      << row("PrintElectrolytes", dated("ELECTROLYTES TEST", "Lab_Report_Electrolytes.rpt", "Laboratory",
                                        {SD, ED, HN, HA, text("REPORT FOR ELECTROLYTES TEST")}, "ELECTROLYTES TEST"));

    // Turnaround time and census of one section (the STAT switch is the kind).
    {
        // The STAT flag is sent as text, not as a bool. CS is read from CurrentSection, and this
        // variant has no step that picks one, so a section has to be current beforehand.
        auto tat = [&](const char* title, const char* flag, const char* caption) {
            return with(dated(title, "LabReport_TurnAroundTime.RPT", "LABORATORY", {CS, SD, ED, text(flag), HN, HA}, caption),
                        [](Variant& v) { v.groupTree = true; });
        };
        // A bool true has the text "true", which is what gets compared. A caller must therefore
        // pass a bool: the number 1 reads "1", finds no match and opens the Routine variant.
        t << kinds("PrintTurnAroundTime",
                   {{QVariant(true), tat("Turnaround Time Report (STAT)", "1",
                                         "Quality Control: Detailed Turnaround-Time for Laboratory Procedures (STAT)")}},
                   tat("Turnaround Time Report (Routine)", "0", "Quality Control: Detailed Turnaround-Time for Laboratory Procedures (Routine)"));
        auto census = [&](const char* heading, const char* flag) {
            return dated("Census Report", "TEB Report Census.rpt", "LABORATORY", {text(heading), SD, ED, CS, text(flag)}, heading);
        };
        t << kinds("PrintCensusReport", {{QVariant(true), census("Census Report-STAT Procedures", "Y")}},
                   census("Census Report-ROUTINE Procedures", "N"));
    }

    // Financial reports.
    t << row("PrintAssessReport", dated("Laboratory Assessment Report", "AssessReport.rpt", "Laboratory", {SD}, "Laboratory Assessment Report"));
    {
        auto commission = [&](const char* templ) {
            return dated("Doctor's Commision", templ, "Laboratory", {SD, ED, HN, HA, from(S::EmployeeName)}, "Doctor's Commision");
        };
        t << kinds("PrintDoctorsCommission", {{q("A"), commission("DoctorsCommisionReport.rpt")}}, commission("DoctorsCommisionPaid.rpt"));
    }
    // The doctor dialog replaces the date entry one because the last value, DoctorID, comes from
    // there. In the same way PrintReadersFee needs the set-up with a section, since its first
    // value is ReportSection.
    t << row("PrintProfessionalFee", with(dated("Professional Fees", "LabReport_ProfessionalFee.rpt", "Laboratory",
                                                {HT, HA, SD, ED, from(S::DoctorID)}, "Summary of Professional Fees"),
                                          [](Variant& v) { v.dialog = Dialog::DoctorDate; }))
      << row("PrintReadersFee", dated("Reader`s Fee Sharing", "ReadersFee.RPT", "Laboratory", {from(S::ReportSection), SD, ED},
                                      "Reader`s Fee Sharing", DateEntrySetup::DateRangeWithSection))
      << row("PrintAudit", dated("Laboratory Audit Report", "Laboratory_Audit.rpt", "Laboratory",
                                 {HN, HA, text("Laboratory Audit Report"), text("LB"), SD, ED}, "Laboratory Audit Report"))
      << row("PrintMonthlySummarized", dated("Summarized Statistical Report", "Monthly_Report_Summarized.RPT", "Laboratory",
                                             {SD, ED, text("L"), HN, HA, from(S::SelectedSectionCode)}, "Laboratory"));

    // Microbiology and reagents.
    t << row("PrintMicroBarGraph", dated("Graph per Category Report", "LabPrint_MicroBarGraph.rpt", "Laboratory", {SD, ED, HA}, "Laboratory"))
      << row("PrintMicroByAntibiotics", dated(" Statistics Report of Antibiotics Used", "LabPrint_MicroByAntibiotics.rpt", "Laboratory",
                                              {SD, ED, HA}, "Laboratory"))
      << row("PrintAntibiogramGramDistribution", dated("Antibiogram Report", "LabReport_Antibiogram_GramDistribution.rpt", "Laboratory",
                                                       {SD, ED, HN}, "Laboratory"))
      << row("PrintReagentPerSection", dated("Laboratory Reagent Report per Section", "Reagent Report per Section.rpt", "Laboratory",
                                             {SD, ED, HN, HA}, "Laboratory Reagent Report per Section"))
      << row("PrintReagentPerItem", dated("Laboratory Reagent Report per Item", "Reagent Report per Item.rpt", "Laboratory",
                                          {SD, ED, HN, HA}, "Laboratory Reagent Report per Item"));

    // Annual statistics.
    t << row("PrintComparativeMonth", yearly("Comparative Report Month", yd, "ComparativeReportOnWorkloadAndIncome_Month.rpt",
                                             {YR, DIV, text("3")}, "Comparative Report on Workload and Income - Month"))
      << row("PrintComparativeMonthPatientType",
             yearly("Comparative Report Month/Patient Type", yd, "ComparativeReportOnWorkloadAndIncome_MonthPatientType.rpt",
                    {YR, DIV, text("3")}, "Comparative Report on Workload and Income - Month/Patient Type"))
      << row("PrintComparativeSectionMonth",
             yearly("Comparative Report Section/Month", yd, "ComparativeReportOnWorkloadAndIncome_SectionMonth.rpt", {YR, DIV, text("2")},
                    "Comparative Report on Workload and Income - Section/Month"))
      << row("PrintComparativeSectionPatientType",
             yearly("Comparative Report Section/Patient", yd, "ComparativeReportOnWorkloadAndIncome_SectionPatientType.rpt",
                    {YR, DIV, text("1")}, "Comparative Report on Workload and Income - Section/Patient"))
      << row("PrintComparativeStatistics", yearly("Comparative Statistics", ys, "ComparativeStatistics.rpt", {YR, SEM, text("1")}))
      << row("PrintIncomeReport10Years", yearly("Income Report", yd, "IncomeReport10Years_ MonthYear.rpt", {YR, DIV, text("2")}))
      << row("PrintWorkLoadReport10Years", yearly("Workload Report", yd, "WorkLoadReport10Years_ MonthYear.rpt", {YR, DIV, text("1")}))
      << row("PrintProfServicesSectionExam",
             yearly("Statistical Report On Professional Services", yd, "StatisticalReportOnProfessionalServices_SectionExamName.rpt",
                    {YR, DIV, text("5")}, "Statistical Report On Professional Services - Section/Examination"))
      << row("PrintProfServicesSectionPatientType",
             yearly("Statistical Report On Professional Services", yd, "StatisticalReportOnProfessionalServices_SectionPatientType.rpt",
                    {YR, DIV, text("5")}, "Statistical Report On Professional Services - Section/Patient Type"))
      << row("PrintPerformanceAnnualDept", yearly("Performance Measurement - Department/Annual", yo, "PerformanceMeasurement_AnnualDept.rpt", {YR}))
      << row("PrintPerformanceAnnualDivision",
             yearly("Performance Measurement - Division/Annual", yd, "PerformanceMeasurement_AnnualDivision.rpt", {YR, DIV}))
      << row("PrintPerformanceSemesterDept",
             yearly("Performance Measurement - Department/Semester", ys, "PerformanceMeasurement_SemesterDept.rpt", {YR, SEM}))
      << row("PrintPerformanceSemester1Division",
             yearly("Performance Measurement - Division/Semester", yd, "PerformanceMeasurement_SemesterDivision.rpt", {YR, DIV, text("1")}))
      << row("PrintPerformanceSemester2Division",
             yearly("Performance Measurement - Division/Semester", yd, "PerformanceMeasurement_SemesterDivision.rpt", {YR, DIV, text("2")}))
      << row("PrintPerformanceTargetDivision", yearly("Performance Target", yd, "PerformanceTarget_AnnualDivision.rpt", {YR, DIV}))
      << row("PrintGraphAnnualExamsDept", yearly("Graph Annual Examinations - Department", yo, "GraphAnnualExaminations_Dept.rpt", {YR}))
      << row("PrintGraphAnnualExamsDivision",
             yearly("Graph Annual Examinations - Division", yd, "GraphAnnualExaminations_DivSec.rpt", {YR, DIV, text("6")}))
      << row("PrintGraphAnnualIncome", yearly("Graph Annual Income - Department", yo, "GraphAnnualIncome_Dept.rpt", {YR}))
      << row("PrintGraphExamPerformanceTarget", yearly("Graph Examination Performance Target - Department", yo,
                                                       "GraphExamPerformanceTarget_Department.rpt", {YR, text("1")}))
      << row("PrintGraphIncomePerformanceTarget", yearly("Graph Income Performance Target - Department", yo,
                                                         "GraphIncomePerformanceTarget_Department.rpt", {YR, text("2")}))
      << row("PrintGraphIncomeReport10Years",
             yearly("Graph Income Report - 10 Years", yd, "GraphIncomeReport10Years_ MonthYear.rpt", {YR, DIV, text("4")}))
      << row("PrintGraphWorkLoadReport10Years",
             yearly("Graph Workload Report - 10 Years", yd, "GraphWorkLoadReport10Years_ MonthYear.rpt", {YR, DIV, text("3")}));

    // Doctors' contribution and the nursing communication lists.
    t << row("PrintDoctorsContribution", dated("Doctors Contribution", "DoctorsContribution_NoHeading.rpt", "Laboratory",
                                               {HT, HA, text("DOCTORS CONTRIBUTION - LABORATORY"), SD, ED}, "Doctors Contribution - Laboratory"))
      << row("PrintCommPendingRequests", direct("LabReport_CommunicationPendingRequests.RPT", "Laboratory", {HA}, "List of Pending Requests"))
      << row("PrintCommProcessedRequests", dated("Pending Requests", "LabReport_CommunicationProcessedRequests.RPT", "Laboratory",
                                                 {SD, ED, HA}, "List of Pending Requests"));

    // Financial, census and monthly reports of the menu bar.
    const QList<Param> census{HA, HN, SD, ED, number(2), text(""), from(S::Employeecode)};
    QList<Param> censusSummary = census;
    // Index 4 is the fifth value, number(2) in the list above. The position is counted by hand, so
    // inserting a value earlier in census means moving this index too; otherwise another value,
    // such as a date, would be overwritten.
    censusSummary[4] = number(1);
    // The names in braces at the end of some rows are aliases: findLauncher accepts
    // mnuCensusDetailed_Click as well as PrintCensusDetailed and returns the same row. Rights are
    // keyed on the first name, so an alias carries none of its own.
    t << row("PrintIncomeReport", dated("Income Report", "IncomeReport_Lab.rpt", "LABORATORY", {SD, ED}, "Laboratory Income Report"))
      << row("PrintProcedureCount", dated("Income Report", "ProcedureCount_Lab.rpt", "LABORATORY", {SD, ED}, "Laboratory Income Report"))
      << row("PrintAdjustmentReport", dated("Adjustment Report", "AdjustmentReport.rpt", "STATION",
                                            {SD, ED, HA, text("ADJUSTMENT REPORT"), text("L")}, "Laboratory Adjustment Report"))
      << row("PrintCancellationReport", dated("Cancellation Report", "CancellationReport.rpt", "Laboratory",
                                              {SD, ED, HN, HA, text("CANCELLATION REPORT"), text("L")}, "Laboratory Cancellation Report"))
      << row("PrintCensusDetailed", dated("Laboratory Census Report", "Lab_MonthlyReport_Detailed.rpt", "Laboratory", census, "Census Report Detailed"),
             {q("mnuCensusDetailed_Click")})
      << row("PrintCensusSummary", dated("Laboratory Census Report", "Lab_MonthlyReport.rpt", "Laboratory", censusSummary, "Census Report Summary"),
             {q("mnuCensusSummary_Click")})
      << row("PrintPaidAssessment", dated("Laboratory Paid Assessment Report", "LabReport_PaidAssessment.rpt", "Laboratory",
                                          {text("1"), SD, ED, HN, HA}, "Laboratory Assessment Report"),
             {q("mnuReport_PaidAssessment_Click")})
      << row("PrintUnpaidAssessment", dated("Laboratory Paid Assessment Report", "LabReport_Assessment.rpt", "Laboratory",
                                            {text("X"), SD, ED, HN, HA}, "Laboratory Assessment Report"),
             {q("mnuReport_UnpaidAssessment_Click")});
    // Kind "A" covers all sections and asks for none. Any other kind first has a section picked:
    // the income report then reads it as CurrentSection, while the statistical count reads
    // PickedSectionCode, so the step in before and the source in the list have to be changed
    // together.
    t << kinds("PrintIncomeBySection",
               {{q("A"), dated("Laboratory Monthly Report", "LabReport_IncomeAllSections.rpt", "Laboratory", {SD, ED, HN, HA},
                               "Laboratory Monthly Report")}},
               with(dated("Laboratory Monthly Report", "LabReportStatistical_PerSection.rpt", "Laboratory", {SD, ED, HN, HA, CS},
                          "Laboratory Monthly Report"),
                    [](Variant& v) { v.before = Before::PickSectionAsCurrent; }))
      << kinds("PrintStatisticalCount",
               {{q("A"), dated("Laboratory Monthly Report", "LabReportStatisticalCount.rpt", "Laboratory", {SD, ED, HN, HA},
                               "Laboratory Stat Report")}},
               with(dated("Laboratory Monthly Report", "LabReportStatisticalCount_PerSection.rpt", "Laboratory",
                          {SD, ED, HN, HA, from(S::PickedSectionCode)}, "Laboratory Stat Report"),
                    [](Variant& v) { v.before = Before::PickSectionAsValue; }));
    t << row("PrintPriceList", with(direct("ListExamsLab.rpt", "Build_File", {text("Laboratory Department Price List"), text("LB"), HA, text("")},
                                           "List of Laboratory Exams"),
                                    [](Variant& v) {
                                        v.groupTree = true;
                                        v.optionOff = true;
                                    }))
      << row("PrintTestReport", dated("Laboratory Test Report", "LabReport_Test.rpt", "LABORATORY", {SD, ED, HN, HA}, "Laboratory Test Report"),
             {q("mRep_TestReport_Click")})
      << row("PrintSummaryReport", dated("Laboratory Summary Report", "LabReport_Summary.rpt", "LABORATORY", {SD, ED, HN, HA},
                                         "Laboratory Summary Report"),
             {q("mRep_SummaryReport_Click")})
      << row("PrintTurnAroundSummary",
             with(dated("Turnaround Time (Summary)", "LabReport_TurnAroundTimeSummary.RPT", "LABORATORY", {CS, SD, ED, text("0"), HN, HA},
                        "Quality Control: Turnaround-Time for Laboratory Procedures (Summary)"),
                  [&](Variant& v) {
                      // Both subreports get the first four values of the main list, in the same
                      // order, and leave out the hospital fields. The "0" is repeated here by
                      // hand, so a change to the main list does not reach them.
                      const QList<Param> sub{CS, SD, ED, text("0")};
                      v.subreports = {SubReport{q("SubReport_TurnAroundTimeOut.rpt"), q("LABORATORY"), sub},
                                      SubReport{q("SubReport_TurnAroundTimeIN.rpt"), q("LABORATORY"), sub}};
                  }),
             {q("mRepTurnAround_Routine_Click")});

    // Statistical, send-out and logbook reports.
    const QList<Param> logbook{CS, SD, ED, HN, HA, from(S::EmployeeName)};
    const QList<Param> bySection{HN, HA, CS, CSN, SD, ED};
    t << row("PrintDailyStatistical", dated("Statistical Report", "DailyStatistical.RPT", "Laboratory", {SD, ED, HN, HA}, "Daily Statistical Report"))
      << row("PrintSendOuts", with(dated("Send Outs Report", "Report_SendOuts.RPT", "Laboratory",
                                         {SD, ED, text("L"), HN, HA, from(S::SelectedSectionCode)}, "Send Outs Report"),
                                   [](Variant& v) {
                                       v.before = Before::SendOutsSection;
                                       // SelectedSectionCode outlives one report, and other rows
                                       // read it too, PrintMonthlySummarized among them. Emptying
                                       // it once the viewer closes keeps this choice from reaching
                                       // the next report.
                                       v.clearSelectedSection = true;
                                   }))
      << row("PrintMonthlyStatistical", with(dated("Detailed Statistical Report", "Monthly_Report.RPT", "Laboratory",
                                                   {SD, ED, text("L"), HN, HA, from(S::SelectedSectionCode)}, "Detailed Statistical Report"),
                                             [](Variant& v) { v.clearSelectedSection = true; }))
      << row("PrintDOHMonthly", dated("Statistical Report", "DOH_Monthly_Report.RPT", "Laboratory", {SD, ED, text("L"), HN, HA},
                                      "Monthy Report of Laboratory Examinations"))
      << row("PrintLogbookShortForm", dated("Logbook", "Logbook_ShortForm.RPT", "Laboratory", logbook, "Logbook Report"))
      << row("PrintLogbookNormalValues", dated("NV Format Logbook", "Logbook_NVExams.RPT", "Laboratory", logbook, "Logbook Normal Values Report"))
      << row("PrintUrinalysisLogbook", with(dated("Urinalysis Logbook", "LabLogbookUrinalysis.rpt", "Laboratory", bySection, "Urinalysis Logbook"),
                                            [&](Variant& v) { v.subreports = {SubReport{q("Urinalysis2"), q("LABORATORY"), {CS, SD, ED}}}; }))
      << row("PrintStoolLogbook", dated("Stool Logbook", "LabLogbookStool.rpt", "Laboratory", bySection, "Fecalysis Logbook"))
      << row("PrintABGLogbook", dated("ABG Logbook", "LabLogbookABG.rpt", "Laboratory", bySection, "ABG Logbook"))
      << row("PrintDailyReport", with(dated("", "DailyReport.RPT", "Laboratory",
                                            {SD, ED, from(S::DailyReportPatientType), HT, HA, from(S::DailyReportTitle)}, "Daily Statistical Report"),
                                      [](Variant& v) { v.dialog = Dialog::DailyReport; }))
      << row("PrintAssessmentReport", dated("Assessment Report", "AssessReport.RPT", "Laboratory", {SD}, "Assessment Report",
                                            DateEntrySetup::EndDateLocked));

    // Who may run them. The financial reports are those of the Financial
    // Reports group and of the menu bar's Financial Reports menu (but the
    // price list and the daily assessment report, which the group opens to
    // anyone), with the income reports of the other menus; the result lists
    // take the same letters.
    const QStringList financial{
        q("PrintDailyReport"), q("PrintMonthlyStatistical"), q("PrintDoctorsContribution"), q("PrintAudit"),
        q("PrintPhilHealthLogbook"), q("PrintProfileExams"), q("PrintProcessedRequests"), q("PrintDOHMonthly"),
        q("PrintMonthlySummarized"), q("PrintIncomeReport"), q("PrintProcedureCount"), q("PrintDoctorsCommission"),
        q("PrintPaidAssessment"), q("PrintUnpaidAssessment"), q("PrintProfessionalFee"), q("PrintReadersFee"),
        q("PrintIncomeBySection"), q("PrintIncomeReport10Years"), q("PrintGraphIncomeReport10Years"), q("PrintGraphAnnualIncome"),
        q("PrintGraphIncomePerformanceTarget"), q("PrintPendingResults"), q("PrintFinishedResults")};
    // Runs after all rows are in place, and by reference, since the rights are written into the
    // rows themselves. Rows it does not name keep an empty string, which means anyone may open
    // them, so a new restricted launcher needs its name in the list above.
    for (Row& r : t) {
        // The comparison is exact and minds letter case, unlike findLauncher. A row renamed
        // without its entry here would lose its letters and become open to anyone.
        if (financial.contains(r.name))
            r.rights = QLatin1String(kFinancialRights);
        else if (r.name == QLatin1String("PrintDailyStatistical"))
            r.rights = QLatin1String(kDailyStatisticsRights);
    }
    return t;
}

} // namespace

const QList<Row>& launcherTable()
{
    // Building waits for the first call and happens once, even if several threads arrive together,
    // as the language guarantees for a local static. The rows keep their addresses until the
    // program ends, which lets findLauncher and variantFor hand out pointers and references into
    // them.
    static const QList<Row> table = buildTable();
    return table;
}

// Walks the table from the top and tries a row's name before its aliases, so with a duplicate name
// the earlier row wins. The result points into the static table: callers must test it for null and
// must not delete it.
const Row* findLauncher(const QString& name)
{
    for (const Row& r : launcherTable()) {
        if (r.name.compare(name, Qt::CaseInsensitive) == 0)
            return &r;
        for (const QString& a : r.aliases)
            if (a.compare(name, Qt::CaseInsensitive) == 0)
                return &r;
    }
    return nullptr;
}

// Returns a reference into the row passed in, so that row must outlive the result; with rows from
// findLauncher this holds for the whole run. There is no failure case: a row without a match gives
// its other variant.
const Variant& variantFor(const Row& row, const QVariant& kind)
{
    const QString k = kind.toString();
    // An invalid QVariant, the missing argument, turns into an empty text. The validity test keeps
    // it from matching a key whose text is empty, so it ends at other in every case.
    for (const auto& [key, v] : row.kinds)
        if (kind.isValid() && key.toString() == k)
            return v;
    return row.other;
}

QString formattedReportDate(const QString& text)
{
    // Slash dates are read month first, so 03/04/2024 is 4 March, and 2024-03-04 gives the same
    // day through the last form. 25/12/2024 fits no form, as there is no month 25, and falls
    // through.
    for (const char* form : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(form));
        if (d.isValid())
            return reportDateText(d);
    }
    // The original comes back with its blanks, since only the copy being parsed was trimmed. An
    // empty text takes this path too.
    return text;
}

// The one place where a source becomes a value. A new Source needs a case here and usually a field
// in Inputs; without the case it reaches the end and goes to the template as an invalid value, in
// its proper position but empty.
QVariant valueOf(const Param& p, const Inputs& in)
{
    switch (p.source) {
    case S::ReportStartDate: return in.ReportStartDate;
    case S::ReportEndDate: return in.ReportEndDate;
    case S::ReportStartDateFormatted: return formattedReportDate(in.ReportStartDate);
    case S::ReportEndDateFormatted: return formattedReportDate(in.ReportEndDate);
    case S::ReportSection: return in.ReportSection;
    case S::ReportYear: return in.ReportYear;
    case S::ReportDivision: return in.ReportDivision;
    case S::ReportSemester: return in.ReportSemester;
    case S::HospitalName: return in.HospitalName;
    case S::HospitalAddress: return in.HospitalAddress;
    case S::HospitalTitle: return in.HospitalTitle;
    case S::EmployeeName: return in.EmployeeName;
    case S::Employeecode: return in.Employeecode;
    case S::CurrentSection: return in.CurrentSection;
    case S::CurrentSectionName: return in.CurrentSectionName;
    case S::SelectedSectionCode: return in.SelectedSectionCode;
    case S::DailyReportTitle: return in.DailyReportTitle;
    case S::DailyReportPatientType: return QString::number(in.DailyReportPatientType);
    case S::DoctorID: return in.DoctorID;
    case S::KindText: return in.kind.toString();
    // An int inside the QVariant, where KindText sends a string: the same kind 1 becomes 1 here
    // and "1" there.
    case S::KindNumber: return QVariant(in.kind.toInt());
    case S::PickedSectionCode: return in.pickedSectionCode;
    // This case alone looks at the Param's own value and keeps the type it was given, so number(2)
    // stays an int and text("1") stays a string.
    case S::Fixed: return p.fixed;
    }
    return QVariant();
}

namespace {
// Writes exactly one value per parameter, in list order, even when a value is empty. Skipping one
// would shift all that follow: with {SD, ED, HN, HA} and no end date, the hospital name would land
// in the date's place.
QVariantList valuesOf(const QList<Param>& params, const Inputs& in)
{
    QVariantList out;
    out.reserve(params.size());
    for (const Param& p : params)
        out << valueOf(p, in);
    return out;
}
} // namespace

// Depends on its two arguments alone, so the same variant and inputs give the same calls. Dialog,
// setup, before and clearSelectedSection are not carried over: the caller has to act on those
// itself, and must finish the dialog and the step before it ahead of filling Inputs.
ReportCalls planReport(const Variant& v, const Inputs& in)
{
    ReportCalls c;
    c.templateName = v.templateName;
    c.database = v.database;
    c.values = valuesOf(v.params, in);
    for (const SubReport& s : v.subreports)
        c.subreports << SubReportCall{s.name, s.database, valuesOf(s.params, in)};
    c.optionOff = v.optionOff;
    c.groupTree = v.groupTree;
    c.caption = v.caption;
    return c;
}

} // namespace lab::reports
