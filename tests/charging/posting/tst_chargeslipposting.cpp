// The one charge posting of the charging windows, on the demo hospital: a
// ward slip with station lines, a charging profile and a reader read back
// row by row; refusals and failures at any point leave nothing behind.
#include "charging/posting/chargeslipposting.h"
#include "platform/db/procedures.h"
#include "session/modmain.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;
using namespace lab::posting;

namespace {

const QString kIdNum = QStringLiteral("26001201");

PostingHeader header()
{
    PostingHeader h;
    h.hospNum = QStringLiteral("100231");
    h.idNum = kIdNum;
    h.patientType = QStringLiteral("I");
    h.room = QStringLiteral("201");
    h.doctorId = QStringLiteral("D010");
    h.remarks = QStringLiteral("FOR ADMISSION WORK-UP");
    h.userCode = QStringLiteral("1001");
    h.chargingEmployee = QStringLiteral("1001");
    return h;
}

PostingLine line(const char* code, const char* amount, const char* stationRequestNum, qint64 quantity = 1)
{
    PostingLine l;
    l.code = QLatin1String(code);
    l.amount = Money::fromText(QLatin1String(amount));
    l.specimenId = QStringLiteral("2");
    l.quantity = quantity;
    l.stationRequestNum = QLatin1String(stationRequestNum);
    return l;
}

// CBC and FBS of the station, the lipid profile (four members), and an
// exam added at the counter with its reader.
QList<PostingLine> wardSlip()
{
    PostingLine added = line("13", "350.00", "");
    added.readerId = QStringLiteral("D003");
    added.fee = Money::fromText(QStringLiteral("150.00"));
    return {line("1", "250.00", "NR260001"), line("22", "120.00", "NR260002"), line("33", "800.00", "NR260003"), added};
}

PostingOptions plain()
{
    PostingOptions o;
    o.scheme = ChargeSlipScheme::PlainCounter;
    return o;
}

} // namespace

