// Procedures and functions the report callers need.
#include "databases/databases.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

void registerReportProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The name of an employee for the log viewer and the print-outs: MedTech,
    // empty for an unknown code.
    r.add({QStringLiteral("LABORATORY.fn_LabGetMedTech"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               Recordset rs({QStringLiteral("MedTech")});
               const QVariant name = c.scalar(QStringLiteral("SELECT EmployeeName FROM PASSWORD..tbEmployee WHERE EmployeeCode = ?"),
                                              {a.text(0)});
               rs.appendRow({db::variantToText(name)});
               return rs;
           }});
}

} // namespace lab::databases
