/*
 * Lists a section's analysers from the database and keeps the workstation's choice in the settings
 * store.
 */
#include "session/machinechoice.h"
#include "platform/db/connection.h"
#include "platform/settings/settingsstore.h"
#include "session/modmain.h"

namespace lab {

namespace {
const QString kSection = QStringLiteral("Laboratory");
const QString kKey = QStringLiteral("LabMachineInterface");
} // namespace

// Throws DbError through moduleConnection() when the module is not connected.
db::Recordset listSectionMachines(const QString& sectionId)
{
    return moduleConnection().call(QStringLiteral("sp_InstrumentGetMID"), {QString(QLatin1String("")), sectionId});
}

void storeMachineChoice(const QString& id, const QString& name)
{
    // Id and name share section and key; only the first argument separates them, and
    // machineLabelText must use the same ones.
    settings::SaveSetting(QStringLiteral("HalvixInstrumentID"), kSection, kKey, id);
    settings::SaveSetting(QStringLiteral("HalvixInstrumentName"), kSection, kKey, name);
}

QString machineLabelText()
{
    return QStringLiteral("Instrument Name: ") + settings::GetSetting(QStringLiteral("HalvixInstrumentID"), kSection, kKey)
        + QStringLiteral(" - ") + settings::GetSetting(QStringLiteral("HalvixInstrumentName"), kSection, kKey);
}

} // namespace lab
