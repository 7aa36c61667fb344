/*
 * Turns status-list, release and deletion requests into database calls on the caller's connection.
 * A release sends each line through writeRelease inside one transaction and logs only the lines
 * that were written. A deletion takes the line that lookUpRequest filled, checks it, reads its
 * reagents and then writes inside a transaction of its own. A release line that cannot be written
 * comes back in the outcome, whereas an unmet condition of a deletion is thrown as DbError.
 */
#include "results/releasecore.h"
#include "charging/posting/chargeslipnumbers.h"
#include "platform/core/requeststatus.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

namespace lab::results {

namespace {
QString L(const char* s) { return QLatin1String(s); }

// Trims and ignores case, so " w " counts as a result and an empty status does not. The tagging
// SQL in writeRelease spells out the same two letters, so the two lists have to change together.
bool hasResult(const QString& status)
{
    const QString s = status.trimmed().toUpper();
    return s == L("W") || s == L("V");
}

QString lineKey(const ReleaseLine& l) { return l.refNum + L("/") + l.stationRequestNum; }

// One station line's release columns, conditional on the line: exactly one
// row or none (refused); more is a fault of the station's data.
bool writeRelease(db::Connection& c, const ReleaseLine& l, bool tag, const QString& employee)
{
    // Both forms store the employee, so after an untag LabReleaseUser names whoever untagged the
    // line.
    QString sql = tag ? L("UPDATE STATION..tbNurseCommunicationFile SET forLabRelease = 1, LabReleaseDate = getdate(), LabReleaseUser = ? ")
                      : L("UPDATE STATION..tbNurseCommunicationFile SET forLabRelease = 0, LabReleaseDate = NULL, LabReleaseUser = ? ");
    sql += L("WHERE IdNum = ? AND ReferenceNum = ? AND RequestNum = ?");
    // Bound by position: the employee fills the SET clause, the other three the WHERE clause in
    // its order.
    QVariantList params{employee, l.idNum.trimmed(), l.refNum.trimmed(), l.stationRequestNum.trimmed()};
    if (tag) {
        // Only a result that exists and is not cancelled is released.
        sql += L(" AND EXISTS (SELECT 1 FROM LABORATORY..tbLabMaster m WHERE m.NurseRequestNum = ? AND m.RefNum = ? AND m.IdNum = ? "
                 "AND m.RequestStatus IN ('W', 'V'))");
        // These follow the subquery's order of request, reference and ID, which is not the order
        // of the outer WHERE.
        params << l.stationRequestNum.trimmed() << l.refNum.trimmed() << l.idNum.trimmed();
    }
    // An empty request number identifies no single station line, so the update is not run and the
    // line counts as refused.
    if (l.stationRequestNum.trimmed().isEmpty())
        return false;
    const int n = c.execute(sql, params);
    // Throwing here leaves releaseLines before its commit, so the surplus rows just updated are
    // not kept.
    if (n > 1)
        throw db::DbError(QStringLiteral("Request %1 names %2 station lines.").arg(lineKey(l)).arg(n));
    return n == 1;
}
} // namespace

QString sectionArgument(const QString& comboText, bool itemSelected)
{
    const QString t = comboText.trimmed();
    // Text typed into the box without choosing an item counts as no section.
    if (t.isEmpty() || !itemSelected)
        return QString();
    // "3. Chemistry" gives "3"; a text that begins with the full stop gives an empty section.
    const int dot = int(t.indexOf(QLatin1Char('.')));
    return (dot < 0 ? t : t.left(dot)).trimmed();
}

QString requestStatusName(const QString& letter)
{
    // Request Status names every letter, in either case, and its legend
    // calls a charged line "Processed".
    requeststatus::Words words;
    words.charged = QStringLiteral("Processed");
    words.readersFee = QStringLiteral("Reader's Fee");
    words.verified = true;
    words.creditMemo = true;
    words.anyCase = true;
    return requeststatus::word(letter, words).value_or(letter.trimmed());
}

db::Recordset requestStatus(db::Connection& c, const QDate& first, const QDate& last, const QString& lastName, const QString& section,
                            bool opening)
{
    QVariantList args{first, last, lastName, section};
    // Later searches send four arguments, not a fifth empty one.
    if (opening)
        args << L("1");
    return c.call(L("Laboratory..Lab_RequestStatus"), args);
}

bool taggable(const QString& status, const QString& stationRequestNum, const QString& tagged)
{
    // The tagged text must read exactly "True" after trimming to block a line; an empty one counts
    // as not tagged.
    return hasResult(status) && !stationRequestNum.trimmed().isEmpty() && tagged.trimmed() != L("True");
}

ReleaseOutcome releaseLines(db::Connection& c, const QList<ReleaseLine>& ticked, bool tag, const ReleaseLine* autoUntag,
                            const QString& employee)
{
    ReleaseOutcome out;
    QStringList logs;
    db::Transaction tx(c);
    for (const ReleaseLine& l : ticked) {
        // A refused line does not stop the batch: with three lines ticked and the second matching
        // no row, done ends at 2, refused holds one key and the commit still happens.
        if (!writeRelease(c, l, tag, employee)) {
            out.refused << lineKey(l);
            continue;
        }
        ++out.done;
        logs << (tag ? L("Tagged patient for release ") : L("Untagged patient for release ")) + lineKey(l);
    }
    if (autoUntag) {
        // Always an untag, whatever the tag argument says, and reported by its own flag instead of
        // being added to done.
        if (writeRelease(c, *autoUntag, false, employee)) {
            out.autoUntagged = true;
            logs << L("Automatically untagged patient ") + lineKey(*autoUntag);
        } else {
            out.refused << lineKey(*autoUntag);
        }
    }
    // Logged after all updates but before the commit, so a release that is rolled back takes its
    // log rows with it.
    for (const QString& log : logs)
        LogUserUpdate(c, employee, log);
    tx.commit();
    return out;
}

WrongResultLine lookUpRequest(db::Connection& c, const QString& typed)
{
    WrongResultLine l;
    const db::Recordset rs = c.call(L("LABORATORY..Lab_getRequest"), {typed.trimmed()});
    // The default line has found false, which deleteWrongResult refuses.
    if (rs.isEmpty())
        return l;
    const db::Row r = rs.first();
    l.found = true;
    l.requestNum = r.text(L("RequestNum")).trimmed();
    l.transDate = r.text(L("ConvertedDate"));
    l.exam = r.text(L("LabExam"));
    l.patientName = r.text(L("PatientName"));
    l.refNum = r.text(L("RefNum"));
    l.idNum = r.text(L("IdNum"));
    l.hospNum = r.text(L("HospNum"));
    l.labExamID = r.text(L("LabExamID"));
    l.status = r.text(L("RequestStatus"));
    return l;
}

DeletionOutcome deleteWrongResult(db::Connection& c, const WrongResultLine& line, const QString& remarks, const QString& employee)
{
    if (!line.found)
        throw db::DbError(QStringLiteral("Look the request number up first."));
    if (remarks.trimmed().isEmpty())
        throw db::DbError(QStringLiteral("Please enter the reason for deleting the result."));
    if (!hasResult(line.status))
        throw db::DbError(QStringLiteral("Request %1 has no result to delete.").arg(line.requestNum));

    DeletionOutcome out;
    // Read ahead of the transaction because these rows decide whether a memo number is drawn; the
    // same rows later become the stock cards.
    const db::Recordset reagents = c.call(L("Laboratory..Lab_CheckReagents"), {line.refNum, line.idNum, line.requestNum});
    // The credit memo is drawn before the save and never given back.
    if (!reagents.isEmpty())
        out.creditMemo = posting::drawChargeSlipNumber(c, posting::ChargeSlipScheme::ReagentCreditMemo);

    db::Transaction tx(c);
    c.call(L("Lab_DeleteWrongResult"), {line.requestNum});
    c.call(L("Lab_SaveDeletedResultRemarks"),
           {line.requestNum, remarks.trimmed(), line.hospNum, employee, line.labExamID, line.transDate, line.refNum, c.serverNow()});
    c.call(L("Lab_SaveAuditTrail"), {line.requestNum, line.idNum, L("DeleteWrongResult"), employee});
    // Taken once, so that all stock cards of one deletion carry the same time.
    const QDateTime today = c.serverNow();
    for (const db::Row r : reagents) {
        // The arguments go by position. Quantity and amount are passed on as the reagent row holds
        // them, and each card carries the same memo: three reagent rows give three cards under one
        // credit memo number.
        AddStockCard(c, {L("PC"), r.text(L("HospNum")), r.text(L("IdNum")), r.text(L("ItemID")), today, L("LX"), r.text(L("RefNum")),
                         r.value(L("Quantity")), 0, r.value(L("Amount")), employee, L(" "), QString(), L("C"), employee,
                         r.text(L("locationid")), r.text(L("locationid")), L("OPD"), QString(), QString(), L("I"), 0, 2, out.creditMemo, 0,
                         QString(), QString(), QString(), 1, 0, QString(), QString(), QString()});
        ++out.stockCards;
    }
    LogUserUpdate(c, employee, L("DELETED RESULT ") + line.refNum + L("-") + line.requestNum);
    tx.commit();
    return out;
}

} // namespace lab::results
