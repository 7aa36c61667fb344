// The request path's procedures on the engine of this run: the pending lists
// and polls the main window reads, one patient's pending lines, revokes and
// the acknowledgement of a cancellation notice, the refusals of the posting
// procedures, the charge-slip series and the used-number test, the account
// test, cash assessment items, and the demo hospital's waiting work.
#include "databases/postingwrites.h"
#include "databases/databases.h"
#include "platform/db/procedures.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QSet>

using namespace lab;
using namespace lab::db;

namespace {

// One row for STATION..tbNurseCommunicationFile, written by addLines. The fields are plain
// literals that go through QLatin1String, so keep them to Latin-1 text. The expected lists and
// counts below are worked out by hand from kLines; a row added or changed there moves the numbers
// of several tests at once.
struct StationLine {
    const char* requestNum;
    const char* idNum;
    const char* lastName;
    const char* type;
    const char* room;
    const char* station;
    const char* department;
    const char* item;
    const char* stat;
    const char* section;
    const char* status;  // nullptr: pending
};

// Two ward patients (one with a STAT line, a processed line, a revoked line
// and a cancellation notice), an emergency-room and a clinic patient, and a
// blood-bank line.
const StationLine kLines[] = {
    {"NR1", "2026000101", "O'NEIL", "I", "301", "3A", "LB", "CBC", "N", "1", nullptr},
    {"NR2", "2026000101", "O'NEIL", "I", "301", "3A", "LB", "FBS", "Y", "2", nullptr},
    {"NR3", "2026000101", "O'NEIL", "I", "301", "3A", "LB", "UA", "N", "3", "X"},
    {"NR4", "2026000101", "O'NEIL", "I", "301", "3A", "LB", "K", "N", "2", "R"},
    {"NR5", "2026000101", "O'NEIL", "I", "301", "3A", "LB", "00", "N", "", nullptr},
    {"NR6", "2026000101", "O'NEIL", "I", "301", "4B", "LB", "CREA", "N", "2", nullptr},
    {"NR7", "2026000202", "BAUTISTA", "I", "214", "2W", "LB", "CBC", "N", "1", nullptr},
    {"NR8", "2026000202", "BAUTISTA", "I", "214", "2W", "BBK", "XMATCH", "Y", "6", nullptr},
    {"NR9", "260455R", "NAVARRO", "O", "ER", "ER", "LB", "TROPI", "Y", "2", nullptr},
    {"NR10", "261187P", "AQUINO", "O", "OPD", "OPD", "LB", "HBA1C", "N", "2", nullptr},
};

// Turns nullptr into an invalid QVariant, not an empty string, so a pending line is stored with no
// RecordStatus value at all. addLines uses it for the status column.
QVariant opt(const char* s) { return s ? QVariant(QLatin1String(s)) : QVariant(); }

// Collects one column's text in row order, so comparing the result with a list checks the sorting
// of a recordset as well as its contents.
QStringList column(const Recordset& rs, int col)
{
    QStringList v;
    for (const Row r : rs)
        v << r.text(col);
    return v;
}

// The 26 arguments of a laboratory master line, with one changed.
QVariantList masterArgs(int index = -1, const QVariant& value = QVariant())
{
    // The positions count from 0 and the refusal rows below rely on them: 2 exam code, 3 amount, 9
    // charge slip, 10 quantity, 11 request date, 14 list position, 17 profile. An argument put in
    // the middle would shift those cases onto the wrong field.
    QVariantList a{QStringLiteral("H1"), QStringLiteral("2026000101"), QStringLiteral("CBC"), QStringLiteral("350"), QStringLiteral("1002"),
                   QStringLiteral("I"), QStringLiteral("301"), QStringLiteral("101"), QStringLiteral("N"), QStringLiteral("C9L"),
                   QStringLiteral("1"), QStringLiteral("12/12/2026 09:30 AM"), QString(), QStringLiteral("0"), QStringLiteral("0"),
                   QStringLiteral("01"), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                   QString(), QString()};
    // The default of -1 leaves the valid line as it is. Any other index must be below 26, because
    // the list is assigned to and not extended.
    if (index >= 0)
        a[index] = value;
    return a;
}

// A valid daily-bill line of 14 arguments with one changed, in the manner of masterArgs. Position
// 3 is the revenue code and position 5 the quantity; the date goes in as a QDateTime here, where
// the master line carries it as text.
QVariantList billArgs(int index = -1, const QVariant& value = QVariant())
{
    // Serves as the accepted baseline: a case that replaces one position is refused because of
    // that position alone.
    QVariantList a{QStringLiteral("H1"), QStringLiteral("2026000101"), QDateTime(QDate(2026, 12, 12), QTime(9, 30)), QStringLiteral("LB"),
                   QStringLiteral("CBC"), QStringLiteral("1"), QStringLiteral("C9L"), QStringLiteral("350"), QStringLiteral("1002"),
                   QStringLiteral("301"), QStringLiteral("I"), QStringLiteral("101"), QStringLiteral("False"), QString()};
    if (index >= 0)
        a[index] = value;
    return a;
}

} // namespace

