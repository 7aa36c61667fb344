// The money source and the assessment source of the financial reports, on a
// small December (moneyfixture.h): which lines each selection takes, with
// which sign, kind, entry and patient group; charges and their reversals
// netting through the link; a closed day that later reversals leave alone;
// and the bad input they meet (a start after the end, a patient group
// outside the rule, an amount never stored).
#include "databases/reportmoney.h"
#include "moneyfixture.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include <QRegularExpression>

using namespace lab;

namespace {

// LAB_REPORTS_TEST_DIR has to be a string literal set by the build, because the golden folder's
// path is formed by joining two adjacent literals.
const QString kGolden = QStringLiteral(LAB_REPORTS_TEST_DIR "/golden");
const QString kName = QStringLiteral("SAINT LUKE GENERAL HOSPITAL");
const QString kAddress = QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY");

// Amounts are compared as plain text with two decimals and no thousands separator, such as
// "-83.33" or "0.00". The figures captured from print-outs do carry the separator, so the two
// forms are not interchangeable.
QString money(const db::Row& r, const char* field) { return r.money(QLatin1String(field)).toString(); }

} // namespace

// Qt Test runs init() and cleanup() around each data row as well as each plain test, so every case
// starts on a newly loaded fixture. The lines that unlinkedReversal() and reconciliation() add
// therefore never reach another case.
class TestReportsMoney : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Dereferences m_db, so it may be called only between init() and cleanup().
    db::Connection& c() { return m_db->conn(); }

    // The values are positional: each text becomes one template parameter in list order, so a list
    // must follow the parameter order of the template it is meant for. The finished report is
    // flattened to text, which is what the golden files and netIncome() read.
    QString render(const QString& file, const QStringList& values)
    {
        QVariantList v;
        for (const QString& t : values)
            v << t;
        const auto out = test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, QStringLiteral("Laboratory"), v, {},
                                              QStringLiteral("1001"));
        return reporting::toText(*out);
    }

    // The net income a print-out states for its period.
    QString netIncome(const QString& file, const QStringList& values)
    {
        const QString text = render(file, values);
        // The label may hold neither a colon nor a line break, so the match stays on one line of
        // the report and takes the figure right after the colon, sign and thousands separators
        // included, such as "1,442.17". Being static, the pattern is compiled once for all calls.
        static const QRegularExpression net(QStringLiteral("Net income of [^:\\n]+: (-?[0-9,]+\\.[0-9]{2})"));
        const auto m = net.match(text);
        // Without a match the whole report text is returned, so a failing comparison shows what
        // was printed instead of an empty string.
        return m.hasMatch() ? m.captured(1) : text;
    }

    // Both dates name whole days and the end day is included: asking for December 1 to December 1
    // returns that day's charges. An argument left out goes to the procedure as an empty string,
    // which selects nothing in particular.
    db::Recordset moneyLines(const QDate& from, const QDate& to, const QString& group = {}, const QString& section = {},
                             const QString& order = {}, const QString& kind = {})
    {
        return c().call(QStringLiteral("Laboratory..Lab_ReportMoneyLines"), {from, to, group, section, order, kind});
    }

