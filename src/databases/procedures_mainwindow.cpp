// Procedures that the main window calls.
#include "databases/databases.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

void registerMainWindowProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The workstation's login row: Reception, AllowWalkIn.
    r.add({QStringLiteral("LABORATORY.Lab_GetUserLogin"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT WindowsUser, Reception, AllowWalkIn FROM Laboratory..tbLabUserLogin WHERE WindowsUser = ?"),
                              {a.text(0)});
           }});
}

} // namespace lab::databases
