#include "corrections/refund.h"

#include "charging/posting/chargeslipnumbers.h"
#include "corrections/cancellation.h"
#include "databases/billcheck.h"
#include "databases/billreversal.h"
#include "databases/cmadvice.h"
#include "databases/requestrules.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace lab::corrections {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

// Draws the advice number, then runs `write` with it in one transaction that
// reserves the number with the refund's rows (one commit fewer than a draw
// that reserves on its own, and a refund that fails leaves the number spent
// but not held); commits. A number turned out taken runs it again under
// the next; a run the engine gave up for a deadlock or a serialization
// failure is tried once more under the same number. Any refusal or failure
// rolls everything back and is answered in error.
RefundOutcome underAdviceNumber(db::Connection& c, const std::function<void(const QString& advice)>& write)
{
    RefundOutcome out;
    posting::DrawnNumber advice;
    const auto attempt = [&] {
        db::Transaction tx(c);
        if (!posting::reserveDrawnNumber(c, advice))
            return false;
        write(advice.number);
        tx.commit();
        return true;
    };
    try {
        // The draw refuses to run inside a caller's transaction, so a
        // conflict below can always be tried again from the start.
        advice = drawAdviceNumber(c);
        out.adviceNumber = advice.number;
        bool conflictRetried = false;
        for (;;) {
            try {
                if (attempt())
                    break;
                advice = posting::drawAgain(c, advice);
                out.adviceNumber = advice.number;
            } catch (const db::DbError& e) {
                if (conflictRetried || !databases::retryAfterConflict(e))
                    throw;
                conflictRetried = true;
            }
        }
    } catch (const db::DbError& e) {
        out.error = e.description();
    }
    return out;
}
} // namespace

PanelRules refundRules()
{
    PanelRules r{{L("1"), L("X"), L("P"), QString()}, false, false, false};
    r.creditMemoStatus = true;
    r.refundsLeftBilled = true;
    r.pickerKind = L("9");
    return r;
}

posting::DrawnNumber drawAdviceNumber(db::Connection& c)
{
    return posting::advanceChargeSlipCounter(c, posting::ChargeSlipScheme::RefundAdvice);
}

QString resultRefusal(db::Connection& c, const QString& chargeSlip, const QList<TaggedLine>& lines)
{
    for (const TaggedLine& t : lines) {
        bool isNumber = false;
        const qint64 n = t.requestNum.trimmed().toLongLong(&isNumber);
        if (!isNumber)
            continue;
        if (const QString refusal = databases::unitResultRefusal(c, chargeSlip.trimmed(), n); !refusal.isEmpty())
            return refusal;
    }
    return {};
}

QString nothingLeftToRefundMessage() { return L("Nothing is left to refund: the tagged requests were credited in full."); }

