#include "suite/userdirectory.h"
#include "databases/databases.h"
#include "platform/core/passwordhash.h"

#include <algorithm>

namespace lab::suite {

namespace {
const QString kWrongCredentials = QStringLiteral("The employee code or the password is not correct.");
constexpr int kFreeFailures = 5;
constexpr int kLongestWait = 30;

// A code unknown or inactive is checked against this hash, so that it takes
// as long to refuse as a wrong password: the time of a refusal never tells
// which codes exist.
const QString& standInHash()
{
    static const QString h = passwords::hash(QStringLiteral("no such employee"));
    return h;
}

// The code as typed, as the failure count and the log keep it.
QString typedCode(const QString& code) { return code.trimmed().left(20); }

void recordFailure(db::Connection& c, const QString& code, const QString& remark)
{
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbSignInFailures (EmployeeCode, Failures, LastFailure) VALUES (?, 1, ?) "
                             "ON CONFLICT (EmployeeCode) DO UPDATE SET Failures = tbSignInFailures.Failures + 1, LastFailure = ?"),
              {typedCode(code), c.serverNow(), c.serverNow()});
    try {
        c.call(QStringLiteral("BUILD_FILE..spBuild_LogUserUpdate"), {typedCode(code), QStringLiteral("LB"), remark});
    } catch (const db::DbError&) {
        // The count above still slows the next attempts down.
    }
}

// Looks the employee up and checks the password; the message says why not.
// Wrong credentials are counted per code and logged as `failureRemark`;
// after kFreeFailures in a row each attempt must wait longer.
bool verifyEmployee(db::Connection& c, const QString& code, const QString& password, db::Recordset& row, QString& message,
                    bool& codeProblem, const QString& failureRemark)
{
    codeProblem = false;
    standInHash();  // made before the first check, so that it never lengthens one
    if (code.trimmed().isEmpty()) {
        message = QStringLiteral("Enter your employee code.");
        codeProblem = true;
        return false;
    }
    if (password.isEmpty()) {
        message = QStringLiteral("Enter your password.");
        return false;
    }
    const int wait = signInWait(c, code);
    if (wait > 0) {
        message = QStringLiteral("Too many wrong sign-ins with this employee code. Wait %1 second%2 and try again.")
                      .arg(wait)
                      .arg(wait == 1 ? QString() : QStringLiteral("s"));
        return false;
    }
    row = c.query(QStringLiteral("SELECT EmployeeCode, EmployeeName, Initial, UserID, PasswordHash, Active "
                                 "FROM PASSWORD..tbEmployee WHERE EmployeeCode = ?"),
                  {code.trimmed()});
    const bool known = !row.isEmpty() && row.first().flag(QStringLiteral("Active"));
    const bool passwordRight = passwords::verify(known ? row.first().text(QStringLiteral("PasswordHash")) : standInHash(), password);
    if (!known || !passwordRight) {
        recordFailure(c, code, failureRemark);
        message = kWrongCredentials;
        codeProblem = true;
        return false;
    }
    c.execute(QStringLiteral("DELETE FROM PASSWORD..tbSignInFailures WHERE EmployeeCode = ?"), {typedCode(code)});
    return true;
}
} // namespace

int signInWait(db::Connection& c, const QString& code)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT Failures, LastFailure FROM PASSWORD..tbSignInFailures WHERE EmployeeCode = ?"),
                                     {typedCode(code)});
    if (rs.isEmpty())
        return 0;
    const qint64 failures = rs.first().integer(QStringLiteral("Failures"));
    if (failures < kFreeFailures)
        return 0;
    const int shift = int(std::min<qint64>(failures - kFreeFailures, 5));
    const int wait = std::min(kLongestWait, 1 << shift);
    const qint64 passed = rs.first().dateTime(QStringLiteral("LastFailure")).secsTo(c.serverNow());
    return passed >= wait ? 0 : int(wait - std::max<qint64>(passed, 0));
}

SignInOutcome authenticate(db::Connection& c, const QString& code, const QString& password, const QString& deptCode)
{
    SignInOutcome out;
    db::Recordset emp;
    if (!verifyEmployee(c, code, password, emp, out.message, out.codeProblem, QStringLiteral("FAILED SIGN-IN")))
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
    if (!verifyEmployee(c, code, password, emp, out.message, codeProblem, QStringLiteral("FAILED SUPERVISOR CHECK")))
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
