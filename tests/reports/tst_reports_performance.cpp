// The performance measurement and the division's performance target on a
// small hospital of two years: counts on each side of the semester boundary
// (June 30 and July 1), a sugar cancelled in March, serology's first exam in
// May, two results judged against their turnaround target (one late, one in
// time), targets by month for the first half of the year and a July target
// of zero for the hematology, a yearly target with an income target of zero
// for the chemistry, none for the serology, and none at all the year before.
// Goldens of the five templates, their figures against the annual
// statistics, and each launcher run on the demo hospital as the gallery runs
// it.
#include "databases/databases.h"
#include "feefixture.h"
#include "launcherfixture.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include "platform/reporting/painter.h"

using namespace lab;

namespace {

// Wraps a literal for calls that want a QString. The text is read as Latin-1, so a literal with
// characters outside that set would come out wrong.
QString L(const char* s) { return QString::fromLatin1(s); }

const QString kGolden = QStringLiteral(LAB_REPORTS_TEST_DIR "/golden");

// The hour defaults to ten in the morning; only the charges at the semester boundary set it
// themselves.
QDateTime on(int year, int month, int day, int hour = 10) { return QDateTime(QDate(year, month, day), QTime(hour, 0)); }

// Builds a complete database for one case. The caller owns it and must keep it alive for as long
// as it uses the connection taken from it.
std::unique_ptr<test::TestDatabase> twoYears()
{
    auto db = std::make_unique<test::TestDatabase>();
    db::Connection& c = db->conn();
    c.pinClock(test::kReportNow);
    test::loadReportFixture(c);  // December 2026
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('3', 'SEROLOGY')"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, Status) VALUES "
                "('70', 'HEPATITIS B SURFACE ANTIGEN', 'HBSAG', '3', 'A')"));
    // Division HTM joins sections 1 and 3, while ACP holds section 2 alone. The tests use XYZ as
    // the code that no row here contains.
    c.execute(L("INSERT INTO LABORATORY..tbLabDivisionSection (DivisionCode, Division, LabSectionID) VALUES "
                "('ACP', 'CLINICAL PATHOLOGY', '2'), ('HTM', 'HEMATOLOGY AND SEROLOGY', '1'), ('HTM', 'HEMATOLOGY AND SEROLOGY', '3')"));
    // The count within an hour for in-patients, two for the others; the
    // cholesterol within two hours.
    c.execute(L("INSERT INTO LABORATORY..tbBuildTAT (itemid, InHours, InMinutes, OutHours, OutMinutes, Active) VALUES "
                "('10', '1', '0', '2', '0', '1'), ('31', '2', '0', '2', '0', '1')"));
    test::chargeWithFee(c, "H3", "26-0600A", "C011L", "10", "280.00", "D1", "", "", "", on(2025, 6, 30));
    // These two charges lie one hour apart, at 23:00 on June 30 and at midnight on July 1. The
    // first must count in the first semester and the second in the second, so an end of period cut
    // at the wrong moment shows up in the goldens.
    test::chargeWithFee(c, "H1", "26001201", "C020L", "10", "300.00", "D1", "", "", "", on(2026, 6, 30, 23));
    test::chargeWithFee(c, "H3", "26-0600A", "C021L", "10", "300.00", "D1", "", "", "", on(2026, 7, 1, 0));
    test::chargeWithFee(c, "H3", "26-0600A", "C022L", "70", "400.00", "D1", "", "", "", on(2026, 5, 5));
    // A sugar cancelled the day after it was charged.
    const qint64 sugar = test::chargeWithFee(c, "H1", "26001201", "C023L", "20", "150.00", "D1", "", "", "", on(2026, 3, 3));
    // A cancellation is written in two places: the request's status becomes 'R', and the bill gets
    // a line of -150.00 under the same slip and item. Both the charge and the reversal fall in
    // March, so the month's income from this sugar is 0.00.
    c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RequestNum = ?"), {sugar});
    c.execute(L("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                "VALUES ('H1', '26001201', ?, 'LB', '20', -1, 'C023L', -150.00, '1002')"),
              {on(2026, 3, 4)});
    // Month 0 holds the target for the whole year and 1 to 12 that of a single month. The year is
    // fixed to 2026, which leaves 2025 and 2031 without targets. The figures are variants so that
    // an empty one can store NULL, which is not the same as a target of zero.
    auto target = [&](const char* section, int month, const QVariant& procedures, const QVariant& income) {
        c.execute(L("INSERT INTO LABORATORY..tbLabSectionTarget (LabSectionID, TargetYear, TargetMonth, Procedures, Income) VALUES (?, 2026, ?, ?, ?)"),
                  {L(section), month, procedures, income});
    };
    auto money = [](const char* text) { return QVariant::fromValue(Money::fromText(L(text))); };
    // The six monthly targets that follow add up to this yearly one: 6 times 1 procedure is 6, and
    // 6 times 300.00 is 1800.00.
    target("1", 0, 6, money("1800.00"));
    for (int m = 1; m <= 6; ++m)
        target("1", m, 1, money("300.00"));
    // July has a procedure target of zero and no income target at all, and August to December have
    // no row. The chemistry's income target below is a stored 0.00, so the templates meet both
    // zero and absent targets.
    target("1", 7, 0, QVariant());
    target("2", 0, 3, money("0.00"));
    return db;
}

