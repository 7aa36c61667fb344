/*
 * Runs the exam-search dialog for one search kind and decides whether what came back counts as a
 * pick. The kind and the pick mode select a field, the record's name or its code, and the first
 * row must hold text there. The outcome is told twice: by the returned recordset and by CodeFound
 * in the shared ModMain.
 */
#include "session/codesearch.h"
#include "session/modmain.h"

namespace lab {

QString codeSearchProbeField(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("LabExam");
    case 2: return QStringLiteral("Specimen");
    case 3: return QStringLiteral("Company");
    case 5: return QStringLiteral("ExamSpecimen");
    case 7: return QStringLiteral("Description");
    case 8: return QStringLiteral("reagent");
    case 10: return QStringLiteral("Age");
    case 27: return QStringLiteral("Code");
    default: return QString();
    }
}

QString codeSearchCodeField(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("LabExamID");
    case 2: return QStringLiteral("SpecimenID");
    case 5: return QStringLiteral("ExamSpecimenID");
    case 7: return QStringLiteral("FormCode");
    case 8: return QStringLiteral("reagentcode");
    case 10: return QStringLiteral("AgeCode");
    case 27: return QStringLiteral("Code");
    default: return QString();
    }
}

db::Recordset ShowCodeSearch(int kind, const QString& searchText, const QString& secondText, CodeSearchPick pick)
{
    ModMain& m = modMain();
    m.CodeFound = true;
    db::Recordset picked;
    if (m.ExamSearch) {
        m.ExamSearch->Connection = m.Connection;
        picked = m.ExamSearch->showSearchForm(kind, searchText, secondText);
    }
    // Kind 3 has a name field but no code field, so under Coded the probe is empty and the answer
    // is no row.
    const QString probe = pick == CodeSearchPick::Coded ? codeSearchCodeField(kind) : codeSearchProbeField(kind);
    if (!probe.isEmpty() && !picked.isEmpty() && picked.hasColumn(probe) && !picked.first().text(probe).trimmed().isEmpty())
        return picked;
    m.CodeFound = false;
    return db::Recordset();
}

} // namespace lab
