// Demo requests waiting for the laboratory.
#include "databases/databases.h"

namespace lab::databases {

void loadRequestDemoData(db::Connection& c)
{
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabSlip (ChargeSlip, ChargeSlipIn) VALUES (0, 0)"));
    c.execute(QStringLiteral("INSERT INTO BILLING..tbAssessmentNum (AssessmentNum) VALUES (0)"));
}

} // namespace lab::databases
