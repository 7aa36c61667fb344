// Demo inventory items of the laboratory's store ("214"), the machines
// creatinine and the blood sugar run on, and the items one run of each
// consumes per machine.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

struct DemoItem { const char* code; const char* name; const char* unit; const char* supplierId; const char* supplier; };
const DemoItem kItems[] = {
    {"5001", "CREATININE REAGENT KIT", "mL", "S01", "MEDILAB SUPPLY"},
    {"5002", "GLUCOSE REAGENT KIT", "mL", "S01", "MEDILAB SUPPLY"},
    {"5003", "SAMPLE CUP", "pc", "S02", "CLINICARE TRADING"},
    {"5004", "PIPETTE TIP 200 uL", "pc", "S02", "CLINICARE TRADING"},
    {"5005", "SYSTEM CLEANING SOLUTION", "mL", "S01", "MEDILAB SUPPLY"},
};

struct DemoMachine { const char* code; const char* exam; const char* name; const char* cls; };
const DemoMachine kMachines[] = {
    {"6", "27", "COBAS C111", "2"},
    {"7", "27", "MANUAL JAFFE METHOD", "0"},
    {"8", "22", "COBAS C111", "2"},
    {"9", "22", "GLUCOMETER", "1"},
};

struct DemoUse { const char* exam; const char* machine; const char* item; const char* qty; const char* wastage; };
const DemoUse kUses[] = {
    {"27", "6", "5001", "0.25", "0.05"}, {"27", "6", "5003", "1", ""},   {"27", "6", "5005", "0.1", ""},
    {"27", "7", "5001", "1", "0.1"},     {"27", "7", "5004", "2", "1"},
    {"22", "8", "5002", "0.2", "0.05"},  {"22", "8", "5003", "1", ""},
    {"22", "9", "5004", "1", ""},
};

} // namespace

void loadExamItemDemoData(Connection& c)
{
    for (const DemoItem& i : kItems)
        c.execute(L("INSERT INTO INVENTORY..tbInvItem (ItemID, ItemName, Unit, SupplierID, SupplierName, Location) VALUES (?, ?, ?, ?, ?, '214')"),
                  {L(i.code), L(i.name), L(i.unit), L(i.supplierId), L(i.supplier)});
    for (const DemoMachine& m : kMachines)
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabReagents (ReagentCode, Reagent, Status, invitemid, Classification, UpdatedBy, UpdatedOn) "
                    "VALUES (?, ?, '1', ?, ?, '1001', getdate())"),
                  {L(m.code), L(m.name), L(m.exam), L(m.cls)});
    int line = 0;
    QString last;
    for (const DemoUse& u : kUses) {
        const QString key = L(u.exam) + L("/") + L(u.machine);
        line = key == last ? line + 1 : 1;
        last = key;
        c.execute(L("INSERT INTO LABORATORY..tbLabExamItems (ExamID, MachineCode, LineNo, ItemID, Quantity, Wastage, Active, UpdatedBy, UpdatedOn) "
                    "VALUES (?, ?, ?, ?, ?, ?, '1', '1001', getdate())"),
                  {L(u.exam), L(u.machine), line, L(u.item), L(u.qty), L(u.wastage)});
    }
}

} // namespace lab::databases
