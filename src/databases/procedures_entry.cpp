// Procedures of the counter request entry: the PhilHealth membership of a
// registration, today's default pathologist, and the company search of the
// research-study accounts.
#include "databases/databases.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

Recordset searchAccounts(Connection& c, const QString& typed, const QString& filter)
{
    // "V": only the accounts of research studies.
    const bool studies = filter.trimmed().compare(QLatin1String("V"), Qt::CaseInsensitive) == 0;
    const QString join = studies ? QStringLiteral("JOIN LABORATORY..tbLabResearchStudy s ON s.AccountNum = a.AccountNum ") : QString();
    return c.query(QStringLiteral("SELECT a.AccountNum, a.Company FROM PATIENT_DATA..tbAccount a %1"
                                  "WHERE a.AccountNum LIKE ? ESCAPE '!' OR a.Company LIKE ? ESCAPE '!' "
                                  "ORDER BY a.Company LIMIT 500")
                       .arg(join),
                   {likeStartsWith(typed.trimmed()), likeContains(typed.trimmed())});
}

void registerEntryProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // One row when the registration has a membership on file.
    r.add({QStringLiteral("RADIOLOGY.spRadio_GetPHMembership"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT IdNum, PHICDescription FROM RADIOLOGY..tbRadioPHMembership WHERE IdNum = ?"),
                              {a.text(0).trimmed()});
           }});

    // The default pathologist of today's weekday (DateCode holds "|1" for
    // Sunday to "|7" for Saturday), by the server's date.
    r.add({QStringLiteral("LABORATORY.Lab_GetDefaultPathologist"), 0, 0, false, [](Connection& c, const ProcArgs&) {
               const int weekday = c.serverNow().date().dayOfWeek() % 7 + 1;
               return c.query(QStringLiteral("SELECT d.DoctorID, d.LastName, d.FirstName FROM LABORATORY..tbLab_DefaultPathologist p "
                                             "JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = p.doctorid "
                                             "WHERE p.DateCode LIKE ? ESCAPE '!' ORDER BY d.LastName LIMIT 1"),
                              {likeContains(QStringLiteral("|%1").arg(weekday))});
           }});
}

} // namespace lab::databases
