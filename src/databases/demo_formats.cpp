// Demo result formats: a catalogue with an entry for each entry layout and a
// few print-out kinds, the cut-off values, demo exams given their formats and
// reference values, and a threshold.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// One entry of the format catalogue. The code is bound as a number, the other fields as text.
struct DemoFormat { int code; const char* description; const char* formType; const char* valueType; const char* active; };

// An exam refers to an entry by its form type and value type together, not by the code, so each
// pair must stay unique here: "P" alone covers nine entries. Each pair used in kExamFormats has
// its entry; only "U" with "1", the inactive one, is used by no exam.
const DemoFormat kFormats[] = {
    {1, "NUMERIC WITH NORMAL VALUES BY SEX", "P", "1", "1"},
    {4, "TWO FREE COLUMNS", "P", "4", "1"},
    {5, "RATE NOTE WITH CUT-OFF VALUE", "P", "5", "1"},
    {6, "PRE-FORMATTED COLUMNS", "P", "6", "1"},
    {7, "DESCRIPTIVE NORMAL VALUES BY SEX", "P", "7", "1"},
    {8, "SI AND CONVENTIONAL UNITS", "P", "8", "1"},
    {10, "UNIT ONLY", "P", "B", "1"},
    {11, "SI AND CONVENTIONAL DESCRIPTIVE VALUES", "1", "1", "1"},
    {13, "RESULT WITH REMARKS", "P", "D", "1"},
    {20, "URINALYSIS", "H", "U", "1"},
    {21, "FECALYSIS", "H", "T", "1"},
    {22, "CULTURE AND SENSITIVITY", "J", "1", "1"},
    {23, "SURGICAL PATHOLOGY / CYTOLOGY", "X", "1", "1"},
    {24, "CROSSMATCH", "G", "1", "1"},
    {25, "WIDAL / TYPHOID ANTIBODIES", "W", "1", "1"},
    {26, "NO PRINT-OUT", "U", "1", "0"},
    {42, "THRESHOLD WITH CUT-OFF CHOICE", "5", "T", "1"},
    {45, "RATE NOTE WITH CUT-OFF (SEROLOGY)", "5", "5", "1"},
};

// The format settings of one exam. What a field holds depends on the format, so read it together
// with formType and valueType.
struct DemoExamFormat {
    const char* exam;
    const char* formType;
    const char* valueType;
    // Ranges as text, for formats without numeric limits. Exam 12 has a different range in each;
    // exam 27 has one range in two units, 53 - 115 umol/L and 0.6 - 1.3 mg/dL.
    const char* descMin;
    const char* descMax;
    // Numeric limits, kept as text. Exams without them carry "0" in all four fields, not an empty
    // string.
    const char* maleMin;
    const char* maleMax;
    const char* femaleMin;
    const char* femaleMax;
    // Usually the unit of the result, but exams 65 and 69 keep their note here.
    const char* cuUnit;
    const char* siUnit;
    // Works with op to turn the cuUnit value into the siUnit one. Exam 22 multiplies: 3.9 mmol/L *
    // 18.0182 is about 70.3 mg/dL. Exam 27 divides: 115 umol/L / 88.4 is about 1.3 mg/dL. Without
    // a conversion it is "0" and op is empty.
    const char* factor;
    // Newline-separated lines that pair by position with those of promptB, as VOLUME with "2 - 5
    // mL", so both need the same number of lines.
    const char* promptA;
    const char* promptB;
    // For exams 65 and 69 this is the cut-off itself, "1.0 S/CO" and "1:8".
    const char* defaultValue;
    const char* op;
};