// Qt Test calls init and cleanup around each test function and around each row of its data table,
// so no case sees another's rows and the order of the tests does not matter. A test that needs
// station lines calls addLines itself.
class TestRequests : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Usable between init and cleanup only, since m_db is empty outside of them.
    Connection& c() { return m_db->conn(); }

    // Puts all of kLines into the station table. What the struct does not carry is the same for
    // every line: hospital number H1, first name ANA, quantity 1, amount 100, doctor 101. Dialysis
    // is 2 and Transplant 1, two different values, so a list that swapped the two columns would be
    // noticed.
    void addLines()
    {
        // The description is the item code followed by " TEST", which is how FBS comes back as
        // "FBS TEST" in the pending-lines test.
        for (const StationLine& l : kLines)
            c().execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, LastName, FirstName, PatientType, "
                                       "RoomID, StationID, RevenueID, ItemID, Description, Stat, SectionID, Quantity, Amount, RecordStatus, "
                                       "DoctorID, RequestingNurse, Dialysis, Transplant) "
                                       "VALUES (?, ?, 'H1', ?, 'ANA', ?, ?, ?, ?, ?, ?, ?, ?, 1, 100, ?, '101', 'REYES, ANA', 2, 1)"),
                        {QLatin1String(l.requestNum), QLatin1String(l.idNum), QLatin1String(l.lastName), QLatin1String(l.type),
                         QLatin1String(l.room), QLatin1String(l.station), QLatin1String(l.department), QLatin1String(l.item),
                         QLatin1String(l.item) + QStringLiteral(" TEST"), QLatin1String(l.stat), QLatin1String(l.section), opt(l.status)});
    }

    // Reads a line's state back from the table: an empty string while pending, otherwise X for
    // processed or R for revoked. COALESCE makes the missing status of a pending line compare
    // equal to QString().
    QString status(const char* requestNum)
    {
        return c().scalar(QStringLiteral("SELECT COALESCE(RecordStatus, '') FROM STATION..tbNurseCommunicationFile WHERE RequestNum = ?"),
                          {QLatin1String(requestNum)})
            .toString();
    }

