// Tables of the patient's account at the laboratory: the discharge notices
// that the wards address to the laboratory's workstations.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addAccountTables(QList<Table>& t)
{
    // One row per discharge notice a nursing station sends a department.
    // Addressee is the Windows user of the workstation it is meant for, or
    // empty for every workstation of the department. A notice is open until
    // ClearDate is set; UserID, ClearRemarks and ClearedAt then tell who
    // cleared it, why, and from which workstation user. The workstations poll by department and addressee for open
    // notices, so that index leads with those columns.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabDischargeNotice"),
               {identity(QStringLiteral("NoticeID")), text(QStringLiteral("IdNum")), text(QStringLiteral("DepartmentID"), QStringLiteral("'LB'")),
                text(QStringLiteral("Addressee"), QStringLiteral("''")), datetime(QStringLiteral("NoticeDate")),
                datetime(QStringLiteral("OrderedDate")), text(QStringLiteral("DischargeNurse")), text(QStringLiteral("Remarks")),
                datetime(QStringLiteral("ClearDate")), text(QStringLiteral("UserID")), text(QStringLiteral("ClearRemarks")),
                text(QStringLiteral("ClearedAt"))},
               {},
               {Index{{QStringLiteral("DepartmentID"), QStringLiteral("Addressee"), QStringLiteral("ClearDate")}},
                Index{{QStringLiteral("IdNum")}}}};
}

} // namespace lab::databases
