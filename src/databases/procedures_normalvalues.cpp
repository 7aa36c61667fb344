// Procedures of the normal values by age and by reagent, the reagent list and
// the reagent quantity per exam. They run inside the caller's transaction. A
// new row ("0" or an empty code) takes its code there, by inserting its key
// under the next free number, so that two workstations never write one code.
#include "databases/databases.h"
#include "databases/quantities.h"
#include "platform/core/money.h"
#include "platform/db/codes.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const char* kAgeTable = "LABORATORY..tbLab_BuildAgeNValues";
const char* kReagentTable = "BUILD_FILE..tbCoLabReagents";
const char* kReagentValueTable = "BUILD_FILE..tbCoLabReagentValues";

bool isNewCode(const QString& code)
{
    const QString t = code.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

// The exam must stand in the catalogue: a row saved under another code
// would never be found again.
QString knownExam(Connection& c, const QString& code, const char* what)
{
    const QString exam = code.trimmed();
    if (exam.isEmpty())
        throw DbError(QStringLiteral("%1 needs its exam.").arg(L(what)));
    if (c.scalar(L("SELECT 1 FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {exam}).isNull())
        throw DbError(QStringLiteral("The exam '%1' is not in the catalogue.").arg(exam));
    return exam;
}

// Reagent rows are those not bound to an exam; the machine rows that share
// the list name theirs in invitemid.
QString knownReagent(Connection& c, const QString& code, const char* what)
{
    const QString reagent = code.trimmed();
    if (reagent.isEmpty())
        throw DbError(QStringLiteral("%1 needs its reagent.").arg(L(what)));
    if (c.scalar(L("SELECT 1 FROM BUILD_FILE..tbCoLabReagents WHERE ReagentCode = ? AND COALESCE(invitemid, '') = ''"), {reagent})
            .isNull())
        throw DbError(QStringLiteral("The reagent '%1' is not in the reagent list.").arg(reagent));
    return reagent;
}

Recordset oneCode(const char* column, const QString& code) { return Recordset({L(column)}, {{code}}); }

void registerAgeProcs(ProcedureRegistry& r)
{
    // An exam's age rows, in their order: the 15 columns the age editors read.
    r.add({L("LABORATORY.Lab_BF_SearchAgeNValues"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT AgeCode, ExamID, Age, MinValue, MaxValue, RangeValue, Unit, ConvMinValue, ConvMaxValue, "
                                "ConvRangeValue, ConvFactor, ConvUnit, Operator, Status, SortOrder "
                                "FROM LABORATORY..tbLab_BuildAgeNValues WHERE ExamID = ? "
                                "ORDER BY SortOrder, LENGTH(AgeCode), AgeCode"),
                              {a.text(0).trimmed()});
           }});

    // One age row. 14 values: AgeCode, exam, Age, MinValue, MaxValue, Unit,
    // ConvMinValue, ConvMaxValue, ConvFactor, ConvUnit, Operator, Status,
    // RangeValue, ConvRangeValue. 7 values (the one-row editor): AgeCode,
    // exam, Age, MinValue, MaxValue, Unit, Status; the conventional values
    // are then left as they are. A new row goes last in its exam's order.
    // An existing row is changed only under its own exam. Answers AgeCode.
    r.add({L("LABORATORY.Lab_BF_SaveAgeNValues"), 7, 14, true, [](Connection& c, const ProcArgs& a) {
               const bool full = a.count() == 14;
               if (!full && a.count() != 7)
                   throw DbError(QStringLiteral("Lab_BF_SaveAgeNValues takes 7 or 14 values, not %1.").arg(a.count()));
               const QString exam = knownExam(c, a.text(1), "An age normal value");
               if (a.text(2).trimmed().isEmpty())
                   throw DbError(L("An age normal value needs its age."));
               QString code = a.text(0).trimmed();
               if (isNewCode(code)) {
                   code = insertUnderNextCode(c, L(kAgeTable), L("AgeCode"));
                   const QVariant last = c.scalar(L("SELECT MAX(SortOrder) FROM LABORATORY..tbLab_BuildAgeNValues WHERE ExamID = ?"), {exam});
                   c.execute(L("UPDATE LABORATORY..tbLab_BuildAgeNValues SET ExamID = ?, SortOrder = ? WHERE AgeCode = ?"),
                             {exam, (last.isNull() ? 0 : last.toInt()) + 1, code});
               }
               int n = 0;
               if (full)
                   n = c.execute(L("UPDATE LABORATORY..tbLab_BuildAgeNValues SET Age = ?, MinValue = ?, MaxValue = ?, Unit = ?, "
                                   "ConvMinValue = ?, ConvMaxValue = ?, ConvFactor = ?, ConvUnit = ?, Operator = ?, Status = ?, "
                                   "RangeValue = ?, ConvRangeValue = ?, UpdatedOn = getdate() WHERE AgeCode = ? AND ExamID = ?"),
                                 {a.text(2), a.text(3), a.text(4), a.text(5), a.text(6), a.text(7), a.text(8), a.text(9),
                                  a.text(10), a.text(11), a.text(12), a.text(13), code, exam});
               else
                   n = c.execute(L("UPDATE LABORATORY..tbLab_BuildAgeNValues SET Age = ?, MinValue = ?, MaxValue = ?, Unit = ?, "
                                   "Status = ?, UpdatedOn = getdate() WHERE AgeCode = ? AND ExamID = ?"),
                                 {a.text(2), a.text(3), a.text(4), a.text(5), a.text(6), code, exam});
               if (n == 0)
                   throw DbError(QStringLiteral("The age row %1 is not stored under the exam %2.").arg(code, exam));
               return oneCode("AgeCode", code);
           }});
}

void registerReagentValueProcs(ProcedureRegistry& r)
{
    // An exam's reagent values: Code, ExamCode, ReagentCode, the reagent's
    // name, the nine values, Status, FormType, ValueType, FormCode, in that
    // order (the editor reads them by position).
    r.add({L("LABORATORY.Lab_BF_SearchReagentNValues"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT v.Code, v.ExamCode, v.ReagentCode, COALESCE(g.Reagent, '') AS Reagent, v.MinValue, v.MaxValue, "
                                "v.MaleMinValue, v.MaleMaxValue, v.FemaleMinValue, v.FemaleMaxValue, v.SIUnit, v.ConvUnit, v.Factor, "
                                "v.Status, v.FormType, v.ValueType, v.FormCode "
                                "FROM BUILD_FILE..tbCoLabReagentValues v "
                                "LEFT JOIN BUILD_FILE..tbCoLabReagents g ON g.ReagentCode = v.ReagentCode "
                                "WHERE v.ExamCode = ? ORDER BY LENGTH(v.Code), v.Code"),
                              {a.text(0).trimmed()});
           }});

    // One reagent-value record from its 17 values (Code, ExamCode,
    // ReagentCode, the nine values, Status, FormType, ValueType, FormCode,
    // employee). Answers Code.
    r.add({L("LABORATORY.Lab_BF_SaveReagentNValues"), 17, 17, true, [](Connection& c, const ProcArgs& a) {
               const QString exam = knownExam(c, a.text(1), "A reagent normal value");
               const QString reagent = knownReagent(c, a.text(2), "A reagent normal value");
               QString code = a.text(0).trimmed();
               if (isNewCode(code))
                   code = insertUnderNextCode(c, L(kReagentValueTable), L("Code"));
               else if (!insertKey(c, L(kReagentValueTable), L("Code"), code)
                        && c.scalar(L("SELECT 1 FROM BUILD_FILE..tbCoLabReagentValues WHERE Code = ? AND ExamCode = ?"), {code, exam})
                               .isNull())
                   throw DbError(QStringLiteral("The reagent value %1 belongs to another exam.").arg(code));
               const QString status = a.text(12).trimmed() == QLatin1String("0") ? L("0") : L("1");
               c.execute(L("UPDATE BUILD_FILE..tbCoLabReagentValues SET ExamCode = ?, ReagentCode = ?, MinValue = ?, MaxValue = ?, "
                           "MaleMinValue = ?, MaleMaxValue = ?, FemaleMinValue = ?, FemaleMaxValue = ?, SIUnit = ?, ConvUnit = ?, "
                           "Factor = ?, Status = ?, FormType = ?, ValueType = ?, FormCode = ?, UpdatedBy = ?, UpdatedOn = getdate() "
                           "WHERE Code = ?"),
                         {exam, reagent, a.text(3), a.text(4), a.text(5), a.text(6), a.text(7), a.text(8), a.text(9), a.text(10),
                          a.text(11), status, a.text(13).trimmed(), a.text(14).trimmed(), a.text(15).trimmed(),
                          a.text(16).trimmed(), code});
               return oneCode("Code", code);
           }});
}

