// Money paid at the counter is either still billed or given back, whatever
// older window took part of it back: for every receipt, what it paid equals
// what is still billed of its slip, plus what refunds gave back, plus what
// the databases' check lists as owed; after the administrator's credit or
// the refund window nothing is owed and every paid row of a unit given back
// is marked, the unit's own. Each shape of older data the check knows runs
// through every route that gives it back, the balance read after each step.
#include "corrections/cancellation.h"
#include "corrections/refund.h"
#include "databases/billcheck.h"
#include "databases/requestrules.h"
#include "platform/core/money.h"
#include "platform/core/passwordhash.h"
#include "platform/reporting/output.h"
#include "suite/userdirectory.h"
#include "support/golden.h"
#include "support/labadmin.h"
#include "support/leftbilled.h"
#include "support/testsupport.h"

#include <functional>

using namespace lab;
using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// A walk-in's slip paid on one receipt, written as older programs left it.
struct PaidSlip {
    QString slip = QStringLiteral("LB2901");
    QString idNum = QStringLiteral("W2901C");
    QString receipt = QStringLiteral("OR-29");
    QString bill() const { return databases::billTableFor(idNum); }
};

class SlipWriter {
public:
    SlipWriter(Connection& c, const PaidSlip& s) : m_c(c), m_s(s) {}
    // A charged bill line (revenue "LB" an exam, "MD" a reader's fee).
    qint64 line(const char* revenue, const QString& item, int quantity, const char* amount)
    {
        m_c.execute(L("INSERT INTO ") + m_s.bill()
                        + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                            "VALUES ('H2901', ?, getdate(), ?, ?, ?, ?, ?, '1002')"),
                    {m_s.idNum, L(revenue), item, quantity, m_s.slip, L(amount)});
        return m_c.scalar(L("SELECT MAX(BillLineID) FROM ") + m_s.bill()).toLongLong();
    }
    // An older cancellation's reversal of it (naming it, or no line).
    void reversal(const char* revenue, const QString& item, int quantity, const char* amount, qint64 reverses)
    {
        m_c.execute(L("INSERT INTO ") + m_s.bill()
                        + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, ReversesLineID) "
                            "VALUES ('H2901', ?, getdate(), ?, ?, ?, ?, ?, '1001', ?)"),
                    {m_s.idNum, L(revenue), item, -quantity, m_s.slip, QString::fromLatin1("-") + L(amount),
                     reverses > 0 ? QVariant(reverses) : QVariant()});
    }
    // A request line paid on the receipt; "R" also cancelled (no cash one).
    QString request(const QString& item, const char* amount, int quantity, const char* status, const QString& profile, qint64 examLine,
                    const QString& reader = QString(), const char* fee = "0", qint64 feeLine = 0)
    {
        m_c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, ProfileID, ReaderID, ReaderFee, "
                      "RequestStatus, ORNum, TransDate, RequestDate, ExamBillLineID, FeeBillLineID) "
                      "VALUES ('H2901', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, getdate(), getdate(), ?, ?)"),
                    {m_s.idNum, item, L(amount), m_s.slip, quantity, profile.isEmpty() ? QVariant() : QVariant(profile), reader, L(fee), L(status),
                     m_s.receipt, examLine > 0 ? QVariant(examLine) : QVariant(), feeLine > 0 ? QVariant(feeLine) : QVariant()});
        const QString n = m_c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toString();
        if (QByteArray(status) == "R")
            m_c.execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID, CashFlag) "
                          "VALUES (?, ?, getdate(), '1001', '')"),
                        {n, m_s.slip});
        return n;
    }
    QStringList profile(const char* item, const char* memberAmount, const char* status, qint64 line)
    {
        QStringList out;
        for (const char* member : {"TG", "CHOL", "HDL", "LDL"})
            out << request(L(member), memberAmount, 1, status, L(item), line);
        return out;
    }
    // The receipt's paid row of an item.
    void paidRow(const QString& item, const char* amount, int quantity = 1, const char* revenue = "LB")
    {
        m_c.execute(L("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, Quantity, RefNum, IdNum, RevenueID, ORNumber, Status) "
                      "VALUES ('DIAZ, NORA', ?, ?, ?, 'A-29', ?, ?, ?, '')"),
                    {item, L(amount), quantity, m_s.idNum, L(revenue), m_s.receipt});
    }

