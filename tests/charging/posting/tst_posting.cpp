// Posting a charge slip through the request procedures: the lines land in
// the laboratory master and the right bill table and are counted there; a
// posting that fails half-way leaves nothing; counters drawn from several
// workstations never repeat a number and skip numbers already used; a station
// line is claimed by one workstation only.
#include "charging/posting/chargeslipnumbers.h"
#include "charging/posting/postingcheck.h"
#include "charging/posting/stationclaim.h"
#include "databases/postingwrites.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QSet>
#include <atomic>
#include <thread>

using namespace lab;
using namespace lab::db;
using namespace lab::posting;

namespace {

// Identity values shared by the station line, the claim and the posting, so that all three refer
// to the same patient.
struct Patient {
    QString idNum, hospNum, type, room;
};

// The id forms matter as much as the types: this one is all digits and the next ends in a letter,
// which isNumericPatientId tells apart when an invoice number is formed.
const Patient kInPatient{QStringLiteral("2026000501"), QStringLiteral("H0501"), QStringLiteral("I"), QStringLiteral("301")};
const Patient kOutPatient{QStringLiteral("260777P"), QStringLiteral("H0777"), QStringLiteral("O"), QStringLiteral("OPD")};

// Values stay text, as the procedures receive them, which lets a test pass a quantity that is no
// number. An empty requestNum means there is no station line to claim; an empty reader means there
// is no reader's fee to bill.
struct Line {
    QString item, requestNum, amount, quantity, specimen, reader, fee;
};

// The default status is a null QVariant, stored as SQL NULL, which is how a pending line looks.
// Quantity and amount are fixed at 1 and 100 whatever the posted line says.
void addStationLine(Connection& c, const Patient& p, const QString& requestNum, const QString& item, const QVariant& status = QVariant())
{
    c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, LastName, PatientType, RoomID, "
                             "StationID, RevenueID, ItemID, Stat, Quantity, Amount, RecordStatus) "
                             "VALUES (?, ?, ?, 'SANTOS', ?, ?, '3A', 'LB', ?, 'N', 1, 100, ?)"),
              {requestNum, p.idNum, p.hospNum, p.type, p.room, item, status});
}

// One line as a charging window posts it: master line, barcode and its
// label, the exam's bill line, the reader's bill line, the station status.
void postLine(Connection& c, const Patient& p, const QString& refNum, const Line& l, const QDateTime& when)
{
    // Arguments are positional, so their order must be kept. The -1 and the closing remark are
    // read back from the master as Dialysis and GeneralRemarks.
    c.call(QStringLiteral("laboratory..lab_appendlabmaster"),
           {p.hospNum, p.idNum, l.item, l.amount, QStringLiteral("1002"), p.type, p.room, QStringLiteral("101"), QStringLiteral("N"), refNum,
            l.quantity, when, QString(), QStringLiteral("0"), QStringLiteral("-1"), l.specimen, l.requestNum, QString(), l.reader, l.fee,
            QString(), QString(), QString(), QString(), QString(), QStringLiteral("WARD REQUEST")});
    // Slip number and specimen make up the barcode, so lines on one tube share it: slip C42L with
    // specimen 02 gives HC42L02 for both FBS and CREA.
    const QString barcode = QStringLiteral("H") + refNum + l.specimen;
    c.call(QStringLiteral("LABORATORY..Lab_Barcode_SaveMaster"), {refNum, p.idNum, p.hospNum, barcode, l.item, l.specimen, QStringLiteral("1")});
    // Runs for each line, also when the tube already has a label; the second line on tube 02 must
    // raise that label's LineCount to 2 and not add another label.
    c.call(QStringLiteral("LABORATORY..Lab_Barcode_Update"), {barcode, refNum, l.specimen, QStringLiteral("1")});
    // No bill table is named here. The same call serves both kinds of patient, so the table
    // follows from the patient values passed.
    c.call(QStringLiteral("laboratory..lab_appendbillingcharge_new"),
           {p.hospNum, p.idNum, when, QStringLiteral("LB"), l.item, l.quantity, refNum, l.amount, QStringLiteral("1002"), p.room, p.type,
            QStringLiteral("101"), QStringLiteral("False"), QString()});
    // The reader's fee goes in as a second bill line under revenue PF, with the reader's code as
    // the item and a quantity of 1 whatever the exam's quantity is. CREA thus bills 220.00 and
    // 150.00.
    if (!l.reader.isEmpty())
        c.call(QStringLiteral("laboratory..lab_appendbillingcharge_new"),
               {p.hospNum, p.idNum, when, QStringLiteral("PF"), l.reader, QStringLiteral("1"), refNum, l.fee, QStringLiteral("1002"), p.room,
                p.type, QStringLiteral("101"), QStringLiteral("False"), QString()});
    // Comes last and accepts a line that this slip has already claimed, so a claim made earlier in
    // the same transaction does not block it.
    if (!l.requestNum.isEmpty())
        c.call(QStringLiteral("laboratory..lab_updatenurse"), {p.idNum, refNum, l.item, when, QStringLiteral("1002"), l.requestNum});
}

