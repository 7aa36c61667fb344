// Procedures of the cancellations: the reversal of one charged request line
// and its reason, and the billing checks a cancellation asks first.
//
// A cancellation never deletes what was posted. The laboratory master line
// turns "R", the bill gets reversal lines of its own (negative quantity and
// amount, the reader's fee line too), the station line turns "R", a logbook
// row of an exam charged at the counter is marked "R", and for a cash
// patient the unpaid assessment item is revoked. Every list and total that
// sums the bill lines therefore nets a cancelled charge to zero.
#include "databases/billcheck.h"
#include "databases/billreversal.h"
#include "databases/cmadvice.h"
#include "databases/databases.h"
#include "databases/requestrules.h"
#include "platform/core/money.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <optional>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// The clearance of a refund: the department and right the supervisor check
// asks, held by an active employee.
const char* const kClearanceDept = "3";
const char* const kClearanceRight = "11";

// Whether the supervisor (the statement's first value) holds the clearance
// right, as a column of the statement that reads the line: a round trip
// fewer for every line of a refund.
QString clearanceColumn()
{
    return L("CASE WHEN EXISTS (SELECT 1 FROM PASSWORD..tbEmployee e JOIN PASSWORD..tbEmployeeRight r ON r.EmployeeCode = e.EmployeeCode "
             "WHERE e.EmployeeCode = ? AND COALESCE(e.Active, 0) <> 0 AND r.DeptCode = '%1' AND r.RightCode = '%2') THEN 1 ELSE 0 END AS Cleared")
        .arg(L(kClearanceDept), L(kClearanceRight));
}

// Refuses a line read with clearanceColumn() when the supervisor it names
// may not clear what takes it back (what: "a refund", "a cancellation"),
// saying why as clearanceRefusal says it: an employee made inactive since
// he was checked is "not an active employee", not one without the right.
void requireClearance(Connection& c, const Row& line, const QString& supervisor, const QString& what)
{
    if (line.integer(L("Cleared")) != 0)
        return;
    const QString why = clearanceRefusal(c, supervisor, what);
    throw DbError(why.isEmpty() ? L("%1 is not a supervisor who may clear %2.").arg(supervisor, what) : why);
}

} // namespace

QString clearanceRefusal(Connection& c, const QString& code, const QString& what)
{
    const Recordset rs = c.query(L("SELECT COALESCE(x.Active, 0) AS Active, ") + clearanceColumn()
                                     + L(" FROM PASSWORD..tbEmployee x WHERE x.EmployeeCode = ?"),
                                 {code.trimmed(), code.trimmed()});
    if (rs.isEmpty())
        return L("%1 is no employee.").arg(code.trimmed());
    if (!rs.first().flag(L("Active")))
        return L("%1 is not an active employee.").arg(code.trimmed());
    if (rs.first().integer(L("Cleared")) == 0)
        return L("%1 is not a supervisor who may clear %2.").arg(code.trimmed(), what);
    return {};
}

