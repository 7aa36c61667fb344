// The statistics of procedures on a small laboratory's December: the
// workload source (which lines are procedures, by section, STAT mark and
// selection), the turnaround source (minutes, targets by patient group, a
// pending line, a result before its request), the heading of a statistic,
// and the census, turnaround, test and summary reports rendered from their
// templates (golden files in golden/).
#include "support/golden.h"
#include "support/testsupport.h"
#include "workloadfixture.h"

using namespace lab;

namespace {
// The directory macro must expand to a string literal, because the preprocessor joins it to
// "/golden" and QStringLiteral takes one literal.
const QString kGolden = QStringLiteral(LAB_REPORTS_TEST_DIR "/golden");
const QString kName = QStringLiteral("SAINT LUKE GENERAL HOSPITAL");
const QString kAddress = QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY");
// The period for the direct calls of the sources. The same two days stand as text in sd and ed of
// templates_data, so both places have to change together or the source rows and the print-outs
// cover different periods.
const QDate kStart(2026, 12, 1);
const QDate kEnd(2026, 12, 12);

// Turns a row's texts into the positional values of a report. The order is kept and each entry
// stays a string variant, even one that looks like a number or a date.
QVariantList list(const QStringList& l)
{
    QVariantList v;
    for (const QString& s : l)
        v << s;
    return v;
}
} // namespace

// Each data row runs against a database of its own, so no row sees what another one did. The
// sources are checked first as compact strings, then the print-outs made from them as golden
// files.
class TestReportsWorkload : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Valid only between init and cleanup. Qt Test runs a _data function before the init of its
    // rows, so the tables of rows must not call this.
    db::Connection& c() { return m_db->conn(); }

