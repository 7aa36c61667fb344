// Tables of the normal values by age and by reagent: the age ranges of each
// exam, the reagent kits with the ranges each gives an exam, and how much of
// a reagent one exam uses. Every value is kept as the laboratory typed it.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addNormalValueTables(QList<Table>& t)
{
    const auto s = [](const char* n) { return QString::fromLatin1(n); };

    // One row per age group of an exam, listed by SortOrder within the exam.
    // AgeCode is numbered across all exams.
    t << Table{s("LABORATORY"), s("tbLab_BuildAgeNValues"),
               {text(s("AgeCode")), text(s("ExamID")), text(s("Age")), text(s("MinValue")), text(s("MaxValue")),
                text(s("RangeValue")), text(s("Unit")), text(s("ConvMinValue")), text(s("ConvMaxValue")),
                text(s("ConvRangeValue")), text(s("ConvFactor")), text(s("ConvUnit")), text(s("Operator")),
                text(s("Status")), integer(s("SortOrder")), text(s("UpdatedBy")), datetime(s("UpdatedOn"))},
               {s("AgeCode")},
               {Index{{s("ExamID"), s("SortOrder")}}}};

    // The reagent list. Reagents and the machines or procedures an exam runs
    // on share one code space: both are numbered from ReagentCode. A
    // machine row names its exam in invitemid and carries a Classification.
    t << Table{s("BUILD_FILE"), s("tbCoLabReagents"),
               {text(s("ReagentCode")), text(s("Reagent")), text(s("Status"), s("'1'")), text(s("invitemid")),
                text(s("Classification")), text(s("UpdatedBy")), datetime(s("UpdatedOn"))},
               {s("ReagentCode")},
               {Index{{s("Reagent")}}, Index{{s("invitemid")}}}};

    // The normal values an exam has with one reagent kit, and the result
    // format that applies then. Code is numbered across all exams.
    t << Table{s("BUILD_FILE"), s("tbCoLabReagentValues"),
               {text(s("Code")), text(s("ExamCode")), text(s("ReagentCode")), text(s("MinValue")), text(s("MaxValue")),
                text(s("MaleMinValue")), text(s("MaleMaxValue")), text(s("FemaleMinValue")), text(s("FemaleMaxValue")),
                text(s("SIUnit")), text(s("ConvUnit")), text(s("Factor")), text(s("Status")), text(s("FormType")),
                text(s("ValueType")), text(s("FormCode")), text(s("UpdatedBy")), datetime(s("UpdatedOn"))},
               {s("Code")},
               {Index{{s("ExamCode")}}}};

    // How much of a reagent one exam uses; Status 'A' active, 'I' not.
    t << Table{s("BUILD_FILE"), s("tbCoLabExamReagents"),
               {text(s("ExamCode")), text(s("ReagentCode")), decimal(s("Quantity"), 18, 4, s("0")), text(s("Status"), s("'A'")),
                text(s("Remarks")), text(s("UpdatedBy")), datetime(s("UpdatedOn"))},
               {s("ExamCode"), s("ReagentCode")},
               {Index{{s("ReagentCode")}}}};
}

} // namespace lab::databases
