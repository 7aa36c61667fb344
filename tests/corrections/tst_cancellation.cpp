// Taking charged requests back: the panel's status and command rules, and the
// reversal run on a posted charge slip. A cancelled line must net to zero in
// the bill (its reader's fee too), leave its station line or logbook row
// marked, be cancelled once whichever workstation comes first, and a failure
// part-way must leave nothing behind.
#include "corrections/cancellation.h"
#include "corrections/duplicateslip.h"
#include "corrections/creditmemo.h"
#include "corrections/refund.h"
#include "databases/billcheck.h"
#include "databases/databases.h"
#include "platform/core/passwordhash.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "platform/db/textlimits.h"
#include "platform/db/transaction.h"
#include "platform/reporting/output.h"
#include "suite/userdirectory.h"
#include "support/golden.h"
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

// The clearance of supervisor 9001, made by the supervisor check in init.
suite::SupervisorClearance& cleared()
{
    static suite::SupervisorClearance c;
    return c;
}

QList<TaggedLine> requests(const QStringList& numbers)
{
    QList<TaggedLine> out;
    for (const QString& n : numbers)
        out << TaggedLine{n, QString(), QString()};
    return out;
}

CancelRun run(QList<TaggedLine> lines, bool cash = false)
{
    CancelRun r;
    r.chargeSlip = kSlip;
    r.employee = L("1002");
    r.clearance = cleared();
    r.reason = L("  wrong exam  ").toUpper();
    r.cash = cash;
    r.lines = std::move(lines);
    return r;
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
        c().execute(L("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName, Initial, UserID, PasswordHash, Active) "
                      "VALUES ('9001', 'REYES, ANA', 'AR', 'lab9001', ?, 1)"),
                    {passwords::hash(L("lab9001"))});
        c().execute(L("INSERT INTO PASSWORD..tbEmployeeRight (EmployeeCode, DeptCode, RightCode) VALUES ('9001', '3', '11')"));
        cleared() = suite::checkSupervisor(c(), L("9001"), L("lab9001"), L("3"), L("11")).clearance;
        QVERIFY(cleared().grants(clearanceDept(), clearanceRight()));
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

    // The duplicates of a slip with one line cancelled: the printable lines
    // leave it out and show the profile once at its billed price; the
    // work-table slip replaces only the printing user's rows and takes its
    // patient values from the slip; the older window's slips print those rows.
    void duplicateSlips()
    {
        c().pinClock(QDateTime(QDate(2026, 3, 14), QTime(14, 5, 9)));
        c().execute(L("UPDATE LABORATORY..tbLabMaster SET TransDate = getdate(), RoomID = '301', DoctorName = 'DR. JOSE RIZAL', "
                      "IdNum = ?, OPService = 'Y' WHERE RefNum = ?"),
                    {kAdm, kSlip});
        c().execute(L("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus) "
                      "VALUES ('H0501', 'SANTOS', 'MARIA', 'LOPEZ', 'F', '1991-06-02', 'M')"));
        c().execute(L("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, RoomID, AccountNum, DoctorID) VALUES (?, 'H0501', '301', 'A-7731', '104')"),
                    {kAdm});
        c().execute(L("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, FirstName, LastName) VALUES ('104', 'JOSE', 'RIZAL')"));
        for (const auto& [code, name] : {std::pair{"CBC", "COMPLETE BLOOD COUNT"}, {"FBS", "FASTING BLOOD SUGAR"}, {"CREA", "CREATININE"},
                                         {"UA", "URINALYSIS"}, {"HBA1C", "GLYCOSYLATED HEMOGLOBIN"}, {"LIPID", "LIPID PROFILE"}})
            c().execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam) VALUES (?, ?)"), {L(code), L(name)});
        QVERIFY(cancelRequests(c(), run({tag(c(), "CBC")})).error.isEmpty());
        c().call(L("laboratory..lab_savechargeslip2"), {L("X1"), L("ANOTHER USER'S LINE"), L("1"), L("10"), QString(), L("1003")});

        const QVariantList values = writeWorkTableSlip(
            c(), L(" C100L "), {L("ANA REYES, RMT"), L("SAINT LUKE GENERAL HOSPITAL"), L("12 MABINI ST., MANILA"), L("000-123-456"), L("1002")});
        QCOMPARE(values.size(), 21);
        QCOMPARE(values.at(3).toString(), kSlip);
        QCOMPARE(values.at(9).toString(), L("03/14/2026"));
        QCOMPARE(values.at(15).toString(), L("02:05:09 PM"));
        QCOMPARE(values.at(20).toString(), L("OP-SERVICE"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabChargeSlip"), L("UserID = '1003'")), 1);
        const QString dir = L(LAB_CORRECTIONS_TEST_DIR "/golden");
        const auto render = [&](const char* file, const char* database, const QVariantList& v) {
            return reporting::toText(*test::renderTemplate(c(), L(LAB_SOURCE_REPORTS_DIR), L(file), L(database), v));
        };
        test::compareGolden(dir, L("LabChargeSlip.txt"), render("LabChargeSlip.RPT", "Laboratory", values));
        test::compareGolden(dir, L("LabChargeslip_NewFormat.txt"),
                            render("LabChargeslip_NewFormat.rpt", "Laboratory", newFormatParameters(L("12 MABINI ST., MANILA"), kAdm, kSlip)));

        // The older window: an admission prints the in-patient layout, anything
        // else the plain one, both from the same rows and three values.
        QCOMPARE(olderSlipParameters(L(" C100L "), L(" 2026000501 ")),
                 (QVariantList{L("LABORATORY CHARGE SLIPC100L"), kAdm, kSlip}));
        QCOMPARE(olderSlipTemplate(L("H0501"), kAdm), L("Chargeslip.RPT"));
        QCOMPARE(olderSlipTemplate(L(" 120045 "), kAdm), L("ChargeSlip_Formatted.RPT"));
        QCOMPARE(olderSlipTemplate(L("120045"), L("T120045C")), L("Chargeslip.RPT"));
        writeWorkRows(c(), kSlip, L("1002"));
        const auto renderAs = [&](const char* file) {
            return reporting::toText(*test::renderTemplate(c(), L(LAB_SOURCE_REPORTS_DIR), L(file), L("LABORATORY"),
                                                           olderSlipParameters(kSlip, kAdm), {}, L("1002")));
        };
        test::compareGolden(dir, L("ChargeSlip_Formatted.txt"), renderAs("ChargeSlip_Formatted.RPT"));
        test::compareGolden(dir, L("Chargeslip.txt"), renderAs("Chargeslip.RPT"));

        // Everything cancelled: nothing to print, and the user's rows are gone.
        c().execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R'"));
        QVERIFY(writeWorkTableSlip(c(), kSlip, {QString(), QString(), QString(), QString(), L("1002")}).isEmpty());
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabChargeSlip"), L("UserID = '1002'")), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabChargeSlip")), 1);
    }

    // The receipt number goes on every line of the slip with its log line;
    // an unknown slip changes and logs nothing.
    void receiptNumber()
    {
        QCOMPARE(updateORNumber(c(), L("C100L "), L(" OR-5521 "), L("1002")), int(std::size(kLines)));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("ORNum = 'OR-5521'")), int(std::size(kLines)));
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'UPDATE ORNUM C100L%'")), 1);
        QCOMPARE(updateORNumber(c(), L("C999L"), L("OR-1"), L("1002")), 0);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate")), 1);
    }

    // The advice number: the counter's value before the advance, one per
    // refund; no value counts 0; no counter refuses. (Its reservation goes
    // with the refund: see refunds.)
    void adviceNumbers()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, drawAdviceNumber(c()));
        c().execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (5400, NULL)"));
        QCOMPARE(drawAdviceNumber(c()).number, L("LB0"));
        QCOMPARE(drawAdviceNumber(c()).number, L("LB1"));
        c().execute(L("UPDATE BILLING..tbAssessmentNum SET CMAdvisenum = 57"));
        QCOMPARE(drawAdviceNumber(c()).number, L("LB57"));
        QCOMPARE(c().scalar(L("SELECT CMAdvisenum FROM BILLING..tbAssessmentNum")).toLongLong(), qint64(58));
        QCOMPARE(c().scalar(L("SELECT AssessmentNum FROM BILLING..tbAssessmentNum")).toLongLong(), qint64(5400));
        {
            // Drawn inside a transaction, a rolled-back save would hand its
            // number out again.
            Transaction tx(c());
            QVERIFY_THROWS_EXCEPTION(DbError, drawAdviceNumber(c()));
        }
    }

    // A profile taken back is the profile's one bill line on the
    // cancellation report, named by the profile as the bill, the refund form
    // and the charge slip name it, with the profile's amount; never by the
    // member the amount rode on. Whether the refund window refunds it, the
    // administrator's credit refunds it after an F8 that took it back as if
    // unpaid, or F8 cancels it unpaid.
    void profileTakenBackNamedByProfile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("kind");
        QTest::newRow("refund window") << "refund" << "REFUNDED";
        QTest::newRow("administrator's credit") << "credit" << "REFUNDED";
        QTest::newRow("cancellation") << "cancel" << "CANCELLED";
    }
    void profileTakenBackNamedByProfile()
    {
        QFETCH(QString, how);
        QFETCH(QString, kind);
        c().pinClock(QDateTime(QDate(2026, 3, 14), QTime(14, 5, 9)));
        for (const auto& [code, name] : {std::pair{"TG", "TRIGLYCERIDES"}, {"CHOL", "TOTAL CHOLESTEROL"}, {"LIPID", "LIPID PROFILE"}})
            c().execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam) VALUES (?, ?)"), {L(code), L(name)});
        if (how != L("cancel")) {
            c().execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (5400, 57)"));
            c().execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = 'OR-881' WHERE RefNum = ?"), {kSlip});
            c().execute(L("INSERT INTO BILLING..tbCashAssessment (ItemID, Amount, Quantity, RefNum, IdNum, RevenueID, ORNumber, Posted, Status) "
                          "VALUES ('LIPID', 500, 1, 'A-100', ?, 'LB', 'OR-881', 1, '')"),
                        {kAdm});
        }
        if (how == L("refund")) {
            QCOMPARE(refundRequests(c(), RefundRun{kSlip, L("OR-881"), L("SANTOS, MARIA LOPEZ"), L("1002"), requests({requestOf(c(), "CHOL")}), cleared()})
                         .error,
                     QString());
        } else {
            // F8 as the older program ran it on a paid line: as if unpaid.
            c().execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = NULL WHERE RefNum = ?"), {kSlip});
            QCOMPARE(cancelRequests(c(), run({tag(c(), "CHOL")})).error, QString());
            if (how == L("credit")) {
                c().execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = 'OR-881' WHERE RefNum = ?"), {kSlip});
                const QList<databases::PaidLineCancelled> owed = databases::paidLinesCancelledUnrefunded(c());
                QCOMPARE(owed.size(), 1);
                QCOMPARE(refundCancelledPaidLine(c(), owed.first(), L("9001")).error, QString());
            }
        }
        const QString text = reporting::toText(*test::renderTemplate(c(), L(LAB_SOURCE_REPORTS_DIR), L("CancellationReport.rpt"), L("Laboratory"),
                                                                     {L("03/14/2026"), L("03/14/2026"), L("SAINT LUKE"), L("ADDRESS"),
                                                                      L("CANCELLATION REPORT"), L("L")}));
        QStringList details;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(L("DETAIL:")))
                details << line;
        QCOMPARE(details.size(), 1);
        QVERIFY2(details.first().contains(L(" | LIPID PROFILE | ") + kind + L(" | ")) && details.first().endsWith(L(" | 500.00 | 0.00 | 500.00")),
                 qPrintable(text));
    }

    // Two refunds of a paid slip: each its own advice number, the lines
    // taken back with bill reversals netting to zero, an advice line per
    // request carrying the stored amount twice, the refund lines for the
    // employee's form and for good, the paid assessment item refunded.
    void refunds()
    {
        c().execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (5400, 57)"));
        c().execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = 'OR-881', RequestStatus = '1' WHERE RefNum = ? AND ItemID IN ('FBS', 'CREA')"),
                    {kSlip});
        c().execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = 'OR-881' WHERE RefNum = ?"), {kSlip});
        c().pinClock(QDateTime(QDate(2026, 3, 14), QTime(14, 5, 9)));
        for (const auto& [code, name] : {std::pair{"FBS", "FASTING BLOOD SUGAR"}, {"CREA", "CREATININE"}, {"UA", "URINALYSIS"}, {"LIPID", "LIPID PROFILE"}})
            c().execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam) VALUES (?, ?)"), {L(code), L(name)});
        c().execute(L("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, FirstName, LastName) VALUES ('104', 'JOSE', 'RIZAL')"));
        c().execute(L("INSERT INTO BILLING..tbCashAssessment (ItemID, Amount, RefNum, IdNum, ORNumber, Posted) VALUES ('FBS', 180.5, ?, ?, 'OR-881', 1)"),
                    {kSlip, kAdm});
        c().call(L("laboratory..lab_savechargeslip2"), {L("X1"), L("OLD"), L("1"), L("1"), QString(), L("1002")});
        c().execute(L("INSERT INTO LABORATORY..tbLabCreditMemo (UserID, ItemID) VALUES ('1002', 'OLD'), ('1003', 'OTHER')"));

        RefundRun run{L("C100L "), L("OR-881"), L("SANTOS, MARIA LOPEZ"), L("1002"), requests({requestOf(c(), "FBS"), requestOf(c(), "CREA")}), cleared()};
        const RefundOutcome first = refundRequests(c(), run);
        QCOMPARE(first.error, QString());
        QCOMPARE(first.adviceNumber, L("LB57"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabNumberReservation"), L("Number = 'LB57' AND Scheme = 'ADVICE'")), 1);
        for (const char* item : {"FBS", "CREA"}) {
            QCOMPARE(statusOf(c(), item), L("C"));
            QCOMPARE(net(c(), L(item)).second, 0);
        }
        QCOMPARE(net(c(), L("104")).second, 0);   // the reader's fee
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashAssessment"), L("ItemID = 'FBS' AND Status = 'F'")), 1);
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("RequestNum IN ('NR2', 'NR3') AND RecordStatus = 'R'")), 2);

        const Recordset advice = c().query(L("SELECT Department, AdviceNum, ORNumber, PatientName, ItemID, Amount, Quantity, Refund, EmployeeCode "
                                             "FROM BILLING..tbCashCMAdvice ORDER BY AdviceLineID"));
        QCOMPARE(advice.rowCount(), 3);   // the reader's fee has a line of its own
        QCOMPARE(advice.row(2).text(L("ItemID")), L("104J"));
        const Row fbs = advice.first();
        QCOMPARE(QStringList({fbs.text(L("Department")), fbs.text(L("AdviceNum")), fbs.text(L("ORNumber")), fbs.text(L("PatientName")),
                              fbs.text(L("ItemID")), fbs.money(L("Amount")).toString(), Money::fromVariant(fbs.value(L("Quantity"))).toString(),
                              fbs.money(L("Refund")).toString(), fbs.text(L("EmployeeCode"))}),
                 (QStringList{L("LB"), L("LB57"), L("OR-881"), L("SANTOS, MARIA LOPEZ"), L("FBS"), L("180.50"), L("2.00"), L("180.50"), L("1002")}));

        // The form's rows: the two lines and the reader's fee, for this user only.
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCreditMemo"), L("UserID = '1002' AND AdviceNum = 'LB57'")), 3);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCreditMemo"), L("UserID = '1002'")), 3);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCreditMemo"), L("UserID = '1003'")), 1);
        // The fee goes back under the code its bill line was charged under
        // (PF), not the doctor record's of today (none: MD).
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRefund"), L("Kind = 'R' AND RefNum = ? AND RevenueID = 'PF' AND ItemID = '104J'"), {kSlip}), 1);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Userid = '1002' AND Remarks LIKE 'CANCEL REQUESTS C100L%'")), 1);
        // Refunded lines leave the duplicate and the picker's total.
        QCOMPARE(printableLines(c(), kSlip).rowCount(), 4);
        QCOMPARE(c().call(L("LABORATORY..sp_Lab_Get_RefNum"), {L("4"), kSlip}).first().money(L("Total")).toString(), L("1070.00"));

        const QString dir = L(LAB_CORRECTIONS_TEST_DIR "/golden");
        const QVariantList form = refundFormParameters(L("SANTOS, MARIA LOPEZ"), L("ANA REYES"), L("A-7731"), L("1002"), L("C100L "));
        QCOMPARE(form.size(), 7);
        test::compareGolden(dir, L("LabFormRefund.txt"),
                            reporting::toText(*test::renderTemplate(c(), L(LAB_SOURCE_REPORTS_DIR), L("LabFormRefund.rpt"), L("LABORATORY"), form)));

        // A profile member takes its siblings along; the profile is refunded
        // once at its billed price. The reprint then shows every refund of
        // the slip, whatever the user's rows hold.
        // Its next advice numbers are held already, by another scheme ("LB"
        // + an assessment number) and by a slip: the refund runs again under
        // the next free number, with nothing left of the tries before it.
        c().execute(L("INSERT INTO LABORATORY..tbLabNumberReservation (Number, Scheme) VALUES ('LB58', 'ASSESSMENT')"));
        c().execute(L("INSERT INTO BILLING..tbCashAssessment (ItemID, RefNum) VALUES ('26', 'LB59')"));
        run.lines = requests({requestOf(c(), "UA"), requestOf(c(), "TG")});
        QCOMPARE(refundRequests(c(), run).adviceNumber, L("LB60"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabNumberReservation"), L("Number = 'LB60' AND Scheme = 'ADVICE'")), 1);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabNumberReservation"), L("Number IN ('LB58', 'LB59') AND Scheme = 'ADVICE'")), 0);
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashCMAdvice"), L("AdviceNum IN ('LB58', 'LB59')")), 0);
        QCOMPARE(c().scalar(L("SELECT CMAdvisenum FROM BILLING..tbAssessmentNum")).toLongLong(), qint64(61));
        QCOMPARE(statusOf(c(), "CHOL"), L("C"));
        QCOMPARE(net(c(), L("LIPID")).second, 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCreditMemo"), L("UserID = '1002'")), 2);
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashCMAdvice"), L("AdviceNum = 'LB60' AND ItemID = 'LIPID' AND Refund = 500")), 1);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRefund"), L("RefNum = ?"), {kSlip}), 5);
        // Another slip refunded since: the user's rows now hold that one,
        // while the reprint still shows this slip's own refunds.
        postSlip(c(), kAdm, L("C200L"));
        c().execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = 'OR-990' WHERE RefNum = 'C200L'"));
        const QString other = c().scalar(L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = 'C200L' AND ItemID = 'CBC'")).toString();
        QVERIFY(refundRequests(c(), RefundRun{L("C200L"), L("OR-990"), QString(), L("1002"), requests({other}), cleared()}).ok());
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabCreditMemo"), L("UserID = '1002' AND RefNum = 'C200L'")), 1);
        test::compareGolden(dir, L("LabFormRefund_reprint.txt"),
                            reporting::toText(*test::renderTemplate(c(), L(LAB_SOURCE_REPORTS_DIR), L("LabFormRefund_reprint.rpt"),
                                                                    L("LABORATORY"), form)));
    }

    void refundRefusals_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("message");
        QTest::newRow("no receipt") << "no receipt" << "This is for Cash transactions only! Please use Request Cancellation(F8) instead.";
        QTest::newRow("refunded elsewhere") << "refunded elsewhere" << "This request has been CANCELLED!";
        QTest::newRow("advice refused") << "advice refused" << "is too long";
    }
    // A refusal on the second line, or billing's advice refused after the
    // last, leaves nothing of the refund but the spent advice number.
    void refundRefusals()
    {
        QFETCH(QString, case_);
        QFETCH(QString, message);
        c().execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (5400, 57)"));
        c().execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = 'OR-881' WHERE RefNum = ?"), {kSlip});
        RefundRun run{kSlip, L("OR-881"), L("SANTOS, MARIA LOPEZ"), L("1002"), requests({requestOf(c(), "CBC"), requestOf(c(), "FBS")}), cleared()};
        if (case_ == L("no receipt"))
            c().execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = NULL WHERE ItemID = 'FBS'"));
        if (case_ == L("refunded elsewhere")) {
            ConnectionPtr other = m_db->connect();
            QVERIFY(refundRequests(*other, RefundRun{kSlip, L("OR-881"), QString(), L("1003"), requests({requestOf(c(), "FBS")}), cleared()}).ok());
        }
        if (case_ == L("advice refused"))
            run.patientName = QString(textLimit(L("BILLING..tbCashCMAdvice"), L("PatientName")) + 1, QLatin1Char('N'));
        const qint64 advisedBefore = test::countRows(c(), L("BILLING..tbCashCMAdvice"));
        const RefundOutcome out = refundRequests(c(), run);
        QVERIFY2(out.error.contains(message), qPrintable(out.error));
        QCOMPARE(statusOf(c(), "CBC"), L("X"));
        QCOMPARE(net(c(), L("CBC")).second, 35000);
        QCOMPARE(test::countRows(c(), L("BILLING..tbCashCMAdvice")), advisedBefore);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRefund"), L("EmployeeCode = '1002'")), 0);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Userid = '1002'")), 0);
        QCOMPARE(c().scalar(L("SELECT CMAdvisenum FROM BILLING..tbAssessmentNum")).toLongLong(), qint64(case_ == L("refunded elsewhere") ? 59 : 58));
        // The spent number is not held: only a refund that stands reserves one.
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabNumberReservation"), L("Scheme = 'ADVICE'")), case_ == L("refunded elsewhere") ? 1 : 0);
    }

    void creditMoney_data()
    {
        QTest::addColumn<QString>("charged");
        QTest::addColumn<int>("chargedQty");
        QTest::addColumn<QString>("credited");
        QTest::addColumn<int>("creditedQty");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<QString>("credit");   // empty: refused
        QTest::newRow("two of three") << "100.00" << 3 << "0.00" << 0 << 2 << "66.66";
        QTest::newRow("the last one gets what is left") << "100.00" << 3 << "66.66" << 2 << 1 << "33.34";
        QTest::newRow("all three at once") << "100.00" << 3 << "0.00" << 0 << 3 << "100.00";
        QTest::newRow("one of three") << "100.00" << 3 << "0.00" << 0 << 1 << "33.33";
        QTest::newRow("half a cent rounds away from zero") << "0.05" << 2 << "0.00" << 0 << 1 << "0.03";
        QTest::newRow("none") << "100.00" << 3 << "0.00" << 0 << 0 << "";
        QTest::newRow("negative") << "100.00" << 3 << "0.00" << 0 << -1 << "";
        QTest::newRow("above what is left") << "100.00" << 3 << "66.66" << 2 << 2 << "";
        QTest::newRow("nothing charged") << "0.00" << 0 << "0.00" << 0 << 1 << "";
    }
    void creditMoney()
    {
        QFETCH(QString, charged);
        QFETCH(int, chargedQty);
        QFETCH(QString, credited);
        QFETCH(int, creditedQty);
        QFETCH(int, quantity);
        QFETCH(QString, credit);
        CreditLine line;
        line.item = ChargedItem{kSlip, L("X"), QString(), L("LB"), chargedQty, Money::fromText(charged), creditedQty, Money::fromText(credited), true};
        line.quantity = quantity;
        QCOMPARE(line.quantityValid(), !credit.isEmpty());
        if (!credit.isEmpty())
            QCOMPARE(line.credit().toString(), credit);
    }

    // Memos on a posted slip: the picker's items (a reader's fee as "MD"),
    // a partial credit and then the rest, the bill reversal lines, the
    // master line marked when the item is credited whole, and a save with
    // one bad line writing nothing.
    void creditMemos()
    {
        c().execute(L("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, FirstName, LastName) VALUES ('104', 'JOSE', 'RIZAL')"));
        c().execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam) VALUES ('FBS', 'FASTING BLOOD SUGAR'), ('CREA', 'CREATININE')"));
        QVERIFY(isValidChargeSlip(c(), kSlip, kAdm));
        QVERIFY(!isValidChargeSlip(c(), kSlip, L("2026000999")));
        QCOMPARE(saveCreditMemo(c(), kAdm, L("1002"), {}), L("No items are posted in the list for Credit Memo generation."));

        const QList<ChargedItem> items = chargedItems(c(), kSlip);
        QStringList listed;
        for (const ChargedItem& i : items)
            listed << i.code + L("/") + i.revenueId;
        QCOMPARE(listed, (QStringList{L("CBC/LB"), L("FBS/LB"), L("CREA/LB"), L("104/MD"), L("UA/LB"), L("HBA1C/LB"), L("LIPID/LB")}));
        QCOMPARE(c().call(L("LABORATORY..Lab_Cancel_CreditMemoGetCharges"), {kSlip}).row(3).text(6), L("104"));

        CreditLine fbs{chargedItem(c(), kSlip, L("FBS")), 1};
        CreditLine fee{chargedItem(c(), kSlip, L("104")), 1};
        QCOMPARE(fbs.item.quantity, 2);
        QCOMPARE(fbs.credit().toString(), L("90.25"));
        QCOMPARE(fee.item.revenueId, L("MD"));
        QCOMPARE(saveCreditMemo(c(), kAdm, L("1002"), {fbs, fee}), QString());
        QCOMPARE(statusOf(c(), "FBS"), L("X"));   // half credited: still to be done
        QCOMPARE(net(c(), L("FBS")).second, 9025);
        QCOMPARE(net(c(), L("104")).second, 0);
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillDailyBill"), L("ItemID = '104' AND RevenueID = 'PF' AND SpecialFlag = 'CM'")), 1);

        // The item as the picker now shows it, with what the first memo took.
        fbs = CreditLine{chargedItem(c(), kSlip, L("FBS")), 2};
        QCOMPARE(fbs.item.creditedQuantity, 1);
        QVERIFY(!fbs.quantityValid());
        // A save re-checks every line: one too many credits nothing at all.
        CreditLine crea{chargedItem(c(), kSlip, L("CREA")), 1};
        QCOMPARE(saveCreditMemo(c(), kAdm, L("1002"), {crea, fbs}), L("Quantity should not be greater than or less than the quantity issued."));
        QCOMPARE(net(c(), L("CREA")).second, 22000);
        fbs.quantity = 1;
        QCOMPARE(fbs.credit().toString(), L("90.25"));
        QCOMPARE(saveCreditMemo(c(), kAdm, L("1002"), {crea, fbs}), QString());
        QCOMPARE(net(c(), L("FBS")).second, 0);
        QCOMPARE(statusOf(c(), "FBS"), L("C"));
        QCOMPARE(statusOf(c(), "CREA"), L("C"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabRefund"), L("Kind = 'M' AND RefNum = ?"), {kSlip}), 4);
        QVERIFY(!chargedItem(c(), kSlip, L("NOPE")).found);

        // The form prints what the user put on it.
        writeCreditMemoRows(c(), L("1002"), {crea, fbs});
        const QVariantList form = creditMemoFormParameters(L("ANA REYES"), L("1002"), L("12 MABINI ST., MANILA"), L("000-123-456"),
                                                           {L("SANTOS, MARIA LOPEZ"), L("PERSONAL"), L("H0501"), L("301-3A"), L("DR. JOSE RIZAL"),
                                                            L("34"), L("F"), kAdm});
        QCOMPARE(form.size(), 16);
        test::compareGolden(L(LAB_CORRECTIONS_TEST_DIR "/golden"), L("LabCMForm.txt"),
                            reporting::toText(*test::renderTemplate(c(), L(LAB_SOURCE_REPORTS_DIR), L("LabCMForm.rpt"), L("LABORATORY"), form)));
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
