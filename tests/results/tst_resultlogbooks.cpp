// The two logbooks of the patient result inquiry on a small fixture: one
// patient's laboratory requests in a period (which lines it counts, by
// charge slip, with each line's state) and the crossmatch entry of one
// request line (its items in order, who entered and who verified).
#include "support/golden.h"
#include "support/testsupport.h"

using namespace lab;

namespace {

// Checks two report templates by rendering each to plain text and comparing the whole text with an
// expected one. Each case opens its own test database, fills it through catalogue, adds request
// lines with line, and stores results on some of them with result before text renders the
// template. The order matters: result copies its data from the stored request line, so it needs
// the number that line returned. Request numbers come from the database, so the expected texts are
// filled in at run time.
QString L(const char* s) { return QString::fromLatin1(s); }

// Handed to both templates as a parameter and expected back in the report header, so one constant
// serves both sides of the comparison.
const QString kAddress = L("MAHARLIKA HIGHWAY, CABANATUAN CITY");

QDateTime at(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); }

// Two patients, two sections, four exams, two employees.
void catalogue(db::Connection& c)
{
    c.execute(L("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, BloodType) VALUES "
                "('100245', 'MORALES', 'ERNESTO', 'AGUSTIN', 'B+'), ('100300', 'REYES', 'ANA', 'CRUZ', 'O+')"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('6', 'BLOOD BANK')"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID) VALUES "
                "('2', 'HEMOGLOBIN', '1'), ('4', 'WHITE BLOOD CELL COUNT', '1'), ('7', 'PLATELET COUNT', '1'), ('92', 'CROSSMATCHING', '6')"));
    c.execute(L("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName) VALUES ('1002', 'BAUTISTA, JOHN PAUL S.'), "
                "('1001', 'ANGELES, MARICEL R.')"));
}

// A charged line; answers its request number.
qint64 line(db::Connection& c, const QString& hospNum, const QString& refNum, const QString& item, const QDateTime& requested,
            const QString& status)
{
    // The admission number is the same for each line, which is why 26001207 recurs in the expected
    // texts.
    c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestDate, RequestStatus) "
                "VALUES (?, '26001207', ?, 100, ?, 1, ?, ?)"),
              {hospNum, item, refNum, requested, status});
    // Takes the highest number for this slip and item, so when the same pair is inserted
    // repeatedly the answer is the newest line, provided numbers rise with each insert.
    return c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"), {refNum, item}).toLongLong();
}

// Stores the logbook row and the item values for an existing request line. The values alternate
// name and result, so the list must have an even length; an odd one would read past its end. The
// line's status is left as line set it.
void result(db::Connection& c, qint64 requestNum, const QString& item, const QString& section, const QDateTime& resulted,
            const QString& verifiedBy, const QStringList& values)
{
    // INSERT from SELECT writes no row if the request number is unknown. An empty verifier leaves
    // the verified date null; otherwise it is 30 minutes after the result, so 10:00 gives 10:30.
    // The accession number joins section and request number, as in 6- followed by the number.
    c.execute(L("INSERT INTO LABORATORY..tbLabLogBook (RequestNum, LabExamID, RefNum, HospNum, IdNum, SectionID, ResultDate, EnteredBy, "
                "VerifiedBy, VerifiedDate, AccessionNum) SELECT RequestNum, ItemID, RefNum, HospNum, IdNum, ?, ?, '1002', ?, ?, ? "
                "FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"),
              {section, resulted, verifiedBy, verifiedBy.isEmpty() ? QVariant() : QVariant(resulted.addSecs(1800)),
               section + L("-") + QString::number(requestNum), requestNum});
    // Steps by pairs: i = 0 stores item number 1 and i = 2 stores item number 2, which keeps the
    // order given.
    for (int i = 0; i < values.size(); i += 2)
        c.execute(L("INSERT INTO LABORATORY..tbLabResultValues (RequestNum, ItemNo, ItemID, ItemName, Result) VALUES (?, ?, ?, ?, ?)"),
                  {requestNum, i / 2 + 1, item, values.at(i), values.at(i + 1)});
}

QString text(db::Connection& c, const QString& file, const QVariantList& values)
{
    return reporting::toText(*test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, L("LABORATORY"), values));
}

} // namespace

