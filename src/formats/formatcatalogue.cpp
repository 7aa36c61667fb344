/*
 * Lists, searches and saves result formats in the catalogue table. A save runs in one transaction
 * with two steps: it settles the number, by inserting a bare row for a new format or by checking
 * that an existing one is stored, and then lets Lab_SaveFormFormat write the full entry for both
 * modes.
 */
#include "formats/formatcatalogue.h"
#include "catalogue/examproperties.h"
#include "mastertables/labsectioncore.h"
#include "platform/db/likepattern.h"
#include "platform/db/transaction.h"

namespace lab::formats {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
const char* kTable = "LABORATORY..tbLab_BuildFormFormats";

// Throws rather than answering a default, so a bad code ends the save before its commit. Blanks
// and leading zeros vanish: " 007" becomes 7.
int formatNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 32767)
        throw db::DbError(QStringLiteral("The format code '%1' is not a whole number from 1 to 32767.").arg(text.trimmed()));
    return n;
}
} // namespace

// Section codes and format codes are the same one-character set.
QStringList formatCodeList() { return mastertables::sectionCodeList(); }

bool formatActiveFromText(const QString& text) { return mastertables::sectionActiveFromText(text); }

db::Recordset listFormFormats(db::Connection& c, bool searching, const QString& text)
{
    return c.call(L("Lab_SearchFormFormats"), {searching ? L("0") : L("1"), searching ? text : QString()});
}

db::Recordset searchFormatsToPick(db::Connection& c, const QString& text)
{
    const QString t = text.trimmed();
    bool numeric = false;
    // A text that is not a number searches for -1, below the 1 that formatNumber demands of a
    // saved code, so it matches on the description alone. "12" finds format 12 and the
    // descriptions starting with "12".
    const int number = t.toInt(&numeric);
    return c.query(L("SELECT FormCode, Description, COALESCE(FormType, '') AS FormType, COALESCE(ValueType, '') AS ValueType "
                     "FROM LABORATORY..tbLab_BuildFormFormats "
                     "WHERE ? = '' OR FormCode = ? OR Description LIKE ? ESCAPE '!' ORDER BY FormCode"),
                   {t, numeric ? number : -1, db::likeStartsWith(t)});
}

QString nextFormatCode(db::Connection& c) { return NextMasterCode(c, L(kTable), L("FormCode")); }

QString saveFormFormat(db::Connection& c, const FormatEntry& entry, FormatSaveMode mode)
{
    if (entry.description.trimmed().isEmpty())
        throw db::DbError(L("Incomple entry!"));
    db::Transaction tx(c);
    QString code;
    if (mode == FormatSaveMode::New) {
        // The callback stores a row under the number while it is being taken, in this same
        // transaction; the procedure call below then gets that number with the remaining values.
        code = TakeNextMasterCode(c, L(kTable), L("FormCode"), [&](const QString& next) {
            c.execute(QStringLiteral("INSERT INTO %1 (FormCode, Description) VALUES (?, ?)").arg(L(kTable)),
                      {formatNumber(next), entry.description});
        });
    } else {
        code = QString::number(formatNumber(entry.code));
        if (c.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE FormCode = ?").arg(L(kTable)), {code.toInt()}).isNull())
            throw db::DbError(QStringLiteral("The format %1 is not in the catalogue; pick it again from the list.").arg(code));
    }
    c.call(L("Lab_SaveFormFormat"),
           {code, entry.description, entry.active ? L("1") : L("0"), entry.formType, entry.valueType});
    tx.commit();
    return code;
}

} // namespace lab::formats
