// A counter charge through the one posting: each window's differences
// (profile members, request-form rows, logbook rows, master values, log
// remark), each numbering scheme with a used number skipped, a failure on
// line 3 that leaves nothing and costs the number, two workstations at once,
// the lines the exam table hands over, and the two print-outs (golden files).
#include "charging/common/chargeentry.h"
#include "charging/common/counterposting.h"
#include "charging/posting/postingfixture.h"
#include "charging/posting/wardposting.h"
#include "platform/db/procedures.h"
#include "support/golden.h"

#include <atomic>
#include <thread>

using namespace lab;
using namespace lab::db;
using namespace lab::posting;
using namespace lab::test::postingfixture;
using lab::charging::ChargingWindow;

namespace {
// Every connection that posts is pinned to this moment, so stored times and print-outs do not
// depend on the day the tests run.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));
QString goldenDir() { return QStringLiteral(LAB_ENTRY_TEST_DIR "/golden"); }

// A counter batch: CBC with a reader whose doctor bills "PF", the LIPID
// profile at quantity 3 on specimen 02, UA with a reader without a revenue
// code.
QList<PostingLine> counterSlip()
{
    // UA has to stay third. The failure test uses a bill procedure that turns down UA, so that CBC
    // and LIPID have already been billed when the batch breaks.
    QList<PostingLine> lines{line("CBC", "COMPLETE BLOOD COUNT", "", "350.00"), line("LIPID", "LIPID PROFILE", "", "900.00", "02"),
                             line("UA", "URINALYSIS", "", "120.00", "05")};
    lines[0].readerId = L("104");
    lines[0].readerFee = Money::fromCents(15000);
    lines[0].stat = true;
    // Changing the quantity does not touch the amount: a posting line holds both as separate
    // values, and LIPID stays at 900.00 for all 3.
    lines[1].quantity = 3;
    lines[2].readerId = L("105");
    lines[2].readerFee = Money::fromCents(5000);
    return lines;
}

// Takes the fixture's header and overrides what differs between the two counters. The apostrophes
// in the doctor, the remark and the in-patient account are deliberate test data: a statement that
// pasted them in as text would break or store them changed.
PostingHeader counterHeader(charging::ChargingWindow counter)
{
    PostingHeader h = header();
    const bool in = counter == charging::ChargingWindow::CounterInpatient;
    h.patientType = in ? L("I") : L("O");
    h.room = in ? L("301") : L("OPD");
    h.doctorName = L("DR. JOSE O'NEIL");
    h.generalRemarks = L("PATIENT'S OWN REQUEST");
    h.studyAccount = L("ST-9");
    h.requestFormAccount = in ? L("O'BRIEN HOLDINGS") : L("AC-0101");
    return h;
}
} // namespace

// Each data row runs against its own new database, built in init() and dropped in cleanup(), so
// slip numbers start from the same point every time and no test depends on another. The tests post
// through ChargeSlipPosting and then read the tables back; those on exam lines, codes, quantities
// and form values need no posting at all.
class TestCounterPosting : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // The connection belongs to the current row's database; a reference to it must not be kept
    // past cleanup().
    Connection& c() { return m_db->conn(); }

    // Chooses the numbering scheme by two switches given as text. Series wins when both are "1",
    // and "0" for both leaves the plain counter.
    void setUpScheme(const QString& series, const QString& invoice)
    {
        c().execute(L("INSERT INTO LABORATORY..tbLabSetUp (ChargeSlipSetup, UseBIRcsFormat) VALUES (?, ?)"), {series, invoice});
    }

