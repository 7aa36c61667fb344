#pragma once

#include "platform/db/connection.h"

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
// Never writes anything.
SignInOutcome authenticate(db::Connection& c, const QString& code, const QString& password, const QString& deptCode);

struct SupervisorOutcome {
    bool credentialsValid = false;
    bool granted = false;
    QString message;
    QString employeeCode;
};

// Checks a supervisor's code and password and whether that employee holds
// the right code within the department code.
SupervisorOutcome checkSupervisor(db::Connection& c, const QString& code, const QString& password,
                                  const QString& deptCode, const QString& rightCode);

// The connection the suite's own components use when nobody hands them one:
// opened on first use from the workstation's configured settings.
db::ConnectionPtr suiteConnection();
void resetSuiteConnection();

} // namespace lab::suite
