/*
 * Turns a record into the argument list of a stored procedure and saves it, after borrowing its
 * check from the reagents code. Headings and widths are parallel lists, matched by index to the
 * grid's columns, so a column added to one needs its place in the other.
 */
#include "formats/reagentvalues.h"
#include "catalogue/examproperties.h"
#include "formats/editorsave.h"
#include "formats/reagents.h"

namespace lab::formats {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

const QStringList& reagentValueHeadings()
{
    static const QStringList h{L("Code"), L("ExamCode"), L("ReagentCode"), L("Reagent"), L("MinValue"), L("MaxValue"),
                               L("MaleMinValue"), L("MaleMaxValue"), L("FemaleMinValue"), L("FemaleMaxValue"), L("SI Unit"),
                               L("Conv Unit"), L("Factor"), L("Status"), L("Form Type"), L("Value Type"), L("Format Code")};
    return h;
}

const QList<int>& reagentValueWidths()
{
    static const QList<int> w{0, 0, 0, 1000, 2000, 2000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, -1, -1, -1};
    return w;
}

db::Recordset listReagentValues(db::Connection& c, const QString& examCode)
{
    return c.call(L("Lab_BF_SearchReagentNValues"), {examCode.trimmed()});
}

QVariantList reagentValueSaveValues(const ReagentValueRecord& r, bool isNew, const QString& employeeCode)
{
    // The procedure takes its arguments by position: 3 codes, 9 values, the active flag, 3 format
    // codes and the employee make 17.
    QVariantList v{isNew ? L("0") : r.code.trimmed(), r.examCode.trimmed(), r.reagentCode.trimmed()};
    // value(i) answers an empty string past the end of a short list, so the arguments after it
    // keep their places.
    for (int i = 0; i < 9; ++i)
        v << r.values.value(i);
    v << (r.active ? L("1") : L("0")) << r.formType << r.valueType << r.formCode << employeeCode;
    return v;
}

QString reagentValueProblem(const ReagentValueRecord& r) { return examReagentProblem(r.examCode, r.reagentCode); }

QString nextReagentValueCode(db::Connection& c) { return NextMasterCode(c, L("BUILD_FILE..tbCoLabReagentValues"), L("Code")); }

QString saveReagentValue(db::Connection& c, const ReagentValueRecord& r, bool isNew, const QString& employeeCode)
{
    const QString problem = reagentValueProblem(r);
    if (!problem.isEmpty())
        throw db::DbError(problem);
    QString code;
    // The procedure runs first because the log text needs the code it answers, which may differ
    // from the one nextReagentValueCode showed.
    saveInOneTransaction(c, employeeCode, [&] {
        code = c.call(L("Lab_BF_SaveReagentNValues"), reagentValueSaveValues(r, isNew, employeeCode)).first().text(0);
        return L("BUILD REAGENT VALUES ") + code;
    });
    return code;
}

} // namespace lab::formats
