// The upgrade of data an older program wrote: cut short at any step it
// leaves the databases refused until it runs whole, and the check lists the
// money an older program left billed for requests it had taken back, and
// only that: never what a credit memo left billed on purpose, whatever the
// order of cancellations, refunds and memos. The administrator credits what
// it lists.
#include "corrections/cancellation.h"
#include "corrections/creditmemo.h"
#include "corrections/refund.h"
#include "databases/billcheck.h"
#include "databases/databases.h"
#include "databases/requestrules.h"
#include "databases/upgrade.h"
#include "platform/core/passwordhash.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "suite/supervisorclearance.h"
#include "suite/userdirectory.h"
#include "support/labadmin.h"
#include "support/leftbilled.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

using namespace lab;
using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QString kBill = QStringLiteral("BILLING..tbBillDailyBill");

void setStamp(Connection& c, const QString& stamp)
{
    c.execute(L("UPDATE BUILD_FILE..tbSchemaInfo SET InfoValue = ? WHERE InfoKey = 'Fingerprint'"), {stamp});
}

// Whether the databases are refused as not fit for this program.
bool refused(const test::TestDatabase& db)
{
    try {
        databases::openChecked(db.settings());
        return false;
    } catch (const DbError& e) {
        return e.description().contains(L("another version"));
    }
}

// A refund as the program wrote it before a reversal named its line or
// carried its kind: the exam line negated, its request refunded ("C"), the
// refund record kept. Answers the reversal line.
qint64 writeOldRefund(Connection& c)
{
    c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestStatus, ORNum, TransDate) "
                "VALUES ('H0501', '2026000501', 'CREA', 312, 'U1', 1, 'C', 'OR-1', getdate())"));
    c.execute(L("INSERT INTO ") + kBill
              + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) VALUES "
                  "('H0501', '2026000501', getdate(), 'LB', 'CREA', 1, 'U1', 312, '1002'), "
                  "('H0501', '2026000501', getdate(), 'LB', 'CREA', -1, 'U1', -312, '1002')"));
    c.execute(L("INSERT INTO LABORATORY..tbLabRefund (Kind, RefNum, RequestNum, IdNum, ItemID, RevenueID, Quantity, Amount, EmployeeCode, TransDate) "
                "VALUES ('R', 'U1', 1, '2026000501', 'CREA', 'LB', 1, 312, '1002', getdate())"));
    return c.scalar(L("SELECT MAX(BillLineID) FROM ") + kBill).toLongLong();
}

// How the reversal line stands: "<line it names>/<its flag>".
QString reversalOf(Connection& c, qint64 line)
{
    const Recordset rs = c.query(L("SELECT COALESCE(ReversesLineID, 0) AS Reverses, COALESCE(SpecialFlag, '') AS Flag FROM ") + kBill
                                     + L(" WHERE BillLineID = ?"),
                                 {line});
    return rs.first().text(L("Reverses")) + L("/") + rs.first().text(L("Flag")).trimmed();
}

using test::AdminRun;
using test::LiveAdmin;
using test::labadmin;
using test::startLabadmin;


// ---- A slip taken back in any order ---------------------------------------

// An exam charged twice (CREA, 624.00) or the profile LIPID of four members
// (1,248.00), each with its reader's fee (Dept "MD", 333.33), on a slip of
// its own: charged to an admission (taken back through F8) or paid on a
// receipt by a walk-in (taken back through the refund window).
struct ReversalSlip {
    QString number;
    QString idNum;
    QStringList requests;
    bool paid = false;
};

void payReversalSlip(Connection& c, ReversalSlip& slip, bool profile);

ReversalSlip postReversalSlip(Connection& c, bool profile, bool paid, const QString& number)
{
    ReversalSlip slip{number, paid ? L("OPD-7781") : L("2026000501"), {}, paid};
    const QString bill = databases::billTableFor(slip.idNum);
    const auto billLine = [&](const char* revenue, const QString& item, int quantity, const char* amount) {
        c.execute(L("INSERT INTO ") + bill
                      + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) VALUES ('H0501', ?, getdate(), ?, ?, ?, ?, ?, '1002')"),
                  {slip.idNum, L(revenue), item, quantity, number, L(amount)});
        return c.scalar(L("SELECT MAX(BillLineID) FROM ") + bill).toLongLong();
    };
    const QString item = profile ? L("LIPID") : L("CREA");
    const qint64 examLine = billLine("LB", item, profile ? 1 : 2, profile ? "1248.00" : "624.00");
    const qint64 feeLine = billLine("MD", L("104"), 1, "333.33");
    const QStringList members = profile ? QStringList{L("TG"), L("CHOL"), L("HDL"), L("LDL")} : QStringList{item};
    for (int i = 0; i < members.size(); ++i) {
        c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestDate, ProfileID, ReaderID, ReaderFee, "
                    "RequestStatus, ORNum, TransDate, ExamBillLineID, FeeBillLineID) VALUES ('H0501', ?, ?, ?, ?, ?, getdate(), ?, '104', ?, 'X', NULL, "
                    "getdate(), ?, ?)"),
                  {slip.idNum, members.at(i), profile ? L("312.00") : L("624.00"), number, profile ? 1 : 2, profile ? item : QString(),
                   i == 0 ? L("333.33") : L("0"), examLine, feeLine});
        slip.requests << c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toString();
    }
    if (paid)
        payReversalSlip(c, slip, profile);
    return slip;
}

// The employees 1001 (password "lab1001"), who holds the clearance right,
// 1002, who does not, and 1003, who holds it but is no longer active.
void addEmployees(Connection& c)
{
    for (const char* code : {"1001", "1002", "1003"})
        c.execute(L("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName, Initial, UserID, PasswordHash, Active) VALUES (?, ?, 'X', ?, ?, ?)"),
                  {L(code), L("EMPLOYEE ") + L(code), L("lab") + L(code), passwords::hash(L("lab") + L(code)), QString::fromLatin1(code) == L("1003") ? 0 : 1});
    c.execute(L("INSERT INTO PASSWORD..tbEmployeeRight (EmployeeCode, DeptCode, RightCode) VALUES ('1001', '3', '11'), ('1003', '3', '11')"));
}

// The receipt OR-1 that paid the slip: its request lines and the paid
// assessment row of its item.
void payReversalSlip(Connection& c, ReversalSlip& slip, bool profile)
{
    slip.paid = true;
    c.execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = 'OR-1' WHERE RefNum = ?"), {slip.number});
    c.execute(L("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, Quantity, RefNum, IdNum, RevenueID, ORNumber, Status) "
                "VALUES ('SANTOS, MARIA', ?, ?, ?, ?, ?, 'LB', 'OR-1', '')"),
              {profile ? L("LIPID") : L("CREA"), profile ? L("1248.00") : L("624.00"), profile ? 1 : 2, slip.number, slip.idNum});
}

// The supervisor 1001 (password "lab1001") holds the clearance right.
suite::SupervisorClearance addSupervisor(Connection& c)
{
    addEmployees(c);
    c.execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (100, 1)"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, FirstName, LastName) VALUES ('104', 'JOSE', 'RIZAL')"));
    return suite::checkSupervisor(c, L("1001"), L("lab1001"), L("3"), L("11")).clearance;
}

