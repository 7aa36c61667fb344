// Demo reagent use over the demo history: the urinalysis done by hand with
// a reagent strip and the uric acid on the chemistry analyser, with their
// items; and the chemistry analyser sending most creatinine, blood sugar
// and uric acid results, so that the reagent reports show analyser and
// manual runs of one exam consuming different items. Written with the
// history, so that the demo catalogue of the build-file windows stays as
// it is.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

struct DemoItem { const char* code; const char* name; const char* unit; const char* supplierId; const char* supplier; };
const DemoItem kItems[] = {
    {"5007", "URINE REAGENT STRIP 10 PARAMETERS", "pc", "S02", "CLINICARE TRADING"},
    {"5008", "URIC ACID REAGENT KIT", "mL", "S01", "MEDILAB SUPPLY"},
    {"5009", "EXAMINATION GLOVES", "pair", "S02", "CLINICARE TRADING"},
};

struct DemoMachine { const char* code; const char* exam; const char* name; const char* cls; };
const DemoMachine kMachines[] = {
    {"13", "57", "MANUAL DIPSTICK METHOD", "0"},
    {"14", "28", "COBAS C111", "2"},
};

struct DemoUse { const char* exam; const char* machine; int line; const char* item; const char* qty; const char* wastage; };
const DemoUse kUses[] = {
    {"57", "13", 1, "5007", "1", "0.05"}, {"57", "13", 2, "5003", "1", ""}, {"57", "13", 3, "5009", "1", ""},
    {"28", "14", 1, "5008", "0.2", "0.0125"}, {"28", "14", 2, "5003", "1", ""},
};

} // namespace

void addReagentDemoHistory(Connection& c)
{
    for (const DemoItem& i : kItems)
        c.execute(L("INSERT INTO INVENTORY..tbInvItem (ItemID, ItemName, Unit, SupplierID, SupplierName, Location) VALUES (?, ?, ?, ?, ?, '214')"),
                  {L(i.code), L(i.name), L(i.unit), L(i.supplierId), L(i.supplier)});
    for (const DemoMachine& m : kMachines)
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabReagents (ReagentCode, Reagent, Status, invitemid, Classification, UpdatedBy, UpdatedOn) "
                    "VALUES (?, ?, '1', ?, ?, '1001', getdate())"),
                  {L(m.code), L(m.name), L(m.exam), L(m.cls)});
    for (const DemoUse& u : kUses)
        c.execute(L("INSERT INTO LABORATORY..tbLabExamItems (ExamID, MachineCode, LineNo, ItemID, Quantity, Wastage, Active, UpdatedBy, UpdatedOn) "
                    "VALUES (?, ?, ?, ?, ?, ?, '1', '1001', getdate())"),
                  {L(u.exam), L(u.machine), u.line, L(u.item), L(u.qty), L(u.wastage)});
    // Three lines in four of these exams came from the analyser; the rest
    // were done by hand. Chosen by request number, so every rebuild agrees.
    c.execute(L("INSERT INTO LABORATORY..tbLabAnalyserResults (RequestNum, ItemID, Result, InstrumentID, ReceivedDate) "
                "SELECT m.RequestNum, m.ItemID, COALESCE((SELECT MIN(v.Result) FROM LABORATORY..tbLabResultValues v WHERE v.RequestNum = m.RequestNum), ''), "
                "'COBAS', lb.ResultDate FROM LABORATORY..tbLabMaster m JOIN LABORATORY..tbLabLogBook lb ON lb.RequestNum = m.RequestNum "
                "WHERE m.RefNum LIKE 'H%L' AND m.ItemID IN ('22', '27', '28') AND m.RequestNum % 4 <> 0"));
}

} // namespace lab::databases
