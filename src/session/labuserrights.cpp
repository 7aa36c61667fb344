/*
 * Reads and replaces employees' laboratory rights. The three readers call the same stored
 * procedure, whose first argument selects the kind of list; saveEmployeeRights checks its input
 * first and then rewrites the rights and logs the change in one transaction.
 */
#include "session/labuserrights.h"
#include "platform/db/transaction.h"
#include "session/connectionstring.h"
#include "session/sharedroutines.h"

namespace lab {

QList<LabRight> labRightsList(db::Connection& c)
{
    QList<LabRight> out;
    for (const db::Row& r : c.call(QStringLiteral("Laboratory..Lab_GetLabUsers"), {QStringLiteral("3"), QString()}))
        out << LabRight{r.text(QStringLiteral("Code")).trimmed(), r.text(QStringLiteral("Rights"))};
    return out;
}

std::optional<LabEmployee> lookUpLabEmployee(db::Connection& c, const QString& id)
{
    // A blank id is answered without a query.
    if (id.trimmed().isEmpty())
        return std::nullopt;
    const db::Recordset rs = c.call(QStringLiteral("Lab_GetLabUsers"), {QStringLiteral("2"), id});
    if (rs.isEmpty())
        return std::nullopt;
    return LabEmployee{rs.first().text(QStringLiteral("EmployeeID")).trimmed(), rs.first().text(QStringLiteral("EmployeeName"))};
}

QList<EmployeeRight> employeeRights(db::Connection& c, const QString& id)
{
    QList<EmployeeRight> out;
    for (const db::Row& r : c.call(QStringLiteral("Laboratory..Lab_GetLabUsers"), {QStringLiteral("0"), id}))
        out << EmployeeRight{r.text(QStringLiteral("RightCode")).trimmed(), r.flag(QStringLiteral("Active"))};
    return out;
}

QString userRightsLogText(const QString& id, const QStringList& codes)
{
    QString list;
    for (const QString& code : codes)
        list += code + QLatin1Char(',');
    // Id 1001 with codes 3 and 11 gives "USER RIGHTS 1001 (3,11,)"; no codes give "USER RIGHTS
    // 1001 ()".
    return QStringLiteral("USER RIGHTS ") + id + QStringLiteral(" (") + list + QLatin1Char(')');
}

void saveEmployeeRights(db::Connection& c, const QString& id, const QStringList& codes, const QString& savedBy)
{
    const QString employee = id.trimmed();
    if (!lookUpLabEmployee(c, employee))
        throw db::DbError(QStringLiteral("Employee ID %1 does not exist.").arg(employee));
    // All codes are checked before the delete. " 7 " passes, while "1.5", an empty code or a
    // number beyond the int range is refused.
    for (const QString& code : codes) {
        bool ok = false;
        code.trimmed().toInt(&ok);
        if (!ok)
            throw db::DbError(QStringLiteral("Right code %1 is not a number.").arg(code));
    }
    db::Transaction tx(c);
    // The old rows go first, so an empty code list removes all rights of the employee.
    c.execute(QStringLiteral("DELETE FROM Laboratory..tblabpasswordmain WHERE Employeeid = ?"), {employee});
    for (const QString& code : codes)
        c.call(QStringLiteral("Lab_LabUserSave"), {employee, code.trimmed(), true, QString(), QString()});
    // LogUserUpdate is given no connection, so c must be the module's own for the line to belong
    // to this transaction.
    LogUserUpdate(savedBy, userRightsLogText(employee, codes));
    tx.commit();
}

bool IsLastName(const QString& s) { return !HasNumeric(s); }

} // namespace lab
