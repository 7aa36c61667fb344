// Tables that the report launchers and their dialogs read.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addReportLauncherTables(QList<Table>& t)
{
    // The sections a date-range report can be limited to (the parameter
    // dialog's section list), listed by Code. For the readers' fee sharing
    // each is a readers'-fee section: LabSections lists the laboratory
    // section codes it covers (separated by commas) and ReaderShare the
    // reader's share of each fee in per cent (the hospital keeps the rest).
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tblabRFsections"),
               {text(QStringLiteral("Code")), text(QStringLiteral("SectionName")), text(QStringLiteral("LabSections")),
                decimal(QStringLiteral("ReaderShare"), 5, 2, QStringLiteral("0"))},
               {QStringLiteral("Code")}, {}};
}

} // namespace lab::databases
