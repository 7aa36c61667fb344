// Taking charged requests back: the panel's status and command rules, and the
// reversal run on a posted charge slip. A cancelled line must net to zero in
// the bill (its reader's fee too), leave its station line or logbook row
// marked, be cancelled once whichever workstation comes first, and a failure
// part-way must leave nothing behind.
#include "corrections/cancellation.h"
#include "databases/databases.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;
using namespace lab::corrections;

namespace {

const QString kSlip = QStringLiteral("C100L");
const QString kAdm = QStringLiteral("2026000501");

struct Charged {
    const char* item;
    const char* amount;
    const char* quantity;
    const char* station;   // empty: charged at the counter (logbook row)
    const char* reader;
    const char* fee;
    const char* profile;
    const char* status;
};

// Five lines (one with a reader, one from the counter) and a two-member
// profile billed once, and a line with a result.
const Charged kLines[] = {
    {"CBC", "350.00", "1", "NR1", "", "0", "", "X"},
    {"FBS", "180.50", "2", "NR2", "", "0", "", "X"},
    {"CREA", "220.00", "1", "NR3", "104", "150.00", "", "X"},
    {"UA", "120.00", "1", "", "", "0", "", "X"},
    {"HBA1C", "600.00", "1", "NR5", "", "0", "", "W"},
    {"TG", "0", "1", "NR6", "", "0", "LIPID", "X"},
    {"CHOL", "0", "1", "NR7", "", "0", "LIPID", "X"},
};

QString L(const char* s) { return QString::fromLatin1(s); }

void postSlip(Connection& c, const QString& idNum = kAdm, const QString& slip = kSlip)
{
    const QString bill = idNum.back().isDigit() ? L("BILLING..tbBillDailyBill") : L("BILLING..tbBillOPDailyOut");
    const auto billLine = [&](const QString& revenue, const QString& item, const QString& qty, const QString& amount) {
        c.execute(L("INSERT INTO ") + bill + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                                                "VALUES ('H0501', ?, getdate(), ?, ?, ?, ?, ?, '1002')"),
                  {idNum, revenue, item, qty, slip, amount});
    };
    for (const Charged& l : kLines) {
        c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestDate, NurseRequestNum, "
                    "ProfileID, ReaderID, ReaderFee, RequestStatus, TransDate) VALUES ('H0501', ?, ?, ?, ?, ?, getdate(), ?, ?, ?, ?, ?, getdate())"),
                  {idNum, L(l.item), L(l.amount), slip, L(l.quantity), L(l.station), L(l.profile), L(l.reader), L(l.fee), L(l.status)});
        if (*l.station)
            c.execute(L("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, ItemID, RecordStatus, ReferenceNum) "
                        "VALUES (?, ?, 'H0501', ?, 'X', ?)"),
                      {L(l.station), idNum, L(l.item), slip});
        else
            c.execute(L("INSERT INTO STATION..tbNurseLogbook (HospNum, IdNum, ItemID, Amount, Quantity, RefNum) VALUES ('H0501', ?, ?, ?, ?, ?)"),
                      {idNum, L(l.item), L(l.amount), L(l.quantity), slip});
        if (!*l.profile)
            billLine(L("LB"), L(l.item), L(l.quantity), L(l.amount));
        if (*l.reader)
            billLine(L("PF"), L(l.reader), L("1"), L(l.fee));
    }
    billLine(L("LB"), L("LIPID"), L("1"), L("500.00"));
}

QString requestOf(Connection& c, const char* item)
{
    return c.scalar(L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE ItemID = ? AND RefNum = ?"), {L(item), kSlip}).toString();
}

TaggedLine tag(Connection& c, const char* item, const char* status = "X")
{
    return TaggedLine{requestOf(c, item), L(status), QString()};
}

CancelRun run(QList<TaggedLine> lines, bool cash = false)
{
    return CancelRun{kSlip, L("1002"), L("9001"), L("  wrong exam  ").toUpper(), cash, std::move(lines)};
}

QString statusOf(Connection& c, const char* item)
{
    return c.scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE ItemID = ? AND RefNum = ?"), {L(item), kSlip}).toString();
}

// Net bill of an item under the slip: quantity and amount in cents.
QPair<QString, qint64> net(Connection& c, const QString& item, const QString& table = L("BILLING..tbBillDailyBill"))
{
    const Recordset r = c.query(L("SELECT SUM(Quantity) AS Q, SUM(Amount) AS A, COUNT(*) AS N FROM ") + table + L(" WHERE RefNum = ? AND ItemID = ?"),
                                {kSlip, item});
    return {Money::fromVariant(r.first().value(L("Q"))).toString(), r.first().money(L("A")).cents()};
}

} // namespace

