/*
 * Lists, searches and saves reagents, and records how much of one an exam uses. Reading goes by
 * direct SELECTs, saving through stored procedures inside saveInOneTransaction. A typed quantity
 * passes through leadingQuantity on its way to the database, so free text is reduced to a plain
 * number first.
 */
#include "formats/reagents.h"
#include "catalogue/examproperties.h"
#include "formats/editorsave.h"
#include "platform/db/likepattern.h"

#include <QRegularExpression>

namespace lab::formats {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

db::Recordset listReagents(db::Connection& c)
{
    // Codes are sorted by length first, which puts "9" ahead of "10" although they compare as
    // text. COALESCE lets a NULL invitemid count as empty, so such rows are listed as reagents
    // too.
    return c.query(L("SELECT ReagentCode, Reagent, invitemid, Status, UpdatedBy, UpdatedOn FROM BUILD_FILE..tbCoLabReagents "
                     "WHERE COALESCE(invitemid, '') = '' ORDER BY LENGTH(ReagentCode), ReagentCode"));
}

db::Recordset searchReagentsToPick(db::Connection& c, const QString& text)
{
    const QString t = text.trimmed();
    return c.query(L("SELECT ReagentCode AS reagentcode, Reagent AS reagent FROM BUILD_FILE..tbCoLabReagents "
                     "WHERE COALESCE(invitemid, '') = '' AND (? = '' OR ReagentCode = ? OR Reagent LIKE ? ESCAPE '!') "
                     "ORDER BY Reagent, ReagentCode"),
                   {t, t, db::likeStartsWith(t)});
}

std::optional<QString> reagentStatus(db::Connection& c, const QString& reagentCode)
{
    // No row gives nullopt, while a stored but empty status gives an empty string, so a caller can
    // tell the two apart.
    const db::Recordset rs = c.query(L("SELECT status FROM Build_File..tbCoLabReagents WHERE reagentcode = ?"), {reagentCode.trimmed()});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.first().text(0);
}

QString nextReagentCode(db::Connection& c) { return NextMasterCode(c, L(kReagentTable), L("ReagentCode")); }

QString saveReagent(db::Connection& c, const QString& code, const QString& description, bool active, const QString& employeeCode)
{
    QString saved;
    saveInOneTransaction(c, employeeCode, [&] {
        saved = c.call(L("Lab_SaveReagent"), {code.trimmed(), description.trimmed(), active ? L("1") : L("0"), employeeCode})
                    .first()
                    .text(0);
        return QString();
    });
    return saved;
}

QString leadingQuantity(const QString& typed)
{
    // Each part is optional, so a text such as "abc" still matches, with empty captures that end
    // up as "0".
    static const QRegularExpression number(L("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?"));
    const QRegularExpressionMatch m = number.match(typed);
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    // One digit is kept so that "000" becomes "0". With the fraction's trailing zeros cut below,
    // "007.50 mL" ends as "7.5" and "-.50" as "-0.5".
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole.isEmpty())
        whole = L("0");
    // Settled before the sign is put back, so "-0.0" gives "0" and not "-0".
    if (whole == QLatin1String("0") && fraction.isEmpty())
        return L("0");
    return m.captured(1).replace(QLatin1Char('+'), QString()) + whole + (fraction.isEmpty() ? QString() : L(".") + fraction);
}

QString examReagentProblem(const QString& examCode, const QString& reagentCode)
{
    if (examCode.trimmed().isEmpty())
        return L("Please open an exam first.");
    if (reagentCode.trimmed().isEmpty())
        return L("Please pick a reagent first.");
    return QString();
}

void saveExamReagent(db::Connection& c, const QString& examCode, const QString& reagentCode, const QString& quantityText,
                     bool active, const QString& employeeCode)
{
    const QString problem = examReagentProblem(examCode, reagentCode);
    if (!problem.isEmpty())
        throw db::DbError(problem);
    saveInOneTransaction(c, employeeCode, [&] {
        c.call(L("Lab_SaveExamReagent"), {examCode.trimmed(), reagentCode.trimmed(), leadingQuantity(quantityText),
                                          active ? L("A") : L("I"), employeeCode, QString()});
        return QString();
    });
}

} // namespace lab::formats
