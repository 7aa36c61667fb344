#include "charging/posting/stationclaim.h"
#include "databases/requestrules.h"

namespace lab::posting {

using databases::cancellationNoticeCode;

ClaimOutcome claimStationLine(db::Connection& c, const QString& requestNum, const QString& idNum, const QString& refNum,
                              const QString& employeeCode, const QDateTime& when)
{
    if (!c.inTransaction())
        throw db::DbError(QStringLiteral("A station request is claimed inside the posting's transaction."));
    if (refNum.trimmed().isEmpty())
        throw db::DbError(QStringLiteral("The charge slip number is missing."));
    const QString number = requestNum.trimmed();
    if (number.isEmpty())
        return ClaimOutcome::NotFound;
    const int n = c.execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = ?, ReferenceNum = ?, ProcessedDate = ?, "
                                           "ProcessedBy = ? WHERE RequestNum = ? AND IdNum = ? AND ItemID <> ? "
                                           "AND (RecordStatus IS NULL OR RecordStatus = '')"),
                            {databases::stationProcessedStatus(), refNum.trimmed(), when, employeeCode.trimmed(), number, idNum.trimmed(),
                             cancellationNoticeCode()});
    if (n == 1)
        return ClaimOutcome::Claimed;
    if (n > 1)
        throw db::DbError(QStringLiteral("The station request number %1 names more than one line.").arg(number));
    const db::Recordset rs = c.query(QStringLiteral("SELECT COALESCE(RecordStatus, '') AS RecordStatus FROM STATION..tbNurseCommunicationFile "
                                                    "WHERE RequestNum = ? AND IdNum = ? AND ItemID <> ?"),
                                     {number, idNum.trimmed(), cancellationNoticeCode()});
    if (rs.isEmpty())
        return ClaimOutcome::NotFound;
    return rs.first().text(QStringLiteral("RecordStatus")).trimmed().compare(databases::stationRevokedStatus(), Qt::CaseInsensitive) == 0
               ? ClaimOutcome::Cancelled
               : ClaimOutcome::Processed;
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