private:
    Connection& m_c;
    const PaidSlip& m_s;
};

// The shapes of older data: an exam with its reader's fee, or a profile,
// taken back by an older cancellation as if unpaid, in whole or in part, or
// cancelled and left billed.
enum Shape {
    ExamAndFeeCancelled,    // both lines reversed, no refund: 230.00 owed
    ExamReversedFeeBilled,  // the exam reversed, its fee left billed
    FeeReversedExamBilled,  // the fee reversed, its exam left billed
    ExamLeftBilled,         // cancelled, nothing reversed
    ExamAndFeeLeftBilled,
    OneOfTwoUnitsReversed,  // exam 22 x 2 (240.00), one unit reversed
    ProfileCancelled,       // LIPID 1,248.00 reversed
    ProfileTwiceOneCancelledUnlinked,
    ProfileTwiceLeftBilledLinked,   // both charges' members cancelled, one charge reversed
    ProfileTwiceLeftBilledUnlinked,
    LikeProfilesSecondLeftBilled,   // 600.00 and 700.00 on one receipt, the 600.00 reversed
};

PaidSlip writeShape(Connection& c, Shape shape)
{
    PaidSlip s;
    SlipWriter w(c, s);
    const auto examAndFee = [&](bool reverseExam, bool reverseFee) {
        const qint64 exam = w.line("LB", L("29"), 1, "180.00");
        const qint64 fee = w.line("MD", L("D003"), 1, "50.00");
        w.request(L("29"), "180.00", 1, "R", QString(), exam, L("D003"), "50.00", fee);
        if (reverseExam)
            w.reversal("LB", L("29"), 1, "180.00", exam);
        if (reverseFee)
            w.reversal("MD", L("D003"), 1, "50.00", fee);
        w.paidRow(L("29"), "180.00");
        w.paidRow(L("D003"), "50.00", 1, "MD");
    };
    // LIPID charged twice and paid: the first charge's members cancelled
    // and reversed (the reversal naming its line or none), the second's
    // members of the status given, left billed.
    const auto profileTwice = [&](const char* first, const char* firstMember, const char* second, const char* secondMember, const char* status,
                                  bool reversalNamesLine) {
        const qint64 firstLine = w.line("LB", L("LIPID"), 1, first);
        const qint64 secondLine = w.line("LB", L("LIPID"), 1, second);
        w.profile("LIPID", firstMember, "R", firstLine);
        w.profile("LIPID", secondMember, status, secondLine);
        w.reversal("LB", L("LIPID"), 1, first, reversalNamesLine ? firstLine : 0);
        w.paidRow(L("LIPID"), first);
        w.paidRow(L("LIPID"), second);
    };
    switch (shape) {
    case ExamAndFeeCancelled:
        examAndFee(true, true);
        break;
    case ExamReversedFeeBilled:
        examAndFee(true, false);
        break;
    case FeeReversedExamBilled:
        examAndFee(false, true);
        break;
    case ExamAndFeeLeftBilled:
        examAndFee(false, false);
        break;
    case ExamLeftBilled: {
        const qint64 exam = w.line("LB", L("22"), 1, "120.00");
        w.request(L("22"), "120.00", 1, "R", QString(), exam);
        w.paidRow(L("22"), "120.00");
        break;
    }
    case OneOfTwoUnitsReversed: {
        const qint64 exam = w.line("LB", L("22"), 2, "240.00");
        w.request(L("22"), "240.00", 2, "R", QString(), exam);
        w.reversal("LB", L("22"), 1, "120.00", exam);
        w.paidRow(L("22"), "240.00", 2);
        break;
    }
    case ProfileCancelled: {
        const qint64 line = w.line("LB", L("LIPID"), 1, "1248.00");
        w.profile("LIPID", "312.00", "R", line);
        w.reversal("LB", L("LIPID"), 1, "1248.00", line);
        w.paidRow(L("LIPID"), "1248.00");
        break;
    }
    case ProfileTwiceOneCancelledUnlinked:
        profileTwice("1248.00", "312.00", "1248.00", "312.00", "X", false);
        break;
    case ProfileTwiceLeftBilledLinked:
    case ProfileTwiceLeftBilledUnlinked:
        test::writePaidProfileTwiceLeftBilled(c, shape == ProfileTwiceLeftBilledLinked, s.slip, s.idNum, s.receipt);
        break;
    case LikeProfilesSecondLeftBilled:
        profileTwice("600.00", "150.00", "700.00", "175.00", "R", true);
        break;
    }
    return s;
}

