#pragma once

// The specimens of an exam line as every entry window with an exam table
// offers them.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>

namespace lab::entry {

// The specimens of an exam that match the typed text (Lab_Get_Specimen,
// columns Code and Specimen); without a match, all of the exam's specimens
// are offered; without any, the one row Code "0", Specimen "None". single:
// the first row is taken at once (one match, or none at all), else the rows
// are offered in the specimen list.
struct SpecimenChoice {
    db::Recordset rows;
    bool single = false;
};
SpecimenChoice examSpecimens(db::Connection& c, const QString& examCode, const QString& typed);

} // namespace lab::entry