private slots:
    // Runs before each data row. The clock is pinned so that whatever a report takes from the
    // current time is the same on each run and the golden files stay comparable.
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(test::kReportNow);
        test::loadWorkloadFixture(c());
    }
    void cleanup() { m_db.reset(); }

    // Which lines are procedures: "exam/group/status" in the source's order
    // (section, exam, request time).
    void workload_data()
    {
        // The test puts the period between the first and the second entry, so the list is not the
        // call's argument list as it stands.
        QTest::addColumn<QStringList>("args");  // selection, section, STAT
        QTest::addColumn<QString>("lines");
        // Nine chemistry lines in the expected order. It follows neither the exam's number (41
        // comes before 21) nor the request, so a change of the source's sorting fails the rows
        // below.
        const QString chemistry = QStringLiteral(
            "41/IN/VERIFIED 21/OUT/WITH RESULT 20/ER/PENDING 20/CASH/VERIFIED 20/IN/VERIFIED 43/IN/VERIFIED 44/IN/VERIFIED 42/IN/VERIFIED "
            "45/IN/PENDING");
        // The nine chemistry lines and three of hematology make 12. The rows below show the two
        // left out: item 20 of an in-patient, cancelled, and item 10 of an out-patient, refunded.
        QTest::newRow("procedures of every section: profile members each, cancelled and refunded out")
            << QStringList{"PROCEDURES", "", ""} << (chemistry + QStringLiteral(" 10/IN/VERIFIED 10/IN/VERIFIED 10/OUT/WITH RESULT"));
        // The trailing blank and the small letters are deliberate input: the section still has to
        // be found by its name.
        QTest::newRow("received lines of hematology by its name: the refunded line reads as such")
            << QStringList{"RECEIVED", "hematology ", ""} << "10/IN/VERIFIED 10/IN/VERIFIED 10/OUT/WITH RESULT 10/OUT/REFUNDED";
        QTest::newRow("received routine chemistry: the cancelled sugar")
            << QStringList{"RECEIVED", "2", "N"}
            << "41/IN/VERIFIED 21/OUT/WITH RESULT 20/ER/PENDING 20/CASH/VERIFIED 20/IN/CANCELLED 20/IN/VERIFIED 43/IN/VERIFIED 44/IN/VERIFIED "
               "42/IN/VERIFIED 45/IN/PENDING";
        QTest::newRow("STAT by 1") << QStringList{"", "1", "1"} << "10/IN/VERIFIED";
        QTest::newRow("STAT by Y") << QStringList{"PROCEDURES", "1", "y"} << "10/IN/VERIFIED";
        // Section 1 has three procedures: one STAT line, found by "1" and "y" above, and the two
        // routine ones here. The "X" row must give the same two, so an unreadable flag neither
        // fails nor lifts the filter.
        QTest::newRow("routine by 0") << QStringList{"PROCEDURES", "1", "0"} << "10/IN/VERIFIED 10/OUT/WITH RESULT";
        QTest::newRow("an unknown STAT flag reads routine") << QStringList{"PROCEDURES", "1", "X"} << "10/IN/VERIFIED 10/OUT/WITH RESULT";
        // Joining an empty list gives an empty string, so this row passes only when no line at all
        // comes back.
        QTest::newRow("a section that matches nothing") << QStringList{"PROCEDURES", "99", ""} << "";
        QTest::newRow("all sections by %%") << QStringList{"RECEIVED", "%%", "Y"} << "10/IN/VERIFIED";
    }

    void workload()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, lines);
        // The order of the arguments is selection, start, end, section, STAT flag. The turnaround
        // source below takes the dates first and has no selection.
        const db::Recordset rs =
            c().call(QStringLiteral("Laboratory..Lab_ReportWorkload"), {args.at(0), kStart, kEnd, args.at(1), args.at(2)});
        QStringList got;
        // The plus signs bind tighter than <<, so each row adds one string such as "20/ER/PENDING"
        // to the list.
        for (const db::Row& r : rs)
            got << r.text(QStringLiteral("ItemID")) + QLatin1Char('/') + r.text(QStringLiteral("PatientGroup")) + QLatin1Char('/')
                       + r.text(QStringLiteral("StatusText"));
        // One comparison of the joined text covers the number of lines, their order and their
        // content.
        QCOMPARE(got.join(QLatin1Char(' ')), lines);
    }

    // The columns every statistic counts on, on the lipid panel's member
    // still waiting and on the refunded count.
    void workloadColumns()
    {
        const db::Recordset rs =
            c().call(QStringLiteral("Laboratory..Lab_ReportWorkload"), {QStringLiteral("RECEIVED"), kStart, kEnd, QString(), QString()});
        // The 12 procedures plus the cancelled and the refunded line. The checks in the loop apply
        // to matching rows only; the workload rows above already require both lines under the same
        // selection.
        QCOMPARE(rs.rowCount(), 14);
        for (const db::Row& r : rs) {
            if (r.text(QStringLiteral("ItemID")) == QLatin1String("45")) {
                QCOMPARE(r.text(QStringLiteral("Profile")), QStringLiteral("LIPID PANEL"));
                QCOMPARE(r.text(QStringLiteral("Section")), QStringLiteral("CHEMISTRY"));
                QCOMPARE(r.text(QStringLiteral("DivisionCode")), QStringLiteral("ACP"));
                // A pending line has no result yet, so it must count 0 here while it still counts
                // as a procedure.
                QCOMPARE(r.integer(QStringLiteral("Resulted")), 0);
                // Asked at 9:30 and charged at 10:00 on the 5th; both times must come through
                // apart, and the work date is that same day.
                QCOMPARE(r.dateTime(QStringLiteral("RequestDate")), test::workloadAt(5, 9, 30));
                QCOMPARE(r.dateTime(QStringLiteral("ChargeDate")), test::workloadAt(5, 10));
                QCOMPARE(r.date(QStringLiteral("WorkDate")), QDate(2026, 12, 5));
            }
            if (r.text(QStringLiteral("StatusText")) == QLatin1String("REFUNDED")) {
                // The refunded line stays in the received selection and is marked by this column,
                // so a statistic can tell it from a pending line, which also has Resulted 0.
                QCOMPARE(r.integer(QStringLiteral("Reversed")), 1);
                QCOMPARE(r.integer(QStringLiteral("Resulted")), 0);
            }
        }
    }

    // Per line: "exam/group: turnaround/target status" in the source's order.
    void turnaround_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("stat");
        QTest::addColumn<QString>("lines");
        // 50 minutes against 60 is within the target; 150 against 120 is late. The two lines are
        // the same exam, so the target here goes with the patient group.
        QTest::newRow("hematology, routine: within and beyond target") << "1" << "0" << "10/IN: 50/60 WITHIN | 10/OUT: 150/120 LATE";
        QTest::newRow("hematology, STAT") << "1" << "1" << "10/IN: 30/60 WITHIN";
        // A blank before the slash means no minutes could be counted, a blank after it no target
        // shown. Item 20 has 90 minutes for ER and CASH but 45 for IN; items 41 and 42 both took
        // 150 minutes, yet 120 makes the first late and 180 keeps the second within. A result
        // before its request gives no minutes rather than a negative number.
        QTest::newRow("chemistry: pending, no target, blank hours, result before request")
            << "CHEMISTRY" << "0"
            << "41/IN: 150/120 LATE | 21/OUT: / RESULT BEFORE REQUEST | 20/ER: /90 PENDING | 20/CASH: 60/90 WITHIN | 20/IN: 40/45 WITHIN | "
               "43/IN: 150/ NO TARGET | 44/IN: 150/ NO TARGET | 42/IN: 150/180 WITHIN | 45/IN: / PENDING";
    }

    void turnaround()
    {
        QFETCH(QString, section);
        QFETCH(QString, stat);
        QFETCH(QString, lines);
        const db::Recordset rs = c().call(QStringLiteral("Laboratory..Lab_ReportTurnaround"), {kStart, kEnd, section, stat});
        QStringList got;
        // The four or five texts go into one arg call, which fills the places in a single pass, so
        // a value holding a percent sign could not be taken for a place marker.
        for (const db::Row& r : rs)
            got << QStringLiteral("%1/%2: %3/%4 %5")
                       .arg(r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("PatientGroup")), r.text(QStringLiteral("TatMinutes")),
                            r.text(QStringLiteral("TargetMinutes")), r.text(QStringLiteral("TatStatus")));
        QCOMPARE(got.join(QStringLiteral(" | ")), lines);
    }

    // The minutes between the stored times of one line: the in-patient's
    // routine count asked at 8:00, charged 8:20, resulted 8:50, verified 9:10.
    void turnaroundMinutes()
    {
        const db::Recordset rs =
            c().call(QStringLiteral("Laboratory..Lab_ReportTurnaround"), {kStart, kEnd, QStringLiteral("1"), QStringLiteral("N")});
        // Stops the test here when nothing comes back, before first() is asked for a row that
        // isn't there.
        QVERIFY(!rs.isEmpty());
        // Relies on the source's order: the in-patient's count precedes the out-patient's, as in
        // the first row of turnaround_data.
        const db::Row r = rs.first();
        QCOMPARE(r.integer(QStringLiteral("RequestToChargeMinutes")), 20);
        QCOMPARE(r.integer(QStringLiteral("ChargeToResultMinutes")), 30);
        QCOMPARE(r.integer(QStringLiteral("ResultToVerifyMinutes")), 20);
        // The turnaround runs from request to result, 20 + 30 = 50; the wait for verification is
        // not part of it.
        QCOMPARE(r.integer(QStringLiteral("TatMinutes")), 50);
        // The total does include verification: 20 + 30 + 20 = 70. Measured against the 60-minute
        // target it would be late, so the next check also proves that the 50 is what gets
        // compared.
        QCOMPARE(r.integer(QStringLiteral("TotalMinutes")), 70);
        QCOMPARE(r.integer(QStringLiteral("WithinTarget")), 1);
    }

    void heading_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("heading");  // code | title | found | prepared by
        // No section is a valid choice: the code stays blank, yet found is 1.
        QTest::newRow("empty: all sections") << "" << "" << " | ALL SECTIONS | 1 | ";
        QTest::newRow("a code") << "2" << "1001" << "2 | CHEMISTRY | 1 | REYES, ANA";
        // The blanks around the name and its letter case are ignored, and the heading shows the
        // stored code and name instead of the text typed.
        QTest::newRow("a name in other letters") << " Hematology " << "1002" << "1 | HEMATOLOGY | 1 | LIM, BEN";
        // What is not found is echoed, the section as both code and title and the employee as the
        // preparer, with found at 0.
        QTest::newRow("nothing matches") << "99" << "777" << "99 | 99 | 0 | 777";
        // The whole text comes back unchanged with found at 0; it is compared as one value and
        // does not widen the search.
        QTest::newRow("an apostrophe") << "2' OR '1'='1" << "" << "2' OR '1'='1 | 2' OR '1'='1 | 0 | ";
    }

    void heading()
    {
        QFETCH(QString, section);
        QFETCH(QString, employee);
        QFETCH(QString, heading);
        const db::Recordset rs = c().call(QStringLiteral("Laboratory..Lab_ReportWorkloadHeading"), {section, employee});
        // The heading is one row for any input here, an unknown section included, so first() below
        // has a row to read.
        QCOMPARE(rs.rowCount(), 1);
        const db::Row r = rs.first();
        // The braces stand inside the parentheses of QStringList, which keeps the preprocessor
        // from splitting the macro's argument at their commas.
        QCOMPARE(QStringList({r.text(QStringLiteral("SectionID")), r.text(QStringLiteral("SectionTitle")), r.text(QStringLiteral("SectionFound")),
                              r.text(QStringLiteral("PreparedBy"))})
                     .join(QStringLiteral(" | ")),
                 heading);
    }

    // The print-outs on the fixture, each with its launcher's values in
    // order (subreports with theirs).
    void templates_data()
    {
        QTest::addColumn<QString>("file");
        // Values go to the template by position, and the order differs between them: the
        // turnaround reports end with name and address, the monthly census begins with address and
        // name.
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("subreport");  // the values of both summary subreports, if any
        QTest::addColumn<QString>("golden");
        const QString sd = QStringLiteral("12/01/2026"), ed = QStringLiteral("12/12/2026");
        const QString empty = QStringLiteral("01/01/2020"), emptyEnd = QStringLiteral("01/31/2020");
        QTest::newRow("turnaround, routine, section by its name")
            << "LabReport_TurnAroundTime.RPT" << QStringList{"hematology", sd, ed, "0", kName, kAddress} << QStringList{}
            << "TurnAroundTime_Routine.txt";
        QTest::newRow("turnaround, STAT") << "LabReport_TurnAroundTime.RPT" << QStringList{"1", sd, ed, "1", kName, kAddress} << QStringList{}
                                          << "TurnAroundTime_Stat.txt";
        QTest::newRow("turnaround, chemistry: pending, no target, result before request")
            << "LabReport_TurnAroundTime.RPT" << QStringList{"2", sd, ed, "0", kName, kAddress} << QStringList{} << "TurnAroundTime_Chemistry.txt";
        QTest::newRow("turnaround, empty period") << "LabReport_TurnAroundTime.RPT" << QStringList{"1", empty, emptyEnd, "0", kName, kAddress}
                                                  << QStringList{} << "TurnAroundTime_Empty.txt";
        QTest::newRow("turnaround, unknown section and flag")
            << "LabReport_TurnAroundTime.RPT" << QStringList{"99", sd, ed, "X", kName, kAddress} << QStringList{} << "TurnAroundTime_Unknown.txt";
        // The main report takes six values; its subreports take the first four, without the
        // hospital's name and address.
        QTest::newRow("turnaround summary, every section")
            << "LabReport_TurnAroundTimeSummary.RPT" << QStringList{"", sd, ed, "0", kName, kAddress} << QStringList{"", sd, ed, "0"}
            << "TurnAroundTimeSummary.txt";
        QTest::newRow("census, STAT") << "TEB Report Census.rpt" << QStringList{"Census Report-STAT Procedures", sd, ed, "1", "Y"} << QStringList{}
                                      << "Census_Stat.txt";
        QTest::newRow("census, routine") << "TEB Report Census.rpt" << QStringList{"Census Report-ROUTINE Procedures", sd, ed, "CHEMISTRY", "N"}
                                         << QStringList{} << "Census_Routine.txt";
        QTest::newRow("census, empty period") << "TEB Report Census.rpt"
                                              << QStringList{"Census Report-ROUTINE Procedures", empty, emptyEnd, "2", "N"} << QStringList{}
                                              << "Census_Empty.txt";
        QTest::newRow("monthly census, detailed") << "Lab_MonthlyReport_Detailed.rpt" << QStringList{kAddress, kName, sd, ed, "2", "", "1001"}
                                                  << QStringList{} << "MonthlyReport_Detailed.txt";
        QTest::newRow("monthly census, summary") << "Lab_MonthlyReport.rpt" << QStringList{kAddress, kName, sd, ed, "1", "", "1001"}
                                                 << QStringList{} << "MonthlyReport.txt";
        QTest::newRow("test report") << "LabReport_Test.rpt" << QStringList{sd, ed, kName, kAddress} << QStringList{} << "LabReport_Test.txt";
        QTest::newRow("summary report") << "LabReport_Summary.rpt" << QStringList{sd, ed, kName, kAddress} << QStringList{}
                                        << "LabReport_Summary.txt";
        QTest::newRow("summary report, empty period") << "LabReport_Summary.rpt" << QStringList{empty, emptyEnd, kName, kAddress}
                                                      << QStringList{} << "LabReport_Summary_Empty.txt";
    }

    void templates()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QStringList, subreport);
        QFETCH(QString, golden);
        test::SubReportValues subs;
        // An empty list means the template has no subreports. Otherwise both get the same values,
        // each matched by its file name.
        if (!subreport.isEmpty())
            subs << qMakePair(QStringLiteral("SubReport_TurnAroundTimeOut.rpt"), list(subreport))
                 << qMakePair(QStringLiteral("SubReport_TurnAroundTimeIN.rpt"), list(subreport));
        QVariantList v = list(values);
        // The prefix matches both monthly templates. Their fifth value is "1" or "2" in the row
        // and becomes the number 1 or 2 here; the other values stay text.
        if (file.startsWith(QLatin1String("Lab_MonthlyReport")))
            v[4] = values.at(4).toInt();  // the report kind is a number
        const auto out = test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, QStringLiteral("LABORATORY"), v, subs,
                                              QStringLiteral("1001"));
        // The prefix keeps these files apart in the folder shared with the other report tests:
        // Census_Stat.txt is read as Workload_Census_Stat.txt.
        test::compareGolden(kGolden, "Workload_" + golden, reporting::toText(*out));
    }
};

// Q_OBJECT stands in a .cpp file, so the generated .moc has to be included after the class;
// without it the meta-object is missing at link time.
LAB_TEST_MAIN(TestReportsWorkload)
#include "tst_reports_workload.moc"
