// The request form, its search, the out-patient print list, the census and
// the request information corrections on the database: the printable lines,
// the per-user rows, the search by charge slip and receipt, the one-
// transaction corrections, the census preparation, and the print-outs
// rendered from the demo hospital (golden files).
#include "charging/posting/chargeslipposting.h"
#include "charging/posting/postingpresets.h"
#include "lookup/corrections.h"
#include "lookup/requestform.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "platform/reporting/output.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "session/modmain.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

using namespace lab;
using namespace lab::db;
using namespace lab::lookup;

namespace {

// LAB_LOOKUP_TEST_DIR is a string literal set by the build, joined to "/golden" at compile time.
// The expected files are therefore found whatever the working directory is.
QString goldenDir() { return QStringLiteral(LAB_LOOKUP_TEST_DIR "/golden"); }

void compareGolden(const QString& name, const QString& actual) { test::compareGolden(goldenDir(), name, actual); }

// The one moment all tests here run at. The census day and the expected admission dates are worked
// out from it, so changing it affects the expected values and the golden files.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

} // namespace

// Tests the request form functions and the report templates against the demo hospital, loaded anew
// for each test. Numbers such as 26001201 and LB2600101 are demo records, so a change to the demo
// data has to be matched here.
class TestRequestForm : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

    // Renders a template from the source tree on the test's connection. The values are matched to
    // the template's parameters by position alone, so their order in each call matters.
    std::shared_ptr<const reporting::RenderedReport> render(const QString& file, const QString& database, const QVariantList& values)
    {
        // LAB_WRITE_PDF=<folder> keeps a PDF of each print-out to look at.
        return test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, database, values);
    }

    // Finds a form by its charge slip alone, with the receipt left empty. It throws when there is
    // none, so a test stops there instead of reading an empty optional.
    RequestFormHeader header(const QString& chargeSlip)
    {
        const auto h = findRequestForm(c(), chargeSlip, QString());
        if (!h)
            throw DbError(QStringLiteral("no form"));
        return *h;
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        // Pinned before the demo is loaded, so that dates the demo may take from the server's
        // clock are counted from kNow.
        c().pinClock(kNow);
        m_db->loadDemo();
    }
    void cleanup()
    {
        // The globals let go of the connection before the database object is destroyed.
        resetModMain();
        m_db.reset();
    }

    // Mode "0" lists the registration's charge slips; mode "1" the lines
    // still printable, none for a slip with a result; the print state comes
    // from the first line.
    void printableLines()
    {
        // The later slip comes first, and column 1 holds the slip number.
        const Recordset slips = loadChargeSlips(c(), QStringLiteral("26001201"));
        QCOMPARE(slips.rowCount(), 2);
        QCOMPARE(slips.row(0).text(1), QStringLiteral("LB2600102"));
        QCOMPARE(slips.row(1).text(1), QStringLiteral("LB2600101"));

        const QList<RequestFormLine> lines = requestFormLines(loadPrintableLines(c(), QStringLiteral("26001201"), QStringLiteral("LB2600101")));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].examCode, QStringLiteral("1"));
        QCOMPARE(lines[0].sectionCode, QStringLiteral("1"));
        QCOMPARE(lines[1].sectionCode, QStringLiteral("2"));
        QCOMPARE(lines[2].requestType, QStringLiteral("STAT"));
        // The form carries a single request type, that of its first line: the third line is STAT,
        // yet the result is ROUTINE.
        QCOMPARE(firstRequestType(lines), QStringLiteral("ROUTINE"));
        QVERIFY(!alreadyPrinted(lines));
        QCOMPARE(lines[0].accountName, QStringLiteral("PHILHEALTH"));

        QVERIFY(loadPrintableLines(c(), QStringLiteral("26001201"), QStringLiteral("LB2600102")).isEmpty());
        // The lines of LB2600103 are marked as printed but are still returned, so the caller can
        // offer a re-print. A slip with a result, as above, gives no lines at all.
        QVERIFY(alreadyPrinted(requestFormLines(loadPrintableLines(c(), QStringLiteral("26001203"), QStringLiteral("LB2600103")))));
        // Another registration's slip is not this registration's form.
        QVERIFY(loadPrintableLines(c(), QStringLiteral("26001203"), QStringLiteral("LB2600101")).isEmpty());
    }

    // The rows belong to their user: a save replaces that user's rows only,
    // a failed save keeps them, and an empty list is refused.
    void rowsArePerUserAndOneSave()
    {
        const auto lines = [&](const char* id, const char* cs) {
            return requestFormLines(loadPrintableLines(c(), QLatin1String(id), QLatin1String(cs)));
        };
        // User 1001 saves three lines for LB2600101, user 1002 two lines for LB2600103, and then
        // 1001 saves again with the two lines of LB2600103. This leaves two rows for each user:
        // the three older rows of 1001 are gone and those of 1002 are untouched.
        saveRequestFormRows(c(), QStringLiteral("1001"), QStringLiteral("LB2600101"), lines("26001201", "LB2600101"));
        saveRequestFormRows(c(), QStringLiteral("1002"), QStringLiteral("LB2600103"), lines("26001203", "LB2600103"));
        saveRequestFormRows(c(), QStringLiteral("1001"), QStringLiteral("LB2600103"), lines("26001203", "LB2600103"));
        const QString table = QStringLiteral("LABORATORY..tbLabRequestForm");
        QCOMPARE(test::countRows(c(), table, QStringLiteral("EmployeeCode = '1001'")), 2);
        QCOMPARE(test::countRows(c(), table, QStringLiteral("EmployeeCode = '1002'")), 2);
        // Both remaining rows of 1001 belong to the newer slip. The count alone would not show
        // that none of the earlier slip's rows stayed behind.
        QCOMPARE(test::countRows(c(), table, QStringLiteral("EmployeeCode = '1001' AND RefNum = 'LB2600103'")), 2);

        {
            // The second row refused: the rows before it and the clean-up go back.
            const auto rows = lines("26001201", "LB2600101");
            // The refusal below goes by exam code. If the first row had the same code, the save
            // would fail before anything was written, and the test would say nothing about taking
            // back a row already inserted.
            QVERIFY(rows.size() >= 2 && rows.at(0).examCode != rows.at(1).examCode);
            // In force until the end of this block, so the save after it meets no refusal of this
            // kind.
            const test::ScopedInsertRefusal failing(c(), QStringLiteral("LABORATORY..tbLabRequestForm"), QStringLiteral("ItemID"),
                                                    rows.at(1).examCode, QStringLiteral("disk full"));
            QVERIFY_THROWS_EXCEPTION(DbError, saveRequestFormRows(c(), QStringLiteral("1001"), QStringLiteral("LB2600101"), rows));
        }
        // The save removes the user's old rows before it writes new ones. Finding the two rows of
        // LB2600103 again shows that the removal was undone together with the insert.
        QCOMPARE(test::countRows(c(), table, QStringLiteral("EmployeeCode = '1001' AND RefNum = 'LB2600103'")), 2);
        // An empty list raises an error instead of being taken as a wish to clear the rows, and
        // the user's two rows stay.
        QVERIFY_THROWS_EXCEPTION(DbError, saveRequestFormRows(c(), QStringLiteral("1001"), QStringLiteral("LB2600102"), {}));
        QCOMPARE(test::countRows(c(), table, QStringLiteral("EmployeeCode = '1001'")), 2);
    }

    // An empty idNum means that no form should be found; the other expected values are then not
    // looked at.
    void findByChargeSlipOrReceipt_data()
    {
        QTest::addColumn<QString>("chargeSlip");
        QTest::addColumn<QString>("orNumber");
        QTest::addColumn<QString>("idNum");
        QTest::addColumn<QString>("foundSlip");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasBirthDate");
        QTest::newRow("in-patient by charge slip") << " LB2600101 " << "" << "26001201" << "LB2600101" << "DELA CRUZ, JUAN" << true;
        QTest::newRow("out-patient by receipt") << "" << "OR-551201" << "26-0501B" << "LB2600104" << "GARCIA, ANA" << true;
        QTest::newRow("walk-in without birth date") << "LB2600106" << "" << "TW3C" << "LB2600106" << "ESPIRITU, JOY" << false;
        // Each number exists, but on a different slip. When both are given they narrow the search
        // together, so nothing fits.
        QTest::newRow("both numbers must agree") << "LB2600101" << "OR-551201" << "" << "" << "" << false;
        QTest::newRow("unknown") << "LB9999999" << "" << "" << "" << "" << false;
    }
    void findByChargeSlipOrReceipt()
    {
        QFETCH(QString, chargeSlip);
        QFETCH(QString, orNumber);
        QFETCH(QString, idNum);
        QFETCH(QString, foundSlip);
        QFETCH(QString, name);
        QFETCH(bool, hasBirthDate);
        // Adds a walk-in's line for every data row, though one row looks for it. The ID number is
        // the hospital number W3 between T and C, and the patient's name comes from the demo data.
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestStatus, TransDate) "
                                   "VALUES ('W3', 'TW3C', '22', 120, 'LB2600106', 1, '1', ?)"), {kNow});
        const auto h = findRequestForm(c(), chargeSlip, orNumber);
        QCOMPARE(bool(h), !idNum.isEmpty());
        // The cases without a form end here, because the checks below read the found header.
        if (!h)
            return;
        QCOMPARE(h->idNumber, idNum);
        QCOMPARE(h->admNum, idNum);
        QCOMPARE(h->chargeSlip, foundSlip);
        // Compared by its beginning, since a middle name may follow the first name.
        if (!name.isEmpty())
            QVERIFY2(h->patientName.startsWith(name), qPrintable(h->patientName));
        QCOMPARE(h->birthDate.isValid(), hasBirthDate);
        // The age has to be there for the walk-in as well, who has no birth date to work it out
        // from.
        QVERIFY(!h->age.isEmpty());
    }

    // The 22 values go in the template's order; an unknown birth date goes
    // as an empty text, which the template shows blank.
    void parametersInOrder()
    {
        RequestFormPrint p;
        p.header = header(QStringLiteral("LB2600101"));
        // The patient has a birth date on file, so it is removed here to produce the unknown case;
        // value 15 below must then be empty.
        p.header.birthDate = QDate();
        p.hospitalAddress = QStringLiteral("ADDR");
        p.requestType = QStringLiteral("ROUTINE");
        p.employeeCode = QStringLiteral("1001");
        p.sectionCode = QStringLiteral("2");
        p.chargeSlip = QStringLiteral("LB2600101");
        const QVariantList v = requestFormParameters(p);
        // The template takes its values by position, so a value added or moved in
        // requestFormParameters() shifts those after it. The checks pick single positions across
        // the list, among them the last three, which hold the user, the section and the slip.
        QCOMPARE(v.size(), 22);
        QCOMPARE(v[0].toString(), QStringLiteral("ADDR"));
        QCOMPARE(v[3].toString(), QStringLiteral("26001201"));
        QCOMPARE(v[15].toString(), QString());
        // Three days before the pinned day, that is 12/09/2026, passed as text and not as a date.
        QCOMPARE(v[17].toString(), kNow.date().addDays(-3).toString(QStringLiteral("MM/dd/yyyy")));
        QCOMPARE(v[19].toString(), QStringLiteral("1001"));
        QCOMPARE(v[20].toString(), QStringLiteral("2"));
        QCOMPARE(v[21].toString(), QStringLiteral("LB2600101"));
        QCOMPARE(admittingDiagnosis(c(), QStringLiteral("26001201")), QStringLiteral("COMMUNITY-ACQUIRED PNEUMONIA, MODERATE RISK"));
        // The log text is the action, a blank, the slip number, a hyphen and the last argument.
        QCOMPARE(requestFormLogText(QStringLiteral("Re-Print Request Form"), QStringLiteral("LB2600103"), QStringLiteral("6")),
                 QStringLiteral("Re-Print Request Form LB2600103-6"));
    }

    // Specimen and doctor corrections are one save: all of it, with its log
    // lines, or nothing; the doctor only when it changed, stored trimmed.
    void correctionsAreOneSave()
    {
        // Request numbers are given out by the database, so they are looked up by slip and exam
        // code.
        const auto requestNum = [&](const char* exam) {
            return c().scalar(QStringLiteral("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = 'LB2600101' AND ItemID = ?"),
                              {QLatin1String(exam)}).toString();
        };
        const QString logs = QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate");
        // Taken before any correction, so the checks count the added log lines and do not depend
        // on what the demo has logged.
        const int logsBefore = test::countRows(c(), logs);
        // Each change names the request line, the new specimen and the exam expected on that line.
        // The specimen "3 " has a trailing blank, which must not reach the table.
        const QList<SpecimenChange> changes{{requestNum("22"), QStringLiteral("3 "), QStringLiteral("22")},
                                            {requestNum("27"), QStringLiteral("10"), QStringLiteral("27")}};
        // The second line names an exam the line does not have: nothing is kept.
        QList<SpecimenChange> bad = changes;
        // The request number still belongs to exam 27, so the pair no longer agrees and the save
        // is refused. The first change is valid and comes before it, which makes this a test of
        // taking back work already done.
        bad[1].examCode = QStringLiteral("1");
        QVERIFY_THROWS_EXCEPTION(DbError, saveRequestCorrections(c(), QStringLiteral("1001"), QStringLiteral("LB2600101"), bad, true,
                                                                 QStringLiteral("D011 "), QStringLiteral(" DR. X ")));
        // Specimen 2 is the value from before the save, so the valid first change was undone as
        // well.
        QCOMPARE(c().scalar(QStringLiteral("SELECT SpecimenID FROM LABORATORY..tbLabMaster WHERE RefNum = 'LB2600101' AND ItemID = '22'")).toString(),
                 QStringLiteral("2"));
        QCOMPARE(test::countRows(c(), logs), logsBefore);

        // Here the doctor is marked as unchanged, so the D011 passed along is ignored: the three
        // lines keep D010 and only the two specimen changes are logged.
        saveRequestCorrections(c(), QStringLiteral("1001"), QStringLiteral("LB2600101"), changes, false, QStringLiteral("D011"), QString());
        QCOMPARE(c().scalar(QStringLiteral("SELECT SpecimenID FROM LABORATORY..tbLabMaster WHERE RefNum = 'LB2600101' AND ItemID = '22'")).toString(),
                 QStringLiteral("3"));
        QCOMPARE(test::countRows(c(), logs), logsBefore + 2);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("RefNum = 'LB2600101' AND DoctorID = 'D010'")), 3);

        // No specimen changes, just the doctor. One call updates all three lines of the slip, and
        // code and name are stored without their trailing blanks.
        saveRequestCorrections(c(), QStringLiteral("1001"), QStringLiteral("LB2600101"), {}, true, QStringLiteral("D011 "),
                               QStringLiteral("DR. JUAN DELA CRUZ "));
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"),
                                 QStringLiteral("RefNum = 'LB2600101' AND DoctorID = 'D011' AND DoctorName = 'DR. JUAN DELA CRUZ'")), 3);
        // The doctor's change is logged once for the slip and not once for each of its three
        // lines.
        QCOMPARE(test::countRows(c(), logs, QStringLiteral("Remarks = 'UPDATE Requesting Doctor D011'")), 1);
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("text");
        QTest::newRow("with result") << "W" << "With Result";
        QTest::newRow("cancelled") << "R" << "Cancelled";
        QTest::newRow("paid") << "1" << "Paid";
        QTest::newRow("pending") << "X" << "Pending";
        QTest::newRow("unpaid") << "" << "Unpaid";
        QTest::newRow("other keeps the returned text") << "V" << "as returned";
    }
    void statusTexts()
    {
        QFETCH(QString, letter);
        QFETCH(QString, text);
        // The second argument is the text the database gave. It is used for letters without a
        // fixed text, such as V; an empty letter is not one of them and gives Unpaid.
        QCOMPARE(requestStatusText(letter, QStringLiteral("as returned")), text);
    }

    // The census of a day holds the admissions on file that day: admitted
    // before its end, not discharged before its start; preparing it again
    // replaces its rows.
    void censusOfADay()
    {
        const QString day = censusDateText(kNow);
        // One minute before midnight still belongs to its own day, and month and day keep their
        // leading zeros.
        QCOMPARE(censusDateText(QDateTime(QDate(2026, 3, 7), QTime(23, 59))), QStringLiteral("03/07/2026"));
        QCOMPARE(day, QStringLiteral("12/12/2026"));
        // Prepared twice on purpose. If the second run added its rows instead of replacing the
        // first ones, the count below would be 18 and not 9.
        prepareCensus(c(), CensusKind::ByStation, day);
        prepareCensus(c(), CensusKind::ByStation, day);
        // Nine admissions are open; the one discharged 35 days ago is not on file.
        QCOMPARE(test::countRows(c(), QStringLiteral("PATIENT_DATA..tbAdmCensus"), QStringLiteral("Kind = 'S'")), 9);
        // The station census is stored as kind S and the name census as kind A. Preparing one must
        // not create rows for the other.
        QCOMPARE(test::countRows(c(), QStringLiteral("PATIENT_DATA..tbAdmCensus"), QStringLiteral("Kind = 'A'")), 0);
        QCOMPARE(test::countRows(c(), QStringLiteral("PATIENT_DATA..tbAdmCensus"), QStringLiteral("AdmittedToday = 1")), 1);
        // The day has to be written as MM/dd/yyyy. Another form raises an error and leaves no rows
        // behind, as the next check shows.
        QVERIFY_THROWS_EXCEPTION(DbError, prepareCensus(c(), CensusKind::ByName, QStringLiteral("2026/12/12")));
        QCOMPARE(test::countRows(c(), QStringLiteral("PATIENT_DATA..tbAdmCensus"), QStringLiteral("Kind = 'A'")), 0);
    }

    // The print-outs, rendered from the demo hospital.
    void printouts()
    {
        const QList<RequestFormLine> lines = requestFormLines(loadPrintableLines(c(), QStringLiteral("26001201"), QStringLiteral("LB2600101")));
        // The rows have to be saved before the form is rendered, because the template reads them
        // from the table; the parameters just say whose rows and which slip.
        saveRequestFormRows(c(), QStringLiteral("1001"), QStringLiteral("LB2600101"), lines);
        // Another user's rows of the same slip stay off this user's form.
        saveRequestFormRows(c(), QStringLiteral("1002"), QStringLiteral("LB2600101"), lines.mid(0, 1));
        RequestFormPrint p;
        p.header = header(QStringLiteral("LB2600101"));
        p.hospitalAddress = QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY");
        // The request type is taken from the first line of the slip, while the section below is
        // taken from the last.
        p.requestType = firstRequestType(lines);
        p.transplant = QStringLiteral("Non-Transplant");
        p.dialysis = QStringLiteral("None");
        p.patientCategory = QStringLiteral("REGULAR-PATIENT");
        p.admDiagnosis = admittingDiagnosis(c(), p.header.idNumber);
        p.employeeCode = QStringLiteral("1001");
        p.sectionCode = lines.last().sectionCode;
        p.chargeSlip = QStringLiteral("LB2600101");
        compareGolden(QStringLiteral("LabRequestForm.txt"),
                      reporting::toText(*render(QStringLiteral("LabRequestForm.rpt"), QStringLiteral("LABORATORY"), requestFormParameters(p))));

        // This template needs no saved rows. It takes the address, the copy's caption, the
        // hospital number and the slip, and reads the charges itself.
        compareGolden(QStringLiteral("LabChargeslip_REQUESTFormat.txt"),
                      reporting::toText(*render(QStringLiteral("LabChargeslip_REQUESTFormat.rpt"), QStringLiteral("Laboratory"),
                                                {QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY"), QStringLiteral("Original Copy"),
                                                 QStringLiteral("100234"), QStringLiteral("LB2600104")})));

        // The census templates receive just the day, so their rows must be prepared first. Both
        // kinds can be prepared before either is rendered, because each replaces only its own
        // rows.
        const QString day = censusDateText(kNow);
        prepareCensus(c(), CensusKind::ByStation, day);
        prepareCensus(c(), CensusKind::ByName, day);
        compareGolden(QStringLiteral("CensusByStation_VOS.txt"),
                      reporting::toText(*render(QStringLiteral("CensusByStation_VOS.RPT"), QStringLiteral("Patient_Data"), {day})));
        compareGolden(QStringLiteral("GrandCensus_VOS.txt"),
                      reporting::toText(*render(QStringLiteral("GrandCensus_VOS.RPT"), QStringLiteral("Patient_Data"), {day})));
    }

    // The exam list of an out-patient's slip carries each line as the bill
    // does: a profile once, by its name, at the profile's price (750.00; its
    // members are charged at their own rates in the laboratory, 900.00 in
    // all), a reader's fee on its line, and a total equal to what the bill
    // charged for the slip.
    void examList_data()
    {
        QTest::addColumn<QStringList>("exams");   // code:amount[:reader fee[:quantity]]
        QTest::addColumn<QString>("golden");
        // Tells how the slip is posted and which table the printed total is compared with: the
        // bill's when true, the laboratory's lines when false.
        QTest::addColumn<bool>("billed");
        QTest::newRow("a profile") << QStringList{QStringLiteral("33:750")} << QStringLiteral("LabChargeslip_REQUESTFormat_Profile.txt") << true;
        QTest::newRow("the same profile twice") << QStringList{QStringLiteral("33:750"), QStringLiteral("33:750")}
                                                << QStringLiteral("LabChargeslip_REQUESTFormat_ProfileTwice.txt") << true;
        QTest::newRow("a profile and an exam read by a doctor")
            << QStringList{QStringLiteral("1:250:150"), QStringLiteral("33:750")} << QStringLiteral("LabChargeslip_REQUESTFormat_ProfileAndExam.txt")
            << true;
        // An amount is the line's, whatever its quantity.
        QTest::newRow("a profile and an exam twice") << QStringList{QStringLiteral("33:750"), QStringLiteral("57:160::2")}
                                                     << QStringLiteral("LabChargeslip_REQUESTFormat_ExamTwice.txt") << true;
        // A manual request saved after the fact has no bill line: its lines
        // are listed by what they are billed as, at their own amounts.
        QTest::newRow("a slip saved without a bill") << QStringList{QStringLiteral("33:900"), QStringLiteral("57:80")}
                                                     << QStringLiteral("LabChargeslip_REQUESTFormat_Unbilled.txt") << false;
    }
    // Posts a real charge slip from the short texts of the data row, renders it, and compares the
    // printed total with the database before the whole print-out is compared with its golden file.
    void examList()
    {
        QFETCH(QStringList, exams);
        QFETCH(QString, golden);
        QFETCH(bool, billed);
        posting::PostingHeader h;
        h.idNum = QStringLiteral("26-0501B");
        h.hospNum = QStringLiteral("100234");
        h.patientType = QStringLiteral("O");
        h.room = QStringLiteral("OPD");
        h.doctorId = QStringLiteral("D015");
        h.signedInEmployee = QStringLiteral("1001");
        QList<posting::PostingLine> lines;
        for (const QString& e : exams) {
            // Empty parts are kept, so "57:160::2" gives four parts: exam 57, amount 160.00, no
            // reader and a quantity of 2.
            const QStringList parts = e.split(QLatin1Char(':'));
            posting::PostingLine l;
            l.examCode = parts.at(0);
            l.amount = Money::fromText(parts.at(1));
            l.specimenId = QStringLiteral("2");
            // With fewer than four parts the line keeps the quantity a new PostingLine starts
            // with.
            if (parts.size() > 3)
                l.quantity = parts.at(3).toLongLong();
            // Reader and fee are set together. An empty third part, needed to reach the quantity,
            // leaves both unset.
            if (parts.size() > 2 && !parts.at(2).isEmpty()) {
                l.readerId = QStringLiteral("D015");
                l.readerFee = Money::fromText(parts.at(2));
            }
            lines << l;
        }
        // Going through the posting code splits the profile into its members and writes the bill
        // as at the counter. The backlog options write no bill and are given the slip number
        // LB2609001; in both cases the number to use afterwards is r.refNum.
        const posting::PostingResult r = posting::ChargeSlipPosting(
            c(), h, lines,
            billed ? posting::counterPostingOptions(false, false, false) : posting::backlogPostingOptions(QStringLiteral("LB2609001"), false, QString()));
        // On failure the message and detail of the posting are shown; without a posted slip the
        // checks below would mean nothing.
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        // The members carry their own rates, which are not the profile's price.
        QVERIFY(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("RefNum = ? AND ProfileID = '33' AND Amount > 0"),
                                {r.refNum})
                > 0);

        QString text = reporting::toText(*render(QStringLiteral("LabChargeslip_REQUESTFormat.rpt"), QStringLiteral("Laboratory"),
                                                       {QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY"), QStringLiteral("Original Copy"),
                                                        h.hospNum, r.refNum}));
        // The profile has to appear under its own name between the column marks, and the name of a
        // member must not appear, although the members are separate lines in the laboratory table.
        QVERIFY(text.contains(QStringLiteral("| LIPID PROFILE |")));
        QVERIFY(!text.contains(QStringLiteral("CHOLESTEROL")));
        // Takes the rest of the line after the first "REPORT FOOTER: ". Its fields are separated
        // by " | ", and the third one is the total.
        const QString footer = text.section(QStringLiteral("REPORT FOOTER: "), 1).section(QLatin1Char('\n'), 0, 0);
        // The expected total is summed from the stored rows and not written into the data, so the
        // check holds for each combination of exams. An unbilled slip has no bill rows to sum,
        // hence the laboratory's own amounts.
        const Money total = Money::fromVariant(c().scalar(billed ? QStringLiteral("SELECT SUM(Amount) FROM BILLING..tbBillOPDailyOut WHERE RefNum = ?")
                                                                 : QStringLiteral("SELECT SUM(Amount) FROM LABORATORY..tbLabMaster WHERE RefNum = ?"),
                                                          {r.refNum}));
        QCOMPARE(footer.split(QStringLiteral(" | ")).value(2), total.toDisplay());
        // The slip number is given out when the slip is posted, so it is replaced by a fixed mark
        // before comparing. The replacement changes text itself, which is why this comes after the
        // checks that read it.
        compareGolden(golden, text.replace(r.refNum, QStringLiteral("<slip>")));
    }

    // The in-patient inquiry's print-out: the house header and each value
    // under its label.
    void patientInfoPrintOut()
    {
        c().pinClock(kNow);
        // All ten values are passed in as they should appear, by position; nothing is looked up
        // for them in this test.
        compareGolden(QStringLiteral("LabPatientInfo.txt"),
                      reporting::toText(*render(QStringLiteral("LabPatientInfo.rpt"), QStringLiteral("Laboratory"),
                                                {QStringLiteral("DELA CRUZ, JUAN PASCUAL"), QStringLiteral("O+"), QStringLiteral("100231"),
                                                 QStringLiteral("201"), QStringLiteral("26001201"), QStringLiteral("M"), QStringLiteral("58"),
                                                 QStringLiteral("MARRIED"), QStringLiteral("DR. JOSE MANALO"),
                                                 QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY")})));
    }

    // The price list of the Build Files menu: the exams for sale by section
    // with their rates by room class; the fourth value narrows it to one
    // section.
    void priceList()
    {
        c().pinClock(kNow);
        // An empty fourth value stands for all sections.
        const QVariantList all{QStringLiteral("Laboratory Department Price List"), QStringLiteral("LB"),
                               QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY"), QString()};
        compareGolden(QStringLiteral("ListExamsLab.txt"),
                      reporting::toText(*render(QStringLiteral("ListExamsLab.rpt"), QStringLiteral("Build_File"), all)));
        QVariantList one = all;
        // Only the section differs from the full list, so what is missing from this print-out is
        // due to the fourth value.
        one[3] = QStringLiteral("2");
        const auto section = render(QStringLiteral("ListExamsLab.rpt"), QStringLiteral("Build_File"), one);
        const QString text = reporting::toText(*section);
        // Each section prints one group header, so a single one means that the other sections were
        // left out.
        QCOMPARE(text.count(QStringLiteral("GROUP HEADER")), 1);
        // Shows that the remaining section is the one asked for and has its exams, which the
        // header count alone would not tell.
        QVERIFY(text.contains(QStringLiteral("FASTING BLOOD SUGAR")));
    }
};

// Supplies the program's main function for this class. The moc include has to follow the class,
// because a Q_OBJECT class defined in a .cpp needs its generated code in the same unit.
LAB_TEST_MAIN(TestRequestForm)
#include "tst_requestform.moc"
