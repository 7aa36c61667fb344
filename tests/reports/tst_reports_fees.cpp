// The fee and correction reports: their templates on a small fixture (golden
// files), and the corrections source and the station adjustments line by
// line.
#include "feefixture.h"
#include "platform/reporting/output.h"
#include "platform/ui/prompt.h"
#include "support/golden.h"
#include "support/testsupport.h"

using namespace lab;

namespace {
// templates() looks for its expected texts in this folder, under the names given in
// templates_data. The "/golden" joins onto the macro at compile time, so LAB_REPORTS_TEST_DIR has
// to be a string literal itself.
const QString kGolden = QStringLiteral(LAB_REPORTS_TEST_DIR "/golden");
// The name and the address reach the templates as ordinary values; change one and the golden of
// each template that prints it has to change too.
const QString kName = QStringLiteral("SAINT LUKE GENERAL HOSPITAL");
const QString kAddress = QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY");

// "MM/dd/yyyy" or "MM/dd/yyyy hh:mm AP" as the dialogs hand a date over.
QVariant dateValue(const QString& text)
{
    // The longer format is tried first and must match the whole text. "12/04/2026 10:30 AM"
    // therefore becomes a QDateTime, while "12/04/2026" fails here and becomes a QDate. Keeping
    // the two types apart matters to corrections(), where a bare end date takes in its whole day
    // and an end with a time cuts the day off at that minute. Text in neither format becomes an
    // invalid date without any error.
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("MM/dd/yyyy hh:mm AP"));
    return t.isValid() ? QVariant(t) : QVariant(QDate::fromString(text, QStringLiteral("MM/dd/yyyy")));
}

// The values stay text, dates included; nothing is converted on the way to the template.
QVariantList list(const QStringList& l)
{
    QVariantList v;
    for (const QString& s : l)
        v << s;
    return v;
}
} // namespace

