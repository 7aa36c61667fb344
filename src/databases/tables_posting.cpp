// Tables of the charge posting that every charging window shares.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addPostingTables(QList<Table>& t)
{
    // Every charge-slip and assessment number handed out, whatever scheme
    // drew it. The per-user series and the plain counter both print "C…L"
    // from counters of their own; the key on Number lets only one draw have
    // a number, so two postings can never share one. Rows stay: numbers are
    // never given back.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabNumberReservation"),
               {text(QStringLiteral("Number")), text(QStringLiteral("Scheme")), text(QStringLiteral("EmployeeCode")),
                datetime(QStringLiteral("ReservedOn"))},
               {QStringLiteral("Number")}, {}};
}

} // namespace lab::databases
