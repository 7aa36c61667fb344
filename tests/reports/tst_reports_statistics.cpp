// The statistical reports: the section a report is asked for ("%%", a
// code, a name; "%" and "_" as plain characters; a text that names no
// section); the daily statistics, the health department's monthly form, the
// send-outs and the statistical counts on a small hospital (golden files in
// golden/); and the demo hospital's categories and send-out marks.
#include "databases/databases.h"
#include "databases/reportsection.h"
#include "reportfixture.h"
#include "support/golden.h"
#include "support/testsupport.h"

using namespace lab;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QString kGolden = QStringLiteral(LAB_REPORTS_TEST_DIR "/golden");
const QString kName = QStringLiteral("SAINT LUKE GENERAL HOSPITAL");
const QString kAddress = QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY");

// On top of the report fixture (hematology, chemistry, a cancelled sugar,
// a lipid profile of two members for the emergency room, a cash sugar): a
// serology section without a category of the health department's form, a
// form category no section reports under, ferritin sent out (to an
// in-patient, to a cash patient, and once cancelled), a serology exam for
// an out-patient, and a blood count on the last day of November.
void loadStatistics(db::Connection& c)
{
    const auto at = [](int month, int day, int hour) { return QDateTime(QDate(2026, month, day), QTime(hour, 0)); };
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('3', 'SEROLOGY')"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, Status, SendOut) VALUES "
                "('60', 'FERRITIN', 'FERR', '2', 'A', 1), ('70', 'HEPATITIS B SURFACE ANTIGEN', 'HBSAG', '3', 'A', 0)"));
    c.execute(L("INSERT INTO LABORATORY..tbLabDOHCategory (CategoryID, Category, FormOrder) VALUES "
                "('CC', 'CLINICAL CHEMISTRY', 2), ('HEMA', 'HEMATOLOGY', 1), ('MICRO', 'MICROBIOLOGY', 3)"));
    c.execute(L("INSERT INTO LABORATORY..tbLabDOHSectionCategory (LabSectionID, CategoryID) VALUES ('1', 'HEMA'), ('2', 'CC')"));
    test::addMasterLine(c, "H1", "26001201", "60", "C098L", "1100.00", at(12, 10, 10), "X", "N", "", "", "S", "", "310");
    test::addMasterLine(c, "W1", "T0001", "60", "A201", "1100.00", at(12, 11, 11), "X", "N", "", "", "S", "OR556");
    test::addMasterLine(c, "H3", "26-0600A", "60", "C103L", "1100.00", at(12, 11, 12), "R", "N", "", "", "S", "", "OPD");
    test::addMasterLine(c, "H3", "26-0600A", "70", "C104L", "300.00", at(12, 12, 9), "X", "N", "", "", "S", "", "OPD");
    test::addMasterLine(c, "H1", "26001201", "10", "C090L", "300.00", at(11, 30, 10), "X", "N", "", "", "B", "", "310");
}

// The bill lines of the statistics' lines: ferritin charged to the
// in-patient and to the cash patient, the cancelled ferritin charged and
// reversed, the serology exam. (The fixture bills the ward's blood count,
// the cancelled sugar and the lipid profile under the profile.)
void loadStatisticsBills(db::Connection& c)
{
    test::addBillLine(c, "tbBillDailyBill", "26001201", "C098L", "LB", "60", 1, "1100.00");
    test::addBillLine(c, "tbBillOPDailyOut", "T0001", "A201", "LB", "60", 1, "1100.00");
    test::addBillLine(c, "tbBillOPDailyOut", "26-0600A", "C103L", "LB", "60", 1, "1100.00");
    test::addBillLine(c, "tbBillOPDailyOut", "26-0600A", "C103L", "LB", "60", -1, "-1100.00");
    test::addBillLine(c, "tbBillOPDailyOut", "26-0600A", "C104L", "LB", "70", 1, "300.00");
}