namespace {

// The bill lines of a request line: those the caller tagged it with (the
// ids the charge-slip panel read), else the ones its slip's posting gives it.
// A caller that matched the slip's lines already and found none for the
// line passes -1: the slip is not read again for every line.
RequestBillLines billLinesOf(Connection& c, qint64 requestNum, const QString& refNum, const ProcArgs& a, int examArg)
{
    RequestBillLines ids{a.value(examArg).toLongLong(), a.value(examArg + 1).toLongLong()};
    if (ids.examLine < 0 || ids.feeLine < 0)
        return {qMax<qint64>(ids.examLine, 0), qMax<qint64>(ids.feeLine, 0)};
    if (ids.examLine <= 0 && ids.feeLine <= 0)
        ids = requestBillLines(c, refNum).value(requestNum);
    return ids;
}

// What a cancellation and a refund both do to a claimed master line: the
// reversal of what is still open of its own bill line (a profile's one line
// once, with its first member) and of its own reader's fee line, and its
// station line revoked or its logbook row marked. Answers the item the bill
// carries (the profile for a member) and what was taken back of each line.
struct TakenBack {
    QString billItem;
    Reversed exam;
    Reversed fee;
    bool first = true;   // the first line of its unit taken back
    // The amounts are final: the refund of a unit an older program took
    // back pays what the unit is owed, also on a line never billed (not
    // its whole paid row: an older refund may have given back part).
    bool settled = false;
    // An older refund gave back part of the unit: the paid row it marked,
    // if it marked one, is the unit's own.
    bool olderRefund = false;
};

// The first line of a unit taken back whose own bill line another request's
// reversal took (an older program reversed the first of two like lines
// whichever was cancelled) takes back a free like line of the slip instead;
// with none left it is refused, so that no request is marked taken back
// while its money stays billed. A line credited whole by a memo has given
// its money back already and takes nothing.
Reversed orFreeLikeLine(Connection& c, const Reversed& own, const QString& idNum, const QString& refNum, qint64 requestNum, BillLineKind kind,
                        const QString& item, const QString& flag)
{
    if (!own.billed || own.any() || own.credited >= own.charged)
        return own;
    const Reversed free = reverseFreeLikeLine(c, idNum, refNum, requestNum, kind, item, flag);
    if (!free.any())
        throw DbError(L("Request %1 (%2) of charge slip %3 cannot be taken back: its %4 line was reversed for another request, and no other line "
                        "of %2 on the slip is left open for it. Nothing was taken back.")
                          .arg(QString::number(requestNum), item.trimmed(), refNum, kind == BillLineKind::Exam ? L("bill") : L("reader's fee")));
    return free;
}

// The revocation of a request line's station line (or, with none, its
// logbook row) once the line is taken back.
Write stationRevoke(const Row& l, const QString& refNum)
{
    const QString stationLine = l.text(L("NurseRequestNum")).trimmed();
    return !stationLine.isEmpty()
               ? Write{L("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = ?, RevokeRemarks = 'CANCELLED' "
                         "WHERE RequestNum = ? AND ReferenceNum = ?"),
                       {stationRevokedStatus(), stationLine, refNum}}
               : Write{L("UPDATE STATION..tbNurseLogbook SET Status = 'R' WHERE LogbookID = (SELECT MIN(LogbookID) FROM "
                         "STATION..tbNurseLogbook WHERE RefNum = ? AND ItemID = ? AND COALESCE(Status, '') <> 'R')"),
                       {refNum, l.text(L("ItemID")).trimmed()}};
}

// `later`, when given, takes the station line's or logbook row's update for
// the caller to send with its own writes. `leftBilledFirst`, given for a
// paid unit an older program cancelled but left billed, says whether the
// line is the first of its unit this refund takes back: such a unit gives
// back what its own lines still carry, and its station lines were revoked
// with its cancellation.
TakenBack takeBack(Connection& c, const Row& l, qint64 requestNum, const QString& refNum, const RequestBillLines& ids, const QString& flag,
                   QList<Write>* later = nullptr, std::optional<bool> leftBilledFirst = std::nullopt)
{
    TakenBack out;
    const QString idNum = l.text(L("IdNum")).trimmed();
    const QString profile = l.text(L("ProfileID")).trimmed();
    out.billItem = profile.isEmpty() ? l.text(L("ItemID")).trimmed() : profile;
    out.first = leftBilledFirst ? *leftBilledFirst : firstOfUnitTakenBack(c, refNum, requestNum, profile);
    if (ids.examLine > 0)
        out.exam = reverseLine(c, idNum, refNum, ids.examLine, BillLineKind::Exam, out.billItem, flag);
    if (ids.feeLine > 0)
        out.fee = reverseLine(c, idNum, refNum, ids.feeLine, BillLineKind::Fee, l.text(L("ReaderID")), flag);
    if (leftBilledFirst)
        return out;
    if (out.first) {
        out.exam = orFreeLikeLine(c, out.exam, idNum, refNum, requestNum, BillLineKind::Exam, out.billItem, flag);
        out.fee = orFreeLikeLine(c, out.fee, idNum, refNum, requestNum, BillLineKind::Fee, l.text(L("ReaderID")), flag);
    }

    const Write station = stationRevoke(l, refNum);
    if (later)
        *later << station;
    else
        c.execute(station.sql, station.values);
    return out;
}

// The records of a refund once its money is off the bill, sent with the
// caller's writes: the paid assessment rows whose money it gives back marked
// "F" (the unit's item, and its reader's fee row when the fee is given
// back), and for what was taken back of the request's lines (what the
// receipt paid for a line never billed) its refund lines, the credit memo's
// work row and the refund record. Answers the refund lines: ItemID,
// Description, Quantity, Amount, RevenueID.
Recordset writeRefundRecords(Connection& c, const Row& l, const QString& requestText, const QString& employee, const QString& advice,
                             const QString& supervisor, const TakenBack& taken, QList<Write>& writes, RefundPaidRows* shared = nullptr)
{
    const QString refNum = l.text(L("RefNum")).trimmed();
    // The unit's own paid rows: each paid row of the slip's receipts is one
    // unit's (the slip's own first, of its own amount; with the same item
    // twice, or on another slip the receipt paid, the other unit's row
    // stays paid). A walk-in taken up at the counter was posted under a
    // slip of its own: its paid rows keep the assessment's number and are
    // found by their receipt. A reader's fee row is the one written beside
    // its exam's, else one of its fee; a unit of no fee has none. A unit an
    // older refund gave back in part holds the row that refund marked.
    const QString reader = l.text(L("ReaderID")).trimmed();
    const qint64 requestNum = l.integer(L("RequestNum"));
    // A refund of many lines reads the slip's paid rows once for all.
    if (shared && !shared->read) {
        if (!shared->postedRead)
            shared->posted = requestBillLines(c, refNum);
        shared->postedRead = true;
        QSet<qint64> givingBack;
        for (const qint64 n : std::as_const(shared->requests))
            givingBack.insert(shared->posted.value(n).unit > 0 ? shared->posted.value(n).unit : n);
        shared->units = slipPaidRows(c, refNum, shared->posted, givingBack);
        shared->read = true;
    }
    const qint64 unit = shared && shared->posted.value(requestNum).unit > 0 ? shared->posted.value(requestNum).unit : requestNum;
    const UnitPaidRows rows = shared ? shared->units.value(unit) : unitPaidRows(c, refNum, requestNum, !taken.olderRefund);
    Reversed fee = taken.fee;
    // A reader's fee paid but never billed (a cash link, or beside an exam
    // billed) was paid on a row of its own: that row goes back with the
    // exam, under the code it was paid under.
    if (!taken.fee.billed && !taken.settled && taken.first && rows.unmarkedFeeAmount() > Money()) {
        fee.quantity = Money::fromCents(100);
        fee.amount = rows.unmarkedFeeAmount();
        fee.revenue = rows.feeRevenue();
    }
    const auto markRefunded = [&](const QList<PaidRow>& marked) {
        for (const PaidRow& r : marked)
            if (!r.marked)
                writes << Write{L("UPDATE BILLING..tbCashAssessment SET Status = 'F' WHERE AssessmentID = ? AND COALESCE(Status, '') NOT IN ('R', 'F')"),
                                {r.id}};
    };
    if (taken.first)
        markRefunded(rows.rows);
    // The fee's rows with the fee given back; a unit made whole here (what
    // it was owed paid out) has its fee's rows marked with its own.
    const bool feeGoesBack = fee.amount.cents() > 0 || (taken.settled && taken.first);
    if (feeGoesBack)
        markRefunded(rows.fees);
    if (shared) {
        UnitPaidRows& kept = shared->units[unit];
        for (PaidRow& r : kept.rows)
            r.marked = r.marked || taken.first;
        for (PaidRow& r : kept.fees)
            r.marked = r.marked || feeGoesBack;
    }
    const auto refundLine = [&](const QString& item, const QString& description, const QString& revenue, const QVariant& qty,
                                const QVariant& amount) {
        writes << Write{L("INSERT INTO LABORATORY..tbLabCreditMemo (UserID, RefNum, IdNum, ItemID, Description, RevenueID, "
                          "Quantity, Amount, AdviceNum, ORNumber, TransDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, getdate())"),
                        {employee, refNum, l.text(L("IdNum")), item, description, revenue, qty, amount, advice, l.text(L("ORNum"))}}
               << Write{L("INSERT INTO LABORATORY..tbLabRefund (Kind, RefNum, RequestNum, IdNum, ItemID, Description, RevenueID, "
                          "Quantity, Amount, AdviceNum, ORNumber, EmployeeCode, SupervisorID, TransDate) "
                          "VALUES ('R', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, getdate())"),
                        {refNum, requestText, l.text(L("IdNum")), item, description, revenue, qty, amount, advice, l.text(L("ORNum")),
                         employee, supervisor}};
    };
    // What is refunded is what the reversal took back: the line's
    // open quantity and amount (a profile's line once, with its
    // first member; an item half credited by a memo, its rest).
    // A line not billed (a cash link) refunds its paid assessment.
    Recordset out({L("ItemID"), L("Description"), L("Quantity"), L("Amount"), L("RevenueID")});
    const QString profile = l.text(L("ProfileID")).trimmed();
    QString description = l.text(L("LabExam"));
    Money quantity = taken.exam.quantity;
    Money amount = taken.exam.amount;
    const bool billed = taken.exam.billed;
    if (!profile.isEmpty())
        description = c.scalar(L("SELECT COALESCE(MAX(LabExam), ?) FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {profile, profile}).toString();
    if (!billed && !taken.settled) {
        // A profile's paid item is refunded once, with its unit's first line.
        if (taken.first) {
            quantity = profile.isEmpty() ? Money::fromVariant(l.value(L("Quantity"))) : Money::fromCents(100);
            // What its paid rows took (a unit paid on two receipts, both;
            // two like profiles on one receipt are two units' rows); with no
            // paid row, the request line's amount.
            amount = !rows.rows.isEmpty() ? rows.amount() : profile.isEmpty() ? l.money(L("Amount")) : Money();
        }
    }
    // A profile's line is one unit; money given back of a line whose older
    // reversal took its units but not all its amount is given back as one
    // unit too (billing's advice takes no line of no quantity).
    if ((!profile.isEmpty() && !quantity.isZero()) || (quantity.cents() <= 0 && amount.cents() > 0))
        quantity = Money::fromCents(100);
    if (quantity.cents() > 0 || amount.cents() > 0) {
        refundLine(taken.billItem, description, L("LB"), QVariant::fromValue(quantity), QVariant::fromValue(amount));
        out.appendRow({taken.billItem, description, QVariant::fromValue(quantity), QVariant::fromValue(amount), L("LB")});
    }
    if (fee.amount.cents() > 0) {
        // Under the revenue code of the fee's bill line reversed, or of its
        // paid row when never billed: the code it was charged under, never
        // the doctor record's of today (billing's module changes that).
        // Only a fee with neither falls back on the doctor record.
        const QString feeItem = reader + L("J");
        const QString charged = !fee.revenue.trimmed().isEmpty() ? fee.revenue.trimmed() : rows.feeRevenue();
        const QString revenue = !charged.isEmpty() ? charged
                                : l.text(L("ReaderRevenue")).trimmed().isEmpty() ? L("MD") : l.text(L("ReaderRevenue")).trimmed();
        refundLine(feeItem, l.text(L("Reader")), revenue, 1, QVariant::fromValue(fee.amount));
        out.appendRow({feeItem, l.text(L("Reader")), 1, QVariant::fromValue(fee.amount), revenue});
    }
    writeTogether(c, writes);
    return out;
}

} // namespace

Recordset readRefundLines(Connection& c, const QString& supervisor, const QList<qint64>& requestNums)
{
    Recordset out;
    // At most 500 values to a statement: SQLite takes 999.
    for (qsizetype from = 0; from < requestNums.size(); from += 500) {
        const QList<qint64> part = requestNums.mid(from, 500);
        QVariantList values{supervisor.trimmed()};
        for (qint64 n : part)
            values << n;
        const Recordset rs = c.query(L("SELECT m.RequestNum, m.IdNum, m.HospNum, m.RefNum, m.ItemID, COALESCE(m.ProfileID, '') AS ProfileID, "
                                       "COALESCE(m.ReaderID, '') AS ReaderID, COALESCE(m.ReaderFee, 0) AS ReaderFee, "
                                       "COALESCE(m.NurseRequestNum, '') AS NurseRequestNum, COALESCE(m.ORNum, '') AS ORNum, m.Quantity, m.Amount, "
                                       "COALESCE(e.LabExam, m.ItemID) AS LabExam, COALESCE(d.LastName || ',' || d.FirstName, m.ReaderID) AS Reader, "
                                       "COALESCE(d.ChargeRevenueID, '') AS ReaderRevenue, "
                                       "CASE WHEN ") + paidOnReceiptCondition(L("m")) + L(" THEN 1 ELSE 0 END AS PaidOnReceipt, ")
                                         + clearanceColumn()
                                         + L(" FROM LABORATORY..tbLabMaster m LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = m.ItemID "
                                             "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = m.ReaderID WHERE m.RequestNum IN ")
                                         + db::placeholderRow(int(part.size())),
                                     values);
        if (from == 0)
            out = rs;
        else
            for (int i = 0; i < rs.rowCount(); ++i)
                out.appendRow(rs.rawRow(i));
    }
    return out;
}

namespace {

// Whether a refund under the advice number took back another request of
// the unit the request was charged in, earlier in the same refund.
bool unitRefundedUnder(Connection& c, const QString& refNum, qint64 requestNum, const QString& advice)
{
    const Recordset named = c.query(L("SELECT RequestNum FROM LABORATORY..tbLabRefund WHERE Kind = 'R' AND RefNum = ? AND AdviceNum = ?"),
                                    {refNum, advice});
    if (named.isEmpty())
        return false;
    const QHash<qint64, RequestBillLines> posted = requestBillLines(c, refNum);
    const qint64 unit = posted.value(requestNum).unit;
    for (const Row r : named)
        if (unit > 0 && posted.value(r.text(L("RequestNum")).trimmed().toLongLong()).unit == unit)
            return true;
    return false;
}

} // namespace

Recordset refundRequestLine(Connection& c, const Row* line, const ProcArgs& a, RefundPaidRows* shared)
{
    const QString requestText = a.text(0).trimmed();
    const QString employee = a.text(1).trimmed();
    const QString advice = a.text(2).trimmed();
    const QString supervisor = a.text(3).trimmed();
    const qint64 requestNum = requestText.toLongLong();
    if (!line)
        throw DbError(L("Request %1 was not found.").arg(requestText));
    if (employee.isEmpty())
        throw DbError(L("A refund needs the code of the employee who gives it."));
    if (supervisor.isEmpty())
        throw DbError(L("A refund needs the code of the supervisor who cleared it."));
    const Row& l = *line;
    requireClearance(c, l, supervisor, L("a refund"));
    const QString refNum = l.text(L("RefNum")).trimmed();
    if (l.integer(L("PaidOnReceipt")) == 0)
        throw DbError(L("This is for Cash transactions only! Please use Request Cancellation(F8) instead."));
    // A profile goes whole or not at all; an exam's own result refuses its claim below.
    if (const QString withResult = l.text(L("ProfileID")).trimmed().isEmpty() ? QString() : unitResultRefusal(c, refNum, requestNum);
        !withResult.isEmpty())
        throw DbError(withResult);
    const RequestBillLines ids = billLinesOf(c, requestNum, refNum, a, 4);
    claimBillLines(c, l.text(L("IdNum")).trimmed(), {ids.examLine, ids.feeLine});
    int claimed = c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'C' WHERE RequestNum = ? "
                              "AND COALESCE(RequestStatus, '') IN ('1', 'X', 'P', '')"),
                            {requestNum});
    // A paid unit an older program cancelled but left billed, never
    // refunded, is refunded as a paid line is (its first request read so
    // once its lines are claimed; the rest of it after it, in this refund).
    std::optional<bool> leftBilledFirst;
    if (claimed != 1 && c.scalar(L("SELECT COALESCE(RequestStatus, '') FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {requestNum})
                                .toString()
                                .trimmed()
                            == L("R")) {
        const bool earlier = unitRefundedUnder(c, refNum, requestNum, advice);
        if ((earlier || leftBilledPaidUnits(c, refNum).contains(requestNum))
            && c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'C' WHERE RequestNum = ? AND RequestStatus = 'R'"), {requestNum}) == 1) {
            claimed = 1;
            leftBilledFirst = !earlier;
        }
    }
    if (claimed != 1) {
        const QString status = c.scalar(L("SELECT COALESCE(RequestStatus, '') FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"),
                                        {requestNum}).toString().trimmed();
        throw DbError(status == L("W") || status == L("V") ? unitResultRefusal(c, refNum, requestNum) : takenBackMessage(c, requestNum));
    }
    // The writes that follow the claim and the reversals go to the
    // server together (one round trip on a server of its own): the
    // station line or logbook row, the paid assessment item marked
    // refunded, and the refund lines. None reads another's table.
    QList<Write> writes;
    const TakenBack taken = takeBack(c, l, requestNum, refNum, ids, refundedFlag(), &writes, leftBilledFirst);
    return writeRefundRecords(c, l, requestText, employee, advice, supervisor, taken, writes, shared);
}

Recordset refundCancelledPaidUnit(Connection& c, const QString& refNum, const QList<qint64>& requests, const QString& employee,
                                  const QString& advice, const QString& supervisor, bool restOfRefund)
{
    const Recordset none({L("ItemID"), L("Description"), L("Quantity"), L("Amount"), L("RevenueID")});
    if (requests.isEmpty())
        return none;
    if (employee.trimmed().isEmpty())
        throw DbError(L("A refund needs the code of the employee who gives it."));
    const QString clearedBy = supervisor.trimmed().isEmpty() ? employee.trimmed() : supervisor.trimmed();
    const Recordset read = readRefundLines(c, clearedBy, requests);
    const qint64 first = requests.first();
    int at = -1;
    for (int i = 0; i < read.rowCount(); ++i)
        if (read.row(i).integer(L("RequestNum")) == first)
            at = i;
    if (at < 0)
        throw DbError(L("Request %1 was not found.").arg(first));
    const Row l(&read, at);
    if (l.text(L("RefNum")).trimmed() != refNum.trimmed() || l.text(L("ORNum")).trimmed().isEmpty())
        throw DbError(L("Request %1 is no line of charge slip %2 paid on a receipt.").arg(QString::number(first), refNum));
    requireClearance(c, l, clearedBy, L("a refund"));
    // What the refund gives back is what the cancellation took off the
    // bill, line by line, as the check counts what is owed (a memo's or a
    // refund's reversal is none of it), read once the lines are claimed and
    // before the requests turn refunded; never more than the unit is owed
    // (an older refund whose reversal reads as a cancellation paid part).
    const RequestBillLines ids = requestBillLines(c, refNum.trimmed()).value(first);
    const QString idNum = l.text(L("IdNum")).trimmed();
    claimBillLines(c, idNum, {ids.examLine, ids.feeLine});
    const QHash<qint64, Reversed> off = cancelledOffBill(c, refNum.trimmed());
    Money owed = owedForPaidUnit(c, refNum.trimmed(), requests);
    // A unit an older refund gave back in part: that refund marked what it
    // marked, and this one pays only the rest.
    QVariantList unitValues{refNum.trimmed()};
    for (const qint64 n : requests)
        unitValues << QString::number(n);
    const bool refundedBefore =
        c.scalar(L("SELECT COUNT(*) FROM LABORATORY..tbLabRefund WHERE RefNum = ? AND COALESCE(Kind, '') <> 'M' AND TRIM(RequestNum) IN ")
                     + db::placeholderRow(int(requests.size())),
                 unitValues)
            .toLongLong()
        > 0;
    // The unit's requests turn from cancelled to refunded by one
    // conditional update each, so that of two runs only one refunds it. A
    // request a refund took back already (in part: the rest is owed) stays
    // as it is; the rest of a refund written in the same transaction finds
    // them all so.
    QList<Write> writes;
    if (!restOfRefund) {
        const QHash<qint64, QList<qint64>> standingIn = reversedWholeStandingUnits(c, refNum.trimmed());
        for (const qint64 n : requests) {
            const bool stands = standingIn.value(n).contains(first);
            if (c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'C' WHERE RequestNum = ? AND RefNum = ? AND ")
                              + (stands ? L("COALESCE(RequestStatus, '') IN ('1', 'X', 'P', '')") : L("RequestStatus = 'R'")),
                          {n, refNum.trimmed()})
                == 1) {
                if (stands)
                    for (int i = 0; i < read.rowCount(); ++i)
                        if (read.row(i).integer(L("RequestNum")) == n)
                            writes << stationRevoke(Row(&read, i), refNum.trimmed());
                continue;
            }
            const QString status =
                c.scalar(L("SELECT COALESCE(RequestStatus, '') FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {n}).toString().trimmed();
            if (status == L("W") || status == L("V"))
                throw DbError(unitResultRefusal(c, refNum.trimmed(), n));
            if (takenBackBy(c, n) != TakenBackBy::Refund)
                throw DbError(L("Request %1 of charge slip %2 is no longer %3: nothing was refunded.")
                                  .arg(QString::number(n), refNum, stands ? L("standing") : L("cancelled")));
        }
    }
    const auto takenOff = [&](qint64 lineId) {
        Reversed r = lineId > 0 ? off.value(lineId) : Reversed();
        r.billed = lineId > 0;
        if (r.billed) {
            r.amount = std::min(r.amount, std::max(Money(), owed));
            owed -= r.amount;
        }
        return r;
    };
    TakenBack taken;
    taken.olderRefund = refundedBefore;
    const QString profile = l.text(L("ProfileID")).trimmed();
    taken.billItem = profile.isEmpty() ? l.text(L("ItemID")).trimmed() : profile;
    taken.exam = takenOff(ids.examLine);
    taken.fee = takenOff(ids.feeLine);
    // A unit never billed (a cash link) paid its reader's fee on a row of
    // its own: what is owed of that row goes back on the fee's refund line.
    if (const QString reader = l.text(L("ReaderID")).trimmed(); !taken.fee.billed && owed > Money() && !reader.isEmpty()) {
        const UnitPaidRows rows = unitPaidRows(c, refNum.trimmed(), first, !refundedBefore);
        if (!rows.fees.isEmpty()) {
            const Money feeGiven = Money::fromVariant(
                c.scalar(L("SELECT COALESCE(SUM(Amount), 0) FROM LABORATORY..tbLabRefund WHERE RefNum = ? AND COALESCE(Kind, '') <> 'M' "
                           "AND COALESCE(RevenueID, 'LB') <> 'LB' AND TRIM(RequestNum) IN ")
                             + db::placeholderRow(int(requests.size())),
                         unitValues));
            const Money feeOwed = std::min(owed, std::max(Money(), rows.feeAmount() - feeGiven));
            if (feeOwed > Money()) {
                taken.fee.quantity = Money::fromCents(100);
                taken.fee.amount = feeOwed;
                taken.fee.revenue = rows.feeRevenue();
                owed -= feeOwed;
            }
        }
    }
    // What the unit is owed beyond what a cancellation took off its lines
    // (a unit never billed; an older refund that gave back less than its
    // reversal took) is paid out on its exam's refund line: the refund pays
    // exactly what is owed, never more, never less.
    if (owed > Money()) {
        // Its refund line is of the unit's own units.
        if (taken.exam.quantity.isZero())
            taken.exam.quantity = l.text(L("ProfileID")).trimmed().isEmpty() ? Money::fromVariant(l.value(L("Quantity"))) : Money::fromCents(100);
        taken.exam.amount += owed;
    }
    taken.settled = true;
    // The refund pays exactly what the unit is owed: it is whole after it,
    // and its paid rows are marked (the one an older refund of part of it
    // marked stays its own). The rest of a refund of its part still billed
    // finds them marked by that refund.
    taken.first = !restOfRefund;
    if (restOfRefund && !taken.exam.any() && !taken.fee.any())
        return none;
    // The cancellation's reversal lines took back what the refund now gives
    // back: they are the refund's, and every report reads them as a refund,
    // as it reads a refund the window wrote, never as a cancellation beside it.
    writes << Write{L("UPDATE ") + billTableFor(idNum) + L(" SET SpecialFlag = ? WHERE ReversesLineID IN (?, ?) "
                                                          "AND COALESCE(SpecialFlag, '') NOT IN (?, ?)"),
                    {refundedFlag(), ids.examLine, ids.feeLine, creditedFlag(), refundedFlag()}};
    return writeRefundRecords(c, l, QString::number(first), employee.trimmed(), advice, clearedBy, taken, writes);
}

void registerCreditMemoProcedures();   // procedures_creditmemo.cpp

void registerCorrectionProcedures()
{
    auto& r = ProcedureRegistry::instance();
    registerCreditMemoProcedures();

    // Cancels one charged request line (mode "Y" for a cash patient, else
    // "N"; the line's RequestNum; the charge slip; the supervisor who cleared
    // it, who must be active and hold the clearance right; the request date
    // the grid shows, which is not needed; the ids of
    // its bill line and its reader's fee line as the grid read them, else
    // none). Its bill lines are claimed first, then the line itself by one
    // conditional update, so that of two workstations only one cancels it;
    // a line that got a result or was cancelled since it was loaded is
    // passed over and the answer says why. One row: Cancelled (1 or 0) and
    // Message.
    r.add({L("LABORATORY.Lab_Cancel_Requests"), 4, 7, true, [](Connection& c, const ProcArgs& a) {
               const bool cash = a.text(0).trimmed().compare(L("Y"), Qt::CaseInsensitive) == 0;
               const QString requestText = a.text(1).trimmed();
               const QString refNum = a.text(2).trimmed();
               const QString supervisor = a.text(3).trimmed();
               Recordset out({L("Cancelled"), L("Message")});
               bool isNumber = false;
               const qint64 requestNum = requestText.toLongLong(&isNumber);
               const Recordset line = isNumber ? c.query(L("SELECT IdNum, ItemID, COALESCE(ProfileID, '') AS ProfileID, COALESCE(ReaderID, '') AS ReaderID, "
                                                           "COALESCE(ReaderFee, 0) AS ReaderFee, "
                                                           "COALESCE(NurseRequestNum, '') AS NurseRequestNum, COALESCE(RequestStatus, '') AS RequestStatus, "
                                                           "COALESCE(ORNum, '') AS ORNum, CASE WHEN ") + paidOnReceiptCondition()
                                                             + L(" THEN 1 ELSE 0 END AS PaidOnReceipt, ") + clearanceColumn() + L(" FROM LABORATORY..tbLabMaster WHERE RequestNum = ? AND RefNum = ?"),
                                                         {supervisor, requestNum, refNum})
                                               : Recordset();
               if (line.isEmpty())
                   throw DbError(L("Request %1 of charge slip %2 was not found.").arg(requestText, refNum));
               if (supervisor.isEmpty())
                   throw DbError(L("A cancellation needs the code of the supervisor who cleared it."));
               const Row l = line.first();
               requireClearance(c, l, supervisor, L("a cancellation"));
               // A line paid on a receipt is refunded, never cancelled: a
               // cancellation would take it off the bill and keep the money.
               if (l.integer(L("PaidOnReceipt")) != 0 && QStringList{L("1"), L("X"), L("P"), QString()}.contains(l.text(L("RequestStatus")).trimmed())) {
                   out.appendRow({0, paidOnReceiptRefusal(l.text(L("ORNum")))});
                   return out;
               }
               // A profile charged on one line goes whole or not at all.
               if (const QString withResult = l.text(L("ProfileID")).trimmed().isEmpty() ? QString() : unitResultRefusal(c, refNum, requestNum);
                   !withResult.isEmpty()) {
                   out.appendRow({0, withResult});
                   return out;
               }
               const RequestBillLines ids = billLinesOf(c, requestNum, refNum, a, 5);
               claimBillLines(c, l.text(L("IdNum")).trimmed(), {ids.examLine, ids.feeLine});
               // Claimed only while unpaid: a receipt number set meanwhile
               // makes it a refund's.
               const int claimed = c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RequestNum = ? AND RefNum = ? "
                                               "AND COALESCE(RequestStatus, '') IN ('X', 'P', '') AND NOT ")
                                                 + paidOnReceiptCondition(),
                                             {requestNum, refNum});
               if (claimed == 0) {
                   // Still unclaimed but paid meanwhile: the refund's.
                   const QVariant paidOn = c.scalar(L("SELECT MAX(ORNum) FROM LABORATORY..tbLabMaster WHERE RequestNum = ? "
                                                      "AND COALESCE(RequestStatus, '') IN ('1', 'X', 'P', '') AND ")
                                                        + paidOnReceiptCondition(),
                                                    {requestNum});
                   if (!paidOn.isNull()) {
                       out.appendRow({0, paidOnReceiptRefusal(paidOn.toString())});
                       return out;
                   }
                   const QString status = c.scalar(L("SELECT COALESCE(RequestStatus, '') FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"),
                                                   {requestNum}).toString().trimmed();
                   out.appendRow({0, status == L("R") || status == L("C") ? takenBackMessage(c, requestNum)
                                     : (status == L("W") || status == L("V")) ? unitResultRefusal(c, refNum, requestNum)
                                                                              : processedMessage()});
                   return out;
               }
               c.execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID, CashFlag) "
                           "VALUES (?, ?, getdate(), ?, ?)"),
                         {requestText, refNum, supervisor, cash ? L("C") : QString()});

               const TakenBack taken = takeBack(c, l, requestNum, refNum, ids, QString());
               if (cash && taken.first)
                   // One assessment row per unit cancelled (by its first
                   // line): the same item may stand twice on the slip.
                   c.execute(L("UPDATE BILLING..tbCashAssessment SET Status = 'R' WHERE AssessmentID = (SELECT MIN(AssessmentID) "
                               "FROM BILLING..tbCashAssessment WHERE RefNum = ? AND ItemID = ? "
                               "AND COALESCE(ORNumber, '') = '' AND COALESCE(Status, '') <> 'R')"),
                             {refNum, taken.billItem});
               out.appendRow({1, QString()});
               return out;
           }});

    // Takes back one request line of a charge slip paid against an official
    // receipt, for a refund (RequestNum, the refunding employee, the advice
    // number, the supervisor who cleared it, the ids of its bill line and its
    // reader's fee line as the grid read them, else none; -1 when it has
    // none). The supervisor
    // must hold the clearance right; the bill lines are claimed first, then
    // the line while still "1", "X", "P" or unpaid (or cancelled, where an
    // older program left its paid unit billed and unrefunded) and
    // marked "C"; its bill and reader's lines are reversed, its station line
    // revoked, the paid assessment item marked refunded, and its refund line
    // (a reader's fee as a line of its own) written for the employee's form
    // and for good. A line taken back meanwhile, or given a result, is
    // refused. Answers the refund lines: ItemID, Description, Quantity,
    // Amount (what was still open of the bill line; a profile's with its
    // first member) and RevenueID ("LB"; the reader's fee under the code it
    // is billed under, the reader's own, else "MD"); none
    // for a profile's later member or a line credited whole.
    r.add({L("LABORATORY.Lab_Cancel_ForRefund"), 2, 6, true, [](Connection& c, const ProcArgs& a) {
               bool isNumber = false;
               const qint64 requestNum = a.text(0).trimmed().toLongLong(&isNumber);
               const Recordset line = isNumber ? readRefundLines(c, a.text(3).trimmed(), {requestNum}) : Recordset();
               if (line.isEmpty())
                   return refundRequestLine(c, nullptr, a);
               const Row first = line.first();
               return refundRequestLine(c, &first, a);
           }});

    // One credit-memo advice line to billing: department, advice number, OR
    // number, patient, item, amount, quantity, the refund (the line's
    // amount) and the employee.
    r.add({L("BILLING.spCash_SaveCMAdvise"), 9, 9, true, [](Connection& c, const ProcArgs& a) {
               writeCMAdviceRows(c, {cmAdviceRow(a)});
               return Recordset();
           }});

    // The reason of a cancelled line (RequestNum, employee, reason, "C" for
    // a cash patient). Refused for a line that was not cancelled.
    r.add({L("LABORATORY.Lab_Cancel_Requests_reason"), 3, 4, true, [](Connection& c, const ProcArgs& a) {
               const QString flag = a.text(3).trimmed();
               const int n = c.execute(flag.isEmpty()
                                           ? L("UPDATE LABORATORY..tbLabCancellation SET EmployeeCode = ?, Reason = ? WHERE RequestNum = ?")
                                           : L("UPDATE LABORATORY..tbLabCancellation SET EmployeeCode = ?, Reason = ?, CashFlag = ? WHERE RequestNum = ?"),
                                       flag.isEmpty() ? QVariantList{a.text(1).trimmed(), a.text(2).trimmed(), a.text(0).trimmed()}
                                                      : QVariantList{a.text(1).trimmed(), a.text(2).trimmed(), flag, a.text(0).trimmed()});
               if (n == 0)
                   throw DbError(L("Request %1 was not cancelled; its reason cannot be recorded.").arg(a.text(0).trimmed()));
               return Recordset();
           }});

    // What a duplicate of a charge slip prints: the lines the slip itself
    // prints (Lab_ChargeSlipPrintLines: what the bill still charges under
    // the number, a profile once at its billed price, each reader's fee on
    // its own line, a reversed line netted out), so that a duplicate from
    // any window carries the slip's lines and total. A slip posted without
    // bill lines (a backlog entry) prints its laboratory lines that are not
    // cancelled or refunded, a profile once. Columns: trans. date, charge
    // slip no., Remarks, Room, HospNum, IdNum, Doctor, Code, Examination,
    // Quantity, Amount. No row when every laboratory line was cancelled.
    r.add({L("LABORATORY.Lab_Cancel_GetCharges"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const QString refNum = a.text(0).trimmed();
               Recordset out({L("trans. date"), L("charge slip no."), L("Remarks"), L("Room"), L("HospNum"), L("IdNum"), L("Doctor"),
                              L("Code"), L("Examination"), L("Quantity"), L("Amount")});
               const Recordset lines = c.query(
                   L("SELECT MIN(m.RequestNum) AS FirstLine, COALESCE(NULLIF(m.ProfileID, ''), m.ItemID) AS Code, "
                     "CASE WHEN COALESCE(m.ProfileID, '') = '' THEN MAX(m.Quantity) ELSE 1 END AS Quantity, SUM(m.Amount) AS Amount, "
                     "MAX(m.IdNum) AS IdNum, MAX(m.HospNum) AS HospNum, MAX(m.RoomID) AS RoomID, MAX(COALESCE(m.Remarks, '')) AS Remarks, "
                     "MAX(COALESCE(m.DoctorName, '')) AS DoctorName, MAX(COALESCE(m.ProfileID, '')) AS ProfileID, MIN(m.TransDate) AS TransDate, MAX(COALESCE(e.LabExam, '')) AS Exam "
                     "FROM LABORATORY..tbLabMaster m LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = COALESCE(NULLIF(m.ProfileID, ''), m.ItemID) "
                     "WHERE m.RefNum = ? AND COALESCE(m.RequestStatus, '') NOT IN ('R', 'C') "
                     "GROUP BY COALESCE(NULLIF(m.ProfileID, ''), m.ItemID), COALESCE(m.ProfileID, ''), "
                     "CASE WHEN COALESCE(m.ProfileID, '') = '' THEN m.RequestNum ELSE 0 END ORDER BY MIN(m.RequestNum)"),
                   {refNum});
               if (lines.isEmpty())
                   return out;
               const Row last = lines.row(lines.rowCount() - 1);
               const Recordset printed = c.call(L("LABORATORY.Lab_ChargeSlipPrintLines"), {refNum, last.text(L("IdNum"))});
               if (!printed.isEmpty()) {
                   // Each printed line under its own laboratory line's
                   // date, room, doctor and remarks; a reader's fee under
                   // the slip's last line.
                   for (const Row p : printed) {
                       const bool fee = p.text(L("Kind")) == L("FEE");
                       Row from = last;
                       if (!fee)
                           for (const Row l : lines)
                               if (l.text(L("Code")).trimmed().compare(p.text(L("Code")).trimmed(), Qt::CaseInsensitive) == 0) {
                                   from = l;
                                   break;
                               }
                       out.appendRow({from.value(L("TransDate")), refNum, fee ? L("Professional Fee") : from.value(L("Remarks")),
                                      from.value(L("RoomID")), from.value(L("HospNum")), from.value(L("IdNum")), from.value(L("DoctorName")),
                                      p.value(L("Code")), p.value(L("Description")), p.value(L("Quantity")), p.value(L("Amount"))});
                   }
                   return out;
               }
               for (const Row l : lines)
                   out.appendRow({l.value(L("TransDate")), refNum, l.value(L("Remarks")), l.value(L("RoomID")), l.value(L("HospNum")),
                                  l.value(L("IdNum")), l.value(L("DoctorName")), l.value(L("Code")), l.value(L("Exam")),
                                  l.value(L("Quantity")), l.value(L("Amount"))});
               return out;
           }});

    // The billing date of an admission: one row, BillingDate the date or 0
    // while the account is not billed; no row for an unknown admission.
    r.add({L("LABORATORY.Lab_CheckBillingDate"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const Recordset rs = c.query(L("SELECT BillingDate FROM PATIENT_DATA..tbPatient WHERE IdNum = ?"), {a.text(0).trimmed()});
               Recordset out({L("BillingDate")});
               for (const Row row : rs)
                   out.appendRow({row.isNull(L("BillingDate")) ? QVariant(0) : row.value(L("BillingDate"))});
               return out;
           }});

    // "Y" when the billing department allows the admission's billed charges
    // to be cancelled, else empty; one row, column CancelBilled.
    r.add({L("LABORATORY.fn_LabCanCancelBilled"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const bool allowed = !c.query(L("SELECT 1 FROM BILLING..tbBillCancelPermission WHERE IdNum = ?"), {a.text(0).trimmed()}).isEmpty();
               return Recordset({L("CancelBilled")}, {{allowed ? L("Y") : QString()}});
           }});
}

} // namespace lab::databases
