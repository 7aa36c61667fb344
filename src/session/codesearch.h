#pragma once

#include "platform/db/recordset.h"

#include <QString>

namespace lab {

// What makes a record returned by the dialog a pick.
enum class CodeSearchPick {
    Named,  // its name holds a text: what every window charging or citing an item needs
    Coded,  // its code holds a text: the master editor of the item, which must reach
            // a record whose name is still empty in order to name it
};

// Lets the user pick a coded item through the exam-search component's dialog.
// Answers the picked record (one row) and sets modMain().CodeFound; answers
// no row and clears CodeFound when the user cancelled or the kind is not one
// the launcher knows. Callers keep the answer in modMain().CodeSearchResult.
db::Recordset ShowCodeSearch(int kind, const QString& searchText, const QString& secondText,
                             CodeSearchPick pick = CodeSearchPick::Named);

// The field that tells, for a search kind, whether a record was picked; empty
// for a kind the launcher does not know.
QString codeSearchProbeField(int kind);
// The field that holds a search kind's code; empty where the launcher knows none.
QString codeSearchCodeField(int kind);

} // namespace lab