class TestResultLogbooks : public QObject {
    Q_OBJECT

private slots:
    // The patient's lines requested from the first day to the end of the
    // last, by charge slip; cancelled, revoked and paid-back lines, lines
    // outside the period and another patient's are left out.
    void perPatientLogbook()
    {
        test::TestDatabase db;
        db::Connection& c = db.conn();
        catalogue(c);
        // Midnight opening the first day: the earliest moment the period must still include.
        const qint64 hb = line(c, L("100245"), L("C1"), L("2"), at(10, 0, 0), L("V"));
        const qint64 wbc = line(c, L("100245"), L("C2"), L("4"), at(12, 23, 59), L("W"));
        // Gets no result row, so the report must still list it, with NO RESULT YET and an empty
        // result date.
        const qint64 plt = line(c, L("100245"), L("C2"), L("7"), at(12, 23, 59), L("X"));
        // These three lie inside the period on slip C2, so only their status can keep them out;
        // counting them would raise that slip's total from 2 to 5.
        line(c, L("100245"), L("C2"), L("92"), at(11, 9), L("R"));
        line(c, L("100245"), L("C2"), L("92"), at(11, 9), L("C"));
        line(c, L("100245"), L("C2"), L("92"), at(11, 9), L("P"));
        // One minute before the period starts; the C3 line below falls at the midnight just after
        // it ends.
        line(c, L("100245"), L("C0"), L("2"), at(9, 23, 59), L("V"));
        line(c, L("100245"), L("C3"), L("2"), at(13, 0, 0), L("V"));
        line(c, L("100300"), L("C4"), L("2"), at(11, 9), L("V"));
        result(c, hb, L("2"), L("1"), at(10, 9), L("1001"), {L("HEMOGLOBIN"), L("140")});
        // The extra minute moves the result to midnight on 12/13, outside the period, yet the line
        // must stay: the request date decides, not the result date.
        result(c, wbc, L("4"), L("1"), at(12, 23, 59).addSecs(60), QString(), {L("WBC"), L("9.1")});

        // Each arg call fills the lowest-numbered marker left, so the calls must follow the order
        // %1 to %4.
        const QString expected =
            L("REPORT HEADER: SAINT LUKE GENERAL HOSPITAL | %1 | LABORATORY REQUESTS LOGBOOK | Requests from 12/10/2026 to 12/12/2026\n"
              "GROUP HEADER Patient=100245: PATIENT: MORALES, ERNESTO AGUSTIN HOSP. # 100245\n"
              "GROUP HEADER ChargeSlip=C1: CHARGE SLIP: C1\n"
              "DETAIL: 12/10/2026 12:00 AM | %2 | 26001207 | HEMOGLOBIN | HEMATOLOGY | VERIFIED | 12/10/2026 09:00 AM | ANGELES, MARICEL R.\n"
              "GROUP FOOTER ChargeSlip: 1 request(s) on charge slip C1\n"
              "GROUP HEADER ChargeSlip=C2: CHARGE SLIP: C2\n"
              "DETAIL: 12/12/2026 11:59 PM | %3 | 26001207 | WHITE BLOOD CELL COUNT | HEMATOLOGY | WITH RESULT | 12/13/2026 12:00 AM | \n"
              "DETAIL: 12/12/2026 11:59 PM | %4 | 26001207 | PLATELET COUNT | HEMATOLOGY | NO RESULT YET |  | \n"
              "GROUP FOOTER ChargeSlip: 2 request(s) on charge slip C2\n"
              "REPORT FOOTER: Total requests: 3\n")
                .arg(kAddress)
                .arg(hb)
                .arg(wbc)
                .arg(plt);
        QCOMPARE(text(c, L("LRA_Logbook_PerPatient.RPT"), {kAddress, L("100245"), L("12/10/2026"), L("12/12/2026")}), expected);
    }

    // One request's crossmatch: its items in their order, the patient's
    // blood type, the accession number, who entered and who verified; a
    // result not yet verified says so.
    void crossmatchLogbook_data()
    {
        QTest::addColumn<QString>("verifiedBy");
        QTest::addColumn<QString>("verification");
        // The time follows from the 10:00 result plus the 30 minutes that result adds.
        QTest::newRow("verified") << L("1001") << L("ANGELES, MARICEL R. 12/11/2026 10:30 AM");
        QTest::newRow("not verified") << QString() << L("NOT YET VERIFIED");
    }
    void crossmatchLogbook()
    {
        QFETCH(QString, verifiedBy);
        QFETCH(QString, verification);
        test::TestDatabase db;
        db::Connection& c = db.conn();
        catalogue(c);
        const qint64 xm = line(c, L("100245"), L("LB2600201"), L("92"), at(11, 8, 5), L("V"));
        result(c, xm, L("92"), L("6"), at(11, 10), verifiedBy, {L("MAJOR SIDE"), L("COMPATIBLE"), L("MINOR SIDE"), L("COMPATIBLE")});

        // One arg call replaces all three %2 markers, so the group, the Lab # and the accession
        // number must all carry the same request number.
        const QString expected =
            L("REPORT HEADER: SAINT LUKE GENERAL HOSPITAL | %1 | CROSSMATCHING RESULT LOGBOOK\n"
              "GROUP HEADER Request=%2: Patient | MORALES, ERNESTO AGUSTIN | Blood Type | B+ | Hosp. # | 100245 | Adm. # | 26001207 | "
              "Examination | CROSSMATCHING | Lab # | %2 | Charge Slip | LB2600201 | Accession # | 6-%2 | Requested | 12/11/2026 08:05 AM | "
              "Result | 12/11/2026 10:00 AM | Item | Result\n"
              "DETAIL: MAJOR SIDE | COMPATIBLE\n"
              "DETAIL: MINOR SIDE | COMPATIBLE\n"
              "GROUP FOOTER Request: Entered by | BAUTISTA, JOHN PAUL S. | Verified by | %3\n")
                .arg(kAddress)
                .arg(xm)
                .arg(verification);
        // Parameters go by position: here the request number precedes the address, whereas the
        // other template takes the address first.
        QCOMPARE(text(c, L("Lab_LogbookCrossmatch.RPT"), {QString::number(xm), kAddress}), expected);
    }
};

LAB_TEST_MAIN(TestResultLogbooks)
#include "tst_resultlogbooks.moc"
