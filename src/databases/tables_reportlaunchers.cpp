// Tables that the report launchers and their dialogs read.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addReportLauncherTables(QList<Table>& t)
{
    // The sections a date-range report can be limited to (the parameter
    // dialog's section list), listed by Code.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tblabRFsections"),
               {text(QStringLiteral("Code")), text(QStringLiteral("SectionName"))},
               {QStringLiteral("Code")}, {}};
}

} // namespace lab::databases
