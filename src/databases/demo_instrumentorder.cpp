// Demo instrument order: the lipid profile, done by hand on the bench, also
// runs on the chemistry analyser, which reports its members in an order of
// its own.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void loadInstrumentOrderDemoData(Connection& c)
{
    int seq = 0;
    for (const char* exam : {"31", "32", "29", "30"})
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabInstrumentValues (ProfileID, ExamID, Sequence, InstrumentName) "
                                 "VALUES ('33', ?, ?, 'COBAS')"),
                  {QLatin1String(exam), ++seq});
}

} // namespace lab::databases
