// Procedures of the machines an exam runs on and of the inventory items one
// run consumes. Machines are rows of the reagent list (BUILD_FILE..tbCoLabReagents)
// naming their exam in invitemid, numbered from the list's codes. They run
// inside the caller's transaction.
#include "databases/databases.h"
#include "databases/quantities.h"
#include "platform/db/codes.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const char* kReagentTable = "BUILD_FILE..tbCoLabReagents";

QString classification(const QString& v)
{
    const QString t = v.trimmed();
    return t == QLatin1String("0") || t == QLatin1String("1") || t == QLatin1String("2") ? t : L("-1");
}

} // namespace

void registerExamItemProcedures()
{
    ProcedureRegistry& r = ProcedureRegistry::instance();

    // The machines of an exam (all machines for an empty exam code): Code,
    // Description, Classification.
    r.add({L("LABORATORY.Lab_Get_InvMachine"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const QString exam = a.text(0).trimmed();
               return c.query(L("SELECT ReagentCode AS Code, Reagent AS Description, COALESCE(Classification, '-1') AS Classification "
                                "FROM BUILD_FILE..tbCoLabReagents WHERE COALESCE(invitemid, '') <> '' AND (? = '' OR invitemid = ?) "
                                "ORDER BY LENGTH(ReagentCode), ReagentCode"),
                              {exam, exam});
           }});

    // A machine of an exam: '0' new or '1' change, code, description,
    // classification index, exam. A new machine takes the code given when
    // it is free, else the next free one. Answers Code.
    r.add({L("LABORATORY.Lab_Inv_SaveMachine_PerExam"), 5, 5, true, [](Connection& c, const ProcArgs& a) {
               const QString exam = a.text(4).trimmed();
               const QString description = a.text(2).trimmed();
               if (exam.isEmpty())
                   throw DbError(L("Enter the exam first!"));
               if (description.isEmpty())
                   throw DbError(L("Enter a valid description!"));
               QString code = a.text(1).trimmed();
               if (a.text(0).trimmed() == QLatin1String("0")) {
                   if (code.isEmpty() || !insertKey(c, L(kReagentTable), L("ReagentCode"), code))
                       code = insertUnderNextCode(c, L(kReagentTable), L("ReagentCode"));
               } else if (c.scalar(L("SELECT 1 FROM BUILD_FILE..tbCoLabReagents WHERE ReagentCode = ? AND COALESCE(invitemid, '') <> ''"),
                                   {code})
                              .isNull()) {
                   throw DbError(QStringLiteral("The machine %1 is not stored.").arg(code));
               }
               c.execute(L("UPDATE BUILD_FILE..tbCoLabReagents SET Reagent = ?, Classification = ?, invitemid = ?, "
                           "Status = COALESCE(Status, '1'), UpdatedOn = getdate() WHERE ReagentCode = ?"),
                         {description, classification(a.text(3)), exam, code});
               return Recordset({L("Code")}, {{code}});
           }});

    // The items of an exam on a machine, in their order: '1', exam, '',
    // machine. Columns reagentcode, ItemName, Quantity, Unit, SupplierID,
    // Suppliername, Active, Wastage.
    r.add({L("LABORATORY.Lab_Inv_RetrieveReagent_PerExam"), 4, 4, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT x.ItemID AS reagentcode, COALESCE(i.ItemName, '') AS ItemName, x.Quantity AS Quantity, "
                                "COALESCE(i.Unit, '') AS Unit, COALESCE(i.SupplierID, '') AS SupplierID, "
                                "COALESCE(i.SupplierName, '') AS Suppliername, x.Active AS Active, COALESCE(x.Wastage, '') AS Wastage "
                                "FROM LABORATORY..tbLabExamItems x LEFT JOIN INVENTORY..tbInvItem i ON i.ItemID = x.ItemID "
                                "WHERE x.ExamID = ? AND x.MachineCode = ? ORDER BY x.LineNo"),
                              {a.text(1).trimmed(), a.text(3).trimmed()});
           }});

    // Removes the item list of an exam and machine.
    r.add({L("LABORATORY.Lab_Inv_DeleteReagent_PerExam"), 2, 2, true, [](Connection& c, const ProcArgs& a) {
               c.execute(L("DELETE FROM LABORATORY..tbLabExamItems WHERE ExamID = ? AND MachineCode = ?"),
                         {a.text(0).trimmed(), a.text(1).trimmed()});
               return Recordset();
           }});

    // One item after the last: exam, item, quantity, employee, machine,
    // active '1' or '0', wastage. The item must be in the inventory and the
    // quantity a number above 0.
    r.add({L("LABORATORY.Lab_Inv_InsertReagent_PerExam"), 7, 7, true, [](Connection& c, const ProcArgs& a) {
               const QString exam = a.text(0).trimmed();
               const QString item = a.text(1).trimmed();
               const QString machine = a.text(4).trimmed();
               if (exam.isEmpty() || machine.isEmpty())
                   throw DbError(L("An exam item needs its exam and machine."));
               if (c.scalar(L("SELECT 1 FROM INVENTORY..tbInvItem WHERE ItemID = ?"), {item}).isNull())
                   throw DbError(QStringLiteral("The item '%1' is not in the inventory.").arg(item));
               const QString qty = a.text(2).trimmed();
               Decimal d;
               if (!Decimal::parse(qty, d) || d.units <= 0 || !fitsQuantity(d))
                   throw DbError(QStringLiteral("The quantity '%1' is not a number above 0.").arg(qty));
               const QVariant last = c.scalar(L("SELECT MAX(LineNo) FROM LABORATORY..tbLabExamItems WHERE ExamID = ? AND MachineCode = ?"),
                                              {exam, machine});
               c.execute(L("INSERT INTO LABORATORY..tbLabExamItems (ExamID, MachineCode, LineNo, ItemID, Quantity, Wastage, Active, "
                           "UpdatedBy, UpdatedOn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, getdate())"),
                         {exam, machine, (last.isNull() ? 0 : last.toInt()) + 1, item, qty, a.text(6).trimmed(),
                          a.text(5).trimmed() == QLatin1String("0") ? L("0") : L("1"), a.text(3).trimmed()});
               return Recordset();
           }});
}

} // namespace lab::databases
