#pragma once

#include "platform/db/recordset.h"

#include <QString>

namespace lab {

// Lets the user pick a coded item through the exam-search component's dialog.
// Answers the picked record (one row) and sets modMain().CodeFound; answers
// no row and clears CodeFound when the user cancelled or the kind is not one
// the launcher knows. Callers keep the answer in modMain().CodeSearchResult.
db::Recordset ShowCodeSearch(int kind, const QString& searchText, const QString& secondText);

// The field that tells, for a search kind, whether a record was picked; empty
// for a kind the launcher does not know.
QString codeSearchProbeField(int kind);

} // namespace lab