void registerReagentProcs(ProcedureRegistry& r)
{
    // A reagent: code (empty for a new one), description, status '1' or
    // '0', employee. A code typed for a new reagent is taken when free.
    // Answers ReagentCode.
    r.add({L("LABORATORY.Lab_SaveReagent"), 4, 4, true, [](Connection& c, const ProcArgs& a) {
               const QString description = a.text(1).trimmed();
               if (description.isEmpty())
                   throw DbError(L("A reagent needs its description."));
               QString code = a.text(0).trimmed();
               if (code.isEmpty())
                   code = insertUnderNextCode(c, L(kReagentTable), L("ReagentCode"));
               else if (!insertKey(c, L(kReagentTable), L("ReagentCode"), code)
                        && c.scalar(L("SELECT 1 FROM BUILD_FILE..tbCoLabReagents WHERE ReagentCode = ? AND COALESCE(invitemid, '') = ''"),
                                    {code})
                               .isNull())
                   throw DbError(QStringLiteral("The code %1 is taken by a machine or procedure.").arg(code));
               c.execute(L("UPDATE BUILD_FILE..tbCoLabReagents SET Reagent = ?, Status = ?, UpdatedBy = ?, UpdatedOn = getdate() "
                           "WHERE ReagentCode = ?"),
                         {description, a.text(2).trimmed() == QLatin1String("0") ? L("0") : L("1"), a.text(3).trimmed(), code});
               return oneCode("ReagentCode", code);
           }});

    // How much of a reagent one exam uses: exam, reagent, quantity, status
    // 'A' or 'I', employee, remarks. One row per exam and reagent.
    r.add({L("LABORATORY.Lab_SaveExamReagent"), 6, 6, true, [](Connection& c, const ProcArgs& a) {
               const QString exam = knownExam(c, a.text(0), "A reagent quantity");
               const QString reagent = knownReagent(c, a.text(1), "A reagent quantity");
               const QString qty = a.text(2).trimmed().isEmpty() ? L("0") : a.text(2).trimmed();
               Decimal d;
               if (!Decimal::parse(qty, d) || !fitsQuantity(d))
                   throw DbError(QStringLiteral("The quantity '%1' is not a number the list can hold.").arg(qty));
               const QVariantList v{qty, a.text(3).trimmed() == QLatin1String("I") ? L("I") : L("A"), a.text(5), a.text(4).trimmed(),
                                    exam, reagent};
               if (c.execute(L("UPDATE BUILD_FILE..tbCoLabExamReagents SET Quantity = ?, Status = ?, Remarks = ?, UpdatedBy = ?, "
                               "UpdatedOn = getdate() WHERE ExamCode = ? AND ReagentCode = ?"),
                             v)
                   == 0)
                   c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExamReagents (Quantity, Status, Remarks, UpdatedBy, UpdatedOn, ExamCode, "
                               "ReagentCode) VALUES (?, ?, ?, ?, getdate(), ?, ?)"),
                             v);
               return Recordset();
           }});
}

} // namespace

bool fitsQuantity(const Decimal& d)
{
    if (d.scale > 4)
        return false;
    int64_t whole = d.units < 0 ? -d.units : d.units;
    for (int i = 0; i < d.scale; ++i)
        whole /= 10;
    return whole < Q_INT64_C(100000000000000);
}

void registerNormalValueProcedures()
{
    ProcedureRegistry& r = ProcedureRegistry::instance();
    registerAgeProcs(r);
    registerReagentValueProcs(r);
    registerReagentProcs(r);
}

} // namespace lab::databases