// The supervisor 1001 (password "lab1001") holds the clearance right; 1002
// is a clerk. The reader D003 and the advice counter at 57.
suite::SupervisorClearance setUp(Connection& c)
{
    for (const char* code : {"1001", "1002"})
        c.execute(L("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName, Initial, UserID, PasswordHash, Active) VALUES (?, ?, 'X', ?, ?, 1)"),
                  {L(code), L("EMPLOYEE ") + L(code), L("lab") + L(code), passwords::hash(L("lab") + L(code))});
    c.execute(L("INSERT INTO PASSWORD..tbEmployeeRight (EmployeeCode, DeptCode, RightCode) VALUES ('1001', '3', '11')"));
    c.execute(L("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum, CMAdvisenum) VALUES (100, 57)"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, FirstName, LastName, Pathologist, ChargeRevenueID) VALUES ('D003', 'ROSA', 'DIZON', 1, 'MD')"));
    return suite::checkSupervisor(c, L("1001"), L("lab1001"), L("3"), L("11")).clearance;
}

Money sumOf(Connection& c, const QString& sql, const QVariantList& values) { return Money::fromVariant(c.scalar(sql, values)); }

// The balance of the receipt, read from the tables themselves: what it paid
// is what is still billed of its slip, plus what refunds gave back, plus
// what the check lists as owed; the paid rows marked refunded are worth
// what the refunds gave back (the units' own rows), and the advices to the
// cashier pay exactly that.
void checkBalance(Connection& c, const PaidSlip& s, const QString& step)
{
    const Money paid = sumOf(c, L("SELECT COALESCE(SUM(Amount), 0) FROM BILLING..tbCashAssessment WHERE ORNumber = ? AND COALESCE(Status, '') IN ('', 'F')"),
                             {s.receipt});
    const Money billed = sumOf(c, L("SELECT COALESCE(SUM(Amount), 0) FROM ") + s.bill() + L(" WHERE RefNum = ?"), {s.slip});
    const Money refunded = sumOf(c, L("SELECT COALESCE(SUM(Amount), 0) FROM LABORATORY..tbLabRefund WHERE RefNum = ? AND Kind = 'R'"), {s.slip});
    const Money marked = sumOf(c, L("SELECT COALESCE(SUM(Amount), 0) FROM BILLING..tbCashAssessment WHERE ORNumber = ? AND Status = 'F'"), {s.receipt});
    const Money advised = sumOf(c, L("SELECT COALESCE(SUM(Refund), 0) FROM BILLING..tbCashCMAdvice WHERE ORNumber = ?"), {s.receipt});
    Money owed;
    QStringList listed;
    for (const databases::PaidLineCancelled& o : databases::paidLinesCancelledUnrefunded(c))
        if (o.refNum == s.slip) {
            owed += o.owed;
            listed << o.describe();
        }
    const QString where = step + L(": paid ") + paid.toDisplay() + L(", billed ") + billed.toDisplay() + L(", refunded ") + refunded.toDisplay()
                          + L(", owed ") + owed.toDisplay() + L(", rows marked ") + marked.toDisplay() + L(", advised ") + advised.toDisplay()
                          + L("\n") + listed.join(L("\n"));
    QVERIFY2(paid == billed + refunded + owed, qPrintable(where));
    QVERIFY2(marked == refunded, qPrintable(where));
    QVERIFY2(advised == refunded, qPrintable(where));
}

// Nothing left: the check lists nothing and ends 0.
void checkAllGivenBack(Connection& c, const test::TestDatabase& db, const PaidSlip& s)
{
    checkBalance(c, s, L("at the end"));
    QVERIFY(databases::billedUnderCancelledRequests(c).isEmpty());
    QVERIFY(databases::paidLinesCancelledUnrefunded(c).isEmpty());
    const test::AdminRun check = test::labadmin(db, L("check"));
    QVERIFY2(check.exit == 0, qPrintable(check.out));
}

enum Route { CreditYes, CreditNoThenYes, RefundWindow };

QByteArray answers(const char* first, int n = 12)
{
    QByteArray out(first);
    for (int i = 0; i < n; ++i)
        out += "y\n";
    return out;
}

const QStringList kCredit{QStringLiteral("credit"), QStringLiteral("--employee"), QStringLiteral("1001")};

} // namespace

