// The demo laboratory's turnaround targets: one per exam that the history
// charges, by section, so that the turnaround reports judge most lines and
// a few read late. Exams that already have a target keep it; the thyroid
// and tumour markers, sent to a reference laboratory, have none.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void loadTurnaroundDemoData(Connection& c)
{
    // Section: in-patient hours and minutes, out-patient hours and minutes
    // (the clinical microscopy's in-patient target typed as minutes alone).
    struct Target { const char* section; const char* inHours; const char* inMinutes; const char* outHours; const char* outMinutes; };
    const Target targets[] = {
        {"1", "3", "0", "2", "30"},  {"2", "3", "30", "3", "0"}, {"3", "", "120", "1", "30"}, {"4", "4", "0", "4", "0"},
        {"5", "72", "0", "72", "0"}, {"6", "3", "0", "3", "0"},  {"7", "120", "0", "120", "0"},
    };
    for (const Target& t : targets)
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbBuildTAT (itemid, InHours, InMinutes, OutHours, OutMinutes, cutoff, resultcutoff, "
                                 "Active, EmployeeCode) "
                                 "SELECT e.LabExamID, ?, ?, ?, ?, '', '', '1', '1001' FROM BUILD_FILE..tbCoLabExam e "
                                 "WHERE e.SectionID = ? AND e.LabExamID NOT IN ('76', '77', '78', '79', '80', '81') "
                                 "AND NOT EXISTS (SELECT 1 FROM LABORATORY..tbBuildTAT t WHERE t.itemid = e.LabExamID)"),
                  {QLatin1String(t.inHours), QLatin1String(t.inMinutes), QLatin1String(t.outHours), QLatin1String(t.outMinutes),
                   QLatin1String(t.section)});
}

} // namespace lab::databases
