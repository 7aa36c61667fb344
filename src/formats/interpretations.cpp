/*
 * Reads, checks and writes the texts attached to exams, by two routes. One lists an exam's texts,
 * turns a row into an InterpretationText and saves it with its flags and a log line in one
 * transaction. The other sends listing, look-up, insert, update and delete through a single
 * procedure whose second argument picks the action.
 */
#include "formats/interpretations.h"
#include "catalogue/examproperties.h"
#include "formats/editorsave.h"
#include "platform/core/text.h"

namespace lab::formats {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
QString bit(bool b) { return b ? L("1") : L("0"); }
// Held in the order of the Criterion values, because criterionName indexes by code minus 2: code 4
// gives index 2, "Final Report". A new criterion needs its name at the matching place here.
const char* const kCriterionNames[] = {"Specimen", "Preliminary Report", "Final Report", "Site", "Colony Count", "Remarks"};
} // namespace

QString criterionName(int code)
{
    return code >= CriterionSpecimen && code <= CriterionRemarks ? L(kCriterionNames[code - CriterionSpecimen]) : QString();
}

int criterionOfName(const QString& name)
{
    for (int code = CriterionSpecimen; code <= CriterionRemarks; ++code)
        if (name == criterionName(code))
            return code;
    return CriterionNone;
}

QString nextInterpretationCode(db::Connection& c)
{
    return NextMasterCode(c, L("LABORATORY..tbLab_BuildInterpretations"), L("Code"));
}

db::Recordset listInterpretations(db::Connection& c, const QString& examCode)
{
    return c.call(L("Lab_BF_SearchInterpretation"), {examCode.trimmed()});
}

InterpretationText interpretationFromRow(const db::Row& listed)
{
    // A column that is empty or not a whole number converts to 0 and reads as off; another number,
    // such as -1, reads as on.
    const auto on = [&](const char* column) { return listed.text(L(column)).trimmed().toInt() != 0; };
    InterpretationText t;
    t.code = listed.text(L("Code"));
    t.examCode = listed.text(L("ExamID"));
    t.text = listed.text(L("Interpretation"));
    // The second test makes a blank Active column inactive whatever statusTicked answers for it.
    t.active = statusTicked(listed.text(L("Active"))) && !listed.text(L("Active")).trimmed().isEmpty();
    t.method = on("isMethod");
    t.normalValue = on("isNormalValue");
    t.comment = on("isComment");
    t.interpretation = on("isInterpretation");
    return t;
}

QString interpretationSaveProblem(const InterpretationText& t)
{
    if (t.examCode.trimmed().isEmpty())
        return L("Please select an exam to which the interpretation belongs to.");
    if (t.text.trimmed().isEmpty())
        return L("Please type the interpretation.");
    return QString();
}

QString saveInterpretation(db::Connection& c, const InterpretationText& t, bool isNew, const QString& proposedCode,
                           const QString& examBoxText, const QString& employeeCode)
{
    const QString problem = interpretationSaveProblem(t);
    if (!problem.isEmpty())
        throw db::DbError(problem);
    QString code = t.code.trimmed();
    if (!isNew && code.isEmpty())
        throw db::DbError(L("Please select an interpretation first."));
    QString saved;
    saveInOneTransaction(c, employeeCode, [&] {
        // With "12" proposed and left alone, the code is emptied before the call; with "40" typed
        // over it, the look-up must find no row or the save stops. An existing text passes both
        // branches and keeps its code.
        if (isNew && code == proposedCode.trimmed())
            code.clear();  // the proposal was not reserved: take the next free code now
        else if (isNew
                 && !c.scalar(L("SELECT 1 FROM LABORATORY..tbLab_BuildInterpretations WHERE Code = ?"), {code}).isNull())
            throw db::DbError(QStringLiteral("The code %1 is already used by another text.").arg(code));
        const db::Recordset r = c.call(L("Lab_BF_SaveInterpretation"), {code, t.examCode.trimmed(), t.text, bit(t.active), bit(t.method),
                                                                       bit(t.normalValue), bit(t.comment), bit(t.interpretation)});
        // Taken from the procedure's answer, since the local code may have been emptied above; the
        // log line needs the final one.
        saved = r.first().text(0);
        return L("SAVED INTERPRETATION ") + examBoxText + L("-") + saved;
    });
    return saved;
}

db::Recordset viewInterpretations(db::Connection& c, const QString& search, const QString& examCode)
{
    if (examCode.trimmed().isEmpty())
        return c.call(L("LAB_ViewInterpretation"), {search, 1});
    return c.call(L("LAB_ViewInterpretation"), {search, 2, examCode.trimmed()});
}

db::Recordset lookUpInterpretation(db::Connection& c, const QString& search, const QString& examCode, const QString& code)
{
    // The search is not trimmed here, so a single blank counts as typed and selects mode 1.
    return c.call(L("LAB_ViewInterpretation"), {search, search.isEmpty() ? 3 : 1, examCode, code});
}

void saveCodedInterpretation(db::Connection& c, bool isNew, int criterion, const QString& examCode, const QString& code,
                             const QString& description, const QString& text)
{
    // In modes 4 and 5 the first argument carries the criterion, where listing and look-up pass
    // the search text.
    c.call(L("LAB_ViewInterpretation"), {QString::number(criterion), isNew ? 4 : 5, text::apostrophesToBackQuotes(examCode),
                                         isNew ? QString() : code, text::apostrophesToBackQuotes(description),
                                         text::apostrophesToBackQuotes(text)});
}

void deleteCodedInterpretation(db::Connection& c, const QString& examCode, const QString& code)
{
    c.call(L("LAB_ViewInterpretation"), {QString(), 6, examCode, code});
}

QString withoutStoredBreaks(const QString& stored)
{
    QString s = stored;
    // Nothing is put in the pair's place, so the text on either side joins up; a line feed or a
    // character 236 standing alone stays.
    const QChar pair[] = {QChar(0xEC), QChar(u'\n')};
    return s.remove(QString(pair, 2));
}

} // namespace lab::formats
