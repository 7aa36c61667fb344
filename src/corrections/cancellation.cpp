/*
 * Takes charged requests of a slip back and answers the questions a cancellation panel asks first:
 * which lines may be tagged, what is still open on them and which were paid on a receipt. A run
 * widens the tagged lines to whole profiles, claims their bill lines in id order and then reverses
 * them one by one through stored procedures, in a single transaction. The slip's posting, matched
 * once by requestBillLines, links request numbers to bill lines in those steps. Log entries are
 * written after the commit.
 */
#include "corrections/cancellation.h"

#include "databases/billreversal.h"

#include "platform/core/requeststatus.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

#include <QSet>

#include <algorithm>

namespace lab::corrections {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

namespace {
// The cancellation grids read the code as stored and call the reader's fee "PF".
requeststatus::Words panelWords(bool creditMemo)
{
    requeststatus::Words w;
    w.readersFee = L("PF");
    w.creditMemo = creditMemo;
    w.trimmed = false;
    return w;
}
} // namespace

std::optional<QString> statusText(const QString& code)
{
    return requeststatus::word(code, panelWords(false));
}

std::optional<QString> statusText(const PanelRules& rules, const QString& code)
{
    return requeststatus::word(code, panelWords(rules.creditMemoStatus));
}

QString clearanceDept() { return L("3"); }
QString clearanceRight() { return L("11"); }

PanelRules requestCancellationRules()
{
    // The empty entry is a code of its own: it lets lines without a status be tagged.
    return PanelRules{{L("X"), L("P"), QString()}, true, true, true};
}

PanelRules olderCancellationRules()
{
    return PanelRules{{L("X"), L("P"), QString()}, false, false, false};
}

bool isTaggable(const PanelRules& rules, const QString& code)
{
    // Codes are compared untrimmed, so "X " is not taggable. Qt treats a null and an empty string
    // as equal, so a null status matches the empty entry.
    for (const QString& c : rules.taggableCodes)
        if (c == code)
            return true;
    return false;
}

bool cancelCommandEnabled(const PanelRules& rules, bool anyTagged, const QString& reason)
{
    if (!anyTagged)
        return false;
    // At least five characters must remain after trimming: " abcd " is refused, "abcde" is
    // accepted.
    return !rules.reasonRequired || reason.trimmed().size() > 4;
}

QString typedText(const PanelRules& rules, const QString& text)
{
    QString t = text;
    if (rules.apostropheToBackquote)
        t.replace(QLatin1Char('\''), QLatin1Char('`'));
    return t.toUpper();
}

QuantityCheck checkCancelQuantity(const QString& entered, int charged)
{
    const QString e = entered.trimmed();
    if (e.isEmpty())
        return {};
    // With 3 charged, "4" and "x" get the first message, "2" and "-1" the second, and "3" passes.
    bool ok = false;
    const int n = e.toInt(&ok);
    if (!ok || n > charged)
        return {L("Quantity should be less than or equal to Original Quantity!"), L("Invalid Entry")};
    if (n < charged)
        return {L("Only the whole quantity can be cancelled."), L("Invalid Entry")};
    return {};
}

bool isCashCaption(const QString& patientType)
{
    // The match is exact, including case and spaces, so a changed caption would make its patients
    // count as not cash.
    return patientType == L("Cash Patient") || patientType == L("In Patient - Cash");
}

QList<TaggedLine> withProfileSiblings(db::Connection& c, const QString& chargeSlip, const QList<TaggedLine>& tagged,
                                      const QStringList& statuses, const QHash<qint64, databases::RequestBillLines>* posted)
{
    const QStringList allowed = statuses.isEmpty() ? requestCancellationRules().taggableCodes : statuses;
    QList<TaggedLine> out = tagged;
    // Holds the trimmed request numbers already in the result, so a sibling the user tagged as
    // well is not added twice.
    QSet<QString> have;
    for (const TaggedLine& t : tagged)
        have.insert(t.requestNum.trimmed());
    // A slip whose match shows no profile's member has none to add.
    if (posted && std::none_of(posted->cbegin(), posted->cend(), [](const databases::RequestBillLines& r) { return !r.profile.isEmpty(); }))
        return out;
    // The members of the slip's profiles, each with the unit it was
    // charged in: a profile charged twice on one slip is two units.
    const db::Recordset members = c.query(L("SELECT RequestNum, COALESCE(RequestStatus, '') AS RequestStatus, RequestDate FROM LABORATORY..tbLabMaster "
                                            "WHERE RefNum = ? AND COALESCE(ProfileID, '') <> '' ORDER BY RequestNum"),
                                          {chargeSlip.trimmed()});
    if (members.isEmpty())
        return out;
    // Backs the posted pointer when the caller gave none, so it has to live until the function
    // returns.
    QHash<qint64, databases::RequestBillLines> read;
    if (!posted) {
        read = databases::requestBillLines(c, chargeSlip);
        posted = &read;
    }
    // Members are matched as numbers, so the text form of a tagged request number does not matter.
    // A tagged line that is not a number or not a member adds nothing.
    QSet<qint64> memberNums;
    for (const db::Row s : members)
        memberNums.insert(s.value(L("RequestNum")).toLongLong());
    for (const TaggedLine& t : tagged) {
        bool isNumber = false;
        const qint64 n = t.requestNum.trimmed().toLongLong(&isNumber);
        if (!isNumber || !memberNums.contains(n))
            continue;
        const qint64 unit = posted->value(n).unit;
        // If 101 and 102 were charged as one unit and 103 and 104 as another, tagging 101 adds 102
        // alone, even where all four share a profile code.
        for (const db::Row s : members) {
            const QString num = s.text(L("RequestNum")).trimmed();
            if (posted->value(s.value(L("RequestNum")).toLongLong()).unit != unit || have.contains(num)
                || !allowed.contains(s.text(L("RequestStatus")).trimmed()))
                continue;
            have.insert(num);
            // Added lines carry no bill line ids; inClaimOrder fills them in from the posting.
            out << TaggedLine{num, s.text(L("RequestStatus")), s.text(L("RequestDate"))};
        }
    }
    return out;
}

// Works in two passes over the slip's request lines: the first collects the open amount of each
// exam bill line, the second assigns those amounts to requests.
QHash<QString, OpenRequest> openRequests(db::Connection& c, const QString& chargeSlip)
{
    QHash<QString, OpenRequest> out;
    const QString slip = chargeSlip.trimmed();
    const db::Recordset masters = c.query(L("SELECT RequestNum, ItemID, COALESCE(ProfileID, '') AS ProfileID, IdNum FROM LABORATORY..tbLabMaster "
                                            "WHERE RefNum = ? ORDER BY RequestNum"),
                                          {slip});
    if (masters.isEmpty())
        return out;
    const QHash<qint64, databases::RequestBillLines> ids = databases::requestBillLines(c, slip);
    // What is open on each exam line of the slip, read once per item.
    QHash<qint64, Money> open;
    // Profile members share one key, the profile code, so a profile of five members costs one bill
    // query instead of five.
    QSet<QString> read;
    for (const db::Row r : masters) {
        const QString profile = r.text(L("ProfileID")).trimmed();
        const QString key = profile.isEmpty() ? r.text(L("ItemID")).trimmed() : profile;
        if (read.contains(key))
            continue;
        read.insert(key);
        for (const databases::ChargedBillLine& l :
             databases::chargedBillLines(c, r.text(L("IdNum")).trimmed(), slip, key, databases::BillLineKind::Exam, false))
            open.insert(l.id, l.openAmount);
    }
    // Records the bill lines whose amount has been given out. Rows come in request-number order,
    // so the lowest number takes it: with 900.00 open on one profile line, 201 shows 900.00 and
    // 202 shows zero.
    QSet<qint64> shown;
    for (const db::Row r : masters) {
        const databases::RequestBillLines lines = ids.value(r.value(L("RequestNum")).toLongLong());
        // A request without an exam line, or whose exam line was not among those read above, gets
        // no entry; callers must be ready for a missing key.
        if (lines.examLine <= 0 || !open.contains(lines.examLine))
            continue;
        OpenRequest o{r.text(L("ProfileID")).trimmed(), !shown.contains(lines.examLine), Money(), lines.examLine, lines.feeLine};
        shown.insert(lines.examLine);
        o.openAmount = o.first ? open.value(lines.examLine) : Money();
        out.insert(r.text(L("RequestNum")).trimmed(), o);
    }
    return out;
}

QHash<QString, QString> paidOnReceiptLines(db::Connection& c, const QString& chargeSlip)
{
    QHash<QString, QString> out;
    // A null status counts as empty here. The appended receipt condition must bring no placeholder
    // of its own, because the slip is the one value bound.
    for (const db::Row r : c.query(L("SELECT RequestNum, ORNum FROM LABORATORY..tbLabMaster WHERE RefNum = ? "
                                     "AND COALESCE(RequestStatus, '') IN ('1', 'X', 'P', '') AND ")
                                       + databases::paidOnReceiptCondition(),
                                   {chargeSlip.trimmed()}))
        out.insert(r.text(L("RequestNum")).trimmed(), r.text(L("ORNum")).trimmed());
    return out;
}

namespace {

// Runs a reversal; one that the engine gave up for a deadlock or a
// serialization failure runs once more (outside any caller's transaction,
// where its own transaction is the whole of it).
template <typename Run>
void withOneRetry(db::Connection& c, Run run)
{
    // Read before the run opens a transaction of its own. Inside a caller's transaction a second
    // try would repeat only this part of the work, so the error goes up instead.
    const bool mayRetry = !c.inTransaction();
    try {
        run();
    } catch (const db::DbError& e) {
        if (!mayRetry || !databases::retryAfterConflict(e))
            throw;
        // A failure of this second try is not caught here and reaches the caller.
        run();
    }
}

} // namespace

QList<TaggedLine> inClaimOrder(db::Connection& c, const QString& chargeSlip, QList<TaggedLine> lines,
                               const QHash<qint64, databases::RequestBillLines>* posted)
{
    QHash<qint64, databases::RequestBillLines> read;
    for (TaggedLine& l : lines) {
        // One known id is enough to keep a line as tagged; the posting is consulted only for lines
        // with neither, and read at most once.
        if (l.billLineId > 0 || l.feeLineId > 0)
            continue;
        if (!posted) {
            read = databases::requestBillLines(c, chargeSlip);
            posted = &read;
        }
        const databases::RequestBillLines ids = posted->value(l.requestNum.trimmed().toLongLong());
        l.billLineId = ids.examLine;
        l.feeLineId = ids.feeLine;
    }
    // Sorts by exam line, or by fee line where there is no exam line, then by request number.
    // Lines on 12, fee 8 and 12 come out as 8, 12, 12, with the lower request number first within
    // 12.
    std::stable_sort(lines.begin(), lines.end(), [](const TaggedLine& a, const TaggedLine& b) {
        const auto first = [](const TaggedLine& l) { return l.billLineId > 0 ? l.billLineId : l.feeLineId; };
        return first(a) != first(b) ? first(a) < first(b) : a.requestNum.trimmed().toLongLong() < b.requestNum.trimmed().toLongLong();
    });
    // Both ids of a line are claimed. Members of one profile share an exam line, so the same id
    // can stand in this list more than once.
    QList<qint64> ids;
    for (const TaggedLine& l : lines) {
        if (l.billLineId > 0)
            ids << l.billLineId;
        if (l.feeLineId > 0)
            ids << l.feeLineId;
    }
    // Nothing billed, nothing to claim: the patient is not looked up.
    if (ids.isEmpty())
        return lines;
    // MAX answers null for a slip without request lines, which reads as empty text, and then no
    // claim is made.
    const QString idNum = c.scalar(L("SELECT MAX(IdNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ?"), {chargeSlip}).toString().trimmed();
    if (!idNum.isEmpty())
        databases::claimBillLines(c, idNum, ids);
    return lines;
}

CancelOutcome cancelRequests(db::Connection& c, const CancelRun& run)
{
    CancelOutcome out;
    const QString slip = run.chargeSlip.trimmed();
    const QString reason = run.reason.trimmed();
    // Tested before the transaction opens, so a refused run has touched no row.
    if (!run.clearance.grants(clearanceDept(), clearanceRight())) {
        out.error = L("A cancellation needs the clearance of a supervisor.");
        return out;
    }
    const QString supervisor = run.clearance.supervisor();
    try {
        withOneRetry(c, [&] {
            // The body may run twice. Without this reset a retry would report the requests and
            // messages of the attempt that was rolled back.
            out = CancelOutcome();
            db::Transaction tx(c);
            // A profile's siblings join the tagged lines; the run's bill lines
            // are claimed before any request line, in the order of their ids.
            // The slip's posting is matched once for both.
            const QHash<qint64, databases::RequestBillLines> posted = databases::requestBillLines(c, slip);
            // Siblings must join before the claim, or their bill lines would be left out of it.
            // Both steps finish before the first request is reversed.
            const QList<TaggedLine> lines = inClaimOrder(c, slip, withProfileSiblings(c, slip, run.lines, {}, &posted), &posted);
            for (const TaggedLine& line : lines) {
                // A profile's members refused for one reason say it once.
                const auto passOver = [&](const QString& why) {
                    if (!out.passedOver.contains(why))
                        out.passedOver << why;
                };
                // Relies on the status handed in with the line. Siblings added above cannot have
                // it, as their status is limited to the taggable codes.
                if (line.status == L("W")) {
                    passOver(L("Cannot cancel requests with result."));
                    continue;
                }
                const QString request = line.requestNum.trimmed();
                // The procedure answers a row: Cancelled equal to 1 confirms the reversal,
                // otherwise its Message is the reason told to the user. A refused line does not
                // stop the run.
                const db::Recordset answer =
                    c.call(L("Laboratory..Lab_Cancel_Requests"), {run.cash ? L("Y") : L("N"), request, slip, supervisor, line.requestDate.trimmed(),
                                                                  line.billLineId, line.feeLineId});
                if (answer.isEmpty() || answer.first().integer(L("Cancelled")) != 1) {
                    passOver(answer.isEmpty() ? QString() : answer.first().text(L("Message")));
                    continue;
                }
                // The reason is stored only after the reversal is confirmed. Cash runs pass a
                // fourth argument; the others leave it out altogether.
                QVariantList reasonArgs{request, run.employee, reason};
                if (run.cash)
                    reasonArgs << L("C");
                c.call(L("Laboratory..Lab_Cancel_Requests_reason"), reasonArgs);
                out.cancelled << request;
            }
            // Refused lines do not prevent the commit, so a run may succeed in part, with
            // cancelled and passedOver both filled.
            tx.commit();
        });
    } catch (const db::DbError& e) {
        // Drops the numbers gathered before the failure, since their reversals were not committed.
        out = CancelOutcome();
        out.error = e.description();
        return out;
    }
    // The log follows the commit and names every request it took back.
    const QString logUser = run.logUser.isEmpty() ? run.employee + L("-") + supervisor + L(" ") : run.logUser;
    // With the default separator, slip 5001 and request 301 log as "CANCEL REQUESTS 5001-301".
    for (const QString& request : out.cancelled)
        LogUserUpdate(c, logUser, L("CANCEL REQUESTS ") + run.chargeSlip + run.logSeparator + request);
    return out;
}

int updateORNumber(db::Connection& c, const QString& chargeSlip, const QString& orNumber, const QString& employee)
{
    // The update and its log entry share this transaction, so the receipt number does not change
    // without its log line. Leaving early for an unknown slip commits nothing.
    db::Transaction tx(c);
    const int n = c.execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = ? WHERE RefNum = ?"), {orNumber.trimmed(), chargeSlip.trimmed()});
    if (n == 0)
        return 0;   // an unknown slip: nothing changed, nothing logged
    LogUserUpdate(c, employee, L("UPDATE ORNUM ") + chargeSlip);
    tx.commit();
    return n;
}

} // namespace lab::corrections
