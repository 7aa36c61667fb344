#include "corrections/cancellation.h"

#include "databases/billreversal.h"

#include "platform/core/requeststatus.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

#include <QSet>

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

PanelRules requestCancellationRules()
{
    return PanelRules{{L("X"), L("P"), QString()}, true, true, true};
}

PanelRules olderCancellationRules()
{
    return PanelRules{{L("X"), L("P"), QString()}, false, false, false, false};
}

bool isTaggable(const PanelRules& rules, const QString& code)
{
    for (const QString& c : rules.taggableCodes)
        if (c == code)
            return true;
    return false;
}

bool cancelCommandEnabled(const PanelRules& rules, bool anyTagged, const QString& reason)
{
    if (!anyTagged)
        return false;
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
    return patientType == L("Cash Patient") || patientType == L("In Patient - Cash");
}

QList<TaggedLine> withProfileSiblings(db::Connection& c, const QString& chargeSlip, const QList<TaggedLine>& tagged,
                                      const QStringList& statuses)
{
    const QStringList allowed = statuses.isEmpty() ? requestCancellationRules().taggableCodes : statuses;
    QList<TaggedLine> out = tagged;
    QSet<QString> have;
    for (const TaggedLine& t : tagged)
        have.insert(t.requestNum.trimmed());
    for (const TaggedLine& t : tagged) {
        bool isNumber = false;
        const qint64 n = t.requestNum.trimmed().toLongLong(&isNumber);
        if (!isNumber)
            continue;
        const db::Recordset siblings = c.query(
            L("SELECT s.RequestNum, COALESCE(s.RequestStatus, '') AS RequestStatus, s.RequestDate FROM LABORATORY..tbLabMaster m "
              "JOIN LABORATORY..tbLabMaster s ON s.RefNum = m.RefNum AND s.ProfileID = m.ProfileID "
              "WHERE m.RequestNum = ? AND m.RefNum = ? AND COALESCE(m.ProfileID, '') <> '' ORDER BY s.RequestNum"),
            {n, chargeSlip.trimmed()});
        for (const db::Row s : siblings) {
            const QString num = s.text(L("RequestNum")).trimmed();
            if (have.contains(num) || !allowed.contains(s.text(L("RequestStatus")).trimmed()))
                continue;
            have.insert(num);
            out << TaggedLine{num, s.text(L("RequestStatus")), s.text(L("RequestDate"))};
        }
    }
    return out;
}

QHash<QString, OpenRequest> openRequests(db::Connection& c, const QString& chargeSlip)
{
    QHash<QString, OpenRequest> out;
    const QString slip = chargeSlip.trimmed();
    const db::Recordset masters = c.query(L("SELECT RequestNum, ItemID, COALESCE(ProfileID, '') AS ProfileID, IdNum FROM LABORATORY..tbLabMaster "
                                            "WHERE RefNum = ? ORDER BY RequestNum"),
                                          {slip});
    // The bill key of each line: its profile, else its exam when no other
    // line of the slip bills the same exam.
    QHash<QString, int> keyCount;
    for (const db::Row r : masters) {
        const QString profile = r.text(L("ProfileID")).trimmed();
        if (profile.isEmpty())
            ++keyCount[r.text(L("ItemID")).trimmed()];
    }
    QHash<QString, std::optional<Money>> billed;   // by key: open amount, or none when not billed
    for (const db::Row r : masters) {
        const QString profile = r.text(L("ProfileID")).trimmed();
        const QString key = profile.isEmpty() ? r.text(L("ItemID")).trimmed() : profile;
        if (profile.isEmpty() && keyCount.value(key) != 1)
            continue;
        OpenRequest o{profile, !billed.contains(key), Money()};
        if (o.first) {
            const QList<databases::ChargedBillLine> lines =
                databases::chargedBillLines(c, r.text(L("IdNum")).trimmed(), slip, key, databases::BillLineKind::Exam, false);
            std::optional<Money> open;
            if (!lines.isEmpty()) {
                open = Money();
                for (const databases::ChargedBillLine& l : lines)
                    *open += l.openAmount;
            }
            billed.insert(key, open);
        }
        const std::optional<Money> open = billed.value(key);
        if (!open)
            continue;
        o.openAmount = o.first ? *open : Money();
        out.insert(r.text(L("RequestNum")).trimmed(), o);
    }
    return out;
}

CancelOutcome cancelRequests(db::Connection& c, const CancelRun& run)
{
    CancelOutcome out;
    const QString slip = run.chargeSlip.trimmed();
    const QString reason = run.reason.trimmed();
    try {
        db::Transaction tx(c);
        for (const TaggedLine& line : withProfileSiblings(c, slip, run.lines)) {
            if (line.status == L("W")) {
                out.passedOver << L("Cannot cancel requests with result.");
                continue;
            }
            const QString request = line.requestNum.trimmed();
            const db::Recordset answer = c.call(L("Laboratory..Lab_Cancel_Requests"),
                                                {run.cash ? L("Y") : L("N"), request, slip, run.supervisor, line.requestDate.trimmed()});
            if (answer.isEmpty() || answer.first().integer(L("Cancelled")) != 1) {
                out.passedOver << (answer.isEmpty() ? QString() : answer.first().text(L("Message")));
                continue;
            }
            QVariantList reasonArgs{request, run.employee, reason};
            if (run.cash)
                reasonArgs << L("C");
            c.call(L("Laboratory..Lab_Cancel_Requests_reason"), reasonArgs);
            out.cancelled << request;
        }
        tx.commit();
    } catch (const db::DbError& e) {
        out.cancelled.clear();
        out.error = e.description();
        return out;
    }
    // The log follows the commit and names every request it took back.
    const QString logUser = run.logUser.isEmpty() ? run.employee + L("-") + run.supervisor + L(" ") : run.logUser;
    for (const QString& request : out.cancelled)
        LogUserUpdate(c, logUser, L("CANCEL REQUESTS ") + run.chargeSlip + run.logSeparator + request);
    return out;
}

int updateORNumber(db::Connection& c, const QString& chargeSlip, const QString& orNumber, const QString& employee)
{
    db::Transaction tx(c);
    const int n = c.execute(L("UPDATE LABORATORY..tbLabMaster SET ORNum = ? WHERE RefNum = ?"), {orNumber.trimmed(), chargeSlip.trimmed()});
    if (n == 0)
        return 0;   // an unknown slip: nothing changed, nothing logged
    LogUserUpdate(c, employee, L("UPDATE ORNUM ") + chargeSlip);
    tx.commit();
    return n;
}

} // namespace lab::corrections
