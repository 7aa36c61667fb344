/*
 * Runs the histopathology request search for one ID number and hands out the search object kept in
 * the shared module state.
 */
#include "results/pathology/histopath.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

namespace lab {

bool clsSearchRequests::Get_Requests(db::Recordset& result, const QString& idNumber)
{
    try {
        result = modMain().Connection->call(QStringLiteral("Laboratory..Lab_HistopathDLL_SearchRequests"), {FormType, idNumber});
    } catch (const db::DbError& e) {
        // Clears whatever the caller's recordset held, so old rows cannot pass for this search's;
        // no rows also gives false, but without a message.
        result = db::Recordset();
        ui::message(QStringLiteral("Error: ") + e.description());
        return false;
    }
    return result.rowCount() > 0;
}

namespace pathology {

clsSearchRequests& sharedSearchRequests()
{
    if (!modMain().SearchRequests)
        modMain().SearchRequests = std::make_shared<clsSearchRequests>();
    return *modMain().SearchRequests;
}

} // namespace pathology

} // namespace lab