// A step of a run: "cancel" (F8), "refund" (the refund window), "memo exam"
// (a memo of the exam or profile for every unit left), "memo one" (for one
// unit), "memo fee" (of the reader's fee). Answers its refusal, "" when it
// went through.
QString reverse(Connection& c, const ReversalSlip& slip, const QString& step, const suite::SupervisorClearance& clearance)
{
    using namespace lab::corrections;
    const QString request = slip.requests.first();
    TaggedLine tagged{request, L("X"), QString()};
    const OpenRequest open = openRequests(c, slip.number).value(request);
    tagged.billLineId = open.billLineId;
    tagged.feeLineId = open.feeLineId;
    if (step == L("cancel")) {
        CancelRun r;
        r.chargeSlip = slip.number;
        r.employee = L("1002");
        r.clearance = clearance;
        r.reason = L("WRONG EXAM");
        r.lines = {tagged};
        const CancelOutcome out = cancelRequests(c, r);
        return !out.error.isEmpty() ? out.error : out.cancelled.isEmpty() ? out.passedOver.join(L("; ")) : QString();
    }
    if (step == L("refund"))
        return refundRequests(c, RefundRun{slip.number, L("OR-1"), L("SANTOS, MARIA"), L("1002"), {tagged}, clearance}).error;
    QList<CreditLine> lines;
    for (const ChargedItem& i : chargedItems(c, slip.number))
        if ((i.revenueId == L("LB")) == (step != L("memo fee")))
            lines << CreditLine{i, step == L("memo one") ? 1 : i.quantity - i.creditedQuantity};
    return saveCreditMemo(c, slip.idNum, L("1002"), lines);
}

// ---- A slip an older program left -----------------------------------------

// The profile P1 of four members charged twice on one slip (1,650.00 each),
// written as an older program wrote it: its master lines name no bill line,
// and cancelling the second charge cancelled all eight members (their
// status secondStatus) but reversed only the first charge (with
// bothReversed, both; the reversals naming their lines or not).
void writeProfileTwiceLeftBilled(Connection& c, bool reversalNamesLine, bool bothReversed, const QString& secondStatus)
{
    for (int charge = 0; charge < 2; ++charge)
        for (const char* member : {"M1", "M2", "M3", "M4"}) {
            const QString status = charge == 0 ? L("R") : secondStatus;
            c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, ProfileID, RequestStatus, TransDate) "
                        "VALUES ('H0501', '2026000501', ?, 412.50, 'S1', 1, 'P1', ?, getdate())"),
                      {L(member), status});
            if (status == L("R"))
                c.execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID) "
                            "SELECT MAX(RequestNum), 'S1', getdate(), '1001' FROM LABORATORY..tbLabMaster"));
        }
    c.execute(L("INSERT INTO ") + kBill
              + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) VALUES "
                  "('H0501', '2026000501', getdate(), 'LB', 'P1', 1, 'S1', 1650, '1002'), "
                  "('H0501', '2026000501', getdate(), 'LB', 'P1', 1, 'S1', 1650, '1002')"));
    const qint64 first = c.scalar(L("SELECT MIN(BillLineID) FROM ") + kBill).toLongLong();
    for (qint64 line = first; line <= first + (bothReversed ? 1 : 0); ++line)
        c.execute(L("INSERT INTO ") + kBill
                      + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, ReversesLineID) "
                          "VALUES ('H0501', '2026000501', getdate(), 'LB', 'P1', -1, 'S1', -1650, '1002', ?)"),
                  {reversalNamesLine ? QVariant(line) : QVariant()});
}

// A walk-in's LIPID (four members, 1,248.00) paid on receipt OR-D1 under
// assessment A-77 and taken up under slip LB5403, then cancelled by an older
// program's F8 as if unpaid: its bill line reversed, the cancellation no
// cash one, no refund, the paid assessment row left standing.
QStringList writePaidLineCancelled(Connection& c)
{
    const QString bill = databases::billTableFor(L("W1234C"));
    c.execute(L("INSERT INTO ") + bill
                  + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) VALUES ('H0901', 'W1234C', getdate(), 'LB', "
                      "'LIPID', 1, 'LB5403', 1248, '1002')"));
    const qint64 line = c.scalar(L("SELECT MAX(BillLineID) FROM ") + bill).toLongLong();
    c.execute(L("INSERT INTO ") + bill
                  + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, ReversesLineID) VALUES ('H0901', 'W1234C', "
                      "getdate(), 'LB', 'LIPID', -1, 'LB5403', -1248, '1001', ?)"),
              {line});
    QStringList requests;
    for (const char* member : {"TG", "CHOL", "HDL", "LDL"}) {
        c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, ProfileID, RequestStatus, ORNum, TransDate, "
                    "ExamBillLineID) VALUES ('H0901', 'W1234C', ?, 312, 'LB5403', 1, 'LIPID', 'R', 'OR-D1', getdate(), ?)"),
                  {L(member), line});
        requests << c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toString();
        c.execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID, CashFlag) VALUES (?, 'LB5403', getdate(), "
                    "'1001', '')"),
                  {requests.last()});
    }
    c.execute(L("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, Quantity, RefNum, IdNum, RevenueID, ORNumber, Status) "
                "VALUES ('CRUZ, ANA', 'LIPID', 1248, 1, 'A-77', 'W1234C', 'LB', 'OR-D1', '')"));
    c.execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (100, 57)"));
    return requests;
}

// A walk-in's LIPID charged twice on slip LB5405 (two lines of 1,248.00,
// each with the ids of its line), both paid on receipt OR-D1; an older
// program's F8 cancelled the first unit as unpaid and reversed 1,248.00
// without naming the line (the upgrade cannot link it: the item is charged
// twice). Answers the first unit's requests.
QStringList writeTwicePaidOneCancelledUnlinked(Connection& c)
{
    const QString bill = databases::billTableFor(L("W1235C"));
    QStringList first;
    for (int unit = 0; unit < 2; ++unit) {
        c.execute(L("INSERT INTO ") + bill
                      + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) VALUES ('H0902', 'W1235C', getdate(), 'LB', "
                          "'LIPID', 1, 'LB5405', 1248, '1002')"));
        const qint64 line = c.scalar(L("SELECT MAX(BillLineID) FROM ") + bill).toLongLong();
        for (const char* member : {"TG", "CHOL", "HDL", "LDL"}) {
            c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, ProfileID, RequestStatus, ORNum, "
                        "TransDate, ExamBillLineID) VALUES ('H0902', 'W1235C', ?, 312, 'LB5405', 1, 'LIPID', ?, 'OR-D1', getdate(), ?)"),
                      {L(member), unit == 0 ? L("R") : L("X"), line});
            if (unit == 0) {
                first << c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toString();
                c.execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID, CashFlag) VALUES (?, 'LB5405', "
                            "getdate(), '1001', '')"),
                          {first.last()});
            }
        }
        c.execute(L("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, Quantity, RefNum, IdNum, RevenueID, ORNumber, Status) "
                    "VALUES ('REYES, LUZ', 'LIPID', 1248, 1, 'A-78', 'W1235C', 'LB', 'OR-D1', '')"));
    }
    c.execute(L("INSERT INTO ") + bill
              + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) VALUES ('H0902', 'W1235C', getdate(), 'LB', "
                  "'LIPID', -1, 'LB5405', -1248, '1001')"));
    c.execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (100, 57)"));
    return first;
}

