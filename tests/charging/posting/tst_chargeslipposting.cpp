// The one charge posting: a slip with station lines, a reader, a profile and
// an added line reads back whole (member lines, barcode labels, bill and
// reader lines, station statuses, log line); a refusal or an incomplete line
// anywhere leaves nothing; empty work and bad input draw no number.
#include "charging/posting/wardposting.h"
#include "platform/db/procedures.h"
#include "postingfixture.h"

using namespace lab;
using namespace lab::db;
using namespace lab::posting;

using namespace lab::test::postingfixture;


// Posts the fixture's slip and reads the tables back to see what stands. Refusals fall into two
// groups with different outcomes: those found before a number is drawn leave the counter at 41 and
// return no number, while those found later return C42L and leave a gap. In both groups
// verifyNothingPosted() checks that no row of the slip remains. The other tests cover a full
// posting, the edited ward options and large quantities.
class TestChargeSlipPosting : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Valid only between init() and cleanup(), as the database exists only for that span.
    Connection& c() { return m_db->conn(); }

    // Nothing of a posting stands: no master, barcode, bill or log line, the
    // station lines pending.
    void verifyNothingPosted()
    {
        // A failing QCOMPARE here returns from this helper and not from the calling test, although
        // the test is still marked as failed. The callers therefore make it their last step.
        for (const char* t : {"LABORATORY..tbLabMaster", "LABORATORY..tbLabBarcode", "LABORATORY..tbLabBarcodeLabel", "BILLING..tbBillDailyBill",
                              "STATION..tbNurseLogbook"})
            QCOMPARE(test::countRows(c(), L(t)), 0);
        // Only the posting's own log remarks are counted, so other entries in the log do not
        // matter.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'ACK COMM%'")), 0);
        // All three fixture rows must exist and be pending, with NULL and an empty status taken as
        // equal. A test that changed a station row itself has to put it back before calling this.
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("COALESCE(RecordStatus, '') = ''")), 3);
    }