// Qt Test runs init and cleanup around each data row, not just each function, so every row starts
// from an untouched fixture. That lets profileCancelledOnce and readerFeeLine add charges, and
// move the clock, without changing what another test reads.
class TestReportsFees : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Valid between init and cleanup only; outside them m_db holds no database and this would
    // dereference null.
    db::Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        // The order counts: a new database, then its clock, then the fixture, so that the
        // fixture's lines are written under the pinned time and not the time of the test run.
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(test::kReportNow);
        test::loadFeeFixture(c());
    }
    // Runs after a failed row as well, so a failure leaves no database behind for the next one.
    void cleanup() { m_db.reset(); }

    void templates_data()
    {
        // The values are positional and each template has its own order: the cancellation report
        // begins with the dates, the professional fees with name and address, the readers' fee
        // with the section. A new row has to follow the order of its own template.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("golden");
        const QString sd = QStringLiteral("12/01/2026"), ed = QStringLiteral("12/12/2026");
        // The fixture's corrections lie within these twelve days; corrections_data lists the three
        // of them, with their amounts.
        QTest::newRow("cancellation report") << "CancellationReport.rpt" << "Laboratory"
                                             << QStringList{sd, ed, kName, kAddress, "CANCELLATION REPORT", "L"} << "CancellationReport.txt";
        // A period with nothing in it has a golden of its own, so that the empty print-out is held
        // to a fixed text too.
        QTest::newRow("cancellation report, period without corrections")
            << "CancellationReport.rpt" << "Laboratory" << QStringList{"11/01/2026", "11/30/2026", kName, kAddress, "CANCELLATION REPORT", "L"}
            << "CancellationReport_Empty.txt";
        // This one is rendered against STATION instead of Laboratory and takes no hospital name,
        // so its values are one fewer than the cancellation report's.
        QTest::newRow("adjustment report") << "AdjustmentReport.rpt" << "STATION" << QStringList{sd, ed, kAddress, "ADJUSTMENT REPORT", "L"}
                                           << "AdjustmentReport.txt";
        const QString emp = QStringLiteral("REYES, ANA");
        QTest::newRow("commission by transaction date") << "DoctorsCommisionReport.rpt" << "Laboratory"
                                                        << QStringList{sd, ed, kName, kAddress, emp} << "DoctorsCommisionReport.txt";
        // Same period and same values as the row above; only the template differs, and with it the
        // date by which a fee falls into the period.
        QTest::newRow("commission by date of payment") << "DoctorsCommisionPaid.rpt" << "Laboratory" << QStringList{sd, ed, kName, kAddress, emp}
                                                       << "DoctorsCommisionPaid.txt";
        // The period is the 7th alone, a day with a charge that was paid on the 8th. feeLines_data
        // has the same case for the PAID selection and expects no line.
        QTest::newRow("commission paid, the day of charge only") << "DoctorsCommisionPaid.rpt" << "Laboratory"
                                                                 << QStringList{"12/07/2026", "12/07/2026", kName, kAddress, emp}
                                                                 << "DoctorsCommisionPaid_ChargeDay.txt";
        QTest::newRow("commission, period without fees") << "DoctorsCommisionReport.rpt" << "Laboratory"
                                                         << QStringList{"11/01/2026", "11/30/2026", kName, kAddress, emp}
                                                         << "DoctorsCommisionReport_Empty.txt";
        QTest::newRow("professional fees, one doctor") << "LabReport_ProfessionalFee.rpt" << "Laboratory"
                                                       << QStringList{kName, kAddress, sd, ed, "R1"} << "LabReport_ProfessionalFee_R1.txt";
        // "0" in the doctor's place asks for all doctors. The next row's "D999" is a code not on
        // file and has its own golden, so the two cases cannot be confused unnoticed.
        QTest::newRow("professional fees, all doctors") << "LabReport_ProfessionalFee.rpt" << "Laboratory"
                                                        << QStringList{kName, kAddress, sd, ed, "0"} << "LabReport_ProfessionalFee_All.txt";
        QTest::newRow("professional fees, doctor not on file") << "LabReport_ProfessionalFee.rpt" << "Laboratory"
                                                               << QStringList{kName, kAddress, sd, ed, "D999"}
                                                               << "LabReport_ProfessionalFee_NotOnFile.txt";
        // The section comes first here, and an empty one stands for all sections.
        QTest::newRow("readers fee, all sections") << "ReadersFee.RPT" << "Laboratory" << QStringList{"", sd, ed} << "ReadersFee_All.txt";
        QTest::newRow("readers fee, one section") << "ReadersFee.RPT" << "Laboratory" << QStringList{"Cytology", sd, ed} << "ReadersFee_Cytology.txt";
        QTest::newRow("readers fee, section not on file") << "ReadersFee.RPT" << "Laboratory" << QStringList{"Virology", sd, ed}
                                                          << "ReadersFee_NotOnFile.txt";
        QTest::newRow("doctors contribution") << "DoctorsContribution_NoHeading.rpt" << "Laboratory"
                                              << QStringList{kName, kAddress, "DOCTORS CONTRIBUTION - LABORATORY", sd, ed}
                                              << "DoctorsContribution_NoHeading.txt";
        QTest::newRow("doctors contribution, period without charges")
            << "DoctorsContribution_NoHeading.rpt" << "Laboratory" << QStringList{kName, kAddress, "DOCTORS CONTRIBUTION - LABORATORY", "11/01/2026", "11/30/2026"}
            << "DoctorsContribution_NoHeading_Empty.txt";
        QTest::newRow("audit report") << "Laboratory_Audit.rpt" << "Laboratory"
                                      << QStringList{kName, kAddress, "Laboratory Audit Report", "LB", sd, ed} << "Laboratory_Audit.txt";
        // The two dates are swapped on purpose: the report must still render, and match the golden
        // of an empty audit.
        QTest::newRow("audit report, start after end") << "Laboratory_Audit.rpt" << "Laboratory"
                                                       << QStringList{kName, kAddress, "Laboratory Audit Report", "LB", ed, sd}
                                                       << "Laboratory_Audit_Empty.txt";
    }

    void templates()
    {
        QFETCH(QString, file);
        QFETCH(QString, database);
        QFETCH(QStringList, values);
        QFETCH(QString, golden);
        // A render per row on the fresh fixture. The dates go in as text, as the rows hold them,
        // whereas corrections() converts its dates with dateValue first.
        const auto out = test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, database, list(values), {}, QStringLiteral("1001"));
        // The comparison is made on the report's text form, so a difference shows up as changed
        // lines rather than as a changed picture.
        test::compareGolden(kGolden, golden, reporting::toText(*out));
    }

    // Each correction once, under its kind, with what its reversal lines
    // took back: the cancelled surgical pathology with its fee billed under
    // "PF", the refund of the gram stain (exam and "MD" fee as one line), the
    // memo against the smear's fee line. "kind:item=exam+fee".
    void corrections_data()
    {
        // The expected lines are one string parted by blanks, in the order the procedure returns
        // them; corrections() does not sort, so a change of that order fails the first row.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("lines");
        QTest::newRow("the month") << "12/01/2026" << "12/12/2026"
                                   << "CANCELLED:97=1500.00+800.00 CREDITED:R1=0.00+150.00 REFUNDED:70=300.00+100.00";
        // Start and end are the same bare date, and the memo of that day is still found: an end
        // without a time does not stop at midnight.
        QTest::newRow("the day of the memo only") << "12/06/2026" << "12/06/2026" << "CREDITED:R1=0.00+150.00";
        // Together with the next row this brackets the cancellation: it is counted with an end at
        // 10:30 AM and not with one at 09:59 AM, so the time of the end has to be respected and
        // not only its day.
        QTest::newRow("an end at 10:30 AM of the cancellation's day") << "12/04/2026" << "12/04/2026 10:30 AM" << "CANCELLED:97=1500.00+800.00";
        QTest::newRow("an end before the cancellation") << "12/04/2026" << "12/04/2026 09:59 AM" << "";
        // A reversed period gives no lines and no error.
        QTest::newRow("start after end") << "12/12/2026" << "12/01/2026" << "";
    }

    void corrections()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, lines);
        QStringList got;
        // Amounts are written through Money's plain text, two decimals and no thousands separator,
        // hence 1500.00 in the rows above.
        for (const db::Row& r : c().call(QStringLiteral("Laboratory..Lab_ReportCorrections"), {dateValue(start), dateValue(end)}))
            got << r.text(QStringLiteral("Kind")) + QLatin1Char(':') + r.text(QStringLiteral("ItemID")) + QLatin1Char('=')
                       + r.money(QStringLiteral("ExamAmount")).toString() + QLatin1Char('+') + r.money(QStringLiteral("FeeAmount")).toString();
        // An expected empty string matches an empty list, since joining nothing gives an empty
        // string; the rows without corrections rely on this.
        QCOMPARE(got.join(QLatin1Char(' ')), lines);
    }

    // Each fee line on its own date with its sign, its readers'-fee section
    // and the two shares, which add up to the fee on every line: 70 % of
    // histopathology, 100 % of microbiology, 33.33 % of a 150.00 smear
    // (49.995, rounded half away from zero), 0 % of a send-out; a fee line
    // without a reader is listed under its slip's exam. "slip:reader:kind:section=fee/share+hospital".
    void feeLines_data()
    {
        // The shares have to be rounded so that they still add up. For the 150.00 smear the reader
        // gets 50.00 and the hospital the remaining 100.00; rounding the hospital's 66.67 % by
        // itself would turn 100.005 into 100.01 and make the sum 150.01.
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("lines");
        const QString sd = QStringLiteral("12/01/2026"), ed = QStringLiteral("12/12/2026");
        // In "+-240.00" the plus is the separator and the minus belongs to the hospital's share. A
        // cancelled or credited fee repeats the amounts of its charge with the opposite sign, so
        // the pair nets to zero in both shares.
        QTest::newRow("charged, one reader") << "CHARGED" << sd << ed << "R1" << ""
                                             << "C200L:R1:CHARGED:Histopath=800.00/560.00+240.00; C200L:R1:CANCELLED:Histopath=-800.00/-560.00+-240.00; "
                                                "C201L:R1:CHARGED:Cytology=150.00/50.00+100.00; C201L:R1:CREDITED:Cytology=-150.00/-50.00+-100.00; "
                                                "C202L:R1:CHARGED:Send Outs=500.00/0.00+500.00";
        // Two things at once: the section is matched without regard to case, "microbiology"
        // finding Microbiology, and the reader "0" lets all readers through while the section
        // still filters.
        QTest::newRow("charged, a section at 100 %") << "CHARGED" << sd << ed << "0" << "microbiology"
                                                     << "C200L:R2:CHARGED:Microbiology=100.00/100.00+0.00; A301:R2:CHARGED:Microbiology=100.00/100.00+0.00; "
                                                        "A301:R2:REFUNDED:Microbiology=-100.00/-100.00+0.00";
        // An empty reader means no filter, so the line that has no reader is listed beside R1's.
        // Its missing code shows as the two colons in "C202L::".
        QTest::newRow("charged, no reader") << "CHARGED" << "12/10/2026" << "12/10/2026" << "" << ""
                                            << "C202L::CHARGED:Send Outs=120.00/0.00+120.00; C202L:R1:CHARGED:Send Outs=500.00/0.00+500.00";
        // The selection goes by the receipt's date, so fees charged on different days come out
        // together on the day they were paid.
        QTest::newRow("paid: receipts of the 8th, charged on the 7th and 8th") << "PAID" << "12/08/2026" << "12/08/2026" << "" << ""
                                                                               << "A300:R2:CHARGED:Histopath=800.00/560.00+240.00; "
                                                                                  "A301:R2:CHARGED:Microbiology=100.00/100.00+0.00";
        // The refund stands on the 9th by itself and does not reduce the payment shown for the
        // 8th.
        QTest::newRow("paid: the refund on its day") << "PAID" << "12/09/2026" << "12/09/2026" << "" << ""
                                                     << "A301:R2:REFUNDED:Microbiology=-100.00/-100.00+0.00";
        QTest::newRow("paid: nothing on the day of charge") << "PAID" << "12/07/2026" << "12/07/2026" << "" << "" << "";
        // An unknown reader, and below it an unknown section, must give nothing; falling back to
        // "all", as an empty value does, would credit fees to the wrong request.
        QTest::newRow("a doctor not on file") << "CHARGED" << sd << ed << "D999" << "" << "";
        QTest::newRow("a section not on file") << "CHARGED" << sd << ed << "" << "Virology" << "";
    }

    void feeLines()
    {
        QFETCH(QString, selection);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, reader);
        QFETCH(QString, section);
        QFETCH(QString, lines);
        QStringList got;
        for (const db::Row& r : c().call(QStringLiteral("Laboratory..Lab_ReportReaderFees"), {selection, start, end, reader, section, QStringLiteral("READER")})) {
            // The sum is checked on each row as it is read, before the text comparison, so shares
            // that do not add up fail here even if the expected text had the same mistake.
            const Money fee = r.money(QStringLiteral("Fee")), share = r.money(QStringLiteral("ReaderShare")), hospital = r.money(QStringLiteral("HospitalShare"));
            QCOMPARE(share + hospital, fee);
            got << r.text(QStringLiteral("RefNum")) + QLatin1Char(':') + r.text(QStringLiteral("ReaderID")) + QLatin1Char(':') + r.text(QStringLiteral("Kind"))
                       + QLatin1Char(':') + r.text(QStringLiteral("RFSection")) + QLatin1Char('=') + fee.toString() + QLatin1Char('/') + share.toString()
                       + QLatin1Char('+') + hospital.toString();
        }
        // Both lists are sorted because the order of the lines is not part of this test, unlike in
        // corrections(). Sorting only one of them would fail rows that hold the right lines.
        std::sort(got.begin(), got.end());
        // Without SkipEmptyParts an empty expectation would split into one empty string and never
        // equal an empty result. The separator is "; " because a section such as "Send Outs"
        // contains a blank itself.
        QStringList want = lines.split(QStringLiteral("; "), Qt::SkipEmptyParts);
        std::sort(want.begin(), want.end());
        QCOMPARE(got, want);
    }

    // A profile cancelled member by member takes its one bill line back
    // once, as one line named by the profile as the bill names it.
    void profileCancelledOnce()
    {
        // Three entries are needed: 30 is the profile the bill names, 31 and 32 are the members
        // that stand on the request.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, Status) VALUES ('30', 'LIPID PROFILE', '1', 'A'), "
                                   "('31', 'CHOLESTEROL', '1', 'A'), ('32', 'TRIGLYCERIDES', '1', 'A')"));
        // Both member lines carry 0.00 and name profile 30 as their last argument; the price is on
        // the single bill line of 900.00 below. The returned line numbers are what the
        // cancellation calls work on.
        const qint64 a = test::addMasterLine(c(), "H2", "26-0505B", "31", "C300L", "0.00", test::feeAt(11, 8), "X", "N", "", "30");
        const qint64 b = test::addMasterLine(c(), "H2", "26-0505B", "32", "C300L", "0.00", test::feeAt(11, 8), "X", "N", "", "30");
        test::addBillLine(c(), "tbBillOPDailyOut", "26-0505B", "C300L", "LB", "30", 1, "900.00");
        // The clock moves an hour past the charge, so the cancellations are dated on the same day
        // the report is asked for below.
        c().pinClock(test::feeAt(11, 9));
        for (qint64 n : {a, b}) {
            // Each member is cancelled and then given its reason, one member completely before the
            // other. The second pass meets a bill line that the first has already dealt with,
            // which is the case under test.
            c().call(QStringLiteral("Laboratory..Lab_Cancel_Requests"), {QStringLiteral("N"), QString::number(n), QStringLiteral("C300L"), QStringLiteral("1003")});
            c().call(QStringLiteral("Laboratory..Lab_Cancel_Requests_reason"), {QString::number(n), QStringLiteral("1002"), QStringLiteral("DUPLICATE")});
        }
        QStringList got;
        for (const db::Row& r : c().call(QStringLiteral("Laboratory..Lab_ReportCorrections"), {QStringLiteral("12/11/2026"), QStringLiteral("12/11/2026")}))
            got << r.text(QStringLiteral("ItemID")) + QLatin1Char('=') + r.money(QStringLiteral("Amount")).toString() + QLatin1Char('/')
                       + r.text(QStringLiteral("Supervisor"));
        // One entry of 900.00 under item 30. Taking the charge back per member would show either a
        // second entry or 1800.00.
        QCOMPARE(got.join(QLatin1Char(' ')), QStringLiteral("30=900.00/CRUZ, ROWENA"));
    }

    // A reader's fee line names its reader, and a reader not on file by
    // the code it was charged under: never "PROFESSIONAL FEE - " alone.
    void readerFeeLine_data()
    {
        // Two slips times two readers: both procedures build the description, so each is tried
        // with a code on file and with one that is not.
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("description");
        QTest::newRow("charge slip, a reader on file") << "Laboratory..Lab_ChargeSlipPrintLines" << "R1" << "PROFESSIONAL FEE - CARMELITA OCAMPO";
        QTest::newRow("charge slip, a reader not on file") << "Laboratory..Lab_ChargeSlipPrintLines" << "R9" << "PROFESSIONAL FEE - R9";
        QTest::newRow("cost-center slip, a reader on file") << "Laboratory..LAB_GET_COSTCENTERNUMBER" << "R1" << "PROFESSIONAL FEE - CARMELITA OCAMPO";
        QTest::newRow("cost-center slip, a reader not on file") << "Laboratory..LAB_GET_COSTCENTERNUMBER" << "R9" << "PROFESSIONAL FEE - R9";
    }

    void readerFeeLine()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, reader);
        QFETCH(QString, description);
        // The exam and its fee are charged together under the row's reader. The pointer from
        // qPrintable lives until the end of this statement, so it must not be kept in a variable
        // for later use.
        test::chargeWithFee(c(), "H1", "26001201", "C900L", "13", "300.00", "D1", qPrintable(reader), "50.00", "RF", test::feeAt(11, 8));
        // The charge slip's procedure wants the slip and the second number, the cost-center one
        // the slip alone; the end of the name decides. A third procedure in the data needs its
        // arguments settled here.
        const QVariantList args = procedure.endsWith(QLatin1String("PrintLines")) ? QVariantList{QStringLiteral("C900L"), QStringLiteral("26001201")}
                                                                                 : QVariantList{QStringLiteral("C900L")};
        QStringList got;
        for (const db::Row& r : c().call(procedure, args))
            got << r.text(QStringLiteral("Description"));
        // The exam has to come first and its fee second, and there must be no further line.
        QCOMPARE(got.join(QLatin1String(" | ")), QStringLiteral("PERIPHERAL BLOOD SMEAR | ") + description);
    }

    // The adjustment report reads the laboratory's station lines only:
    // another department's letter gives its own lines, none of ours.
    void adjustmentDepartments_data()
    {
        // As in corrections(), the lines are compared unsorted: NR11 is expected before NR10.
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("lines");
        QTest::newRow("laboratory") << "L" << "NR11:REVOKED:350.00 NR10:CANCELLED:2300.00";
        QTest::newRow("radiology") << "XR" << "NR12:REVOKED:900.00";
    }

    void adjustmentDepartments()
    {
        QFETCH(QString, department);
        QFETCH(QString, lines);
        QStringList got;
        // Same period for both departments, so the letter alone decides which station lines come
        // back.
        for (const db::Row& r : c().call(QStringLiteral("STATION..Lab_ReportStationAdjustments"),
                                         {QStringLiteral("12/01/2026"), QStringLiteral("12/12/2026"), department}))
            got << r.text(QStringLiteral("StationRequestNum")) + QLatin1Char(':') + r.text(QStringLiteral("Action")) + QLatin1Char(':')
                       + r.money(QStringLiteral("Amount")).toString();
        QCOMPARE(got.join(QLatin1Char(' ')), lines);
    }
};

// Supplies the program's main. The .moc include after it is needed because the Q_OBJECT class is
// defined in this .cpp and not in a header.
LAB_TEST_MAIN(TestReportsFees)
#include "tst_reports_fees.moc"
