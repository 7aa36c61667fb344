// Money given back, on a walk-in's slip paid at the cashier: a line paid on
// an official receipt goes back only by a refund, whichever way money is
// taken back (F8, a cash patient's F8, the credit memo, the administrator's
// credit), with nothing written when it is refused; a refund marks every
// paid assessment row whose money it gives back, the reader's fee's too; and
// the reports read a refund the administrator's credit wrote as they read
// the refund window's own.
#include "corrections/cancellation.h"
#include "corrections/creditmemo.h"
#include "corrections/refund.h"
#include "databases/billcheck.h"
#include "databases/requestrules.h"
#include "platform/core/money.h"
#include "platform/core/passwordhash.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "platform/reporting/output.h"
#include "suite/userdirectory.h"
#include "support/golden.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;
using namespace lab::corrections;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QString kSlip = QStringLiteral("LB5405");
const QString kIdNum = QStringLiteral("TW5405C");
const QString kReceipt = QStringLiteral("OR-5405");
const QString kPatient = QStringLiteral("SANTOS, ANA");

QString bill() { return databases::billTableFor(kIdNum); }

// The supervisor 1001 (password "lab1001") holds the clearance right; 1002
// is a clerk. The reader D003, the exams and their sections, the walk-in,
// and the advice counter at 57.
suite::SupervisorClearance setUp(Connection& c)
{
    for (const char* code : {"1001", "1002"})
        c.execute(L("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName, Initial, UserID, PasswordHash, Active) VALUES (?, ?, 'X', ?, ?, 1)"),
                  {L(code), L(qstrcmp(code, "1001") == 0 ? "CRUZ, ROWENA" : "LIM, BEN"), L("lab") + L(code), passwords::hash(L("lab") + L(code))});
    c.execute(L("INSERT INTO PASSWORD..tbEmployeeRight (EmployeeCode, DeptCode, RightCode) VALUES ('1001', '3', '11')"));
    c.execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (100, 57)"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, FirstName, LastName, Pathologist, ChargeRevenueID) VALUES ('D003', 'ROSA', 'DIZON', 1, 'MD')"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY')"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, Status) VALUES ('BUN', 'BLOOD UREA NITROGEN', '2', 'A'), "
                "('PBS', 'PERIPHERAL BLOOD SMEAR', '1', 'A')"));
    c.execute(L("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName, Sex) VALUES ('W5405', 'SANTOS', 'ANA', 'F')"));
    return suite::checkSupervisor(c, L("1001"), L("lab1001"), L("3"), L("11")).clearance;
}

// The slip's two request lines and the bill lines they were posted on.
struct WalkIn {
    QString bun, pbs;
    qint64 bunLine = 0, pbsLine = 0, feeLine = 0;
};

// The walk-in's slip LB5405 as the take-up of assessment A-5405 posts it:
// BUN 234.00 and PBS 455.00 read by D003 (fee 225.00, billed "MD"), each
// master line naming its bill lines. With paid, the master lines carry
// receipt OR-5405, which paid the assessment's three rows (the two items
// and the reader's fee row).
WalkIn postWalkIn(Connection& c, bool paid)
{
    WalkIn w;
    const auto billLine = [&](const char* revenue, const char* item, const char* amount) {
        c.execute(L("INSERT INTO ") + bill()
                      + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                          "VALUES ('W5405', ?, getdate(), ?, ?, 1, ?, ?, '1002')"),
                  {kIdNum, L(revenue), L(item), kSlip, L(amount)});
        return c.scalar(L("SELECT MAX(BillLineID) FROM ") + bill()).toLongLong();
    };
    w.bunLine = billLine("LB", "BUN", "234.00");
    w.pbsLine = billLine("LB", "PBS", "455.00");
    w.feeLine = billLine("MD", "D003", "225.00");
    const auto master = [&](const char* item, const char* amount, const char* reader, const char* fee, qint64 examLine, qint64 feeLine) {
        c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestDate, ReaderID, ReaderFee, "
                    "RequestStatus, ORNum, TransDate, ExamBillLineID, FeeBillLineID) "
                    "VALUES ('W5405', ?, ?, ?, ?, 1, getdate(), ?, ?, 'X', ?, getdate(), ?, ?)"),
                  {kIdNum, L(item), L(amount), kSlip, L(reader), L(fee), paid ? kReceipt : QString(), examLine,
                   feeLine ? QVariant(feeLine) : QVariant()});
        c.execute(L("INSERT INTO STATION..tbNurseLogbook (HospNum, IdNum, ItemID, Amount, Quantity, RefNum) VALUES ('W5405', ?, ?, ?, 1, ?)"),
                  {kIdNum, L(item), L(amount), kSlip});
        return c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toString();
    };
    w.bun = master("BUN", "234.00", "", "0", w.bunLine, 0);
    w.pbs = master("PBS", "455.00", "D003", "225.00", w.pbsLine, w.feeLine);
    if (paid)
        c.execute(L("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, Quantity, RefNum, IdNum, HospNum, RevenueID, ORNumber, "
                    "Extra20, Fee, Posted, Status, TransDate) VALUES "
                    "(?, 'BUN', 234, 1, 'A-5405', ?, 'W5405', 'LB', ?, '', 0, 1, '', getdate()), "
                    "(?, 'PBS', 455, 1, 'A-5405', ?, 'W5405', 'LB', ?, 'D003', 225, 1, '', getdate()), "
                    "(?, 'D003', 225, 1, 'A-5405', ?, 'W5405', 'MD', ?, 'D003', 0, 1, '', getdate())"),
                  {kPatient, kIdNum, kReceipt, kPatient, kIdNum, kReceipt, kPatient, kIdNum, kReceipt});
    return w;
}

