/*
 * Finds the specimens to offer for an exam line, widening the search in steps until there is at
 * least one row.
 */
#include "charging/common/linerules.h"

namespace lab::entry {

SpecimenChoice examSpecimens(db::Connection& c, const QString& examCode, const QString& typed)
{
    SpecimenChoice s;
    s.rows = c.call(QStringLiteral("Laboratory..Lab_Get_Specimen"), {examCode, typed});
    if (s.rows.rowCount() == 1) {
        s.single = true;
        return s;
    }
    // A lone row from this wider search leaves single false, so it is offered in the list, not
    // taken at once.
    if (s.rows.isEmpty())
        s.rows = c.call(QStringLiteral("Laboratory..Lab_Get_Specimen"), {examCode, QString()});
    if (s.rows.isEmpty()) {
        s.rows = db::Recordset({QStringLiteral("Code"), QStringLiteral("Specimen")}, {{QStringLiteral("0"), QStringLiteral("None")}});
        s.single = true;
    }
    return s;
}

} // namespace lab::entry
