// The demo hospital's report sections.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void loadReportLauncherDemoData(Connection& c)
{
    // The readers'-fee sections: the pathologists read the histopathology
    // slides for 70 per cent of the fee, the microscopy and culture smears
    // for 60; the blood smears and blood gases a third (a share that does
    // not divide most fees evenly).
    const char* sections[][4] = {
        {"01", "Histopath", "7", "70"},
        {"02", "Microbiology", "3,5", "60"},
        {"03", "Cytology", "1,2", "33.33"},
    };
    for (const auto& s : sections)
        c.execute(QStringLiteral("INSERT INTO Laboratory..tblabRFsections (Code, SectionName, LabSections, ReaderShare) VALUES (?, ?, ?, ?)"),
                  {QLatin1String(s[0]), QLatin1String(s[1]), QLatin1String(s[2]), QLatin1String(s[3])});
}

} // namespace lab::databases