// A request line as the charge-slip panel tags it, with its bill lines.
TaggedLine tagged(Connection& c, const QString& request)
{
    TaggedLine t{request, L("X"), QString()};
    const OpenRequest o = openRequests(c, kSlip).value(request);
    t.billLineId = o.billLineId;
    t.feeLineId = o.feeLineId;
    return t;
}

QString cancel(Connection& c, const QString& request, const suite::SupervisorClearance& clearance, bool cash)
{
    CancelRun r;
    r.chargeSlip = kSlip;
    r.employee = L("1002");
    r.clearance = clearance;
    r.reason = L("WRONG EXAM");
    r.cash = cash;
    r.lines = {tagged(c, request)};
    const CancelOutcome out = cancelRequests(c, r);
    return !out.error.isEmpty() ? out.error : out.cancelled.isEmpty() ? out.passedOver.join(L("; ")) : QString();
}

// PBS as the previous version's F8 took back a paid line: as if unpaid (its
// bill and fee lines reversed, the request "R", a cancellation that is no
// cash one), no refund, the paid assessment rows left standing.
void cancelAsIfUnpaid(Connection& c, const WalkIn& w, const suite::SupervisorClearance& clearance, bool paid)
{
    c.execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = NULL WHERE RefNum = ?"), {kSlip});
    QVERIFY2(cancel(c, w.pbs, clearance, false).isEmpty(), "not cancelled");
    if (paid)
        c.execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = ? WHERE RefNum = ?"), {kReceipt, kSlip});
}

// What taking money back writes, for "nothing was written".
QString written(Connection& c)
{
    QStringList out;
    for (const Row r : c.query(L("SELECT BillLineID, Amount, COALESCE(SpecialFlag, '') AS Flag FROM ") + bill() + L(" ORDER BY BillLineID")))
        out << L("bill ") + r.text(L("BillLineID")) + L(" ") + r.money(L("Amount")).toString() + L(" ") + r.text(L("Flag")).trimmed();
    for (const Row r : c.query(L("SELECT RequestNum, COALESCE(RequestStatus, '') AS S, COALESCE(ORNum, '') AS OrNum FROM LABORATORY..tbLabMaster "
                                 "ORDER BY RequestNum")))
        out << L("request ") + r.text(L("RequestNum")) + L(" ") + r.text(L("S")).trimmed() + L(" ") + r.text(L("OrNum")).trimmed();
    for (const Row r : c.query(L("SELECT AssessmentID, COALESCE(Status, '') AS S FROM BILLING..tbCashAssessment ORDER BY AssessmentID")))
        out << L("assessment ") + r.text(L("AssessmentID")) + L(" ") + r.text(L("S")).trimmed();
    for (const char* table : {"LABORATORY..tbLabRefund", "LABORATORY..tbLabCreditMemo", "LABORATORY..tbLabCancellation", "BILLING..tbCashCMAdvice",
                              "BUILD_FILE..tbBuild_LogUserUpdate"})
        out << L(table) + L(" ") + QString::number(test::countRows(c, L(table)));
    return out.join(L("\n"));
}