// The lines of a charge slip: three station lines (one with a reader, two
// on one specimen tube) and one exam added at the counter.
QList<Line> chargeSlipLines()
{
    // Tests rely on this order: the master rows are checked by index, and the failure test spoils
    // the entry at index 2. FBS has quantity 2 so that a quantity fixed at 1 would be noticed.
    return {
        {QStringLiteral("CBC"), QStringLiteral("NR1"), QStringLiteral("350.00"), QStringLiteral("1"), QStringLiteral("01"), QString(), QString()},
        {QStringLiteral("FBS"), QStringLiteral("NR2"), QStringLiteral("180.50"), QStringLiteral("2"), QStringLiteral("02"), QString(), QString()},
        {QStringLiteral("CREA"), QStringLiteral("NR3"), QStringLiteral("220.00"), QStringLiteral("1"), QStringLiteral("02"), QStringLiteral("104"),
         QStringLiteral("150.00")},
        {QStringLiteral("UA"), QString(), QStringLiteral("120.00"), QStringLiteral("1"), QStringLiteral("05"), QString(), QString()},
    };
}

} // namespace

// Runs the posting steps against a real test database: counters are set up, a number is drawn
// outside a transaction, then station lines are claimed and posted inside one. The fixture's
// database is made afresh for each data row, so the expected numbers can be exact. Tests about
// competing workstations open further connections to that same database, since the shared one
// stands for a single workstation.
class TestPosting : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Valid only between init and cleanup; outside them m_db is null.
    Connection& c() { return m_db->conn(); }

    // The slip value is stored twice, as the plain counter and as employee 1002's own series, so
    // both schemes start level. No other employee gets a series, which the refusal test depends
    // on.
    void addCounters(qint64 slip, qint64 slipIn, qint64 assessment)
    {
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabSlip (ChargeSlip, ChargeSlipIn) VALUES (?, ?)"), {slip, slipIn});
        c().execute(QStringLiteral("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum) VALUES (?)"), {assessment});
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbChargeslip (EmployeeID, ChargeSlip) VALUES ('1002', ?)"), {slip});
    }

