#pragma once

// The machines or manual procedures an exam runs on (rows of the reagent
// list that name their exam, numbered from its codes) and, for each exam and
// machine, the inventory items one run consumes with their quantity and
// wastage.

#include "platform/db/connection.h"

#include <QList>

namespace lab::formats {

// The machines of an exam (Lab_Get_InvMachine); when it has none, the
// machines listed for an empty exam code. Code, Description,
// Classification.
db::Recordset listMachines(db::Connection& c, const QString& examCode);

// True when no row of the reagent list has the code, nor the description
// for the same exam.
bool machineIsFree(db::Connection& c, const QString& code, const QString& description, const QString& examCode);

// Saves a machine of the exam (a new one takes the code given when free,
// else the next free code, inside the save) and answers its code. The
// classification is "0", "1", "2", or "-1" for none. Throws DbError.
QString saveMachine(db::Connection& c, bool isNew, const QString& code, const QString& description, const QString& classification,
                    const QString& examCode);

// The stored items of an exam and machine (Lab_Inv_RetrieveReagent_PerExam):
// reagentcode, ItemName, Quantity, Unit, SupplierID, Suppliername, Active,
// Wastage.
db::Recordset loadExamItems(db::Connection& c, const QString& examCode, const QString& machineCode);

struct ExamItemLine {
    QString code;
    QString quantity;  // as typed; empty means 1
    QString wastage;
};

// The quantity sent for a typed text: "1" when empty, else the number in
// plain decimal form; "" when the text is not a number above 0.
QString examItemQuantity(const QString& typed);

// Why the lines cannot be saved; empty when they may. Lines without a code
// are skipped and never refused.
QString examItemsProblem(const QString& examCode, const QString& machineCode, const QList<ExamItemLine>& lines);

// Replaces the item list of the exam and machine by the lines with a code,
// in their order, in one transaction. Throws DbError, writing nothing.
void saveExamItems(db::Connection& c, const QString& examCode, const QString& machineCode, const QList<ExamItemLine>& lines,
                   bool active, const QString& employeeCode);

} // namespace lab::formats
