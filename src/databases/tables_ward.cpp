// Tables of ward request processing that no other subsystem describes: the
// patient's second record (VIP mark and admission type) kept by registration.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addWardTables(QList<Table>& t)
{
    // One row per registration, written by the registration module. VIP is a
    // bit (NULL when registration never set it); AdmissionTypeID the kind of
    // admission (the fee rules of some sites read it).
    t << Table{QStringLiteral("PATIENT_DATA"), QStringLiteral("tbPatient2"),
               {text(QStringLiteral("IdNum")), flag(QStringLiteral("VIP"), QString()), text(QStringLiteral("AdmissionTypeID"))},
               {QStringLiteral("IdNum")}, {}};
}

} // namespace lab::databases
