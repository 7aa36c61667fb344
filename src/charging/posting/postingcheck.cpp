#include "charging/posting/postingcheck.h"
#include "databases/requestrules.h"

namespace lab::posting {

PostedCounts countPostedLine(db::Connection& c, const QString& idNum, const QString& refNum, const QString& itemId)
{
    const QString id = idNum.trimmed(), ref = refNum.trimmed(), item = itemId.trimmed();
    const db::Recordset rs = c.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM LABORATORY..tbLabMaster WHERE IdNum = ? AND RefNum = ? AND ItemID = ?) "
                                                    "AS ReqCount, (SELECT COUNT(*) FROM %1 WHERE IdNum = ? AND RefNum = ? AND ItemID = ?) AS BReqCount")
                                         .arg(databases::billTableFor(idNum)),
                                     {id, ref, item, id, ref, item});
    PostedCounts counts;
    counts.masterLines = int(rs.first().integer(QStringLiteral("ReqCount")));
    counts.billLines = int(rs.first().integer(QStringLiteral("BReqCount")));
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
