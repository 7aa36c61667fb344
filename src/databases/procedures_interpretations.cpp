// Procedures of the interpretation texts. They run inside the caller's
// transaction; a new text takes its code there, so that two workstations
// adding at once never write one code, and an add never overwrites a text.
#include "databases/databases.h"
#include "platform/db/codes.h"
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
}

} // namespace lab::databases