class TestCancellation : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        postSlip(c());
    }
    void cleanup() { m_db.reset(); }

    void statusTable_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taggable");
        QTest::newRow("with result") << "W" << "With Result" << false;
        QTest::newRow("cancelled") << "R" << "Cancelled" << false;
        QTest::newRow("paid") << "1" << "Paid" << false;
        QTest::newRow("pending") << "X" << "Pending" << true;
        QTest::newRow("reader's fee") << "P" << "PF" << true;
        QTest::newRow("unpaid") << "" << "Unpaid" << true;
        QTest::newRow("verified, left as delivered") << "V" << "" << false;
        QTest::newRow("compared exactly") << "x" << "" << false;
    }
    void statusTable()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(bool, taggable);
        QCOMPARE(statusText(code).value_or(QString()), text);
        for (const PanelRules& rules : {requestCancellationRules(), olderCancellationRules()})
            QCOMPARE(isTaggable(rules, code), taggable);
    }

    void commandAndInputRules()
    {
        const PanelRules rules = requestCancellationRules();
        QVERIFY(!cancelCommandEnabled(rules, true, L("  ABCD  ")));
        QVERIFY(cancelCommandEnabled(rules, true, L("ABCDE")));
        QVERIFY(!cancelCommandEnabled(rules, false, L("ABCDE")));
        PanelRules tagAlone = rules;
        tagAlone.reasonRequired = false;
        QVERIFY(cancelCommandEnabled(tagAlone, true, QString()));

        QCOMPARE(typedText(rules, L("o'neil")), L("O`NEIL"));
        QCOMPARE(typedText(olderCancellationRules(), L("o'neil")), L("O'NEIL"));

        QVERIFY(checkCancelQuantity(QString(), 3).ok());
        QVERIFY(checkCancelQuantity(L("3"), 3).ok());
        QCOMPARE(checkCancelQuantity(L("2"), 3).message, L("Only the whole quantity can be cancelled."));
        QCOMPARE(checkCancelQuantity(L("4"), 3).message, L("Quantity should be less than or equal to Original Quantity!"));
        QCOMPARE(checkCancelQuantity(L("2"), 3).title, L("Invalid Entry"));

        QVERIFY(isCashCaption(L("Cash Patient")));
        QVERIFY(isCashCaption(L("In Patient - Cash")));
        QVERIFY(!isCashCaption(L("CASH PATIENT")));
    }

    // Three of five tagged, one of them with a result: two cancelled, with
    // their reversals, station, logbook and reason rows and a log line each.
    void cancelTaggedLinesReversesThem()
    {
        const CancelOutcome out = cancelRequests(c(), run({tag(c(), "CBC"), tag(c(), "CREA"), tag(c(), "UA"), tag(c(), "HBA1C", "W")}));
        QCOMPARE(out.error, QString());
        QCOMPARE(out.cancelled.size(), 3);
        QCOMPARE(out.passedOver, QStringList{L("Cannot cancel requests with result.")});

        for (const char* item : {"CBC", "CREA", "UA"}) {
            QCOMPARE(statusOf(c(), item), L("R"));
            QCOMPARE(net(c(), L(item)).second, 0);
            QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill"), L("RefNum = ? AND ItemID = ? AND Quantity < 0"), {kSlip, L(item)}), 1);
        }
        QCOMPARE(net(c(), L("104")).second, 0);   // the reader's fee
        QCOMPARE(statusOf(c(), "FBS"), L("X"));
        QCOMPARE(net(c(), L("FBS")).second, 18050);
        QCOMPARE(statusOf(c(), "HBA1C"), L("W"));
        // What stays billed: FBS, the line with a result and the profile.
        QCOMPARE(Money::fromVariant(c().scalar(L("SELECT SUM(Amount) FROM BILLING..tbBillDailyBill WHERE RefNum = ?"), {kSlip})).toString(),
                 L("1280.50"));

        // The charge-slip picker's total leaves the cancelled lines out.
        QCOMPARE(c().call(L("LABORATORY..sp_Lab_Get_RefNum"), {L("4"), kSlip}).first().money(L("Total")).toString(), L("780.50"));

        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("RecordStatus = 'R'")), 2);
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("RequestNum IN ('NR1', 'NR3') AND RecordStatus = 'R'")), 2);
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseLogbook"), L("ItemID = 'UA' AND Status = 'R'")), 1);

        const Recordset why = c().query(L("SELECT SupervisorID, EmployeeCode, Reason, COALESCE(CashFlag, '') AS CashFlag, CancelledDate "
                                          "FROM LABORATORY..tbLabCancellation WHERE RefNum = ?"), {kSlip});
        QCOMPARE(why.rowCount(), 3);
        for (const Row r : why) {
            QCOMPARE(r.text(L("SupervisorID")), L("9001"));
            QCOMPARE(r.text(L("EmployeeCode")), L("1002"));
            QCOMPARE(r.text(L("Reason")), L("WRONG EXAM"));
            QCOMPARE(r.text(L("CashFlag")), QString());
            QVERIFY(r.dateTime(L("CancelledDate")).isValid());
        }
        const Recordset log = c().query(L("SELECT Userid, Remarks FROM BUILD_FILE..tbBuild_LogUserUpdate ORDER BY Remarks"));
        QCOMPARE(log.rowCount(), 3);
        QCOMPARE(log.first().text(L("Userid")).trimmed(), L("1002-9001"));
        QCOMPARE(log.first().text(L("Remarks")), L("CANCEL REQUESTS C100L-") + requestOf(c(), "CBC"));
    }

    // A profile member takes its siblings along; the profile's one bill line
    // is reversed once.
    void profileGoesWhole()
    {
        const CancelOutcome out = cancelRequests(c(), run({tag(c(), "TG")}));
        QCOMPARE(out.error, QString());
        QCOMPARE(out.cancelled.size(), 2);
        QCOMPARE(statusOf(c(), "CHOL"), L("R"));
        QCOMPARE(net(c(), L("LIPID")).second, 0);
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill"), L("ItemID = 'LIPID'")), 2);
    }

    // A cash patient: mode "Y" revokes the unpaid assessment item, not the
    // paid one, and the reason carries "C".
    void cashPatientRevokesUnpaidAssessment()
    {
        c().execute(L("INSERT INTO BILLING..tbCashAssessment (ItemID, Amount, RefNum, IdNum, ORNumber, Posted) VALUES ('CBC', 350, ?, ?, NULL, 1)"),
                    {kSlip, kAdm});
        c().execute(L("INSERT INTO BILLING..tbCashAssessment (ItemID, Amount, RefNum, IdNum, ORNumber, Posted) VALUES ('FBS', 180.5, ?, ?, 'OR9', 1)"),
                    {kSlip, kAdm});
        const CancelOutcome out = cancelRequests(c(), run({tag(c(), "CBC"), tag(c(), "FBS")}, true));
        QCOMPARE(out.error, QString());
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("ItemID = 'CBC' AND Status = 'R'")), 1);
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("ItemID = 'FBS' AND Status = 'R'")), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCancellation"), L("CashFlag = 'C'")), 2);
    }

    // Two workstations cancel the same line: it is reversed once; the
    // second is told and writes nothing.
    void secondWorkstationIsPassedOver()
    {
        ConnectionPtr other = m_db->connect();
        const QList<TaggedLine> lines{tag(c(), "CBC")};
        QCOMPARE(cancelRequests(c(), run(lines)).cancelled.size(), 1);
        const CancelOutcome late = cancelRequests(*other, run(lines));
        QCOMPARE(late.error, QString());
        QVERIFY(late.cancelled.isEmpty());
        QCOMPARE(late.passedOver, QStringList{L("This request has been CANCELLED!")});
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill"), L("ItemID = 'CBC' AND Quantity < 0")), 1);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate")), 1);
    }

    // The third line fails: nothing of the run remains and no log is written.
    void failureLeavesNothing()
    {
        const Procedure original = *ProcedureRegistry::instance().find(L("LABORATORY.Lab_Cancel_Requests"));
        int calls = 0;
        ScopedProcedure failing(Procedure{original.name, original.minArgs, original.maxArgs, true,
                                          [&](Connection& conn, const ProcArgs& a) {
                                              if (++calls == 3)
                                                  throw DbError(L("disk full"));
                                              return original.body(conn, a);
                                          }});
        const CancelOutcome out = cancelRequests(c(), run({tag(c(), "CBC"), tag(c(), "FBS"), tag(c(), "UA")}));
        QVERIFY(out.error.contains(L("disk full")));
        QVERIFY(out.cancelled.isEmpty());
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("RequestStatus = 'R'")), 0);
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill"), L("Quantity < 0")), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCancellation")), 0);
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("RecordStatus = 'R'")), 0);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate")), 0);
    }

    // The billing checks before a cancellation.
    void billingChecks()
    {
        c().execute(L("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, BillingDate) VALUES (?, 'H0501', NULL)"), {kAdm});
        c().execute(L("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, BillingDate) VALUES ('2026000502', 'H0502', getdate())"));
        c().execute(L("INSERT INTO BILLING..tbBillCancelPermission (IdNum, GrantedBy) VALUES ('2026000502', '9001')"));
        QCOMPARE(c().call(L("Laboratory..Lab_CheckBillingDate"), {kAdm}).first().text(L("BillingDate")), L("0"));
        QVERIFY(c().call(L("Laboratory..Lab_CheckBillingDate"), {L("2026000502")}).first().dateTime(L("BillingDate")).isValid());
        QVERIFY(c().call(L("Laboratory..Lab_CheckBillingDate"), {L("X")}).isEmpty());
        QCOMPARE(c().call(L("LABORATORY..fn_LabCanCancelBilled"), {L("2026000502")}).first().text(L("CancelBilled")), L("Y"));
        QCOMPARE(c().call(L("LABORATORY..fn_LabCanCancelBilled"), {kAdm}).first().text(L("CancelBilled")), QString());
    }
};

LAB_TEST_MAIN(TestCancellation)
#include "tst_cancellation.moc"
