#pragma once

#include "platform/db/connection.h"

namespace lab::mastertables {

// The two culture code lists kept by twin windows: antibiotics (with a disc
// potency) and bacteria (without).
struct CodeListKind {
    QString table;          // "Build_File..tbCoAntibiotic"
    QString listProcedure;  // "Lab_BF_SearchAntibiotic"
    QString checkProcedure; // "Lab_BF_CheckAntibiotic"
    QString saveProcedure;  // "Lab_BF_SaveAntibiotic"
    QString logPrefix;      // "BUILD ANTIBIOTIC "
    bool hasPotency = true;
};
const CodeListKind& antibioticList();
const CodeListKind& bacteriaList();

struct CodeListValues {
    QString code;         // ignored for a new row: the save numbers it
    QString description;
    QString discPotency;  // antibiotics only
    bool active = true;   // "A" / "I"
    bool gramPositive = false;
    bool gramNegative = false;
};

// The next free code: the largest code read as a whole number, plus one (1
// for an empty list); codes that are not whole numbers are passed over.
QString nextCode(db::Connection& c, const CodeListKind& kind);

enum class CodeListSaveResult { Saved, Duplicate, NoRow };

// Saves one row with its log line ("<prefix><code>") in one transaction. A
// new row is refused when its description is already on the list, and then
// nothing is written, log line included (workstations adding one name at
// once take turns, so one adds it and the others are refused); otherwise it is inserted under the
// next code, drawn inside the transaction and drawn again when another
// workstation took it meanwhile, and *savedCode answers it. A changed row
// keeps its code and needs one. Throws DbError when the database refuses.
CodeListSaveResult saveCodeListRow(db::Connection& c, const CodeListKind& kind, const CodeListValues& v, bool isNew,
                                   const QString& employeeCode, QString* savedCode = nullptr);

} // namespace lab::mastertables
