// The inventory's item list as the supplies components read it: each item
// with its unit and supplier, kept at a location (the laboratory's is
// "214").
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addExamItemTables(QList<Table>& t)
{
    const auto s = [](const char* n) { return QString::fromLatin1(n); };
    t << Table{s("INVENTORY"), s("tbInvItem"),
               {text(s("ItemID")), text(s("ItemName")), text(s("Unit")), text(s("SupplierID")), text(s("SupplierName")),
                text(s("Location"))},
               {s("ItemID")},
               {Index{{s("Location"), s("ItemName")}}}};

    // The items one run of an exam on a machine consumes, in the order
    // entered (LineNo); an item may be listed more than once.
    t << Table{s("LABORATORY"), s("tbLabExamItems"),
               {text(s("ExamID")), text(s("MachineCode")), integer(s("LineNo")), text(s("ItemID")),
                decimal(s("Quantity"), 18, 4, s("1")), text(s("Wastage")), text(s("Active"), s("'1'")), text(s("UpdatedBy")),
                datetime(s("UpdatedOn"))},
               {s("ExamID"), s("MachineCode"), s("LineNo")},
               {Index{{s("ItemID")}}}};
}

} // namespace lab::databases