namespace {

// Why a refund found nothing to give back, in words true of the data: a
// memo credited the tagged requests' charges; or an older cancellation took
// them off the bill and nothing gave their money back.
QString nothingLeftMessage(db::Connection& c, const QString& slip, const QList<qint64>& requests,
                           const QHash<qint64, databases::RequestBillLines>& posted, const QString& orNumber)
{
    QVariantList ids;
    QSet<qint64> units;
    for (const qint64 n : requests) {
        const databases::RequestBillLines b = posted.value(n);
        units.insert(b.unit > 0 ? b.unit : n);
        for (const qint64 id : {b.examLine, b.feeLine})
            if (id > 0)
                ids << id;
    }
    if (ids.isEmpty())
        return nothingLeftToRefundMessage();
    const QString idNum = c.scalar(L("SELECT COALESCE(MAX(IdNum), '') FROM LABORATORY..tbLabMaster WHERE RefNum = ?"), {slip}).toString().trimmed();
    const db::Recordset by = c.query(L("SELECT SUM(CASE WHEN UPPER(COALESCE(SpecialFlag, '')) = 'CM' THEN 1 ELSE 0 END) AS Memos, "
                                       "SUM(CASE WHEN UPPER(COALESCE(SpecialFlag, '')) NOT IN ('CM', 'RF') THEN 1 ELSE 0 END) AS Cancellations FROM ")
                                         + databases::billTableFor(idNum) + L(" WHERE ReversesLineID IN ") + db::placeholderRow(int(ids.size())),
                                     ids);
    if (by.isEmpty() || by.first().integer(L("Memos")) > 0 || by.first().integer(L("Cancellations")) == 0)
        return nothingLeftToRefundMessage();
    QStringList cancelled;
    for (const db::Row r : c.query(L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND RequestStatus = 'R' ORDER BY RequestNum"), {slip})) {
        const qint64 n = r.value(L("RequestNum")).toLongLong();
        if (units.contains(posted.value(n).unit > 0 ? posted.value(n).unit : n))
            cancelled << QString::number(n);
    }
    return L("Nothing is left to refund: %1 took the charge of the tagged requests off the bill, and no refund or credit memo gave its money "
             "back. Nothing was written: what was paid for it on receipt %2 is owed to the patient and is given back at the cashier on that receipt.")
        .arg(cancelled.isEmpty() ? L("an older reversal") : L("an older cancellation (F8) of request(s) %1").arg(cancelled.join(L(", "))),
             orNumber.trimmed());
}

// The refund's writes under the advice number, inside its transaction, as
// the refund window writes them: the employee's work rows cleared, the
// run's bill lines claimed in the order of their ids, each request taken
// back with its own lines by the one refund of a line, and the advice lines
// to billing. A tagged request of a paid unit an older program cancelled
// but left billed brings the rest of its unit, cancelled as it is: the unit
// goes back whole. Answers what the advice lines give back.
Money writeRefund(db::Connection& c, const RefundRun& run, const QString& supervisor, const QString& adviceNumber)
{
    const QString slip = run.chargeSlip.trimmed();
    c.execute(L("DELETE FROM LABORATORY..tbLabCreditMemo WHERE UserID = ?"), {run.employee});
    QList<TaggedLine> tagged = run.lines;
    // The paid units an older program cancelled but left billed that this
    // refund gives back, each whole: its part still billed below, the part
    // a cancellation took off without a refund after it.
    QList<QList<qint64>> leftBilledUnits;
    if (std::any_of(tagged.cbegin(), tagged.cend(), [](const TaggedLine& t) { return t.status.trimmed() == L("R"); })) {
        const QHash<qint64, QList<qint64>> leftBilled = databases::leftBilledPaidUnits(c, slip);
        QSet<qint64> have;
        for (const TaggedLine& t : std::as_const(tagged))
            have.insert(t.requestNum.trimmed().toLongLong());
        for (const TaggedLine& t : QList<TaggedLine>(tagged)) {
            const QList<qint64> unit = leftBilled.value(t.requestNum.trimmed().toLongLong());
            if (!unit.isEmpty() && !leftBilledUnits.contains(unit))
                leftBilledUnits << unit;
            for (const qint64 n : unit)
                if (!have.contains(n)) {
                    have.insert(n);
                    tagged << TaggedLine{QString::number(n), L("R"), QString()};
                }
        }
    }
    // A paid profile an older cancellation of some members took off the
    // bill whole while the others stand: nothing of it is left to reverse,
    // so it goes back whole as the owed route gives it back (its standing
    // members refunded with it, what was paid for it paid out), read again
    // inside this transaction.
    QList<QList<qint64>> reversedWholeUnits;
    // The slip's request lines matched to their bill lines once, for the
    // order of the claims and for the procedure: a line of the slip
    // without any says so to it, which then does not match the whole
    // slip again for each line.
    const QHash<qint64, databases::RequestBillLines> posted = databases::requestBillLines(c, slip);
    // Only a slip with a profile's member cancelled can hold one: the slip
    // is read whole for it only then.
    if (std::any_of(posted.cbegin(), posted.cend(), [](const databases::RequestBillLines& r) { return !r.profile.isEmpty() && r.status == L("R"); })) {
        const QHash<qint64, QList<qint64>> standing = databases::reversedWholeStandingUnits(c, slip);
        QHash<qint64, QList<qint64>> unitOf;
        for (const QList<qint64>& unit : standing)
            for (const qint64 n : unit)
                unitOf.insert(n, unit);
        QList<TaggedLine> rest;
        for (const TaggedLine& t : std::as_const(tagged)) {
            const QList<qint64> unit = unitOf.value(t.requestNum.trimmed().toLongLong());
            if (unit.isEmpty())
                rest << t;
            else if (!reversedWholeUnits.contains(unit))
                reversedWholeUnits << unit;
        }
        tagged = rest;
    }
    // The advice lines go to billing together once every line is
    // taken back: one statement, not one per line.
    QList<QVariantList> adviceRows;
    Money refunded;
    const QList<TaggedLine> lines = inClaimOrder(c, slip, withProfileSiblings(c, slip, tagged, refundRules().taggableCodes, &posted), &posted);
    // The lines are read at once, each then taken back as the refund
    // of one line takes it back. A request that is no number is -1:
    // read for none, and not found.
    QList<qint64> numbers;
    QList<qint64> requestNums;
    for (const TaggedLine& t : lines) {
        bool isNumber = false;
        const qint64 n = t.requestNum.trimmed().toLongLong(&isNumber);
        numbers << (isNumber ? n : -1);
        if (isNumber)
            requestNums << n;
    }
    const db::Recordset read = databases::readRefundLines(c, supervisor, requestNums);
    databases::RefundPaidRows paidRows;
    paidRows.requests = QSet<qint64>(requestNums.begin(), requestNums.end());
    paidRows.posted = posted;
    paidRows.postedRead = true;
    QHash<qint64, int> readAt;
    for (int i = 0; i < read.rowCount(); ++i)
        readAt.insert(read.row(i).integer(L("RequestNum")), i);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TaggedLine& t = lines.at(i);
        const qint64 n = numbers.at(i);
        // One advice line per refund line (a reader's fee is one of its
        // own, so that billing's advice and the form agree). The refund
        // of a line is what was still open of its own bill lines, never a
        // price times a quantity or the grid's text.
        const bool unbilled = t.billLineId <= 0 && t.feeLineId <= 0 && posted.contains(n);
        const int at = readAt.value(n, -1);
        const db::Row line(&read, at);
        const QVariantList args{t.requestNum.trimmed(), run.employee, adviceNumber, supervisor, unbilled ? -1 : t.billLineId,
                                unbilled ? -1 : t.feeLineId};
        db::Recordset taken;
        try {
            taken = databases::refundRequestLine(c, at >= 0 ? &line : nullptr, db::ProcArgs(args), &paidRows);
        } catch (const db::DbError& e) {
            throw e.reworded(db::shortenedRefusal(e.description(), args));
        }
        for (const db::Row l : taken) {
            refunded += l.money(L("Amount"));
            adviceRows << databases::cmAdviceRow(db::ProcArgs({L("LB"), adviceNumber, run.orNumber.trimmed() + L(" "), run.patientName.trimmed(),
                                                               l.text(L("ItemID")), l.value(L("Amount")), l.text(L("Quantity")), l.value(L("Amount")),
                                                               run.employee + L(" ")}));
        }
    }
    QList<std::pair<QList<qint64>, bool>> units;
    for (const QList<qint64>& unit : std::as_const(leftBilledUnits))
        units << std::pair{unit, true};
    for (const QList<qint64>& unit : std::as_const(reversedWholeUnits))
        units << std::pair{unit, false};
    for (const auto& [unit, restOfRefund] : std::as_const(units))
        for (const db::Row l : databases::refundCancelledPaidUnit(c, slip, unit, run.employee, adviceNumber, supervisor, restOfRefund)) {
            refunded += l.money(L("Amount"));
            adviceRows << databases::cmAdviceRow(db::ProcArgs({L("LB"), adviceNumber, run.orNumber.trimmed() + L(" "), run.patientName.trimmed(),
                                                               l.text(L("ItemID")), l.value(L("Amount")), l.text(L("Quantity")), l.value(L("Amount")),
                                                               run.employee + L(" ")}));
        }
    if (adviceRows.isEmpty())
        throw db::DbError(nothingLeftMessage(c, slip, requestNums, posted, run.orNumber));
    databases::writeCMAdviceRows(c, adviceRows);
    return refunded;
}

// The patient the advice names: the one on the receipt's paid row of the
// item; where the cash assessment holds no such row (or one without a name),
// the slip's own patient, as the refund window's header shows it and its
// refund writes it. The cashier pays on the advice: it never goes unnamed
// while the slip names its patient.
QString advicePatient(db::Connection& c, const QString& refNum, const QString& orNumber, const QString& item)
{
    QString onReceipt;
    for (const databases::PaidRow& r : databases::readSlipPaidRows(c, refNum, {orNumber}))
        if (r.item.compare(item.trimmed(), Qt::CaseInsensitive) == 0 && r.patientName > onReceipt)
            onReceipt = r.patientName;
    if (!onReceipt.isEmpty())
        return onReceipt;
    const db::Recordset header = c.call(L("Laboratory..Lab_Cancel_GetRequestInfo"), {refNum.trimmed()});
    return header.isEmpty() ? QString() : header.first().text(L("PatientName")).trimmed();
}

// The refund of what a paid unit taken back is owed, under the advice
// number, inside the caller's transaction once the unit is claimed: its
// records and advice lines, and the log line. Answers what it gave back;
// throws unless that is exactly what is owed.
Money writeOwedRefund(db::Connection& c, const databases::PaidLineCancelled& line, const QString& employee, const QString& adviceNumber)
{
    QList<qint64> requests;
    for (const QString& r : line.requests)
        requests << r.trimmed().toLongLong();
    Money refunded;
    const QString patientName = advicePatient(c, line.refNum, line.orNumber, line.item);
    QList<QVariantList> adviceRows;
    for (const db::Row l : databases::refundCancelledPaidUnit(c, line.refNum, requests, employee, adviceNumber)) {
        refunded += l.money(L("Amount"));
        adviceRows << databases::cmAdviceRow(db::ProcArgs({L("LB"), adviceNumber, line.orNumber.trimmed() + L(" "), patientName.trimmed(),
                                                           l.text(L("ItemID")), l.value(L("Amount")), l.text(L("Quantity")), l.value(L("Amount")),
                                                           employee + L(" ")}));
    }
    if (adviceRows.isEmpty())
        throw db::DbError(nothingLeftToRefundMessage());
    if (refunded != line.owed)
        throw db::DbError(L("The refund would give back %1, not the %2 owed: nothing was written.").arg(refunded.toDisplay(), line.owed.toDisplay()));
    databases::writeCMAdviceRows(c, adviceRows);
    LogUserUpdate(c, employee,
                  L("REFUND ADVICE %1 %2 %3").arg(line.refNum, line.fee.isEmpty() ? line.item : line.item + L("+") + line.fee, refunded.toDisplay()));
    return refunded;
}

} // namespace

