// Tables of the counter request entry: the PhilHealth membership the
// headers show, and the accounts that are laboratory research studies.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addEntryTables(QList<Table>& t)
{
    const auto s = [](const char* n) { return QString::fromLatin1(n); };

    // The PhilHealth membership of a registration or admission, as the
    // radiology department records it ("MEMBER - EMPLOYED", ...).
    t << Table{s("RADIOLOGY"), s("tbRadioPHMembership"),
               {text(s("IdNum")), text(s("PHICDescription"))},
               {s("IdNum")}, {}};

    // Accounts (PATIENT_DATA..tbAccount) that pay for a laboratory research
    // study; the study search lists only these.
    t << Table{s("LABORATORY"), s("tbLabResearchStudy"),
               {text(s("AccountNum")), text(s("StudyTitle"))},
               {s("AccountNum")}, {}};
}

} // namespace lab::databases
