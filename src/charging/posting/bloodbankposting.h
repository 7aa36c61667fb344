#pragma once

// What the blood-bank window does around the one charge posting, without
// its widgets: its print work rows (the reader and fee of its lines are
// decided when they load: bloodBankReaderAndFee).

#include "charging/posting/wardposting.h"

namespace lab::posting {

// The blood bank's work rows: the charged lines (PrintLine, each with the
// station request number the posting answered for it) in the user's
// charge-slip rows and request-form rows (Lab_SaveRequestForm_Communication_New),
// in one transaction; answers the section of the last line.
QString FillBloodBankPrintTables(db::Connection& c, const QString& employeeCode, const QString& requestingNurse,
                                 const QList<PrintLine>& lines);

} // namespace lab::posting
