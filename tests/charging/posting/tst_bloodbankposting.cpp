// The blood bank's charge through the one charge posting: issued lines
// charged under a plain counter number without general remarks, a profile by
// its members, a reader's fee line only with a fee, the station lines taken
// with their issued quantities (a delayed one left pending), nothing of
// barcodes or log; the work rows under the station's new request numbers;
// the request form (golden file).
#include "charging/posting/bloodbankposting.h"
#include "charging/posting/wardposting.h"
#include "postingfixture.h"
#include "support/golden.h"

using namespace lab;
using namespace lab::db;
using namespace lab::posting;
using namespace lab::test::postingfixture;

namespace {
// The connection's clock is pinned to this moment, so whatever is read from it is the same on
// every run.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

// A blood-bank line as the window gives it: issued quantity and price.
PostingLine issued(const char* code, const char* desc, const char* station, qint64 quantity, const char* price)
{
    // The amount "0" is only a placeholder, replaced below by price times quantity: 450.00 times 2
    // gives 900.00. Both quantities start out equal, because a posting with differing ones is
    // refused.
    PostingLine l = line(code, desc, station, "0", "BB");
    l.quantity = quantity;
    l.requestedQuantity = quantity;
    l.amount = Money::fromText(L(price)) * l.quantity;
    return l;
}

// Each line's reader and fee as the window loads them.
void loadReaders(Connection& c, QList<PostingLine>& lines, const QString& roomClass)
{
    // One exam object is reused for all lines, so Found() speaks of the latest LoadExam() only and
    // must be asked after each load. The constructor takes a shared pointer, so the connection
    // must already be owned by one.
    clsLoadExam exam(c.shared_from_this());
    for (PostingLine& l : lines) {
        exam.LoadExam(l.examCode);
        // A delayed line or an unknown exam keeps the reader and fee it came with.
        if (l.delayed || !exam.Found())
            continue;
        const WardReader r = bloodBankReaderAndFee(exam, roomClass);
        l.readerId = r.readerId;
        l.readerFee = r.fee;
    }
}
} // namespace