const DemoExamFormat kExamFormats[] = {
    {"2", "P", "1", "", "", "13.5", "17.5", "12", "15.5", "g/dL", "", "0", "", "", "", ""},
    {"4", "P", "1", "", "", "4.5", "11", "4.5", "11", "x10^9/L", "", "0", "", "", "", ""},
    {"12", "P", "7", "0 - 15", "0 - 20", "0", "0", "0", "0", "mm/hr", "", "0", "", "", "", ""},
    {"22", "P", "8", "", "", "3.9", "6.1", "3.9", "6.1", "mmol/L", "mg/dL", "18.0182", "", "", "", "*"},
    {"27", "1", "1", "53 - 115", "0.6 - 1.3", "0", "0", "0", "0", "umol/L", "mg/dL", "88.4", "", "", "", "/"},
    {"61", "P", "4", "", "", "0", "0", "0", "0", "", "", "0", "VOLUME\nLIQUEFACTION\nMOTILITY", "2 - 5 mL\n< 60 min\n> 40%", "", ""},
    {"64", "P", "6", "", "", "0", "0", "0", "0", "", "", "0", "COLOR\nTRANSPARENCY\nCELL COUNT", "COLORLESS\nCLEAR\n0 - 5 /uL", "", ""},
    {"65", "P", "5", "", "", "0", "0", "0", "0", "Reactive at or above the cut-off", "", "0", "", "", "1.0 S/CO", ""},
    {"68", "5", "T", "", "", "0", "0", "0", "0", "", "", "0", "", "", "", ""},
    {"69", "5", "5", "", "", "0", "0", "0", "0", "Titer reported when reactive", "", "0", "", "", "1:8", ""},
    {"74", "P", "D", "", "", "0", "0", "0", "0", "mg/L", "", "0", "", "", "", ""},
    {"76", "P", "B", "", "", "0", "0", "0", "0", "uIU/mL", "", "0", "", "", "", ""},
    {"57", "H", "U", "", "", "0", "0", "0", "0", "", "", "0", "", "", "", ""},
    {"58", "H", "T", "", "", "0", "0", "0", "0", "", "", "0", "", "", "", ""},
    {"70", "W", "1", "", "", "0", "0", "0", "0", "", "", "0", "", "", "", ""},
    {"85", "J", "1", "", "", "0", "0", "0", "0", "", "", "0", "", "", "", ""},
    {"92", "G", "1", "", "", "0", "0", "0", "0", "", "", "0", "", "", "", ""},
    {"97", "X", "1", "", "", "0", "0", "0", "0", "", "", "0", "", "", "", ""},
};

} // namespace

// The exams must already be in the build file, because they are only updated here: a missing one
// is passed over without an error by the plain UPDATE. The catalogue rows are inserted with no
// check for existing ones.
void loadFormatDemoData(Connection& c)
{
    for (const DemoFormat& f : kFormats)
        c.execute(L("INSERT INTO LABORATORY..tbLab_BuildFormFormats (FormCode, Description, FormType, ValueType, Active) "
                    "VALUES (?, ?, ?, ?, ?)"),
                  {f.code, L(f.description), L(f.formType), L(f.valueType), L(f.active)});

    // The codes are text, so '12' sorts before '2' unless a reader converts them.
    c.execute(L("INSERT INTO LABORATORY..tbLab_BuildCutOffValues (Code, CutOffValue) VALUES "
                "('1', 'NON-REACTIVE'), ('2', 'REACTIVE'), ('3', 'EQUIVOCAL / RETEST'), ('12', 'BELOW DETECTION LIMIT')"));
    // A code with no value at all: whoever reads this table has to cope with a null.
    c.execute(L("INSERT INTO LABORATORY..tbLab_BuildCutOffValues (Code, CutOffValue) VALUES ('9', NULL)"));

    // The exam's code comes first in the struct but is bound last, for the WHERE clause. Empty
    // fields are bound as well, so they replace whatever the exam held before.
    for (const DemoExamFormat& e : kExamFormats)
        c.execute(L("UPDATE BUILD_FILE..tbCoLabExam SET FormType = ?, ValueType = ?, DescriptiveMinValue = ?, DescriptiveMaxValue = ?, "
                    "MaleMinValue = ?, MaleMaxValue = ?, FeMaleMinValue = ?, FeMaleMaxValue = ?, cuUnit = ?, siUnit = ?, "
                    "ConversionFactor = ?, PromptData = ?, PromptData2 = ?, DefaultValue = ?, Operator = ? WHERE LabExamID = ?"),
                  {L(e.formType), L(e.valueType), L(e.descMin), L(e.descMax), L(e.maleMin), L(e.maleMax), L(e.femaleMin),
                   L(e.femaleMax), L(e.cuUnit), L(e.siUnit), L(e.factor), L(e.promptA), L(e.promptB), L(e.defaultValue),
                   L(e.op), L(e.exam)});

    // Written to two tables below from this one string, so that the texts agree.
    const QString hivThreshold = L("Non-reactive when the sample's signal is below 1.0 S/CO");
    // Form type '5' matches the one exam 68 was given above, and cut-off code '1' is the
    // NON-REACTIVE entry.
    c.execute(L("INSERT INTO LABORATORY..TBLAB_BUILDTVALUES (Code, TValue, FormType, CutOffCode, UpdatedBy, UpdatedOn) "
                "VALUES ('68', ?, '5', '1', '1001', getdate())"),
              {hivThreshold});
    // The loop over the exams does not set the threshold column, so exam 68 gets it here.
    c.execute(L("UPDATE BUILD_FILE..tbCoLabExam SET ThresholdValue = ? WHERE LabExamID = '68'"), {hivThreshold});
}

} // namespace lab::databases
