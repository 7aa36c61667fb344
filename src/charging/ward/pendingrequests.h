#pragma once

// The pending ward-request list without widgets: the colour of a row, the
// search by last name, and the acknowledgement of a station's request for
// cancellation (a "cancellation notice": item code "00").

#include "platform/db/connection.h"

#include <QString>

namespace lab::ward {

// The stored colours of the list (BGR values of the grid): STAT orange,
// cancellation notice dark green, request form printed pink.
constexpr int kStatColour = 33023;
constexpr int kNoticeColour = 16384;
constexpr int kPrintedColour = 16761087;

// The row's colour, 0 for none. Printed wins over a notice, a notice over STAT.
int pendingRowColour(const QString& stat, const QString& itemId, const QString& printed);
bool isCancellationNotice(const QString& itemId);

// The list's kind for the search: "1" ward laboratory, "2" ward blood bank,
// "3" out-patient blood bank, "4" out-patient laboratory.
QString pendingSearchMode(bool retrieveOPD, bool bloodBank);
// The pending lines of that kind whose patient's last name starts with the
// text (upper case, trimmed; "%", "_" and apostrophes are plain text).
db::Recordset searchPending(db::Connection& c, const QString& mode, const QString& searchText);

// Marks the notice recognized by the employee at the server's time, in one
// transaction; throws DbError when it was already recognized or is gone.
void acknowledgeCancellation(db::Connection& c, const QString& idNum, const QString& itemId, const QString& requestNum,
                             const QString& employeeCode);

} // namespace lab::ward