// Each way money is taken back.
enum Path { Cancel, CashCancel, MemoExam, MemoFee, MemoAfterReceipt, CreditOfLineLeftBilled, Refund, CreditOfLineOwed, RefundOfLineLeftBilled };

// Runs the path on the walk-in; answers its refusal ("" when it went
// through). readEarlier: the items as the memo window read them before the
// receipt was recorded.
QString takeBack(Connection& c, Path path, const WalkIn& w, const suite::SupervisorClearance& clearance,
                 const QList<ChargedItem>& readEarlier = {})
{
    const auto memo = [&](const QList<ChargedItem>& items, const char* code) {
        QList<CreditLine> lines;
        for (const ChargedItem& i : items)
            if (i.code == L(code))
                lines << CreditLine{i, i.quantity - i.creditedQuantity};
        return saveCreditMemo(c, kIdNum, L("1002"), lines);
    };
    switch (path) {
    case Cancel:
    case CashCancel:
        return cancel(c, w.pbs, clearance, path == CashCancel);
    case MemoExam:
        return memo(chargedItems(c, kSlip), "PBS");
    case MemoFee:
        return memo(chargedItems(c, kSlip), "D003");
    case MemoAfterReceipt:
        return memo(readEarlier, "PBS");
    case CreditOfLineLeftBilled: {
        // BUN cancelled by an older program that left its bill line open:
        // the administrator's credit lists it and credits it by a memo.
        const databases::OpenUnderCancelled line{bill(), w.bunLine, kIdNum, kSlip, L("BUN"), false, Money::fromCents(23400), {w.bun}};
        const databases::LineCredit plan = databases::planLineCredit(c, line);
        if (!plan.possible())
            return plan.why;
        try {
            Transaction tx(c);
            databases::creditListedLine(c, line, plan, L("1001"));
            tx.commit();
        } catch (const DbError& e) {
            return e.description();
        }
        return {};
    }
    case Refund:
        return refundRequests(c, RefundRun{kSlip, kReceipt, kPatient, L("1002"), {tagged(c, w.pbs)}, clearance}).error;
    case CreditOfLineOwed:
        return refundCancelledPaidLine(c, databases::PaidLineCancelled{kSlip, kIdNum, kReceipt, L("PBS"), {w.pbs}, Money::fromCents(68000)}, L("1001"))
            .error;
    case RefundOfLineLeftBilled: {
        // The same BUN, as the check lists it: the administrator's credit
        // gives a paid one back by a refund, never an unpaid one.
        const QList<databases::OpenUnderCancelled> listed = databases::billedUnderCancelledRequests(c);
        if (listed.size() != 1)
            return L("%1 line(s) listed").arg(listed.size());
        const databases::LineRefund plan = databases::planLineRefund(c, listed.first());
        if (!plan.possible())
            return plan.why;
        return refundListedPaidLine(c, listed.first(), plan, L("1001")).error;
    }
    }
    return {};
}

// The print-outs that read what was taken back, for one day, as text.
QString printOuts(Connection& c, const QString& day)
{
    const QString reports = L(LAB_SOURCE_REPORTS_DIR);
    const QString name = L("SAINT LUKE GENERAL HOSPITAL"), address = L("MAHARLIKA HIGHWAY, CABANATUAN CITY");
    const QList<std::pair<QString, QVariantList>> printed{
        {L("CancellationReport.rpt"), {day, day, name, address, L("CANCELLATION REPORT"), L("L")}},
        {L("DailyReport.RPT"), {day, day, L("2"), name, address, L("CASH-PATIENT TRANSACTIONS")}},
        {L("DailyReport.RPT"), {day, day, L("3"), name, address, L("ALL-PATIENT TRANSACTIONS")}},
        {L("IncomeReport_Lab.rpt"), {day, day}},
        {L("LabReport_IncomeAllSections.rpt"), {day, day, name, address}},
    };
    QString out;
    for (const auto& [file, values] : printed)
        out += L("==== ") + file + L("\n") + reporting::toText(*test::renderTemplate(c, reports, file, L("Laboratory"), values, {}, L("1001")));
    return out;
}

const QDateTime kCharged(QDate(2026, 12, 7), QTime(8, 30));
const QDateTime kCancelled(QDate(2026, 12, 7), QTime(10, 15));
const QDateTime kCredited(QDate(2026, 12, 7), QTime(16, 40));

} // namespace

