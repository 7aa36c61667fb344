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

// Failures with a code that is no employee's are counted together under
// this key: text typed into the code box (a password, now and then) is
// never stored, in the count or in the log.
const QString kOtherCodes = QStringLiteral("(no such employee)");

// The employee's code as stored when the typed code is one (active or
// not), else the empty text.
QString employeeCodeOf(db::Connection& c, const QString& code)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT EmployeeCode FROM PASSWORD..tbEmployee WHERE EmployeeCode = ?"), {code.trimmed()});
    return rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("EmployeeCode")).trimmed();
}

// The wait after `failures` wrong attempts in a row: none for the first
// kFreeFailures, then 1, 2, 4 ... up to kLongestWait seconds.
int waitAfter(qint64 failures)
{
    if (failures < kFreeFailures)
        return 0;
    const int shift = int(std::min<qint64>(failures - kFreeFailures, 5));
    return std::min(kLongestWait, 1 << shift);
}

// Counts an attempt before its password is checked, in one statement, so
// that workstations trying one code at the same moment get one check per
// wait between them: the key's row takes one more failure (a right password
// clears it afterwards) only when no wait is running, and answers whether it
// did. Checking first and counting afterwards let every workstation through.
bool claimAttempt(db::Connection& c, const QString& key)
{
    const QDateTime now = c.serverNow();
    // Allowed while fewer than kFreeFailures, or once the wait after the
    // row's count has passed since its last failure.
    QString allowed = QStringLiteral("tbSignInFailures.Failures < %1").arg(kFreeFailures);
    QVariantList args{key, now, now};
    const qint64 longest = kFreeFailures + 5;
    for (qint64 n = kFreeFailures; n <= longest; ++n) {
        allowed += QStringLiteral(" OR (tbSignInFailures.Failures %1 %2 AND tbSignInFailures.LastFailure <= ?)")
                       .arg(n < longest ? QStringLiteral("=") : QStringLiteral(">="))
                       .arg(n);
        args << now.addSecs(-waitAfter(n));
    }
    const db::Recordset rs = c.query(
        QStringLiteral("INSERT INTO PASSWORD..tbSignInFailures (EmployeeCode, Failures, LastFailure) VALUES (?, 1, ?) "
                       "ON CONFLICT (EmployeeCode) DO UPDATE SET Failures = tbSignInFailures.Failures + 1, LastFailure = ? "
                       "WHERE %1 RETURNING Failures")
            .arg(allowed),
        args);
    return !rs.isEmpty();
}

int waitOf(db::Connection& c, const QString& key)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT Failures, LastFailure FROM PASSWORD..tbSignInFailures WHERE EmployeeCode = ?"), {key});
    if (rs.isEmpty())
        return 0;
    const int wait = waitAfter(rs.first().integer(QStringLiteral("Failures")));
    const qint64 passed = rs.first().dateTime(QStringLiteral("LastFailure")).secsTo(c.serverNow());
    return passed >= wait ? 0 : int(wait - std::max<qint64>(passed, 0));
}

void logFailure(db::Connection& c, const QString& employeeCode, const QString& remark)
{
    try {
        c.call(QStringLiteral("BUILD_FILE..spBuild_LogUserUpdate"), {employeeCode, QStringLiteral("LB"), remark});
    } catch (const db::DbError&) {
        // The count still slows the next attempts down.
    }
}

// Why an attempt was refused, in the words of the user-action log, and
// whose it was: the employee's code when the typed code is one (active or
// not), else empty, so that typed text is never stored.
struct Refusal {
    QString employeeCode;
    QString reason;          // empty: nothing to record (no code typed)
    bool wrongCredentials = false;   // unknown code, inactive employee or wrong password
};