// CREA charged twice on the admission's slip S7 (line A, then line B, 312.00
// each): the request of line A cancelled by an older program that left the
// line billed, the request of line B standing ("X"). The check lists line A.
struct TwoLineSlip {
    qint64 lineA = 0, lineB = 0;
    QString standing;   // the request of line B
};
TwoLineSlip writeLineLeftBilledBesideStanding(Connection& c)
{
    TwoLineSlip out;
    for (const char* status : {"R", "X"}) {
        c.execute(L("INSERT INTO ") + kBill
                  + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) VALUES ('H0501', '2026000501', getdate(), "
                      "'LB', 'CREA', 1, 'S7', 312, '1002')"));
        const qint64 line = c.scalar(L("SELECT MAX(BillLineID) FROM ") + kBill).toLongLong();
        c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestStatus, TransDate, ExamBillLineID) "
                    "VALUES ('H0501', '2026000501', 'CREA', 312, 'S7', 1, ?, getdate(), ?)"),
                  {L(status), line});
        const QString request = c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toString();
        if (QString::fromLatin1(status) == L("R")) {
            out.lineA = line;
            c.execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID) VALUES (?, 'S7', getdate(), '1001')"),
                      {request});
        } else {
            out.lineB = line;
            out.standing = request;
        }
    }
    return out;
}