class TestPaidUnits : public QObject {
    Q_OBJECT

private slots:
    void paidMoneyIsGivenBackWhole_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("route");
        const QList<std::pair<const char*, Shape>> shapes{
            {"exam and fee cancelled unrefunded", ExamAndFeeCancelled},
            {"exam reversed, fee left billed", ExamReversedFeeBilled},
            {"fee reversed, exam left billed", FeeReversedExamBilled},
            {"exam left billed", ExamLeftBilled},
            {"exam and fee left billed", ExamAndFeeLeftBilled},
            {"one of two units reversed", OneOfTwoUnitsReversed},
            {"profile cancelled unrefunded", ProfileCancelled},
            {"profile twice, one cancelled, reversal naming no line", ProfileTwiceOneCancelledUnlinked},
            {"profile twice left billed, reversal naming its line", ProfileTwiceLeftBilledLinked},
            {"profile twice left billed, reversal naming no line", ProfileTwiceLeftBilledUnlinked},
            {"like profiles 600.00 and 700.00, the 700.00 left billed", LikeProfilesSecondLeftBilled},
        };
        for (const auto& [name, shape] : shapes) {
            QTest::addRow("%s, credit y", name) << int(shape) << int(CreditYes);
            QTest::addRow("%s, credit n then y", name) << int(shape) << int(CreditNoThenYes);
            QTest::addRow("%s, refund window", name) << int(shape) << int(RefundWindow);
        }
    }
    // Every step keeps the balance; at the end everything paid is given
    // back, each unit in one advice of its whole (never a part left for a
    // later run to lose), its own paid rows marked.
    void paidMoneyIsGivenBackWhole()
    {
        QFETCH(int, shape);
        QFETCH(int, route);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = setUp(c);
        const PaidSlip s = writeShape(c, Shape(shape));
        checkBalance(c, s, L("as the older program left it"));
        const Money paid = sumOf(c, L("SELECT SUM(Amount) FROM BILLING..tbCashAssessment"), {});

        if (route == RefundWindow) {
            // The window takes back each unit it lets be tagged; a unit
            // owed without anything billed it refuses, naming the credit.
            QList<QList<qint64>> units;
            for (const QList<qint64>& unit : databases::leftBilledPaidUnits(c, s.slip))
                if (!units.contains(unit))
                    units << unit;
            std::sort(units.begin(), units.end());
            for (const QList<qint64>& unit : std::as_const(units)) {
                QList<corrections::TaggedLine> tagged;
                for (const qint64 n : unit)
                    tagged << corrections::TaggedLine{QString::number(n), L("R"), QString()};
                const corrections::RefundOutcome done =
                    corrections::refundRequests(c, corrections::RefundRun{s.slip, s.receipt, L("DIAZ, NORA"), L("1002"), tagged, clearance});
                QVERIFY2(done.ok(), qPrintable(done.error));
                checkBalance(c, s, L("refund ") + done.adviceNumber);
                if (QTest::currentTestFailed())
                    return;
            }
            for (const databases::PaidLineCancelled& o : databases::paidLinesCancelledUnrefunded(c)) {
                QVERIFY2(o.billed.isZero(), "the window left a unit billed in part");
                const QString refusal = databases::takenBackRefusal(c, o.requests.first().toLongLong());
                QVERIFY2(refusal.contains(L("./lab credit refunds it")), qPrintable(refusal));
            }
        } else {
            const test::AdminRun run = test::labadmin(db, kCredit, answers(route == CreditNoThenYes ? "n\n" : "y\n"));
            QVERIFY2(run.exit == 0 || run.exit == 3, qPrintable(run.out));
            for (const char* untrue : {"no longer a charge", "names no line", "Not refunded", "Not credited"})
                QVERIFY2(!run.out.contains(L(untrue)), qPrintable(run.out));
            checkBalance(c, s, L("credit\n") + run.out);
            if (QTest::currentTestFailed())
                return;
        }
        // What is left (a line answered n, a unit the window refused) the
        // credit gives back.
        if (!databases::paidLinesCancelledUnrefunded(c).isEmpty() || !databases::billedUnderCancelledRequests(c).isEmpty()) {
            const test::AdminRun run = test::labadmin(db, kCredit, answers(""));
            QVERIFY2(run.exit == 0, qPrintable(run.out));
            checkBalance(c, s, L("credit of the rest\n") + run.out);
        }
        checkAllGivenBack(c, db, s);
        // Everything paid is given back but a unit that stands (billed).
        const Money standing = shape == ProfileTwiceOneCancelledUnlinked ? Money::fromCents(124800) : Money();
        QCOMPARE(sumOf(c, L("SELECT SUM(Amount) FROM LABORATORY..tbLabRefund WHERE Kind = 'R'"), {}), paid - standing);
        // One advice per unit: a unit's parts never go back apart.
        const int units = shape == ProfileTwiceOneCancelledUnlinked ? 1
                          : (shape == ProfileTwiceLeftBilledLinked || shape == ProfileTwiceLeftBilledUnlinked || shape == LikeProfilesSecondLeftBilled)
                              ? 2
                              : 1;
        QCOMPARE(c.scalar(L("SELECT COUNT(DISTINCT AdviceNum) FROM LABORATORY..tbLabRefund")).toInt(), units);
    }

    // Refunding the second of two like profiles on one receipt marks its
    // own paid row (700.00), the other staying paid until its own refund.
    void refundMarksTheUnitsOwnRow()
    {
        test::TestDatabase db;
        Connection& c = db.conn();
        setUp(c);
        const PaidSlip s = writeShape(c, LikeProfilesSecondLeftBilled);
        const QList<databases::OpenUnderCancelled> listed = databases::billedUnderCancelledRequests(c);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().open, Money::fromCents(70000));
        const databases::LineRefund plan = databases::planLineRefund(c, listed.first());
        QCOMPARE(plan.why, QString());
        QCOMPARE(corrections::refundListedPaidLine(c, listed.first(), plan, L("1001")).error, QString());
        QStringList rows;
        for (const Row r : c.query(L("SELECT Amount, COALESCE(Status, '') AS S FROM BILLING..tbCashAssessment ORDER BY AssessmentID")))
            rows << r.money(L("Amount")).toString() + L("=") + r.text(L("S")).trimmed();
        QCOMPARE(rows, (QStringList{L("600.00="), L("700.00=F")}));
    }

    // Two refunds of like profiles on one slip print a row each on the
    // cancellation report, each with its advice and its request.
    void cancellationReportRowPerRefund()
    {
        test::TestDatabase db;
        Connection& c = db.conn();
        const QDateTime day(QDate(2026, 12, 7), QTime(9, 0));
        c.pinClock(day);
        const suite::SupervisorClearance clearance = setUp(c);
        const PaidSlip s = writeShape(c, LikeProfilesSecondLeftBilled);
        // The 700.00 unit by the window, then the 600.00 one by the credit.
        QList<corrections::TaggedLine> tagged;
        const QList<qint64> unit = databases::leftBilledPaidUnits(c, s.slip).values().value(0);
        for (const qint64 n : unit)
            tagged << corrections::TaggedLine{QString::number(n), L("R"), QString()};
        QCOMPARE(corrections::refundRequests(c, corrections::RefundRun{s.slip, s.receipt, L("DIAZ, NORA"), L("1001"), tagged, clearance}).error, QString());
        const QList<databases::PaidLineCancelled> owed = databases::paidLinesCancelledUnrefunded(c);
        QCOMPARE(owed.size(), 1);
        QCOMPARE(corrections::refundCancelledPaidLine(c, owed.first(), L("1001")).error, QString());
        const QString date = day.date().toString(L("MM/dd/yyyy"));
        const QString text = reporting::toText(*test::renderTemplate(c, L(LAB_SOURCE_REPORTS_DIR), L("CancellationReport.rpt"), L("Laboratory"),
                                                                     {date, date, L("SAINT LUKE"), L("ADDRESS"), L("CANCELLATION REPORT"), L("L")}));
        QStringList refunds;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(L("DETAIL:")) && line.contains(L("REFUNDED")))
                refunds << line;
        QCOMPARE(refunds.size(), 2);
        const QStringList requests{QString::number(unit.first()), owed.first().requests.first()};
        const QStringList advices{L("ADVICE LB57"), L("ADVICE LB58")};
        const QStringList amounts{L("700.00"), L("600.00")};
        for (int i = 0; i < 2; ++i) {
            const auto row = std::find_if(refunds.cbegin(), refunds.cend(), [&](const QString& r) { return r.contains(advices.at(i) + L(",")); });
            QVERIFY2(row != refunds.cend(), qPrintable(text));
            QVERIFY2(row->startsWith(L("DETAIL: ") + requests.at(i) + L(" |")) && row->endsWith(L("| ") + amounts.at(i)), qPrintable(*row));
        }
    }

    // A credit waiting at its question while another run answers its later
    // lines reports each of them once, as changed since it was shown, never
    // with a reason that is not true; the money is given back once.
    void waitingCreditReadsEachLineAgain()
    {
        test::TestDatabase db;
        Connection& c = db.conn();
        setUp(c);
        const PaidSlip s = writeShape(c, ExamAndFeeLeftBilled);
        // A second slip with a line left billed, listed after the first.
        PaidSlip other;
        other.slip = L("LB2902");
        other.receipt = L("OR-30");
        SlipWriter w(c, other);
        const qint64 line = w.line("LB", L("22"), 1, "120.00");
        w.request(L("22"), "120.00", 1, "R", QString(), line);
        w.paidRow(L("22"), "120.00");

        test::LiveAdmin waiting;
        test::startLabadmin(waiting, db, kCredit);
        QVERIFY2(waiting.waitFor(L("Refund it? [y/N]")), qPrintable(waiting.out));
        const test::AdminRun meanwhile = test::labadmin(db, kCredit, answers(""));
        QVERIFY2(meanwhile.exit == 0, qPrintable(meanwhile.out));
        const int exit = waiting.finish(answers(""));
        QVERIFY2(exit == 0, qPrintable(waiting.out));
        QVERIFY2(waiting.out.count(L("changed since it was shown")) == 3, qPrintable(waiting.out));
        for (const char* untrue : {"no longer a charge", "names no line", "Not credited", "Refund advice"})
            QVERIFY2(!waiting.out.contains(L(untrue)), qPrintable(waiting.out));
        checkAllGivenBack(c, db, s);
        checkBalance(c, other, L("the other slip"));
    }

    // An employee made inactive while the credit waits is refused on every
    // path as no active employee, the same words the memo's path uses.
    void employeeMadeInactiveWhileWaiting()
    {
        test::TestDatabase db;
        Connection& c = db.conn();
        setUp(c);
        const PaidSlip s = writeShape(c, ProfileTwiceLeftBilledLinked);
        test::LiveAdmin waiting;
        test::startLabadmin(waiting, db, kCredit);
        QVERIFY2(waiting.waitFor(L("Refund it? [y/N]")), qPrintable(waiting.out));
        c.execute(L("UPDATE PASSWORD..tbEmployee SET Active = 0 WHERE EmployeeCode = '1001'"));
        QCOMPARE(waiting.finish(answers("")), 3);
        QVERIFY2(waiting.out.count(L("1001 is not an active employee.")) == 2, qPrintable(waiting.out));
        QVERIFY2(!waiting.out.contains(L("not a supervisor")), qPrintable(waiting.out));
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabRefund")), 0);
        checkBalance(c, s, L("refused"));
    }
};

LAB_TEST_MAIN(TestPaidUnits)
#include "tst_paidunits.moc"