QString rendered(db::Connection& c, const QString& file, const QStringList& values)
{
    QVariantList v;
    for (const QString& s : values)
        v << s;
    // The values are passed by position, in the order the template expects its parameters. The
    // picture saved below is only a by-product; the comparison rests on the text returned at the
    // end.
    const auto out = test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, L("LABORATORY"), v);
    // LAB_REPORT_PNG=folder keeps the first page as a picture to look at.
    if (const QString dir = qEnvironmentVariable("LAB_REPORT_PNG"); !dir.isEmpty())
        reporting::pageImage(*out, 0, 4.0).save(QDir(dir).filePath(QString(file).replace(QLatin1String(".rpt"), QLatin1String(".png"))));
    return reporting::toText(*out);
}

} // namespace

// There is no shared setup: each case builds its own database, so none depends on what another
// left behind.
class TestReportsPerformance : public QObject {
    Q_OBJECT

private slots:
    void templates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("golden");
        // Converts the plain literals to QString, the type declared for the columns, and keeps
        // each case to name, template, values and golden. The values run year, division, semester,
        // with the parts a template does not take left out.
        const auto row = [](const char* name, const char* file, QStringList values, const char* golden) {
            QTest::newRow(name) << L(file) << values << L(golden);
        };
        row("department, a year with targets", "PerformanceMeasurement_AnnualDept.rpt", {L("2026")}, "performance_dept_2026.txt");
        row("department, a year without targets", "PerformanceMeasurement_AnnualDept.rpt", {L("2025")}, "performance_dept_2025.txt");
        row("department, a year without data", "PerformanceMeasurement_AnnualDept.rpt", {L("2031")}, "performance_dept_empty.txt");
        row("a division", "PerformanceMeasurement_AnnualDivision.rpt", {L("2026"), L("HTM")}, "performance_htm_2026.txt");
        row("a division outside the table", "PerformanceMeasurement_AnnualDivision.rpt", {L("2026"), L("XYZ")}, "performance_other_2026.txt");
        row("department, first semester", "PerformanceMeasurement_SemesterDept.rpt", {L("2026"), L("1")}, "performance_dept_semester1.txt");
        row("department, second semester", "PerformanceMeasurement_SemesterDept.rpt", {L("2026"), L("2")}, "performance_dept_semester2.txt");
        row("division, first semester", "PerformanceMeasurement_SemesterDivision.rpt", {L("2026"), L("HTM"), L("1")},
            "performance_htm_semester1.txt");
        row("division, second semester", "PerformanceMeasurement_SemesterDivision.rpt", {L("2026"), L("HTM"), L("2")},
            "performance_htm_semester2.txt");
        // The hematology has targets only for January to July and the serology has none, so this
        // division prints months with a target beside months without.
        row("target, a division with months missing", "PerformanceTarget_AnnualDivision.rpt", {L("2026"), L("HTM")}, "performance_target_htm.txt");
        row("target, a division outside the table", "PerformanceTarget_AnnualDivision.rpt", {L("2026"), L("XYZ")},
            "performance_target_other.txt");
        row("target, a year without data", "PerformanceTarget_AnnualDivision.rpt", {L("2031"), L("ACP")}, "performance_target_empty.txt");
    }

    void templates()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QString, golden);
        auto db = twoYears();
        test::compareGolden(kGolden, golden, rendered(db->conn(), file, values));
    }

    // One source: each section's procedures and income are the annual
    // statistics' for the same year, division and semester.
    void figuresAreTheAnnualFigures_data()
    {
        QTest::addColumn<QString>("division");
        QTest::addColumn<QString>("semester");
        QTest::newRow("department, year") << "" << "";
        QTest::newRow("division, first semester") << "HTM" << "1";
        QTest::newRow("division, second semester") << "HTM" << "2";
        // Semester "0" and the empty semester both mean the whole year, so this row and the first
        // one go on to the monthly checks.
        QTest::newRow("outside the table, year") << "XYZ" << "0";
    }

    void figuresAreTheAnnualFigures()
    {
        QFETCH(QString, division);
        QFETCH(QString, semester);
        auto db = twoYears();
        db::Connection& c = db->conn();
        const db::Recordset annual = c.call(L("LABORATORY..Lab_Report_Annual"), {L("2026"), division, semester, L("1"), L("SECTION"), L("2")});
        const db::Recordset measured = c.call(L("LABORATORY..Lab_Report_PerformanceMeasurement"), {L("2026"), division, semester});
        // The measurement returns the annual sections in the same order and one more row at the
        // end, the total. The loop pairs the rows by position and compares SectionID before the
        // figures, so a changed order fails on the section itself.
        QCOMPARE(measured.rowCount(), annual.rowCount() + 1);
        qint64 procedures = 0;
        Money income;
        for (int i = 0; i < annual.rowCount(); ++i) {
            const db::Row a = annual.row(i), m = measured.row(i);
            QCOMPARE(m.text(L("SectionID")), a.text(L("SectionID")));
            QCOMPARE(m.integer(L("Procedures")), a.integer(L("Procedures")));
            QCOMPARE(m.money(L("Income")), a.money(L("Income")));
            procedures += a.integer(L("Procedures"));
            income += a.money(L("Income"));
        }
        const db::Row total = measured.row(annual.rowCount());
        QCOMPARE(total.text(L("RowKind")), L("TOTAL"));
        QCOMPARE(total.integer(L("Procedures")), procedures);
        QCOMPARE(total.money(L("Income")), income);

        // The division's months equal the annual months of its sections.
        if (semester == QLatin1String("1") || semester == QLatin1String("2"))
            return;
        const db::Recordset months = c.call(L("LABORATORY..Lab_Report_Annual"), {L("2026"), division, QString(), L("1"), L("MONTH"), L("2")});
        for (const db::Row r : c.call(L("LABORATORY..Lab_Report_PerformanceTarget"), {L("2026"), L("1"), division})) {
            // Months count from 1 and rows from 0, so July is read from row 6. This needs the
            // monthly statistics to hold a row for each month, in calendar order.
            const db::Row a = months.row(int(r.integer(L("Month"))) - 1);
            QCOMPARE(r.integer(L("Procedures")), a.integer(L("Procedures")));
            QCOMPARE(r.money(L("Income")), a.money(L("Income")));
        }

        // One target for the year: the graphs' and the division's Year row
        // state the measurement's total target and per cent, whichever
        // figure they draw.
        for (const QString& code : {L("1"), L("2")}) {
            const db::Recordset graph = c.call(L("LABORATORY..Lab_Report_PerformanceTarget"), {L("2026"), code, division});
            QVERIFY(!graph.isEmpty());
            const db::Row g = graph.first();
            // Whether a target is null is compared apart from its value, because a target of zero
            // and no target at all are different answers.
            QCOMPARE(g.value(L("YearProcedureTarget")).isNull(), total.isNull(L("ProcedureTarget")));
            QCOMPARE(g.value(L("YearIncomeTarget")).isNull(), total.isNull(L("IncomeTarget")));
            QCOMPARE(g.integer(L("YearProcedureTarget")), total.integer(L("ProcedureTarget")));
            QCOMPARE(g.money(L("YearIncomeTarget")), total.money(L("IncomeTarget")));
            QCOMPARE(g.text(L("YearProcedurePercent")), total.text(L("ProcedurePercent")));
            QCOMPARE(g.text(L("YearIncomePercent")), total.text(L("IncomePercent")));
            // The graph's general percentage follows the figure it draws: code "1" takes the
            // procedures and "2" the income.
            QCOMPARE(g.text(L("YearPercent")), code == QLatin1String("1") ? total.text(L("ProcedurePercent")) : total.text(L("IncomePercent")));
        }
    }

    // Each launcher, run as the gallery runs it, prints its template on the
    // demo hospital.
    void launcherPrintsOnTheDemo_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("heading");
        QTest::newRow("department, annual") << "PrintPerformanceAnnualDept" << "ALL SECTIONS - JANUARY TO DECEMBER 2023";
        QTest::newRow("division, annual") << "PrintPerformanceAnnualDivision" << "ANATOMIC AND CLINICAL PATHOLOGY - JANUARY TO DECEMBER 2023";
        QTest::newRow("department, semester") << "PrintPerformanceSemesterDept" << "ALL SECTIONS - FIRST SEMESTER 2023";
        QTest::newRow("division, first semester") << "PrintPerformanceSemester1Division" << "FIRST SEMESTER 2023 (JANUARY TO JUNE)";
        QTest::newRow("division, second semester") << "PrintPerformanceSemester2Division" << "SECOND SEMESTER 2023 (JULY TO DECEMBER)";
        QTest::newRow("target") << "PrintPerformanceTargetDivision" << "ANATOMIC AND CLINICAL PATHOLOGY - JANUARY TO DECEMBER 2023";
    }

    void launcherPrintsOnTheDemo()
    {
        QFETCH(QString, launcher);
        QFETCH(QString, heading);
        test::LauncherFixture f;
        f.start();
        f.db->loadDemo();
        databases::loadDemoHistory(f.db->conn());
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        test::ViewerPrints v;
        // Answers the date dialog in place of a user; for any other window it returns no answer.
        // The fields are set before the button is clicked, since the click is what closes the
        // dialog with its result.
        v.answer = [](QWidget* w) -> std::optional<int> {
            if (auto* d = qobject_cast<frmDateEntry*>(w)) {
                d->dtYear->setDate(QDate(2023, 1, 1));  // the demo history's whole year
                // isHidden() tells whether the launcher hid the semester list itself. isVisible()
                // would also be false merely because the dialog is not on screen yet.
                if (!d->cboSemester->isHidden())
                    d->cboSemester->setCurrentIndex(0);
                d->cmdDate_0->click();
                return d->result();
            }
            return std::nullopt;
        };
        v.run(f.db->conn(), QDate(), QDate(), [&] { reports::runLauncher(launcher); });
        // The reports folder is global, so it is reset before the checks: a failing check leaves
        // the function at once and would carry the folder into the next case.
        reporting::setReportsFolder(QString());
        f.stop();
        QCOMPARE(v.printed.size(), 1);
        QVERIFY2(v.lastText.contains(heading), qPrintable(v.lastText.left(800)));
        QVERIFY2(v.lastText.contains(L("DETAIL: ")), qPrintable(v.lastText.left(800)));
        // The heading could be right over an empty report, so this also requires that the launcher
        // found figures for 2023 in the demo history.
        QVERIFY2(!v.lastText.contains(L("No data for this year.")), qPrintable(v.lastText.left(800)));
    }
};

LAB_TEST_MAIN(TestReportsPerformance)
#include "tst_reports_performance.moc"
