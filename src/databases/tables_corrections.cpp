// Tables of the cancellations: who took a charged request back and why, and
// the admissions whose billed charges may still be cancelled.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addCorrectionTables(QList<Table>& t)
{
    // One row per cancelled laboratory master line (its RequestNum), written
    // with the line's "R": when, under which supervisor's clearance, by whom,
    // the reason and "C" when the patient paid cash. The key lets a line be
    // cancelled once only, whichever workstation comes first.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabCancellation"),
               {text(QStringLiteral("RequestNum")), text(QStringLiteral("RefNum")), datetime(QStringLiteral("CancelledDate")),
                text(QStringLiteral("SupervisorID")), text(QStringLiteral("EmployeeCode")), text(QStringLiteral("Reason")),
                text(QStringLiteral("CashFlag"))},
               {QStringLiteral("RequestNum")},
               {Index{{QStringLiteral("RefNum")}}}};

    // Admissions the billing department allows to have charges cancelled
    // although their account is billed or closed.
    t << Table{QStringLiteral("BILLING"), QStringLiteral("tbBillCancelPermission"),
               {text(QStringLiteral("IdNum")), text(QStringLiteral("GrantedBy")), datetime(QStringLiteral("GrantedDate"))},
               {QStringLiteral("IdNum")}, {}};
}

} // namespace lab::databases