class TestChargeSlipPosting : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }
    int rowsOf(const QString& table, const QString& where, const QVariantList& params = {})
    {
        return test::countRows(c(), table, where, params);
    }
    qint64 counter() { return c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong(); }
    // What a posting writes, counted: the patient's master, barcode and bill
    // rows, the pending station lines of the slip, the acknowledgement logs.
    QList<int> snapshot()
    {
        return {rowsOf(QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("IdNum = ?"), {kIdNum}),
                rowsOf(QStringLiteral("LABORATORY..tbLabBarcode"), QStringLiteral("IdNum = ?"), {kIdNum}),
                rowsOf(QStringLiteral("BILLING..tbBillDailyBill"), QStringLiteral("IdNum = ?"), {kIdNum}),
                rowsOf(QStringLiteral("STATION..tbNurseCommunicationFile"),
                       QStringLiteral("RequestNum IN ('NR260001', 'NR260002', 'NR260003') AND COALESCE(RecordStatus, '') = ''")),
                rowsOf(QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks LIKE 'ACK COMM REQUEST%'"))};
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
        modMain().Connection = m_db->connection();
    }
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    void aWardSlipReadsBackWhole()
    {
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoDoctor SET ChargeRevenueID = 'PF' WHERE DoctorID = 'D003'"));
        const qint64 before = counter();
        const PostingResult r = ChargeSlipPosting(m_db->connection(), header(), wardSlip(), plain());
        QCOMPARE(counter(), before + 1);
        QCOMPARE(r.postedLines, 4);
        const QString ref = r.refNum;
        // Master lines: CBC, FBS, the four members under the profile's code,
        // the added exam with its reader; members at quantity 1.
        const Recordset master = c().query(QStringLiteral("SELECT ItemID, ProfileID, Quantity, NurseRequestNum, ReaderID FROM LABORATORY..tbLabMaster "
                                                          "WHERE RefNum = ? ORDER BY RequestNum"),
                                           {ref});
        QStringList got;
        for (const Row row : master)
            got << QStringLiteral("%1/%2/%3/%4/%5").arg(row.text(QStringLiteral("ItemID")), row.text(QStringLiteral("ProfileID")),
                                                        QString::number(row.integer(QStringLiteral("Quantity"))),
                                                        row.text(QStringLiteral("NurseRequestNum")), row.text(QStringLiteral("ReaderID")));
        QCOMPARE(got, (QStringList{"1//1/NR260001/", "22//1/NR260002/", "29/33/1/NR260003/", "30/33/1/NR260003/", "31/33/1/NR260003/",
                                   "32/33/1/NR260003/", "13//1//D003"}));
        // One barcode per master line, its label the section prefix, the
        // number and the specimen.
        QCOMPARE(rowsOf(QStringLiteral("LABORATORY..tbLabBarcode"), QStringLiteral("RefNum = ?"), {ref}), 7);
        QCOMPARE(rowsOf(QStringLiteral("LABORATORY..tbLabBarcode"), QStringLiteral("RefNum = ? AND Barcode LIKE ?"), {ref, QStringLiteral("%") + ref + QStringLiteral("2")}),
                 7);
        // Bill lines: four exams and the reader's fee under the doctor's revenue.
        const Recordset bill = c().query(QStringLiteral("SELECT RevenueID, ItemID, Amount FROM BILLING..tbBillDailyBill WHERE RefNum = ? ORDER BY BillLineID"),
                                         {ref});
        got.clear();
        for (const Row row : bill)
            got << QStringLiteral("%1 %2 %3").arg(row.text(QStringLiteral("RevenueID")), row.text(QStringLiteral("ItemID")),
                                                 row.money(QStringLiteral("Amount")).toString());
        QCOMPARE(got, (QStringList{"LB 1 250.00", "LB 22 120.00", "LB 33 800.00", "LB 13 350.00", "PF D003 150.00"}));
        // The station lines are this slip's; the log line names it.
        QCOMPARE(rowsOf(QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("ReferenceNum = ? AND ProcessedBy = '1001'"), {ref}), 3);
        QCOMPARE(rowsOf(QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = ?"),
                        {QStringLiteral("ACK COMM REQUEST ") + ref}),
                 1);
    }

    void aReaderWithoutRevenueBillsMD()
    {
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoDoctor SET ChargeRevenueID = NULL WHERE DoctorID = 'D003'"));
        QCOMPARE(readerRevenueCode(c(), QStringLiteral("D003")), QStringLiteral("MD"));
        QCOMPARE(readerRevenueCode(c(), QStringLiteral("NOSUCH")), QStringLiteral("MD"));
    }

    void refusalsLeaveNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("drawsNumber");
        QTest::newRow("all delayed") << "delayed" << "There are no entries to be charged." << false;
        QTest::newRow("quantity 0") << "quantity" << "The quantity of 22 must be 1 or more." << false;
        QTest::newRow("negative amount") << "amount" << "The amount of 1 cannot be negative." << false;
        QTest::newRow("claim lost") << "claimed" << "This request has been PROCESSED!" << true;
        QTest::newRow("revoked meanwhile") << "revoked" << "This request has been CANCELLED!" << true;
        QTest::newRow("unknown exam on line 3") << "unknown" << "Laboratory Exam does not exist! (998)" << false;
        QTest::newRow("a bill line omitted") << "nobill" << "Saving of Request: 22 is not successful. Please try again." << true;
    }
    void refusalsLeaveNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(bool, drawsNumber);
        QList<PostingLine> lines = wardSlip();
        if (fault == QLatin1String("delayed"))
            for (PostingLine& l : lines)
                l.delayed = true;
        if (fault == QLatin1String("quantity"))
            lines[1].quantity = 0;
        if (fault == QLatin1String("amount"))
            lines[0].amount = Money::fromText(QStringLiteral("-1.00"));
        if (fault == QLatin1String("unknown"))
            lines[2].code = QStringLiteral("998");
        // Another workstation took or revoked the third station line first.
        ConnectionPtr other = m_db->connect();
        if (fault == QLatin1String("claimed"))
            other->execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = 'X', ReferenceNum = 'C9L' WHERE RequestNum = 'NR260003'"));
        if (fault == QLatin1String("revoked"))
            other->execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = 'R' WHERE RequestNum = 'NR260003'"));
        std::optional<ScopedProcedure> nobill;
        if (fault == QLatin1String("nobill")) {
            const Procedure real = *ProcedureRegistry::instance().find(QStringLiteral("LABORATORY.lab_appendbillingcharge_new"));
            nobill.emplace(Procedure{real.name, real.minArgs, real.maxArgs, true, [real](Connection& conn, const ProcArgs& a) {
                                         return a.text(4) == QLatin1String("22") ? Recordset() : real.body(conn, a);
                                     }});
        }
        const qint64 before = counter();
        QList<int> written = snapshot();
        if (fault == QLatin1String("claimed") || fault == QLatin1String("revoked"))
            ++written[3];  // the line taken meanwhile is pending again afterwards
        try {
            ChargeSlipPosting(m_db->connection(), header(), lines, plain());
            QFAIL("the posting went through");
        } catch (const PostingRefused& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(counter(), before + (drawsNumber ? 1 : 0));
        if (fault == QLatin1String("claimed") || fault == QLatin1String("revoked"))
            other->execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = NULL, ReferenceNum = NULL WHERE RequestNum = 'NR260003'"));
        QCOMPARE(snapshot(), written);
    }
};

LAB_TEST_MAIN(TestChargeSlipPosting)
#include "tst_chargeslipposting.moc"