// The credit memo window's memo of one unit of every item of the slip.
QString memoOfOneUnit(Connection& c, const QString& slip, const QString& admission)
{
    QList<corrections::CreditLine> lines;
    for (const corrections::ChargedItem& i : corrections::chargedItems(c, slip))
        lines << corrections::CreditLine{i, 1};
    return corrections::saveCreditMemo(c, admission, L("1002"), lines);
}

} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
private slots:
    // Cut short after any of its steps (as a kill between them would), the
    // upgrade writes nothing: the stamp stays the older one, the databases
    // are refused and the old refund is as it was. Run again, it finishes.
    // Data stamped by a program that wrote its stamp before its steps is
    // refused as well, and finished by the upgrade.
    void upgradeCutShortIsRefusedThenFinished_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("failAfter");   // empty: the upgrade is not run before the check
        for (const QString& step : databases::upgradeSteps())
            QTest::addRow("cut short after %s", qPrintable(step)) << L("older") << step;
        QTest::newRow("stamped before its steps") << db::SchemaBuilder::fingerprint(databases::allTables()) << QString();
    }
    void upgradeCutShortIsRefusedThenFinished()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, failAfter);
        test::TestDatabase db;
        const qint64 reversal = writeOldRefund(db.conn());
        setStamp(db.conn(), stamp);
        if (!failAfter.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, databases::upgradeDatabases(db.conn(), [&](const QString& step) {
                if (step == failAfter)
                    throw std::runtime_error("killed");
            }));
            QCOMPARE(db.conn().scalar(L("SELECT InfoValue FROM BUILD_FILE..tbSchemaInfo WHERE InfoKey = 'Fingerprint'")).toString(), stamp);
        }
        QVERIFY(refused(db));
        QCOMPARE(reversalOf(db.conn(), reversal), L("0/"));

        const databases::Upgraded done = databases::upgradeDatabases(db.conn());
        QCOMPARE(done.linkedReversals, 1);
        QCOMPARE(done.markedRefunds, 1);
        QVERIFY(!refused(db));
        QCOMPARE(reversalOf(db.conn(), reversal), QString::number(reversal - 1) + L("/RF"));
    }

    // The profile P1 charged twice and left billed by an older program
    // (writeProfileTwiceLeftBilled): the administrator's upgrade and check
    // then list what is left billed, by slip, item and amount, once, and end
    // with a status of its own.
    void checkListsMoneyLeftUnderCancelledRequests_data()
    {
        QTest::addColumn<bool>("reversalNamesLine");
        QTest::addColumn<bool>("bothReversed");
        QTest::addColumn<QString>("secondStatus");   // of the second charge's members
        QTest::addColumn<int>("listed");
        QTest::newRow("first charge reversed, all cancelled") << true << false << "R" << 1;
        // Which of the two charges the reversal took cannot be told: the
        // slip's P1 nets one charge, listed once.
        QTest::newRow("reversal naming no line, all cancelled") << false << false << "R" << 1;
        QTest::newRow("both reversed") << true << true << "R" << 0;
        // The second charge stands: what P1 nets is its.
        QTest::newRow("reversal naming no line, second standing") << false << false << "X" << 0;
    }
    void checkListsMoneyLeftUnderCancelledRequests()
    {
        QFETCH(bool, reversalNamesLine);
        QFETCH(bool, bothReversed);
        QFETCH(QString, secondStatus);
        QFETCH(int, listed);
        test::TestDatabase db;
        Connection& c = db.conn();
        writeProfileTwiceLeftBilled(c, reversalNamesLine, bothReversed, secondStatus);
        const qint64 first = c.scalar(L("SELECT MIN(BillLineID) FROM ") + kBill).toLongLong();
        setStamp(c, L("older"));

        const AdminRun before = labadmin(db, L("check"));
        QCOMPARE(before.exit, 1);
        QVERIFY2(before.out.contains(L("another version")), qPrintable(before.out));
        const AdminRun upgrade = labadmin(db, L("upgrade"));
        QVERIFY2(upgrade.exit == 0, qPrintable(upgrade.out));
        const AdminRun check = labadmin(db, L("check"));
        QVERIFY2(check.exit == (listed ? 3 : 0), qPrintable(check.out));
        QCOMPARE(check.out.count(L("charge slip S1, item P1 (admission 2026000501): 1,650.00 still billed")), listed);
        QCOMPARE(check.out.contains(L("Money still billed for requests that are all cancelled or refunded: 1 bill line(s), 1,650.00 in all.")),
                 listed == 1);

        // The line listed is the second charge, with its members, where the
        // reversal names the first.
        const QList<databases::OpenUnderCancelled> open = databases::billedUnderCancelledRequests(c);
        QCOMPARE(open.size(), listed);
        if (listed && reversalNamesLine) {
            QCOMPARE(open.first().lineId, first + 1);
            QCOMPARE(open.first().requests.size(), 4);
            QCOMPARE(open.first().requests.first(), c.scalar(L("SELECT MIN(RequestNum) + 4 FROM LABORATORY..tbLabMaster")).toString());
        }
    }

    // A slip taken back in any order of cancellation, refund and memos (of
    // the exam or profile, whole or one unit, and of its reader's fee): a
    // memo credits the item chosen and leaves the fee billed on purpose, a
    // memo's "C" is no request taken back, so after every step the check
    // finds nothing and ends 0. Refused steps are refused for what was done
    // before.
    void checkIsCleanAfterAnyOrderOfReversals_data()
    {
        QTest::addColumn<bool>("profile");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QStringList>("steps");
        const auto row = [](bool profile, bool paid, const char* steps) {
            QTest::addRow("%s %s: %s", profile ? "profile" : "exam x2", paid ? "paid" : "charged", steps)
                << profile << paid << QString::fromLatin1(steps).split(L(", "));
        };
        for (const bool profile : {false, true}) {
            for (const char* steps : {"memo exam", "memo exam, memo fee", "memo fee, memo exam", "memo exam, cancel", "cancel, memo exam",
                                      "memo fee, cancel", "cancel, memo fee", "memo one, cancel, memo fee", "memo one, memo exam, cancel, memo fee"})
                row(profile, false, steps);
            for (const char* steps : {"memo exam, refund", "refund, memo exam", "memo fee, refund", "refund, memo fee", "memo exam, memo fee, refund",
                                      "memo one, refund, memo fee", "memo exam, refund, memo fee"})
                row(profile, true, steps);
        }
    }
    void checkIsCleanAfterAnyOrderOfReversals()
    {
        QFETCH(bool, profile);
        QFETCH(bool, paid);
        QFETCH(QStringList, steps);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = addSupervisor(c);
        const ReversalSlip slip = postReversalSlip(c, profile, paid, L("C100L"));
        QString done;
        for (const QString& step : steps) {
            done += (done.isEmpty() ? QString() : L(", ")) + step;
            const QString refused = reverse(c, slip, step, clearance);
            if (!refused.isEmpty())
                QVERIFY2(refused == databases::creditedByMemoMessage() || refused == databases::cancelledMessage()
                             || refused == corrections::nothingLeftToRefundMessage() || refused.contains(L("is not credited by a memo"))
                             || refused == L("No items are posted in the list for Credit Memo generation.")
                             || refused == L("Quantity should not be greater than or less than the quantity issued."),
                         qPrintable(done + L(": ") + refused));
            const AdminRun check = labadmin(db, L("check"));
            QVERIFY2(check.exit == 0, qPrintable(done + L("\n") + check.out));
        }
    }

    // A request a memo credited whole is answered so by F8 and by the
    // refund window; one cancelled or refunded (a refunded profile's
    // members together) is answered as cancelled.
    void takenBackRequestIsAnsweredByHowItWasTakenBack_data()
    {
        QTest::addColumn<bool>("profile");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("answer");
        const QString memo = databases::creditedByMemoMessage();
        const QString cancelled = databases::cancelledMessage();
        QTest::newRow("exam credited, then F8") << false << "memo exam" << "cancel" << memo;
        QTest::newRow("exam credited, then refund") << false << "memo exam" << "refund" << memo;
        QTest::newRow("profile credited, then refund") << true << "memo exam" << "refund" << memo;
        QTest::newRow("exam refunded, then refund") << false << "refund" << "refund" << cancelled;
        QTest::newRow("profile refunded, then refund") << true << "refund" << "refund" << cancelled;
        QTest::newRow("exam cancelled, then F8") << false << "cancel" << "cancel" << cancelled;
    }
    void takenBackRequestIsAnsweredByHowItWasTakenBack()
    {
        QFETCH(bool, profile);
        QFETCH(QString, first);
        QFETCH(QString, then);
        QFETCH(QString, answer);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = addSupervisor(c);
        // A paid slip for a refund; a cancellation takes a charged one. A
        // memo credits no paid line: the one a refund then meets was written
        // before the slip's receipt, as an older program left it.
        const bool memoFirst = first.startsWith(L("memo"));
        ReversalSlip slip = postReversalSlip(c, profile, !memoFirst && (first == L("refund") || then == L("refund")), L("C200L"));
        QCOMPARE(reverse(c, slip, first, clearance), QString());
        if (memoFirst && then == L("refund"))
            payReversalSlip(c, slip, profile);
        QCOMPARE(reverse(c, slip, then, clearance), answer);
        // A refunded profile's members are refunded, whichever the refund
        // record names.
        for (const QString& request : slip.requests)
            QCOMPARE(databases::takenBackMessage(c, request.toLongLong()), answer);
    }

    // A paid walk-in's line an older program cancelled through F8 as if
    // unpaid is listed with what the patient is owed; a cash cancellation
    // or a refund owes nothing here. A paid row marked refunded with no
    // refund recorded gave nothing back: still owed. A refund that gave the
    // unit back whole but left its paid row reading as paid is listed as
    // that row.
    void checkListsPaidLineCancelledWithoutRefund_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("rowUnmarked");
        QTest::newRow("as the older program left it") << "" << true << false;
        QTest::newRow("a cash cancellation") << "UPDATE LABORATORY..tbLabCancellation SET CashFlag = 'C'" << false << false;
        QTest::newRow("refund record of one member") << "INSERT INTO LABORATORY..tbLabRefund (Kind, RefNum, RequestNum, IdNum, ItemID, Amount) "
                                                        "SELECT 'R', 'LB5403', MAX(RequestNum), 'W1234C', 'LIPID', 1248 FROM LABORATORY..tbLabMaster"
                                                     << false << true;
        QTest::newRow("assessment row marked refunded, no refund") << "UPDATE BILLING..tbCashAssessment SET Status = 'F'" << true << false;
        QTest::newRow("a charge with no receipt") << "UPDATE LABORATORY..tbLabMaster SET ORNum = NULL" << false << false;
        // What it paid cannot be read here: the check names this as not
        // looked at.
        QTest::newRow("no paid row in the cash assessment") << "DELETE FROM BILLING..tbCashAssessment" << false << false;
    }
    void checkListsPaidLineCancelledWithoutRefund()
    {
        QFETCH(QString, then);
        QFETCH(bool, listed);
        QFETCH(bool, rowUnmarked);
        test::TestDatabase db;
        const QStringList requests = writePaidLineCancelled(db.conn());
        if (!then.isEmpty())
            db.conn().execute(then);
        const AdminRun check = labadmin(db, L("check"));
        QVERIFY2(check.exit == (listed || rowUnmarked ? 3 : 0), qPrintable(check.out));
        QVERIFY2(check.out.contains(L("Paid rows of units given back whole that still read as paid: 1 row(s).")) == rowUnmarked, qPrintable(check.out));
        const QString line = L("charge slip LB5403, item LIPID (registration W1234C), paid on receipt OR-D1: 1,248.00 owed to the patient, "
                               "its request(s) %1 cancelled without a refund")
                                 .arg(requests.join(L(", ")));
        QVERIFY2(check.out.contains(line) == listed, qPrintable(check.out));
        QCOMPARE(check.out.contains(L("Paid lines cancelled without a refund: 1 line(s), 1,248.00 owed to the patients in all.")), listed);
        QVERIFY2(check.out.contains(L("Not looked at: a bill line no request names (a late charge, a cash link); what a credit memo leaves billed "
                                      "on purpose (a reader's fee); a paid line cancelled whose receipt has no paid row in the cash assessment")),
                 qPrintable(check.out));
        // A dry run of the credit shows it and writes nothing.
        const AdminRun credit = labadmin(db, {L("credit"), L("--dry-run")});
        QVERIFY2(credit.exit == (listed || rowUnmarked ? 3 : 0), qPrintable(credit.out));
        QCOMPARE(credit.out.contains(line), listed);
        QCOMPARE(test::countRows(db.conn(), L("LABORATORY..tbLabRefund"), L("Kind = 'M'")), 0);
        // The row left unmarked is marked on a yes, no money moving; the
        // check then ends 0.
        if (rowUnmarked) {
            addEmployees(db.conn());
            const AdminRun mark = labadmin(db, {L("credit"), L("--employee"), L("1001")}, "y\n");
            QVERIFY2(mark.exit == 0, qPrintable(mark.out));
            QCOMPARE(test::countRows(db.conn(), L("BILLING..tbCashAssessment"), L("Status = 'F'")), 1);
            QCOMPARE(test::countRows(db.conn(), L("BILLING..tbCashCMAdvice")), 0);
            QCOMPARE(test::countRows(db.conn(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'REFUND MARK LB5403 LIPID 1,248.00'")), 1);
            QVERIFY2(labadmin(db, L("check")).exit == 0, qPrintable(mark.out));
        }
    }

    // What the check lists as owed is refunded by the administrator's
    // credit as the cash refund window refunds a line: shown first; a dry
    // run or a "no" writes nothing; a "yes" writes the refund record and the
    // advice of what the cancellation took off the bill, marks the paid
    // assessment row and the requests refunded, writes no second reversal,
    // logs it, and the check then lists nothing.
    void refundOfPaidLineCancelledWithoutRefund_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("refunded");
        QTest::newRow("dry run") << QStringList{L("credit"), L("--dry-run")} << QByteArray("y\n") << false;
        const QStringList credit{L("credit"), L("--employee"), L("1001")};
        QTest::newRow("answered no") << credit << QByteArray("n\n") << false;
        QTest::newRow("answered with nothing") << credit << QByteArray("\n") << false;
        QTest::newRow("no answer") << credit << QByteArray() << false;
        // An answer that is neither is asked again; the end of the input
        // ends the run without writing.
        QTest::newRow("answered maybe, then nothing more") << credit << QByteArray("maybe\n") << false;
        QTest::newRow("answered maybe, then yes") << credit << QByteArray("maybe\ny\n") << true;
        QTest::newRow("answered yes") << credit << QByteArray("y\n") << true;
    }
    void refundOfPaidLineCancelledWithoutRefund()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, answer);
        QFETCH(bool, refunded);
        test::TestDatabase db;
        Connection& c = db.conn();
        addEmployees(c);
        const QStringList requests = writePaidLineCancelled(c);
        const QString bill = databases::billTableFor(L("W1234C"));
        const qint64 billLines = test::countRows(c, bill);
        const AdminRun run = labadmin(db, args, answer);
        QVERIFY2(run.out.contains(L("A refund advice of 1,248.00 for LIPID on charge slip LB5403, receipt OR-D1, gives it back at the cashier.")),
                 qPrintable(run.out));
        QVERIFY2(run.exit == (refunded ? 0 : 3), qPrintable(run.out));
        QCOMPARE(run.out.contains(L("Answer y (yes) or n (no).")), answer.startsWith("maybe"));
        QCOMPARE(run.out.contains(L("End of input")), answer.isEmpty() || answer == "maybe\n");
        QCOMPARE(test::countRows(c, bill), billLines);
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabRefund"),
                                 L("Kind = 'R' AND RefNum = 'LB5403' AND RequestNum = '%1' AND ItemID = 'LIPID' AND Amount = 1248 AND ORNumber = 'OR-D1' "
                                   "AND EmployeeCode = '1001' AND AdviceNum = 'LB57'")
                                     .arg(requests.first())),
                 refunded ? 1 : 0);
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabRefund")), refunded ? 1 : 0);
        QCOMPARE(test::countRows(c, L("BILLING..tbCashCMAdvice"),
                                 L("ItemID = 'LIPID' AND Amount = 1248 AND Refund = 1248 AND ORNumber = 'OR-D1' AND PatientName = 'CRUZ, ANA' "
                                   "AND AdviceNum IN (SELECT AdviceNum FROM LABORATORY..tbLabRefund)")),
                 refunded ? 1 : 0);
        QCOMPARE(test::countRows(c, L("BILLING..tbCashCMAdvice")), refunded ? 1 : 0);
        QCOMPARE(c.scalar(L("SELECT COALESCE(Status, '') FROM BILLING..tbCashAssessment WHERE RefNum = 'A-77'")).toString().trimmed(),
                 refunded ? L("F") : QString());
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabMaster"), L("RefNum = 'LB5403' AND RequestStatus = 'C'")), refunded ? 4 : 0);
        QCOMPARE(test::countRows(c, L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Userid = '1001' AND Remarks = 'REFUND ADVICE LB5403 LIPID 1,248.00'")),
                 refunded ? 1 : 0);
        const AdminRun check = labadmin(db, L("check"));
        QVERIFY2(check.exit == (refunded ? 0 : 3), qPrintable(check.out));
        QCOMPARE(check.out.contains(L("Paid lines cancelled without a refund")), !refunded);
    }

    // The administrator's credit of a line the check lists: shown with the
    // memo that credits it; a dry run or a "no" writes nothing, a "yes"
    // writes the memo through its procedure (the reversal naming the line,
    // the memo's record) and the user log, and the check then lists nothing.
    void creditOfListedLine_data()
    {
        QTest::addColumn<bool>("reversalNamesLine");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("credited");
        QTest::newRow("dry run") << true << QStringList{L("credit"), L("--dry-run")} << QByteArray("y\n") << false;
        QTest::newRow("answered no") << true << QStringList{L("credit"), L("--employee"), L("1001")} << QByteArray("n\n") << false;
        QTest::newRow("no answer") << true << QStringList{L("credit"), L("--employee"), L("1001")} << QByteArray() << false;
        QTest::newRow("answered yes") << true << QStringList{L("credit"), L("--employee"), L("1001")} << QByteArray("y\n") << true;
        // Which charge the reversal took cannot be told: the first is credited.
        QTest::newRow("reversal naming no line, answered yes") << false << QStringList{L("credit"), L("--employee"), L("1001")} << QByteArray("yes\n")
                                                              << true;
    }
    void creditOfListedLine()
    {
        QFETCH(bool, reversalNamesLine);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, answer);
        QFETCH(bool, credited);
        test::TestDatabase db;
        Connection& c = db.conn();
        addEmployees(c);
        writeProfileTwiceLeftBilled(c, reversalNamesLine, false, L("R"));
        const qint64 billLines = test::countRows(c, kBill);
        const AdminRun run = labadmin(db, args, answer);
        QVERIFY2(run.out.contains(L("charge slip S1, item P1 (admission 2026000501): 1,650.00 still billed")), qPrintable(run.out));
        QVERIFY2(run.out.contains(L("A credit memo of 1 unit(s) of P1 on charge slip S1 credits 1,650.00.")), qPrintable(run.out));
        QVERIFY2(run.exit == (credited ? 0 : 3), qPrintable(run.out));
        QCOMPARE(test::countRows(c, kBill), billLines + (credited ? 1 : 0));
        QCOMPARE(test::countRows(c, kBill, L("SpecialFlag = 'CM' AND Amount = -1650 AND ReversesLineID IS NOT NULL")), credited ? 1 : 0);
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabRefund"), L("Kind = 'M' AND RefNum = 'S1' AND ItemID = 'P1' AND Amount = 1650 AND EmployeeCode = '1001'")),
                 credited ? 1 : 0);
        QCOMPARE(test::countRows(c, L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Userid = '1001' AND Remarks = 'CREDIT MEMO S1 P1 1,650.00'")),
                 credited ? 1 : 0);
        QCOMPARE(c.scalar(L("SELECT SUM(Amount) FROM ") + kBill).toDouble(), credited ? 0.0 : 1650.0);
        const AdminRun check = labadmin(db, L("check"));
        QVERIFY2(check.exit == (credited ? 0 : 3), qPrintable(check.out));
        if (credited) {
            const AdminRun again = labadmin(db, {L("credit"), L("--employee"), L("1001")});
            QVERIFY2(again.exit == 0 && again.out.contains(L("Nothing to credit")), qPrintable(again.out));
        }
    }
    // What the credit showed is read again inside its write: a line that a
    // memo window or a second run credited while "Credit it?" waited (or
    // credits at that moment, holding its lines) is no longer listed, and
    // the yes writes nothing, least of all a memo of the line whose request
    // stands. The run says so at once when it waits for the lines.
    void creditRechecksTheLineAtTheYes_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("a memo window credits it first") << "window";
        QTest::newRow("a second run credits it first") << "second run";
        QTest::newRow("a memo holds its lines at the yes") << "memo holding";
    }
    void creditRechecksTheLineAtTheYes()
    {
        QFETCH(QString, meanwhile);
        test::TestDatabase db;
        Connection& c = db.conn();
        addEmployees(c);
        const TwoLineSlip slip = writeLineLeftBilledBesideStanding(c);
        LiveAdmin run;
        startLabadmin(run, db, {L("credit"), L("--employee"), L("1001")});
        QVERIFY2(run.waitFor(L("Credit it? [y/N]")), qPrintable(run.out));
        QVERIFY2(run.out.contains(L("charge slip S7, item CREA (admission 2026000501): 312.00 still billed")), qPrintable(run.out));
        QVERIFY2(run.out.contains(L("A credit memo of 1 unit(s) of CREA on charge slip S7 credits 312.00.")), qPrintable(run.out));
        int exit = -1;
        if (meanwhile == L("window")) {
            QCOMPARE(memoOfOneUnit(c, L("S7"), L("2026000501")), QString());
            exit = run.finish("y\n");
        } else if (meanwhile == L("second run")) {
            const AdminRun second = labadmin(db, {L("credit"), L("--employee"), L("1001")}, "y\n");
            QVERIFY2(second.exit == 0 && second.out.contains(L("Credited 312.00 by a credit memo")), qPrintable(second.out));
            exit = run.finish("y\n");
        } else {
            Transaction tx(c);
            c.call(L("LABORATORY..Lab_Cancel_CreditMemo"), {L("2026000501"), L("S7"), L("CREA"), L("1002"), L("1"), L("312.00")});
            run.p.write("y\n");
            QVERIFY2(run.waitFor(L("Waiting for the database")), qPrintable(run.out));
            tx.commit();
            exit = run.finish(QByteArray());
        }
        QVERIFY2(run.out.contains(L("changed since it was shown: it is no longer listed")), qPrintable(run.out));
        QVERIFY2(!run.out.contains(L("Credited 312.00")), qPrintable(run.out));
        QVERIFY2(exit == 0, qPrintable(run.out));
        // One memo in all, of line A; line B and its request stand.
        QCOMPARE(test::countRows(c, kBill, L("SpecialFlag = 'CM'")), 1);
        QCOMPARE(test::countRows(c, kBill, L("SpecialFlag = 'CM' AND ReversesLineID = ?"), {slip.lineA}), 1);
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabRefund"), L("Kind = 'M'")), 1);
        QCOMPARE(c.scalar(L("SELECT COALESCE(RequestStatus, '') FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {slip.standing}).toString().trimmed(),
                 L("X"));
        const AdminRun check = labadmin(db, L("check"));
        QVERIFY2(check.exit == 0, qPrintable(check.out));
    }

    // The employee the credit writes under is checked as a supervisor is:
    // no employee, one no longer active, one without the clearance right or
    // none given end the run in words with status 1, before anything is
    // shown or written.
    void creditRefusesAnEmployeeWhoMayNotClear_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no employee") << QStringList{L("credit"), L("--employee"), L("ZZZ9")} << "ZZZ9 is no employee.";
        QTest::newRow("not active") << QStringList{L("credit"), L("--employee"), L("1003")} << "1003 is not an active employee.";
        QTest::newRow("without the right") << QStringList{L("credit"), L("--employee"), L("1002")}
                                           << "1002 is not a supervisor who may clear a refund.";
        QTest::newRow("none given") << QStringList{L("credit")} << "give --employee CODE";
    }
    void creditRefusesAnEmployeeWhoMayNotClear()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, refusal);
        test::TestDatabase db;
        Connection& c = db.conn();
        addEmployees(c);
        writePaidLineCancelled(c);
        writeProfileTwiceLeftBilled(c, true, false, L("R"));
        const qint64 billLines = test::countRows(c, kBill);
        const AdminRun run = labadmin(db, args, "y\ny\n");
        QVERIFY2(run.exit == 1, qPrintable(run.out));
        QVERIFY2(run.out.contains(refusal) && run.out.contains(L("Nothing was written.")), qPrintable(run.out));
        QVERIFY2(!run.out.contains(L("[y/N]")), qPrintable(run.out));
        QCOMPARE(test::countRows(c, kBill), billLines);
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabRefund")), 0);
        QCOMPARE(test::countRows(c, L("BILLING..tbCashCMAdvice")), 0);
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabMaster"), L("RequestStatus = 'C'")), 0);
        QCOMPARE(labadmin(db, L("check")).exit, 3);
    }

    // After every refund the program writes (the refund window's, the
    // credit's of a paid line cancelled without its refund, its reversal
    // naming its line or none) the check lists nothing and doubts nothing,
    // before and after an upgrade. What the check lists as owed is what the
    // credit refunds, a reversal naming no line included.
    void checkIsSilentAfterEveryRefund_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refunded");   // the refund records' total
        QTest::newRow("refund window, exam") << "window exam" << "957.33";
        QTest::newRow("refund window, profile") << "window profile" << "1581.33";
        QTest::newRow("credit, reversal naming its line") << "credit named" << "1248.00";
        QTest::newRow("credit, reversal naming no line") << "credit unlinked" << "1248.00";
    }
    void checkIsSilentAfterEveryRefund()
    {
        QFETCH(QString, path);
        QFETCH(QString, refunded);
        test::TestDatabase db;
        Connection& c = db.conn();
        if (path.startsWith(L("window"))) {
            const suite::SupervisorClearance clearance = addSupervisor(c);
            const ReversalSlip slip = postReversalSlip(c, path == L("window profile"), true, L("C300L"));
            QCOMPARE(reverse(c, slip, L("refund"), clearance), QString());
        } else {
            addEmployees(c);
            const QString slip = path == L("credit named") ? L("LB5403") : L("LB5405");
            const QStringList requests = path == L("credit named") ? writePaidLineCancelled(c) : writeTwicePaidOneCancelledUnlinked(c);
            const AdminRun before = labadmin(db, L("check"));
            QVERIFY2(before.exit == 3 && before.out.contains(L("Paid lines cancelled without a refund: 1 line(s), 1,248.00 owed")), qPrintable(before.out));
            const AdminRun run = labadmin(db, {L("credit"), L("--employee"), L("1001")}, "y\n");
            QVERIFY2(run.exit == 0 && run.out.contains(L("Refund advice LB57 of 1,248.00 written under employee 1001.")), qPrintable(run.out));
            QCOMPARE(test::countRows(c, L("BILLING..tbCashCMAdvice"), L("Amount = 1248 AND Refund = 1248 AND ORNumber = 'OR-D1'")), 1);
            // The unit refunded is the one cancelled; the other stands paid.
            QCOMPARE(test::countRows(c, L("LABORATORY..tbLabMaster"), L("RefNum = ? AND RequestStatus = 'C'"), {slip}), 4);
            QCOMPARE(test::countRows(c, L("BILLING..tbCashAssessment"), L("Status = 'F'")), 1);
        }
        QCOMPARE(Money::fromVariant(c.scalar(L("SELECT SUM(Amount) FROM LABORATORY..tbLabRefund WHERE Kind = 'R'"))), Money::fromText(refunded));
        for (const char* step : {"refunded", "upgraded"}) {
            if (QByteArray(step) == "upgraded")
                QVERIFY(labadmin(db, L("upgrade")).exit == 0);
            const AdminRun check = labadmin(db, L("check"));
            QVERIFY2(check.exit == 0, qPrintable(QString::fromLatin1(step) + L("\n") + check.out));
            for (const char* finding : {"may be refunds", "owed", "still billed"})
                QVERIFY2(!check.out.contains(QLatin1String(finding)), qPrintable(QString::fromLatin1(step) + L("\n") + check.out));
        }
    }

    // A paid walk-in's profile charged twice and left billed under cancelled
    // requests by an older program (the reversal naming its line or none):
    // the check lists the charge left billed and the one cancelled without
    // its refund; the credit gives both back on refund advices, the first as
    // the refund window gives a paid line back (its bill line reversed once,
    // as a refund), never by a memo it would refuse; a dry run writes
    // nothing; then the check lists nothing.
    void creditGivesBackPaidLineLeftBilled_data()
    {
        QTest::addColumn<bool>("reversalNamesLine");
        QTest::newRow("reversal naming its line") << true;
        QTest::newRow("reversal naming no line") << false;
    }
    void creditGivesBackPaidLineLeftBilled()
    {
        QFETCH(bool, reversalNamesLine);
        test::TestDatabase db;
        Connection& c = db.conn();
        addEmployees(c);
        c.execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (100, 57)"));
        const test::LeftBilledSlip slip = test::writePaidProfileTwiceLeftBilled(c, reversalNamesLine);
        const QString bill = databases::billTableFor(slip.idNum);
        // The charge the reversal did not take stays billed: the second,
        // or the first where the reversal names no line.
        const qint64 left = reversalNamesLine ? slip.secondLine : slip.firstLine;
        const QStringList leftUnit = reversalNamesLine ? slip.secondUnit : slip.firstUnit;

        const AdminRun check = labadmin(db, L("check"));
        QVERIFY2(check.exit == 3, qPrintable(check.out));
        QVERIFY2(check.out.contains(L("charge slip LB5406, item LIPID (registration W1236C), paid on receipt OR-D2: 1,248.00 still billed, though its "
                                      "request(s) %1 are cancelled or refunded; no refund was recorded")
                                        .arg(leftUnit.join(L(", ")))),
                 qPrintable(check.out));
        QVERIFY2(check.out.contains(L("1,248.00 owed to the patient")), qPrintable(check.out));

        const QString plan = L("A refund advice of 1,248.00 for LIPID on charge slip LB5406, receipt OR-D2, gives it back at the cashier; the refund "
                               "reverses bill line(s) %1 once and refunds request(s) %2.")
                                 .arg(left)
                                 .arg(leftUnit.join(L(", ")));
        const AdminRun dry = labadmin(db, {L("credit"), L("--dry-run")});
        QVERIFY2(dry.exit == 3 && dry.out.contains(plan) && !dry.out.contains(L("credit memo of")), qPrintable(dry.out));
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabRefund")), 0);

        const AdminRun run = labadmin(db, {L("credit"), L("--employee"), L("1001")}, "y\ny\n");
        QVERIFY2(run.exit == 0 && run.out.contains(plan), qPrintable(run.out));
        QVERIFY2(run.out.contains(L("Refund advice LB57 of 1,248.00 written under employee 1001.")), qPrintable(run.out));
        QVERIFY2(run.out.contains(L("Refund advice LB58 of 1,248.00 written under employee 1001.")), qPrintable(run.out));
        // The charge left billed reversed once, as a refund; nothing billed.
        QCOMPARE(test::countRows(c, bill, L("ReversesLineID = ? AND SpecialFlag = 'RF' AND Amount = -1248"), {left}), 1);
        QCOMPARE(test::countRows(c, bill, L("ReversesLineID = ?"), {left}), 1);
        QCOMPARE(test::countRows(c, bill, L("SpecialFlag = 'CM'")), 0);
        QCOMPARE(Money::fromVariant(c.scalar(L("SELECT SUM(Amount) FROM ") + bill)), Money());
        // The records the refund window writes, one refund of each charge.
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabRefund"),
                                 L("Kind = 'R' AND RequestNum = ? AND ItemID = 'LIPID' AND Amount = 1248 AND ORNumber = 'OR-D2' AND EmployeeCode = '1001' "
                                   "AND SupervisorID = '1001' AND AdviceNum = 'LB57'"),
                                 {leftUnit.first()}),
                 1);
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabRefund")), 2);
        QCOMPARE(test::countRows(c, L("BILLING..tbCashCMAdvice"), L("ItemID = 'LIPID' AND Refund = 1248 AND ORNumber = 'OR-D2' AND PatientName = 'CRUZ, LEA'")),
                 2);
        QCOMPARE(test::countRows(c, L("BILLING..tbCashAssessment"), L("Status = 'F'")), 2);
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabMaster"), L("RefNum = 'LB5406' AND RequestStatus = 'C'")), 8);
        QCOMPARE(test::countRows(c, L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Userid = '1001' AND Remarks = 'REFUND ADVICE LB5406 LIPID 1,248.00'")), 2);

        const AdminRun after = labadmin(db, L("check"));
        QVERIFY2(after.exit == 0, qPrintable(after.out));
        for (const char* finding : {"may be refunds", "owed", "still billed"})
            QVERIFY2(!after.out.contains(QLatin1String(finding)), qPrintable(after.out));
        const AdminRun again = labadmin(db, {L("credit"), L("--employee"), L("1001")});
        QVERIFY2(again.exit == 0 && again.out.contains(L("Nothing to credit")), qPrintable(again.out));
    }

    // A paid walk-in's line refunded by the refund window whose reversal was
    // lost (data of an older version with it removed): the check lists its
    // bill lines as still billed; the credit writes the refund's reversal of
    // each, naming it, and nothing else (the money went back already: no
    // second refund, no second advice); then the check lists nothing.
    void creditWritesTheLostReversalOfARefund_data()
    {
        QTest::addColumn<bool>("profile");
        QTest::newRow("exam") << false;
        QTest::newRow("profile") << true;
    }
    void creditWritesTheLostReversalOfARefund()
    {
        QFETCH(bool, profile);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = addSupervisor(c);
        const ReversalSlip slip = postReversalSlip(c, profile, true, L("C400L"));
        QCOMPARE(reverse(c, slip, L("refund"), clearance), QString());
        const QString bill = databases::billTableFor(slip.idNum);
        QCOMPARE(c.execute(L("DELETE FROM ") + bill + L(" WHERE SpecialFlag = 'RF'")), 2);
        const int refunds = test::countRows(c, L("LABORATORY..tbLabRefund"));
        const int advice = test::countRows(c, L("BILLING..tbCashCMAdvice"));
        const QString item = profile ? L("LIPID") : L("CREA");
        const QString amount = profile ? L("1,248.00") : L("624.00");

        const AdminRun check = labadmin(db, L("check"));
        QVERIFY2(check.exit == 3 && check.out.contains(L("Money still billed for requests that are all cancelled or refunded: 2 bill line(s)")),
                 qPrintable(check.out));
        const AdminRun run = labadmin(db, {L("credit"), L("--employee"), L("1001")}, "y\ny\n");
        QVERIFY2(run.exit == 0, qPrintable(run.out));
        QVERIFY2(run.out.contains(L("Its refund was recorded: the money went back already. The refund's reversal of %1 on charge slip C400L takes %2 "
                                    "off the bill; no second refund advice.")
                                      .arg(item, amount)),
                 qPrintable(run.out));
        QVERIFY2(run.out.contains(L("Reversed 333.33 as its refund under employee 1001.")), qPrintable(run.out));
        QVERIFY2(!run.out.contains(L("credit memo of")) && !run.out.contains(L("Refund advice")), qPrintable(run.out));
        QCOMPARE(test::countRows(c, bill, L("SpecialFlag = 'RF' AND ReversesLineID IS NOT NULL AND UserID = '1001'")), 2);
        QCOMPARE(Money::fromVariant(c.scalar(L("SELECT SUM(Amount) FROM ") + bill)), Money());
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabRefund")), refunds);
        QCOMPARE(test::countRows(c, L("BILLING..tbCashCMAdvice")), advice);
        QCOMPARE(test::countRows(c, L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Userid = '1001' AND Remarks = ?"),
                                 {L("REFUND REVERSAL C400L %1 %2").arg(item, amount)}),
                 1);
        for (const char* step : {"reversed", "upgraded"}) {
            if (QByteArray(step) == "upgraded")
                QVERIFY(labadmin(db, L("upgrade")).exit == 0);
            const AdminRun after = labadmin(db, L("check"));
            QVERIFY2(after.exit == 0, qPrintable(QString::fromLatin1(step) + L("\n") + after.out));
            for (const char* finding : {"may be refunds", "owed", "still billed"})
                QVERIFY2(!after.out.contains(QLatin1String(finding)), qPrintable(QString::fromLatin1(step) + L("\n") + after.out));
        }
    }

    // The check's line of each kind it lists says what the credit needs to
    // answer it, as the dry run of the credit says it: a paid line names its
    // receipt and whether its refund was recorded (the money went back
    // already) or not; an unpaid one neither. Both print the same line.
    void checkLineSaysReceiptAndRefund_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");   // %1 the requests, %2 the bill line
        QTest::newRow("unpaid, left billed") << "unpaid"
                                             << "charge slip S7, item CREA (admission 2026000501): 312.00 still billed, though its request(s) %1 are "
                                                "cancelled or refunded (tbBillDailyBill line %2)";
        QTest::newRow("paid, never refunded") << "paid"
                                              << "charge slip LB5406, item LIPID (registration W1236C), paid on receipt OR-D2: 1,248.00 still billed, "
                                                 "though its request(s) %1 are cancelled or refunded; no refund was recorded (tbBillOPDailyOut line %2)";
        QTest::newRow("paid, refunded, its reversal lost")
            << "refunded" << "charge slip C400L, item CREA (admission OPD-7781), paid on receipt OR-1: 624.00 still billed, though its request(s) %1 are "
                             "cancelled or refunded; its refund was recorded: the money went back already (tbBillDailyBill line %2)";
        QTest::newRow("refunded, no receipt on its request")
            << "refunded, no receipt" << "charge slip C400L, item CREA (admission OPD-7781): 624.00 still billed, though its request(s) %1 are "
                                         "cancelled or refunded; its refund was recorded: the money went back already (tbBillDailyBill line %2)";
    }
    void checkLineSaysReceiptAndRefund()
    {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        test::TestDatabase db;
        Connection& c = db.conn();
        QStringList requests;
        qint64 billLine = 0;
        if (kind == L("unpaid")) {
            billLine = writeLineLeftBilledBesideStanding(c).lineA;
            requests << c.scalar(L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE ExamBillLineID = ?"), {billLine}).toString();
        } else if (kind == L("paid")) {
            const test::LeftBilledSlip slip = test::writePaidProfileTwiceLeftBilled(c, true);
            billLine = slip.secondLine;
            requests = slip.secondUnit;
        } else {
            const suite::SupervisorClearance clearance = addSupervisor(c);
            const ReversalSlip slip = postReversalSlip(c, false, true, L("C400L"));
            QCOMPARE(reverse(c, slip, L("refund"), clearance), QString());
            const QString bill = databases::billTableFor(slip.idNum);
            QCOMPARE(c.execute(L("DELETE FROM ") + bill + L(" WHERE SpecialFlag = 'RF'")), 2);
            if (kind == L("refunded, no receipt"))
                c.execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = NULL WHERE RefNum = 'C400L'"));
            billLine = c.scalar(L("SELECT MIN(BillLineID) FROM ") + bill + L(" WHERE RefNum = 'C400L'")).toLongLong();
            requests = slip.requests;
        }
        const QString expected = line.arg(requests.join(L(", "))).arg(billLine);
        const AdminRun check = labadmin(db, L("check"));
        QVERIFY2(check.exit == 3 && check.out.contains(L("      ") + expected + L("\n")), qPrintable(expected + L("\n---\n") + check.out));
        const AdminRun dry = labadmin(db, {L("credit"), L("--dry-run")});
        QVERIFY2(dry.out.contains(expected + L("\n")), qPrintable(expected + L("\n---\n") + dry.out));
    }

    // On PostgreSQL, under an account that may read the databases but not
    // create the amcheck extension (as the program's own role), the check
    // passes and says in a note that the deeper check was skipped and why,
    // instead of a database error.
    void checkNotesTheIndexCheckSkipped()
    {
        test::TestDatabase db;
        Connection& c = db.conn();
        if (c.engine() != Engine::PostgreSQL)
            QSKIP("amcheck is PostgreSQL's");
        const QString role = db.settings().database.toLower() + L("_reader");
        c.execute(L("CREATE ROLE ") + role + L(" LOGIN"));
        for (const QString& name : hospitalDatabases()) {
            c.execute(L("GRANT USAGE ON SCHEMA ") + name.toLower() + L(" TO ") + role);
            c.execute(L("GRANT SELECT ON ALL TABLES IN SCHEMA ") + name.toLower() + L(" TO ") + role);
        }
        LiveAdmin run;
        startLabadmin(run, db, {L("check")}, role);
        const int exit = run.finish(QByteArray());
        QVERIFY2(exit == 0, qPrintable(run.out));
        QVERIFY2(run.out.contains(L("Note: the deeper check of pages and indexes (amcheck) was skipped: the program's database account may not "
                                    "create the amcheck extension")),
                 qPrintable(run.out));
        QVERIFY2(!run.out.contains(L("permission denied")) && !run.out.contains(L("database:")), qPrintable(run.out));
    }
};

LAB_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
