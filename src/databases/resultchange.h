#pragma once

// What a stored result carries besides its values (its verification and its
// release to the ward), and what a change of its values does to them: both
// were given to the values as they stood, so a change takes the
// verification off and withdraws the release until the new values are
// verified and released again. Result values and culture readings are
// changed through this one rule.

#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>

namespace lab::databases {

struct StoredResult {
    bool found = false;       // the request line exists
    bool logged = false;      // a result has been saved (the logbook row)
    QString status;           // the line's RequestStatus
    QString verifiedBy;       // employee code; empty while unverified
    QString verifiedByName;   // the employee's name, else the code
    QDateTime verifiedDate;
    bool released = false;    // the ward's line says released
};

// The line's result as it stands, read on the caller's connection.
StoredResult storedResult(db::Connection& c, qint64 requestNum);

// Withdraws the ward's release of a line's result (its station line no
// longer says released), by `employee` (empty: the last releaser stays
// named); true when the ward held it as released.
bool withdrawRelease(db::Connection& c, qint64 requestNum, const QString& employee);

struct ResultChange {
    bool unverified = false;  // a verification was taken off
    bool withdrawn = false;   // a release to the ward was withdrawn
};

// Records that the saved values of a line changed, by `employee`: the
// logbook's result date and technologist are the change's, a verification
// is taken off (the line back to "W") and the ward's release withdrawn;
// both are written to the user-action log. `before` is the state read
// before the change was written.
ResultChange recordResultChange(db::Connection& c, qint64 requestNum, const QString& employee, const StoredResult& before);

} // namespace lab::databases
