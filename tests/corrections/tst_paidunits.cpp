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

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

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
    void reversal(const char* revenue, const QString& item, int quantity, const char* amount, qint64 reverses, const char* flag = "")
    {
        m_c.execute(L("INSERT INTO ") + m_s.bill()
                        + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, ReversesLineID, SpecialFlag) "
                            "VALUES ('H2901', ?, getdate(), ?, ?, ?, ?, ?, '1001', ?, ?)"),
                    {m_s.idNum, L(revenue), item, -quantity, m_s.slip, QString::fromLatin1("-") + L(amount),
                     reverses > 0 ? QVariant(reverses) : QVariant(), *flag ? QVariant(L(flag)) : QVariant()});
    }
    // An older refund's record of a request (what it gave back) and, when
    // it sent one, its advice line to billing.
    void refundRecord(const QString& request, const QString& item, const char* revenue, const char* amount, bool advice)
    {
        m_c.execute(L("INSERT INTO LABORATORY..tbLabRefund (Kind, RefNum, RequestNum, IdNum, ItemID, Description, RevenueID, Quantity, Amount, "
                      "AdviceNum, ORNumber, EmployeeCode, SupervisorID, TransDate) VALUES ('R', ?, ?, ?, ?, ?, ?, 1, ?, 'LB9', ?, '1001', '1001', getdate())"),
                    {m_s.slip, request, m_s.idNum, item, item, L(revenue), L(amount), m_s.receipt});
        if (advice)
            m_c.execute(L("INSERT INTO BILLING..tbCashCMAdvice (Department, AdviceNum, ORNumber, PatientName, ItemID, Amount, Quantity, Refund, "
                          "EmployeeCode, AdviceDate) VALUES ('LB', 'LB9', ?, 'DIAZ, NORA', ?, ?, 1, ?, '1001', getdate())"),
                        {m_s.receipt, item, L(amount), L(amount)});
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
    // The receipt's paid row of an item, under the assessment's number (or
    // the slip's) and at its line (a reader's fee row shares its exam's).
    void paidRow(const QString& item, const char* amount, int quantity = 1, const char* revenue = "LB", const char* status = "",
                 const QString& refNum = QStringLiteral("A-29"), int lineNo = 0, const QString& receipt = QString())
    {
        m_c.execute(L("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, Quantity, RefNum, IdNum, RevenueID, ORNumber, Status, LineNo) "
                      "VALUES ('DIAZ, NORA', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {item, L(amount), quantity, refNum, m_s.idNum, L(revenue), receipt.isEmpty() ? m_s.receipt : receipt, L(status), lineNo});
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

// What the check still lists for the credit: money owed or left billed, or a
// paid row of a unit given back whole left unmarked (an earlier run answered n
// to its mark, or the window found its money gone back already).
bool leftForTheCredit(Connection& c)
{
    return !databases::paidLinesCancelledUnrefunded(c).isEmpty() || !databases::billedUnderCancelledRequests(c).isEmpty()
           || !databases::paidRowsLeftUnmarked(c).isEmpty();
}

const QStringList kCredit{QStringLiteral("credit"), QStringLiteral("--employee"), QStringLiteral("1001")};

// A generated paid unit: what each table holds of it, drawn from the states
// it can hold (its bill lines, its requests' status, an older refund's
// records and advice lines, its paid rows marked or not).
struct UnitShape {
    // The wider shapes: exams 13 (350.00) and 14 (200.00, its reader D015's
    // fee 150.00 paid beside it) of one reader; exam 31 (120.00) paid 70.00
    // and 50.00 on two receipts; exam 35 charged twice (120.00 each), the
    // first unit refunded long ago, its row marked.
    enum Kind { Exam, ExamTwoUnits, ExamWithFee, Profile, TwoExamsOneReader, TwoReceipts, LikeUnitsOneMarked } kind = Exam;
    enum Billing { Billed, ReversedInPart, ReversedWhole, NeverBilled } billing = Billed;
    QString status;             // "1", "X" standing; "R" cancelled; "C" refunded; a profile's "R1": its first member cancelled, the rest standing
    enum Refunded { None, Part, Whole } refunded = None;
    bool advice = false;        // the older refund's advice lines sent
    bool reversalAsRefund = false;
    bool feeReversed = false;   // reversed in part, an exam with its fee: the fee, not the exam
    QList<bool> rowsMarked;     // each paid row marked refunded ("F")
    // Wider shapes only.
    bool feeBilled = true;        // an exam with its fee: the fee billed beside it, or only paid
    bool feeUnderPF = false;      // the fee billed and paid under PF, the doctor record's code changed before the refund
    bool examFeeZero = false;     // two exams of one reader: exam 13's ReaderFee 0 (else 150.00, never paid)
    QString secondStatus;         // two exams of one reader: exam 14's status
    bool windowRefundsStanding = false;   // the refund window refunds the standing exam(s) first
    QString describe() const
    {
        QString wider;
        if (kind == ExamWithFee)
            wider = (feeBilled ? QString() : L(", fee paid never billed")) + (feeUnderPF ? L(", fee under PF, doctor's code changed") : QString());
        if (kind == TwoExamsOneReader)
            wider = L(", exam 13's fee %1, exam 14 status %2").arg(examFeeZero ? L("0") : L("150.00 never paid"), secondStatus);
        if (windowRefundsStanding)
            wider += L(", the window refunds what stands");
        return base() + wider;
    }
    QString base() const
    {
        static const char* kinds[] = {"exam 22 (120.00)", "exam 22 x 2 (240.00)", "exam 29 with reader's fee D003 (180.00 + 50.00)", "profile LIPID (1,248.00)",
                                      "exams 13 (350.00) and 14 (200.00 + its reader D015's fee 150.00)", "exam 31 (120.00) paid 70.00 + 50.00 on two receipts",
                                      "exam 35 twice (120.00 each), the first refunded long ago and marked"};
        static const char* billings[] = {"billed", "reversed in part", "reversed whole", "never billed"};
        static const char* refunds[] = {"no refund record", "refund record of part", "refund record of the whole"};
        QStringList marks;
        for (const bool m : rowsMarked)
            marks << (m ? L("F") : L("-"));
        return L("%1, %2%3%4, status %5, %6%7, paid rows %8")
            .arg(L(kinds[kind]), L(billings[billing]),
                 billing != ReversedInPart ? QString()
                 : kind == ExamWithFee     ? (feeReversed ? L(" (the fee)") : L(" (the exam)"))
                 : kind == Profile         ? (feeReversed ? L(" (300.00 of one unit)") : L(" (300.00 of no unit)"))
                                           : QString(),
                 reversalAsRefund ? L(" as a refund") : QString(), status, L(refunds[refunded]), refunded != None ? (advice ? L(" with advice") : L(" without advice")) : QString(),
                 marks.join(QString()));
    }
};

// One or two units of different items on one slip paid on one receipt, and
// the route that gives them back, drawn from the seed.
struct GeneratedSlip {
    QList<UnitShape> units;
    Route route = CreditYes;
    QString describe(quint32 seed) const
    {
        static const char* routes[] = {"credit y", "credit n then y", "refund window, then credit"};
        QStringList u;
        for (const UnitShape& x : units)
            u << x.describe();
        return L("seed %1 (%2): %3").arg(seed).arg(L(routes[route]), u.join(L("; ")));
    }
};

GeneratedSlip generateSlip(quint32 seed, bool wider = false)
{
    QRandomGenerator g(seed);
    const auto pick = [&](int n) { return int(g.bounded(n)); };
    GeneratedSlip out;
    out.route = Route(pick(3));
    // Items 22, 29 and LIPID: at most one unit of each.
    QList<int> groups{0, 1, 2};
    const int count = 1 + pick(2);
    for (int i = 0; i < count; ++i) {
        const int group = groups.takeAt(pick(int(groups.size())));
        UnitShape u;
        u.kind = group == 0 ? (pick(2) ? UnitShape::Exam : UnitShape::ExamTwoUnits) : group == 1 ? UnitShape::ExamWithFee : UnitShape::Profile;
        QList<UnitShape::Billing> billings{UnitShape::Billed, UnitShape::ReversedWhole};
        if (u.kind == UnitShape::ExamTwoUnits || u.kind == UnitShape::ExamWithFee)
            billings << UnitShape::ReversedInPart;
        // A profile's line reversed in part by an older F8 (300.00 of it,
        // of one unit or of none).
        if (u.kind == UnitShape::Profile)
            billings << UnitShape::ReversedInPart;
        billings << UnitShape::NeverBilled;
        u.billing = billings.at(pick(int(billings.size())));
        u.feeReversed = pick(2);
        QStringList statuses{L("1"), L("X"), L("R"), L("C")};
        // A profile an older F8 of one member took back while the others stand.
        if (u.kind == UnitShape::Profile)
            statuses << L("R1");
        u.status = statuses.at(pick(int(statuses.size())));
        u.refunded = UnitShape::Refunded(pick(3));
        u.advice = pick(2);
        u.reversalAsRefund = u.refunded != UnitShape::None && pick(2);
        for (int row = 0; row < (u.kind == UnitShape::ExamWithFee ? 2 : 1); ++row)
            u.rowsMarked << bool(pick(2));
        out.units << u;
    }
    if (!wider)
        return out;
    // The wider shapes, drawn after the units above so that a seed's first
    // units are the same as without them: a fee only paid or billed under a
    // code the doctor record no longer gives, and one or two units of the
    // kinds that share a reader, a receipt or an item.
    for (UnitShape& u : out.units) {
        if (u.kind != UnitShape::ExamWithFee)
            continue;
        u.feeBilled = u.billing == UnitShape::NeverBilled || pick(3) != 0;
        u.feeUnderPF = pick(2);
    }
    QList<UnitShape::Kind> kinds{UnitShape::TwoExamsOneReader, UnitShape::TwoReceipts, UnitShape::LikeUnitsOneMarked};
    const int extra = 1 + pick(2);
    const QStringList standingOrCancelled{L("1"), L("R")};
    for (int i = 0; i < extra; ++i) {
        UnitShape u;
        u.kind = kinds.takeAt(pick(int(kinds.size())));
        u.billing = pick(2) ? UnitShape::Billed : UnitShape::NeverBilled;
        if (u.billing == UnitShape::Billed && pick(2))
            u.billing = UnitShape::ReversedWhole;
        u.status = standingOrCancelled.at(pick(2));
        if (u.kind == UnitShape::TwoExamsOneReader) {
            u.examFeeZero = pick(2);
            u.secondStatus = standingOrCancelled.at(pick(2));
        }
        // The second of two like units: standing, cancelled, or refunded
        // with its line left billed.
        if (u.kind == UnitShape::LikeUnitsOneMarked) {
            u.billing = pick(2) ? UnitShape::Billed : UnitShape::ReversedWhole;
            u.status = QStringList{L("1"), L("R"), L("C")}.at(pick(3));
            if (u.status == L("C"))
                u.billing = UnitShape::Billed;
        }
        u.windowRefundsStanding = out.route == RefundWindow;
        pick(2);
        out.units << u;
    }
    return out;
}

// What a written unit is: its requests, bill lines and what was paid.
struct WrittenUnit {
    QStringList items;   // the items of its paid rows
    QStringList requests;
    QList<qint64> lines;
    Money paid;
    bool takenBack = false;   // every request cancelled, or refunded with a record
    QString feeCode;          // the revenue code its reader's fee was charged under (none: no fee)
    QStringList standing;     // requests the refund window refunds first (they stand)
};

// A wider shape's units, written as the cash assessment writes a receipt:
// each exam on a line of its own, its reader's fee beside it.
QList<WrittenUnit> writeWider(Connection& c, const PaidSlip& s, SlipWriter& w, const UnitShape& u)
{
    QList<WrittenUnit> out;
    const bool billed = u.billing != UnitShape::NeverBilled;
    const bool reversed = u.billing == UnitShape::ReversedWhole;
    const char* status = u.status == L("R") ? "R" : u.status == L("C") ? "C" : "1";
    switch (u.kind) {
    case UnitShape::TwoExamsOneReader: {
        // Exam 13 names the reader but has no fee row of its own.
        WrittenUnit thirteen, fourteen;
        const qint64 line13 = billed ? w.line("LB", L("13"), 1, "350.00") : 0;
        const qint64 line14 = billed ? w.line("LB", L("14"), 1, "200.00") : 0;
        const qint64 fee14 = billed ? w.line("MD", L("D015"), 1, "150.00") : 0;
        const char* second = u.secondStatus == L("R") ? "R" : "1";
        thirteen.requests << w.request(L("13"), "350.00", 1, status, QString(), line13, L("D015"), u.examFeeZero ? "0" : "150.00");
        fourteen.requests << w.request(L("14"), "200.00", 1, second, QString(), line14, L("D015"), "150.00", fee14);
        if (reversed && QByteArray(status) == "R")
            w.reversal("LB", L("13"), 1, "350.00", line13);
        if (reversed && QByteArray(second) == "R") {
            w.reversal("LB", L("14"), 1, "200.00", line14);
            w.reversal("MD", L("D015"), 1, "150.00", fee14);
        }
        w.paidRow(L("13"), "350.00", 1, "LB", "", L("A-29"), 10);
        w.paidRow(L("14"), "200.00", 1, "LB", "", L("A-29"), 11);
        w.paidRow(L("D015"), "150.00", 1, "MD", "", L("A-29"), 11);
        thirteen.items = QStringList{L("13")};
        fourteen.items = QStringList{L("14"), L("D015")};
        thirteen.paid = Money::fromCents(35000);
        fourteen.paid = Money::fromCents(35000);
        fourteen.feeCode = L("MD");
        if (billed) {
            thirteen.lines << line13;
            fourteen.lines << line14 << fee14;
        }
        thirteen.takenBack = QByteArray(status) == "R";
        fourteen.takenBack = QByteArray(second) == "R";
        for (WrittenUnit* x : {&thirteen, &fourteen})
            if (!x->takenBack && u.windowRefundsStanding) {
                x->standing = x->requests;
                x->takenBack = true;
            }
        out << thirteen << fourteen;
        break;
    }
    case UnitShape::TwoReceipts: {
        WrittenUnit x;
        const qint64 line = billed ? w.line("LB", L("31"), 1, "120.00") : 0;
        x.requests << w.request(L("31"), "120.00", 1, status, QString(), line);
        if (reversed && QByteArray(status) == "R")
            w.reversal("LB", L("31"), 1, "120.00", line);
        w.paidRow(L("31"), "70.00", 1, "LB", "", L("A-29"), 20);
        w.paidRow(L("31"), "50.00", 1, "LB", "", L("A-29"), 20, L("OR-30"));
        x.items = QStringList{L("31")};
        x.paid = Money::fromCents(12000);
        if (line > 0)
            x.lines << line;
        x.takenBack = QByteArray(status) == "R";
        if (!x.takenBack && u.windowRefundsStanding) {
            x.standing = x.requests;
            x.takenBack = true;
        }
        out << x;
        break;
    }
    case UnitShape::LikeUnitsOneMarked: {
        // The first unit went back long ago: its line reversed as a
        // refund, its refund recorded and advised, its row marked.
        WrittenUnit x;
        const qint64 first = w.line("LB", L("35"), 1, "120.00");
        const qint64 second = w.line("LB", L("35"), 1, "120.00");
        x.requests << w.request(L("35"), "120.00", 1, "C", QString(), first);
        w.reversal("LB", L("35"), 1, "120.00", first, "RF");
        w.refundRecord(x.requests.first(), L("35"), "LB", "120.00", true);
        x.requests << w.request(L("35"), "120.00", 1, status, QString(), second);
        if (QByteArray(status) == "R" && reversed)
            w.reversal("LB", L("35"), 1, "120.00", second);
        if (QByteArray(status) == "C")
            w.refundRecord(x.requests.last(), L("35"), "LB", "120.00", true);
        w.paidRow(L("35"), "120.00", 1, "LB", "F", L("A-29"), 30);
        w.paidRow(L("35"), "120.00", 1, "LB", "", L("A-29"), 31);
        x.items = QStringList{L("35")};
        x.paid = Money::fromCents(24000);
        x.lines << first << second;
        x.takenBack = QByteArray(status) != "1";
        out << x;
        break;
    }
    default:
        break;
    }
    Q_UNUSED(c);
    Q_UNUSED(s);
    return out;
}

QList<WrittenUnit> writeGenerated(Connection& c, const PaidSlip& s, const GeneratedSlip& shape)
{
    SlipWriter w(c, s);
    QList<WrittenUnit> out;
    for (const UnitShape& u : shape.units) {
        if (u.kind == UnitShape::TwoExamsOneReader || u.kind == UnitShape::TwoReceipts || u.kind == UnitShape::LikeUnitsOneMarked) {
            out << writeWider(c, s, w, u);
            continue;
        }
        WrittenUnit x;
        const bool billed = u.billing != UnitShape::NeverBilled;
        const char* flag = u.reversalAsRefund ? "RF" : "";
        const char* first = u.rowsMarked.value(0) ? "F" : "";
        const char* second = u.rowsMarked.value(1) ? "F" : "";
        const char* status = u.status == L("1") ? "1" : u.status == L("X") ? "X" : u.status == L("R") ? "R" : "C";
        switch (u.kind) {
        case UnitShape::Exam:
        case UnitShape::ExamTwoUnits: {
            const bool two = u.kind == UnitShape::ExamTwoUnits;
            const char* amount = two ? "240.00" : "120.00";
            const qint64 line = billed ? w.line("LB", L("22"), two ? 2 : 1, amount) : 0;
            x.requests << w.request(L("22"), amount, two ? 2 : 1, status, QString(), line);
            if (u.billing == UnitShape::ReversedWhole)
                w.reversal("LB", L("22"), two ? 2 : 1, amount, line, flag);
            else if (u.billing == UnitShape::ReversedInPart)
                w.reversal("LB", L("22"), 1, "120.00", line, flag);
            if (u.refunded != UnitShape::None)
                w.refundRecord(x.requests.first(), L("22"), "LB", u.refunded == UnitShape::Whole ? amount : "50.00", u.advice);
            w.paidRow(L("22"), amount, two ? 2 : 1, "LB", first);
            x.paid = Money::fromCents(two ? 24000 : 12000);
            if (line > 0)
                x.lines << line;
            break;
        }
        case UnitShape::ExamWithFee: {
            const char* code = u.feeUnderPF ? "PF" : "MD";
            const qint64 exam = billed ? w.line("LB", L("29"), 1, "180.00") : 0;
            const qint64 fee = billed && u.feeBilled ? w.line(code, L("D003"), 1, "50.00") : 0;
            x.requests << w.request(L("29"), "180.00", 1, status, QString(), exam, L("D003"), "50.00", fee);
            if (u.billing == UnitShape::ReversedWhole || (u.billing == UnitShape::ReversedInPart && !u.feeReversed))
                w.reversal("LB", L("29"), 1, "180.00", exam, flag);
            if (fee > 0 && (u.billing == UnitShape::ReversedWhole || (u.billing == UnitShape::ReversedInPart && u.feeReversed)))
                w.reversal(code, L("D003"), 1, "50.00", fee, flag);
            if (u.refunded != UnitShape::None)
                w.refundRecord(x.requests.first(), L("29"), "LB", u.refunded == UnitShape::Whole ? "180.00" : "100.00", u.advice);
            if (u.refunded == UnitShape::Whole)
                w.refundRecord(x.requests.first(), L("D003J"), code, "50.00", u.advice);
            w.paidRow(L("29"), "180.00", 1, "LB", first);
            w.paidRow(L("D003"), "50.00", 1, code, second);
            x.paid = Money::fromCents(23000);
            x.feeCode = L(code);
            if (billed)
                x.lines << exam;
            if (fee > 0)
                x.lines << fee;
            break;
        }
        case UnitShape::Profile: {
            const qint64 line = billed ? w.line("LB", L("LIPID"), 1, "1248.00") : 0;
            if (u.status == L("R1")) {
                x.requests << w.request(L("TG"), "312.00", 1, "R", L("LIPID"), line);
                for (const char* member : {"CHOL", "HDL", "LDL"})
                    x.requests << w.request(L(member), "312.00", 1, "1", L("LIPID"), line);
            } else {
                x.requests = w.profile("LIPID", "312.00", status, line);
            }
            if (u.billing == UnitShape::ReversedWhole)
                w.reversal("LB", L("LIPID"), 1, "1248.00", line, flag);
            else if (u.billing == UnitShape::ReversedInPart)
                w.reversal("LB", L("LIPID"), u.feeReversed ? 1 : 0, "300.00", line, flag);
            if (u.refunded != UnitShape::None)
                w.refundRecord(x.requests.first(), L("LIPID"), "LB", u.refunded == UnitShape::Whole ? "1248.00" : "300.00", u.advice);
            w.paidRow(L("LIPID"), "1248.00", 1, "LB", first);
            x.paid = Money::fromCents(124800);
            if (line > 0)
                x.lines << line;
            break;
        }
        }
        x.items = u.kind == UnitShape::ExamWithFee ? QStringList{L("29"), L("D003")} : u.kind == UnitShape::Profile ? QStringList{L("LIPID")} : QStringList{L("22")};
        // A profile with members standing is owed only once nothing of its
        // line is billed.
        x.takenBack = u.status == L("R") || (u.status == L("C") && u.refunded != UnitShape::None)
                      || (u.status == L("R1") && u.billing == UnitShape::ReversedWhole);
        out << x;
    }
    return out;
}

// The seeds the suite runs; LAB_PAIDUNITS_SEEDS=N adds N more, drawn anew
// each run (a failing one prints its seed: LAB_PAIDUNITS_SEED=S runs it alone).
QList<quint32> generatedSeeds()
{
    if (const QByteArray one = qgetenv("LAB_PAIDUNITS_SEED"); !one.isEmpty())
        return {one.toUInt()};
    QList<quint32> out;
    for (quint32 seed = 1; seed <= 16; ++seed)
        out << seed * 7919u;
    // Seeds that once failed: a unit reversed in part whose older refund
    // gave back only part of it was planned twice by the dry run (its
    // reversal's advice and again as owed).
    out << 1375414000u << 2040183706u;
    // A unit whose only leftover is its paid row to mark, after a credit
    // answered n and after the refund window.
    out << 224606109u << 206777866u;
    const int more = qEnvironmentVariableIntValue("LAB_PAIDUNITS_SEEDS");
    for (int i = 0; i < more; ++i)
        out << QRandomGenerator::global()->generate();
    return out;
}

// The seeds of the wider shapes (LAB_PAIDUNITS_SEED runs one of them too).
QList<quint32> widerSeeds()
{
    if (const QByteArray one = qgetenv("LAB_PAIDUNITS_SEED"); !one.isEmpty())
        return {one.toUInt()};
    QList<quint32> out;
    for (quint32 seed = 1; seed <= 24; ++seed)
        out << seed * 104729u;
    out << 14134588u; // like units, one left unmarked after the window
    const int more = qEnvironmentVariableIntValue("LAB_PAIDUNITS_SEEDS");
    for (int i = 0; i < more; ++i)
        out << QRandomGenerator::global()->generate();
    return out;
}

Money unitSum(Connection& c, const QString& sql, const QStringList& values)
{
    if (values.isEmpty())
        return Money();
    QStringList marks;
    QVariantList args;
    for (const QString& v : values) {
        marks << L("?");
        args << v;
    }
    QVariantList all;
    for (int i = 0; i < sql.count(L("%1")); ++i)
        all << args;
    return sumOf(c, sql.arg(marks.join(L(", "))), all);
}

// Every paid row of the receipts, "item amount=status", in the order written.
QStringList paidRows(Connection& c)
{
    QStringList out;
    for (const Row r : c.query(L("SELECT ItemID, Amount, COALESCE(Status, '') AS S FROM BILLING..tbCashAssessment ORDER BY AssessmentID")))
        out << r.text(L("ItemID")).trimmed() + L(" ") + r.money(L("Amount")).toString() + L("=") + r.text(L("S")).trimmed();
    return out;
}

// The refund window's refund of the requests tagged (with their status as
// the grid shows it).
corrections::RefundOutcome refundByWindow(Connection& c, const PaidSlip& s, const QStringList& requests, const QString& status,
                                          const suite::SupervisorClearance& clearance)
{
    QList<corrections::TaggedLine> tagged;
    for (const QString& r : requests)
        tagged << corrections::TaggedLine{r, status, QString()};
    return corrections::refundRequests(c, corrections::RefundRun{s.slip, s.receipt, L("DIAZ, NORA"), L("1002"), tagged, clearance});
}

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
        if (leftForTheCredit(c)) {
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

    void everyListedUnitIsFinished_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("wider");
        for (const quint32 seed : generatedSeeds())
            QTest::addRow("seed %u", seed) << seed << false;
        // The wider shapes: two exams of one reader with and without a
        // fee, a fee paid beside a billed exam and never billed, one unit
        // on two receipts, like units with one marked, a fee billed under a
        // code the doctor record no longer gives.
        for (const quint32 seed : widerSeeds())
            QTest::addRow("wider seed %u", seed) << seed << true;
    }
    // One rule over generated shapes: for every unit the check can list,
    // the administrator's credit (y; n then y) and, where it takes the unit,
    // the refund window leave it with paid = still billed + given back, never
    // more given back than was paid, and the check then ends 0. A unit the
    // refund window does not take is refused with words naming the credit.
    void everyListedUnitIsFinished()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, wider);
        const GeneratedSlip shape = generateSlip(seed, wider);
        const QString name = shape.describe(seed);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = setUp(c);
        const PaidSlip s;
        const QList<WrittenUnit> units = writeGenerated(c, s, shape);
        // The doctor record's code changes after payment (billing's module
        // owns it): the fee still goes back under the code it was charged.
        if (std::any_of(shape.units.cbegin(), shape.units.cend(), [](const UnitShape& u) { return u.feeUnderPF; }))
            c.execute(L("UPDATE BUILD_FILE..tbCoDoctor SET ChargeRevenueID = 'QQ' WHERE DoctorID = 'D003'"));
        // The units the check lists, and every paid row as written.
        QSet<QString> listed;
        for (const databases::PaidLineCancelled& o : databases::paidLinesCancelledUnrefunded(c))
            for (const QString& r : o.requests)
                listed.insert(r);
        for (const databases::OpenUnderCancelled& o : databases::billedUnderCancelledRequests(c))
            for (const QString& r : o.requests)
                listed.insert(r);
        const auto rowsOf = [&](const WrittenUnit& u) {
            QStringList out;
            for (const QString& item : u.items)
                for (const Row r : c.query(L("SELECT COALESCE(Status, '') AS S FROM BILLING..tbCashAssessment WHERE ItemID = ? ORDER BY AssessmentID"), {item}))
                    out << item + L("=") + r.text(L("S")).trimmed();
            return out;
        };
        QList<QStringList> rowsBefore;
        for (const WrittenUnit& u : units)
            rowsBefore << rowsOf(u);
        // The plan shown before the first question is the whole of what the
        // run writes: the advices it names give back what the run then pays.
        Money planned;
        if (shape.route == CreditYes) {
            const test::AdminRun dry = test::labadmin(db, QStringList{L("credit"), L("--dry-run")});
            static const QRegularExpression advice(QStringLiteral("refund advice of ([0-9,]+\\.[0-9]{2})"));
            for (auto m = advice.globalMatch(dry.out); m.hasNext();)
                planned += Money::fromCents(QString(m.next().captured(1)).remove(QLatin1Char(',')).remove(QLatin1Char('.')).toLongLong());
        }
        const Money advisedBefore = sumOf(c, L("SELECT COALESCE(SUM(Refund), 0) FROM BILLING..tbCashCMAdvice"), {});

        if (shape.route == RefundWindow) {
            qDebug("%s", qPrintable(name));
            // Each unit the window may take back, tagged as the cashier tags
            // it: a cancelled unit left billed by its requests ("R"); a
            // profile taken off the bill whole while members stand by its
            // standing members ("1").
            QList<std::pair<QStringList, QString>> runs;
            const auto tag = [&](QList<qint64> unit, const QString& status) {
                std::sort(unit.begin(), unit.end());
                QStringList requests;
                for (const qint64 n : unit)
                    requests << QString::number(n);
                if (!requests.isEmpty() && !runs.contains(std::pair{requests, status}))
                    runs << std::pair{requests, status};
            };
            // A standing exam the cashier refunds (the wider shapes).
            for (const WrittenUnit& u : units)
                if (!u.standing.isEmpty()) {
                    const corrections::RefundOutcome done = refundByWindow(c, s, u.standing, L("1"), clearance);
                    QVERIFY2(done.ok(), qPrintable(name + L("\n") + done.error));
                    for (const QString& r : u.standing)
                        listed.insert(r);
                }
            tag(databases::reversedWholeStandingUnits(c, s.slip).keys(), L("1"));
            QList<QList<qint64>> leftBilled = databases::leftBilledPaidUnits(c, s.slip).values();
            std::sort(leftBilled.begin(), leftBilled.end());
            for (const QList<qint64>& unit : std::as_const(leftBilled))
                tag(unit, L("R"));
            for (const auto& [requests, status] : std::as_const(runs)) {
                const corrections::RefundOutcome done = refundByWindow(c, s, requests, status, clearance);
                QVERIFY2(done.ok(), qPrintable(name + L("\n") + done.error));
            }
            // What the window does not take it refuses in words that name
            // the administrator's credit.
            for (const databases::PaidLineCancelled& o : databases::paidLinesCancelledUnrefunded(c)) {
                const QString refusal = databases::takenBackRefusal(c, o.requests.first().toLongLong());
                QVERIFY2(refusal.contains(L("./lab credit")), qPrintable(name + L("\n") + refusal));
            }
            for (const databases::OpenUnderCancelled& o : databases::billedUnderCancelledRequests(c)) {
                const QString refusal = databases::takenBackRefusal(c, o.requests.first().toLongLong());
                QVERIFY2(refusal.contains(L("./lab credit")), qPrintable(name + L("\n") + refusal));
            }
        } else {
            const test::AdminRun run = test::labadmin(db, kCredit, answers(shape.route == CreditNoThenYes ? "n\n" : "y\n"));
            qDebug("%s", qPrintable(name + L("\n") + run.out));
            QVERIFY2(run.exit == 0 || (shape.route == CreditNoThenYes && run.exit == 3), qPrintable(name + L("\n") + run.out));
            // A unit whose refund's reversal was answered n waits for it,
            // and says so; nothing else is refused.
            QString out = run.out;
            out.remove(L("Not refunded: its requests were refunded already: the refund's reversal alone is left to write"));
            for (const char* untrue : {"no longer a charge", "names no line", "Not refunded", "Not credited", "Nothing is left"})
                QVERIFY2(!out.contains(L(untrue)), qPrintable(name + L("\n") + run.out));
        }
        if (leftForTheCredit(c)) {
            const test::AdminRun run = test::labadmin(db, kCredit, answers(""));
            if (run.exit != 0)
                qWarning("%s", qPrintable(name + L("\n") + run.out));
            QVERIFY2(run.exit == 0, qPrintable(name + L("\n") + run.out));
        }
        for (const WrittenUnit& u : units) {
            QStringList lines;
            for (const qint64 id : u.lines)
                lines << QString::number(id);
            const Money billed = unitSum(c, L("SELECT COALESCE(SUM(Amount), 0) FROM ") + s.bill() + L(" WHERE BillLineID IN (%1) OR ReversesLineID IN (%1)"), lines);
            const Money given = unitSum(c, L("SELECT COALESCE(SUM(Amount), 0) FROM LABORATORY..tbLabRefund WHERE Kind = 'R' AND RequestNum IN (%1)"), u.requests);
            const QString where = name + L("\nunit of request(s) %1: paid %2, still billed %3, given back %4")
                                             .arg(u.requests.join(L(", ")), u.paid.toDisplay(), billed.toDisplay(), given.toDisplay());
            QVERIFY2(given <= u.paid, qPrintable(where));
            if (u.takenBack)
                QVERIFY2(u.paid == billed + given, qPrintable(where));
            // A fee goes back under the code it was charged under.
            if (!u.feeCode.isEmpty())
                for (const char* table : {"LABORATORY..tbLabRefund", "LABORATORY..tbLabCreditMemo"})
                    for (const Row r : c.query(L("SELECT COALESCE(RevenueID, '') AS RevenueID FROM ") + L(table) + L(" WHERE ItemID = ?"),
                                               {u.items.last() + L("J")}))
                        QVERIFY2(r.text(L("RevenueID")).trimmed() == u.feeCode,
                                 qPrintable(where + L("\nthe fee went back under ") + r.text(L("RevenueID")) + L(" in ") + L(table)));
            // A unit the check listed is whole now: its paid rows are
            // marked; the rest are as written (never another unit's).
            const QStringList rows = rowsOf(u);
            if (u.takenBack && std::any_of(u.requests.cbegin(), u.requests.cend(), [&](const QString& r) { return listed.contains(r); })) {
                for (const QString& row : rows)
                    QVERIFY2(row.endsWith(L("=F")), qPrintable(where + L("\npaid rows ") + rows.join(L(", "))));
            } else if (!u.takenBack) {
                QVERIFY2(rows == rowsBefore.at(&u - units.constData()), qPrintable(where + L("\npaid rows ") + rows.join(L(", "))));
            }
        }
        if (shape.route == CreditYes) {
            const Money advised = sumOf(c, L("SELECT COALESCE(SUM(Refund), 0) FROM BILLING..tbCashCMAdvice"), {}) - advisedBefore;
            QVERIFY2(advised == planned, qPrintable(name + L("\nplanned ") + planned.toDisplay() + L(", advised ") + advised.toDisplay()));
        }
        const test::AdminRun check = test::labadmin(db, L("check"));
        QVERIFY2(check.exit == 0, qPrintable(name + L("\n") + check.out));
    }

    // Exam 13 (350.00) names reader D015 but has no fee row of its own (its
    // fee 0, or 150.00 never paid); exam 14 (200.00) had the reader's
    // 150.00 paid beside it and stands. Giving back exam 13, by the window
    // or by the credit after an older F8, pays 350.00 and marks its own row
    // alone: exam 14's fee row stays paid.
    void examGivesBackOnlyItsOwnFee_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("billed");
        QTest::addColumn<QString>("fee13");
        for (const bool window : {true, false})
            for (const bool billed : {true, false})
                for (const char* fee : {"0", "150.00"})
                    QTest::addRow("%s, %s, exam 13's fee %s", window ? "refund window" : "credit after F8", billed ? "billed" : "never billed", fee)
                        << window << billed << L(fee);
    }
    void examGivesBackOnlyItsOwnFee()
    {
        QFETCH(bool, window);
        QFETCH(bool, billed);
        QFETCH(QString, fee13);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = setUp(c);
        const PaidSlip s;
        SlipWriter w(c, s);
        const qint64 line13 = billed ? w.line("LB", L("13"), 1, "350.00") : 0;
        const qint64 line14 = billed ? w.line("LB", L("14"), 1, "200.00") : 0;
        const qint64 fee14 = billed ? w.line("MD", L("D015"), 1, "150.00") : 0;
        const QString thirteen = w.request(L("13"), "350.00", 1, window ? "1" : "R", QString(), line13, L("D015"), qPrintable(fee13));
        w.request(L("14"), "200.00", 1, "1", QString(), line14, L("D015"), "150.00", fee14);
        if (billed && !window)
            w.reversal("LB", L("13"), 1, "350.00", line13);
        w.paidRow(L("13"), "350.00", 1, "LB", "", L("A-29"), 1);
        w.paidRow(L("14"), "200.00", 1, "LB", "", L("A-29"), 2);
        w.paidRow(L("D015"), "150.00", 1, "MD", "", L("A-29"), 2);
        if (window) {
            const corrections::RefundOutcome done = refundByWindow(c, s, {thirteen}, L("1"), clearance);
            QVERIFY2(done.ok(), qPrintable(done.error));
            QCOMPARE(done.refunded, Money::fromCents(35000));
        } else {
            const test::AdminRun run = test::labadmin(db, kCredit, answers(""));
            QVERIFY2(run.exit == 0, qPrintable(run.out));
            QVERIFY2(run.out.contains(L("A refund advice of 350.00 for 13 on charge slip LB2901")), qPrintable(run.out));
        }
        QCOMPARE(sumOf(c, L("SELECT COALESCE(SUM(Amount), 0) FROM LABORATORY..tbLabRefund WHERE Kind = 'R'"), {}), Money::fromCents(35000));
        QCOMPARE(paidRows(c), (QStringList{L("13 350.00=F"), L("14 200.00="), L("D015 150.00=")}));
        const test::AdminRun check = test::labadmin(db, L("check"));
        QVERIFY2(check.exit == 0, qPrintable(check.out));
    }

    // A unit whose reader's fee line was billed before its exam's: the
    // credit's question and the user log name the unit by its exam and fee
    // and give its whole amount.
    void feeListedFirstNamesTheUnit()
    {
        test::TestDatabase db;
        Connection& c = db.conn();
        setUp(c);
        const PaidSlip s;
        SlipWriter w(c, s);
        const qint64 fee = w.line("MD", L("D003"), 1, "150.00");
        const qint64 exam = w.line("LB", L("29"), 1, "350.00");
        w.request(L("29"), "350.00", 1, "R", QString(), exam, L("D003"), "150.00", fee);
        w.paidRow(L("29"), "350.00");
        w.paidRow(L("D003"), "150.00", 1, "MD");
        const test::AdminRun run = test::labadmin(db, kCredit, answers(""));
        QVERIFY2(run.exit == 0, qPrintable(run.out));
        QVERIFY2(run.out.contains(L("A refund advice of 500.00 for 29 and its reader's fee D003 on charge slip LB2901")), qPrintable(run.out));
        QCOMPARE(test::countRows(c, L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Userid = '1001' AND Remarks = 'REFUND ADVICE LB2901 29+D003 500.00'")), 1);
        checkAllGivenBack(c, db, s);
    }

    // An exam never billed (a cash link), paid 120.00 and cancelled, that an
    // older run refunded 50.00 of: listed with the 70.00 missing, in true
    // words, whether its request reads refunded or still cancelled; the
    // refund window refuses it naming the credit, and the credit pays out
    // the 70.00 alone. The daily transactions report names the patient of
    // each refund.
    void neverBilledRefundedInPart_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("rowMarked");
        QTest::addRow("refunded, row marked") << L("C") << true;
        QTest::addRow("refunded, row not marked") << L("C") << false;
        QTest::addRow("still cancelled, row marked") << L("R") << true;
        QTest::addRow("still cancelled, row not marked") << L("R") << false;
    }
    void neverBilledRefundedInPart()
    {
        QFETCH(QString, status);
        QFETCH(bool, rowMarked);
        test::TestDatabase db;
        Connection& c = db.conn();
        const QDateTime day(QDate(2026, 12, 7), QTime(9, 0));
        c.pinClock(day);
        setUp(c);
        const PaidSlip s;
        SlipWriter w(c, s);
        const QString request = w.request(L("22"), "120.00", 1, status == L("R") ? "R" : "C", QString(), 0);
        w.refundRecord(request, L("22"), "LB", "50.00", true);
        w.paidRow(L("22"), "120.00", 1, "LB", rowMarked ? "F" : "");
        const QList<databases::PaidLineCancelled> owed = databases::paidLinesCancelledUnrefunded(c);
        QCOMPARE(owed.size(), 1);
        QCOMPARE(owed.first().owed, Money::fromCents(7000));
        QCOMPARE(owed.first().describe(), L("charge slip LB2901, item 22 (registration W2901C), paid on receipt OR-29: 70.00 owed to the patient, its "
                                            "request(s) %1 refunded only 50.00 of the 120.00 paid").arg(request));
        QCOMPARE(databases::takenBackRefusal(c, request.toLongLong()),
                 L("This request has been CANCELLED! It was paid on receipt OR-29 and an older refund gave back only 50.00 of its 120.00: the "
                   "administrator's ./lab credit refunds the 70.00 left."));
        QVERIFY(!databases::leftBilledPaidUnits(c, s.slip).contains(request.toLongLong()));
        const test::AdminRun run = test::labadmin(db, kCredit, answers(""));
        QVERIFY2(run.exit == 0, qPrintable(run.out));
        QVERIFY2(run.out.contains(L("A refund advice of 70.00 for 22 on charge slip LB2901, receipt OR-29, gives it back at the cashier.")), qPrintable(run.out));
        QCOMPARE(sumOf(c, L("SELECT SUM(Amount) FROM LABORATORY..tbLabRefund WHERE Kind = 'R'"), {}), Money::fromCents(12000));
        QCOMPARE(sumOf(c, L("SELECT SUM(Refund) FROM BILLING..tbCashCMAdvice"), {}), Money::fromCents(12000));
        QCOMPARE(c.scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {request}).toString().trimmed(), L("C"));
        // Whole now: its one paid row is marked, whether the older refund
        // marked it or not.
        QCOMPARE(paidRows(c), QStringList{L("22 120.00=F")});
        const test::AdminRun check = test::labadmin(db, L("check"));
        QVERIFY2(check.exit == 0, qPrintable(check.out));
        const QString date = day.date().toString(L("MM/dd/yyyy"));
        const QString text = reporting::toText(*test::renderTemplate(c, L(LAB_SOURCE_REPORTS_DIR), L("DailyReport.RPT"), L("Laboratory"),
                                                                     {date, date, L("3"), L("SAINT LUKE"), L("ADDRESS"), L("ALL-PATIENT TRANSACTIONS")}));
        QVERIFY2(text.contains(L("Charge slip LB2901 DIAZ, NORA")), qPrintable(text));
    }

    // Exams 14 and 13 never billed (a cash link), each with reader D015's
    // fee of 150.00, paid on one receipt (14's rows first): 13 goes back
    // with its own fee, by the window when it stands, by the credit when an
    // older F8 cancelled it; its own two rows are marked, the fee's refund
    // line carries the reader's revenue code, and 14's rows stay paid.
    void neverBilledExamGoesBackWithItsFee_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addRow("standing, the refund window") << L("1");
        QTest::addRow("cancelled by an older F8, the credit") << L("R");
    }
    void neverBilledExamGoesBackWithItsFee()
    {
        QFETCH(QString, status);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = setUp(c);
        c.execute(L("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, FirstName, LastName, Pathologist, ChargeRevenueID) VALUES ('D015', 'ANA', 'CRUZ', 1, 'PF')"));
        const PaidSlip s;
        SlipWriter w(c, s);
        w.request(L("14"), "200.00", 1, "1", QString(), 0, L("D015"), "150.00");
        const QString request = w.request(L("13"), "350.00", 1, status == L("R") ? "R" : "1", QString(), 0, L("D015"), "150.00");
        w.paidRow(L("14"), "200.00", 1, "LB", "", L("A-29"), 0);
        w.paidRow(L("D015"), "150.00", 1, "PF", "", L("A-29"), 0);
        w.paidRow(L("13"), "350.00", 1, "LB", "", L("A-29"), 1);
        w.paidRow(L("D015"), "150.00", 1, "PF", "", L("A-29"), 1);
        if (status == L("R")) {
            const QList<databases::PaidLineCancelled> owed = databases::paidLinesCancelledUnrefunded(c);
            QCOMPARE(owed.size(), 1);
            QCOMPARE(owed.first().describe(), L("charge slip LB2901, item 13 and its reader's fee D015 (registration W2901C), paid on receipt OR-29: "
                                                "500.00 owed to the patient, its request(s) %1 cancelled without a refund").arg(request));
            const test::AdminRun check = test::labadmin(db, L("check"));
            QCOMPARE(check.exit, 3);
            const test::AdminRun run = test::labadmin(db, kCredit, answers(""));
            QVERIFY2(run.exit == 0, qPrintable(run.out));
            QVERIFY2(run.out.contains(L("A refund advice of 500.00 for 13 and its reader's fee D015 on charge slip LB2901, receipt OR-29, gives it back")),
                     qPrintable(run.out));
            QCOMPARE(test::countRows(c, L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Userid = '1001' AND Remarks = 'REFUND ADVICE LB2901 13+D015 500.00'")), 1);
        } else {
            const corrections::RefundOutcome done = refundByWindow(c, s, {request}, L("1"), clearance);
            QVERIFY2(done.ok(), qPrintable(done.error));
            QCOMPARE(done.refunded, Money::fromCents(50000));
        }
        QCOMPARE(paidRows(c), (QStringList{L("14 200.00="), L("D015 150.00="), L("13 350.00=F"), L("D015 150.00=F")}));
        QStringList records;
        for (const Row r : c.query(L("SELECT ItemID, RevenueID, Amount FROM LABORATORY..tbLabRefund WHERE Kind = 'R' ORDER BY ItemID")))
            records << r.text(L("ItemID")).trimmed() + L(" ") + r.text(L("RevenueID")).trimmed() + L(" ") + r.money(L("Amount")).toString();
        QCOMPARE(records, (QStringList{L("13 LB 350.00"), L("D015J PF 150.00")}));
        QCOMPARE(sumOf(c, L("SELECT SUM(Refund) FROM BILLING..tbCashCMAdvice"), {}), Money::fromCents(50000));
        QVERIFY(databases::paidLinesCancelledUnrefunded(c).isEmpty());
        const test::AdminRun check = test::labadmin(db, L("check"));
        QVERIFY2(check.exit == 0, qPrintable(check.out));
    }

    // One receipt paid slips LB3001 and LB3002, each exam 22 at 120.00, the
    // second slip's row first: refunding the first slip's exam (by the
    // window while it stands, by the credit once an older F8 left it billed)
    // marks its own row, never the other slip's.
    void refundMarksItsOwnSlipsRow_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::addRow("standing, the refund window") << false;
        QTest::addRow("cancelled and left billed, the credit") << true;
    }
    void refundMarksItsOwnSlipsRow()
    {
        QFETCH(bool, cancelled);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = setUp(c);
        PaidSlip a;
        a.slip = L("LB3001");
        a.receipt = L("OR-30");
        PaidSlip b = a;
        b.slip = L("LB3002");
        SlipWriter wa(c, a);
        SlipWriter wb(c, b);
        const qint64 lineB = wb.line("LB", L("22"), 1, "120.00");
        wb.request(L("22"), "120.00", 1, "1", QString(), lineB);
        const qint64 lineA = wa.line("LB", L("22"), 1, "120.00");
        const QString request = wa.request(L("22"), "120.00", 1, cancelled ? "R" : "1", QString(), lineA);
        wb.paidRow(L("22"), "120.00", 1, "LB", "", b.slip);
        wa.paidRow(L("22"), "120.00", 1, "LB", "", a.slip);
        if (cancelled) {
            const test::AdminRun run = test::labadmin(db, kCredit, answers(""));
            QVERIFY2(run.exit == 0, qPrintable(run.out));
        } else {
            const corrections::RefundOutcome done = corrections::refundRequests(
                c, corrections::RefundRun{a.slip, a.receipt, L("DIAZ, NORA"), L("1002"), {corrections::TaggedLine{request, L("1"), QString(), lineA}}, clearance});
            QVERIFY2(done.ok(), qPrintable(done.error));
        }
        QStringList rows;
        for (const Row r : c.query(L("SELECT RefNum, COALESCE(Status, '') AS S FROM BILLING..tbCashAssessment ORDER BY AssessmentID")))
            rows << r.text(L("RefNum")).trimmed() + L("=") + r.text(L("S")).trimmed();
        QCOMPARE(rows, (QStringList{L("LB3002="), L("LB3001=F")}));
        QCOMPARE(sumOf(c, L("SELECT SUM(Amount) FROM ") + b.bill() + L(" WHERE RefNum = 'LB3002'"), {}), Money::fromCents(12000));
        QCOMPARE(sumOf(c, L("SELECT SUM(Amount) FROM ") + a.bill() + L(" WHERE RefNum = 'LB3001'"), {}), Money());
    }

    // Exam 22 paid 120.00, an older refund of 50.00 recorded (its request
    // refunded, or still cancelled), its line still billed: the check and
    // the plan say the 70.00 is owed, and the one answer writes the refund's
    // reversal and pays the 70.00, marking the paid row; answered n, nothing.
    void olderPartialRefundOfABilledLine_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("rowMarked");
        QTest::addRow("refunded, row marked") << L("C") << true;
        QTest::addRow("refunded, row not marked") << L("C") << false;
        QTest::addRow("still cancelled, row not marked") << L("R") << false;
    }
    void olderPartialRefundOfABilledLine()
    {
        QFETCH(QString, status);
        QFETCH(bool, rowMarked);
        test::TestDatabase db;
        Connection& c = db.conn();
        setUp(c);
        const PaidSlip s;
        SlipWriter w(c, s);
        const qint64 line = w.line("LB", L("22"), 1, "120.00");
        const QString request = w.request(L("22"), "120.00", 1, status == L("R") ? "R" : "C", QString(), line);
        w.refundRecord(request, L("22"), "LB", "50.00", true);
        w.paidRow(L("22"), "120.00", 1, "LB", rowMarked ? "F" : "");
        const QString listed = L("charge slip LB2901, item 22 (registration W2901C), paid on receipt OR-29: 120.00 still billed, though its request(s) "
                                 "%1 are cancelled or refunded; its refund was recorded but gave back only 50.00 of the 120.00 paid: the rest is "
                                 "owed to the patient (tbBillOPDailyOut line %2)")
                                  .arg(request, QString::number(line));
        const test::AdminRun check = test::labadmin(db, L("check"));
        QCOMPARE(check.exit, 3);
        QVERIFY2(check.out.contains(listed), qPrintable(check.out));
        const QString plan = L("  Its refund was recorded but gave back only 50.00 of the 120.00 paid. The refund's reversal of 22 on charge slip LB2901 "
                               "takes 120.00 off the bill, and a refund advice of 70.00, receipt OR-29, gives the rest back at the cashier.");
        const test::AdminRun dry = test::labadmin(db, QStringList{L("credit"), L("--dry-run")});
        QVERIFY2(dry.out.contains(plan), qPrintable(dry.out));
        QVERIFY2(!dry.out.contains(L("went back already")), qPrintable(dry.out));
        const test::AdminRun no = test::labadmin(db, kCredit, QByteArray("n\n"));
        QCOMPARE(no.exit, 3);
        QVERIFY2(no.out.contains(plan), qPrintable(no.out));
        QCOMPARE(test::countRows(c, L("BILLING..tbCashCMAdvice")), 1);
        const test::AdminRun run = test::labadmin(db, kCredit, answers(""));
        QVERIFY2(run.exit == 0, qPrintable(run.out));
        QCOMPARE(sumOf(c, L("SELECT SUM(Amount) FROM ") + s.bill(), {}), Money());
        QCOMPARE(sumOf(c, L("SELECT SUM(Amount) FROM LABORATORY..tbLabRefund WHERE Kind = 'R'"), {}), Money::fromCents(12000));
        QCOMPARE(sumOf(c, L("SELECT SUM(Refund) FROM BILLING..tbCashCMAdvice"), {}), Money::fromCents(12000));
        QCOMPARE(paidRows(c), QStringList{L("22 120.00=F")});
        QCOMPARE(test::countRows(c, L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'REFUND REVERSAL LB2901 22 120.00'")), 1);
        QCOMPARE(test::countRows(c, L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'REFUND ADVICE LB2901 22 70.00'")), 1);
        const test::AdminRun after = test::labadmin(db, L("check"));
        QVERIFY2(after.exit == 0, qPrintable(after.out));
    }

    // Profile LIPID paid 800.00, an older F8 reversal of 200.00 of its line
    // (of one unit, or of none), its members cancelled: the credit and the
    // window give back the 800.00 whole, never refused in words of a
    // quantity.
    void profileLineReversedInPart_data()
    {
        QTest::addColumn<int>("reversedQuantity");
        QTest::addColumn<bool>("window");
        for (const int q : {0, 1}) {
            QTest::addRow("reversal of %d unit(s), credit", q) << q << false;
            QTest::addRow("reversal of %d unit(s), refund window", q) << q << true;
        }
    }
    void profileLineReversedInPart()
    {
        QFETCH(int, reversedQuantity);
        QFETCH(bool, window);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = setUp(c);
        const PaidSlip s;
        SlipWriter w(c, s);
        const qint64 line = w.line("LB", L("LIPID"), 1, "800.00");
        const QStringList members = w.profile("LIPID", "200.00", "R", line);
        w.reversal("LB", L("LIPID"), reversedQuantity, "200.00", line);
        w.paidRow(L("LIPID"), "800.00");
        if (window) {
            const corrections::RefundOutcome done = refundByWindow(c, s, members, L("R"), clearance);
            QVERIFY2(done.ok(), qPrintable(done.error));
            QCOMPARE(done.refunded, Money::fromCents(80000));
        } else {
            const test::AdminRun run = test::labadmin(db, kCredit, answers(""));
            QVERIFY2(run.exit == 0, qPrintable(run.out));
            QVERIFY2(!run.out.contains(L("Not refunded")) && !run.out.contains(L("quantity")), qPrintable(run.out));
        }
        QCOMPARE(sumOf(c, L("SELECT SUM(Refund) FROM BILLING..tbCashCMAdvice"), {}), Money::fromCents(80000));
        QCOMPARE(paidRows(c), QStringList{L("LIPID 800.00=F")});
        checkAllGivenBack(c, db, s);
    }

    // A profile's line an older F8 reversed whole when it cancelled one
    // member, three members standing: the 800.00 paid is neither billed nor
    // given back. The check lists it in words true of it, and the credit and
    // the window give it back whole as one unit (its standing members
    // refunded with it, one advice line, its paid row marked); never "the
    // tagged requests were credited in full".
    void profileReversedWholeWithMembersStanding_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addRow("credit") << false;
        QTest::addRow("refund window") << true;
    }
    void profileReversedWholeWithMembersStanding()
    {
        QFETCH(bool, window);
        test::TestDatabase db;
        Connection& c = db.conn();
        const suite::SupervisorClearance clearance = setUp(c);
        const PaidSlip s;
        SlipWriter w(c, s);
        const qint64 line = w.line("LB", L("LIPID"), 1, "800.00");
        QStringList members;
        members << w.request(L("TG"), "200.00", 1, "R", L("LIPID"), line);
        for (const char* m : {"CHOL", "HDL", "LDL"})
            members << w.request(L(m), "200.00", 1, "1", L("LIPID"), line);
        w.reversal("LB", L("LIPID"), 1, "800.00", line);
        w.paidRow(L("LIPID"), "800.00");
        const test::AdminRun check = test::labadmin(db, L("check"));
        QCOMPARE(check.exit, 3);
        const QString listed = L("charge slip LB2901, item LIPID (registration %1), paid on receipt OR-29: 800.00 owed to the patient, its line taken "
                                 "off the bill whole by the cancellation of request(s) %2 without a refund, while request(s) %3 still stand")
                                   .arg(s.idNum, members.first(), members.mid(1).join(L(", ")));
        QVERIFY2(check.out.contains(listed), qPrintable(check.out));
        if (window) {
            const corrections::RefundOutcome done = refundByWindow(c, s, members.mid(1), L("1"), clearance);
            QVERIFY2(done.ok(), qPrintable(done.error));
            QCOMPARE(done.refunded, Money::fromCents(80000));
        } else {
            const test::AdminRun run = test::labadmin(db, kCredit, answers(""));
            QVERIFY2(run.exit == 0, qPrintable(run.out));
            QCOMPARE(test::countRows(c, L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'REFUND ADVICE LB2901 LIPID 800.00'")), 1);
        }
        QCOMPARE(test::countRows(c, L("BILLING..tbCashCMAdvice")), 1);
        QCOMPARE(sumOf(c, L("SELECT SUM(Refund) FROM BILLING..tbCashCMAdvice"), {}), Money::fromCents(80000));
        QCOMPARE(paidRows(c), QStringList{L("LIPID 800.00=F")});
        QCOMPARE(test::countRows(c, L("LABORATORY..tbLabMaster"), L("RequestStatus = 'C'")), 4);
        checkAllGivenBack(c, db, s);
        // Given back once: the window then finds nothing to refund.
        const corrections::RefundOutcome again = refundByWindow(c, s, members.mid(1), L("1"), clearance);
        QVERIFY(!again.ok());
        QCOMPARE(test::countRows(c, L("BILLING..tbCashCMAdvice")), 1);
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
