#pragma once

// What the blood-bank window does around the one charge posting, without
// its widgets: the reader and fee of its lines, its posting options and its
// print work rows.

#include "charging/posting/chargeslipposting.h"

namespace lab::posting {

// Each line's reader is its exam's ProfID1, its fee the exam's fee of the
// admission's room class (A to E); another class, or an out-patient, who
// has no room class, gets fee 0. A line whose exam is not in the catalogue
// is left as it is: the posting refuses it.
void prepareBloodBankLines(db::Connection& c, QList<PostingLine>& lines, const QString& roomClass);

// The plain counter, 21 master values, Lab_AppendBillingCharge_Newer, a
// reader's line "MD" only with a fee, the blood bank's station update; no
// barcodes, verification or log line.
PostingOptions bloodBankPostingOptions();

// One printed blood-bank line: what was charged, its section, its type
// text ("STAT" or "ROUTINE") and the station request number the posting
// answered for it.
struct BloodBankPrintLine {
    PostingLine line;
    QString sectionId;
    QString typeText;
};

// Replaces the user's charge-slip and request-form work rows by those of the
// charged lines, in one transaction; answers the section of the last line.
QString FillBloodBankPrintTables(db::Connection& c, const QString& employeeCode, const QString& requestingNurse,
                                 const QList<BloodBankPrintLine>& lines);

} // namespace lab::posting
