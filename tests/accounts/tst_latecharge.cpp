// Late charges without widgets: the rows a late charge writes on the one
// charge posting (master, the right bill table, the "MD" line only with a
// reader, the counting logbook row, profiles), its numbering, a failure in
// the middle rolling everything back, the typed-cell checks and the billed
// patients' search.
#include "accounts/latecharge.h"
#include "charging/common/counterposting.h"
#include "charging/posting/postingfixture.h"
#include "charging/posting/wardposting.h"
#include "platform/db/procedures.h"
#include "support/golden.h"

using namespace lab;
using namespace lab::db;
using namespace lab::accounts;
using namespace lab::test::postingfixture;

namespace {

// The two employee numbers differ on purpose: 1002 is signed in and 1001 does the charging, so the
// read-back can tell which of them lands where. The master and logbook rows are expected to carry
// 1002, the bill lines and the user log 1001. Giving both the same number would leave those checks
// unable to catch a mix-up.
LateChargeHeader lateHeader(const QString& idNum = kId)
{
    LateChargeHeader h;
    h.hospNum = L("H0501");
    h.idNum = idNum;
    h.room = L("301");
    h.doctorId = L("101");
    h.studyAccount = L("ST-01");
    h.signedInEmployee = L("1002");
    h.chargingEmployee = L("1001");
    return h;
}

// The amount is worked out here from price and quantity, because the posting is handed finished
// lines. FBS at 180.50 with a quantity of 2 gives 361.00, the 36100 cents expected on its master
// row. A test that changes price or quantity afterwards has to set the amount again itself.
LateChargeLine lateLine(const char* code, const char* amountEach, int quantity = 1)
{
    LateChargeLine l;
    l.code = L(code);
    l.exam = L(code);
    l.type = L("ROUTINE");
    l.specimenId = L("01");
    l.quantity = quantity;
    l.itemPrice = l.price = Money::fromText(L(amountEach));
    l.amount = l.price * quantity;  // as the window's model computes it
    return l;
}

// A STAT line read by a reader, a profile and a routine line of two.
QList<LateChargeLine> lateLines()
{
    // The order matters to the tests that use this list. The read-back expects its rows in this
    // sequence, and the rollback test relies on FBS being last, so that a refusal on FBS comes
    // when CBC and LIPID have gone before it.
    QList<LateChargeLine> lines{lateLine("CBC", "350"), lateLine("LIPID", "900", 1), lateLine("FBS", "180.50", 2)};
    lines[0].type = L("STAT");
    lines[0].readerCode = L("104");
    lines[0].fee = Money::fromCents(15000);
    lines[1].specimenId = L("02");
    return lines;
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so the tests share no
// posted rows and no used numbers. Counts can therefore be compared with fixed figures such as 0,
// 3 or C42L, whatever ran before.
class TestLateCharge : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Dereferences m_db, so it can be used only between init and cleanup. The reference must not
    // be kept past a test, because cleanup destroys the database behind it.
    Connection& c() { return m_db->conn(); }

    // Compares against 0 rather than against a count taken earlier, so it relies on the fixture
    // leaving these tables empty. A failing QCOMPARE returns from this helper alone and the
    // calling test carries on, which is why the call belongs at the end of a test. The slip
    // counter is left out because a failed charge still spends its number.
    void verifyNothingPosted()
    {
        for (const char* t : {"LABORATORY..tbLabMaster", "BILLING..tbBillDailyBill", "BILLING..tbBillOPDailyOut", "STATION..tbNurseLogbook"})
            QCOMPARE(test::countRows(c(), L(t)), 0);
        // The user log is filtered by its remark instead of being expected empty, so entries of
        // another kind do not disturb the check.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'RECEIVABLE%'")), 0);
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        // The clock is fixed before the fixture runs, so anything the fixture or the posting dates
        // by this connection's clock is the same on each run.
        c().pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        fixture(c());
    }
    void cleanup() { m_db.reset(); }

    void lateChargeReadsBack()
    {
        // The last argument selects the numbering: false takes the plain counter, which gives
        // numbers like C42L, and true the long invoice format that numbering() exercises.
        const posting::PostingResult r = postLateCharge(c(), lateHeader(), lateLines(), false);
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        QCOMPARE(r.refNum, L("C42L"));

        // Master: the plain rows as charged, the profile by its members at
        // their ProfFeeE, each member with the list's own specimen; the
        // signed-in user; remarks, station request and doctor name empty.
        const Recordset m = c().query(L("SELECT ItemID, Amount, Quantity, Stat, ProfileID, SpecimenID, ReaderID, ReaderFee, UserID, "
                                        "PatientType, Remarks, NurseRequestNum, DoctorName FROM LABORATORY..tbLabMaster "
                                        "WHERE RefNum = 'C42L' ORDER BY RequestNum"));
        // Three grid rows become four master rows: CBC and FBS give one each, while LIPID is
        // replaced by its members CHOL and TRIG. LIPID itself shows up only in the ProfileID of
        // the member rows.
        QCOMPARE(m.rowCount(), 4);
        const QStringList items{L("CBC"), L("CHOL"), L("TRIG"), L("FBS")};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(m.row(i).text(L("ItemID")), items[i]);
            QCOMPARE(m.row(i).text(L("UserID")), L("1002"));
            QCOMPARE(m.row(i).text(L("PatientType")), L("I"));
            QCOMPARE(m.row(i).text(L("Remarks")), QString());
            QCOMPARE(m.row(i).text(L("NurseRequestNum")), QString());
            QCOMPARE(m.row(i).text(L("DoctorName")), QString());
        }
        QCOMPARE(m.row(0).text(L("Stat")), L("Y"));
        QCOMPARE(m.row(0).money(L("Amount")), Money::fromCents(35000));
        QCOMPARE(m.row(0).text(L("ReaderID")), L("104"));
        QCOMPARE(m.row(0).money(L("ReaderFee")), Money::fromCents(15000));
        // The member carries its own fee of 80.50. The 900.00 typed on the LIPID line is not
        // spread over the members; it appears on the bill instead.
        QCOMPARE(m.row(1).money(L("Amount")), Money::fromCents(8050));
        QCOMPARE(m.row(1).text(L("ProfileID")), L("LIPID"));
        QCOMPARE(m.row(1).text(L("SpecimenID")), L("09"));
        QCOMPARE(m.row(2).text(L("SpecimenID")), QString());  // the list's, not the profile line's 02
        QCOMPARE(m.row(2).integer(L("Quantity")), 1);
        QCOMPARE(m.row(3).integer(L("Quantity")), 2);
        QCOMPARE(m.row(3).money(L("Amount")), Money::fromCents(36100));
        QCOMPARE(m.row(3).text(L("Stat")), L("N"));

        // Bill: an admission's table; the profile once; the reader's "MD"
        // line naming the requesting doctor; the study account and the
        // charging employee on every line.
        const Recordset b = c().query(L("SELECT ItemID, RevenueID, Quantity, Amount, UserID, DoctorID, StudyAccount FROM BILLING..tbBillDailyBill "
                                        "WHERE RefNum = 'C42L' ORDER BY BillLineID"));
        // The bill also has four rows, but for another reason than the master: three grid rows
        // plus one line for the reader's fee of CBC. The reader's line comes directly after the
        // exam it belongs to, so the order is CBC, 104, LIPID, FBS.
        QCOMPARE(b.rowCount(), 4);
        QCOMPARE(b.row(0).text(L("ItemID")), L("CBC"));
        QCOMPARE(b.row(1).text(L("ItemID")), L("104"));
        QCOMPARE(b.row(1).text(L("RevenueID")), L("MD"));  // not the doctor's own revenue code PF
        QCOMPARE(b.row(1).money(L("Amount")), Money::fromCents(15000));
        QCOMPARE(b.row(2).text(L("ItemID")), L("LIPID"));
        QCOMPARE(b.row(2).money(L("Amount")), Money::fromCents(90000));
        // The reader's line at index 1 is covered as well: its ItemID is the reader 104, yet its
        // DoctorID must still be 101, the doctor of the header.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(b.row(i).text(L("DoctorID")), L("101"));
            QCOMPARE(b.row(i).text(L("StudyAccount")), L("ST-01"));
            QCOMPARE(b.row(i).text(L("UserID")), L("1001"));
        }
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillOPDailyOut")), 0);

