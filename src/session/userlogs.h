#pragma once

// The user-action log viewer's work without widgets: the search of the
// laboratory's log lines and the per-user work table its print-out reads.

#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace lab {

struct UserLogCriteria {
    QDate start;
    QDate end;        // included up to its last second
    QString search;   // found anywhere in the remarks, as typed (% and _ are text)
    QString userId;   // when not blank, the lines of that user only
};

// One line of the list, as shown.
struct UserLogLine {
    QString date;      // MM/dd/yyyy hh:mm AP
    QString userId;
    QString remarks;
    QString hostName;
    QString userName;  // the employee's name without the "(SGD.)" mark
};

// The laboratory's ("LB") log lines of the criteria that have remarks,
// oldest first: Userid, Department, transdate, Remarks, HostName.
db::Recordset searchUserLogs(db::Connection& c, const UserLogCriteria& criteria);

// Turns one row of the search into a list line; names are looked up once per
// user through Laboratory..fn_LabGetMedTech and kept in cache.
UserLogLine userLogLine(db::Connection& c, const db::Row& row, QHash<QString, QString>& nameCache);

// Removes every "(SGD.)" from a name (the space before it stays).
QString withoutSignedMark(const QString& name);

// Replaces the signed-in user's rows of Laboratory..tbTempUserLogs with the
// lines, in their order, inside one transaction (rolled back on failure).
// between runs before each line (the window lets its events run there).
void fillUserLogPrintTable(db::Connection& c, const QString& ownerCode, const QList<UserLogLine>& lines,
                           const std::function<void()>& between = {});

} // namespace lab
