// Tables of the report runtime's callers that belong to no other subsystem:
// the user-action log viewer's print work table.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addReportTables(QList<Table>& t)
{
    // The user-action log viewer's print-out: the lines on the screen of the
    // employee OwnerID, in LineNumber order. Each workstation's user writes
    // and reads only their own rows.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbTempUserLogs"),
               {text(QStringLiteral("OwnerID")), integer(QStringLiteral("LineNumber")), text(QStringLiteral("UserID")),
                text(QStringLiteral("Department")), text(QStringLiteral("Remarks")), text(QStringLiteral("HostName")),
                text(QStringLiteral("TransDate")), text(QStringLiteral("UserName"))},
               {}, {Index{{QStringLiteral("OwnerID"), QStringLiteral("LineNumber")}}}};
}

} // namespace lab::databases
