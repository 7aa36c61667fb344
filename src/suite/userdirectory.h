#pragma once

#include "platform/db/connection.h"
#include "suite/supervisorclearance.h"

#include <QString>

namespace lab::suite {

// The suite's employee accounts (PASSWORD database), widget-free so that the
// sign-in and supervisor dialogs stay thin.
struct EmployeeAccount {
    QString code;
    QString name;
    QString initial;
    QString userId;
    QString station;
    QString letterRights;
};

struct SignInOutcome {
    bool ok = false;
    QString message;         // why the sign-in was refused
    bool codeProblem = false;  // the focus goes back to the code box
    EmployeeAccount account;
};

// Checks an employee code and password for a module (department code).
// Each attempt is counted before its password is checked, in one statement,
// so that workstations trying one code at once share its waits: after 5
// wrong attempts in a row each attempt must wait longer (1, 2, 4 ... up to 30
// seconds after the last failure) and is refused until then with a message
// that says so. A wrong one is logged ("FAILED SIGN-IN", with the workstation
// and the server's time) where the user-logs window shows it. The count and
// the log keep the code only when it is an employee's: codes that are none
// are counted together and logged without their text. An unknown code takes
// as long to refuse as a wrong password. A right one clears the count.
SignInOutcome authenticate(db::Connection& c, const QString& code, const QString& password, const QString& deptCode);

struct SupervisorOutcome {
    bool credentialsValid = false;
    bool granted = false;
    QString message;
    QString employeeCode;
    SupervisorClearance clearance;   // made only when granted
};

// Checks a supervisor's code and password and whether that employee holds
// the right code within the department code. Wrong credentials count and
// wait as at the sign-in. Every refusal is logged "FAILED SUPERVISOR CHECK: "
// and its reason (NO PASSWORD, WRONG PASSWORD, NOT ACTIVE, UNKNOWN CODE, TOO
// MANY ATTEMPTS, DOES NOT HOLD RIGHT r OF DEPARTMENT d) under the employee's
// code, or under no code when the typed code is no employee's.
SupervisorOutcome checkSupervisor(db::Connection& c, const QString& code, const QString& password,
                                  const QString& deptCode, const QString& rightCode);

// Seconds an attempt with this code must still wait (0: none), by the
// server's clock.
int signInWait(db::Connection& c, const QString& code);

// The connection the suite's own components use when nobody hands them one:
// opened on first use from the workstation's configured settings.
db::ConnectionPtr suiteConnection();
void resetSuiteConnection();

} // namespace lab::suite
