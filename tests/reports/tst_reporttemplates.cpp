// The working lists and catalogue lists rendered on a small hospital
// (golden files in golden/): pending results, processed and communication
// requests, exams with specimens, profiles, instrument order, normal values,
// the exam list and the cost-center slip; the request source's patient
// groups and statuses; and the bad input they meet (an empty period, a
// start after the end, names with apostrophes or 80 characters, no
// specimen or unit, an unknown or empty document number).
#include "reportfixture.h"
#include "support/golden.h"
#include "support/testsupport.h"

using namespace lab;

namespace {
// This folder also holds the golden files of the workload tests, whose names carry the prefix
// "Workload_"; the names here are used as they stand.
const QString kGolden = QStringLiteral(LAB_REPORTS_TEST_DIR "/golden");
const QString kName = QStringLiteral("SAINT LUKE GENERAL HOSPITAL");
const QString kAddress = QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY");
} // namespace

// Starts each data row on a fresh small hospital. Tests that need result values, extra charges or
// more bill lines add them in their own body, so those additions never reach the golden files of
// the plain working lists.
class TestReportTemplates : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Usable only while a test runs: the _data functions are called before init has made the
    // database.
    db::Connection& c() { return m_db->conn(); }

private slots:
    // The order is database, clock, fixture. With the clock pinned, a print-out that depends on
    // the present moment gives the same text on each run.
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(test::kReportNow);
        test::loadReportFixture(c());
    }
    // Drops the database after each row, so rows that change charges or bills leave nothing
    // behind.
    void cleanup() { m_db.reset(); }

    void templates_data()
    {
        QTest::addColumn<QString>("file");
        // Positional, in the order each template expects: some begin with name and address, others
        // with the period or a selection code. A swapped pair would print in the wrong place, not
        // fail to load.
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("golden");
        const QString sd = QStringLiteral("12/01/2026"), ed = QStringLiteral("12/12/2026");
        QTest::newRow("pending results") << "PendingResults.RPT" << QStringList{kName, kAddress, sd, ed} << "PendingResults.txt";
        // The same template over January 2020, a period without pending results, to fix what an
        // empty list prints.
        QTest::newRow("pending results, empty period") << "PendingResults.RPT" << QStringList{kName, kAddress, "01/01/2020", "01/31/2020"}
                                                       << "PendingResults_Empty.txt";
        QTest::newRow("inpatient processed") << "LabReport_InpatientProcessedRequests.rpt" << QStringList{sd, ed, kName, kAddress}
                                             << "LabReport_InpatientProcessedRequests.txt";
        // The first value selects the requests (A for all, U for pending, S for STAT) and the last
        // is only the title, so a row has to change both together.
        QTest::newRow("comm requests, all") << "CommRequest.rpt" << QStringList{"A", sd, ed, kName, kAddress, "Communication Requests"}
                                            << "CommRequest_A.txt";
        QTest::newRow("comm requests, pending") << "CommRequest.rpt" << QStringList{"U", sd, ed, kName, kAddress, "Pending Requests"}
                                                << "CommRequest_U.txt";
        QTest::newRow("comm requests, STAT") << "CommRequest.rpt" << QStringList{"S", sd, ed, kName, kAddress, "STAT Requests"}
                                             << "CommRequest_S.txt";
        // Start and end are swapped on purpose; the report must still render, and the golden file
        // holds what it prints for such a period.
        QTest::newRow("comm requests, start after end") << "CommRequest.rpt" << QStringList{"A", ed, sd, kName, kAddress, "Communication Requests"}
                                                        << "CommRequest_Reversed.txt";
        // The pending list takes no period, just the address; the processed list below it needs
        // both dates.
        QTest::newRow("station pending") << "LabReport_CommunicationPendingRequests.RPT" << QStringList{kAddress}
                                         << "LabReport_CommunicationPendingRequests.txt";
        QTest::newRow("station processed") << "LabReport_CommunicationProcessedRequests.RPT" << QStringList{sd, ed, kAddress}
                                           << "LabReport_CommunicationProcessedRequests.txt";
        QTest::newRow("exams with specimen") << "LabExamWithSpecimen.rpt" << QStringList{kAddress, "Laboratory Exams With Specimen"}
                                             << "LabExamWithSpecimen.txt";
        QTest::newRow("profile exams") << "LabProfileExams.rpt" << QStringList{kAddress, "Laboratory Profile Exams With Specimen"}
                                       << "LabProfileExams.txt";
        QTest::newRow("result entry profiles") << "ResultEntryProfile.rpt" << QStringList{kName, kAddress} << "ResultEntryProfile.txt";
        QTest::newRow("normal values") << "ResultNormalValues.rpt" << QStringList{kName, kAddress} << "ResultNormalValues.txt";
        // A and B print the same catalogue with different selections: A the active exams, B all of
        // them.
        QTest::newRow("exam list, active") << "ItemsExamsList.RPT" << QStringList{"A", kName, kAddress} << "ItemsExamsList_A.txt";
        QTest::newRow("exam list, all") << "ItemsExamsList.RPT" << QStringList{"B", kName, kAddress} << "ItemsExamsList_B.txt";
        QTest::newRow("cost center slip") << "CostCenterNumber.RPT" << QStringList{"C100L", kName, kAddress} << "CostCenterNumber.txt";
        // The hospital's name is empty here, so this row also fixes the heading without a name.
        QTest::newRow("cost center slip, profile") << "CostCenterNumber.RPT" << QStringList{"C101L", "", kAddress} << "CostCenterNumber_Profile.txt";
    }

    void templates()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QString, golden);
        QVariantList v;
        // The values stay strings, the dates too; it is left to the template to read them.
        for (const QString& s : values)
            v << s;
        // The empty braces stand for the subreport values: the templates of this table get none.
        const auto out = test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, QStringLiteral("Laboratory"), v, {},
                                              QStringLiteral("1001"));
        test::compareGolden(kGolden, golden, reporting::toText(*out));
    }

    // The normal-values page prints each exam's figures by its result
    // layout, each under the heading that says what it is, with its own
    // unit: the sexes where the layout keeps them, SI and conventional
    // values for layouts 8 and 11 (whose units lie in cuUnit and siUnit the
    // other way round from their names), else one "Normal value"; never
    // "0 - 0", and no conversion of 0.
    void normalValuesPage_data()
    {
        // Form type and value type together name the layout: P|1 is layout 1 and 1|1 is layout 11,
        // so neither half is enough alone. A lone "|" gives two empty codes, an exam without a
        // layout.
        QTest::addColumn<QString>("codes");        // form type|value type
        // Six SQL literals that are pasted into the INSERT as they stand, so the operator carries
        // its own quotes and the count has to stay at six.
        QTest::addColumn<QString>("limits");       // male min, max, female min, max, conversion factor, operator (SQL literals)
        QTest::addColumn<QString>("descriptive");  // DescriptiveMinValue|DescriptiveMaxValue
        QTest::addColumn<QString>("units");        // cuUnit|siUnit
        QTest::addColumn<QString>("shown");        // headings | values | units | conversion, as the page prints them
        // Both ends of a range print with the same number of decimals: 12 and 15.5 become "12.0 -
        // 15.5". The one unit is repeated for each sex.
        QTest::newRow("layout 1, limits by sex") << "P|1" << "13.5, 17.5, 12, 15.5, 0, ''" << "|" << "g/dL|"
                                                 << "Male\nFemale | 13.5 - 17.5\n12.0 - 15.5 | g/dL\ng/dL | ";
        // With layout 7 the first descriptive text belongs to the male line and the second to the
        // female one; the zero limits are not printed.
        QTest::newRow("layout 7, descriptive values by sex") << "P|7" << "0, 0, 0, 0, 0, ''" << "0 - 15|0 - 20" << "mm/hr|"
                                                             << "Male\nFemale | 0 - 15\n0 - 20 | mm/hr\nmm/hr | ";
        // The stored limits are the SI ones and the conventional ones are calculated: 3.9 *
        // 18.0182 = 70.27, printed 70.3, and 6.1 * 18.0182 = 109.91, printed 109.9. The first unit
        // goes with the stored pair, the second with the calculated pair.
        QTest::newRow("layout 8, SI limits and their conversion") << "P|8" << "3.9, 6.1, 3.9, 6.1, 18.0182, '*'" << "|" << "mmol/L|mg/dL"
                                                                  << "Male, SI\nFemale, SI\nMale, conventional\nFemale, conventional | "
                                                                     "3.9 - 6.1\n3.9 - 6.1\n70.3 - 109.9\n70.3 - 109.9 | mmol/L\nmmol/L\nmg/dL\nmg/dL | * 18.0182";
        // Here the two descriptive texts are the SI and the conventional range as stored, and the
        // factor is only shown beside them. They agree with it: 53 / 88.4 is about 0.6 and 115 /
        // 88.4 about 1.3.
        QTest::newRow("layout 11, SI and conventional values") << "1|1" << "0, 0, 0, 0, 88.4, '/'" << "53 - 115|0.6 - 1.3" << "umol/L|mg/dL"
                                                               << "SI\nConventional | 53 - 115\n0.6 - 1.3 | umol/L\nmg/dL | / 88.4";
        // An exam with nothing but a unit still gets a heading, "Unit", and an empty place for its
        // values.
        QTest::newRow("layout 10, a unit only") << "P|B" << "0, 0, 0, 0, 0, ''" << "|" << "uIU/mL|" << "Unit |  | uIU/mL | ";
        // Zero limits count as not given, so the one text is printed under a single heading and
        // not once for each sex.
        QTest::newRow("no layout, one descriptive value") << "|" << "0, 0, 0, 0, 0, ''" << "NEGATIVE|" << "|" << "Normal value | NEGATIVE |  | ";
        // Numeric limits win over descriptive texts, so "OLD" must not appear. The decimals are
        // evened out for each line: 11 prints as 11.0 and 4 as 4.0.
        QTest::newRow("no layout, a numeric range beside descriptive values") << "|" << "4.5, 11, 4, 10.5, 0, ''" << "OLD|OLD" << "|"
                                                                                << "Male\nFemale | 4.5 - 11.0\n4.0 - 10.5 |  | ";
        // The choice is made for each sex: the male limits are both 0, so the text "NONE" stands
        // in, while the female line prints 12 - 16.
        QTest::newRow("no layout, a numeric range for one sex only") << "|" << "0, 0, 12, 16, 0, ''" << "NONE|" << "|"
                                                                      << "Male\nFemale | NONE\n12 - 16 |  | ";
        // A conversion factor alone is enough for the four-line form, even without a layout: 70 *
        // 0.0555 = 3.885 prints as 3.9 and 110 * 0.0555 = 6.105 as 6.1.
        QTest::newRow("no layout, limits and a conversion factor") << "|" << "70, 110, 70, 110, 0.0555, '*'" << "|" << "mg/dL|mmol/L"
                                                                    << "Male, SI\nFemale, SI\nMale, conventional\nFemale, conventional | "
                                                                       "70 - 110\n70 - 110\n3.9 - 6.1\n3.9 - 6.1 | mg/dL\nmg/dL\nmmol/L\nmmol/L | * 0.0555";
    }
    void normalValuesPage()
    {
        QFETCH(QString, codes);
        QFETCH(QString, limits);
        QFETCH(QString, descriptive);
        QFETCH(QString, units);
        QFETCH(QString, shown);
        // Ties each pair of form type and value type to its layout number. The codes given to the
        // exam below mean nothing until these rows exist, so they go in before the page is
        // rendered.
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLab_BuildFormFormats (FormCode, Description, FormType, ValueType, Active) VALUES "
                                   "(1, 'BY SEX', 'P', '1', '1'), (7, 'DESCRIPTIVE BY SEX', 'P', '7', '1'), (8, 'SI AND CONVENTIONAL', 'P', '8', '1'), "
                                   "(10, 'UNIT ONLY', 'P', 'B', '1'), (11, 'SI AND CONVENTIONAL DESCRIPTIVE', '1', '1', '1')"));
        // Takes one piece of a "first|second" text. A piece that is empty gives an empty string,
        // which is how a row leaves a code, text or unit out.
        const auto part = [](const QString& s, int i) { return s.section(QLatin1Char('|'), i, i); };
        // Only the limits are put in through %1, filling the six columns from MaleMinValue to
        // Operator. The other six values are bound, and their order must follow the question
        // marks: two codes before the limits, then two texts and two units after them.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, Status, FormType, ValueType, "
                                   "MaleMinValue, MaleMaxValue, FeMaleMinValue, FeMaleMaxValue, ConversionFactor, Operator, "
                                   "DescriptiveMinValue, DescriptiveMaxValue, cuUnit, siUnit) VALUES ('90', 'EXAM UNDER TEST', 'EUT', '2', 'A', ?, ?, %1, ?, ?, ?, ?)")
                        .arg(limits),
                    {part(codes, 0), part(codes, 1), part(descriptive, 0), part(descriptive, 1), part(units, 0), part(units, 1)});
        const QString page = reporting::toText(*test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("ResultNormalValues.rpt"),
                                                                     QStringLiteral("Laboratory"), {kName, kAddress}, {}, QStringLiteral("1001")));
        // Looks at the whole page, the fixture's own exams included. The leading blank keeps a
        // range whose first number merely ends in 0, such as "10 - 0", from matching.
        QVERIFY2(!page.contains(QStringLiteral(" 0 - 0")), qPrintable(page));
        // The text output writes the lines of a field side by side.
        QVERIFY2(page.contains(QStringLiteral("DETAIL: 90 | EXAM UNDER TEST | %1\n").arg(shown.replace(QLatin1Char('\n'), QLatin1Char(' ')))),
                 qPrintable(page));
    }

    // The result logbooks on the fixture with its result values: a
    // cancelled line, an abnormal value, a missing item, a value without a
    // range, an in- and an out-patient, a result of 400 characters.
    void logbooks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("summary");  // the values of the subreport "SummaryReport", if any
        QTest::addColumn<QString>("golden");
        const QString sd = QStringLiteral("12/01/2026"), ed = QStringLiteral("12/12/2026");
        // The subreport wants name, address, start, end, while the logbook itself wants address,
        // start, end. Both must cover the same period, so the empty-period row below spells out
        // its own list.
        const QStringList summary{kName, kAddress, sd, ed};
        QTest::newRow("LRA in-patients") << "LRA_Logbook_In.RPT" << QStringList{kAddress, sd, ed} << summary << "LRA_Logbook_In.txt";
        QTest::newRow("LRA out-patients") << "LRA_Logbook_Out.RPT" << QStringList{kAddress, sd, ed} << summary << "LRA_Logbook_Out.txt";
        QTest::newRow("LRA, empty period") << "LRA_Logbook_In.RPT" << QStringList{kAddress, "01/01/2020", "01/31/2020"}
                                           << QStringList{kName, kAddress, "01/01/2020", "01/31/2020"} << "LRA_Logbook_In_Empty.txt";
        // The summary is also a print-out in its own right; it then takes the logbook's three
        // values and no subreport.
        QTest::newRow("LRA summary in") << "LRA_Logbook_SummaryIn.RPT" << QStringList{kAddress, sd, ed} << QStringList{}
                                        << "LRA_Logbook_SummaryIn.txt";
        QTest::newRow("LRA summary out") << "LRA_Logbook_SummaryOut.RPT" << QStringList{kAddress, sd, ed} << QStringList{}
                                         << "LRA_Logbook_SummaryOut.txt";
        QTest::newRow("laboratory logbook") << "LogbookReport.rpt" << QStringList{kName, kAddress, "Laboratory Logbook Report", sd, ed, "LIM, BEN"}
                                            << QStringList{} << "LogbookReport.txt";
        QTest::newRow("normal values, chemistry") << "Logbook_NVExams.RPT" << QStringList{"2", sd, ed, kName, kAddress, "LIM, BEN"}
                                                  << QStringList{} << "Logbook_NVExams_2.txt";
        // An empty section means all of them; the last value is left empty as well, unlike in the
        // chemistry row.
        QTest::newRow("normal values, all sections") << "Logbook_NVExams.RPT" << QStringList{"", sd, ed, kName, kAddress, ""}
                                                     << QStringList{} << "Logbook_NVExams_All.txt";
        // One row for each kind. The kind is the last value of the template and also ends the
        // golden file's name, so kind 7 is compared with Lab_PhilHealthLogbook_7.txt, and a kind
        // added here needs a file of its own.
        for (const char* kind : {"1", "2", "3", "7"})
            QTest::newRow(qPrintable(QStringLiteral("insurer logbook, kind %1").arg(QLatin1String(kind))))
                << "Lab_PhilHealthLogbook.rpt" << QStringList{sd, ed, kName, kAddress, "Laboratory Philhealth Logbook", kind} << QStringList{}
                << QStringLiteral("Lab_PhilHealthLogbook_%1.txt").arg(QLatin1String(kind));
        // This logbook is rendered over November. December, the period of the other rows, is the
        // empty one for it, as the next row shows.
        QTest::newRow("electrolytes") << "Lab_Report_Electrolytes.rpt"
                                      << QStringList{"11/01/2026", "11/30/2026", kName, kAddress, "REPORT FOR ELECTROLYTES TEST"} << QStringList{}
                                      << "Lab_Report_Electrolytes.txt";
        QTest::newRow("electrolytes, empty period") << "Lab_Report_Electrolytes.rpt"
                                                    << QStringList{sd, ed, kName, kAddress, "REPORT FOR ELECTROLYTES TEST"} << QStringList{}
                                                    << "Lab_Report_Electrolytes_Empty.txt";
        QTest::newRow("short form, chemistry") << "Logbook_ShortForm.RPT" << QStringList{"2", sd, ed, kName, kAddress, "LIM, BEN"}
                                               << QStringList{} << "Logbook_ShortForm_2.txt";
        // Section 1 has requests in the fixture, but none that this form lists, so the print-out
        // is fixed without lines.
        QTest::newRow("short form, section without lines") << "Logbook_ShortForm.RPT" << QStringList{"1", sd, ed, kName, kAddress, "LIM, BEN"}
                                                           << QStringList{} << "Logbook_ShortForm_1.txt";
    }

    void logbooks()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QStringList, summary);
        QFETCH(QString, golden);
        // Loaded here and not in init: the working lists and the request source above and below
        // expect the fixture without these results. The panels are loaded for each row, so they
        // are also present where a logbook must leave them out.
        test::loadLogbookValues(c());
        test::loadElectrolytePanels(c());
        const auto list = [](const QStringList& l) {
            QVariantList v;
            for (const QString& s : l)
                v << s;
            return v;
        };
        test::SubReportValues subs;
        // The subreport is found by this name. Where the row gives no values, nothing is passed
        // on.
        if (!summary.isEmpty())
            subs << qMakePair(QStringLiteral("SummaryReport"), list(summary));
        const auto out = test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, QStringLiteral("LABORATORY"), list(values), subs,
                                              QStringLiteral("1001"));
        test::compareGolden(kGolden, golden, reporting::toText(*out));
    }

    // The insurer logbook's money is the bill's: a profile whose members'
    // rates (400 + 350) differ from its billed price (900) stands once at
    // that price beside a single exam, so the patient's and the period's
    // totals are the billed amounts; a slip without bill lines counts its
    // lines' own amounts.
    void insurerLogbookTotals_data()
    {
        QTest::addColumn<bool>("billed");
        QTest::addColumn<QStringList>("expected");  // lines of the print-out
        // The price stands on the first member's line and the second member's amount is blank, so
        // it is counted once: 900 + 280 = 1,180. The other patient's one request adds 300, which
        // gives 1,480. Each member still counts as a request, hence 3.
        QTest::newRow("billed slip") << true
                                     << QStringList{"| LIPID PROFILE: CHOLESTEROL | CHEMISTRY | WITH RESULT | 1 | 900.00\n",
                                                    "| LIPID PROFILE: TRIGLYCERIDES | CHEMISTRY | WITH RESULT | 1 | \n",
                                                    "| C101L | COMPLETE BLOOD COUNT | HEMATOLOGY | PENDING | 1 | 280.00\n",
                                                    "3 request(s) of O'BRIEN, MARY | 1,180.00\n", "2 patient(s), 4 request(s) | 1,480.00\n"};
        // The members' own amounts are added together on the first line, 400 + 350 = 750. With the
        // blood count's own 300 the patient comes to 1,050, and with the other patient's 300 the
        // period comes to 1,350.
        QTest::newRow("slip without bill lines") << false
                                                 << QStringList{"| LIPID PROFILE: CHOLESTEROL | CHEMISTRY | WITH RESULT | 1 | 750.00\n",
                                                                "3 request(s) of O'BRIEN, MARY | 1,050.00\n",
                                                                "2 patient(s), 4 request(s) | 1,350.00\n"};
    }
    void insurerLogbookTotals()
    {
        QFETCH(bool, billed);
        QFETCH(QStringList, expected);
        test::loadLogbookValues(c());
        // Must run before the next line is added: the update covers the whole slip, and the ELSE
        // branch would turn the blood count's 300 into 350 as well.
        c().execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET Amount = CASE ItemID WHEN '31' THEN 400 ELSE 350 END WHERE RefNum = 'C101L'"));
        // The line's own amount is 300 and its bill line below says 280, so the printed figure
        // tells which of the two was used.
        test::addMasterLine(c(), "H2", "26-0505B", "10", "C101L", "300.00", QDateTime(QDate(2026, 12, 12), QTime(6, 30)), "X", "N", "", "", "B", "",
                            "ER");
        test::addBillLine(c(), "tbBillOPDailyOut", "26-0505B", "C101L", "LB", "10", 1, "280.00");
        // Comes after the bill line was added, so that one goes too and the whole slip falls back
        // on its lines' own amounts.
        if (!billed)
            c().execute(QStringLiteral("DELETE FROM BILLING..tbBillOPDailyOut WHERE RefNum = 'C101L'"));
        const QString text = reporting::toText(*test::renderTemplate(
            c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("Lab_PhilHealthLogbook.rpt"), QStringLiteral("LABORATORY"),
            {QStringLiteral("12/01/2026"), QStringLiteral("12/12/2026"), kName, kAddress, QStringLiteral("Laboratory Philhealth Logbook"), QStringLiteral("3")},
            {}, QStringLiteral("1001")));
        // Each expected text includes its closing line break, so an amount has to end the line; a
        // longer figure or a further field would not match.
        for (const QString& line : expected)
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + text));
    }

    // The insurer logbook names each patient once over the period: the
    // out-patient charged on the 11th and on the 12th, with the
    // emergency-room patient's lines between them by day, is one block with
    // one total, under one registration or two (each named above its
    // lines); the footer counts the blocks. The amounts stay the bill's.
    void insurerLogbookPatientOnce_data()
    {
        QTest::addColumn<QString>("firstVisit");        // the registration of the sugar charged on the 11th
        // Each entry spans two printed lines, which requires the registration to stand directly
        // above its first charge. The list's size is also the number of registration lines
        // expected.
        QTest::addColumn<QStringList>("admissions");  // the registration lines printed under the patient
        // The same registration as the patient's charge already in the fixture, so no registration
        // lines are printed.
        QTest::newRow("one registration") << "26-0600A" << QStringList{};
        QTest::newRow("two registrations") << "26-0590A"
                                           << QStringList{"GROUP HEADER Admission=26-0590A: ADM. # 26-0590A OUT SPONSORED\n"
                                                          "DETAIL: 12/11/2026 09:30 AM",
                                                          "GROUP HEADER Admission=26-0600A: ADM. # 26-0600A OUT MEMBER - EMPLOYED\n"
                                                          "DETAIL: 12/12/2026 08:00 AM"};
    }
    void insurerLogbookPatientOnce()
    {
        QFETCH(QString, firstVisit);
        QFETCH(QStringList, admissions);
        test::loadLogbookValues(c());
        // The other registration needs an out-patient record and a membership first. Both
        // registrations point to the same hospital number H3, which is what makes them one
        // patient.
        if (firstVisit != QLatin1String("26-0600A")) {
            c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, ER) VALUES (?, 'H3', 0)"), {firstVisit});
            c().execute(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioPHMembership (IdNum, PHICDescription) VALUES (?, 'SPONSORED')"), {firstVisit});
        }
        // Kept in a variable because the calls below take a plain character pointer, which is
        // valid only as long as this array lives.
        const QByteArray visit = firstVisit.toLatin1();
        // The returned number is the request number of the new line; it is assigned by the
        // database, so the expected text below is built from it.
        const qint64 sugar = test::addMasterLine(c(), "H3", visit.constData(), "20", "C104L", "150.00", QDateTime(QDate(2026, 12, 11), QTime(9, 30)), "X", "N", "", "",
                            "S", "", "OPD");
        // Billed at 160 against the line's own 150; the totals below count the 160.
        test::addBillLine(c(), "tbBillOPDailyOut", visit.constData(), "C104L", "LB", "20", 1, "160.00");
        const QString text = reporting::toText(*test::renderTemplate(
            c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("Lab_PhilHealthLogbook.rpt"), QStringLiteral("LABORATORY"),
            {QStringLiteral("12/01/2026"), QStringLiteral("12/12/2026"), kName, kAddress, QStringLiteral("Laboratory Philhealth Logbook"), QStringLiteral("3")},
            {}, QStringLiteral("1001")));
        const QString villanueva = QStringLiteral("VILLANUEVA-BUENAVENTURA DE LOS SANTOS Y MAGSAYSAY, MARIA CONCEPCION ESPERANZA DIMAGUIBA");
        // Two blocks for two patients, although one patient's charges lie on both sides of the
        // other's. Grouping by day would open a third block.
        QCOMPARE(text.count(QStringLiteral("GROUP HEADER Patient=")), 2);
        QCOMPARE(text.count(QStringLiteral("GROUP FOOTER Patient:")), 2);
        QCOMPARE(text.count(QStringLiteral("GROUP HEADER Patient=") + villanueva), 1);
        // O'Brien first (by name), then Villanueva's lines in time order.
        const qsizetype obrien = text.indexOf(QStringLiteral("GROUP FOOTER Patient: 2 request(s) of O'BRIEN, MARY | 900.00\n"));
        const qsizetype eleventh = text.indexOf(
            QStringLiteral("DETAIL: 12/11/2026 09:30 AM | %1 | C104L | FASTING BLOOD SUGAR | CHEMISTRY | PENDING | 1 | 160.00\n").arg(sugar));
        const qsizetype twelfth = text.indexOf(QStringLiteral("DETAIL: 12/12/2026 08:00 AM | 5 | C102L | COMPLETE BLOOD COUNT | HEMATOLOGY | PENDING | 1 | 300.00\n"));
        // indexOf gives -1 for a text not found. The first test rules that out for the first text,
        // and each later position must be greater, so the chain proves that all three are there
        // and in order.
        QVERIFY2(obrien >= 0 && eleventh > obrien && twelfth > eleventh, qPrintable(text));
        // 160 for the sugar and 300 for the blood count make 460.
        QVERIFY2(text.contains(QStringLiteral("GROUP FOOTER Patient: 2 request(s) of ") + villanueva + QStringLiteral(" | 460.00\n")), qPrintable(text));
        // 900 + 460 = 1,360, and 2 + 2 requests make 4; a patient with two registrations still
        // counts as one.
        QVERIFY2(text.contains(QStringLiteral("REPORT FOOTER: Total: 2 patient(s), 4 request(s) | 1,360.00\n")), qPrintable(text));
        // One registration stands beside the name; several, each above its lines.
        QCOMPARE(text.count(QStringLiteral("GROUP HEADER Admission=")), admissions.size());
        // The two ways to show a registration exclude each other: beside the name when there are
        // no registration lines, and not there when there are.
        QCOMPARE(text.contains(QStringLiteral("HOSP. # H3 | ADM. # 26-0600A OUT MEMBER - EMPLOYED\n")), admissions.isEmpty());
        for (const QString& a : admissions)
            QVERIFY2(text.contains(a), qPrintable(a + QStringLiteral(" not in:\n") + text));
    }

    // A patient whose two registrations alternate in time over the period
    // (the 11th and the 12th at 10:00 under one, the 12th at 08:00 and
    // 11:00 under the other) names each registration once, above all its
    // lines in charge-time order, the registration charged first first; the
    // patient stays one block and the counts and totals are unchanged.
    void insurerLogbookRegistrationsOnce()
    {
        // Adds three charges to the patient's one in the fixture, so that by time the
        // registrations run 0590A, 0600A, 0590A, 0600A. A new heading at each change would then
        // print four instead of two.
        test::loadLogbookValues(c());
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, ER) VALUES ('26-0590A', 'H3', 0)"));
        c().execute(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioPHMembership (IdNum, PHICDescription) VALUES ('26-0590A', 'SPONSORED')"));
        const auto at = [](int day, int hour) { return QDateTime(QDate(2026, 12, day), QTime(hour, 0)); };
        // Filled by position in the list below, so the order of the members matters. The hour is a
        // full hour, since the helper above sets the minutes to 0.
        struct Charge { const char* visit; const char* slip; int day, hour; const char* amount; };
        // The fourth charge, the one at 08:00 on the 12th under 26-0600A, comes from the fixture
        // and is not repeated here.
        for (const Charge& ch : {Charge{"26-0590A", "C104L", 11, 10, "160.00"}, Charge{"26-0590A", "C105L", 12, 10, "170.00"},
                                 Charge{"26-0600A", "C106L", 12, 11, "180.00"}}) {
            // The line and its bill line get the same amount, so this test depends on grouping and
            // order, not on which amount is preferred.
            test::addMasterLine(c(), "H3", ch.visit, "20", ch.slip, ch.amount, at(ch.day, ch.hour), "X", "N", "", "", "S", "", "OPD");
            test::addBillLine(c(), "tbBillOPDailyOut", ch.visit, ch.slip, "LB", "20", 1, ch.amount);
        }
        const QString text = reporting::toText(*test::renderTemplate(
            c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("Lab_PhilHealthLogbook.rpt"), QStringLiteral("LABORATORY"),
            {QStringLiteral("12/01/2026"), QStringLiteral("12/12/2026"), kName, kAddress, QStringLiteral("Laboratory Philhealth Logbook"), QStringLiteral("3")},
            {}, QStringLiteral("1001")));
        const QString villanueva = QStringLiteral("VILLANUEVA-BUENAVENTURA DE LOS SANTOS Y MAGSAYSAY, MARIA CONCEPCION ESPERANZA DIMAGUIBA");
        QCOMPARE(text.count(QStringLiteral("GROUP HEADER Patient=") + villanueva), 1);
        QCOMPARE(text.count(QStringLiteral("GROUP HEADER Admission=")), 2);
        // Under the patient: each registration, then its lines' times.
        QStringList got;
        // The count above has already proved that this heading is there once, so the position is a
        // real one.
        const qsizetype from = text.indexOf(QStringLiteral("GROUP HEADER Patient=") + villanueva);
        for (const QString& line : text.mid(from).split(QLatin1Char('\n'))) {
            // "GROUP HEADER Admission=26-0590A: ADM. ..." is cut at the first colon and then after
            // the equals sign, which leaves 26-0590A.
            if (line.startsWith(QLatin1String("GROUP HEADER Admission=")))
                got << line.section(QLatin1Char(':'), 0, 0).section(QLatin1Char('='), 1);
            else if (line.startsWith(QLatin1String("DETAIL: ")))
                got << line.mid(8, 19);
            else if (line.startsWith(QLatin1String("GROUP FOOTER Patient")))
                break;
        }
        // Sorted within each registration, not over the patient: 10:00 on the 12th comes before
        // 08:00 on the 12th because 26-0590A was charged first, on the 11th. The extra parentheses
        // keep the macro from splitting at the commas.
        QCOMPARE(got, (QStringList{"26-0590A", "12/11/2026 10:00 AM", "12/12/2026 10:00 AM", "26-0600A", "12/12/2026 08:00 AM",
                                   "12/12/2026 11:00 AM"}));
        // 160 + 170 + 180 and the fixture's 300 make 810 for 4 requests.
        QVERIFY2(text.contains(QStringLiteral("GROUP FOOTER Patient: 4 request(s) of ") + villanueva + QStringLiteral(" | 810.00\n")), qPrintable(text));
        // With the other patient's 900 for 2 requests the period comes to 1,710 and 6.
        QVERIFY2(text.contains(QStringLiteral("REPORT FOOTER: Total: 2 patient(s), 6 request(s) | 1,710.00\n")), qPrintable(text));
    }

    // The logbook source: which lines each selection and patient group
    // takes, and the flag of each result item ("request/item:flag").
    void logbookSource_data()
    {
        // The fifth entry may be left out; the test then passes an empty coverage.
        QTest::addColumn<QStringList>("args");  // selection, group, section, sheet[, coverage]
        QTest::addColumn<QString>("lines");
        // Item 0 stands for a request without result items, which still gets one line. An empty
        // flag after the colon is an item that is neither high nor low.
        QTest::newRow("received, in-patients: the cancelled sugar reads as such")
            << QStringList{"RECEIVED", "IN", "", ""} << "7/1:H 7/2:L 7/3: 7/4: 7/5: 1/0: 2/0:CANCELLED";
        QTest::newRow("logged, in-patients: no cancelled line") << QStringList{"LOGGED", "IN", "", ""} << "7/1:H 7/2:L 7/3: 7/4: 7/5: 1/0:";
        // Request 3 belongs to an emergency-room patient, as requestSource_data shows, yet it is
        // listed under OUT: this group takes in the registrations of both kinds. Request 5 has no
        // result and is left out.
        QTest::newRow("results, out-patients") << QStringList{"RESULTS", "OUT", "", ""} << "3/1:H 4/1:";
        QTest::newRow("results, numeric sheets of chemistry") << QStringList{"RESULTS", "", "2", "NUMERIC"} << "3/1:H";
        // "TEXT" and the layout number 4 in the next row pick the same line, so a sheet can be
        // chosen by kind or by number.
        QTest::newRow("results, free-text sheets") << QStringList{"RESULTS", "", "", "TEXT"} << "4/1:";
        QTest::newRow("results by layout number") << QStringList{"RESULTS", "", "", "4"} << "4/1:";
        // No group or section is given, so coverage alone narrows the list; request 5 is back as
        // item 0 because logged lines need no result.
        QTest::newRow("logged, covered patients") << QStringList{"LOGGED", "", "", "", "COVERED"} << "3/1:H 4/1: 5/0:";
    }

    void logbookSource()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, lines);
        test::loadLogbookValues(c());
        // Eight arguments by position. value(4) gives an empty string for the lists of four, where
        // at(4) would be out of range.
        const db::Recordset rs = c().call(QStringLiteral("Laboratory..Lab_ReportResultLines"),
                                          {args.at(0), QDate(2026, 12, 1), QDate(2026, 12, 12), args.at(1), args.at(2), args.at(3), QStringLiteral("PATIENT"),
                                           args.value(4)});
        QStringList got;
        for (const db::Row& r : rs) {
            // The status replaces the flag for a cancelled line only, so that "2/0:CANCELLED"
            // differs from the uncharged or unresulted "1/0:".
            const QString status = r.text(QStringLiteral("StatusText"));
            got << r.text(QStringLiteral("RequestNum")) + QLatin1Char('/') + QString::number(r.integer(QStringLiteral("ItemNo"))) + QLatin1Char(':')
                       + (status == QLatin1String("CANCELLED") ? status : r.text(QStringLiteral("Flag")));
        }
        QCOMPARE(got.join(QLatin1Char(' ')), lines);
    }

    // One rule for every list: CASH against an official receipt, IN for an
    // admission, ER and OUT for registrations; cancelled lines read as such.
    void requestSource_data()
    {
        QTest::addColumn<QString>("key");  // request number, or "S:" and the station request
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("status");
        QTest::newRow("STAT count waiting") << "1" << "IN" << "PENDING";
        QTest::newRow("cancelled sugar") << "2" << "IN" << "CANCELLED";
        QTest::newRow("profile member with result") << "3" << "ER" << "WITH RESULT";
        QTest::newRow("profile member waiting") << "4" << "ER" << "PENDING";
        QTest::newRow("out-patient's count") << "5" << "OUT" << "PENDING";
        QTest::newRow("cash line") << "6" << "CASH" << "PENDING";
        QTest::newRow("verified count") << "7" << "IN" << "VERIFIED";
        // A line asked for at the station but not charged has no request number to look it up by,
        // so it is found by the station's number.
        QTest::newRow("uncharged station line") << "S:NR5" << "OUT" << "PENDING";
    }

    void requestSource()
    {
        QFETCH(QString, key);
        QFETCH(QString, group);
        QFETCH(QString, status);
        const db::Recordset rs = c().call(QStringLiteral("Laboratory..Lab_ReportRequestLines"),
                                          {QStringLiteral("ALL"), QDate(2026, 12, 1), QDate(2026, 12, 12)});
        int found = 0;
        for (const db::Row& r : rs) {
            // Lines of source "S" get the prefix, so a station number can't be mistaken for the
            // request number of a charged line.
            const QString k = r.text(QStringLiteral("Source")) == QLatin1String("S") ? QStringLiteral("S:") + r.text(QStringLiteral("StationRequestNum"))
                                                                                    : r.text(QStringLiteral("RequestNum"));
            if (k != key)
                continue;
            ++found;
            // Compared inside the loop, so a second line under the same key would be checked as
            // well before the count below fails.
            QCOMPARE(r.text(QStringLiteral("PatientGroup")), group);
            QCOMPARE(r.text(QStringLiteral("StatusText")), status);
        }
        // Exactly one line for each key. The table has 8 rows, 7 charged lines and 1 from the
        // station, which is also the number of lines the source may return.
        QCOMPARE(found, 1);
        // The cancellation notice is never a request, and a charged station
        // line is listed once, by its charged line.
        QCOMPARE(rs.rowCount(), 8);
    }

    // The cost-center check: rows only for a laboratory charge slip; the
    // number is bound, so an apostrophe is text; an empty number is no slip.
    void costCenterCheck_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("slip with a reversed line") << "C100L" << QStringList{"10"};
        // The profile's own number 30 comes back and not those of its members, because the bill
        // carries the profile as one line.
        QTest::newRow("profile at its billed price") << "C101L" << QStringList{"30"};
        // This slip has no bill lines, so its item comes from the charged line itself.
        QTest::newRow("cash slip without bill lines") << "A200" << QStringList{"20"};
        QTest::newRow("unknown") << "C999L" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
        // The text begins with a number that exists, C100L, and must still find nothing, as it is
        // compared whole.
        QTest::newRow("apostrophe") << "C100L' OR '1'='1" << QStringList{};
    }

    void costCenterCheck()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, items);
        const db::Recordset rs = c().call(QStringLiteral("laboratory..LAB_GET_COSTCENTERNUMBER"), {number});
        QStringList got;
        for (const db::Row& r : rs)
            got << r.text(QStringLiteral("ItemID"));
        // The lists are compared whole, so an extra line fails as much as a missing one, and an
        // unknown number must give no row at all.
        QCOMPARE(got, items);
    }

    // A slip without a bill line lists a profile's members as their
    // profile's one line, with their amounts together; a single exam stays
    // its own line.
    void costCenterProfileWithoutBill()
    {
        // The "30" puts this line and the next under the profile; the blood count has an empty
        // text there and so stays alone. No bill line is added, which is the case under test.
        test::addMasterLine(c(), "H3", "26-0600A", "31", "C103L", "250.00", test::kReportNow, "X", "N", "", "30", "S");
        test::addMasterLine(c(), "H3", "26-0600A", "32", "C103L", "150.00", test::kReportNow, "X", "N", "", "30", "S");
        test::addMasterLine(c(), "H3", "26-0600A", "10", "C103L", "300.00", test::kReportNow, "X", "N", "", "", "B");
        const db::Recordset rs = c().call(QStringLiteral("laboratory..LAB_GET_COSTCENTERNUMBER"), {QStringLiteral("C103L")});
        QStringList got;
        for (const db::Row& r : rs)
            got << r.text(QStringLiteral("ItemID")) + QStringLiteral(" ") + r.text(QStringLiteral("Description")) + QStringLiteral(" x") + r.text(QStringLiteral("Quantity"))
                       + QStringLiteral(" ") + r.money(QStringLiteral("Amount")).toDisplay();
        // 250 + 150 = 400 on one line with quantity 1, not 2 for its two members. The profile
        // comes first, as it was entered.
        QCOMPARE(got, (QStringList{QStringLiteral("30 LIPID PROFILE x1 400.00"), QStringLiteral("10 COMPLETE BLOOD COUNT x1 300.00")}));
    }

    // A slip whose every line was reversed is still a laboratory document:
    // it prints with no line and a zero total.
    void costCenterAllReversed()
    {
        // Has to come before the call: until then item 10 is still on the slip, as the first row
        // of costCenterCheck_data expects.
        addBillLineReversal();
        const db::Recordset rs = c().call(QStringLiteral("laboratory..LAB_GET_COSTCENTERNUMBER"), {QStringLiteral("C100L")});
        // One row without an item, which keeps the patient's data for the heading. An unknown
        // number gives no row, and that difference separates an emptied slip from one that doesn't
        // exist.
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.first().text(QStringLiteral("ItemID")), QString());
        QCOMPARE(rs.first().text(QStringLiteral("PatientName")), QStringLiteral("DELA CRUZ, JUAN SANTOS"));
    }

private:
    // The counter-entry to the slip's count: quantity -1 and -300.00 on the same number and item,
    // so both quantity and amount come to zero.
    void addBillLineReversal() { test::addBillLine(c(), "tbBillDailyBill", "26001201", "C100L", "LB", "10", -1, "-300.00"); }
};

// The generated .moc must follow the class, since Q_OBJECT is used in a .cpp file.
LAB_TEST_MAIN(TestReportTemplates)
#include "tst_reporttemplates.moc"
