/*
 * Reads the laboratory's user-action log and copies a chosen list of lines into a work table for
 * printing. Rows from searchUserLogs go one at a time through userLogLine, which adds the
 * employee's name with the help of a cache the caller owns. The finished lines then go to
 * fillUserLogPrintTable, which stores them under the owner's code.
 */
#include "session/userlogs.h"

#include "platform/db/likepattern.h"
#include "platform/db/transaction.h"
#include "platform/core/text.h"

#include <QLocale>

namespace lab {

db::Recordset searchUserLogs(db::Connection& c, const UserLogCriteria& criteria)
{
    QString sql = QStringLiteral(
        "SELECT Userid, Department, transdate, Remarks, HostName FROM BUILD_FILE..tbBuild_LogUserUpdate "
        "WHERE Department = 'LB' AND transdate BETWEEN ? AND ? AND Remarks LIKE ? ESCAPE '!'");
    // The dates widen to whole days, so one date as both start and end covers 00:00:00 to
    // 23:59:59. A null remark does not match LIKE, even when the search text is empty.
    QVariantList params{QDateTime(criteria.start, QTime(0, 0, 0)), QDateTime(criteria.end, QTime(23, 59, 59)),
                        QLatin1Char('%') + db::likeEscaped(criteria.search) + QLatin1Char('%')};
    if (!criteria.userId.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND Userid = ?");
        params << criteria.userId;
    }
    // LogID settles the order of lines logged at the same time.
    sql += QStringLiteral(" ORDER BY transdate ASC, LogID ASC");
    return c.query(sql, params);
}

QString withoutSignedMark(const QString& name)
{
    QString s = name;
    s.remove(QStringLiteral("(SGD.)"));
    return s;
}

UserLogLine userLogLine(db::Connection& c, const db::Row& row, QHash<QString, QString>& nameCache)
{
    UserLogLine l;
    const QDateTime when = row.dateTime(QStringLiteral("transdate"));
    l.date = when.isValid() ? text::dateTimeText(when) : row.text(QStringLiteral("transdate"));
    l.userId = row.text(QStringLiteral("Userid"));
    l.remarks = row.text(QStringLiteral("Remarks"));
    l.hostName = row.text(QStringLiteral("HostName"));
    // Ids that differ only in case or outer blanks, such as " ab1" and "AB1", share one cache
    // entry.
    const QString key = l.userId.trimmed().toUpper();
    auto it = nameCache.constFind(key);
    if (it == nameCache.constEnd()) {
        const db::Recordset rs = c.call(QStringLiteral("Laboratory.dbo.fn_LabGetMedTech"), {l.userId});
        // An empty name is cached too, so an unknown user is not looked up again for the next
        // line.
        it = nameCache.insert(key, rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("MedTech")));
    }
    l.userName = withoutSignedMark(it.value());
    return l;
}

void fillUserLogPrintTable(db::Connection& c, const QString& ownerCode, const QList<UserLogLine>& lines,
                           const std::function<void()>& between)
{
    db::Transaction tx(c);
    c.execute(QStringLiteral("DELETE FROM Laboratory..tbTempUserLogs WHERE OwnerID = ?"), {ownerCode});
    int n = 0;
    for (const UserLogLine& l : lines) {
        // The list is held by reference, so whatever runs here must leave it unchanged.
        if (between)
            between();
        // LineNumber starts at 1 and carries the list's order into the table.
        c.execute(QStringLiteral("INSERT INTO Laboratory..tbTempUserLogs (OwnerID, LineNumber, UserID, Department, Remarks, HostName, "
                                 "TransDate, UserName) VALUES (?, ?, ?, 'LB', ?, ?, ?, ?)"),
                  {ownerCode, ++n, l.userId, l.remarks, l.hostName, l.date, l.userName});
    }
    tx.commit();
}

} // namespace lab
