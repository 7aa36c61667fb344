#pragma once

// What the blood-bank window does around the one charge posting, without
// its widgets: the reader and fee of its lines, its posting options and its
// print work rows.

#include "charging/posting/wardposting.h"

namespace lab::posting {

// Each line's reader is its exam's ProfID1, its fee the exam's fee of the
// admission's room class (A to E); another class, or an out-patient, who
// has no room class, gets fee 0. A line whose exam is not in the catalogue
// is left as it is: the posting refuses it.
void prepareBloodBankLines(db::Connection& c, QList<PostingLine>& lines, const QString& roomClass);

// The blood bank's work rows: the charged lines (PrintLine, each with the
// station request number the posting answered for it) in the user's
// charge-slip rows and request-form rows (Lab_SaveRequestForm_Communication_New),
// in one transaction; answers the section of the last line.
QString FillBloodBankPrintTables(db::Connection& c, const QString& employeeCode, const QString& requestingNurse,
                                 const QList<PrintLine>& lines);

} // namespace lab::posting
