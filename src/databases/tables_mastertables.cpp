// Tables of the remaining master files of the exam catalogue: medical
// technologists, the employees they are chosen from, turnaround times,
// antibiotics, bacteria and the default pathologist of each weekday. The
// section table is described with the session's tables.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addMasterTableTables(QList<Table>& t)
{
    // One row per medical technologist; MedTechID is the employee code.
    t << Table{QStringLiteral("BUILD_FILE"), QStringLiteral("tbCoMedTech"),
               {text(QStringLiteral("MedTechID")), text(QStringLiteral("Initial")), text(QStringLiteral("LastName")),
                text(QStringLiteral("FirstName")), text(QStringLiteral("MiddleName")), text(QStringLiteral("LicenseNo")),
                text(QStringLiteral("SectionID")), text(QStringLiteral("SectionName")), blob(QStringLiteral("Signature")),
                text(QStringLiteral("EmployeeCode")), datetime(QStringLiteral("DateUpdated"))},
               {QStringLiteral("MedTechID")}, {Index{{QStringLiteral("Initial")}}, Index{{QStringLiteral("SectionID")}}}};

    // The hospital's employees as the technologist editor reads them.
    t << Table{QStringLiteral("PASSWORD"), QStringLiteral("tbPAsswordMaster"),
               {text(QStringLiteral("EMPLOYEEID")), text(QStringLiteral("LastName")), text(QStringLiteral("FirstName")),
                text(QStringLiteral("MiddleName"))},
               {QStringLiteral("EMPLOYEEID")}, {}};

    // One turnaround-time setting per exam. Hours and minutes keep the text
    // typed (digits only, possibly empty); the cut-off times are "hh:mm AM".
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbBuildTAT"),
               {text(QStringLiteral("itemid")), text(QStringLiteral("InHours")), text(QStringLiteral("InMinutes")),
                text(QStringLiteral("OutHours")), text(QStringLiteral("OutMinutes")), text(QStringLiteral("cutoff")),
                text(QStringLiteral("resultcutoff")), text(QStringLiteral("Active"), QStringLiteral("'1'")),
                text(QStringLiteral("EmployeeCode")), datetime(QStringLiteral("DateUpdated"))},
               {QStringLiteral("itemid")}, {}};

    // Antibiotics and bacteria: whole-number codes kept as text.
    t << Table{QStringLiteral("BUILD_FILE"), QStringLiteral("tbCoAntibiotic"),
               {text(QStringLiteral("Code")), text(QStringLiteral("Description")), text(QStringLiteral("DiscPotency")),
                text(QStringLiteral("Status"), QStringLiteral("'A'")), text(QStringLiteral("GramPositive"), QStringLiteral("'0'")),
                text(QStringLiteral("GramNegative"), QStringLiteral("'0'")), text(QStringLiteral("EmployeeCode")),
                datetime(QStringLiteral("DateUpdated"))},
               {QStringLiteral("Code")}, {Index{{QStringLiteral("Description")}}}};
    t << Table{QStringLiteral("BUILD_FILE"), QStringLiteral("tbCoBacteria"),
               {text(QStringLiteral("Code")), text(QStringLiteral("Description")),
                text(QStringLiteral("Status"), QStringLiteral("'A'")), text(QStringLiteral("GramPositive"), QStringLiteral("'0'")),
                text(QStringLiteral("GramNegative"), QStringLiteral("'0'")), text(QStringLiteral("EmployeeCode")),
                datetime(QStringLiteral("DateUpdated"))},
               {QStringLiteral("Code")}, {Index{{QStringLiteral("Description")}}}};

    // The weekdays on which a doctor is the laboratory's default
    // pathologist: "|2|4|6" and "|Monday|Wednesday|Friday".
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLab_DefaultPathologist"),
               {text(QStringLiteral("doctorid")), text(QStringLiteral("DateCode")), text(QStringLiteral("DateName"))},
               {QStringLiteral("doctorid")}, {}};
}

} // namespace lab::databases
