#pragma once

// Send for payment: instead of billing the ward's lines, they become an
// unpaid cash assessment for the cashier. Under one new number (the invoice
// format when the set-up asks for it, else the assessment counter) and in
// one transaction: each station line is revoked "FOR PAYMENT", each line is
// saved as an assessment item (LAB_AssessmentEntry, numbered as every
// assessment writer numbers its lines), the user's charge-slip work rows are rewritten and the log line
// "SEND FOR PAYMENT " + number is written. The laboratory takes the
// requests up again once the payment is entered.

#include "charging/posting/chargeslipposting.h"

namespace lab::posting {

struct SendForPaymentHeader {
    QString patientName;
    QString idNum;
    QString hospNum;
    QString doctorId;
    QString doctorName;
    QString remarks;        // the window's remarks box
    QString employeeCode;   // the signed-in user
    int transplant = 0;
    int dialysis = 0;
};

// Each line is sent with its position in the list (0 for the first), delayed
// lines too; a line without an exam code is left out. A line
// added at the laboratory (no station request) gets its item and no revoke.
// Refused before any number is drawn when no line is left ("There are no
// entries to be charged."). Database failures roll everything back and
// answer Failed with the description as the message.
PostingResult SendForPayment(db::Connection& c, const SendForPaymentHeader& header, const QList<PostingLine>& lines);

} // namespace lab::posting
