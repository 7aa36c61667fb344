// Tables of the result formats: the catalogue of formats (a number for each
// pair of form type and value type), the fixed list of cut-off values, each
// exam's threshold, the texts that go with an exam's result and each exam's
// coded entry layout. The exam's own format
// fields live in the exam master (tables_catalogue.cpp).
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addFormatTables(QList<Table>& t)
{
    const auto s = [](const char* n) { return QString::fromLatin1(n); };

    // One row per format; Active is '1' or '0'. An exam finds its format by
    // the pair, so the pair is indexed.
    t << Table{s("LABORATORY"), s("tbLab_BuildFormFormats"),
               {integer(s("FormCode")), text(s("Description")), text(s("FormType")), text(s("ValueType")),
                text(s("Active"), s("'1'"))},
               {s("FormCode")},
               {Index{{s("ValueType"), s("FormType")}}, Index{{s("Description")}}}};

    // The cut-off values a threshold exam may name; the window only reads it.
    t << Table{s("LABORATORY"), s("tbLab_BuildCutOffValues"),
               {text(s("Code")), text(s("CutOffValue"))}, {s("Code")}, {}};

    // One threshold per exam (Code is the exam code).
    t << Table{s("LABORATORY"), s("TBLAB_BUILDTVALUES"),
               {text(s("Code")), text(s("TValue")), text(s("FormType")), text(s("CutOffCode")), text(s("UpdatedBy")),
                datetime(s("UpdatedOn"))},
               {s("Code")}, {}};

    // One coded entry layout per exam; Halfsheet "Y" prints on half a sheet.
    t << Table{s("LABORATORY"), s("tbLab_BuildMyFormat"),
               {text(s("ResultCode")), text(s("Resultformat")), text(s("Halfsheet"), s("'N'"))}, {s("ResultCode")}, {}};
}

} // namespace lab::databases