private slots:
    // The clock is pinned before the fixture goes in, so whatever reads the current time during
    // loading or in a later query sees the same moment in each run.
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(test::decemberAt(12, 10));
        test::loadMoneyFixture(c());
    }
    void cleanup() { m_db.reset(); }

    // Each line as "slip/item:kind:entry:income group:amount".
    void selections_data()
    {
        // The args list may be shorter than four, but its positions are fixed: to set a later
        // argument the earlier ones have to be given as empty strings, as the fees-only row does.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("args");  // group, section, order, kind
        QTest::addColumn<QString>("lines");
        const QDate first(2026, 12, 1), last(2026, 12, 31);
        // In this order C4 shows a full chain: 300.00 charged, 100.00 credited, and then only the
        // remaining 200.00 cancelled, which nets to 0.00. All fifteen lines together come to
        // 1442.17, the total netting() expects.
        const QString all = QStringLiteral(
            "C1/10:EXAM:CHARGE:IN:300.00 C2/30:EXAM:CHARGE:OUT:900.00 "
            "A200/20:EXAM:CHARGE:CASH:120.00 C1/10:EXAM:CANCELLED:IN:-300.00 "
            "A200/20:EXAM:REFUNDED:CASH:-120.00 C3/20:EXAM:CHARGE:OUT:250.00 C4/10:EXAM:CHARGE:IN:300.00 C4/R1:FEE:CHARGE:IN:150.00 "
            "C3/20:EXAM:CREDITED:OUT:-83.33 C4/10:EXAM:CREDITED:IN:-100.00 "
            "C4/10:EXAM:CANCELLED:IN:-200.00 C4/R1:FEE:CANCELLED:IN:-150.00 "
            "A201/10:EXAM:CHARGE:CASH:300.00 C6/20:EXAM:CHARGE:OUT:0.00 C7/20:EXAM:CHARGE:IN:75.50");
        QTest::newRow("the month by day and slip, every line with its sign") << first << last << QStringList{} << all;
        // The unknown group "7" must return the same list as no group at all; it neither fails nor
        // empties the result.
        QTest::newRow("a patient group outside the rule: every line") << first << last << QStringList{"7"} << all;
        QTest::newRow("in-patients") << first << last << QStringList{"IN"}
                                     << "C1/10:EXAM:CHARGE:IN:300.00 C1/10:EXAM:CANCELLED:IN:-300.00 C4/10:EXAM:CHARGE:IN:300.00 "
                                        "C4/R1:FEE:CHARGE:IN:150.00 C4/10:EXAM:CREDITED:IN:-100.00 C4/10:EXAM:CANCELLED:IN:-200.00 "
                                        "C4/R1:FEE:CANCELLED:IN:-150.00 C7/20:EXAM:CHARGE:IN:75.50";
        // C2 is an emergency room slip whose income group is OUT, so its 900.00 appears under OUT
        // and again under ER. Adding ER to IN, OUT and CASH would count it twice.
        QTest::newRow("out-patients with the emergency room")
            << first << last << QStringList{"OUT"}
            << "C2/30:EXAM:CHARGE:OUT:900.00 C3/20:EXAM:CHARGE:OUT:250.00 C3/20:EXAM:CREDITED:OUT:-83.33 C6/20:EXAM:CHARGE:OUT:0.00";
        QTest::newRow("the emergency room alone") << first << last << QStringList{"ER"} << "C2/30:EXAM:CHARGE:OUT:900.00";
        QTest::newRow("cash") << first << last << QStringList{"CASH"}
                              << "A200/20:EXAM:CHARGE:CASH:120.00 A200/20:EXAM:REFUNDED:CASH:-120.00 A201/10:EXAM:CHARGE:CASH:300.00";
        // With the SECTION order the fee lines follow all the exam lines of the section, whereas
        // the default order keeps C4/R1 right after the exam charged on the same day. Section "1"
        // takes the fee along because its exam, item 10, belongs there.
        QTest::newRow("the fee goes with its exam's section") << first << last << QStringList{"", "1", "SECTION"}
                                                              << "C1/10:EXAM:CHARGE:IN:300.00 C1/10:EXAM:CANCELLED:IN:-300.00 "
                                                                 "C4/10:EXAM:CHARGE:IN:300.00 C4/10:EXAM:CREDITED:IN:-100.00 "
                                                                 "C4/10:EXAM:CANCELLED:IN:-200.00 A201/10:EXAM:CHARGE:CASH:300.00 "
                                                                 "C4/R1:FEE:CHARGE:IN:150.00 C4/R1:FEE:CANCELLED:IN:-150.00";
        QTest::newRow("fees only") << first << last << QStringList{"", "", "", "FEE"}
                                   << "C4/R1:FEE:CHARGE:IN:150.00 C4/R1:FEE:CANCELLED:IN:-150.00";
        // C1 was cancelled later for -300.00, yet December 1 alone still shows its full charge and
        // no reversal. A report on a closed day must print the same figures whenever it is run.
        QTest::newRow("a closed day keeps its charges after later reversals")
            << first << first << QStringList{} << "C1/10:EXAM:CHARGE:IN:300.00 C2/30:EXAM:CHARGE:OUT:900.00";
        // A day can hold reversals without their charges. December 5 nets to -350.00 here: the
        // 200.00 left on C4's exam and its whole fee of 150.00.
        QTest::newRow("the reversals count on their own day") << QDate(2026, 12, 5) << QDate(2026, 12, 5) << QStringList{}
                                                              << "C4/10:EXAM:CANCELLED:IN:-200.00 C4/R1:FEE:CANCELLED:IN:-150.00";
        QTest::newRow("a start after the end: nothing") << last << first << QStringList{} << "";
    }

    void selections()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, args);
        QFETCH(QString, lines);
        QStringList got;
        // QStringList::value() returns an empty string past the end of the list, which is what
        // lets a row give fewer than four args.
        for (const db::Row& r : moneyLines(from, to, args.value(0), args.value(1), args.value(2), args.value(3)))
            got << QStringLiteral("%1/%2:%3:%4:%5:%6")
                       .arg(r.text(QStringLiteral("RefNum")), r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("Kind")),
                            r.text(QStringLiteral("Entry")), r.text(QStringLiteral("IncomeGroup")), money(r, "Amount"));
        // Comparing one joined string checks the order and the number of the lines together with
        // their content, so an extra, missing or misplaced line fails.
        QCOMPARE(got.join(QLatin1Char(' ')), lines);
    }

    // What one line carries: the exam, section and doctors of the charge it
    // belongs to, the patient and the patient group.
    void lineValues_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("values");  // ExamID|Exam|Section|Division|PatientName|PatientGroup|Doctor|Reader|Missing
        // C2 is charged as a profile and must stay one line under item 30, not one line for each
        // exam in it. Its patient group reads ER although its income group is OUT.
        QTest::newRow("a profile is one line under the profile")
            << "C2" << "30" << "30|LIPID PROFILE|CHEMISTRY|CLINICAL PATHOLOGY|O'BRIEN, MARY|ER|SANTOS, JOSE||0";
        QTest::newRow("a read exam names its reader")
            << "C4" << "10" << "10|COMPLETE BLOOD COUNT|HEMATOLOGY|CLINICAL PATHOLOGY|DELA CRUZ, JUAN|IN|SANTOS, JOSE|SORIANO, PEDRO|0";
        QTest::newRow("a fee goes with its exam and requesting doctor")
            << "C4" << "R1" << "10|COMPLETE BLOOD COUNT|HEMATOLOGY|CLINICAL PATHOLOGY|DELA CRUZ, JUAN|IN|SANTOS, JOSE|SORIANO, PEDRO|0";
        // A doctor not on file is named as typed on the slip, as its request form names him.
        QTest::newRow("a receipt makes a cash line") << "A201" << "10"
                                                     << "10|COMPLETE BLOOD COUNT|HEMATOLOGY|CLINICAL PATHOLOGY|SANTOS, ANA|CASH|DR OUTSIDE||0";
        // The line has to stay in the result with Missing set to 1. Its 0.00 leaves the totals
        // alone, and the flag is what tells it from a real charge of zero.
        QTest::newRow("an amount never stored counts as 0, flagged")
            << "C6" << "20" << "20|FASTING BLOOD SUGAR|CHEMISTRY|CLINICAL PATHOLOGY|VILLANUEVA, ROSA|OUT|SANTOS, JOSE||1";
    }

    void lineValues()
    {
        QFETCH(QString, slip);
        QFETCH(QString, item);
        QFETCH(QString, values);
        // Counts the matching lines, because the comparison sits inside the loop and would never
        // run if the slip or item were absent. A slip and item can match more than once: C4/10 has
        // a charge, a credit and a cancellation, and all three must carry the same values.
        int seen = 0;
        for (const db::Row& r : moneyLines(QDate(2026, 12, 1), QDate(2026, 12, 31))) {
            if (r.text(QStringLiteral("RefNum")) != slip || r.text(QStringLiteral("ItemID")) != item)
                continue;
            ++seen;
            QStringList got;
            for (const char* f : {"ExamID", "Exam", "Section", "Division", "PatientName", "PatientGroup", "Doctor", "Reader", "Missing"})
                got << r.text(QLatin1String(f));
            QCOMPARE(got.join(QLatin1Char('|')), values);
        }
        QVERIFY(seen > 0);
    }

    // Without readers every line is the same but for an exam line's reader,
    // which stays empty; a fee line still names whose fee it is.
    void withoutReaders()
    {
        // The period is given here as two moments, midnight of December 1 to midnight of January
        // 1, where moneyLines() takes the last day itself.
        const databases::ReportPeriod december{QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDateTime(QDate(2027, 1, 1), QTime(0, 0))};
        const db::Recordset all = databases::reportMoneyLines(c(), databases::MoneyQuery{december, {}, {}, QStringLiteral("SECTION"), {}});
        // The two queries differ only in the last member, false, which leaves the readers out;
        // without it they are read.
        const db::Recordset lean = databases::reportMoneyLines(c(), databases::MoneyQuery{december, {}, {}, QStringLiteral("SECTION"), {}, false});
        // The row counts are compared first because the loop below reads both results by the same
        // row number. The column numbers are likewise taken from the full result and used on both.
        QCOMPARE(lean.rowCount(), all.rowCount());
        const int reader = int(all.columnIndex(QStringLiteral("ReaderID"))), readerName = int(all.columnIndex(QStringLiteral("Reader")));
        bool examReaders = false, feeReaders = false;
        for (int i = 0; i < all.rowCount(); ++i) {
            const db::Row a = all.row(i), b = lean.row(i);
            const bool fee = a.text(QStringLiteral("Kind")) == QLatin1String("FEE");
            for (int col = 0; col < all.columnCount(); ++col) {
                if (!fee && (col == reader || col == readerName)) {
                    // Remembers whether the full result named a reader on any exam line. If none
                    // did, finding the lean columns empty would prove nothing, so the test fails
                    // at the end unless this turned true.
                    examReaders = examReaders || !a.text(col).isEmpty();
                    QCOMPARE(b.text(col), QString());
                    continue;
                }
                QCOMPARE(b.text(col), a.text(col));
            }
            // Read from the lean result: a fee line must keep its ReaderID even when readers are
            // left out.
            feeReaders = feeReaders || (fee && !b.text(reader).isEmpty());
        }
        QVERIFY(examReaders);
        QVERIFY(feeReaders);
    }

    // Each charged line and its reversals net through the link: a
    // cancelled charge and a memo followed by a cancellation to nothing,
    // exam and fee alike; a partial memo to what is left. ALL is IN + OUT +
    // CASH to the cent.
    void netting()
    {
        QHash<QString, Money> byCharge;
        Money all;
        for (const db::Row& r : moneyLines(QDate(2026, 12, 1), QDate(2026, 12, 31))) {
            // The key joins the bill table with the charged line's id, so equal ids in two tables
            // stay apart, and adds the slip and the kind, so C4's exam and its fee are netted
            // separately. A charge and its reversals share the key and add up in one entry, which
            // starts from zero.
            byCharge[r.text(QStringLiteral("BillTable")) + r.text(QStringLiteral("ChargedLineID")) + QLatin1Char('/')
                     + r.text(QStringLiteral("RefNum")) + QLatin1Char('/') + r.text(QStringLiteral("Kind"))] += r.money(QStringLiteral("Amount"));
            all += r.money(QStringLiteral("Amount"));
        }
        QStringList open;
        // Entries that net to zero are dropped: C1, A200 and both of C4, and also C6, whose only
        // line is 0.00. Cutting the key at its first slash removes the table and line id, which
        // leaves text such as "A201/EXAM".
        for (auto it = byCharge.cbegin(); it != byCharge.cend(); ++it)
            if (!it.value().isZero())
                open << it.key().section(QLatin1Char('/'), 1) + QLatin1Char('=') + it.value().toString();
        // QHash iterates in no fixed order, so the list is sorted before it is compared.
        open.sort();
        QCOMPARE(open.join(QLatin1Char(' ')), QStringLiteral("A201/EXAM=300.00 C2/EXAM=900.00 C3/EXAM=166.67 C7/EXAM=75.50"));
        // The three groups are queried separately and must cover each line exactly once: 75.50 for
        // IN, 1066.67 for OUT and 300.00 for CASH make 1442.17. The emergency room is left out
        // because OUT already holds it.
        Money groups;
        for (const char* g : {"IN", "OUT", "CASH"})
            for (const db::Row& r : moneyLines(QDate(2026, 12, 1), QDate(2026, 12, 31), QLatin1String(g)))
                groups += r.money(QStringLiteral("Amount"));
        QCOMPARE(groups, all);
        QCOMPARE(all.toString(), QStringLiteral("1442.17"));
    }

    // A negative line written before reversals named their line is money
    // given back on its day, never a charge.
    void unlinkedReversal()
    {
        // The line has quantity -1 and amount -75.50, and the call names no charge for it to
        // belong to. The sign alone has to make it a cancellation, with nothing in Gross and the
        // whole amount in Reversed.
        test::addMoneyLine(c(), "tbBillDailyBill", "26001201", "H1", "C7", "LB", "20", "-1", "-75.50", test::decemberAt(7, 9));
        const db::Recordset rs = moneyLines(QDate(2026, 12, 7), QDate(2026, 12, 7));
        QCOMPARE(rs.rowCount(), 1);
        const db::Row r = rs.first();
        QCOMPARE(r.text(QStringLiteral("Entry")), QStringLiteral("CANCELLED"));
        QCOMPARE(money(r, "Gross"), QStringLiteral("0.00"));
        QCOMPARE(money(r, "Reversed"), QStringLiteral("-75.50"));
        QCOMPARE(r.text(QStringLiteral("Exam")), QStringLiteral("FASTING BLOOD SUGAR"));
    }

    // The assessments of a day under each status: "1" the paid, "X" the
    // unpaid (a reader's fee row with its item), anything else all three.
    void assessments_data()
    {
        // Status "R" selects the revoked assessments alone; the empty status is the one that
        // returns all three kinds, in the order of their numbers.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("rows");  // number/description:status:amount
        QTest::newRow("paid") << "1" << "AS1/FASTING BLOOD SUGAR:PAID:120.00";
        QTest::newRow("unpaid") << "X"
                                << "AS2/COMPLETE BLOOD COUNT:UNPAID:300.00 AS2/READER'S FEE - SORIANO, PEDRO:UNPAID:150.00";
        QTest::newRow("revoked") << "R" << "AS3/LIPID PROFILE:REVOKED:900.00";
        QTest::newRow("all") << ""
                             << "AS1/FASTING BLOOD SUGAR:PAID:120.00 AS2/COMPLETE BLOOD COUNT:UNPAID:300.00 "
                                "AS2/READER'S FEE - SORIANO, PEDRO:UNPAID:150.00 AS3/LIPID PROFILE:REVOKED:900.00";
    }

    void assessments()
    {
        QFETCH(QString, status);
        QFETCH(QString, rows);
        QStringList got;
        for (const db::Row& r : c().call(QStringLiteral("Laboratory..Lab_ReportAssessmentLines"), {QDate(2026, 12, 6), QDate(2026, 12, 6), status}))
            got << QStringLiteral("%1/%2:%3:%4").arg(r.text(QStringLiteral("RefNum")), r.text(QStringLiteral("Description")),
                                                    r.text(QStringLiteral("Status")), money(r, "Amount"));
        QCOMPARE(got.join(QLatin1Char(' ')), rows);
        // With the start one day after the end the result must be empty whichever status is asked
        // for, the empty one included.
        QVERIFY(c().call(QStringLiteral("Laboratory..Lab_ReportAssessmentLines"), {QDate(2026, 12, 7), QDate(2026, 12, 6), status}).isEmpty());
    }

    // The print-outs on the fixture (golden files in golden/).
    void templates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("golden");
        // Templates take their dates as month/day/year text. For the daily report the third value
        // picks the patients: "0" in-patients, "1" out-patients, "2" cash and "3" all. The last
        // value is only the heading, so it has to be kept in step with that code by hand.
        const QString sd = QStringLiteral("12/01/2026"), ed = QStringLiteral("12/31/2026");
        QTest::newRow("daily, all patients") << "DailyReport.RPT" << QStringList{sd, ed, "3", kName, kAddress, "ALL-PATIENT TRANSACTIONS"}
                                             << "DailyReport_All.txt";
        QTest::newRow("daily, out-patients") << "DailyReport.RPT" << QStringList{sd, ed, "1", kName, kAddress, "OUT-PATIENT TRANSACTIONS"}
                                             << "DailyReport_Out.txt";
        QTest::newRow("daily, cash patients") << "DailyReport.RPT" << QStringList{sd, ed, "2", kName, kAddress, "CASH-PATIENT TRANSACTIONS"}
                                              << "DailyReport_Cash.txt";
        QTest::newRow("daily, a patient group outside the rule") << "DailyReport.RPT" << QStringList{sd, ed, "9", kName, kAddress, "EXIT"}
                                                                 << "DailyReport_Outside.txt";
        QTest::newRow("daily, a period without charges") << "DailyReport.RPT"
                                                         << QStringList{"01/01/2020", "01/31/2020", "0", kName, kAddress, "IN-PATIENT TRANSACTIONS"}
                                                         << "DailyReport_Empty.txt";
        QTest::newRow("income, detailed") << "IncomeReport_Lab.rpt" << QStringList{sd, ed} << "IncomeReport_Lab.txt";
        QTest::newRow("income, start after end") << "IncomeReport_Lab.rpt" << QStringList{ed, sd} << "IncomeReport_Lab_Reversed.txt";
        QTest::newRow("procedure count") << "ProcedureCount_Lab.rpt" << QStringList{sd, ed} << "ProcedureCount_Lab.txt";
        QTest::newRow("monthly income, all sections") << "LabReport_IncomeAllSections.rpt" << QStringList{sd, ed, kName, kAddress}
                                                      << "LabReport_IncomeAllSections.txt";
        QTest::newRow("monthly income, chemistry") << "LabReportStatistical_PerSection.rpt" << QStringList{sd, ed, kName, kAddress, "2"}
                                                   << "LabReportStatistical_PerSection_2.txt";
        // An empty section must yield the report over all sections, which reconciliation() also
        // relies on when it compares this template's net income with the others.
        QTest::newRow("monthly income, no section picked") << "LabReportStatistical_PerSection.rpt" << QStringList{sd, ed, kName, kAddress, ""}
                                                           << "LabReportStatistical_PerSection_All.txt";
        QTest::newRow("assessments of a day") << "AssessReport.rpt" << QStringList{"12/06/2026"} << "AssessReport.txt";
        // The two assessment templates expect the status first and the dates after it, unlike the
        // income reports, which start with the dates.
        QTest::newRow("paid assessments") << "LabReport_PaidAssessment.rpt" << QStringList{"1", sd, ed, kName, kAddress}
                                          << "LabReport_PaidAssessment.txt";
        QTest::newRow("unpaid assessments") << "LabReport_Assessment.rpt" << QStringList{"X", sd, ed, kName, kAddress}
                                            << "LabReport_Assessment.txt";
    }

    void templates()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, values);
        QFETCH(QString, golden);
        test::compareGolden(kGolden, golden, render(file, values));
    }

    // The three income reports and the daily transactions state the same
    // net income for the same month, to the cent, and the daily report's
    // patient groups add up to its ALL; a thousand small amounts on top sum
    // exactly.
    void reconciliation_data()
    {
        QTest::addColumn<int>("smallLines");
        QTest::addColumn<QString>("net");
        QTest::newRow("the fixture's month") << 0 << "1,442.17";
        // Of the thousand lines, 500 are 0.07 and 500 are 0.03, so they add 35.00 and 15.00 to
        // 1,442.17. Neither amount has an exact binary fraction, so a sum kept in floating point
        // could drift from the expected cent.
        QTest::newRow("and a thousand lines of 0.07 and 0.03") << 1000 << "1,492.17";
    }

    void reconciliation()
    {
        QFETCH(int, smallLines);
        QFETCH(QString, net);
        // Odd steps bill the in-patient slip C7 and even steps the cash slip A201, each through
        // its own table. The extra money thus falls in two patient groups, and the sum over the
        // groups below is tested as well.
        for (int i = 0; i < smallLines; ++i)
            test::addMoneyLine(c(), i % 2 ? "tbBillDailyBill" : "tbBillOPDailyOut", i % 2 ? "26001201" : "T0001C", i % 2 ? "H1" : "W1",
                               i % 2 ? "C7" : "A201", "LB", "20", "1", i % 2 ? "0.07" : "0.03", test::decemberAt(7, 8));
        const QString sd = QStringLiteral("12/01/2026"), ed = QStringLiteral("12/31/2026");
        QCOMPARE(netIncome(QStringLiteral("IncomeReport_Lab.rpt"), {sd, ed}), net);
        QCOMPARE(netIncome(QStringLiteral("ProcedureCount_Lab.rpt"), {sd, ed}), net);
        QCOMPARE(netIncome(QStringLiteral("LabReport_IncomeAllSections.rpt"), {sd, ed, kName, kAddress}), net);
        QCOMPARE(netIncome(QStringLiteral("LabReportStatistical_PerSection.rpt"), {sd, ed, kName, kAddress, ""}), net);
        QCOMPARE(netIncome(QStringLiteral("DailyReport.RPT"), {sd, ed, "3", kName, kAddress, ""}), net);
        // The statistics print the exams' income in their column and state
        // the net income with the readers' fees beneath.
        QCOMPARE(netIncome(QStringLiteral("Monthly_Report.RPT"), {sd, ed, "L", kName, kAddress, ""}), net);
        QCOMPARE(netIncome(QStringLiteral("Monthly_Report_Summarized.RPT"), {sd, ed, "L", kName, kAddress, ""}), net);
        // The figures come from printed text, so Money::fromText() has to read the thousands
        // separator: out-patients alone print 1,066.67. toDisplay() then writes the sum in the
        // same printed form as the expected net.
        Money groups;
        for (const char* type : {"0", "1", "2"})
            groups += Money::fromText(netIncome(QStringLiteral("DailyReport.RPT"), {sd, ed, QLatin1String(type), kName, kAddress, ""}));
        QCOMPARE(groups.toDisplay(), net);
    }
};

LAB_TEST_MAIN(TestReportsMoney)
#include "tst_reports_money.moc"
