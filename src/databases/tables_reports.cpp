// Tables of the report runtime's callers that belong to no other subsystem:
// the user-action log viewer's print work table; and the indexes the working
// lists' period look-ups need on the request path's tables.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

namespace {
void addIndex(QList<Table>& t, const char* database, const char* table, QStringList columns)
{
    for (Table& each : t)
        if (each.database.compare(QLatin1String(database), Qt::CaseInsensitive) == 0
            && each.name.compare(QLatin1String(table), Qt::CaseInsensitive) == 0) {
            each.indexes << Index{std::move(columns)};
            return;
        }
}
} // namespace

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

    // The working lists read a period of charged lines (by charge time) and
    // of station lines (by request and by processing time). The request
    // tables are described before this point.
    addIndex(t, "LABORATORY", "tbLabMaster", {QStringLiteral("RequestDate")});
    addIndex(t, "STATION", "tbNurseCommunicationFile", {QStringLiteral("RequestDate")});
    addIndex(t, "STATION", "tbNurseCommunicationFile", {QStringLiteral("ProcessedDate")});
}

} // namespace lab::databases
