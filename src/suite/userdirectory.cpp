#include "suite/userdirectory.h"
#include "databases/databases.h"
#include "platform/core/passwordhash.h"

namespace lab::suite {

namespace {
const QString kWrongCredentials = QStringLiteral("The employee code or the password is not correct.");

// Looks the employee up and checks the password; the message says why not.
bool verifyEmployee(db::Connection& c, const QString& code, const QString& password, db::Recordset& row, QString& message, bool& codeProblem)
{
    codeProblem = false;
    if (code.trimmed().isEmpty()) {
        message = QStringLiteral("Enter your employee code.");
        codeProblem = true;
        return false;
    }
    if (password.isEmpty()) {
        message = QStringLiteral("Enter your password.");
        return false;
    }
    row = c.query(QStringLiteral("SELECT EmployeeCode, EmployeeName, Initial, UserID, PasswordHash, Active "
                                 "FROM PASSWORD..tbEmployee WHERE EmployeeCode = ?"),
                  {code.trimmed()});
    if (row.isEmpty() || !row.first().flag(QStringLiteral("Active"))
        || !passwords::verify(row.first().text(QStringLiteral("PasswordHash")), password)) {
        message = kWrongCredentials;
        codeProblem = true;
        return false;
    }
    return true;
}
} // namespace

SignInOutcome authenticate(db::Connection& c, const QString& code, const QString& password, const QString& deptCode)
{
    SignInOutcome out;
    db::Recordset emp;
    if (!verifyEmployee(c, code, password, emp, out.message, out.codeProblem))
        return out;
    const db::Row e = emp.first();
    const db::Recordset module = c.query(QStringLiteral("SELECT Station, LetterRights FROM PASSWORD..tbEmployeeModule "
                                                        "WHERE EmployeeCode = ? AND DeptCode = ?"),
                                         {e.text(QStringLiteral("EmployeeCode")), deptCode});
    if (module.isEmpty()) {
        out.message = QStringLiteral("You have no access to this module.");
        out.codeProblem = true;
        return out;
    }
    out.ok = true;
    out.account.code = e.text(QStringLiteral("EmployeeCode")).trimmed();
    out.account.name = e.text(QStringLiteral("EmployeeName"));
    out.account.initial = e.text(QStringLiteral("Initial"));
    out.account.userId = e.text(QStringLiteral("UserID"));
    out.account.station = module.first().text(QStringLiteral("Station")).trimmed();
    out.account.letterRights = module.first().text(QStringLiteral("LetterRights"));
    return out;
}

SupervisorOutcome checkSupervisor(db::Connection& c, const QString& code, const QString& password,
                                  const QString& deptCode, const QString& rightCode)
{
    SupervisorOutcome out;
    db::Recordset emp;
    bool codeProblem = false;
    if (!verifyEmployee(c, code, password, emp, out.message, codeProblem))
        return out;
    out.credentialsValid = true;
    out.employeeCode = emp.first().text(QStringLiteral("EmployeeCode")).trimmed();
    const db::Recordset right = c.query(QStringLiteral("SELECT 1 FROM PASSWORD..tbEmployeeRight "
                                                       "WHERE EmployeeCode = ? AND DeptCode = ? AND RightCode = ?"),
                                        {out.employeeCode, deptCode.trimmed(), rightCode.trimmed()});
    out.granted = !right.isEmpty();
    if (!out.granted)
        out.message = QStringLiteral("%1 does not hold this right.").arg(emp.first().text(QStringLiteral("EmployeeName")));
    return out;
}

namespace {
db::ConnectionPtr& suiteSlot()
{
    static db::ConnectionPtr c;
    return c;
}
} // namespace

db::ConnectionPtr suiteConnection()
{
    // Opened again when the workstation's settings now name other databases.
    const db::ConnectionSettings s = db::ConnectionSettings::configured();
    if (!suiteSlot() || suiteSlot()->settings().describe() != s.describe())
        suiteSlot() = databases::openChecked(s);
    return suiteSlot();
}

void resetSuiteConnection() { suiteSlot().reset(); }

} // namespace lab::suite
