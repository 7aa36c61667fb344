/*
 * Loads and saves what belongs to an exam's result format: the format itself, an optional
 * threshold with its cut-off code, and an optional coded format text. The loaders answer nullopt
 * when the exam has no row, which differs from a row with empty fields. The save checks its input
 * first, then writes all parts in one transaction.
 */
#include "formats/examformat.h"
#include "platform/db/transaction.h"

namespace lab::formats {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

QString cutOffChoiceText(const QString& code, const QString& value, bool valueIsNull)
{
    // Code "01" with value "5" gives "01-5", 100 spaces and "01" again. A NULL value drops the
    // dash, whereas an empty one keeps it as "01-".
    const QString head = valueIsNull ? code : code + QLatin1Char('-') + value;
    return head + QString(100, QLatin1Char(' ')) + code;
}

QList<CutOffChoice> loadCutOffChoices(db::Connection& c)
{
    QList<CutOffChoice> list;
    for (const db::Row& r : c.query(L("select * from LABORATORY..tbLab_BuildCutOffValues")))
        list << CutOffChoice{r.text(L("Code")),
                             cutOffChoiceText(r.text(L("Code")), r.text(L("CutOffValue")), r.isNull(L("CutOffValue")))};
    return list;
}

std::optional<StoredThreshold> loadThreshold(db::Connection& c, const QString& examCode)
{
    // isnull turns NULL columns into empty texts, so a row always yields usable values.
    const db::Recordset rs = c.query(L("SELECT isnull(TValue,'') as Threshold, isnull(CutOffCode,'') as CutOffCode "
                                       "FROM LABORATORY..TBLAB_BUILDTVALUES WHERE Code = ?"),
                                     {examCode.trimmed()});
    if (rs.isEmpty())
        return std::nullopt;
    return StoredThreshold{rs.first().text(L("Threshold")), rs.first().text(L("CutOffCode"))};
}

std::optional<CodedFormat> loadCodedFormat(db::Connection& c, const QString& examCode)
{
    const db::Recordset rs = c.query(L("SELECT * FROM LABORATORY..tbLab_BuildMyFormat WHERE ResultCode = ?"), {examCode.trimmed()});
    if (rs.isEmpty())
        return std::nullopt;
    // Only an exact "Y" means half sheet; a lower-case "y" or an empty field does not.
    return CodedFormat{rs.first().text(L("Resultformat")), rs.first().text(L("Halfsheet")) == QLatin1String("Y")};
}

QString examFormatProblem(const ExamFormatSave& s)
{
    if (s.examCode.trimmed().isEmpty())
        return L("Please open an exam first.");
    if (s.formatCode.trimmed().isEmpty())
        return L("Please pick a result format first.");
    return QString();
}

void saveExamFormat(db::Connection& c, const ExamFormatSave& s)
{
    const QString problem = examFormatProblem(s);
    if (!problem.isEmpty())
        throw db::DbError(problem);
    // Trimmed once, so that all three procedures store under the same code the loaders look up.
    const QString exam = s.examCode.trimmed();
    db::Transaction tx(c);
    c.call(L("Lab_BF_SaveFormFormats"), formatSaveValues(exam, s.formType, s.valueType, s.fields, s.employeeCode));
    // An unset threshold or coded format makes no call at all, rather than sending blanks. The
    // values are positional: five empty texts keep the form type in seventh place.
    if (s.threshold)
        c.call(L("Lab_SaveTValue"), {exam, QString(), QString(), QString(), QString(), QString(), s.formType.trimmed(),
                                     s.threshold->value, s.threshold->cutOffCode.trimmed(), s.employeeCode});
    if (s.codedFormat)
        c.call(L("Lab_BF_SaveMyCodedFormat"), {exam, s.codedFormat->text, s.codedFormat->halfSheet ? L("Y") : L("N")});
    tx.commit();
}

} // namespace lab::formats
