// Revoking station lines and sending them for payment: all lines or none,
// only pending lines (a line lost to another workstation rolls the whole
// command back with its message), the log lines, the assessment items
// numbered by row under one number, and no number drawn for nothing. Also
// the one assessment writer's rows: numbered from 0 as every writer numbers
// them, and quantities passed exactly.
#include "charging/posting/assessmentwriter.h"
#include "charging/posting/sendforpayment.h"
#include "charging/posting/stationrevoke.h"
#include "charging/posting/wardposting.h"
#include "postingfixture.h"
#include "support/golden.h"

using namespace lab;
using namespace lab::db;
using namespace lab::posting;
using namespace lab::test::postingfixture;

namespace {
// Pinned in init() as the connection's clock, so that whatever is dated from that clock comes out
// the same on each run.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

// Counts the lines whose status is still NULL, over all patients. A charged ('X') or revoked ('R')
// line drops out, so the count falls by one for each line a command takes.
int pendingLines(Connection& c)
{
    return test::countRows(c, L("STATION..tbNurseCommunicationFile"), L("RecordStatus IS NULL"));
}

SendForPaymentHeader sendHeader()
{
    SendForPaymentHeader h;
    h.patientName = L("SANTOS, MARIA LOPEZ");
    h.idNum = kId;
    h.hospNum = L("H0501");
    h.doctorId = L("101");
    h.doctorName = L("REYES, JOSE");
    h.remarks = L("FOR CASH");
    h.employeeCode = L("1002");
    return h;
}
} // namespace

