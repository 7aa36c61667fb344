#include "charging/posting/postingcheck.h"
#include "databases/requestrules.h"

namespace lab::posting {

PostedCounts countPostedLine(db::Connection& c, const QString& idNum, const QString& refNum, const QString& itemId)
{
    const QVariantList key{idNum.trimmed(), refNum.trimmed(), itemId.trimmed()};
    PostedCounts counts;
    counts.masterLines = c.scalar(QStringLiteral("SELECT COUNT(*) AS ReqCount FROM LABORATORY..tbLabMaster "
                                                 "WHERE IdNum = ? AND RefNum = ? AND ItemID = ?"),
                                  key)
                             .toInt();
    counts.billLines = c.scalar(QStringLiteral("SELECT COUNT(*) AS BReqCount FROM %1 WHERE IdNum = ? AND RefNum = ? AND ItemID = ?")
                                    .arg(databases::billTableFor(idNum)),
                                key)
                           .toInt();
    return counts;
}

QStringList incompleteLines(db::Connection& c, const QString& idNum, const QString& refNum, const QStringList& itemIds)
{
    QStringList missing;
    for (const QString& item : itemIds)
        if (!countPostedLine(c, idNum, refNum, item).complete())
            missing << item.trimmed();
    return missing;
}

} // namespace lab::posting