// Looks the employee up and checks the password; the message says why not,
// and `refused` what the log records of it. Every attempt with a password
// is counted before its check (see claimAttempt).
bool verifyEmployee(db::Connection& c, const QString& code, const QString& password, db::Recordset& row, QString& message,
                    bool& codeProblem, Refusal& refused)
{
    codeProblem = false;
    refused = Refusal();
    standInHash();  // made before the first check, so that it never lengthens one
    if (code.trimmed().isEmpty()) {
        message = QStringLiteral("Enter your employee code.");
        codeProblem = true;
        return false;
    }
    if (password.isEmpty()) {
        message = QStringLiteral("Enter your password.");
        refused.employeeCode = employeeCodeOf(c, code);
        refused.reason = QStringLiteral("NO PASSWORD");
        return false;
    }
    row = c.query(QStringLiteral("SELECT EmployeeCode, EmployeeName, Initial, UserID, PasswordHash, Active "
                                 "FROM PASSWORD..tbEmployee WHERE EmployeeCode = ?"),
                  {code.trimmed()});
    const QString employeeCode = row.isEmpty() ? QString() : row.first().text(QStringLiteral("EmployeeCode")).trimmed();
    refused.employeeCode = employeeCode;
    const QString key = employeeCode.isEmpty() ? kOtherCodes : employeeCode;
    if (!claimAttempt(c, key)) {
        const int wait = std::max(1, waitOf(c, key));
        message = QStringLiteral("Too many wrong sign-ins with this employee code. Wait %1 second%2 and try again.")
                      .arg(wait)
                      .arg(wait == 1 ? QString() : QStringLiteral("s"));
        refused.reason = QStringLiteral("TOO MANY ATTEMPTS");
        return false;
    }
    const bool active = !row.isEmpty() && row.first().flag(QStringLiteral("Active"));
    const bool passwordRight = passwords::verify(active ? row.first().text(QStringLiteral("PasswordHash")) : standInHash(), password);
    if (!active || !passwordRight) {
        refused.reason = row.isEmpty() ? QStringLiteral("UNKNOWN CODE") : !active ? QStringLiteral("NOT ACTIVE") : QStringLiteral("WRONG PASSWORD");
        refused.wrongCredentials = true;
        message = kWrongCredentials;
        codeProblem = true;
        return false;
    }
    c.execute(QStringLiteral("DELETE FROM PASSWORD..tbSignInFailures WHERE EmployeeCode = ?"), {key});
    return true;
}
} // namespace

int signInWait(db::Connection& c, const QString& code)
{
    const QString employeeCode = employeeCodeOf(c, code);
    return waitOf(c, employeeCode.isEmpty() ? kOtherCodes : employeeCode);
}

SignInOutcome authenticate(db::Connection& c, const QString& code, const QString& password, const QString& deptCode)
{
    SignInOutcome out;
    db::Recordset emp;
    Refusal refused;
    if (!verifyEmployee(c, code, password, emp, out.message, out.codeProblem, refused)) {
        if (refused.wrongCredentials)
            logFailure(c, refused.employeeCode, QStringLiteral("FAILED SIGN-IN"));
        return out;
    }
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
    Refusal refused;
    // Every refusal is recorded with its reason, under the employee's code
    // when the typed code is one.
    const auto logRefusal = [&] {
        if (!refused.reason.isEmpty())
            logFailure(c, refused.employeeCode, QStringLiteral("FAILED SUPERVISOR CHECK: ") + refused.reason);
    };
    if (!verifyEmployee(c, code, password, emp, out.message, codeProblem, refused)) {
        logRefusal();
        return out;
    }
    out.credentialsValid = true;
    out.employeeCode = emp.first().text(QStringLiteral("EmployeeCode")).trimmed();
    const db::Recordset right = c.query(QStringLiteral("SELECT 1 FROM PASSWORD..tbEmployeeRight "
                                                       "WHERE EmployeeCode = ? AND DeptCode = ? AND RightCode = ?"),
                                        {out.employeeCode, deptCode.trimmed(), rightCode.trimmed()});
    out.granted = !right.isEmpty();
    if (out.granted)
        out.clearance = SupervisorClearance(out.employeeCode, deptCode.trimmed(), rightCode.trimmed());
    else {
        out.message = QStringLiteral("%1 does not hold this right.").arg(emp.first().text(QStringLiteral("EmployeeName")));
        refused.reason = QStringLiteral("DOES NOT HOLD RIGHT %1 OF DEPARTMENT %2").arg(rightCode.trimmed(), deptCode.trimmed());
        logRefusal();
    }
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