RefundOutcome refundRequests(db::Connection& c, const RefundRun& run)
{
    // Nothing, not even a number, is drawn before the supervisor cleared it.
    if (!run.clearance.grants(clearanceDept(), clearanceRight())) {
        RefundOutcome out;
        out.error = L("A refund needs the clearance of a supervisor.");
        return out;
    }
    const QString supervisor = run.clearance.supervisor();
    Money refunded;
    RefundOutcome out = underAdviceNumber(c, [&](const QString& adviceNumber) {
        refunded = writeRefund(c, run, supervisor, adviceNumber);
        // The log line goes with the refund: it exists only if the refund
        // was committed, and its own failure cannot undo the refund.
        LogUserUpdate(c, run.employee, L("CANCEL REQUESTS ") + run.chargeSlip);
    });
    out.refunded = refunded;
    return out;
}

RefundOutcome refundListedPaidLine(db::Connection& c, const databases::OpenUnderCancelled& line, const databases::LineRefund& plan,
                                   const QString& employee)
{
    Money refunded;
    RefundOutcome out = underAdviceNumber(c, [&](const QString& adviceNumber) {
        refunded = Money();
        // Written only while the line is still listed and planned as shown.
        databases::claimListedRefund(c, line, plan);
        RefundRun run{line.refNum, line.orNumber, advicePatient(c, line.refNum, line.orNumber, line.item), employee, {}, {}};
        for (const QString& r : plan.requests)
            run.lines << TaggedLine{r, L("R"), QString()};
        refunded = writeRefund(c, run, employee, adviceNumber);
        if (refunded != plan.amount)
            throw db::DbError(L("The refund would give back %1, not the %2 shown: nothing was written.").arg(refunded.toDisplay(), plan.amount.toDisplay()));
        // The unit by its exam (and its reader's fee), whichever of its
        // lines was listed first, and the whole amount given back.
        LogUserUpdate(c, employee,
                      L("REFUND ADVICE %1 %2 %3").arg(line.refNum, plan.fee.isEmpty() ? plan.item : plan.item + L("+") + plan.fee, refunded.toDisplay()));
    });
    out.refunded = refunded;
    return out;
}

