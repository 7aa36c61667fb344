// Demo inventory items of the laboratory's store ("214"), the machines
// creatinine and the blood sugar run on, and the items one run of each
// consumes per machine. With the demo history come two more exams' items
// (the urinalysis done by hand with a reagent strip, the uric acid on the
// chemistry analyser) and the analyser sending most creatinine, blood sugar
// and uric acid results, so that the reagent reports show analyser and
// manual runs of one exam consuming different items; they come with the
// history so that the build-file windows' demo catalogue stays as it is.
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

const DemoItem kHistoryItems[] = {
    {"5007", "URINE REAGENT STRIP 10 PARAMETERS", "pc", "S02", "CLINICARE TRADING"},
    {"5008", "URIC ACID REAGENT KIT", "mL", "S01", "MEDILAB SUPPLY"},
    {"5009", "EXAMINATION GLOVES", "pair", "S02", "CLINICARE TRADING"},
};

const DemoMachine kHistoryMachines[] = {
    {"13", "57", "MANUAL DIPSTICK METHOD", "0"},
    {"14", "28", "COBAS C111", "2"},
};

const DemoUse kHistoryUses[] = {
    {"57", "13", "5007", "1", "0.05"}, {"57", "13", "5003", "1", ""}, {"57", "13", "5009", "1", ""},
    {"28", "14", "5008", "0.2", "0.0125"}, {"28", "14", "5003", "1", ""},
};

template <size_t I, size_t M, size_t U>
void writeItems(Connection& c, const DemoItem (&items)[I], const DemoMachine (&machines)[M], const DemoUse (&uses)[U])
{
    for (const DemoItem& i : items)
        c.execute(L("INSERT INTO INVENTORY..tbInvItem (ItemID, ItemName, Unit, SupplierID, SupplierName, Location) VALUES (?, ?, ?, ?, ?, '214')"),
                  {L(i.code), L(i.name), L(i.unit), L(i.supplierId), L(i.supplier)});
    for (const DemoMachine& m : machines)
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabReagents (ReagentCode, Reagent, Status, invitemid, Classification, UpdatedBy, UpdatedOn) "
                    "VALUES (?, ?, '1', ?, ?, '1001', getdate())"),
                  {L(m.code), L(m.name), L(m.exam), L(m.cls)});
    int line = 0;
    QString last;
    for (const DemoUse& u : uses) {
        const QString key = L(u.exam) + L("/") + L(u.machine);
        line = key == last ? line + 1 : 1;
        last = key;
        c.execute(L("INSERT INTO LABORATORY..tbLabExamItems (ExamID, MachineCode, LineNo, ItemID, Quantity, Wastage, Active, UpdatedBy, UpdatedOn) "
                    "VALUES (?, ?, ?, ?, ?, ?, '1', '1001', getdate())"),
                  {L(u.exam), L(u.machine), line, L(u.item), L(u.qty), L(u.wastage)});
    }
}

} // namespace

void loadExamItemDemoData(Connection& c) { writeItems(c, kItems, kMachines, kUses); }

void addReagentDemoHistory(Connection& c)
{
    writeItems(c, kHistoryItems, kHistoryMachines, kHistoryUses);
    // Three lines in four of these exams came from the analyser; the rest
    // were done by hand. Chosen by request number, so every rebuild agrees.
    c.execute(L("INSERT INTO LABORATORY..tbLabAnalyserResults (RequestNum, ItemID, Result, InstrumentID, ReceivedDate) "
                "SELECT m.RequestNum, m.ItemID, COALESCE((SELECT MIN(v.Result) FROM LABORATORY..tbLabResultValues v WHERE v.RequestNum = m.RequestNum), ''), "
                "'COBAS', lb.ResultDate FROM LABORATORY..tbLabMaster m JOIN LABORATORY..tbLabLogBook lb ON lb.RequestNum = m.RequestNum "
                "WHERE m.RefNum LIKE 'H%L' AND m.ItemID IN ('22', '27', '28') AND m.RequestNum % 4 <> 0"));
}

} // namespace lab::databases