// Runs the shared charge posting with the blood bank's options against station rows NB1 to NB4,
// which init() adds to the three of the fixture. The lines of bloodBankSlip() mirror those rows in
// code and quantity, so each can be matched to its request. One test follows a charge through to
// the printed form, the other checks that a refusal undoes the whole slip.
class TestBloodBankPosting : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

    QList<PostingLine> bloodBankSlip()
    {
        QList<PostingLine> lines{issued("CBC", "COMPLETE BLOOD COUNT", "NB1", 2, "450.00"), issued("FBS", "FASTING BLOOD SUGAR", "NB2", 1, "300.00"),
                                 issued("UA", "URINALYSIS", "NB3", 1, "100.00"), issued("LIPID", "LIPID PROFILE", "NB4", 1, "900.00")};
        // UA (NB3) is delayed: it stays in the list and keeps its index, but must not be charged.
        lines[2].delayed = true;
        lines[0].stat = true;
        lines[0].remarks = L("TYPE O");
        return lines;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        fixture(c());
        // Quantities must agree with bloodBankSlip(), since the posting compares what was
        // requested with the station row. NB1 asks for 2, the others for 1.
        for (const auto& [num, item, qty] : {std::tuple{"NB1", "CBC", 2}, std::tuple{"NB2", "FBS", 1}, std::tuple{"NB3", "UA", 1},
                                             std::tuple{"NB4", "LIPID", 1}})
            c().execute(L("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, PatientType, RoomID, RevenueID, ItemID, "
                          "Stat, Quantity, Amount) VALUES (?, ?, 'H0501', 'I', '301', 'BBK', ?, 'N', ?, 100)"),
                        {L(num), kId, L(item), qty});
        c().pinClock(kNow);
    }
    void cleanup() { m_db.reset(); }

    void issuedLinesCharged()
    {
        QList<PostingLine> lines = bloodBankSlip();
        // Room class A selects ProfFeeA, which gives CBC's reader 150.00. The second slip has an
        // empty room class and gets a zero fee. It is only loaded, never posted.
        loadReaders(c(), lines, L("A"));
        QCOMPARE(lines[0].readerId, L("104"));
        QCOMPARE(lines[0].readerFee, Money::fromCents(15000));
        QList<PostingLine> outPatient = bloodBankSlip();
        loadReaders(c(), outPatient, QString());
        QCOMPARE(outPatient[0].readerFee, Money());

        PostingHeader h = header();
        h.generalRemarks.clear();
        const PostingResult r = ChargeSlipPosting(c(), h, lines, bloodBankPostingOptions());
        QVERIFY2(r.posted(), qPrintable(r.message + r.detail));
        QCOMPARE(r.refNum, L("C42L"));
        QStringList master;
        for (const Row row : c().query(L("SELECT ItemID, Amount, Quantity, NurseRequestNum, ProfileID, ReaderID FROM LABORATORY..tbLabMaster ORDER BY ItemID")))
            master << QStringList{row.text(L("ItemID")), row.money(L("Amount")).toString(), QString::number(row.value(L("Quantity")).toDouble()),
                                  row.text(L("NurseRequestNum")), row.text(L("ProfileID")), row.text(L("ReaderID"))}
                          .join(L("|"));
        // Three charged lines give four rows, as LIPID is replaced by its members. Their amounts
        // are the catalogue's 80.50 and 90.00, not shares of the 900.00 charged for the profile.
        QCOMPARE(master, (QStringList{"CBC|900.00|2|NB1||104", "CHOL|80.50|1|NB4|LIPID|", "FBS|300.00|1|NB2||", "TRIG|90.00|1|NB4|LIPID|"}));
        QStringList bill;
        for (const Row row : c().query(L("SELECT RevenueID, ItemID, Amount, UserID FROM BILLING..tbBillDailyBill WHERE RefNum = 'C42L' ORDER BY BillLineID")))
            bill << QStringList{row.text(L("RevenueID")), row.text(L("ItemID")), row.money(L("Amount")).toString(), row.text(L("UserID"))}.join(L("|"));
        // The bill keeps LIPID as one line. The reader's line follows its exam under MD, although
        // doctor 104 has the revenue code PF, and the exams are billed under LB although the
        // station rows carry BBK.
        QCOMPARE(bill, (QStringList{"LB|CBC|900.00|1001", "MD|104|150.00|1001", "LB|FBS|300.00|1001", "LB|LIPID|900.00|1001"}));
        // NB1, NB2 and NB4 are taken. The fixture's own NR rows are not on this slip and stay out
        // of the count.
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("ReferenceNum = 'C42L' AND ProcessedBy = '1002'")), 3);
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("RequestNum = 'NB3' AND RecordStatus IS NULL")), 1);
        // One number comes back for each line, the delayed one included and in slip order, so the
        // loop below can pair the two lists by index.
        QCOMPARE(r.stationRequestNums, (QStringList{"NB1", "NB2", "NB3", "NB4"}));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabBarcode")), 0);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate")), 0);

        // The work rows, under the numbers the station answered.
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CLINICAL CHEMISTRY')"));
        QList<PrintLine> print;
        for (int i = 0; i < lines.size(); ++i) {
            PostingLine l = lines.at(i);
            l.stationRequestNum = r.stationRequestNums.at(i);
            print << PrintLine{l, i == 0 ? L("1") : L("2"), l.stat ? L("STAT") : L("ROUTINE")};
        }
        // Four lines go in, the delayed one among them, and three rows are expected in each work
        // table. The call is given no charge number, yet its rows must carry C42L, so the posting
        // has to come first. The section returned is 2, that of the later lines and not CBC's 1.
        const QString section = FillBloodBankPrintTables(c(), L("1002"), L("NURSE ANA"), print);
        QCOMPARE(section, L("2"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRequestForm"), L("EmployeeCode = '1002' AND RefNum = 'C42L' AND RequestingNurse = 'NURSE ANA'")), 3);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabChargeSlip"), L("UserID = '1002'")), 3);
        WardRequestForm f = sampleRequestForm(r.refNum, section);
        f.transplant = L("Non-Transplant");
        f.dialysis = L("Pre-Dialysis");
        // The rendered form is compared as text with a stored file, so a change to the template,
        // to the sample form or to the values drawn from it shows up here.
        test::compareGolden(QStringLiteral(LAB_POSTING_TEST_DIR "/golden"), L("LabRequestForm_bloodbank.txt"),
                            reporting::toText(*test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), L("LabRequestForm.RPT"),
                                                                    L("LABORATORY"), bloodBankRequestFormValues(f))));
    }

    // A quantity other than the one requested, or a line another
    // workstation took: nothing of the slip stays.
    void refusedByTheStation_data()
    {
        QTest::addColumn<qint64>("requested");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("message");
        // The first row sets the line's requested quantity to 1 while the line and the station row
        // both hold 2. The second keeps the quantities equal and marks the station row as
        // processed instead, so each row meets just one reason for refusal.
        QTest::newRow("issued 1 of 2") << qint64(1) << "" << "Error encountered while saving data!";
        QTest::newRow("taken meanwhile") << qint64(2) << "X" << "This request has been PROCESSED!";
    }
    void refusedByTheStation()
    {
        QFETCH(qint64, requested);
        QFETCH(QString, taken);
        QFETCH(QString, message);
        c().execute(L("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = ? WHERE RequestNum = 'NB1'"), {taken});
        QList<PostingLine> lines = bloodBankSlip();
        std::swap(lines[0], lines[1]);  // NB1 second: the line before it is undone too
        // After the swap index 1 is the CBC line of NB1, the same request whose status was set
        // above.
        lines[1].requestedQuantity = requested;
        const PostingResult r = ChargeSlipPosting(c(), header(), lines, bloodBankPostingOptions());
        QVERIFY(!r.posted());
        QCOMPARE(r.message, message);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster")), 0);
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill")), 0);
        // Counted by ReferenceNum and not by status, because the test itself may have set NB1 to
        // X. A NULL reference on all rows also shows that NB2, the line ahead of it, was released.
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("ReferenceNum IS NOT NULL")), 0);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below, after the definition.
LAB_TEST_MAIN(TestBloodBankPosting)
#include "tst_bloodbankposting.moc"
