#pragma once

// The workstation's interfaced analyser, kept per user in the settings store.

#include "platform/db/recordset.h"

#include <QString>

namespace lab {

// The analysers of a laboratory section: id, name and a third column.
db::Recordset listSectionMachines(const QString& sectionId);
// Stores the choice (ids under "HalvixInstrumentID", names under
// "HalvixInstrumentName", section "Laboratory", key "LabMachineInterface").
void storeMachineChoice(const QString& id, const QString& name);
// "Instrument Name: <id> - <name>" as stored.
QString machineLabelText();

} // namespace lab
