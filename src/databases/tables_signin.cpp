// Tables of the suite's sign-in and supervisor check.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addSignInTables(QList<Table>& t)
{
    // Wrong sign-ins in a row per employee code as typed (known or not);
    // a right one clears the row. Failed attempts themselves are written to
    // the user-action log, where the user-logs window shows them.
    t << Table{QStringLiteral("PASSWORD"), QStringLiteral("tbSignInFailures"),
               {text(QStringLiteral("EmployeeCode")), integer(QStringLiteral("Failures"), QStringLiteral("0")),
                datetime(QStringLiteral("LastFailure"))},
               {QStringLiteral("EmployeeCode")}, {}};
}

} // namespace lab::databases