RefundOutcome refundCancelledPaidLine(db::Connection& c, const databases::PaidLineCancelled& line, const QString& employee)
{
    // A unit still billed in part goes back whole, as the refund of its
    // line left billed gives it back: that part reversed as a refund, the
    // rest paid out, in one advice.
    if (!line.billedLines.isEmpty()) {
        RefundOutcome out;
        out.error = databases::changedSinceShown(c, line);
        if (!out.error.isEmpty())
            return out;
        const QList<databases::OpenUnderCancelled> listed = databases::billedUnderCancelledRequests(c);
        const auto open = std::find_if(listed.begin(), listed.end(), [&](const databases::OpenUnderCancelled& o) {
            return o.refNum == line.refNum && line.billedLines.contains(o.lineId);
        });
        if (open == listed.end()) {
            out.error = L("What is still billed under %1 on charge slip %2 is no line the check lists: nothing was written.").arg(line.item, line.refNum);
            return out;
        }
        const databases::LineRefund plan = databases::planLineRefund(c, *open);
        if (!plan.possible())
            out.error = plan.why + L(": nothing was written.");
        else if (plan.amount != line.owed + line.billed)
            out.error = L("The refund would give back %1, not the %2 shown: nothing was written.")
                            .arg(plan.amount.toDisplay(), (line.owed + line.billed).toDisplay());
        if (!out.error.isEmpty())
            return out;
        return refundListedPaidLine(c, *open, plan, employee);
    }
    Money refunded;
    RefundOutcome out = underAdviceNumber(c, [&](const QString& adviceNumber) {
        // Written only while the line is still owed as it was shown.
        databases::claimListedOwed(c, line);
        refunded = writeOwedRefund(c, line, employee, adviceNumber);
    });
    out.refunded = refunded;
    return out;
}

