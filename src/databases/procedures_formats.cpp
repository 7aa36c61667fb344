// Procedures of the result formats: the format catalogue (list, literal
// search, save, the number of a pair of codes), an exam's format fields, its
// threshold and its coded entry layout. They run inside the caller's
// transaction; the format editor saves the three exam writes as one.
#include "databases/databases.h"
#include "platform/core/money.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// A decimal argument for a column that keeps `scale` decimals and
// `precision` digits in all; the empty text is NULL. Anything else is
// refused with the field's name.
QVariant decimalValue(const ProcArgs& a, int i, const char* field, int precision, int scale)
{
    const QString t = a.text(i).trimmed();
    if (t.isEmpty())
        return QVariant();
    Decimal d;
    if (!Decimal::parse(t, d))
        throw DbError(QStringLiteral("%1 must be a number ('%2').").arg(L(field), t));
    if (d.scale > scale)
        throw DbError(QStringLiteral("%1 keeps at most %2 decimals ('%3').").arg(L(field)).arg(scale).arg(t));
    QString digits = t;
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('+'));
    const int dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() > precision - scale)
        throw DbError(QStringLiteral("%1 is too large ('%2').").arg(L(field), t));
    return t;
}

void registerCatalogueProcs(ProcedureRegistry& r)
{
    // Flag "1" lists the whole catalogue; "0" the formats whose description
    // begins with the text. The first five columns are what the list shows.
    r.add({L("LABORATORY.Lab_SearchFormFormats"), 1, 2, false, [](Connection& c, const ProcArgs& a) {
               const QString select = L("SELECT FormCode, Description, COALESCE(FormType, '') AS FormType, "
                                        "COALESCE(ValueType, '') AS ValueType, COALESCE(Active, '') AS Active "
                                        "FROM LABORATORY..tbLab_BuildFormFormats ");
               if (a.text(0).trimmed() == QLatin1String("1"))
                   return c.query(select + L("ORDER BY FormCode"));
               return c.query(select + L("WHERE Description LIKE ? ESCAPE '!' ORDER BY Description, FormCode"),
                              {likeStartsWith(a.text(1))});
           }});

    // Adds the format when its number is new, else changes it.
    r.add({L("LABORATORY.Lab_SaveFormFormat"), 5, 5, true, [](Connection& c, const ProcArgs& a) {
               bool ok = false;
               const int code = a.text(0).trimmed().toInt(&ok);
               if (!ok || code < 1 || code > 32767)
                   throw DbError(QStringLiteral("The format number '%1' is not a whole number from 1 to 32767.").arg(a.text(0)));
               if (a.text(1).trimmed().isEmpty())
                   throw DbError(L("A format needs a description."));
               const QString active = a.text(2).trimmed() == QLatin1String("0") ? L("0") : L("1");
               const QVariantList v{a.text(1), active, a.text(3).trimmed(), a.text(4).trimmed(), code};
               if (c.execute(L("UPDATE LABORATORY..tbLab_BuildFormFormats SET Description = ?, Active = ?, FormType = ?, "
                               "ValueType = ? WHERE FormCode = ?"),
                             v)
                   == 0)
                   c.execute(L("INSERT INTO LABORATORY..tbLab_BuildFormFormats (Description, Active, FormType, ValueType, FormCode) "
                               "VALUES (?, ?, ?, ?, ?)"),
                             v);
               return Recordset();
           }});

    // The number of the format of a pair of codes, value type first: the
    // lowest number when the pair repeats, 0 when there is none.
    r.add({L("LABORATORY.fn_LabGetFormatCode"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT COALESCE(MIN(FormCode), 0) AS Code FROM LABORATORY..tbLab_BuildFormFormats "
                                "WHERE COALESCE(ValueType, '') = ? AND COALESCE(FormType, '') = ?"),
                              {a.text(0).trimmed(), a.text(1).trimmed()});
           }});
}

