#pragma once

// The older code lists (ova and parasites, antibiotics, amoeba, specimens,
// laboratory sections) as the older code-list editor and browser keep them.

#include "platform/db/connection.h"

#include <QString>

namespace lab {

// The lists by number: 1 ova and parasites, 2 antibiotics, 3 amoeba,
// 4 specimens, 5 laboratory sections.
enum class CodeList { Ova = 1, Antibiotics = 2, Amoeba = 3, Specimens = 4, Sections = 5 };

// The listing of a list (an empty recordset for another number).
db::Recordset ListLabCodes(db::Connection& c, int list);
// The code a new entry of lists 1 to 3 would take.
QString NextLabCode(db::Connection& c, int list);

// Saves an entry of lists 1 to 3 through LAB_AddLABCodes. A new entry takes
// the next free code inside the save, so that two workstations adding at
// once never write one code twice; answers the code saved.
QString SaveLabCode(db::Connection& c, int list, const QString& code, const QString& description, const QString& third,
                    const QString& status, bool adding);

// Deletes an entry and logs it, in one transaction. A specimen or section
// that exams still use is refused with DbError.
void DeleteLabCode(db::Connection& c, int list, const QString& code, const QString& employeeCode);

} // namespace lab
