// The texts that accompany a result: interpretation, comment, normal values
// and method of an exam, and for microbiology the texts a report part is
// written for (specimen, preliminary and final report, site, colony count,
// remarks).
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addInterpretationTables(QList<Table>& t)
{
    const auto s = [](const char* n) { return QString::fromLatin1(n); };

    // One row per text. Code is numbered across the whole table; the four
    // kind flags may be combined; Criteria1 is the report part (0 for a text
    // of the exam as such).
    t << Table{s("LABORATORY"), s("tbLab_BuildInterpretations"),
               {text(s("Code")), text(s("ExamID")), text(s("Interpretation")), text(s("Description")),
                text(s("Active"), s("'1'")), text(s("isMethod"), s("'0'")), text(s("isNormalValue"), s("'0'")),
                text(s("isComment"), s("'0'")), text(s("isInterpretation"), s("'0'")), integer(s("Criteria1"), s("0")),
                datetime(s("UpdatedOn"))},
               {s("Code")},
               {Index{{s("ExamID")}}, Index{{s("Criteria1")}}}};
}

} // namespace lab::databases
