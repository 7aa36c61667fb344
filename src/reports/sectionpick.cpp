/*
 * Runs the search component's section list and turns its result into a LabSectionPick, which
 * starts as NotPicked and stays so when there is no component or the search answers false.
 */
#include "reports/sectionpick.h"
#include "platform/db/dberror.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

namespace lab {

LabSectionPick pickLabSection(QWidget* parent)
{
    LabSectionPick pick;
    const auto search = modMain().CodeSearch;
    if (!search)
        return pick;
    search->SearchMode = true;
    try {
        if (!search->SearchListing(QString(), suite::ICodeSearch::kLabSections))
            return pick;
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, parent);
        pick.outcome = LabSectionPick::Outcome::Failed;
        return pick;
    }
    pick.outcome = LabSectionPick::Outcome::Picked;
    const db::Recordset& record = search->LABSectionRecord;
    // The outcome stays Picked even without a record; code and name are then empty.
    if (!record.isEmpty()) {
        const db::Row r = record.first();
        pick.code = r.text(QStringLiteral("ResultCode"));
        if (record.hasColumn(QStringLiteral("LabSection")))
            pick.name = r.text(QStringLiteral("LabSection"));
    }
    return pick;
}

} // namespace lab