        // One counting logbook row per grid row; no barcodes; the station's
        // lines untouched; the log line under the charging employee.
        const Recordset lb = c().query(L("SELECT ItemID, Amount, Quantity, RevenueID, Description, UserID, Stat FROM STATION..tbNurseLogbook "
                                         "ORDER BY LogbookID"));
        // The logbook follows the grid and not the master, so the profile stays one row under its
        // own code. The quantity is 1 even for FBS, which was charged twice, and the amount is
        // zero, so these rows count requests without adding to any sum.
        QCOMPARE(lb.rowCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lb.row(i).money(L("Amount")), Money());
            QCOMPARE(lb.row(i).integer(L("Quantity")), 1);
            QCOMPARE(lb.row(i).text(L("RevenueID")), QString());
            QCOMPARE(lb.row(i).text(L("Description")), QString());
            QCOMPARE(lb.row(i).text(L("UserID")), L("1002"));
        }
        QCOMPARE(lb.row(1).text(L("ItemID")), L("LIPID"));
        QCOMPARE(lb.row(0).text(L("Stat")), L("Y"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabBarcode")), 0);
        // The three lines come from the fixture. COALESCE lets a null status count as an empty
        // one, and a posting that marked one of the lines would bring the count below 3.
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("COALESCE(RecordStatus, '') = ''")), 3);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Userid = '1001' AND Remarks = 'RECEIVABLE ENTRY C42L'")), 1);
    }

    // The charge slip prints what was billed: the exams, the profile once at
    // its price, the reader's fee.
    void chargeSlipPrintsBilledItems()
    {
        // Gives reader 104 a fixed first name before posting and printing, so the data behind the
        // stored slip text is settled by this test.
        c().execute(L("UPDATE BUILD_FILE..tbCoDoctor SET FirstName = 'LUIS' WHERE DoctorID = '104'"));
        // The slip is rendered from the rows this posting wrote, found through r.refNum, so a
        // change in the posting can alter the printed text just as a change in the template can.
        // Check which of the two moved before replacing the stored text.
        const posting::PostingResult r = postLateCharge(c(), lateHeader(), lateLines(), false);
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        test::compareGolden(QStringLiteral(LAB_ACCOUNTS_TEST_DIR "/golden"), QStringLiteral("LabChargeslip_NewFormat_latecharge.txt"),
                            reporting::toText(*test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR),
                                                                    QStringLiteral("LabChargeslip_NewFormat.rpt"), QStringLiteral("Laboratory"),
                                                                    posting::chargeSlipValues(L("12 MABINI ST., MANILA"), kId, r.refNum))));
    }

    // A registration's lines go to the out-patient bill; no reader, no
    // "MD" line.
    void registrationBillsOutPatientTable()
    {
        QList<LateChargeLine> lines{lateLine("UA", "120")};
        const posting::PostingResult r = postLateCharge(c(), lateHeader(L("26-0410B")), lines, false);
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill")), 0);
        const Recordset b = c().query(L("SELECT ItemID, RevenueID, PatientType FROM BILLING..tbBillOPDailyOut"));
        QCOMPARE(b.rowCount(), 1);
        QCOMPARE(b.first().text(L("RevenueID")), L("LB"));
        QCOMPARE(b.first().text(L("PatientType")), L("O"));
    }

    // Plain counter, or the invoice format by the patient id; a number
    // already used is skipped, in every scheme.
    void numbering_data()
    {
        // The used column holds a number that is already taken, or nothing. The counter column
        // names the field of tbLabSlip that the scheme draws from, and counterAfter is its value
        // once the charge is posted.
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<QString>("idNum");
        QTest::addColumn<int>("chargeSlip");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<int>("counterAfter");
        QTest::newRow("plain counter") << false << kId << 41 << QString() << L("C42L") << L("ChargeSlip") << 42;
        // With the counter at 99 the next number is 100, written as LB1 and twelve digits. That
        // one is taken, so 101 is used and the counter stops at 101.
        QTest::newRow("invoice, letters: LB1, 100 used") << true << L("A12") << 99 << L("LB1000000000100") << L("LB1000000000101")
                                                         << L("ChargeSlip") << 101;
        // This scheme draws from ChargeSlipIn, which the test does not set, so the row depends on
        // the value the fixture leaves there. The 41 put into ChargeSlip has no bearing on the
        // expected number.
        QTest::newRow("invoice, admission: LB2, next used") << true << kId << 41 << L("LB2000000000008") << L("LB2000000000009")
                                                            << L("ChargeSlipIn") << 9;
        // From 41 the next number would be C42L. It is taken, so the charge becomes C43L and the
        // counter ends at 43: the skipped number is spent as well.
        QTest::newRow("plain counter, next used") << false << L("26-0410B") << 41 << L("C42L") << L("C43L") << L("ChargeSlip") << 43;
    }
    void numbering()
    {
        QFETCH(bool, invoice);
        QFETCH(QString, idNum);
        QFETCH(int, chargeSlip);
        QFETCH(QString, used);
        QFETCH(QString, expected);
        QFETCH(QString, counter);
        QFETCH(int, counterAfter);
        // Has to run before the posting, which reads the counter. The update names no row, so it
        // applies to the whole of tbLabSlip.
        c().execute(L("UPDATE LABORATORY..tbLabSlip SET ChargeSlip = ?"), {chargeSlip});
        // The taken number is planted under a different patient, which shows that a number counts
        // as used whoever holds it.
        if (!used.isEmpty())
            c().execute(L("INSERT INTO LABORATORY..tbLabMaster (RefNum, IdNum, ItemID) VALUES (?, 'OTHER', 'UA')"), {used});
        const posting::PostingResult r = postLateCharge(c(), lateHeader(idNum), {lateLine("UA", "120")}, invoice);
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        QCOMPARE(r.refNum, expected);
        // A column name cannot be bound as a parameter, so it is put into the statement as text.
        // The names come from the data rows above.
        QCOMPARE(c().scalar(L("SELECT %1 FROM LABORATORY..tbLabSlip").arg(counter)).toInt(), counterAfter);
    }

    // A profile's member list ends at its first empty member; an empty
    // profile writes no master line but is still billed and logged.
    void profileMembers_data()
    {
        QTest::addColumn<QString>("members");
        QTest::addColumn<QStringList>("masters");
        // UA stands behind the gap, so it would appear among the masters if the reading skipped an
        // empty member instead of stopping there.
        QTest::newRow("third member empty") << L("CHOL,TRIG,,UA") << QStringList{L("CHOL"), L("TRIG")};
        QTest::newRow("empty profile") << QString() << QStringList{};
    }
    void profileMembers()
    {
        QFETCH(QString, members);
        QFETCH(QStringList, masters);
        // Clears the fixture's profile members first, so the ones inserted below are the whole
        // list.
        c().execute(L("DELETE FROM BUILD_FILE..tbCoLabProfileDetail"));
        int counter = 0;
        // KeepEmptyParts preserves the gap: "CHOL,TRIG,,UA" is stored as counters 1 to 4 with an
        // empty exam at 3. Without it UA would move up to 3 and the case would test nothing. An
        // empty text still splits into one empty part, which is why the check inside the loop is
        // needed to leave the profile without any rows.
        for (const QString& m : members.split(QLatin1Char(','), Qt::KeepEmptyParts))
            if (!members.isEmpty())
                c().execute(L("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID, SpecimenID, FixedSpecimen) "
                              "VALUES ('LIPID', ?, ?, '', 0)"),
                            {++counter, m});
        QList<LateChargeLine> lines{lateLine("LIPID", "900")};
        // A reader is set on the profile line itself, so the test also shows that the fee is
        // billed when the profile has no member to write to the master.
        lines[0].readerCode = L("105");
        lines[0].fee = Money::fromCents(5000);
        const posting::PostingResult r = postLateCharge(c(), lateHeader(), lines, false);
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        QStringList written;
        for (const Row row : c().query(L("SELECT ItemID FROM LABORATORY..tbLabMaster ORDER BY RequestNum")))
            written << row.text(L("ItemID"));
        QCOMPARE(written, masters);
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill"), L("ItemID = 'LIPID' AND RevenueID = 'LB'")), 1);
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill"), L("ItemID = '105' AND RevenueID = 'MD'")), 1);
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseLogbook"), L("ItemID = 'LIPID'")), 1);
    }

    // A statement refused on the third row: nothing of the charge stays, the
    // number is spent.
    void failureOnThirdRowRollsBack()
    {
        // Declared outside the block so that the result outlives the refusal. The block limits the
        // refusal to the posting, and the checks that follow run after it has ended.
        posting::PostingResult r;
        {
            const test::ScopedInsertRefusal failing(c(), L("STATION..tbNurseLogbook"), L("ItemID"), L("FBS"), L("logbook refused"));
            r = postLateCharge(c(), lateHeader(), lateLines(), false);
        }
        QVERIFY(!r.posted());
        QCOMPARE(r.message, L("Error encountered while saving data!"));
        QCOMPARE(r.title, L("Save Error"));
        // The number is still reported for a failed charge, and the counter stays at 42. The draw
        // of the number is therefore not undone with the rows, and the next charge will leave a
        // gap instead of reusing C42L.
        QCOMPARE(r.refNum, L("C42L"));
        QCOMPARE(c().scalar(L("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toInt(), 42);
        verifyNothingPosted();
    }

    void quantityCheck_data()
    {
        // The quantity column is what the cell should hold afterwards. On the refused rows it is
        // 1, so a refused entry falls back to 1 and not to the typed value or zero. The problem is
        // passed as an int, which spares the enum a metatype declaration.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("maxQty");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<int>("fault");
        QTest::newRow("within the maximum") << L("3") << 5 << 3 << int(pricing::QuantityProblem::None);
        QTest::newRow("no maximum") << L("40") << 0 << 40 << int(pricing::QuantityProblem::None);
        QTest::newRow("not a number") << L("abc") << 5 << 1 << int(pricing::QuantityProblem::Unreadable);
        QTest::newRow("decimals") << L("2.5") << 5 << 1 << int(pricing::QuantityProblem::Invalid);
        QTest::newRow("zero") << L("0") << 5 << 1 << int(pricing::QuantityProblem::Invalid);
        QTest::newRow("negative") << L("-1") << 5 << 1 << int(pricing::QuantityProblem::Invalid);
        QTest::newRow("above the line's maximum") << L("6") << 5 << 1 << int(pricing::QuantityProblem::AboveMaximum);
        // A maximum of 0 means no limit, as the row with 40 shows, yet this entry is still
        // reported as above the maximum, because it does not fit an int, which ends at 2147483647.
        QTest::newRow("too large to hold") << L("99999999999999") << 0 << 1 << int(pricing::QuantityProblem::AboveMaximum);
    }
    void quantityCheck()
    {
        QFETCH(QString, typed);
        QFETCH(int, maxQty);
        QFETCH(int, quantity);
        QFETCH(int, fault);
        const pricing::QuantityCheck q = pricing::checkQuantity(typed, maxQty, entry::counterQuantityRules);
        QCOMPARE(int(q.quantity), quantity);
        QCOMPARE(int(q.problem), fault);
    }

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("cents");
        // The grouping comma is accepted and a single decimal counts as tenths: 1,250.5 is
        // 1250.50, or 125050 cents.
        QTest::newRow("number") << L("1,250.5") << true << qint64(125050);
        QTest::newRow("zero") << L("0") << true << qint64(0);
        QTest::newRow("negative") << L("-5") << false << qint64(0);
        QTest::newRow("text") << L("abc") << false << qint64(0);
        QTest::newRow("empty") << QString() << false << qint64(0);
        // Readable as a number, unlike abc, but refused for its size. The cents given on the
        // refused rows are not compared, because there is no amount to read.
        QTest::newRow("beyond the column") << L("1e20") << false << qint64(0);
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(qint64, cents);
        const std::optional<Money> m = typedAmount(typed);
        QCOMPARE(m.has_value(), accepted);
        if (m)
            QCOMPARE(m->cents(), cents);
    }

    // The one total: amounts plus fees; a grid without a line, or a line
    // whose code is not a number, is refused.
    void totalAndValidation()
    {
        // The codes are numeric here because firstInvalidLine asks for that. postLateCharge does
        // not: the tests above post CBC and UA without trouble, so this check is up to the caller.
        QList<LateChargeLine> lines{lateLine("10", "100", 3), lateLine("11", "50.25")};
        lines[1].fee = Money::fromCents(20000);
        charging::ChargeEntry entry(charging::EntryPreset::of(charging::ChargingWindow::LateCharge));
        entry.lines = lines;
        // The lines are assigned directly, so the entry has to be recomputed before its total is
        // read. 3 x 100.00 plus 50.25 plus the fee of 200.00 gives 550.25.
        entry.recompute();
        QCOMPARE(totalText(entry.total()), L("P 550.25"));
        // The result is an index: -1 when no line is at fault, otherwise the first bad line. An
        // empty grid gives 0, so test against -1 and do not assume that the index points at an
        // existing line.
        QCOMPARE(firstInvalidLine(lines), -1);
        QCOMPARE(firstInvalidLine({}), 0);
        lines[1].code = L("CBC");
        QCOMPARE(firstInvalidLine(lines), 1);
    }

    void cdfAmounts_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << L("0.00");
        // A negative amount is put in parentheses without a minus sign, so -2000 cents reads
        // (20.00).
        QTest::newRow("negative") << qint64(-2000) << L("(20.00)");
        QTest::newRow("grouped") << qint64(123450) << L("1,234.50");
    }
    void cdfAmounts()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(cdfAmountText(Money::fromCents(cents)), text);
    }

    // The reader's fee follows the admission's room class A to E; another
    // class or none keeps the line's fee.
    void readerFeeByRoomClass_data()
    {
        QTest::addColumn<QString>("roomClass");
        QTest::addColumn<qint64>("cents");
        // Fees are stored in whole units and compared in cents: ProfFeeA of 300 gives 30000 and
        // ProfFeeE of 50 gives 5000. The 1234 of the other rows matches neither, so keeping the
        // line's fee cannot be mistaken for a class fee.
        QTest::newRow("A") << L("A") << qint64(30000);
        QTest::newRow("e lower case") << L("e") << qint64(5000);
        QTest::newRow("suite") << L("S") << qint64(1234);
        QTest::newRow("registration") << QString() << qint64(1234);
    }
    void readerFeeByRoomClass()
    {
        QFETCH(QString, roomClass);
        QFETCH(qint64, cents);
        // The fees must be in the table before LoadExam reads the exam.
        c().execute(L("UPDATE BUILD_FILE..tbCoLabExam SET ProfFeeA = 300, ProfFeeE = 50, WithPF = 1 WHERE LabExamID = 'CBC'"));
        // shared_from_this works only on a connection that a shared_ptr already owns, so this
        // would fail with one created on the stack.
        clsLoadExam exam(c().shared_from_this());
        exam.LoadExam(L("CBC"));
        QCOMPARE(readerFeeForRoom(exam, roomClass, Money::fromCents(1234)).cents(), cents);
    }

    // Billed admissions and registrations by number or last-name prefix;
    // the name is matched literally; an age of 0 is asked of the server.
    void billedPatients()
    {
        // Replaces the December clock of init, because the expected ages hang on this date. From
        // 10 January 1990 to 15 June 2026 is 36 years, and from 3 January to 15 June 2026 is five
        // full months, hence 5 MOS.
        c().pinClock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        c().execute(L("UPDATE PATIENT_DATA..tbMaster SET BirthDate = ?, CivilStatus = '2' WHERE HospNum = 'H0501'"),
                    {QDateTime(QDate(1990, 1, 10), QTime(0, 0))});
        c().execute(L("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ? WHERE IdNum = ?"), {QDateTime(QDate(2026, 6, 1), QTime(8, 0)), kId});
        c().execute(L("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, BirthDate) VALUES "
                      "('H0502', 'SANTOS%', 'BABY', '', ?), ('H0503', 'SANTOSA', 'LUZ', 'R', NULL)"),
                    {QDateTime(QDate(2026, 1, 3), QTime(0, 0))});
        // Three dates are bound for two rows: admission and billing for 26-0001B, admission alone
        // for 26-0002B. The missing billing date is what keeps SANTOSA out of the results below.
        c().execute(L("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, BillingDate) VALUES ('26-0001B', 'H0502', ?, ?), "
                      "('26-0002B', 'H0503', ?, NULL)"),
                    {QDateTime(QDate(2026, 6, 2), QTime(8, 0)), QDateTime(QDate(2026, 6, 3), QTime(8, 0)), QDateTime(QDate(2026, 6, 2), QTime(8, 0))});

        // Typed in lower case while the names are stored in capitals, so the search must ignore
        // case. The row order is relied on below: the adult is row 0 and the baby row 1.
        Recordset rs = searchBilledPatients(c(), L("santos"));
        QCOMPARE(rs.rowCount(), 2);  // SANTOSA is not billed
        QVERIFY(rs.columnCount() >= 20);
        const BilledPatient adult = billedPatientFromRow(c(), rs, 0);
        QCOMPARE(adult.IdNum, kId);
        QCOMPARE(adult.HospNum, L("H0501"));
        QCOMPARE(adult.RoomID, L("301"));
        QCOMPARE(adult.Age, L("36"));
        QCOMPARE(adult.CivilStatus, L("2"));
        // With no address parts on file the separator between them remains, so the town is a comma
        // and a blank and not an empty text.
        QCOMPARE(adult.Town, L(", "));
        QCOMPARE(billedPatientName(adult), L("SANTOS, MARIA LOPEZ"));
        const BilledPatient baby = billedPatientFromRow(c(), rs, 1);
        QCOMPARE(baby.LastName, L("SANTOS%"));
        QCOMPARE(baby.Age, L("5 MOS"));
        QCOMPARE(baby.RoomID, QString());

        // As a wildcard the percent sign would also match plain SANTOS and give 2. Taken literally
        // it finds the one patient whose name contains it. SA%OS in the next check would likewise
        // find patients if it were a pattern.
        QCOMPARE(searchBilledPatients(c(), L("SANTOS%")).rowCount(), 1);
        QCOMPARE(searchBilledPatients(c(), L("SA%OS")).rowCount(), 0);
        QCOMPARE(searchBilledPatients(c(), kId).rowCount(), 1);
        QCOMPARE(searchBilledPatients(c(), L("26-0002B")).rowCount(), 0);
        // An empty search gives nothing, although an empty prefix would fit every name.
        QCOMPARE(searchBilledPatients(c(), QString()).rowCount(), 0);
        // A birth date that cannot be read is refused in words, not aged.
        try {
            c().call(L("Laboratory..Lab_GetAge"), {L("not a date")});
            QFAIL("an unreadable birth date was aged");
        } catch (const lab::db::DbError& e) {
            QVERIFY2(e.description().contains(L("not a date")), qPrintable(e.description()));
        }
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
LAB_TEST_MAIN(TestLateCharge)
#include "tst_latecharge.moc"