RefundOutcome reverseAndRefundRest(db::Connection& c, const QList<databases::OpenUnderCancelled>& lines, const QList<databases::LineCredit>& plans,
                                   const Money& rest, const QString& employee)
{
    Money refunded;
    RefundOutcome out = underAdviceNumber(c, [&](const QString& adviceNumber) {
        refunded = Money();
        if (const QString refusal = databases::clearanceRefusal(c, employee, L("a refund")); !refusal.isEmpty())
            throw db::DbError(refusal);
        // The reversal re-reads the line as shown; the unit it leaves owed
        // is then read again and refunded only at the amount shown.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Money reversed = databases::reverseRefundedLine(c, lines.at(i), plans.at(i), employee);
            LogUserUpdate(c, employee, L("REFUND REVERSAL %1 %2 %3").arg(lines.at(i).refNum, lines.at(i).item, reversed.toDisplay()));
        }
        const databases::PaidLineCancelled owed = databases::owedAfterReversalWritten(c, lines.first(), rest);
        databases::claimListedOwed(c, owed);
        refunded = writeOwedRefund(c, owed, employee, adviceNumber);
    });
    out.refunded = refunded;
    return out;
}

QVariantList refundFormParameters(const QString& patientName, const QString& employeeName, const QString& accountNum,
                                  const QString& employeeCode, const QString& chargeSlip)
{
    return {patientName, employeeName, accountNum, employeeCode, L("CASHIER"), L("LABORATORY RECEPTION AREA"), chargeSlip};
}

QString markGivenBackRow(db::Connection& c, const databases::PaidRowUnmarked& row, const QString& employee)
{
    try {
        for (bool retried = false;; retried = true) {
            try {
                db::Transaction tx(c);
                if (const QString refusal = databases::clearanceRefusal(c, employee, L("a refund")); !refusal.isEmpty())
                    throw db::DbError(refusal);
                databases::markListedPaidRow(c, row);
                LogUserUpdate(c, employee, L("REFUND MARK %1 %2 %3").arg(row.refNum, row.row.item, row.row.amount.toDisplay()));
                tx.commit();
                return {};
            } catch (const db::DbError& e) {
                if (retried || !databases::retryAfterConflict(e))
                    throw;
            }
        }
    } catch (const db::DbError& e) {
        return e.description();
    }
}

} // namespace lab::corrections