void registerExamFormatProcs(ProcedureRegistry& r)
{
    // An exam's format codes and format fields, from the format editor's 19
    // values in order. Only an exam of the catalogue is changed.
    r.add({L("LABORATORY.Lab_BF_SaveFormFormats"), 19, 19, true, [](Connection& c, const ProcArgs& a) {
               const QString exam = a.text(0).trimmed();
               const QVariantList v{a.text(1).trimmed(), a.text(2).trimmed(), a.text(3), a.text(4), a.text(5),
                                    decimalValue(a, 6, "MaleMinValue", 18, 4), decimalValue(a, 7, "MaleMaxValue", 18, 4),
                                    decimalValue(a, 8, "FeMaleMinValue", 18, 4), decimalValue(a, 9, "FeMaleMaxValue", 18, 4),
                                    a.text(10), a.text(11), decimalValue(a, 12, "ConversionFactor", 18, 6), a.text(13),
                                    a.text(14), a.text(15), a.text(16), a.text(17), a.text(18).trimmed(), exam};
               const int n = c.execute(L("UPDATE BUILD_FILE..tbCoLabExam SET FormType = ?, ValueType = ?, DescriptiveMinValue = ?, "
                                         "DescriptiveMaxValue = ?, AdditionalDescription = ?, MaleMinValue = ?, MaleMaxValue = ?, "
                                         "FeMaleMinValue = ?, FeMaleMaxValue = ?, cuUnit = ?, siUnit = ?, ConversionFactor = ?, "
                                         "PromptData = ?, Remarks = ?, PromptData2 = ?, DefaultValue = ?, Operator = ?, "
                                         "UpdatedBy = ?, UpdatedOn = getdate() WHERE LabExamID = ?"),
                                       v);
               if (exam.isEmpty() || n == 0)
                   throw DbError(QStringLiteral("The exam '%1' is not in the catalogue.").arg(exam));
               return Recordset();
           }});

    // An exam's threshold: exam code, five unused values, form type,
    // threshold text, cut-off code, employee code. One row per exam,
    // replaced; the exam record carries the threshold too.
    r.add({L("LABORATORY.Lab_SaveTValue"), 10, 10, true, [](Connection& c, const ProcArgs& a) {
               const QString exam = a.text(0).trimmed();
               if (exam.isEmpty())
                   throw DbError(L("A threshold needs its exam."));
               c.execute(L("DELETE FROM LABORATORY..TBLAB_BUILDTVALUES WHERE Code = ?"), {exam});
               c.execute(L("INSERT INTO LABORATORY..TBLAB_BUILDTVALUES (Code, TValue, FormType, CutOffCode, UpdatedBy, UpdatedOn) "
                           "VALUES (?, ?, ?, ?, ?, getdate())"),
                         {exam, a.text(7), a.text(6).trimmed(), a.text(8).trimmed(), a.text(9).trimmed()});
               c.execute(L("UPDATE BUILD_FILE..tbCoLabExam SET ThresholdValue = ? WHERE LabExamID = ?"), {a.text(7), exam});
               return Recordset();
           }});

    // An exam's coded entry layout: exam code, coded text, "Y" for a half
    // sheet. One row per exam, replaced.
    r.add({L("LABORATORY.Lab_BF_SaveMyCodedFormat"), 3, 3, true, [](Connection& c, const ProcArgs& a) {
               const QString exam = a.text(0).trimmed();
               if (exam.isEmpty())
                   throw DbError(L("A coded format needs its exam."));
               c.execute(L("DELETE FROM LABORATORY..tbLab_BuildMyFormat WHERE ResultCode = ?"), {exam});
               c.execute(L("INSERT INTO LABORATORY..tbLab_BuildMyFormat (ResultCode, Resultformat, Halfsheet) VALUES (?, ?, ?)"),
                         {exam, a.text(1), a.text(2).trimmed() == QLatin1String("Y") ? L("Y") : L("N")});
               return Recordset();
           }});
}

} // namespace

void registerFormatProcedures()
{
    ProcedureRegistry& r = ProcedureRegistry::instance();
    registerCatalogueProcs(r);
    registerExamFormatProcs(r);
}

} // namespace lab::databases
