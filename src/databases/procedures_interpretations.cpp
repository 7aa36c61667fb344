// Procedures of the interpretation texts. They run inside the caller's
// transaction; a new text takes its code there, so that two workstations
// adding at once never write one code, and an add never overwrites a text.
#include "databases/databases.h"
#include "platform/db/codes.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const char* kTable = "LABORATORY..tbLab_BuildInterpretations";

QString flag(const QString& v) { return v.trimmed() == QLatin1String("1") ? L("1") : L("0"); }

QString knownExam(Connection& c, const QString& code)
{
    const QString exam = code.trimmed();
    if (exam.isEmpty() || c.scalar(L("SELECT 1 FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {exam}).isNull())
        throw DbError(L("Please select an exam to which the interpretation belongs to."));
    return exam;
}

// Takes the code for a text: a new one under the next free number when none
// is given, the given one when it is free, else the given one only when it
// is a text of the same exam.
QString claimCode(Connection& c, const QString& given, const QString& exam)
{
    const QString code = given.trimmed();
    if (code.isEmpty())
        return insertUnderNextCode(c, L(kTable), L("Code"));
    if (!insertKey(c, L(kTable), L("Code"), code)
        && c.scalar(L("SELECT 1 FROM LABORATORY..tbLab_BuildInterpretations WHERE Code = ? AND ExamID = ?"), {code, exam}).isNull())
        throw DbError(QStringLiteral("The code %1 belongs to a text of another exam.").arg(code));
    return code;
}

Recordset oneCode(const QString& code) { return Recordset({L("Code")}, {{code}}); }

// The columns of the coded editor's lists and look-up.
const char* kViewColumns = "SELECT i.Code, i.Description, i.Interpretation, e.LabExam AS Exam, i.ExamID, i.Criteria1 "
                           "FROM LABORATORY..tbLab_BuildInterpretations i LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = i.ExamID ";

// A text matches the search when its description or its text holds the
// typed one (upper case, literally: apostrophes, "%" and "_" are text).
Recordset viewList(Connection& c, const QString& search, const QString& exam, bool byExam)
{
    QString sql = QString::fromLatin1(kViewColumns)
        + L("WHERE (UPPER(COALESCE(i.Description, '')) LIKE ? ESCAPE '!' OR UPPER(COALESCE(i.Interpretation, '')) LIKE ? ESCAPE '!')");
    const QString pattern = likeContains(search.toUpper());
    QVariantList args{pattern, pattern};
    if (byExam) {
        sql += L(" AND i.ExamID = ?");
        args << exam.trimmed();
    }
    return c.query(sql + L(" ORDER BY LENGTH(i.Code), i.Code"), args);
}

Recordset viewOne(Connection& c, const QString& code)
{
    return c.query(QString::fromLatin1(kViewColumns) + L("WHERE i.Code = ?"), {code.trimmed()});
}

int criterionArgument(const QString& v)
{
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

void registerInterpretationProcedures()
{
    ProcedureRegistry& r = ProcedureRegistry::instance();

    // The texts of an exam, by code: Code, ExamID, Interpretation, Active,
    // then the four kind flags and the criterion.
    r.add({L("LABORATORY.Lab_BF_SearchInterpretation"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT Code, ExamID, Interpretation, Active, isComment, isNormalValue, isMethod, isInterpretation, "
                                "Criteria1 FROM LABORATORY..tbLab_BuildInterpretations WHERE ExamID = ? ORDER BY LENGTH(Code), Code"),
                              {a.text(0).trimmed()});
           }});

    // One text: code (empty for a new one), exam, text, Active, isMethod,
    // isNormalValue, isComment, isInterpretation. The criterion of a stored
    // text is kept; a new one has 0. Answers Code.
    r.add({L("LABORATORY.Lab_BF_SaveInterpretation"), 8, 8, true, [](Connection& c, const ProcArgs& a) {
               const QString exam = knownExam(c, a.text(1));
               if (a.text(2).trimmed().isEmpty())
                   throw DbError(L("Please type the interpretation."));
               const QString code = claimCode(c, a.text(0), exam);
               c.execute(L("UPDATE LABORATORY..tbLab_BuildInterpretations SET ExamID = ?, Interpretation = ?, Active = ?, isMethod = ?, "
                           "isNormalValue = ?, isComment = ?, isInterpretation = ?, Criteria1 = COALESCE(Criteria1, 0), "
                           "UpdatedOn = getdate() WHERE Code = ?"),
                         {exam, a.text(2), flag(a.text(3)), flag(a.text(4)), flag(a.text(5)), flag(a.text(6)), flag(a.text(7)), code});
               return oneCode(code);
           }});

    // The coded editor's one procedure: (search text or criterion, mode,
    // exam, code, description, text).
    //  1  the texts whose description or text holds the search text; given a
    //     code, that one text (the look-up while a search is typed);
    //  2  the same within the exam;
    //  3  the one text of the code;
    //  4  a new text of the exam under the next free code (taken here, so
    //     that an add never overwrites another text), with its criterion;
    //  5  changes the description, text, exam and criterion of the code; a
    //     text deleted meanwhile is an error, not a silent success;
    //  6  deletes the code's text.
    // Lists and look-ups answer Code, Description, Interpretation, Exam,
    // ExamID, Criteria1; an add answers the new Code.
    r.add({L("LABORATORY.LAB_ViewInterpretation"), 2, 6, true, [](Connection& c, const ProcArgs& a) -> Recordset {
               switch (a.integer(1)) {
               case 1:
                   if (!a.text(3).trimmed().isEmpty())
                       return viewOne(c, a.text(3));
                   return viewList(c, a.text(0), QString(), false);
               case 2:
                   return viewList(c, a.text(0), a.text(2), true);
               case 3:
                   return viewOne(c, a.text(3));
               case 4: {
                   const QString exam = knownExam(c, a.text(2));
                   const QString code = insertUnderNextCode(c, L(kTable), L("Code"));
                   c.execute(L("UPDATE LABORATORY..tbLab_BuildInterpretations SET ExamID = ?, Description = ?, Interpretation = ?, "
                               "Criteria1 = ?, UpdatedOn = getdate() WHERE Code = ?"),
                             {exam, a.text(4), a.text(5), criterionArgument(a.text(0)), code});
                   return oneCode(code);
               }
               case 5: {
                   const QString exam = knownExam(c, a.text(2));
                   const int changed = c.execute(L("UPDATE LABORATORY..tbLab_BuildInterpretations SET ExamID = ?, Description = ?, "
                                                   "Interpretation = ?, Criteria1 = ?, UpdatedOn = getdate() WHERE Code = ?"),
                                                 {exam, a.text(4), a.text(5), criterionArgument(a.text(0)), a.text(3).trimmed()});
                   if (changed == 0)
                       throw DbError(QStringLiteral("The interpretation %1 is no longer on file; it was not saved.").arg(a.text(3).trimmed()));
                   return oneCode(a.text(3).trimmed());
               }
               case 6:
                   c.execute(L("DELETE FROM LABORATORY..tbLab_BuildInterpretations WHERE Code = ?"), {a.text(3).trimmed()});
                   return Recordset();
               default:
                   throw DbError(QStringLiteral("LAB_ViewInterpretation has no mode %1.").arg(a.text(1)));
               }
           }});
}

} // namespace lab::databases