private slots:
    // A new database for every data row: tests that count rows, such as the refusals expecting 0,
    // depend on starting with empty tables.
    void init() { m_db = std::make_unique<test::TestDatabase>(); }
    void cleanup() { m_db.reset(); }

    void pendingListsShowWaitingLinesOfTheirKind_data()
    {
        // The expected numbers stand in list order, by patient name and then by request number,
        // which is why NR7 (BAUTISTA) comes ahead of NR1 (O'NEIL).
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QStringList>("requestNums");
        // The first argument picks the kind of list. Kind 1 takes in the emergency-room line NR9
        // although its patient type is O, and leaves the clinic line NR10 to kind 4. NR3 (X) and
        // NR4 (R) are no longer waiting; the notice NR5 still is.
        QTest::newRow("ward laboratory") << "LAB_Get_NursingRequests" << QVariantList{"1", "", "WSUSER"}
                                         << QStringList{"NR7", "NR9", "NR1", "NR2", "NR5", "NR6"};
        // Called with two arguments, so the one after the name search may be left off.
        QTest::newRow("ward blood bank") << "LAB_Get_NursingRequests" << QVariantList{"2", ""} << QStringList{"NR8"};
        QTest::newRow("out-patient laboratory") << "LAB_Get_NursingRequests" << QVariantList{"4", ""} << QStringList{"NR10"};
        // No out-patient line in kLines belongs to the blood bank, so this row covers the empty
        // result.
        QTest::newRow("out-patient blood bank") << "LAB_Get_NursingRequests" << QVariantList{"3", ""} << QStringList();
        // The search text is lower case and the stored name upper case, so the match must ignore
        // case; the apostrophe must reach the comparison as data and not end a string literal.
        QTest::newRow("name search with an apostrophe") << "LAB_Get_NursingRequests" << QVariantList{"1", "o'ne"}
                                                        << QStringList{"NR1", "NR2", "NR5", "NR6"};
        // The same as the ward list less NR9, since the emergency room has a list of its own.
        QTest::newRow("in-patients") << "LAB_Get_NursingRequestsIPD" << QVariantList{"1", "", "WSUSER"}
                                     << QStringList{"NR7", "NR1", "NR2", "NR5", "NR6"};
        // The fourth argument narrows the list to a section. Of the five in-patient laboratory
        // lines NR2 and NR6 are in section 2; the notice NR5 has an empty section and drops out.
        QTest::newRow("in-patients of one section") << "LAB_Get_NursingRequestsIPD" << QVariantList{"1", "", "WSUSER", "2"}
                                                    << QStringList{"NR2", "NR6"};
        QTest::newRow("emergency room") << "LAB_Get_NursingRequestsER" << QVariantList{"1", "", "Administrator"} << QStringList{"NR9"};
        QTest::newRow("out-patient clinics") << "LAB_Get_NursingRequestsOPD" << QVariantList{"1", "", "WSUSER"} << QStringList{"NR10"};
        QTest::newRow("blood-bank in-patients") << "LAB_Get_NursingRequestsIPD" << QVariantList{"2", "", "WSUSER"} << QStringList{"NR8"};
    }
    void pendingListsShowWaitingLinesOfTheirKind()
    {
        QFETCH(QString, procedure);
        QFETCH(QVariantList, args);
        QFETCH(QStringList, requestNums);
        addLines();
        const Recordset rs = c().call(QStringLiteral("laboratory..") + procedure, args);
        // Position 11 is the request number. Comparing the whole column catches missing, extra and
        // misplaced lines together.
        QCOMPARE(column(rs, 11), requestNums);
        // The position checks below need a first row, so a case that expects an empty list ends
        // here.
        if (rs.isEmpty())
            return;
        // The positions the pending list reads.
        QCOMPARE(rs.columnCount(), 20);
        // Positions 8, 13, 16 and 17 hold doctor, requesting nurse, dialysis and transplant.
        // addLines gives all lines the same values there, so the first row stands for the rest.
        const Row first = rs.first();
        QCOMPARE(first.text(8), QStringLiteral("101"));
        QCOMPARE(first.text(13), QStringLiteral("REYES, ANA"));
        QCOMPARE(first.text(16), QStringLiteral("2"));
        QCOMPARE(first.text(17), QStringLiteral("1"));
        // Positional and named reads of the same row must agree. A column inserted into the
        // procedure's result would shift the positions and fail here, even while reads by name
        // still worked.
        for (const Row r : rs) {
            // Position 0 joins last and first name, as in "O'NEIL, ANA".
            QVERIFY(r.text(0).endsWith(QStringLiteral(", ANA")));
            QCOMPARE(r.text(1), r.text(QStringLiteral("IdNum")));
            QVERIFY(r.text(3) == QLatin1String("Y") || r.text(3) == QLatin1String("N"));
            QCOMPARE(r.text(9), r.text(QStringLiteral("ItemID")));
            QCOMPARE(r.text(15), r.text(QStringLiteral("PatientType")));
        }
    }

    void pollsCountPendingAndStatLines_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("department");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("stat");
        // The five are NR1, NR2, NR5, NR6 and NR7, the notice included; NR2 is the one marked
        // STAT. The processed and revoked lines add nothing.
        QTest::newRow("in-patients") << "Lab_CheckCommRequestsIPD" << "LB" << 5 << 1;
        QTest::newRow("in-patients, blood bank") << "Lab_CheckCommRequestsIPD" << "BBK" << 1 << 1;
        QTest::newRow("emergency room") << "Lab_CheckCommRequestsER" << "LB" << 1 << 1;
        QTest::newRow("out-patients") << "Lab_CheckCommRequestsOPD" << "LB" << 1 << 0;
        // With nothing waiting the poll still has to answer with a row of zeros, not with an empty
        // recordset.
        QTest::newRow("out-patients, blood bank") << "Lab_CheckCommRequestsOPD" << "BBK" << 0 << 0;
    }
    void pollsCountPendingAndStatLines()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, department);
        QFETCH(int, total);
        QFETCH(int, stat);
        addLines();
        const Recordset rs = c().call(QStringLiteral("LABORATORY..") + procedure, {department, QStringLiteral("lab1001"), QStringLiteral("WSUSER")});
        // Checked before first() is used: the totals always arrive as one row, also when both are
        // 0.
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(int(rs.first().integer(QStringLiteral("TotalRequests"))), total);
        QCOMPARE(int(rs.first().integer(QStringLiteral("TotalStat"))), stat);
    }

    // A poll counts the lines its list shows, with the same section filter.
    void pollsCountWhatTheirListsShow_data()
    {
        // Completes both procedure names, so one value selects a list and the poll that belongs to
        // it.
        QTest::addColumn<QString>("kind");  // IPD, ER or OPD
        QTest::addColumn<bool>("bloodBank");
        // Empty means that the section argument is left off altogether, not that an empty section
        // is searched for.
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("total");
        QTest::newRow("in-patients") << "IPD" << false << "" << 5;
        QTest::newRow("in-patients of one section") << "IPD" << false << "2" << 2;
        // Section 1 holds NR1 and NR7, both with Stat N. A poll that applied the section to its
        // total but not to its STAT count would report 1 here in place of 0.
        QTest::newRow("in-patients of a section with no STAT line") << "IPD" << false << "1" << 2;
        QTest::newRow("blood-bank in-patients of its section") << "IPD" << true << "6" << 1;
        // NR8 is in section 6, so asking for section 2 must leave the blood bank's list and poll
        // empty alike.
        QTest::newRow("blood-bank in-patients of another section") << "IPD" << true << "2" << 0;
        QTest::newRow("emergency room of one section") << "ER" << false << "2" << 1;
        QTest::newRow("out-patients of another section") << "OPD" << false << "1" << 0;
    }
    void pollsCountWhatTheirListsShow()
    {
        QFETCH(QString, kind);
        QFETCH(bool, bloodBank);
        QFETCH(QString, section);
        QFETCH(int, total);
        addLines();
        // The two procedures name the department differently: the list takes 2 for the blood bank
        // and 1 for the laboratory, the poll takes BBK and LB.
        QVariantList listArgs{bloodBank ? QStringLiteral("2") : QStringLiteral("1"), QString(), QStringLiteral("WSUSER")};
        QVariantList pollArgs = bloodBank ? QVariantList{QStringLiteral("BBK"), QString(), QString()}
                                          : QVariantList{QStringLiteral("LB"), QStringLiteral("lab1001"), QStringLiteral("WSUSER")};
        // Appended to both lists at the same place, the fourth argument, because each already
        // holds three.
        if (!section.isEmpty()) {
            listArgs << section;
            pollArgs << section;
        }
        const Recordset list = c().call(QStringLiteral("laboratory..LAB_Get_NursingRequests") + kind, listArgs);
        const Recordset poll = c().call(QStringLiteral("LABORATORY..Lab_CheckCommRequests") + kind, pollArgs);
        // The STAT count is taken from the rows of the list itself, so the poll is measured
        // against what the list shows and not against a second fixed number.
        int stat = 0;
        for (const Row r : list)
            stat += r.text(QStringLiteral("Stat")) == QLatin1String("Y");
        // The fixed total is needed besides the comparison: without it a list and a poll that were
        // both empty by mistake would agree and pass.
        QCOMPARE(list.rowCount(), total);
        QCOMPARE(int(poll.first().integer(QStringLiteral("TotalRequests"))), list.rowCount());
        QCOMPARE(int(poll.first().integer(QStringLiteral("TotalStat"))), stat);
    }

    void patientsPendingLinesFromOneStation()
    {
        addLines();
        // The patient number is sent with a trailing blank and must still find its lines. Station
        // 3A leaves out NR6, which the same patient has at 4B.
        const Recordset rs = c().call(QStringLiteral("laboratory..lab_GetNurseRequest"),
                                      {QStringLiteral("2026000101 "), QStringLiteral("LB"), QStringLiteral("3A")});
        // Neither the processed, the revoked line nor the notice, nor the
        // line of the other station.
        QCOMPARE(column(rs, rs.columnIndex(QStringLiteral("RequestNum"))), (QStringList{QStringLiteral("NR1"), QStringLiteral("NR2")}));
        // Columns looked up by name. The column name is also the failure message, so a missing one
        // can be told from the test output.
        for (const char* col : {"RoomID", "RoomDescription", "ItemID", "LabExam", "Stat", "SpecimenID", "Specimen", "Quantity",
                                "LabSectionID", "Amount", "Remarks", "AmPickup", "PatientType", "ExamSClass"})
            QVERIFY2(rs.hasColumn(QLatin1String(col)), col);
        // Row 1 is NR2, as the comparison above has established. Its amount of 100 reads as 10000
        // cents.
        QCOMPARE(rs.row(1).text(QStringLiteral("LabExam")), QStringLiteral("FBS TEST"));
        QCOMPARE(rs.row(1).money(QStringLiteral("Amount")), Money::fromCents(10000));
        // The blood-bank line NR8 belongs to the other ward patient, so this patient has none.
        QVERIFY(c().call(QStringLiteral("laboratory..lab_GetNurseRequest"),
                         {QStringLiteral("2026000101"), QStringLiteral("BBK"), QStringLiteral("3A")}).isEmpty());
    }

    void revokeTakesOnlyAPendingLine_data()
    {
        QTest::addColumn<QString>("requestNum");
        QTest::addColumn<QString>("item");
        // An empty text marks the row where the revoke must succeed; otherwise it is the exact
        // message expected from the procedure.
        QTest::addColumn<QString>("error");
        QTest::newRow("pending") << "NR1" << "CBC" << QString();
        QTest::newRow("processed") << "NR3" << "UA" << "This request has been PROCESSED!";
        QTest::newRow("already revoked") << "NR4" << "K" << "This request has been CANCELLED!";
        // With neither a request number nor an item the call must be refused, and must not fall
        // back to some other line of the patient.
        QTest::newRow("cursor on the empty entry row") << "" << "" << "No order to revoke.";
        // NR7 is a pending CBC, so number and item both match; the patient number alone makes the
        // difference.
        QTest::newRow("another patient's line") << "NR7" << "CBC" << "No order to revoke.";
    }
    void revokeTakesOnlyAPendingLine()
    {
        QFETCH(QString, requestNum);
        QFETCH(QString, item);
        QFETCH(QString, error);
        addLines();
        // Taken before the call, so that a refused revoke can be shown to have left the line's
        // status untouched.
        const QString before = status(qPrintable(requestNum));
        // Positions count: 0 patient, 2 item, 5 request number, 6 the new status and 7 the remark
        // that ends up in RevokeRemarks.
        const QVariantList args{QStringLiteral("2026000101"), QString(), item, QString(), QStringLiteral("1002"), requestNum,
                                QStringLiteral("R"), QStringLiteral("FOR PAYMENT")};
        try {
            c().call(QStringLiteral("laboratory..lab_updatenurse_Revoke"), args);
            // Reached only if the call did not throw. For a row that expects a refusal the error
            // text is not empty, and the test fails here.
            QVERIFY2(error.isEmpty(), "a revoke was let through");
            QCOMPARE(status(qPrintable(requestNum)), QStringLiteral("R"));
            QCOMPARE(c().scalar(QStringLiteral("SELECT RevokeRemarks FROM STATION..tbNurseCommunicationFile WHERE RequestNum = ?"), {requestNum})
                         .toString(),
                     QStringLiteral("FOR PAYMENT"));
        } catch (const DbError& e) {
            // Also guards the successful row: a DbError thrown there would be compared with an
            // empty text and fail.
            QCOMPARE(e.description(), error);
            QCOMPARE(status(qPrintable(requestNum)), before);
        }
    }

    void cancellationNoticeIsAcknowledgedOnce()
    {
        addLines();
        // Item 00 is the cancellation notice, and the empty second argument is the charge slip it
        // does without. The fifth argument is the user who is then found in ProcessedBy.
        const QVariantList args{QStringLiteral("2026000101"), QString(), QStringLiteral("00"), QStringLiteral("12/12/2026 10:15:00"),
                                QStringLiteral("1001"), QStringLiteral("NR5")};
        c().call(QStringLiteral("laboratory..lab_updatenurse"), args);
        QCOMPARE(status("NR5"), QStringLiteral("X"));
        QCOMPARE(c().scalar(QStringLiteral("SELECT ProcessedBy FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'NR5'")).toString(),
                 QStringLiteral("1001"));
        // The same arguments again: the notice now has status X, so a second acknowledgement must
        // throw and not quietly mark it anew.
        QVERIFY_THROWS_EXCEPTION(DbError, c().call(QStringLiteral("laboratory..lab_updatenurse"), args));
        // Without a charge slip only a notice can be marked.
        QVERIFY_THROWS_EXCEPTION(DbError, c().call(QStringLiteral("laboratory..lab_updatenurse"),
                                                   {QStringLiteral("2026000101"), QString(), QStringLiteral("CBC"), QString(),
                                                    QStringLiteral("1001"), QStringLiteral("NR1")}));
        // NR1 is an ordinary CBC line. The refused call must leave it pending, or the request
        // would vanish from the waiting lists without having been posted.
        QCOMPARE(status("NR1"), QString());
    }

    void postingProceduresRefuseBadValues_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QVariantList>("args");
        // The table the procedure would have written to; it must still be empty after the refusal.
        QTest::addColumn<QString>("table");
        // The last character is the letter O, not a zero. The text must be refused as a whole and
        // not read as far as its digits go.
        QTest::newRow("master, amount not a number") << "lab_appendlabmaster" << masterArgs(3, QStringLiteral("3,5O")) << "LABORATORY..tbLabMaster";
        QTest::newRow("master, negative amount") << "lab_appendlabmaster" << masterArgs(3, QStringLiteral("-1")) << "LABORATORY..tbLabMaster";
        // Two blanks count as no exam code, so a test for an empty string alone would not be
        // enough.
        QTest::newRow("master, no exam code") << "lab_appendlabmaster" << masterArgs(2, QStringLiteral("  ")) << "LABORATORY..tbLabMaster";
        QTest::newRow("master, no charge slip") << "lab_appendlabmaster" << masterArgs(9, QString()) << "LABORATORY..tbLabMaster";
        QTest::newRow("master, zero quantity") << "lab_appendlabmaster" << masterArgs(10, QStringLiteral("0")) << "LABORATORY..tbLabMaster";
        QTest::newRow("master, date not a date") << "lab_appendlabmaster" << masterArgs(11, QStringLiteral("31/31/2026")) << "LABORATORY..tbLabMaster";
        QTest::newRow("master, list position not a number") << "lab_appendlabmaster" << masterArgs(14, QStringLiteral("two"))
                                                            << "LABORATORY..tbLabMaster";
        // Eleven arguments end with the quantity, ahead of the request date at position 11.
        // Compare masterLineKeepsTrailingArgumentsOptional, where 21 are accepted.
        QTest::newRow("master, too few arguments") << "lab_appendlabmaster" << masterArgs().mid(0, 11) << "LABORATORY..tbLabMaster";
        QTest::newRow("bill, quantity not a number") << "lab_appendbillingcharge_new" << billArgs(5, QStringLiteral("x")) << "BILLING..tbBillDailyBill";
        QTest::newRow("bill, no revenue code") << "lab_appendbillingcharge_new" << billArgs(3, QString()) << "BILLING..tbBillDailyBill";
        QTest::newRow("barcode update without its barcode") << "Lab_Barcode_Update" << QVariantList{"HC9L01", "C9L", "01", "1"}
                                                            << "LABORATORY..tbLabBarcodeLabel";
        // The charge-slip number is missing. An exam code by itself could fit the items of many
        // patients.
        QTest::newRow("cash link by exam code alone") << "lab_updatecashcommunication" << QVariantList{"CBC"} << "BILLING..tbCashAssessment";
        QTest::newRow("series not a number") << "Update_Chargeslip" << QVariantList{"1002", "12A"} << "LABORATORY..tbChargeslip";
    }
    void postingProceduresRefuseBadValues()
    {
        QFETCH(QString, procedure);
        QFETCH(QVariantList, args);
        QFETCH(QString, table);
        // The error must come out as a DbError; another exception type would fail the case too.
        QVERIFY_THROWS_EXCEPTION(DbError, c().call(QStringLiteral("laboratory..") + procedure, args));
        QCOMPARE(test::countRows(c(), table), 0);
        // A refusal must not leave a transaction open, since later work on the same connection
        // would then run inside it.
        QVERIFY(!c().inTransaction());
    }

    // The master procedure reads its 26 positions into the typed row the
    // posting writes: both store the same line.
    void masterProcedureWritesTheTypedRow()
    {
        QVariantList args;
        // Every position gets a text of its own, V0 to V25, so two fields exchanged in the
        // procedure would show as two differing columns.
        for (int i = 0; i < 26; ++i)
            args << QStringLiteral("V%1").arg(i);
        // The positions that are read as numbers or as a date cannot hold a V text, so they get
        // values that parse, again chosen to be told apart: transplant 1 at position 13, dialysis
        // 2 at position 14.
        args[3] = QStringLiteral("350.25");
        args[10] = QStringLiteral("2");
        args[11] = QStringLiteral("12/12/2026 09:30 AM");
        args[13] = QStringLiteral("1");
        args[14] = QStringLiteral("2");
        args[19] = QStringLiteral("75.5");
        c().call(QStringLiteral("laboratory..lab_appendlabmaster"), args);

        databases::MasterRow m;
        m.hospNum = QStringLiteral("V0");
        m.idNum = QStringLiteral("V1");
        m.itemId = QStringLiteral("V2");
        // The amount text "350.25" at position 3 must come to the same 35025 cents.
        m.amount = Money::fromCents(35025);
        m.userId = QStringLiteral("V4");
        m.patientType = QStringLiteral("V5");
        m.roomId = QStringLiteral("V6");
        m.doctorId = QStringLiteral("V7");
        m.stat = QStringLiteral("V8");
        // Not V9, the charge slip sent to the procedure. The two lines can so be told apart, and
        // the column is left out of the comparison below.
        m.refNum = QStringLiteral("W9");
        m.quantity = databases::Quantity::whole(2);
        m.requestDate = QDateTime(QDate(2026, 12, 12), QTime(9, 30));
        m.remarks = QStringLiteral("V12");
        m.transplant = 1;
        m.dialysis = 2;
        m.specimenId = QStringLiteral("V15");
        m.nurseRequestNum = QStringLiteral("V16");
        m.profileId = QStringLiteral("V17");
        m.readerId = QStringLiteral("V18");
        // "75.5" has one decimal place and means 75.50, that is 7550 cents and not 755.
        m.readerFee = Money::fromCents(7550);
        m.doctorName = QStringLiteral("V20");
        m.extra22 = QStringLiteral("V21");
        m.extra23 = QStringLiteral("V22");
        m.opService = QStringLiteral("V23");
        m.orNum = QStringLiteral("V24");
        m.generalRemarks = QStringLiteral("V25");
        databases::writeMaster(c(), m);

        // Ordering by request number puts the procedure's line first and the typed one second. All
        // columns are selected, so a column added to the table later is compared without a change
        // here.
        const Recordset rs = c().query(QStringLiteral("SELECT * FROM LABORATORY..tbLabMaster ORDER BY RequestNum"));
        QCOMPARE(rs.rowCount(), 2);
        QStringList differ;
        for (const QString& column : rs.columns()) {
            // Lower case, so the three names are skipped however the engine spells its columns.
            // Those three may differ between two lines that are otherwise the same.
            const QString k = column.toLower();
            if (k == QLatin1String("requestnum") || k == QLatin1String("refnum") || k == QLatin1String("transdate"))
                continue;
            // Names are collected and not compared one by one, so a failure reports all the
            // differing columns at once.
            if (rs.row(0).text(column) != rs.row(1).text(column))
                differ << column;
        }
        QCOMPARE(differ, QStringList());
        // Confirms the order of the rows; the line after it checks that the reader's fee was
        // really stored, since two lines that both lost it would have matched.
        QCOMPARE(rs.row(1).text(QStringLiteral("RefNum")), QStringLiteral("W9"));
        QCOMPARE(rs.row(0).money(QStringLiteral("ReaderFee")), Money::fromCents(7550));
    }

    void masterLineKeepsTrailingArgumentsOptional()
    {
        // The late-charge window sends 21 arguments; the rest read as empty.
        c().call(QStringLiteral("laboratory..lab_appendlabmaster"), masterArgs().mid(0, 21));
        const Recordset rs = c().query(QStringLiteral("SELECT RequestDate, ORNum, GeneralRemarks, Quantity FROM LABORATORY..tbLabMaster"));
        QCOMPARE(rs.rowCount(), 1);
        // The date travels as the text "12/12/2026 09:30 AM" and must come back as a date and
        // time, not merely as the same text.
        QCOMPARE(rs.first().dateTime(QStringLiteral("RequestDate")), QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        QCOMPARE(rs.first().text(QStringLiteral("ORNum")), QString());
        // A master line and a profile member line for the same exam stand together.
        c().call(QStringLiteral("laboratory..lab_appendlabmaster"), masterArgs(17, QStringLiteral("LIPID")));
        // The second call differs from the first in position 17, the profile. Charge slip and exam
        // code are equal, so these two together must not be treated as a unique key.
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("RefNum = 'C9L' AND ItemID = 'CBC'")), 2);
    }

    void usedNumbersAreFoundWhereverTheyStand_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<bool>("used");
        // Without an insert no table holds C77L, so the search must come back empty.
        QTest::newRow("free") << QString() << false;
        QTest::newRow("laboratory master") << "INSERT INTO LABORATORY..tbLabMaster (RefNum) VALUES ('C77L')" << true;
        // Stored in lower case and searched in upper case: a number counts as used whatever its
        // case.
        QTest::newRow("out-patient bill") << "INSERT INTO BILLING..tbBillOPDailyOut (RefNum) VALUES ('c77l')" << true;
        QTest::newRow("cash assessment") << "INSERT INTO BILLING..tbCashAssessment (RefNum) VALUES ('C77L')" << true;
        // The station table keeps the number in ReferenceNum, where the other three call it
        // RefNum.
        QTest::newRow("station line") << "INSERT INTO STATION..tbNurseCommunicationFile (ReferenceNum) VALUES ('C77L')" << true;
        // C770L begins with C77 but is another number, so the comparison has to be on the whole
        // text.
        QTest::newRow("another number") << "INSERT INTO LABORATORY..tbLabMaster (RefNum) VALUES ('C770L')" << false;
    }
    void usedNumbersAreFoundWhereverTheyStand()
    {
        QFETCH(QString, insert);
        QFETCH(bool, used);
        if (!insert.isEmpty())
            c().execute(insert);
        // Any row in the answer means that the number is taken. The blanks around C77L must be
        // ignored, or a used number would pass as free.
        QCOMPARE(!c().call(QStringLiteral("Verifiy_Chargeslip"), {QStringLiteral(" C77L ")}).isEmpty(), used);
        // An empty number is never reported as used, also when one of the tables has a line in it.
        QVERIFY(c().call(QStringLiteral("Verifiy_Chargeslip"), {QString()}).isEmpty());
    }

    void seriesIsSetAndMoved()
    {
        // The first call finds no row for the employee and has to create it; the second has to
        // move that same row from 1233 to 1299.
        c().call(QStringLiteral("laboratory..Update_Chargeslip"), {QStringLiteral("1002"), QStringLiteral("1233")});
        c().call(QStringLiteral("laboratory..Update_Chargeslip"), {QStringLiteral("1002"), QStringLiteral("1299")});
        const Recordset rs = c().query(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbChargeslip WHERE EmployeeID = '1002'"));
        // A second row for the employee would leave it open which of the two numbers is current.
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.first().integer(QStringLiteral("ChargeSlip")), 1299);
    }

    void closedAccountsRefuseCharges_data()
    {
        // A dash means that no closing row is inserted. The empty string cannot serve for that,
        // because as a DepartmentID it closes the account for all departments.
        QTest::addColumn<QString>("closedFor");
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("closed");
        QTest::newRow("open") << QStringLiteral("-") << "LB" << false;
        QTest::newRow("closed for every department") << QString() << "LB" << true;
        // Stored as LB and asked for as lb: the department is matched without regard to case.
        QTest::newRow("closed for the laboratory") << "LB" << "lb" << true;
        QTest::newRow("closed for the blood bank only") << "BBK" << "LB" << false;
    }
    void closedAccountsRefuseCharges()
    {
        QFETCH(QString, closedFor);
        QFETCH(QString, department);
        QFETCH(bool, closed);
        if (closedFor != QLatin1String("-"))
            c().execute(QStringLiteral("INSERT INTO BILLING..tbBillAccountClosed (IdNum, DepartmentID) VALUES ('2026000101', ?)"), {closedFor});
        // A row in the answer means closed, so an open account gives an empty recordset.
        QCOMPARE(!c().call(QStringLiteral("Laboratory..Lab_CheckClearance"), {QStringLiteral("2026000101"), department}).isEmpty(), closed);
        // The neighbouring patient number has no closing row in any of the cases and must stay
        // open, which shows that the test looks at the patient and not just at the department.
        QVERIFY(c().call(QStringLiteral("Laboratory..Lab_CheckClearance"), {QStringLiteral("2026000102"), department}).isEmpty());
    }

    void assessmentItemsAndTheCashLink()
    {
        // A complete item of 24 arguments. Position 1 is the exam code, 2 the amount, 15 the
        // charge slip; the last two are the barcode and the remark.
        QVariantList item{QStringLiteral("AQUINO, ROSALIE M."), QStringLiteral("HBA1C"), QStringLiteral("900.5"), QStringLiteral("1002"),
                          QDateTime(QDate(2026, 12, 12), QTime(11, 0)), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("101"),
                          QString(), QString(), QStringLiteral("01"), QStringLiteral("N"), QStringLiteral("0"), QStringLiteral("0"),
                          QStringLiteral("H0777"), QStringLiteral("LB5401"), QStringLiteral("261187P"), QStringLiteral("LB"),
                          QStringLiteral("SALVADOR, ERNESTO"), QString(), QStringLiteral("0"), QStringLiteral("0"),
                          QStringLiteral("HLB540101"), QStringLiteral("FASTING")};
        c().call(QStringLiteral("Laboratory..LAB_AssessmentEntry"), item);
        const Recordset rs = c().query(QStringLiteral("SELECT Amount, RefNum, Barcode, Remarks, Posted FROM BILLING..tbCashAssessment"));
        QCOMPARE(rs.rowCount(), 1);
        // "900.5" is read as 900.50, that is 90050 cents.
        QCOMPARE(rs.first().money(QStringLiteral("Amount")), Money::fromCents(90050));
        QCOMPARE(rs.first().text(QStringLiteral("Barcode")), QStringLiteral("HLB540101"));
        QCOMPARE(rs.first().text(QStringLiteral("Remarks")), QStringLiteral("FASTING"));
        // Exam code and charge slip together pick the item. With the exam code alone the procedure
        // refuses, as a row of postingProceduresRefuseBadValues shows.
        c().call(QStringLiteral("laboratory..lab_updatecashcommunication"), {QStringLiteral("HBA1C"), QStringLiteral("LB5401")});
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("Posted = 1")), 1);
        // Taken up once only.
        QVERIFY_THROWS_EXCEPTION(DbError, c().call(QStringLiteral("laboratory..lab_updatecashcommunication"),
                                                   {QStringLiteral("HBA1C"), QStringLiteral("LB5401")}));
    }

    void logbookAndPrintedChargeSlipLines()
    {
        c().call(QStringLiteral("laboratory..lab_appendnurselogbook"),
                 {QStringLiteral("H1"), QStringLiteral("2026000101"), QStringLiteral("UA"), QStringLiteral("120"), QStringLiteral("1"),
                  QDateTime(QDate(2026, 12, 12), QTime(9, 30)), QStringLiteral("LB"), QStringLiteral("1002"), QStringLiteral("C9L"),
                  QStringLiteral("URINALYSIS"), QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("05"), QStringLiteral("-1"),
                  QStringLiteral("-1")});
        // The last two arguments are sent as the text -1. The count finds the line only if the
        // negative value is stored unchanged and not turned into 1.
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseLogbook"), QStringLiteral("RefNum = 'C9L' AND Transplant = -1")), 1);
        // The same line is saved for two users. It must be kept under each user's own number, so
        // 1002 finds one line and not two.
        for (const char* user : {"1002", "1003"})
            c().call(QStringLiteral("laboratory..lab_savechargeslip2"),
                     {QStringLiteral("CBC"), QStringLiteral("COMPLETE BLOOD COUNT"), QStringLiteral("1"), QStringLiteral("350"), QString(),
                      QLatin1String(user)});
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabChargeSlip"), QStringLiteral("UserID = '1002'")), 1);
    }

    // A quantity handed on typed (a Quantity, a whole number) reaches the
    // column as it is; one typed as text is read exactly; what is not a
    // quantity above zero is refused whichever way it comes.
    void quantityArgumentReadExactly_data()
    {
        QTest::addColumn<QVariant>("quantity");
        // The expected column value times 100, so 2.50 is written as 250. Zero can stand for a
        // refusal because a quantity of zero is itself refused.
        QTest::addColumn<qint64>("hundredths");  // 0: refused
        // An eight-digit whole number must arrive with all its digits; a detour through a rounded
        // or exponent form of the number would change it.
        QTest::newRow("a Quantity") << QVariant::fromValue(databases::Quantity::whole(26001201)) << qint64(2600120100);
        QTest::newRow("a Quantity with places") << QVariant::fromValue(databases::Quantity::hundredths(150)) << qint64(150);
        // The largest whole number among the accepted rows. One more, 10000000000, is refused
        // further down, which fixes the limit from both sides.
        QTest::newRow("a whole number") << QVariant(qint64(9999999999)) << qint64(999999999900);
        // Blanks around the text are ignored, and 2.50 becomes exactly 250 hundredths.
        QTest::newRow("text") << QVariant(QStringLiteral(" 2.50 ")) << qint64(250);
        QTest::newRow("a zero Quantity") << QVariant::fromValue(databases::Quantity::whole(0)) << qint64(0);
        QTest::newRow("a negative number") << QVariant(-3) << qint64(0);
        QTest::newRow("a number beyond the column") << QVariant(qint64(10000000000)) << qint64(0);
        // Above zero as typed, but 0.00 at two places. The test for zero must therefore come after
        // the rounding, or a line with no quantity would be stored.
        QTest::newRow("text, rounds to zero") << QVariant(QStringLiteral("0.001")) << qint64(0);
        QTest::newRow("text, not a number") << QVariant(QStringLiteral("two")) << qint64(0);
    }
    void quantityArgumentReadExactly()
    {
        QFETCH(QVariant, quantity);
        QFETCH(qint64, hundredths);
        const QVariantList args{QStringLiteral("CBC"), QStringLiteral("COMPLETE BLOOD COUNT"), quantity, QStringLiteral("350"), QString(),
                                QStringLiteral("1002")};
        // The refused rows end here, after showing that nothing was written; the query further
        // down needs a stored line.
        if (hundredths == 0) {
            QVERIFY_THROWS_EXCEPTION(DbError, c().call(QStringLiteral("laboratory..lab_savechargeslip2"), args));
            QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabChargeSlip")), 0);
            return;
        }
        c().call(QStringLiteral("laboratory..lab_savechargeslip2"), args);
        // Quantity has two decimal places like an amount, so reading it as money gives the
        // hundredths as a whole number and avoids a comparison of floating-point values.
        QCOMPARE(c().query(QStringLiteral("SELECT Quantity FROM LABORATORY..tbLabChargeSlip")).first().money(QStringLiteral("Quantity")).cents(),
                 hundredths);
    }

    void demoHospitalHasWorkWaiting()
    {
        // Used in place of addLines: the checks below give lower bounds and not exact counts, so
        // the demo data can grow without breaking them.
        m_db->loadDemo();
        const Recordset ward = c().call(QStringLiteral("laboratory..LAB_Get_NursingRequests"), {QStringLiteral("1"), QString()});
        // A patient can have several waiting lines, so the numbers at position 1 go into a set and
        // are counted once each.
        QSet<QString> patients;
        int stat = 0;
        for (const Row r : ward) {
            patients.insert(r.text(1));
            stat += r.text(3) == QLatin1String("Y");
        }
        QVERIFY(patients.size() >= 3);
        // STAT lines and ordinary ones must both occur, so that the demo list shows the two kinds
        // side by side.
        QVERIFY(stat > 0 && stat < ward.rowCount());
        // The polls are called with the department alone, so the two arguments after it may be
        // left off.
        QVERIFY(c().call(QStringLiteral("LABORATORY..Lab_CheckCommRequestsER"), {QStringLiteral("LB")}).first().integer(QStringLiteral("TotalRequests")) > 0);
        QVERIFY(c().call(QStringLiteral("LABORATORY..Lab_CheckCommRequestsOPD"), {QStringLiteral("LB")}).first().integer(QStringLiteral("TotalRequests")) > 0);
        QVERIFY(!c().call(QStringLiteral("laboratory..LAB_Get_NursingRequests"), {QStringLiteral("2"), QString()}).isEmpty());
        // The demo counters give numbers that are free.
        QVERIFY(c().call(QStringLiteral("Verifiy_Chargeslip"), {QStringLiteral("C1201L")}).isEmpty());
    }
};

// TestRequests is declared in a source file and not in a header, so the code moc generates for its
// Q_OBJECT macro has to be included below, where the class is already complete.
LAB_TEST_MAIN(TestRequests)
#include "tst_requests.moc"
