/*
 * Takes a pending station line for a charge slip and, when that fails, finds out why. The
 * conditional write comes first and decides alone; the status is read only afterwards, to choose
 * between the refusals. Reading first and writing later would let two workstations both see the
 * line as pending.
 */
#include "charging/posting/stationclaim.h"
#include "databases/postingwrites.h"
#include "databases/requestrules.h"

namespace lab::posting {

using databases::cancellationNoticeCode;

ClaimOutcome claimStationLine(db::Connection& c, const databases::StationClaimRow& claim)
{
    // Outside a transaction the claim would stay in place even if the posting after it failed.
    if (!c.inTransaction())
        throw db::DbError(QStringLiteral("A station request is claimed inside the posting's transaction."));
    if (claim.refNum.trimmed().isEmpty())
        throw db::DbError(QStringLiteral("The charge slip number is missing."));
    const QString number = claim.requestNum.trimmed();
    if (number.isEmpty())
        return ClaimOutcome::NotFound;
    // One row written means the line was still pending and now belongs to this slip.
    if (databases::writeStationClaim(c, claim) == 1)
        return ClaimOutcome::Claimed;
    // Cancellation notices are excluded so that a notice's row is not taken for the request line
    // itself.
    const db::Recordset rs = c.query(QStringLiteral("SELECT COALESCE(RecordStatus, '') AS RecordStatus FROM STATION..tbNurseCommunicationFile "
                                                    "WHERE RequestNum = ? AND IdNum = ? AND ItemID <> ?"),
                                     {number, claim.idNum.trimmed(), cancellationNoticeCode()});
    if (rs.isEmpty())
        return ClaimOutcome::NotFound;
    // Any status other than the revoked one counts as Processed, an empty or null one included,
    // since the write above has already failed to take the line.
    return rs.first().text(QStringLiteral("RecordStatus")).trimmed().compare(databases::stationRevokedStatus(), Qt::CaseInsensitive) == 0
               ? ClaimOutcome::Cancelled
               : ClaimOutcome::Processed;
}

ClaimOutcome claimStationLine(db::Connection& c, const QString& requestNum, const QString& idNum, const QString& refNum,
                              const QString& employeeCode, const QDateTime& when)
{
    return claimStationLine(c, databases::StationClaimRow{requestNum, idNum, refNum, employeeCode, QString(), when});
}

QString claimMessage(ClaimOutcome outcome)
{
    switch (outcome) {
    case ClaimOutcome::Processed: return databases::processedMessage();
    case ClaimOutcome::Cancelled: return databases::cancelledMessage();
    default: return QString();
    }
}

} // namespace lab::posting