private slots:
    // The registry is shared by the whole process, so the procedure is added once here and not for
    // each row. It takes effect only for a posting whose options name it.
    void initTestCase()
    {
        // A bill procedure that refuses the third line of a batch (UA).
        ProcedureRegistry::instance().add({L("LABORATORY.lab_testbill_refusesua"), 14, 14, true, [](Connection& c, const ProcArgs& a) {
                                               if (a.text(4).trimmed() == QLatin1String("UA"))
                                                   throw DbError(L("billing refused the line"));
                                               // Other lines go on to the real bill procedure with
                                               // their arguments unchanged. The refusal therefore
                                               // comes after true bill rows were written, which
                                               // gives the rollback something to undo.
                                               c.call(L("laboratory..lab_appendbillingcharge_new"), a.all());
                                               return Recordset();
                                           }});
    }
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        fixture(c());
        c().pinClock(kNow);
        // The members get a RateE that differs from their ProfFeeE (CHOL 120.00 against 80.50,
        // TRIG 130.00 against 90.00), so the stored amount shows which rate the posting took.
        c().execute(L("UPDATE BUILD_FILE..tbCoLabExam SET RateE = 120 WHERE LabExamID = 'CHOL'"));
        c().execute(L("UPDATE BUILD_FILE..tbCoLabExam SET RateE = 130, SectionID = '3' WHERE LabExamID = 'TRIG'"));
        // TRIG's own specimen 03 differs from the 02 on the LIPID line, so the stored specimen
        // shows whose was used.
        c().execute(L("UPDATE BUILD_FILE..tbCoLabProfileDetail SET SpecimenID = '03' WHERE ExamID = 'TRIG'"));
    }
    void cleanup() { m_db.reset(); }

    // Each window's batch read back: profile members, request-form rows
    // (profiles only with the print switch), logbook rows, bill lines, the
    // log remark; apostrophes stored as typed.
    void counterBatch_data()
    {
        QTest::addColumn<bool>("inpatient");
        QTest::addColumn<bool>("printSwitch");
        QTest::newRow("in-patient, print switch on") << true << true;
        QTest::newRow("in-patient, print switch off") << true << false;
        QTest::newRow("out-patient, print switch on") << false << true;
        QTest::newRow("out-patient, print switch off") << false << false;
    }
    void counterBatch()
    {
        QFETCH(bool, inpatient);
        QFETCH(bool, printSwitch);
        const charging::ChargingWindow counter = inpatient ? charging::ChargingWindow::CounterInpatient : charging::ChargingWindow::CounterOutpatient;
        // An earlier request form of the user goes; another user's stays.
        c().execute(L("INSERT INTO LABORATORY..tbLabRequestForm (EmployeeCode, ItemID, RefNum) VALUES ('1002', 'OLD', 'C1L'), ('1009', 'KEEP', 'C2L')"));
        // The options are built for the same counter as the header. The two must agree: the header
        // carries the patient type and the room, the options carry the window's way of posting.
        const PostingResult r =
            ChargeSlipPosting(c(), counterHeader(counter), counterSlip(), posting::counterPostingOptions(counter == charging::ChargingWindow::CounterInpatient, printSwitch, true));
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        // The first number a fresh database gives out; the later queries and the log remark rely
        // on it.
        QCOMPARE(r.refNum, L("C42L"));
        QCOMPARE(r.lastSection, L("3"));

        const Recordset m = c().query(L("SELECT ItemID, Amount, Quantity, SpecimenID, ProfileID, PatientType, RoomID, DoctorName, OPService, "
                                        "Remarks, GeneralRemarks, Stat FROM LABORATORY..tbLabMaster WHERE RefNum = 'C42L' ORDER BY RequestNum"));
        // Three lines make four rows: CBC, CHOL, TRIG and UA. The profile has no row of its own;
        // its members name it in ProfileID. The row numbers below depend on the order by
        // RequestNum.
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.row(0).text(L("PatientType")), inpatient ? L("I") : L("O"));
        QCOMPARE(m.row(0).text(L("RoomID")), inpatient ? L("301") : L("OPD"));
        // The in-patient batch leaves the doctor's name and OPService empty although the header
        // does carry a doctor; only the out-patient batch stores them.
        QCOMPARE(m.row(0).text(L("DoctorName")), inpatient ? QString() : L("DR. JOSE O'NEIL"));
        QCOMPARE(m.row(0).text(L("OPService")), inpatient ? QString() : L("1"));
        // The header's general remark must land in GeneralRemarks alone and not spill over into
        // Remarks.
        QCOMPARE(m.row(0).text(L("Remarks")), QString());
        QCOMPARE(m.row(0).text(L("GeneralRemarks")), L("PATIENT'S OWN REQUEST"));
        QCOMPARE(m.row(0).text(L("Stat")), L("Y"));
        // Profile members: in-patient at ProfFeeE, one each, their own
        // specimens; out-patient at RateE, the line's quantity, the line's
        // specimen unless the profile fixes it.
        QCOMPARE(m.row(1).text(L("ItemID")), L("CHOL"));
        QCOMPARE(m.row(2).text(L("ItemID")), L("TRIG"));
        QCOMPARE(m.row(1).text(L("ProfileID")), L("LIPID"));
        // The out-patient amount is the rate for one unit: CHOL is stored as 120.00 with quantity
        // 3, not as 360.00.
        QCOMPARE(m.row(1).money(L("Amount")), Money::fromCents(inpatient ? 8050 : 12000));
        QCOMPARE(m.row(2).money(L("Amount")), Money::fromCents(inpatient ? 9000 : 13000));
        // The line asks for 3, yet each in-patient member is stored with 1; the 3 is then found
        // only in the logbook and on the bill.
        QCOMPARE(m.row(1).integer(L("Quantity")), inpatient ? 1 : 3);
        QCOMPARE(m.row(2).integer(L("Quantity")), inpatient ? 1 : 3);
        // CHOL keeps 09 at both counters, while TRIG gives up its 03 for the line's 02 when the
        // patient is an out-patient.
        QCOMPARE(m.row(1).text(L("SpecimenID")), L("09"));
        QCOMPARE(m.row(2).text(L("SpecimenID")), inpatient ? L("03") : L("02"));
        // One barcode for each master row, so the profile counts by its two members.
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabBarcode"), L("RefNum = 'C42L'")), 4);

        // Request-form rows: single exams always, the profile with the switch,
        // under its last member's section; the type as stored, "Y" or "N".
        const Recordset rf = c().query(L("SELECT ItemID, RequestType, AccountName, SectionID, UserID2 FROM LABORATORY..tbLabRequestForm "
                                         "WHERE EmployeeCode = '1002' ORDER BY LineID"));
        // The count also proves that the planted OLD row of employee 1002 is gone; had it stayed,
        // there would be one row more.
        QCOMPARE(rf.rowCount(), printSwitch ? 3 : 2);
        QCOMPARE(rf.row(0).text(L("ItemID")), L("CBC"));
        QCOMPARE(rf.row(0).text(L("RequestType")), L("Y"));
        // The two counters fill the same column with different things, an account name for the
        // in-patient and an account code for the out-patient.
        QCOMPARE(rf.row(0).text(L("AccountName")), inpatient ? L("O'BRIEN HOLDINGS") : L("AC-0101"));
        QCOMPARE(rf.row(0).text(L("UserID2")), L("1002"));
        // With the switch on, LIPID stands between CBC and UA, so row 1 is the profile. With it
        // off, row 1 is UA and these checks would not fit.
        if (printSwitch) {
            QCOMPARE(rf.row(1).text(L("ItemID")), L("LIPID"));
            // Section 3 is the one init() gave to TRIG, the last member of the profile.
            QCOMPARE(rf.row(1).text(L("SectionID")), L("3"));
            QCOMPARE(rf.row(1).text(L("RequestType")), L("N"));
        }
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRequestForm"), L("EmployeeCode = '1009'")), 1);

        // Logbook rows: every line in-patient (the line's quantity), single
        // exams only out-patient.
        const Recordset lb = c().query(L("SELECT ItemID, Quantity, SpecimenID, PatientType FROM STATION..tbNurseLogbook ORDER BY ItemID"));
        // Sorted by ItemID the rows are CBC, LIPID, UA in-patient and CBC, UA out-patient, so UA
        // is last in both and LIPID, when present, is row 1.
        QCOMPARE(lb.rowCount(), inpatient ? 3 : 2);
        if (inpatient) {
            QCOMPARE(lb.row(1).text(L("ItemID")), L("LIPID"));
            // The logbook keeps the profile as one row with the line's 3, unlike the master table,
            // which splits it into members.
            QCOMPARE(lb.row(1).integer(L("Quantity")), 3);
        }
        QCOMPARE(lb.row(lb.rowCount() - 1).text(L("SpecimenID")), L("05"));

        // Bill lines: the exams (the profile once), the readers' lines under
        // the requesting doctor, "MD" for a doctor without a revenue code,
        // the study account, the charging employee.
        const Recordset bill = c().query(L("SELECT ItemID, RevenueID, Quantity, Amount, UserID, DoctorID, StudyAccount FROM BILLING..tbBillDailyBill "
                                           "WHERE RefNum = 'C42L' ORDER BY BillLineID"));
        // Three exams and two reader fees, each fee directly after its exam: CBC, reader 104,
        // LIPID, UA, reader 105. The row numbers below follow from that.
        QCOMPARE(bill.rowCount(), 5);
        QCOMPARE(bill.row(1).text(L("ItemID")), L("104"));
        QCOMPARE(bill.row(1).text(L("RevenueID")), L("PF"));
        // On a reader's line the item is the reader, 104, and the doctor is the one who requested
        // the exam, 101.
        QCOMPARE(bill.row(1).text(L("DoctorID")), L("101"));
        QCOMPARE(bill.row(2).text(L("ItemID")), L("LIPID"));
        QCOMPARE(bill.row(2).integer(L("Quantity")), 3);
        QCOMPARE(bill.row(4).text(L("RevenueID")), L("MD"));
        // The fee of 50.00 on the UA line, billed as a line of its own and not added to the exam's
        // amount.
        QCOMPARE(bill.row(4).money(L("Amount")), Money::fromCents(5000));
        QCOMPARE(bill.row(0).text(L("StudyAccount")), L("ST-9"));
        // The bill and the log carry employee 1001, whereas the request form above is kept under
        // 1002. Mixing up the two employees would pass unnoticed if they were the same.
        QCOMPARE(bill.row(0).text(L("UserID")), L("1001"));
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"),
                                 L("Userid = '1001' AND Remarks = ?"), {inpatient ? L("CHARGED IPD C42L") : L("CHARGED OPD C42L")}),
                 1);
    }

    // Series, invoice (LB2 for a numeric admission, LB1 otherwise) and the
    // plain counter; a number already used is skipped under each.
    void numbering_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("idNum");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("expected");
        // An empty "used" plants no number, so this row and its like show the number each scheme
        // gives first.
        QTest::newRow("series") << "1" << "0" << kId << "" << "C42L";
        // Both switches are on here, and the C number shows that the series goes before the
        // invoice.
        QTest::newRow("series, next used") << "1" << "1" << kId << "C42L" << "C43L";
        QTest::newRow("invoice, numeric: LB2") << "0" << "1" << kId << "" << "LB2000000000008";
        QTest::newRow("invoice, LB2 used") << "0" << "1" << kId << "LB2000000000008" << "LB2000000000009";
        // The letters and the hyphen make this admission not numeric. LB1 also counts on its own:
        // it gives 42 where LB2 gives 8.
        QTest::newRow("invoice, not numeric: LB1") << "0" << "1" << "T26-0501C" << "" << "LB1000000000042";
        QTest::newRow("invoice, LB1 used") << "0" << "1" << "T26-0501C" << "LB1000000000042" << "LB1000000000043";
        QTest::newRow("plain counter") << "0" << "0" << kId << "" << "C42L";
        QTest::newRow("plain counter, used") << "0" << "0" << kId << "C42L" << "C43L";
    }
    void numbering()
    {
        QFETCH(QString, series);
        QFETCH(QString, invoice);
        QFETCH(QString, idNum);
        QFETCH(QString, used);
        QFETCH(QString, expected);
        setUpScheme(series, invoice);
        // Employee 1002's own slip number stands at 41, so the next one after it is 42.
        c().execute(L("INSERT INTO LABORATORY..tbChargeslip (EmployeeID, ChargeSlip) VALUES ('1002', 41)"));
        // The planted row belongs to another admission, X1. A number counts as used whoever holds
        // it: with C42L taken, the posting moves on to C43L.
        if (!used.isEmpty())
            c().execute(L("INSERT INTO LABORATORY..tbLabMaster (IdNum, ItemID, RefNum) VALUES ('X1', 'FBS', ?)"), {used});
        PostingHeader h = counterHeader(charging::ChargingWindow::CounterOutpatient);
        h.idNum = idNum;
        const PostingResult r = ChargeSlipPosting(c(), h, {line("FBS", "FASTING BLOOD SUGAR", "", "100")},
                                                  posting::counterPostingOptions(false, true));
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        QCOMPARE(r.refNum, expected);
    }

    // A refusal inside the transaction on line 3: nothing of the batch, the
    // user's earlier request form kept, the number lost, the next posting
    // takes the following one.
    void failureOnLineThreeLeavesNothing()
    {
        // The same row that a successful posting removes in counterBatch(). Here it must survive,
        // so its removal may not outlast a batch that fails.
        c().execute(L("INSERT INTO LABORATORY..tbLabRequestForm (EmployeeCode, ItemID, RefNum) VALUES ('1002', 'OLD', 'C1L')"));
        PostingOptions o = posting::counterPostingOptions(true, true);
        // Only the bill procedure is exchanged; everything else is the normal in-patient posting,
        // so the failure takes the path a real billing error would take.
        o.billProcedure = L("laboratory..lab_testbill_refusesua");
        const PostingResult r = ChargeSlipPosting(c(), counterHeader(charging::ChargingWindow::CounterInpatient), counterSlip(), o);
        QCOMPARE(int(r.outcome), int(PostingResult::Failed));
        // The user gets a general sentence, and the cause raised by the procedure is kept apart in
        // detail.
        QCOMPARE(r.message, L("Error encountered while saving data!"));
        QCOMPARE(r.title, L("Save Error"));
        QVERIFY(r.detail.contains(L("billing refused the line")));
        // The result names the number even though nothing was stored under it.
        QCOMPARE(r.refNum, L("C42L"));
        // These tables are counted whole, without a condition, so the check holds only while the
        // fixture puts no rows of its own into them.
        for (const char* t : {"LABORATORY..tbLabMaster", "LABORATORY..tbLabBarcode", "BILLING..tbBillDailyBill", "STATION..tbNurseLogbook"})
            QCOMPARE(test::countRows(c(), L(t)), 0);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'CHARGED%'")), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRequestForm"), L("EmployeeCode = '1002' AND ItemID = 'OLD'")), 1);
        // The counter stays at 42 after the rollback. Numbers may have gaps, but one that was
        // handed out is not given again.
        QCOMPARE(c().scalar(L("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toInt(), 42);
        // The same batch with the normal bill procedure goes through, which shows that the failed
        // one left the connection usable and no open transaction behind.
        const PostingResult next =
            ChargeSlipPosting(c(), counterHeader(charging::ChargingWindow::CounterInpatient), counterSlip(), posting::counterPostingOptions(true, true));
        QVERIFY2(next.posted(), qPrintable(next.message + next.detail));
        QCOMPARE(next.refNum, L("C43L"));
    }

    // Two workstations charge at the same moment: two numbers, both batches
    // whole.
    void twoWorkstationsAtOnce()
    {
        // Each worker writes only its own element and the main thread reads them after both joins,
        // so the arrays need no lock.
        QString number[2], failure[2];
        // Counts the workers that are ready to post, so that neither starts before the other is
        // connected.
        std::atomic<int> ready{0};
        auto worker = [&](int w) {
            try {
                // Each worker opens its own connection to the one database, as two workstations
                // would. The clock is pinned per connection, so it has to be set again here.
                ConnectionPtr own = m_db->connect();
                own->pinClock(kNow);
                ++ready;
                // Without this wait the first worker could be finished before the second had
                // connected, and the two postings would never compete for a number.
                while (ready.load() < 2)
                    std::this_thread::yield();
                PostingHeader h = counterHeader(charging::ChargingWindow::CounterOutpatient);
                // Gives employees 1003 and 1004, so the two workers do not replace each other's
                // request-form rows.
                h.signedInEmployee = QStringLiteral("100%1").arg(w + 3);
                const PostingResult r = ChargeSlipPosting(*own, h, counterSlip(), posting::counterPostingOptions(false, true));
                number[w] = r.refNum;
                // A failure is kept as text and checked after the joins, because a QVERIFY in here
                // would leave only the lambda and not the test.
                if (!r.posted())
                    failure[w] = r.message + r.detail;
            } catch (const DbError& e) {
                // If connecting failed, this worker was not counted yet and the other would wait
                // for ever. If the posting failed, the count rises to 3, which the wait for 2 does
                // not mind.
                ++ready;
                failure[w] = e.description();
            }
        };
        std::thread a(worker, 0), b(worker, 1);
        a.join();
        b.join();
        // Checked before the numbers, so a failed posting is reported with its own message and not
        // as a wrong number.
        QVERIFY2(failure[0].isEmpty() && failure[1].isEmpty(), qPrintable(failure[0] + failure[1]));
        QVERIFY(number[0] != number[1]);
        // Four master rows under each number, as for a single posting of this slip, so no row was
        // lost or went to the other batch.
        for (const QString& n : number)
            QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("RefNum = ?"), {n}), 4);
    }

    // The lines as the counter's exam table hands them to the posting: the
    // charge-entry model's lines, what is typed read by the counter's rules.
    // An amount is the model's (quantity x price), never a cell's text: a
    // typed price that is no number is refused and the old one stays.
    void linesFromTheTable_data()
    {
        QTest::addColumn<bool>("inpatient");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("amountCents");
        QTest::addColumn<qint64>("feeCents");
        QTest::addColumn<bool>("stat");
        QTest::addColumn<bool>("refused");
        // 150.00 x 2 = 300.00, and the typed 150.456 becomes 150.46. The fee is taken as typed and
        // not multiplied by the quantity.
        QTest::newRow("fee rounded to the cent") << true << "150.00" << "150.456" << "STAT" << qint64(30000) << qint64(15046) << true << false;
        // A price without a leading zero is read: .25 x 2 = 0.50.
        QTest::newRow("empty fee reads 0") << false << ".25" << "" << "ROUTINE" << qint64(50) << qint64(0) << false << false;
        QTest::newRow("stat in small letters is routine") << true << "5" << "0.00" << "stat" << qint64(1000) << qint64(0) << false << false;
        // The price stays at 10.00, hence 20.00 for two, and the fee typed after the refused price
        // is still taken.
        QTest::newRow("price not a number") << false << "abc" << "20" << "ROUTINE" << qint64(2000) << qint64(2000) << false << true;
        // The text is a one and a capital letter O. The price of 5 is taken, 5.00 x 2 = 10.00, and
        // the fee keeps the 20.00 the reader brought: 10.00 x 2.
        QTest::newRow("fee not a number") << true << "5" << "1O" << "ROUTINE" << qint64(1000) << qint64(2000) << false << true;
    }
    void linesFromTheTable()
    {
        QFETCH(bool, inpatient);
        QFETCH(QString, price);
        QFETCH(QString, fee);
        QFETCH(QString, type);
        QFETCH(qint64, amountCents);
        QFETCH(qint64, feeCents);
        QFETCH(bool, stat);
        QFETCH(bool, refused);
        charging::ChargeEntry e(charging::EntryPreset::of(inpatient ? charging::ChargingWindow::CounterInpatient
                                                                    : charging::ChargingWindow::CounterOutpatient));
        charging::ChargeLine first;
        first.code = L("1");
        first.exam = L("CBC");
        first.itemPrice = first.price = Money::fromCents(9900);
        e.append(first);
        // Line 2 of 10.00 a unit, at quantity 2, with an open price and fee.
        charging::ChargeLine l;
        l.code = L("7");
        l.exam = L("URINALYSIS");
        l.specimenId = L("05");
        l.itemPrice = l.price = Money::fromCents(1000);
        l.settings.withReader = true;
        l.settings.openFee = true;
        l.settings.openQuantity = true;
        l.settings.maxQuantity = 5;
        l.feeRate = Money::fromCents(1000);
        const int i = e.append(l);
        // The quantity has to be set before the reader. The in-patient reader brings rate x
        // quantity at that moment, 10.00 x 2 = 20.00, and a later quantity would leave the fee at
        // 10.00.
        e.setQuantity(i, L("2"));
        e.setReader(i, L("D1"), L("REYES, ANA"));
        // Both texts are entered before either result is looked at; joined in one condition, a
        // refused price would skip the fee.
        const bool priceTaken = e.setItemPrice(i, price).isEmpty();
        const bool feeTaken = e.setFee(i, fee).isEmpty();
        QCOMPARE(!(priceTaken && feeTaken), refused);
        // The Type the line holds, as the grid's cell set it.
        e.lines[i].type = type;
        e.append(charging::ChargeLine());
        charging::ChargeLine after;
        after.code = L("9");
        after.exam = L("AFTER A GAP");
        e.append(after);
        const QList<PostingLine> got = e.postingLines();
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].amount, Money::fromCents(9900));
        QCOMPARE(got[1].amount, Money::fromCents(amountCents));
        QCOMPARE(got[1].readerFee, Money::fromCents(feeCents));
        QCOMPARE(got[1].stat, stat);
        QCOMPARE(got[1].quantity, qint64(2));
    }

    // The save commands refuse the first line whose exam code is not a
    // number, an empty one between lines too.
    void examCodeCheck_data()
    {
        // The result is the index of the first bad line, counted from 0, or -1 when every code is
        // a number.
        QTest::addColumn<QString>("code2");
        QTest::addColumn<int>("bad");
        QTest::newRow("all good") << "12" << -1;
        QTest::newRow("code with letters") << "12A" << 1;
        // Here an empty code is an error, while postingLines() takes it as the end of the batch.
        // The check is what stops a gap from silently dropping the lines below it.
        QTest::newRow("empty code between lines") << "" << 1;
    }
    void examCodeCheck()
    {
        QFETCH(QString, code2);
        QFETCH(int, bad);
        QList<charging::ChargeLine> lines(3);
        lines[0].code = L("1");
        lines[1].code = code2;
        lines[2].code = L("3");
        QCOMPARE(charging::firstInvalidCode(lines), bad);
    }

    // The counter's quantity rule by itself, without a line. Every refused text gives quantity 1
    // together with the reason. The charge-entry model uses the reason further: text that is no
    // number leaves its line's quantity as it was.
    void quantityRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<int>("refusal");
        QTest::newRow("3") << "3" << qint64(5) << qint64(3) << int(pricing::QuantityProblem::None);
        QTest::newRow("the maximum") << "5" << qint64(5) << qint64(5) << int(pricing::QuantityProblem::None);
        // A maximum of 0 means that none is set, so 40 passes.
        QTest::newRow("no maximum on file") << "40" << qint64(0) << qint64(40) << int(pricing::QuantityProblem::None);
        QTest::newRow("abc is no number") << "abc" << qint64(5) << qint64(1) << int(pricing::QuantityProblem::Unreadable);
        QTest::newRow("empty is no number") << "" << qint64(5) << qint64(1) << int(pricing::QuantityProblem::Unreadable);
        QTest::newRow("2.5") << "2.5" << qint64(5) << qint64(1) << int(pricing::QuantityProblem::Invalid);
        // Refused although the value is whole: the counter wants digits without a decimal part.
        QTest::newRow("2.0") << "2.0" << qint64(5) << qint64(1) << int(pricing::QuantityProblem::Invalid);
        QTest::newRow("0") << "0" << qint64(5) << qint64(1) << int(pricing::QuantityProblem::Invalid);
        QTest::newRow("-2") << "-2" << qint64(5) << qint64(1) << int(pricing::QuantityProblem::Invalid);
        QTest::newRow("above the maximum") << "6" << qint64(5) << qint64(1) << int(pricing::QuantityProblem::AboveMaximum);
        // Larger than a qint64 can hold (9223372036854775807), so it is refused as invalid before
        // any comparison with the maximum. The next row has 15 digits, fits, and is therefore
        // refused as above the maximum.
        QTest::newRow("20 digits") << "12345678901234567890" << qint64(5) << qint64(1) << int(pricing::QuantityProblem::Invalid);
        QTest::newRow("15 digits, above the maximum") << "123456789012345" << qint64(5) << qint64(1) << int(pricing::QuantityProblem::AboveMaximum);
    }
    void quantityRule()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, max);
        QFETCH(qint64, quantity);
        QFETCH(int, refusal);
        const pricing::QuantityCheck q = pricing::checkQuantity(typed, max, entry::counterQuantityRules);
        QCOMPARE(q.quantity, quantity);
        QCOMPARE(int(q.problem), refusal);
    }

    // The request form's values: the site form at TALUN and BORU (values as
    // shown, the charge slip in value 10), the general form elsewhere.
    void requestFormValues_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<bool>("inpatient");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("value4");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("value10");
        QTest::newRow("general, in-patient") << "CAPITOL" << true << "LabRequestForm.RPT" << "2026000501" << "301" << "";
        // The site form keeps the blanks around the admission number and before the room, where
        // the general form trims them. The two template names differ only in the case of the
        // extension.
        QTest::newRow("TALUN, in-patient") << "TALUN" << true << "LabRequestForm.rpt" << " 2026000501 " << " 301" << "C42L";
        // The client's name is matched without regard to case. An out-patient's room prints as OPD
        // even though the form was given " 301".
        QTest::newRow("boru, out-patient") << "boru" << false << "LabRequestForm.rpt" << " 2026000501 " << "OPD" << "C42L";
        QTest::newRow("general, out-patient") << "" << false << "LabRequestForm.RPT" << "2026000501" << "OPD" << "";
    }
    void requestFormValues()
    {
        QFETCH(QString, client);
        QFETCH(bool, inpatient);
        QFETCH(QString, templateName);
        QFETCH(QString, value4);
        QFETCH(QString, room);
        QFETCH(QString, value10);
        entry::CounterRequestForm f;
        f.counter = inpatient ? charging::ChargingWindow::CounterInpatient : charging::ChargingWindow::CounterOutpatient;
        f.clientName = client;
        f.idNum = L(" 2026000501 ");
        f.room = L(" 301");
        f.roomClass = L("A");
        f.surchargeText = L("Y");
        f.sectionCode = L("3");
        f.chargeSlipNo = L("C42L");
        const QVariantList v = entry::counterRequestFormValues(f);
        // The template takes its values by position, so the count and the order are fixed. The
        // list counts from 0: value 4 is v[3] and value 10 is v[9].
        QCOMPARE(v.size(), 22);
        QCOMPARE(entry::requestFormTemplate(client), templateName);
        QCOMPARE(v[3].toString(), value4);
        QCOMPARE(v[7].toString(), room);
        // The room class is given in every row but passed on for in-patients only.
        QCOMPARE(v[8].toString(), inpatient ? L("A") : QString());
        QCOMPARE(v[9].toString(), value10);
        QCOMPARE(v[10].toString(), L("Y"));
        QCOMPARE(v[14].toString(), L("IN-PATIENT"));
        QCOMPARE(v[1].toString(), QString());
        QCOMPARE(v[16].toString(), QString());
        QCOMPARE(v[20].toString(), L("3"));
        // The charge slip number is the last value on both forms; value 10 repeats it on the site
        // form alone.
        QCOMPARE(v[21].toString(), L("C42L"));
    }

    // The print-outs of a counter charge with a profile and two readers.
    void printOuts()
    {
        // Names for the section and specimen codes of the batch. They have to be in the tables
        // before the templates are rendered.
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), "
                      "('2', 'CLINICAL CHEMISTRY'), ('3', 'CLINICAL MICROSCOPY')"));
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabSpecimen (SpecimenID, Specimen) VALUES ('01', 'WHOLE BLOOD'), ('02', 'SERUM'), "
                      "('05', 'URINE')"));
        const PostingResult r = ChargeSlipPosting(c(), counterHeader(charging::ChargingWindow::CounterOutpatient), counterSlip(),
                                                  posting::counterPostingOptions(false, true, true));
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        // The posting comes first because the slip is rendered from this database for the number
        // just given. The pinned clock and the fresh counter keep the text the same from run to
        // run, as a golden file needs.
        test::compareGolden(goldenDir(), L("LabChargeslip_NewFormat_counter.txt"),
                            reporting::toText(*test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), L("LabChargeslip_NewFormat.rpt"),
                                                                    L("Laboratory"), chargeSlipValues(L("12 MABINI ST., MANILA"), kId, r.refNum))));
        entry::CounterRequestForm f;
        f.counter = charging::ChargingWindow::CounterOutpatient;
        // This client gets the general form; TALUN or BORU would choose the site form and no
        // longer match the golden file.
        f.clientName = L("CAPITOL");
        f.hospitalAddress = L("12 MABINI ST., MANILA");
        f.hospNum = L("H0501");
        f.idNum = kId;
        f.patientName = L("SANTOS, MARIA LOPEZ");
        f.age = L("34");
        f.sex = L("F");
        f.surchargeText = L("N");
        f.transplant = L("Non-Transplant");
        f.dialysis = L("None");
        f.doctorName = L("DR. JOSE O'NEIL");
        f.birthDate = QDate(1992, 3, 4);
        f.admissionDate = QDate(2026, 12, 12);
        f.civilStatus = L("Married");
        f.employeeCode = L("1002");
        // Section and slip number are taken from the posting's result, so the form is printed with
        // what was really stored.
        f.sectionCode = r.lastSection;
        f.chargeSlipNo = r.refNum;
        test::compareGolden(goldenDir(), L("LabRequestForm_counter.txt"),
                            reporting::toText(*test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR),
                                                                    entry::requestFormTemplate(f.clientName), L("LABORATORY"),
                                                                    entry::counterRequestFormValues(f))));
    }
};

LAB_TEST_MAIN(TestCounterPosting)
#include "tst_counterposting.moc"