private slots:
    void initTestCase()
    {
        // A bill procedure that loses the FBS line without an error.
        ProcedureRegistry::instance().add({L("LABORATORY.lab_testbill_losesfbs"), 14, 14, true, [](Connection& c, const ProcArgs& a) {
                                               // Argument 4 carries the item code. For any other
                                               // item the call is passed on unchanged to the
                                               // regular procedure. For FBS nothing is written and
                                               // the return looks normal, so the posting must find
                                               // the missing bill line by itself.
                                               if (a.text(4).trimmed() != QLatin1String("FBS"))
                                                   c.call(L("laboratory..lab_appendbillingcharge_new"), a.all());
                                               return Recordset();
                                           }});
    }
    // Qt Test runs this before each test and each data row, so every case starts with the counter
    // at 41 and its first charge is C42L.
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        fixture(c());
    }
    void cleanup() { m_db.reset(); }

    void slipReadsBackWhole()
    {
        const PostingResult r = ChargeSlipPosting(c(), header(), slip());
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        QCOMPARE(r.refNum, L("C42L"));

        const Recordset master = c().query(L("SELECT ItemID, Amount, Quantity, Stat, NurseRequestNum, ProfileID, ReaderID, ReaderFee, SpecimenID, "
                                             "Remarks, UserID, GeneralRemarks, DoctorName FROM LABORATORY..tbLabMaster WHERE RefNum = 'C42L' "
                                             "ORDER BY RequestNum"));
        // Four slip lines become five master rows. Ordered by RequestNum, the members CHOL and
        // TRIG stand where LIPID was, in the order of their profile counter.
        QCOMPARE(master.rowCount(), 5);
        const QStringList items{L("CBC"), L("FBS"), L("CHOL"), L("TRIG"), L("UA")};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(master.row(i).text(L("ItemID")), items[i]);
        QCOMPARE(master.row(0).text(L("Stat")), L("Y"));
        QCOMPARE(master.row(0).text(L("Remarks")), L("STAT PLEASE"));
        QCOMPARE(master.row(0).text(L("ReaderID")), L("104"));
        QCOMPARE(master.row(0).money(L("ReaderFee")), Money::fromCents(15000));
        // The master row names the signed-in employee 1002, while the bill lines below name the
        // charging employee 1001.
        QCOMPARE(master.row(0).text(L("UserID")), L("1002"));
        QCOMPARE(master.row(0).text(L("GeneralRemarks")), L("FASTING"));
        // The header does have a doctor's name. The default options leave it off the master row,
        // and the edited ward options write it.
        QCOMPARE(master.row(0).text(L("DoctorName")), QString());
        QCOMPARE(master.row(1).integer(L("Quantity")), 2);
        // Profile members: quantity 1, priced at ProfFeeE, the profile named,
        // the fixed specimen kept.
        QCOMPARE(master.row(2).money(L("Amount")), Money::fromCents(8050));
        QCOMPARE(master.row(2).text(L("ProfileID")), L("LIPID"));
        QCOMPARE(master.row(2).text(L("SpecimenID")), L("09"));
        // TRIG has no specimen in the profile and takes 02 from the LIPID line of the slip.
        QCOMPARE(master.row(3).text(L("SpecimenID")), L("02"));
        QCOMPARE(master.row(3).integer(L("Quantity")), 1);
        // A member keeps the station number of the profile it came from, so the request can still
        // be traced from the master row.
        QCOMPARE(master.row(3).text(L("NurseRequestNum")), L("NR3"));

        // Sorted by item, the rows are CBC, CHOL, FBS, TRIG, UA, so the indexes differ from those
        // of the master rows. A barcode is section prefix, charge number and specimen: H, C42L and
        // 01 give HC42L01.
        const Recordset codes = c().query(L("SELECT Barcode, ItemID FROM LABORATORY..tbLabBarcode WHERE RefNum = 'C42L' ORDER BY ItemID"));
        QCOMPARE(codes.rowCount(), 5);
        QCOMPARE(codes.row(0).text(L("Barcode")), L("HC42L01"));   // CBC: section 1, prefix H
        QCOMPARE(codes.row(1).text(L("Barcode")), L("CC42L09"));   // CHOL: its own specimen
        QCOMPARE(codes.row(3).text(L("Barcode")), L("CC42L02"));   // TRIG: the profile line's specimen
        QCOMPARE(codes.row(4).text(L("Barcode")), L("C42L05"));    // UA: no prefix
        const Recordset labels = c().query(L("SELECT Barcode, LineCount FROM LABORATORY..tbLabBarcodeLabel WHERE RefNum = 'C42L' ORDER BY Barcode"));
        // Five barcodes make four labels, because FBS and TRIG both come to CC42L02. In text order
        // C42L05 comes first, since 4 sorts before C, which puts the shared label in row 1.
        QCOMPARE(labels.rowCount(), 4);
        QCOMPARE(labels.row(1).text(L("Barcode")), L("CC42L02"));
        QCOMPARE(labels.row(1).integer(L("LineCount")), 2);  // FBS and TRIG share the tube

        // Bill lines: the exams (the profile once), the reader's line with
        // the doctor's revenue code, all under the charging employee.
        const Recordset bill = c().query(L("SELECT ItemID, RevenueID, Quantity, Amount, UserID, DoctorID, SpecialFlag FROM BILLING..tbBillDailyBill "
                                           "WHERE RefNum = 'C42L' ORDER BY BillLineID"));
        // In order of entry the lines are CBC, its reader 104, FBS, LIPID and UA: four slip lines
        // plus one reader's fee.
        QCOMPARE(bill.rowCount(), 5);
        QCOMPARE(bill.row(1).text(L("ItemID")), L("104"));
        QCOMPARE(bill.row(1).text(L("RevenueID")), L("PF"));
        QCOMPARE(bill.row(1).money(L("Amount")), Money::fromCents(15000));
        // By default the reader's line names the reader as doctor. With the edited ward options it
        // names the requesting doctor 101.
        QCOMPARE(bill.row(1).text(L("DoctorID")), L("104"));
        QCOMPARE(bill.row(3).text(L("ItemID")), L("LIPID"));
        QCOMPARE(bill.row(3).money(L("Amount")), Money::fromCents(90000));
        QCOMPARE(bill.row(0).text(L("UserID")), L("1001"));
        QCOMPARE(bill.row(0).text(L("SpecialFlag")), L("False"));

        // UA is charged as well but has no station row, so three rows are marked and not four.
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("RecordStatus = 'X' AND ReferenceNum = 'C42L' AND ProcessedBy = '1002'")),
                 3);
        // The default options write no logbook row even for the added UA line.
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseLogbook")), 0);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Userid = '1001' AND Remarks = 'ACK COMM REQUEST C42L'")), 1);
    }

    // The edited posting's differences: an added line gets its logbook row,
    // the reader line names the requesting doctor, the master line's Remarks,
    // NurseRequestNum, DoctorName and OPService as that window sends them; an empty revenue code bills "MD".
    void editedPostingOptions()
    {
        QList<PostingLine> lines = slip();
        // Doctor 105 has an empty revenue code. Reader 104 would bill under PF and never reach the
        // fallback to MD checked below. The fee of 150.00 set by slip() stays, so there is a
        // reader's line to look at.
        lines[0].readerId = L("105");
        const PostingOptions o = editedWardPostingOptions();
        const PostingResult r = ChargeSlipPosting(c(), header(), lines, o);
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        const Recordset logbook = c().query(L("SELECT ItemID, RefNum, Description FROM STATION..tbNurseLogbook"));
        // Only UA, the line without a station number, gets a logbook row. The three station lines
        // add none.
        QCOMPARE(logbook.rowCount(), 1);
        QCOMPARE(logbook.first().text(L("ItemID")), L("UA"));
        QCOMPARE(logbook.first().text(L("RefNum")), r.refNum);
        const Recordset reader = c().query(L("SELECT RevenueID, DoctorID FROM BILLING..tbBillDailyBill WHERE ItemID = '105'"));
        QCOMPARE(reader.first().text(L("RevenueID")), L("MD"));
        QCOMPARE(reader.first().text(L("DoctorID")), L("101"));
        // The slip's CBC line does carry remarks and the number NR1. Under these options both are
        // expected to be empty on the master row, and the doctor's name is filled in.
        const Recordset m = c().query(L("SELECT Remarks, NurseRequestNum, DoctorName, OPService FROM LABORATORY..tbLabMaster WHERE ItemID = 'CBC'"));
        QCOMPARE(m.first().text(L("Remarks")), QString());
        QCOMPARE(m.first().text(L("NurseRequestNum")), QString());
        QCOMPARE(m.first().text(L("DoctorName")), L("DR. REYES"));
        QCOMPARE(m.first().text(L("OPService")), L("0"));
    }

    // Each of these leaves nothing of the slip; the number drawn is a gap.
    void refusedSlipLeavesNothing_data()
    {
        // The fault is a keyword which the test body turns into a change of the database or of the
        // options. Message and detail are compared in full, so their wording is part of the check.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::newRow("claim lost to another connection") << L("claimed") << L("This request has been PROCESSED!") << QString();
        QTest::newRow("line 3 cancelled at the station") << L("cancelled") << L("This request has been CANCELLED!") << QString();
        QTest::newRow("bill line lost by the procedure") << L("lostbill") << L("Error encountered while saving data!")
                                                         << L("Saving of Request: FASTING BLOOD SUGAR is not successful. Please try again.");
        QTest::newRow("profile member not in the catalogue") << L("member") << L("Laboratory Exam does not exist!\nGHOST") << QString();
        QTest::newRow("station line vanished") << L("vanished") << L("The request NR3 (LIPID) no longer exists at the station.") << QString();
    }
    void refusedSlipLeavesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        PostingOptions o;
        if (fault == L("claimed")) {
            // Another workstation charges NR2 first, on its own connection.
            const ConnectionPtr other = m_db->connect();
            // NR2 is the second line of the slip, so the check also covers NR1 ahead of it, which
            // must be pending again afterwards.
            other->execute(L("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = 'X', ReferenceNum = 'C7L' WHERE RequestNum = 'NR2'"));
        } else if (fault == L("cancelled")) {
            c().execute(L("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = 'R' WHERE RequestNum = 'NR3'"));
        } else if (fault == L("lostbill")) {
            // Only this case swaps the bill procedure. The others run with default options.
            o.billProcedure = L("laboratory..lab_testbill_losesfbs");
        } else if (fault == L("member")) {
            // GHOST has no catalogue row. As a profile member it is refused after the number is
            // drawn, unlike an unknown code on the slip itself, which is refused before.
            c().execute(L("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID, SpecimenID, FixedSpecimen) "
                          "VALUES ('LIPID', 3, 'GHOST', '', 0)"));
        } else if (fault == L("vanished")) {
            c().execute(L("DELETE FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'NR3'"));
        }
        const PostingResult r = ChargeSlipPosting(c(), header(), slip(), o);
        QVERIFY(!r.posted());
        QCOMPARE(r.message, message);
        QCOMPARE(r.detail, detail);
        // The number is returned although nothing was posted, so a filled refNum is no sign of
        // success. Callers have to ask posted().
        QCOMPARE(r.refNum, L("C42L"));
        // The changes this test made to the station rows are taken back here, since the final
        // check expects three pending rows. The lost bill line and the unknown member touched no
        // station row and need no such step.
        if (fault == L("claimed"))
            c().execute(L("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = NULL WHERE RequestNum = 'NR2'"));
        if (fault == L("cancelled"))
            c().execute(L("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = NULL WHERE RequestNum = 'NR3'"));
        // The row is entered again with few columns, because the final check looks only at its
        // status, which is NULL when not given.
        if (fault == L("vanished"))
            c().execute(L("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, ItemID, RevenueID) VALUES ('NR3', ?, 'LIPID', 'LB')"), {kId});
        verifyNothingPosted();
    }

    // Refused before a number is drawn: the counter stays.
    void refusedBeforeDrawing_data()
    {
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("allDelayed");
        QTest::addColumn<QString>("message");
        // Quantity, amount and code are valid here, so the delay alone causes the refusal. The
        // rows below likewise spoil one value each.
        QTest::newRow("all delayed") << qint64(1) << L("1") << L("FBS") << true << L("There are no entries to be charged.");
        QTest::newRow("quantity 0") << qint64(0) << L("1") << L("FBS") << false << L("The quantity of FASTING BLOOD SUGAR must be a number above zero.");
        QTest::newRow("quantity below 0") << qint64(-2) << L("1") << L("FBS") << false
                                          << L("The quantity of FASTING BLOOD SUGAR must be a number above zero.");
        // 10000000000 is one above the largest quantity a line may hold, 9999999999.
        QTest::newRow("quantity beyond the column") << qint64(10000000000) << L("1") << L("FBS") << false
                                                    << L("The quantity of FASTING BLOOD SUGAR is too large: a line holds at most 9999999999.");
        QTest::newRow("negative amount") << qint64(1) << L("-5") << L("FBS") << false << L("The amount of FASTING BLOOD SUGAR cannot be below zero.");
        QTest::newRow("exam not in the catalogue") << qint64(1) << L("1") << L("NOPE") << false << L("Laboratory Exam does not exist!\nNOPE");
    }
    void refusedBeforeDrawing()
    {
        QFETCH(qint64, quantity);
        QFETCH(QString, amount);
        QFETCH(QString, code);
        QFETCH(bool, allDelayed);
        QFETCH(QString, message);
        QList<PostingLine> lines = slip();
        for (PostingLine& l : lines)
            l.delayed = allDelayed;
        // The bad values go into the second line, between valid ones, so one line must be enough
        // to refuse the slip. Its description is left alone: the quantity and amount messages name
        // FASTING BLOOD SUGAR, while the catalogue message names the code.
        lines[1].quantity = quantity;
        lines[1].amount = Money::fromText(amount);
        lines[1].examCode = code;
        const PostingResult r = ChargeSlipPosting(c(), header(), lines);
        QVERIFY(!r.posted());
        QCOMPARE(r.message, message);
        QVERIFY(r.refNum.isEmpty());
        // The counter is read directly, because an empty refNum alone would not show whether a
        // number had been used up.
        QCOMPARE(c().scalar(L("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toInt(), 41);
        verifyNothingPosted();
    }

    // A quantity is stored as the whole number it is, on the master and the
    // bill line, up to the largest the columns hold.
    void quantityStoredExactly_data()
    {
        // 26001201 is odd and above 2 to the power 24, so a 32-bit float would round it to a
        // neighbour. 9999999999 is beyond a 32-bit integer. Either value would come back changed
        // if a step on the way used the narrower type.
        QTest::addColumn<qint64>("stored");
        QTest::newRow("eight digits") << qint64(26001201);
        QTest::newRow("column's largest") << qint64(9999999999);
    }
    void quantityStoredExactly()
    {
        QFETCH(qint64, stored);
        QList<PostingLine> lines = slip();
        lines[1].quantity = stored;
        const PostingResult r = ChargeSlipPosting(c(), header(), lines);
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        // Master and bill rows are written separately, so each is read back and compared as a
        // 64-bit integer.
        QCOMPARE(c().query(L("SELECT Quantity FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = 'FBS'"), {r.refNum}).first().integer(L("Quantity")), stored);
        QCOMPARE(c().query(L("SELECT Quantity FROM BILLING..tbBillDailyBill WHERE RefNum = ? AND ItemID = 'FBS'"), {r.refNum}).first().integer(L("Quantity")), stored);
    }
};

LAB_TEST_MAIN(TestChargeSlipPosting)
#include "tst_chargeslipposting.moc"
