// Demo normal values: age ranges for creatinine and hemoglobin, a few
// reagent kits with the ranges each gives its exams, and the quantity of a
// reagent that one exam uses.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// Latin-1 decoding makes one character of each byte, so the tables below must keep to plain ASCII
// or Latin-1 text; a letter saved as two UTF-8 bytes would be stored as two characters.
QString L(const char* s) { return QString::fromLatin1(s); }

// Rows are filled by position and nearly all fields are const char*, so a field added or moved in
// the middle shifts the values without a compile error. Figures are held as text, which keeps
// "11.0" from becoming 11.
struct DemoAgeRow {
    const char* code;
    const char* exam;
    const char* age;
    const char* min;
    const char* max;
    // Repeats min and max as display text. Nothing derives it, so a changed limit has to be edited
    // in both places.
    const char* range;
    const char* unit;
    const char* convMin;
    const char* convMax;
    const char* convRange;
    // Used together with op to get from unit to convUnit: with "/" and 88.4, creatinine 53 umol/L
    // gives 53 / 88.4 = 0.6 mg/dL and 115 gives 1.3. The conv fields hold these results already
    // rounded.
    const char* factor;
    const char* convUnit;
    const char* op;
    const char* status;
    int sortOrder;
};

// Codes run on through the table, while sortOrder starts again at 1 for each exam.
const DemoAgeRow kAgeRows[] = {
    {"1", "27", "NEWBORN (0 - 1 MONTH)", "27", "88", "27 - 88", "umol/L", "0.3", "1.0", "0.3 - 1.0", "88.4", "mg/dL", "/", "1", 1},
    {"2", "27", "CHILD (1 - 12 YEARS)", "18", "62", "18 - 62", "umol/L", "0.2", "0.7", "0.2 - 0.7", "88.4", "mg/dL", "/", "1", 2},
    {"3", "27", "ADULT (13 YEARS AND ABOVE)", "53", "115", "53 - 115", "umol/L", "0.6", "1.3", "0.6 - 1.3", "88.4", "mg/dL", "/", "1", 3},
    {"4", "2", "NEWBORN (0 - 2 WEEKS)", "145", "225", "145 - 225", "g/L", "14.5", "22.5", "14.5 - 22.5", "10", "g/dL", "/", "1", 1},
    {"5", "2", "CHILD (6 MONTHS - 12 YEARS)", "110", "145", "110 - 145", "g/L", "11.0", "14.5", "11.0 - 14.5", "10", "g/dL", "/", "1", 2},
    {"6", "2", "ADULT (OLD RANGE)", "120", "170", "120 - 170", "g/L", "12.0", "17.0", "12.0 - 17.0", "10", "g/dL", "/", "0", 3},
};

struct DemoReagent { const char* code; const char* name; const char* status; };
// The third name is stored as DRABKIN`S, because the loader swaps the apostrophe.
const DemoReagent kReagents[] = {
    {"1", "JAFFE CREATININE KIT", "1"},
    {"2", "ENZYMATIC CREATININE KIT", "1"},
    {"3", "DRABKIN'S CYANMETHEMOGLOBIN REAGENT", "1"},
    {"4", "GLUCOSE OXIDASE KIT", "1"},
    {"5", "HEXOKINASE GLUCOSE KIT (DISCONTINUED)", "0"},
};

// In each row min to max spans both sexes: the first has 53 - 115 over 62 - 115 for men and 53 -
// 97 for women.
struct DemoReagentValue {
    const char* code;
    const char* exam;
    const char* reagent;
    const char* min;
    const char* max;
    const char* maleMin;
    const char* maleMax;
    const char* femaleMin;
    const char* femaleMax;
    const char* siUnit;
    const char* convUnit;
    // No operator stands beside it as in DemoAgeRow, and the direction depends on the exam:
    // creatinine divides (115 / 88.4 = 1.3), glucose multiplies (3.9 * 18.0182 = 70.3).
    const char* factor;
    const char* status;
    const char* formType;
    const char* valueType;
    const char* formCode;
};