// Qt Test calls init() and cleanup() around each data row, so every row starts from a fresh
// database and may change the set-up or the station lines without putting them back. Outcomes are
// read from the tables as well as from what the call returns or throws, because a partly kept
// command would show only there.
class TestRevokeAndSend : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        fixture(c());
        // The counter holds the last number used: from 500 the next assessment is 501, which gives
        // LB501.
        c().execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum) VALUES (500)"));
        // sendForPayment() switches the format with an UPDATE, which would change nothing if this
        // row did not exist.
        c().execute(L("INSERT INTO LABORATORY..tbLabSetUp (UseBIRcsFormat) VALUES ('0')"));
        c().pinClock(kNow);
    }
    void cleanup() { m_db.reset(); }

    void revoke_data()
    {
        QTest::addColumn<QStringList>("requestNums");
        QTest::addColumn<bool>("log");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("revoked");
        QTest::addColumn<int>("logLines");
        QTest::newRow("every loaded line, no log") << QStringList{"NR1", "NR2", "NR3"} << false << "" << 3 << 0;
        QTest::newRow("one line, logged") << QStringList{"NR2"} << true << "" << 1 << 1;
        QTest::newRow("an added line only: no order") << QStringList{""} << true << "No order to revoke." << 0 << 0;
        // Here and in the next row the pending NR1 comes first in the list, and it must still be
        // pending afterwards: the refusal of the second line holds for the first as well.
        QTest::newRow("a charged line among them: none") << QStringList{"NR1", "NR9"} << false << "This request has been PROCESSED!" << 0 << 0;
        QTest::newRow("a revoked line among them: none") << QStringList{"NR1", "NR8"} << false << "This request has been CANCELLED!" << 0 << 0;
    }
    void revoke()
    {
        QFETCH(QStringList, requestNums);
        QFETCH(bool, log);
        QFETCH(QString, refusal);
        QFETCH(int, revoked);
        QFETCH(int, logLines);
        // Neither row is given a ProcessedBy, so the count of lines revoked by 1002 does not take
        // NR8 for one of this run's.
        c().execute(L("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, ItemID, RevenueID, RecordStatus) VALUES "
                      "('NR9', ?, 'UA', 'LB', 'X'), ('NR8', ?, 'UA', 'LB', 'R')"),
                    {kId, kId});
        const QHash<QString, QString> codes{{L("NR1"), L("CBC")}, {L("NR2"), L("FBS")}, {L("NR3"), L("LIPID")}, {L("NR8"), L("UA")}, {L("NR9"), L("UA")}};
        QList<RevokeLine> lines;
        // An empty request number is not in the map and falls back to CBC: that is the added line,
        // with an item but no station request.
        for (const QString& n : requestNums)
            lines << RevokeLine{codes.value(n, L("CBC")), n};
        QString got;
        // A refusal arrives as a DbError. Without one, got stays empty and matches the empty
        // refusal of the rows that succeed.
        try {
            RevokeRequests(c(), kId, lines, L("1002"), RevokeOptions{QString(), log});
        } catch (const DbError& e) {
            got = e.description();
        }
        QCOMPARE(got, refusal);
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("RecordStatus = 'R' AND ProcessedBy = '1002'")), revoked);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'Revoked Nurse Request: NR%'")), logLines);
        // The one data row that revokes a single line also logs it. A new row with one revoked
        // line and no log would fail here, as there would be no remark to read.
        if (revoked == 1)
            QCOMPARE(c().scalar(L("SELECT Remarks FROM BUILD_FILE..tbBuild_LogUserUpdate")).toString(), L("Revoked Nurse Request: NR2"));
        // Three lines, NR1 to NR3, are pending at the start, so a refused run must leave all
        // three.
        QCOMPARE(pendingLines(c()), 3 - revoked);
    }

    // Three lines (a delayed one and an exam added at the laboratory among
    // them) become one unpaid assessment.
    void sendForPayment_data()
    {
        QTest::addColumn<bool>("invoiceFormat");
        QTest::addColumn<QString>("refNum");
        QTest::newRow("assessment number") << false << "LB501";
        QTest::newRow("invoice format leaves the assessment counter") << true << "LB2000000000008";
    }
    void sendForPayment()
    {
        QFETCH(bool, invoiceFormat);
        QFETCH(QString, refNum);
        c().execute(L("UPDATE LABORATORY..tbLabSetUp SET UseBIRcsFormat = ?"), {invoiceFormat ? L("1") : L("0")});
        // The urinalysis has no request number, so it becomes an assessment item without a station
        // line to revoke: three items, but two revoked lines below.
        QList<PostingLine> lines{line("CBC", "COMPLETE BLOOD COUNT", "NR1", "350.00"), line("FBS", "FASTING BLOOD SUGAR", "NR2", "361.00", "02"),
                                 line("UA", "URINALYSIS", "", "120.00", "05")};
        lines[0].stat = true;
        lines[1].delayed = true;
        lines[1].quantity = 2;
        const PostingResult r = SendForPayment(c(), sendHeader(), lines);
        QVERIFY2(r.posted(), qPrintable(r.message));
        QCOMPARE(r.refNum, refNum);
        QCOMPARE(c().scalar(L("SELECT AssessmentNum FROM BILLING..tbAssessmentNum")).toInt(), invoiceFormat ? 500 : 501);
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("RecordStatus = 'R' AND RevokeRemarks = 'FOR PAYMENT'")), 2);
        QCOMPARE(pendingLines(c()), 1);  // the profile line was not sent
        QStringList items;
        // The quantity goes through a double so that its text does not depend on the column's
        // decimals: two prints as 2.
        for (const Row row : c().query(L("SELECT LineNo, ItemID, Quantity, Stat, Barcode, RefNum, RevenueID, Remarks FROM BILLING..tbCashAssessment "
                                         "ORDER BY LineNo")))
            items << QStringList{row.text(L("LineNo")), row.text(L("ItemID")), QString::number(row.value(L("Quantity")).toDouble()),
                                 row.text(L("Stat")), row.text(L("Barcode")), row.text(L("RefNum")), row.text(L("RevenueID")),
                                 row.text(L("Remarks"))}
                         .join(L("|"));
        // A barcode is a letter, the number and the line's suffix: under LB501 the first is
        // HLB50101. The urinalysis gets no letter, hence LB50105. The delayed FBS is sent like the
        // others.
        QCOMPARE(items, (QStringList{L("0|CBC|1|Y|H") + refNum + L("01|") + refNum + L("|LB|FOR CASH"),
                                     L("1|FBS|2|N|C") + refNum + L("02|") + refNum + L("|LB|FOR CASH"),
                                     L("2|UA|1|N|") + refNum + L("05|") + refNum + L("|LB|FOR CASH")}));
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = ?"), {L("SEND FOR PAYMENT ") + refNum}), 1);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabChargeSlip"), L("UserID = '1002'")), 3);
        // The charge slip printed after the send shows the sent items.
        if (!invoiceFormat)
            test::compareGolden(QStringLiteral(LAB_POSTING_TEST_DIR "/golden"), L("LabChargeslip_NewFormat_sent.txt"),
                                reporting::toText(*test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), L("LabChargeslip_NewFormat.rpt"),
                                                                        L("Laboratory"), chargeSlipValues(L("12 MABINI ST., MANILA"), kId, r.refNum))));
    }

    // A line taken by another workstation meanwhile leaves nothing of the
    // send; no line at all draws no number.
    // A line left out keeps its number; a reader's fee row follows its item
    // under the item's number; a quantity beyond a double's precision is
    // passed to the procedure to the unit.
    void assessmentRowsNumberFromZero()
    {
        AssessmentRowHeader h;
        h.number = L("LB900");
        AssessmentItem cbc;
        cbc.code = L("CBC");
        // As a double this would round to 9007199254740992, so the last digit shows whether the
        // quantity went through one.
        cbc.quantity = 9007199254740993;  // 2^53 + 1
        cbc.readerCode = L("D001");
        cbc.fee = Money::fromCents(45000);
        cbc.readerRevenueId = L("MD");
        AssessmentItem ua;
        ua.code = L("UA");
        QStringList got;
        // The empty optional is the line left out: it writes no row but uses up number 1, so UA
        // gets 2. The reader's row repeats number 0 and has a quantity of 1, not its item's.
        for (const AssessmentEntryValues& v : assessmentRows(h, {cbc, std::nullopt, ua})) {
            const ProcedureCall call = SaveAssessmentEntry(v);
            got << QStringList{call.args.at(1).toString(), call.args.at(5).toString(), call.args.at(6).toString()}.join(L("|"));
        }
        QCOMPARE(got, (QStringList{L("CBC|0|9007199254740993"), L("D001|0|1"), L("UA|2|1")}));
    }

    void sendRefusals()
    {
        // Stands for the other workstation: NR2 is already charged when the send reaches it.
        c().execute(L("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = 'X', ReferenceNum = 'C99L' WHERE RequestNum = 'NR2'"));
        PostingResult r = SendForPayment(c(), sendHeader(), slip());
        QVERIFY(!r.posted());
        QCOMPARE(r.message, L("This request has been PROCESSED!"));
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment")), 0);
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("RecordStatus = 'R'")), 0);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate")), 0);

        // A line with a blank item code counts as no entry, so the send stops before it takes a
        // number.
        r = SendForPayment(c(), sendHeader(), {line("", "", "", "0")});
        QCOMPARE(r.message, L("There are no entries to be charged."));
        QCOMPARE(r.title, L("Incomplete entry"));
        QCOMPARE(r.refNum, QString());
        // The counter went from 500 to 501 over both sends: the refused first one used up its
        // number although its rows are gone, and the empty one drew none.
        QCOMPARE(c().scalar(L("SELECT AssessmentNum FROM BILLING..tbAssessmentNum")).toInt(), 501);
    }
};

LAB_TEST_MAIN(TestRevokeAndSend)
#include "tst_revokeandsend.moc"
