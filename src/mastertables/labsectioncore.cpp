#include "mastertables/labsectioncore.h"
#include "mastertables/savelog.h"
#include "platform/db/codes.h"
#include "platform/db/transaction.h"

namespace lab::mastertables {

QStringList sectionCodeList()
{
    QStringList codes{QString()};
    for (char ch = '0'; ch <= '9'; ++ch)
        codes << QString(QLatin1Char(ch));
    for (char ch = 'A'; ch <= 'Z'; ++ch)
        codes << QString(QLatin1Char(ch));
    return codes;
}

bool sectionActiveFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

SectionSaveResult saveSection(db::Connection& c, const SectionValues& v, bool adding, const QString& originalCode,
                              const QString& employeeCode)
{
    const QString code = v.code.trimmed();
    if (code.isEmpty())
        return SectionSaveResult::EmptyCode;
    db::Transaction tx(c);
    // Compared in the table, not in the list shown, so that a section another
    // workstation added since is seen too.
    const bool taken = !c.query(QStringLiteral("SELECT LabSectionID FROM BUILD_FILE..tbCoLabSection WHERE LabSectionID = ?"), {code}).isEmpty();
    const bool ownCode = !adding && code.compare(originalCode.trimmed(), Qt::CaseInsensitive) == 0;
    if (taken && !ownCode)
        return SectionSaveResult::Duplicate;
    // A new section goes in by its own insert: one that another workstation
    // added under the same code since the test above is never overwritten.
    if (adding && !db::insertKey(c, QStringLiteral("BUILD_FILE..tbCoLabSection"), QStringLiteral("LabSectionID"), code))
        return SectionSaveResult::Duplicate;
    c.call(QStringLiteral("Lab_BF_SaveLabSection"),
           {code, v.name, v.head, v.active ? QStringLiteral("1") : QStringLiteral("0"), employeeCode,
            v.verifier ? QStringLiteral("1") : QStringLiteral("0"), v.pathologistCode, v.pathologistName});
    logInsideSave(c, employeeCode, (adding ? QStringLiteral("ADDED ") : QStringLiteral("UPDATED ")) + QStringLiteral("SECTION ") + v.name);
    tx.commit();
    return SectionSaveResult::Saved;
}

} // namespace lab::mastertables
