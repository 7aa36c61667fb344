#pragma once

// The reagent list (BUILD_FILE..tbCoLabReagents) and the reagent quantity
// per exam. The list's codes are one numbering: the machines and procedures
// an exam runs on are rows of the same table, numbered from the same codes,
// and tell themselves apart by the exam they name in invitemid.

#include "platform/db/connection.h"

#include <optional>

namespace lab::formats {

inline constexpr const char* kReagentTable = "BUILD_FILE..tbCoLabReagents";

// The reagent rows (not the machine rows), by code: ReagentCode, Reagent,
// invitemid, Status, UpdatedBy, UpdatedOn.
db::Recordset listReagents(db::Connection& c);

// The reagents the reagent search (kind 8) offers for a typed text: all for
// an empty text, else the reagent of that code and those whose name begins
// with the text (taken literally). Columns reagentcode, reagent.
db::Recordset searchReagentsToPick(db::Connection& c, const QString& text);

// The stored status of a reagent, or nothing when the code is not stored.
std::optional<QString> reagentStatus(db::Connection& c, const QString& reagentCode);

// The next code of the list, for a row the user is about to add: one more
// than the largest stored. Not reserved: a save takes its own inside its
// transaction (a new reagent by saveReagent with an empty code).
QString nextReagentCode(db::Connection& c);

// Saves a reagent (an empty code adds one under the next free code) and
// answers its code. Throws DbError, writing nothing.
QString saveReagent(db::Connection& c, const QString& code, const QString& description, bool active,
                    const QString& employeeCode);

// The quantity of a typed text: the number it begins with ("2.5 mL" is
// 2.5), "0" when it begins with none, in plain decimal form.
QString leadingQuantity(const QString& typed);

// Why a reagent quantity cannot be saved; empty when it may.
QString examReagentProblem(const QString& examCode, const QString& reagentCode);

// Saves how much of the reagent the exam uses (leadingQuantity of the typed
// text); status "A" when active, else "I". Throws DbError, writing nothing,
// for an empty or unknown exam or reagent.
void saveExamReagent(db::Connection& c, const QString& examCode, const QString& reagentCode, const QString& quantityText,
                     bool active, const QString& employeeCode);

} // namespace lab::formats