private slots:
    // Qt Test calls this before each data row, not once per test function, so no counter, claim or
    // posted line carries over.
    void init() { m_db = std::make_unique<test::TestDatabase>(); }
    // Connections that a test opened itself are locals of that test and are closed by the time the
    // database goes.
    void cleanup() { m_db.reset(); }

    void postedChargeSlipIsCountedInItsBill_data()
    {
        QTest::addColumn<bool>("inPatient");
        QTest::newRow("admission bills in the daily bill") << true;
        QTest::newRow("registration bills in the out-patient table") << false;
    }
    void postedChargeSlipIsCountedInItsBill()
    {
        QFETCH(bool, inPatient);
        const Patient& p = inPatient ? kInPatient : kOutPatient;
        // The other table is kept as well, to show that the lines did not land in both.
        const QString billTable = inPatient ? QStringLiteral("BILLING..tbBillDailyBill") : QStringLiteral("BILLING..tbBillOPDailyOut");
        const QString otherTable = inPatient ? QStringLiteral("BILLING..tbBillOPDailyOut") : QStringLiteral("BILLING..tbBillDailyBill");
        // A counter holds the last number given out, so 41 makes the next plain number C42L.
        addCounters(41, 7, 0);
        for (const Line& l : chargeSlipLines())
            if (!l.requestNum.isEmpty())
                addStationLine(c(), p, l.requestNum, l.item);

        // Drawn before the transaction opens, because drawing inside one is refused.
        const QString refNum = drawChargeSlipNumber(c(), ChargeSlipScheme::PlainCounter);
        QCOMPARE(refNum, QStringLiteral("C42L"));
        // A fixed whole-second time, so that RequestDate can be compared exactly once it has been
        // through the database.
        const QDateTime when(QDate(2026, 12, 12), QTime(9, 30));
        {
            // All lines share one transaction. The block ends its lifetime before the checks
            // below, which then read committed rows.
            Transaction tx(c());
            for (const Line& l : chargeSlipLines()) {
                // The claim has to come before the posting: it marks the station line with this
                // slip number, and lab_updatenurse inside postLine then recognises the line as its
                // own.
                if (!l.requestNum.isEmpty())
                    QCOMPARE(claimStationLine(c(), l.requestNum, p.idNum, refNum, QStringLiteral("1002"), when), ClaimOutcome::Claimed);
                postLine(c(), p, refNum, l, when);
                // Counted while the transaction is still open, so a line that did not fully arrive
                // would stop the test before the commit.
                QVERIFY(countPostedLine(c(), p.idNum, refNum, l.item).complete());
            }
            tx.commit();
        }

        QStringList items;
        for (const Line& l : chargeSlipLines())
            items << l.item;
        QCOMPARE(incompleteLines(c(), p.idNum, refNum, items), QStringList());
        // An exam that was never posted is named in the result, while the posted CBC is left out.
        QCOMPARE(incompleteLines(c(), p.idNum, refNum, {QStringLiteral("CBC"), QStringLiteral("LIPID")}), QStringList{QStringLiteral("LIPID")});
        // The same exam under another slip number counts as missing, so the check depends on the
        // slip and not just on patient and exam.
        QCOMPARE(incompleteLines(c(), p.idNum, QStringLiteral("C41L"), {QStringLiteral("CBC")}), QStringList{QStringLiteral("CBC")});

        // Four master lines with their values, five bill lines (the reader's
        // fee is a line of its own), none in the other bill table.
        const Recordset master = c().query(QStringLiteral("SELECT ItemID, Amount, Quantity, NurseRequestNum, ReaderID, ReaderFee, Dialysis, "
                                                          "RequestDate, RequestStatus, GeneralRemarks FROM LABORATORY..tbLabMaster "
                                                          "WHERE RefNum = ? ORDER BY RequestNum"),
                                           {refNum});
        // The rows come back in posting order, CBC, FBS, CREA, UA, which the indexes below rely
        // on.
        QCOMPARE(master.rowCount(), 4);
        // 180.50 is 18050 cents; comparing Money values avoids floating-point rounding.
        QCOMPARE(master.row(1).money(QStringLiteral("Amount")), Money::fromCents(18050));
        QCOMPARE(master.row(1).integer(QStringLiteral("Quantity")), 2);
        QCOMPARE(master.row(2).text(QStringLiteral("ReaderID")), QStringLiteral("104"));
        QCOMPARE(master.row(2).money(QStringLiteral("ReaderFee")), Money::fromCents(15000));
        QCOMPARE(master.row(0).integer(QStringLiteral("Dialysis")), -1);
        QCOMPARE(master.row(0).dateTime(QStringLiteral("RequestDate")), when);
        // UA was added at the counter, so it carries no station request number.
        QCOMPARE(master.row(3).text(QStringLiteral("NurseRequestNum")), QString());
        QCOMPARE(master.row(0).text(QStringLiteral("RequestStatus")), QStringLiteral("X"));
        QCOMPARE(master.row(0).text(QStringLiteral("GeneralRemarks")), QStringLiteral("WARD REQUEST"));
        // Four exams and the one reader's fee, on CREA, make five.
        QCOMPARE(test::countRows(c(), billTable, QStringLiteral("RefNum = ?"), {refNum}), 5);
        QCOMPARE(test::countRows(c(), otherTable), 0);
        // A table name cannot be a bound parameter, so it is joined into the text. Just one PF row
        // exists, so the query needs no slip number.
        QCOMPARE(c().scalar(QStringLiteral("SELECT Amount FROM ") + billTable + QStringLiteral(" WHERE RevenueID = 'PF'")).toString().toDouble(), 150.0);
        // Two lines share the serum tube: one label carrying two lines.
        QCOMPARE(c().scalar(QStringLiteral("SELECT LineCount FROM LABORATORY..tbLabBarcodeLabel WHERE Barcode = ?"),
                            {QStringLiteral("H") + refNum + QStringLiteral("02")}).toInt(), 2);
        // Three and not four, since UA had no station line.
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"),
                                 QStringLiteral("RecordStatus = 'X' AND ReferenceNum = ?"), {refNum}),
                 3);
        // Posting is what makes the number used; a later draw that reached it would pass over it.
        QVERIFY(isChargeSlipUsed(c(), refNum));
    }

    void failedPostingLeavesNothing()
    {
        // Counters at zero make the first number C1L, so the draw at the end should give C2L.
        addCounters(0, 0, 0);
        for (const Line& l : chargeSlipLines())
            if (!l.requestNum.isEmpty())
                addStationLine(c(), kInPatient, l.requestNum, l.item);
        const QString refNum = drawChargeSlipNumber(c(), ChargeSlipScheme::PlainCounter);
        QList<Line> lines = chargeSlipLines();
        lines[2].quantity = QStringLiteral("1 box");  // the third line cannot be posted
        // The exact time is not checked in this test, so the server's clock will do.
        const QDateTime when = c().serverNow();
        // The transaction is declared inside the try block, so it is destroyed without a commit
        // before the catch block runs, and the counts below see what the rollback left.
        try {
            Transaction tx(c());
            for (const Line& l : lines) {
                if (!l.requestNum.isEmpty())
                    claimStationLine(c(), l.requestNum, kInPatient.idNum, refNum, QStringLiteral("1002"), when);
                postLine(c(), kInPatient, refNum, l, when);
            }
            tx.commit();
            // Reached only when nothing was thrown, meaning that the bad quantity went through.
            QFAIL("a quantity that is not a number was posted");
        } catch (const DbError& e) {
            // The message must quote the rejected value; an unrelated database error would not
            // pass for the expected one.
            QVERIFY2(e.description().contains(QStringLiteral("1 box")), qPrintable(e.description()));
        }
        // Two good lines came before the bad one, so empty tables show that finished work was
        // undone. Both bill tables are checked, in case a line went to the wrong one.
        for (const char* table : {"LABORATORY..tbLabMaster", "LABORATORY..tbLabBarcode", "LABORATORY..tbLabBarcodeLabel",
                                  "BILLING..tbBillDailyBill", "BILLING..tbBillOPDailyOut"})
            QCOMPARE(test::countRows(c(), QLatin1String(table)), 0);
        // The claims on NR1, NR2 and NR3 are undone too, leaving the lines pending for another
        // posting.
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("RecordStatus IS NULL")), 3);
        // The number stays drawn: the next posting takes the following one.
        QCOMPARE(drawChargeSlipNumber(c(), ChargeSlipScheme::PlainCounter), QStringLiteral("C2L"));
    }

    void countersNeverRepeatAcrossWorkstations_data()
    {
        // The enum is not registered as a metatype in these tests, so it travels as an int and is
        // cast back where it is used.
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QString>("patientId");
        QTest::newRow("per-user series") << int(ChargeSlipScheme::PerUserSeries) << QString();
        // The two invoice rows differ in the form of the patient id, so that both invoice counters
        // are put under load.
        QTest::newRow("invoice, admission") << int(ChargeSlipScheme::InvoiceFormat) << QStringLiteral("2026000501");
        QTest::newRow("invoice, registration") << int(ChargeSlipScheme::InvoiceFormat) << QStringLiteral("260777P");
        QTest::newRow("plain counter") << int(ChargeSlipScheme::PlainCounter) << QString();
        QTest::newRow("assessment") << int(ChargeSlipScheme::AssessmentNumber) << QString();
    }
    void countersNeverRepeatAcrossWorkstations()
    {
        QFETCH(int, scheme);
        QFETCH(QString, patientId);
        addCounters(0, 0, 0);
        // 3 workers with 25 draws each should give 75 different numbers.
        constexpr int workers = 3, perWorker = 25;
        // One list per worker, so the threads never write to the same container.
        QStringList drawn[workers];
        // Each worker draws on a connection of its own, as separate workstations would; sharing
        // one would not test the locking between them.
        const QStringList failures = test::atOnce(*m_db, workers, [&](Connection& own, int w) {
            for (int i = 0; i < perWorker; ++i)
                drawn[w] << drawChargeSlipNumber(own, ChargeSlipScheme(scheme), QStringLiteral("1002"), patientId);
        });
        // The expected value is a list of three empty strings, one per worker, and not an empty
        // list.
        QCOMPARE(failures, QStringList(workers));
        // A set drops duplicates, so a single repeated number would bring the size below 75.
        QSet<QString> all;
        for (const QStringList& d : drawn)
            for (const QString& n : d)
                all.insert(n);
        QCOMPARE(all.size(), workers * perWorker);
    }

    void usedNumbersAreSkipped_data()
    {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QString>("patientId");
        // Names the table that already holds the next number. The five rows use five different
        // tables, since a number found in any one of them must be skipped.
        QTest::addColumn<QString>("usedIn");
        QTest::addColumn<QString>("expected");
        // Counters stand at 41 (ChargeSlip, the series), 7 (ChargeSlipIn), 5 (assessments).
        QTest::newRow("invoice LB1 in the laboratory master") << int(ChargeSlipScheme::InvoiceFormat) << "260777P"
                                                               << "LABORATORY..tbLabMaster" << "LB1000000000043";
        // An all-digit id draws from ChargeSlipIn: 7 leads to 8, which is taken, so 9 is expected.
        QTest::newRow("invoice LB2 in the daily bill") << int(ChargeSlipScheme::InvoiceFormat) << "2026000501"
                                                        << "BILLING..tbBillDailyBill" << "LB2000000000009";
        QTest::newRow("plain counter on a barcode") << int(ChargeSlipScheme::PlainCounter) << "" << "LABORATORY..tbLabBarcode" << "C43L";
        QTest::newRow("series in the nurse logbook") << int(ChargeSlipScheme::PerUserSeries) << "" << "STATION..tbNurseLogbook" << "C43L";
        // The assessment counter goes from 5 to 6, finds 6 taken and settles on 7.
        QTest::newRow("assessment in the cash assessments") << int(ChargeSlipScheme::AssessmentNumber) << "" << "BILLING..tbCashAssessment"
                                                             << "LB7";
    }
    void usedNumbersAreSkipped()
    {
        QFETCH(int, scheme);
        QFETCH(QString, patientId);
        QFETCH(QString, usedIn);
        QFETCH(QString, expected);
        addCounters(41, 7, 5);
        // The next number of the scheme is already used.
        const QString next = scheme == int(ChargeSlipScheme::InvoiceFormat) ? invoiceNumber(isNumericPatientId(patientId) ? 8 : 42,
                                                                                             isNumericPatientId(patientId))
                             : scheme == int(ChargeSlipScheme::AssessmentNumber) ? assessmentNumber(6)
                                                                                 : plainCounterNumber(42);
        // The number is planted directly and the counter stays where it was, so the draw must run
        // into it. Here too the table name has to be put into the text, while the number is bound.
        c().execute(QStringLiteral("INSERT INTO %1 (RefNum, IdNum, ItemID) VALUES (?, 'X', 'CBC')").arg(usedIn), {next});
        // Confirms that the planted number is seen in this table before the draw depends on it.
        QVERIFY(isChargeSlipUsed(c(), next));
        QCOMPARE(drawChargeSlipNumber(c(), ChargeSlipScheme(scheme), QStringLiteral("1002"), patientId), expected);
    }

    // The per-user series and the plain counter print the same "C…L" from
    // counters of their own: a number one workstation drew is never handed
    // to another, whichever scheme each draws from, though neither is posted
    // yet.
    void schemesThatPrintAlikeNeverShareANumber()
    {
        addCounters(41, 0, 0);  // both counters stand at 41
        // Two separate connections stand for two workstations, one per scheme.
        ConnectionPtr counter = m_db->connect();
        ConnectionPtr series = m_db->connect();
        QCOMPARE(drawChargeSlipNumber(*counter, ChargeSlipScheme::PlainCounter), QStringLiteral("C42L"));
        // The series' own counter would give 42, but the other workstation holds C42L, so the draw
        // moves on to 43.
        QCOMPARE(drawChargeSlipNumber(*series, ChargeSlipScheme::PerUserSeries, QStringLiteral("1002")), QStringLiteral("C43L"));
        // The plain counter stands at 42 and its next number, 43, now belongs to the series, so 44
        // is handed out.
        QCOMPARE(drawChargeSlipNumber(*counter, ChargeSlipScheme::PlainCounter), QStringLiteral("C44L"));
        // One reservation per draw. Nothing has been posted yet, so these rows are the sole trace
        // that the numbers are taken.
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabNumberReservation")), 3);
        const Recordset r = c().query(QStringLiteral("SELECT Scheme, EmployeeCode FROM LABORATORY..tbLabNumberReservation WHERE Number = 'C43L'"));
        QCOMPARE(r.first().text(QStringLiteral("Scheme")), QStringLiteral("SERIES"));
        QCOMPARE(r.first().text(QStringLiteral("EmployeeCode")), QStringLiteral("1002"));

        // Workstations drawing from both schemes at once.
        constexpr int workers = 3, perWorker = 12;
        // Kept per worker, so the threads need no lock.
        QStringList drawn[workers];
        // The parity of w + i makes a worker switch scheme at each draw, with worker 1 always on
        // the opposite scheme to workers 0 and 2, so both counters are pulled at the same time.
        const QStringList failures = test::atOnce(*m_db, workers, [&](Connection& own, int w) {
            for (int i = 0; i < perWorker; ++i)
                drawn[w] << ((w + i) % 2 ? drawChargeSlipNumber(own, ChargeSlipScheme::PlainCounter)
                                         : drawChargeSlipNumber(own, ChargeSlipScheme::PerUserSeries, QStringLiteral("1002")));
        });
        QCOMPARE(failures, QStringList(workers));
        // The three numbers drawn above are included, so the workers may not repeat those either.
        QSet<QString> all{QStringLiteral("C42L"), QStringLiteral("C43L"), QStringLiteral("C44L")};
        for (const QStringList& d : drawn)
            for (const QString& n : d)
                all.insert(n);
        // 3 earlier numbers and 3 times 12 new ones make 39.
        QCOMPARE(all.size(), 3 + workers * perWorker);
    }

    void drawingRefusesWithoutASeriesOrInsideASave()
    {
        addCounters(0, 0, 0);
        // addCounters made a series for employee 1002 only, so 1003 has nothing to draw from and
        // the call must throw.
        QVERIFY_THROWS_EXCEPTION(DbError, drawChargeSlipNumber(c(), ChargeSlipScheme::PerUserSeries, QStringLiteral("1003")));
        // The plain counter does have its row, so the open transaction is the reason for the
        // refusal that follows.
        Transaction tx(c());
        QVERIFY_THROWS_EXCEPTION(DbError, drawChargeSlipNumber(c(), ChargeSlipScheme::PlainCounter));
    }

    void oneOfTwoWorkstationsClaimsALine()
    {
        addStationLine(c(), kInPatient, QStringLiteral("NR9"), QStringLiteral("CBC"));
        ClaimOutcome outcome[2];
        QString failure[2];
        // Start gate for the two threads: both must be connected before either one tries to claim.
        std::atomic<int> ready{0};
        auto worker = [&](int w) {
            try {
                // Connecting comes before the gate, so that a slow connection does not give the
                // other thread a head start.
                ConnectionPtr own = m_db->connect();
                ++ready;
                // Spins until both have reported in, which makes the two claims overlap as closely
                // as possible.
                while (ready.load() < 2)
                    std::this_thread::yield();
                Transaction tx(*own);
                // Worker 0 claims for slip C1L as employee 1000, worker 1 for C2L as 1001, so the
                // stored slip number shows who won.
                outcome[w] = claimStationLine(*own, QStringLiteral("NR9"), kInPatient.idNum, QStringLiteral("C%1L").arg(w + 1),
                                              QStringLiteral("100%1").arg(w), QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
                // The loser commits too; being too late is an ordinary outcome and not an error.
                tx.commit();
            } catch (const DbError& e) {
                // Without this count a failed connection would leave the other thread spinning for
                // good. After the gate has opened, a further count changes nothing.
                ++ready;
                failure[w] = e.description();
            }
        };
        std::thread a(worker, 0), b(worker, 1);
        // Both threads must have ended before outcome and failure are read.
        a.join();
        b.join();
        // Checked first because a worker that threw never set its outcome.
        QVERIFY2(failure[0].isEmpty() && failure[1].isEmpty(), qPrintable(failure[0] + failure[1]));
        // The sum is 1 only if exactly one worker claimed the line; 0 or 2 would fail.
        QCOMPARE(int(outcome[0] == ClaimOutcome::Claimed) + int(outcome[1] == ClaimOutcome::Claimed), 1);
        // The loser must learn that the line was processed, not that it was not found.
        QVERIFY(outcome[0] == ClaimOutcome::Processed || outcome[1] == ClaimOutcome::Processed);
        const QString winner = outcome[0] == ClaimOutcome::Claimed ? QStringLiteral("C1L") : QStringLiteral("C2L");
        // The row must carry the winner's slip number, which shows that the loser did not write
        // over it.
        QCOMPARE(c().scalar(QStringLiteral("SELECT ReferenceNum FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'NR9'")).toString(),
                 winner);
    }

    void claimTellsWhyALineCannotBeTaken_data()
    {
        // A QVariant column lets a row pass SQL NULL as well as a text status.
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QString>("idNum");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("pending") << QVariant() << kInPatient.idNum << int(ClaimOutcome::Claimed) << QString();
        QTest::newRow("pending, empty status") << QVariant(QString(QLatin1String(""))) << kInPatient.idNum << int(ClaimOutcome::Claimed) << QString();
        QTest::newRow("processed") << QVariant(QStringLiteral("X")) << kInPatient.idNum << int(ClaimOutcome::Processed)
                                   << "This request has been PROCESSED!";
        // Status W gives the same outcome and message as X.
        QTest::newRow("with result") << QVariant(QStringLiteral("W")) << kInPatient.idNum << int(ClaimOutcome::Processed)
                                     << "This request has been PROCESSED!";
        QTest::newRow("revoked") << QVariant(QStringLiteral("R")) << kInPatient.idNum << int(ClaimOutcome::Cancelled)
                                 << "This request has been CANCELLED!";
        // The line is always added for the in-patient, so asking with the other id finds nothing,
        // and that outcome has no message.
        QTest::newRow("another patient's line") << QVariant() << kOutPatient.idNum << int(ClaimOutcome::NotFound) << QString();
    }
    void claimTellsWhyALineCannotBeTaken()
    {
        QFETCH(QVariant, status);
        QFETCH(QString, idNum);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        addStationLine(c(), kInPatient, QStringLiteral("NR5"), QStringLiteral("FBS"), status);
        Transaction tx(c());
        // Lower case and a trailing blank are deliberate: the request number must still match the
        // stored NR5.
        const ClaimOutcome got = claimStationLine(c(), QStringLiteral("nr5 "), idNum, QStringLiteral("C7L"), QStringLiteral("1002"), c().serverNow());
        QCOMPARE(int(got), outcome);
        QCOMPARE(claimMessage(got), message);
        // A line this charge slip claimed is marked charged by the station
        // update; a line it did not claim is refused there too.
        if (got == ClaimOutcome::Claimed) {
            // A call that raises no error is the check here, as the claim above used the same slip
            // number C7L.
            c().call(QStringLiteral("laboratory..lab_updatenurse"),
                     {idNum, QStringLiteral("C7L"), QStringLiteral("FBS"), QString(), QStringLiteral("1002"), QStringLiteral("NR5")});
        } else {
            // A refusal comes as a DbError, so it is caught here and its text can be compared.
            try {
                c().call(QStringLiteral("laboratory..lab_updatenurse"),
                         {idNum, QStringLiteral("C7L"), QStringLiteral("FBS"), QString(), QStringLiteral("1002"), QStringLiteral("NR5")});
                QFAIL("the station update took a line that was not claimed");
            } catch (const DbError& e) {
                // For another patient's line there is no claim message to compare, so the refusal
                // alone is enough.
                if (!message.isEmpty())
                    QCOMPARE(e.description(), message);
            }
        }
    }

    void claimRefusesOutsideATransaction()
    {
        addStationLine(c(), kInPatient, QStringLiteral("NR5"), QStringLiteral("FBS"));
        // The time passed is invalid, but the expected refusal is about there being no
        // transaction.
        QVERIFY_THROWS_EXCEPTION(DbError, claimStationLine(c(), QStringLiteral("NR5"), kInPatient.idNum, QStringLiteral("C7L"),
                                                           QStringLiteral("1002"), QDateTime()));
        // The line is still pending, so the refused call changed nothing.
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("RecordStatus IS NULL")), 1);
    }

    // One writer takes a station line for the posting and for
    // lab_updatenurse, each finding the line its own way: the posting takes
    // the pending line of the request number whatever exam it names; the
    // station update only the named exam's line, pending or already this
    // charge slip's. A cancellation notice is never taken.
    void stationClaimMatchesAsAsked_data()
    {
        // Rows come in pairs that differ in byExam: with CBC named for an FBS line, the posting
        // takes it and the update does not.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QString>("takenBy");
        QTest::addColumn<bool>("byExam");
        QTest::addColumn<QString>("exam");
        QTest::addColumn<int>("taken");
        const QVariant none;
        const QVariant x(QStringLiteral("X"));
        QTest::newRow("posting, pending") << "FBS" << none << "" << false << "" << 1;
        QTest::newRow("posting, another exam named") << "FBS" << none << "" << false << "CBC" << 1;
        // The posting takes pending lines only, so even its own slip's line gives 0; the matching
        // update row gives 1.
        QTest::newRow("posting, this slip's already") << "FBS" << x << "C7L" << false << "FBS" << 0;
        // Item 00 marks the notice. It is refused here although its status is pending, and in the
        // last row although the exam matches.
        QTest::newRow("posting, a cancellation notice") << "00" << none << "" << false << "" << 0;
        QTest::newRow("update, pending") << "FBS" << none << "" << true << "FBS" << 1;
        QTest::newRow("update, another exam") << "FBS" << none << "" << true << "CBC" << 0;
        QTest::newRow("update, this slip's already") << "FBS" << x << "C7L" << true << "FBS" << 1;
        // C6L holds the line while C7L asks for it, so the matching exam does not help.
        QTest::newRow("update, another slip's") << "FBS" << x << "C6L" << true << "FBS" << 0;
        QTest::newRow("update, revoked") << "FBS" << QVariant(QStringLiteral("R")) << "" << true << "FBS" << 0;
        QTest::newRow("update, a cancellation notice") << "00" << none << "" << true << "00" << 0;
    }
    void stationClaimMatchesAsAsked()
    {
        QFETCH(QString, item);
        QFETCH(QVariant, status);
        QFETCH(QString, takenBy);
        QFETCH(bool, byExam);
        QFETCH(QString, exam);
        QFETCH(int, taken);
        addStationLine(c(), kInPatient, QStringLiteral("NR5"), item, status);
        // The update needs no WHERE clause, because the table holds just the one line added above.
        if (!takenBy.isEmpty())
            c().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET ReferenceNum = ?, ProcessedBy = '1002'"), {takenBy});
        // The line's status, charge slip and claimer.
        const auto line = [&] {
            // COALESCE turns NULL into empty text, so the states before and after compare as plain
            // strings.
            const Recordset rs = c().query(QStringLiteral("SELECT COALESCE(RecordStatus, '') AS RecordStatus, COALESCE(ReferenceNum, '') "
                                                          "AS ReferenceNum, COALESCE(ProcessedBy, '') AS ProcessedBy "
                                                          "FROM STATION..tbNurseCommunicationFile"));
            const Row r = rs.first();
            return QStringList{r.text(QStringLiteral("RecordStatus")), r.text(QStringLiteral("ReferenceNum")), r.text(QStringLiteral("ProcessedBy"))};
        };
        // Taken before the claim, so a refused claim can be shown to have left all three values
        // alone.
        const QStringList before = line();
        Transaction tx(c());
        // The claimer is 1003 while an earlier holder is 1002, so a repeated claim by the same
        // slip still shows as a change in ProcessedBy.
        const databases::StationClaimRow claim{QStringLiteral("NR5"), kInPatient.idNum, QStringLiteral("C7L"), QStringLiteral("1003"), exam,
                                               c().serverNow(),
                                               byExam ? databases::StationLineMatch::ExamPendingOrSameSlip : databases::StationLineMatch::Pending};
        // The writer returns the number of lines it took, 1 or 0 in these rows.
        QCOMPARE(databases::writeStationClaim(c(), claim), taken);
        const QStringList claimed{QStringLiteral("X"), QStringLiteral("C7L"), QStringLiteral("1003")};
        QCOMPARE(line(), taken == 1 ? claimed : before);
    }

    void numberForms_data()
    {
        QTest::addColumn<int>("scheme");
        // The values below are wrapped in qint64 because a plain int would not match the column's
        // type.
        QTest::addColumn<qint64>("value");
        // Matters for the invoice rows alone; the other number forms take no such argument.
        QTest::addColumn<bool>("numericId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("series") << int(ChargeSlipScheme::PerUserSeries) << qint64(1235) << false << "C1235L";
        // A numeric id gives LB2 and any other LB1, followed by the counter padded to 12 digits:
        // 1234 becomes 000000001234.
        QTest::newRow("invoice LB2") << int(ChargeSlipScheme::InvoiceFormat) << qint64(1234) << true << "LB2000000001234";
        QTest::newRow("invoice LB1") << int(ChargeSlipScheme::InvoiceFormat) << qint64(857) << false << "LB1000000000857";
        QTest::newRow("assessment") << int(ChargeSlipScheme::AssessmentNumber) << qint64(1234) << false << "LB1234";
    }
    void numberForms()
    {
        QFETCH(int, scheme);
        QFETCH(qint64, value);
        QFETCH(bool, numericId);
        QFETCH(QString, expected);
        // The last branch serves the series row, the one scheme in the data that is neither
        // invoice nor assessment.
        const QString got = scheme == int(ChargeSlipScheme::InvoiceFormat) ? invoiceNumber(value, numericId)
                            : scheme == int(ChargeSlipScheme::AssessmentNumber) ? assessmentNumber(value)
                                                                                : perUserSeriesNumber(value);
        QCOMPARE(got, expected);
        // Blanks around the digits are ignored, while a single letter, as in the next check, makes
        // the id non-numeric.
        QVERIFY(isNumericPatientId(QStringLiteral(" 2026000501 ")));
        QVERIFY(!isNumericPatientId(QStringLiteral("260777P")));
    }
};

// As this class is also declared in a .cpp, its moc file is included right below.
LAB_TEST_MAIN(TestPosting)
#include "tst_posting.moc"