// The reagent column must name a code from kReagents. Kit 5 has status "0" in both tables, so a
// change to one calls for the same change in the other.
const DemoReagentValue kReagentValues[] = {
    {"1", "27", "1", "53", "115", "62", "115", "53", "97", "umol/L", "mg/dL", "88.4", "1", "1", "1", "11"},
    {"2", "27", "2", "45", "110", "59", "104", "45", "84", "umol/L", "mg/dL", "88.4", "1", "P", "8", "8"},
    {"3", "2", "3", "120", "175", "135", "175", "120", "155", "g/L", "g/dL", "10", "1", "P", "1", "1"},
    {"4", "22", "4", "3.9", "6.1", "3.9", "6.1", "3.9", "6.1", "mmol/L", "mg/dL", "18.0182", "1", "P", "8", "8"},
    {"5", "22", "5", "4.1", "5.9", "4.1", "5.9", "4.1", "5.9", "mmol/L", "mg/dL", "18.0182", "0", "P", "8", "8"},
};

} // namespace

// Inserts without looking for earlier rows. Kits go in ahead of their ranges and of the exam
// quantities, since both refer to kits by code.
void loadNormalValueDemoData(Connection& c)
{
    for (const DemoAgeRow& r : kAgeRows)
        c.execute(L("INSERT INTO LABORATORY..tbLab_BuildAgeNValues (AgeCode, ExamID, Age, MinValue, MaxValue, RangeValue, Unit, "
                    "ConvMinValue, ConvMaxValue, ConvRangeValue, ConvFactor, ConvUnit, Operator, Status, SortOrder, UpdatedBy, UpdatedOn) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1001', getdate())"),
                  {L(r.code), L(r.exam), L(r.age), L(r.min), L(r.max), L(r.range), L(r.unit), L(r.convMin), L(r.convMax),
                   L(r.convRange), L(r.factor), L(r.convUnit), L(r.op), L(r.status), r.sortOrder});

    // Stored data carries a back-quote where an apostrophe was typed.
    for (const DemoReagent& g : kReagents)
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabReagents (ReagentCode, Reagent, Status, UpdatedBy, UpdatedOn) "
                    "VALUES (?, ?, ?, '1001', getdate())"),
                  {L(g.code), L(g.name).replace(QLatin1Char('\''), QLatin1Char('`')), L(g.status)});

    // The sixteen values are matched to the placeholders by position only, so columns, question
    // marks and this list must change together.
    for (const DemoReagentValue& v : kReagentValues)
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabReagentValues (Code, ExamCode, ReagentCode, MinValue, MaxValue, MaleMinValue, "
                    "MaleMaxValue, FemaleMinValue, FemaleMaxValue, SIUnit, ConvUnit, Factor, Status, FormType, ValueType, FormCode, "
                    "UpdatedBy, UpdatedOn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1001', getdate())"),
                  {L(v.code), L(v.exam), L(v.reagent), L(v.min), L(v.max), L(v.maleMin), L(v.maleMax), L(v.femaleMin),
                   L(v.femaleMax), L(v.siUnit), L(v.convUnit), L(v.factor), L(v.status), L(v.formType), L(v.valueType),
                   L(v.formCode)});

    // Only kits 1, 3 and 4 get a quantity, one for each of the three exams. Status is 'A' here,
    // not the "1" that the tables above use.
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExamReagents (ExamCode, ReagentCode, Quantity, Status, Remarks, UpdatedBy, UpdatedOn) "
                "VALUES ('27', '1', 0.25, 'A', '', '1001', getdate()), ('2', '3', 5, 'A', '', '1001', getdate()), "
                "('22', '4', 0.01, 'A', '', '1001', getdate())"));
}

} // namespace lab::databases