class TestMoneyBack : public QObject {
    Q_OBJECT

private slots:
    // Every way money is taken back, on a line paid on the slip's receipt
    // and on the same line unpaid: the paid line goes back by a refund alone
    // (the others refuse it in words that point to the refund, and write
    // nothing), an unpaid one by anything but a refund.
    void paidLineGoesBackOnlyByARefund_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<bool>("refund");
        QTest::addColumn<bool>("paid");
        const auto row = [](const char* name, Path path, bool refund) {
            for (const bool paid : {true, false})
                QTest::addRow("%s, %s", name, paid ? "paid" : "unpaid") << int(path) << refund << paid;
        };
        row("F8", Cancel, false);
        row("F8 of a cash patient", CashCancel, false);
        row("memo of the exam", MemoExam, false);
        row("memo of the reader's fee", MemoFee, false);
        row("memo, the receipt recorded after the items were read", MemoAfterReceipt, false);
        row("labadmin credit of a line left billed", CreditOfLineLeftBilled, false);
        row("refund window", Refund, true);
        row("labadmin credit of a paid line cancelled unrefunded", CreditOfLineOwed, true);
        row("labadmin refund of a line left billed", RefundOfLineLeftBilled, true);
    }
    void paidLineGoesBackOnlyByARefund()
    {
        QFETCH(int, path);
        QFETCH(bool, refund);
        QFETCH(bool, paid);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = setUp(c);
        // The receipt of the memo recorded meanwhile is recorded by the run.
        const WalkIn w = postWalkIn(c, paid && path != MemoAfterReceipt);
        if (path == CreditOfLineLeftBilled || path == RefundOfLineLeftBilled) {
            c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RequestNum = ?"), {w.bun.toLongLong()});
            c.execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID, CashFlag) "
                        "VALUES (?, ?, getdate(), '1001', '')"),
                      {w.bun, kSlip});
        }
        if (path == CreditOfLineOwed)
            cancelAsIfUnpaid(c, w, clearance, paid);
        // The memo window reads the items, then the cashier's receipt is
        // recorded against the slip before the memo is saved.
        QList<ChargedItem> readEarlier;
        if (path == MemoAfterReceipt) {
            readEarlier = chargedItems(c, kSlip);
            if (paid)
                QCOMPARE(updateORNumber(c, kSlip, kReceipt, L("1002")), 2);
        }
        const QString before = written(c);

        const QString refused = takeBack(c, Path(path), w, clearance, readEarlier);
        const bool allowed = refund ? paid : !paid;
        if (allowed) {
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
            QVERIFY(written(c) != before);
            return;
        }
        QVERIFY2(!refused.isEmpty(), "taken back");
        if (paid)
            QVERIFY2(refused.contains(kReceipt) && refused.contains(L("by a refund")) && refused.contains(L("(Request For Refund)")), qPrintable(refused));
        QCOMPARE(written(c), before);
    }

    // The administrator's refund advice names whom the cashier pays, as the
    // refund window names the slip's patient: the patient of the receipt's
    // paid row, and where the cash assessment holds no paid row of the item
    // (an older F8 cancelled a line posted with its receipt) or one without
    // a name, the slip's own patient as the window's header shows it. So for
    // a paid line left billed and for one cancelled without its refund.
    void adviceNamesThePatient_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("paidRows");   // done to the paid rows before the refund
        QTest::addColumn<QString>("named");
        const QString header = kPatient;   // the walk-in's own name, as the slip's header shows it
        for (const auto& [name, path] : {std::pair{"line left billed", RefundOfLineLeftBilled}, std::pair{"line cancelled unrefunded", CreditOfLineOwed}}) {
            QTest::addRow("%s, paid row named", name) << int(path) << "UPDATE BILLING..tbCashAssessment SET PatientName = 'SANTOS, ANA R.'"
                                                      << "SANTOS, ANA R.";
            QTest::addRow("%s, paid row without a name", name) << int(path) << "UPDATE BILLING..tbCashAssessment SET PatientName = ''" << header;
            QTest::addRow("%s, paid row name null", name) << int(path) << "UPDATE BILLING..tbCashAssessment SET PatientName = NULL" << header;
        }
        // A line cancelled without its refund is owed only while its paid
        // row stands; a line left billed is refunded without one.
        QTest::newRow("line left billed, no paid row") << int(RefundOfLineLeftBilled) << "DELETE FROM BILLING..tbCashAssessment" << header;
    }
    void adviceNamesThePatient()
    {
        QFETCH(int, path);
        QFETCH(QString, paidRows);
        QFETCH(QString, named);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = setUp(c);
        const WalkIn w = postWalkIn(c, true);
        if (path == RefundOfLineLeftBilled) {
            c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RequestNum = ?"), {w.bun.toLongLong()});
            c.execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID, CashFlag) "
                        "VALUES (?, ?, getdate(), '1001', '')"),
                      {w.bun, kSlip});
        } else {
            cancelAsIfUnpaid(c, w, clearance, true);
        }
        c.execute(paidRows);
        QCOMPARE(takeBack(c, Path(path), w, clearance), QString());
        QStringList names;
        for (const Row r : c.query(L("SELECT COALESCE(PatientName, '') AS PatientName FROM BILLING..tbCashCMAdvice ORDER BY AdviceLineID")))
            names << r.text(L("PatientName"));
        // BUN alone; PBS with its reader's fee.
        QCOMPARE(names, QStringList(path == RefundOfLineLeftBilled ? 1 : 2, named));
    }

    // A refund gives back the exam and its reader's fee and marks both paid
    // assessment rows refunded, whether the refund window writes it or the
    // administrator's credit of a paid line an older F8 cancelled; the other
    // item of the receipt stays paid.
    void refundMarksEveryRowItGivesBack_data()
    {
        QTest::addColumn<int>("path");
        QTest::newRow("refund window") << int(Refund);
        QTest::newRow("labadmin credit") << int(CreditOfLineOwed);
    }
    void refundMarksEveryRowItGivesBack()
    {
        QFETCH(int, path);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = setUp(c);
        const WalkIn w = postWalkIn(c, true);
        if (path == CreditOfLineOwed)
            cancelAsIfUnpaid(c, w, clearance, true);
        QCOMPARE(takeBack(c, Path(path), w, clearance), QString());
        QStringList rows;
        for (const Row r : c.query(L("SELECT ItemID, COALESCE(Status, '') AS S FROM BILLING..tbCashAssessment ORDER BY AssessmentID")))
            rows << r.text(L("ItemID")).trimmed() + L("=") + r.text(L("S")).trimmed();
        QCOMPARE(rows, (QStringList{L("BUN="), L("PBS=F"), L("D003=F")}));
        QCOMPARE(Money::fromVariant(c.scalar(L("SELECT SUM(Refund) FROM BILLING..tbCashCMAdvice"))).toString(), L("680.00"));
    }

    // The previous version's F8 took back the paid PBS as if unpaid; the
    // administrator's credit then refunds it. Every print-out of the day
    // reads that refund as it reads the same refund written by the refund
    // window on the same slip: one refunded line of 455.00 and 225.00, no
    // cancellation beside it, the same reversals, the same totals. So too
    // the credit's refund of a paid BUN that an older program cancelled but
    // left billed, against the window's refund of the same line.
    void creditedRefundReadsAsTheWindowsRefund_data()
    {
        QTest::addColumn<bool>("leftBilled");
        QTest::addColumn<QString>("footer");
        QTest::newRow("paid line cancelled unrefunded") << false
                                                        << "REPORT FOOTER: Cancelled: 0 line(s) | 0.00 | 0.00 | 0.00 | Refunded: 1 line(s) | 455.00 | 225.00 | 680.00";
        QTest::newRow("paid line left billed") << true << "Refunded: 1 line(s) | 234.00 | 0.00 | 234.00";
    }
    void creditedRefundReadsAsTheWindowsRefund()
    {
        QFETCH(bool, leftBilled);
        QFETCH(QString, footer);
        test::TestDatabase older, twin;
        for (test::TestDatabase* db : {&older, &twin})
            db->conn().pinClock(kCharged);
        const suite::SupervisorClearance olderClearance = setUp(older.conn());
        const suite::SupervisorClearance twinClearance = setUp(twin.conn());
        const WalkIn o = postWalkIn(older.conn(), true);
        const WalkIn t = postWalkIn(twin.conn(), true);

        if (leftBilled) {
            // BUN cancelled by an older program that left its bill line
            // open, on both; refunded by the credit, and by the window.
            for (test::TestDatabase* db : {&older, &twin}) {
                db->conn().pinClock(kCancelled);
                db->conn().execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RequestNum = ?"), {o.bun.toLongLong()});
                db->conn().execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID, CashFlag) "
                                     "VALUES (?, ?, getdate(), '1001', '')"),
                                   {o.bun, kSlip});
                db->conn().pinClock(kCredited);
            }
            const QList<databases::OpenUnderCancelled> listed = databases::billedUnderCancelledRequests(older.conn());
            QCOMPARE(listed.size(), 1);
            const databases::LineRefund plan = databases::planLineRefund(older.conn(), listed.first());
            QCOMPARE(plan.why, QString());
            QCOMPARE(refundListedPaidLine(older.conn(), listed.first(), plan, L("1001")).error, QString());
            TaggedLine line = tagged(twin.conn(), t.bun);
            line.status = L("R");
            QCOMPARE(refundRequests(twin.conn(), RefundRun{kSlip, kReceipt, kPatient, L("1001"), {line}, twinClearance}).error, QString());
        } else {
            older.conn().pinClock(kCancelled);
            cancelAsIfUnpaid(older.conn(), o, olderClearance, true);
            older.conn().pinClock(kCredited);
            const QList<databases::PaidLineCancelled> owed = databases::paidLinesCancelledUnrefunded(older.conn());
            QCOMPARE(owed.size(), 1);
            QCOMPARE(refundCancelledPaidLine(older.conn(), owed.first(), L("1001")).error, QString());

            // The window's refund of the same line when F8 took the other back,
            // cleared and given by the credit's employee.
            twin.conn().pinClock(kCancelled);
            QCOMPARE(refundRequests(twin.conn(), RefundRun{kSlip, kReceipt, kPatient, L("1001"), {tagged(twin.conn(), t.pbs)}, twinClearance}).error,
                     QString());
        }

        const QString day = kCharged.date().toString(L("MM/dd/yyyy"));
        const QString read = printOuts(older.conn(), day);
        QCOMPARE(read, printOuts(twin.conn(), day));
        QVERIFY2(read.contains(footer), qPrintable(read));
    }

    // The credit's refund row on the cancellation report reads right
    // whoever wrote it: the advice number beside its word, a supervisor
    // and a user on file by name, and a code with no employee (the
    // administrator's default, LABADMIN, wrote many) named once after the
    // reason, never in the columns that hold names.
    void refundRowNamesWhoGaveItOnce_data()
    {
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("detail");
        QTest::newRow("an employee on file") << "1001" << "REFUNDED | ADVICE LB57, OR OR-5405 | CRUZ, ROWENA | CRUZ, ROWENA | 455.00 | 225.00 | 680.00";
        QTest::newRow("a code with no employee") << "LABADMIN" << "REFUNDED | ADVICE LB57, OR OR-5405 (BY LABADMIN) |  |  | 455.00 | 225.00 | 680.00";
    }
    void refundRowNamesWhoGaveItOnce()
    {
        QFETCH(QString, employee);
        QFETCH(QString, detail);
        test::TestDatabase db;
        Connection& c = db.conn();
        c.pinClock(kCharged);
        const suite::SupervisorClearance clearance = setUp(c);
        const WalkIn w = postWalkIn(c, true);
        cancelAsIfUnpaid(c, w, clearance, true);
        c.pinClock(kCredited);
        QCOMPARE(refundCancelledPaidLine(c, databases::PaidLineCancelled{kSlip, kIdNum, kReceipt, L("PBS"), {w.pbs}, Money::fromCents(68000)}, L("1001"))
                     .error,
                 QString());
        // As the credit wrote it under that code.
        c.execute(L("UPDATE LABORATORY..tbLabRefund SET EmployeeCode = ?, SupervisorID = ?"), {employee, employee});
        const QString day = kCharged.date().toString(L("MM/dd/yyyy"));
        const QString text = reporting::toText(*test::renderTemplate(c, L(LAB_SOURCE_REPORTS_DIR), L("CancellationReport.rpt"), L("Laboratory"),
                                                                     {day, day, L("SAINT LUKE"), L("ADDRESS"), L("CANCELLATION REPORT"), L("L")}));
        QStringList details;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(L("DETAIL:")))
                details << line;
        QCOMPARE(details, QStringList{L("DETAIL: %1 | PERIPHERAL BLOOD SMEAR | ").arg(w.pbs) + detail});
    }
};

LAB_TEST_MAIN(TestMoneyBack)
#include "tst_moneyback.moc"