// The small hospital of the count templates: the report fixture with the
// statistics' lines, and with their bill lines where income is printed.
std::unique_ptr<test::TestDatabase> smallHospital(bool bills = false)
{
    auto db = std::make_unique<test::TestDatabase>();
    db->conn().pinClock(test::kReportNow);
    test::loadReportFixture(db->conn());
    loadStatistics(db->conn());
    if (bills)
        loadStatisticsBills(db->conn());
    return db;
}

QString rendered(db::Connection& c, const QString& file, const QStringList& values)
{
    QVariantList v;
    for (const QString& s : values)
        v << s;
    return reporting::toText(*test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, L("Laboratory"), v));
}

// Three sections, one whose code and name hold the characters a pattern
// would read as wildcards.
void loadSections(db::Connection& c)
{
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES "
                "('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY'), ('X%', '100% CHECK_A')"));
}

} // namespace

class TestReportsStatistics : public QObject {
    Q_OBJECT

private slots:
    void sectionValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("code");
        QTest::newRow("all sections") << L("%%") << L("ALL SECTIONS") << L("");
        QTest::newRow("all sections, blanks around") << L(" %% ") << L("ALL SECTIONS") << L("");
        QTest::newRow("nothing picked") << L("") << L("ALL SECTIONS") << L("");
        QTest::newRow("a code") << L("2") << L("CHEMISTRY") << L("2");
        QTest::newRow("a name") << L("chemistry ") << L("CHEMISTRY") << L("2");
        QTest::newRow("a code with a percent sign") << L("x%") << L("100% CHECK_A") << L("X%");
        QTest::newRow("a name with a percent sign and an underscore") << L("100% check_a") << L("100% CHECK_A") << L("X%");
        QTest::newRow("one percent sign is no wildcard") << L("%") << L("SECTION NOT FOUND") << L("");
        QTest::newRow("a pattern of a name") << L("HEMA%") << L("SECTION NOT FOUND") << L("");
        QTest::newRow("an underscore is no wildcard") << L("_") << L("SECTION NOT FOUND") << L("");
        QTest::newRow("a pattern of a code") << L("X_") << L("SECTION NOT FOUND") << L("");
        QTest::newRow("no such section") << L("PARASITOLOGY") << L("SECTION NOT FOUND") << L("");
    }
    void sectionValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, heading);
        QFETCH(QString, code);
        test::TestDatabase db;
        loadSections(db.conn());
        const databases::ReportSection s = databases::reportSectionOf(db.conn(), value);
        QCOMPARE(s.heading(), heading);
        QCOMPARE(s.code, code);
        for (const QString& line : {L("1"), L("2"), L("x% ")})
            QCOMPARE(s.includes(line), s.all() || line.trimmed().toUpper() == code);
        // The templates read the same rule through the heading procedure.
        const db::Recordset h = db.conn().call(L("Laboratory..Lab_Report_SectionHeading"), {value});
        QCOMPARE(h.rowCount(), 1);
        QCOMPARE(h.first().text(L("Heading")), heading);
        QCOMPARE(h.first().flag(L("Found")), s.found());
    }

    // The count templates on the small hospital, as their launchers call
    // them.
    void counts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("golden");
        const QString sd = L("12/01/2026"), ed = L("12/12/2026");
        QTest::newRow("daily statistics, a day without work") << L("DailyStatistical.RPT") << QStringList{L("12/09/2026"), ed, kName, kAddress}
                                                              << L("DailyStatistical.txt");
        QTest::newRow("daily statistics over two months") << L("DailyStatistical.RPT") << QStringList{L("11/29/2026"), L("12/02/2026"), kName, kAddress}
                                                          << L("DailyStatistical_TwoMonths.txt");
        QTest::newRow("daily statistics, start after end") << L("DailyStatistical.RPT") << QStringList{ed, sd, kName, kAddress}
                                                           << L("DailyStatistical_Reversed.txt");
        QTest::newRow("department of health") << L("DOH_Monthly_Report.RPT") << QStringList{sd, ed, L("L"), kName, kAddress}
                                              << L("DOH_Monthly_Report.txt");
        QTest::newRow("department of health, no work") << L("DOH_Monthly_Report.RPT") << QStringList{L("01/01/2020"), L("01/31/2020"), L("L"), kName, kAddress}
                                                       << L("DOH_Monthly_Report_Empty.txt");
        QTest::newRow("send outs, all sections") << L("Report_SendOuts.RPT") << QStringList{sd, ed, L("L"), kName, kAddress, L("%%")}
                                                 << L("Report_SendOuts.txt");
        QTest::newRow("send outs, a section without any") << L("Report_SendOuts.RPT") << QStringList{sd, ed, L("L"), kName, kAddress, L("1")}
                                                          << L("Report_SendOuts_None.txt");
        QTest::newRow("send outs, a pattern names no section") << L("Report_SendOuts.RPT") << QStringList{sd, ed, L("L"), kName, kAddress, L("CHEM%")}
                                                               << L("Report_SendOuts_NotFound.txt");
        QTest::newRow("statistical count") << L("LabReportStatisticalCount.rpt") << QStringList{sd, ed, kName, kAddress}
                                           << L("LabReportStatisticalCount.txt");
        QTest::newRow("statistical count, no work") << L("LabReportStatisticalCount.rpt") << QStringList{L("01/01/2020"), L("01/31/2020"), kName, kAddress}
                                                    << L("LabReportStatisticalCount_Empty.txt");
        QTest::newRow("count per section") << L("LabReportStatisticalCount_PerSection.rpt") << QStringList{sd, ed, kName, kAddress, L("2")}
                                           << L("LabReportStatisticalCount_PerSection.txt");
        QTest::newRow("count per section, none picked") << L("LabReportStatisticalCount_PerSection.rpt") << QStringList{sd, ed, kName, kAddress, L("")}
                                                        << L("LabReportStatisticalCount_PerSection_All.txt");
        QTest::newRow("count per section, no such section") << L("LabReportStatisticalCount_PerSection.rpt")
                                                            << QStringList{sd, ed, kName, kAddress, L("_")}
                                                            << L("LabReportStatisticalCount_PerSection_NotFound.txt");
    }
    void counts()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QString, golden);
        const auto hospital = smallHospital();
        test::TestDatabase& db = *hospital;
        test::compareGolden(kGolden, golden, rendered(db.conn(), file, values));
    }

    // Every count of a period (the statistical counts, the daily
    // statistics, the health department's monthly report, the census) says
    // which exams of paid assessments it leaves out because the laboratory
    // has not taken them up yet, by the same note as the annual pages; a
    // page of another section has none to name.
    void countsNoteThePaidItemsNotTakenUp_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("leftOut");
        const QString sd = L("12/01/2026"), ed = L("12/12/2026");
        const QString one = L("1 assessment(s), 2 item(s), 1,234.50");
        QTest::newRow("statistical count") << L("LabReportStatisticalCount.rpt") << QStringList{sd, ed, kName, kAddress} << one;
        QTest::newRow("count per section") << L("LabReportStatisticalCount_PerSection.rpt") << QStringList{sd, ed, kName, kAddress, L("2")} << one;
        QTest::newRow("count per section, all") << L("LabReportStatisticalCount_PerSection.rpt") << QStringList{sd, ed, kName, kAddress, L("%%")}
                                                << one;
        QTest::newRow("count of another section") << L("LabReportStatisticalCount_PerSection.rpt") << QStringList{sd, ed, kName, kAddress, L("1")}
                                                  << L("none");
        QTest::newRow("daily statistics") << L("DailyStatistical.RPT") << QStringList{sd, ed, kName, kAddress} << one;
        QTest::newRow("department of health") << L("DOH_Monthly_Report.RPT") << QStringList{sd, ed, L("L"), kName, kAddress} << one;
        QTest::newRow("census") << L("TEB Report Census.rpt") << QStringList{L("Census Report-ROUTINE Procedures"), sd, ed, L("2"), L("N")} << one;
        QTest::newRow("census, a period before") << L("TEB Report Census.rpt")
                                                 << QStringList{L("Census Report-ROUTINE Procedures"), L("11/01/2026"), L("11/30/2026"), L("2"), L("N")}
                                                 << L("none");
        const QStringList census{kAddress, kName, sd, ed, L("1"), L(""), L("1001")};
        QTest::newRow("census summary") << L("Lab_MonthlyReport.rpt") << census << one;
        QStringList detailed = census;
        detailed[4] = L("2");
        QTest::newRow("census detailed") << L("Lab_MonthlyReport_Detailed.rpt") << detailed << one;
        detailed[5] = L("2");
        QTest::newRow("census detailed, the section") << L("Lab_MonthlyReport_Detailed.rpt") << detailed << one;
        detailed[5] = L("1");
        QTest::newRow("census detailed, another section") << L("Lab_MonthlyReport_Detailed.rpt") << detailed << L("none");
        QTest::newRow("summary report") << L("LabReport_Summary.rpt") << QStringList{sd, ed, kName, kAddress} << one;
        QTest::newRow("test report") << L("LabReport_Test.rpt") << QStringList{sd, ed, kName, kAddress} << one;
        QTest::newRow("send-outs, all sections") << L("Report_SendOuts.RPT") << QStringList{sd, ed, L("L"), kName, kAddress, L("%%")} << one;
    }
    void countsNoteThePaidItemsNotTakenUp()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QString, leftOut);
        const auto hospital = smallHospital();
        db::Connection& c = hospital->conn();
        // A walk-in's two exams of chemistry, paid on the 5th and not taken up.
        for (int line : {1, 2})
            c.execute(L("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, HospNum, RefNum, "
                        "RevenueID, ORNumber, Posted, Status) VALUES ('WALK, IN', ?, ?, '1001', ?, ?, 1, '', 'HA-NOTE-1', 'LB', 'OR-NOTE-1', 0, '')"),
                      {line == 1 ? L("20") : L("31"), QVariant::fromValue(Money::fromText(line == 1 ? L("1000.00") : L("234.50"))),
                       QDateTime(QDate(2026, 12, 5), QTime(9, 0)), line});
        const QString text = rendered(c, file, values);
        QVERIFY2(text.contains(L("[NotTakenUp] DETAIL: Exams of paid assessments not yet taken up, left out: ") + leftOut + L("\n")), qPrintable(text));
    }

    // The detailed and summarized statistics: counts from the procedures,
    // income from the bill lines; a profile's income on the profile, its
    // counts on its members; a cancelled charge nets to nothing.
    void monthly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("golden");
        QTest::newRow("detailed, all sections") << L("Monthly_Report.RPT") << L("") << L("Monthly_Report.txt");
        QTest::newRow("detailed, a section by name") << L("Monthly_Report.RPT") << L("Chemistry") << L("Monthly_Report_Chemistry.txt");
        QTest::newRow("detailed, no such section") << L("Monthly_Report.RPT") << L("CHEM_STRY") << L("Monthly_Report_NotFound.txt");
        QTest::newRow("summarized, all sections") << L("Monthly_Report_Summarized.RPT") << L("%%") << L("Monthly_Report_Summarized.txt");
        QTest::newRow("summarized, a section left by a send-outs run") << L("Monthly_Report_Summarized.RPT") << L("3")
                                                                       << L("Monthly_Report_Summarized_Serology.txt");
    }
    void monthly()
    {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, golden);
        const auto hospital = smallHospital(true);
        test::TestDatabase& db = *hospital;
        test::compareGolden(kGolden, golden,
                            rendered(db.conn(), file, {L("12/01/2026"), L("12/12/2026"), L("L"), kName, kAddress, section}));
    }

    // One workload source and one money source: for all sections and for
    // each, the statistics count what the workload (which the census
    // prints) lists, and earn what the money source's exam lines net, to
    // the cent.
    void monthlyAgreesWithTheSources()
    {
        const auto hospital = smallHospital(true);
        db::Connection& c = hospital->conn();
        const QVariantList period{QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 12), QTime(0, 0))};
        for (const QString& section : {L(""), L("1"), L("2"), L("3")}) {
            qint64 counted = 0;
            Money earned;
            for (const db::Row r : c.call(L("Laboratory..Lab_Report_MonthlyStatistics"), period + QVariantList{L("L"), section, L("EXAM")})) {
                counted += r.integer(L("Total"));
                earned = earned + r.money(L("NetIncome"));
            }
            qint64 procedures = 0;
            for (const db::Row r : c.call(L("Laboratory..Lab_ReportWorkload"), QVariantList{L("PROCEDURES")} + period + QVariantList{section}))
                procedures += r.integer(L("LineCount"));
            Money money;
            for (const db::Row r : c.call(L("Laboratory..Lab_ReportMoneyLines"), period + QVariantList{L(""), section, L("SECTION"), L("EXAM")}))
                money = money + r.money(L("Amount"));
            QCOMPARE(counted, procedures);
            QCOMPARE(earned.cents(), money.cents());
        }
    }

    // "%%" with the section heading aside, a code and a name print the
    // same lines; so do the code and the name of one section.
    void sameSectionThreeWays_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("at");  // the position of the section value
        QTest::newRow("send outs") << L("Report_SendOuts.RPT") << 5;
        QTest::newRow("count per section") << L("LabReportStatisticalCount_PerSection.rpt") << 4;
    }
    void sameSectionThreeWays()
    {
        QFETCH(QString, file);
        QFETCH(int, at);
        const auto hospital = smallHospital();
        test::TestDatabase& db = *hospital;
        // Chemistry alone: the other sections have no ferritin, and the
        // count's other sections go when the section is the only one.
        db.conn().execute(L("DELETE FROM LABORATORY..tbLabMaster WHERE ItemID IN ('10', '70')"));
        db.conn().execute(L("DELETE FROM BUILD_FILE..tbCoLabSection WHERE LabSectionID <> '2'"));
        QStringList values{L("12/01/2026"), L("12/12/2026"), kName, kAddress};
        if (at == 5)
            values.insert(2, L("L"));
        const auto print = [&](const char* section) {
            QStringList v = values;
            v.insert(at, L(section));
            return rendered(db.conn(), file, v);
        };
        const QString byCode = print("2");
        QVERIFY2(byCode.contains(L("SECTION: CHEMISTRY")), qPrintable(byCode));
        QCOMPARE(print(" chemistry"), byCode);
        QCOMPARE(print("%%"), QString(byCode).replace(L("] DETAIL: SECTION: CHEMISTRY"), L("] DETAIL: ALL SECTIONS")));
    }

    // The demo hospital: every section but histopathology has a category
    // of the health department's form, in the form's order, and a few exams
    // are sent out.
    void demoMarks()
    {
        test::TestDatabase db;
        db.loadDemo();
        db::Connection& c = db.conn();
        const db::Recordset uncategorised = c.query(
            L("SELECT s.LabSection FROM BUILD_FILE..tbCoLabSection s WHERE NOT EXISTS "
              "(SELECT 1 FROM LABORATORY..tbLabDOHSectionCategory k WHERE k.LabSectionID = s.LabSectionID)"));
        QCOMPARE(uncategorised.rowCount(), 1);
        QCOMPARE(uncategorised.first().text(L("LabSection")), L("HISTOPATHOLOGY"));
        QStringList order;
        for (const db::Row r : c.query(L("SELECT Category FROM LABORATORY..tbLabDOHCategory ORDER BY FormOrder")))
            order << r.text(L("Category"));
        QCOMPARE(order.first(), L("HEMATOLOGY"));
        QCOMPARE(order.size(), 6);
        QVERIFY(c.scalar(L("SELECT COUNT(*) FROM BUILD_FILE..tbCoLabExam WHERE SendOut = 1")).toInt() >= 2);
    }
};

LAB_TEST_MAIN(TestReportsStatistics)
#include "tst_reports_statistics.moc"
