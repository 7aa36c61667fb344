/*
 * Reads back what a posting left in the laboratory master and the patient's bill, without writing
 * anything. countPostedLine counts the rows of one exam, while incompleteLines takes the code sets
 * from postedItems and compares the wanted codes with them in memory.
 */
#include "charging/posting/postingcheck.h"
#include "databases/requestrules.h"

namespace lab::posting {

PostedCounts countPostedLine(db::Connection& c, const QString& idNum, const QString& refNum, const QString& itemId)
{
    const QString id = idNum.trimmed(), ref = refNum.trimmed(), item = itemId.trimmed();
    // The table name is put in with arg() because a name cannot be a bound value; the ids are
    // bound. The outer SELECT has no FROM, so it gives exactly one row, with 0 for a count that
    // finds nothing, and first() has a row to read.
    const db::Recordset rs = c.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM LABORATORY..tbLabMaster WHERE IdNum = ? AND RefNum = ? AND ItemID = ?) "
                                                    "AS ReqCount, (SELECT COUNT(*) FROM %1 WHERE IdNum = ? AND RefNum = ? AND ItemID = ?) AS BReqCount")
                                         .arg(databases::billTableFor(idNum)),
                                     {id, ref, item, id, ref, item});
    PostedCounts counts;
    counts.masterLines = int(rs.first().integer(QStringLiteral("ReqCount")));
    counts.billLines = int(rs.first().integer(QStringLiteral("BReqCount")));
    return counts;
}

PostedItems postedItems(db::Connection& c, const QString& idNum, const QString& refNum)
{
    PostedItems out;
    const QString id = idNum.trimmed(), ref = refNum.trimmed();
    // The Place mark tells which table a code came from, since UNION ALL mixes both answers.
    for (const db::Row r : c.query(QStringLiteral("SELECT 'M' AS Place, ItemID FROM LABORATORY..tbLabMaster WHERE IdNum = ? AND RefNum = ? "
                                                  "GROUP BY ItemID UNION ALL SELECT 'B' AS Place, ItemID FROM %1 WHERE IdNum = ? AND RefNum = ? "
                                                  "GROUP BY ItemID")
                                       .arg(databases::billTableFor(idNum)),
                                   {id, ref, id, ref}))
        (r.text(QStringLiteral("Place")) == QLatin1String("M") ? out.master : out.bill).insert(r.text(QStringLiteral("ItemID")).trimmed());
    return out;
}

QStringList incompleteLines(db::Connection& c, const QString& idNum, const QString& refNum, const QStringList& itemIds)
{
    const PostedItems posted = postedItems(c, idNum, refNum);
    QStringList missing;
    // A code has to stand in both sets: with A and B in the master and only A in the bill, B is
    // returned.
    for (const QString& item : itemIds)
        if (!posted.master.contains(item.trimmed()) || !posted.bill.contains(item.trimmed()))
            missing << item.trimmed();
    return missing;
}

} // namespace lab::posting
