// The demo hospital's report sections.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void loadReportLauncherDemoData(Connection& c)
{
    const char* sections[][2] = {
        {"01", "Histopath"},
        {"02", "Microbiology"},
        {"03", "Cytology"},
    };
    for (const auto& s : sections)
        c.execute(QStringLiteral("INSERT INTO Laboratory..tblabRFsections (Code, SectionName) VALUES (?, ?)"),
                  {QLatin1String(s[0]), QLatin1String(s[1])});
}

} // namespace lab::databases
