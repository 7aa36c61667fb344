#pragma once

// The laboratory acknowledges a paid walk-in, prepaid or package request by
// printing its charge slip or request form. The print comes first; only a
// print that was produced marks the request and writes the log line, and
// the mark and the log line land together.

#include "platform/db/connection.h"

#include <functional>

namespace lab::cash {

// How an acknowledged request is marked.
enum class AckMark {
    AssessmentPrinted,  // Printed 'Y' on every item row of the assessment and, once
                        // its receipt is taken up, of every assessment taken up with it
    LogbookStamp,       // the print date and the employee on its 'LB' logbook rows
};

// Runs print; when it answers true, marks the request of that number (an
// empty number marks nothing) and logs logText for the employee, in one
// transaction, and answers true. A print that answers false marks and logs
// nothing. A failing mark throws DbError and leaves nothing marked or logged.
bool acknowledgeRequest(db::Connection& c, const std::function<bool()>& print, AckMark mark, const QString& number,
                        const QString& employeeCode, const QString& logText);

} // namespace lab::cash
