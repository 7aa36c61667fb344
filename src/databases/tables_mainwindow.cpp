// Tables that only the main window reads: the workstations' login rows and
// the saying and verse of each day of the year.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addMainWindowTables(QList<Table>& t)
{
    // One row per workstation user (the operating-system user name): whether
    // the workstation receives ward requests ("N" none, "B" the blood bank's
    // reception, anything else the laboratory's) and may register walk-ins.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabUserLogin"),
               {text(QStringLiteral("WindowsUser")), text(QStringLiteral("Reception"), QStringLiteral("'L'")),
                flag(QStringLiteral("AllowWalkIn"))},
               {QStringLiteral("WindowsUser")}, {}};

    // A saying and a verse for each day, keyed by "MM/dd".
    t << Table{QStringLiteral("BUILD_FILE"), QStringLiteral("tbCosaying"),
               {text(QStringLiteral("mday")), text(QStringLiteral("saying")), text(QStringLiteral("verse"))},
               {QStringLiteral("mday")}, {}};
}

} // namespace lab::databases
