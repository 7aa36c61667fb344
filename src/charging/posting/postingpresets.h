#pragma once

// The preset of the one charge posting for each charging window, all in one
// place. What each writes for a small slip is shown by the golden file of
// the posting plans (tests/charging/posting/golden/posting_presets.txt).

#include "charging/posting/chargeslipposting.h"
#include "charging/posting/numberingscheme.h"

namespace lab::posting {

// The ward's Charge & Print: station claims, the line's remarks and station
// request number on the master line, barcodes, bills, verification, the log
// text "ACK COMM REQUEST ", the set-up's numbering.
PostingOptions wardPostingOptions();

// The ward's edited grid: as the ward, but a nurse logbook row for each line
// added at the laboratory, the reader's bill line under the requesting
// doctor, the doctor's name and OPService "0" on the master line, remarks
// on a profile's member lines only, the failure's description in its one
// message.
PostingOptions editedWardPostingOptions();

// The blood bank: the plain counter, the blood bank's station update,
// Lab_AppendBillingCharge_Newer, a reader's line "MD" only with a fee; no
// barcodes, general remarks, verification or log line.
PostingOptions bloodBankPostingOptions();

// The counters: no station lines, the request form's rows, the reader's
// line under the requesting doctor, the log remark "CHARGED IPD " or
// "CHARGED OPD "; in-patient profile members at their ProfFeeE, quantity 1,
// their own specimen, a nurse-logbook row for every line; out-patient
// members at their RateE with the line's quantity and (unless the profile
// fixes it) the line's specimen, a logbook row for single exams only, the
// doctor's name and the forward flag on the master line. A profile gets its
// request-form row only when the set-up prints the request form on posting.
PostingOptions counterPostingOptions(bool inPatient, bool printRequestOnPostCharge, bool forwardToService = false);

// A backlog: the lines under the number given on paper, never billed, no
// barcodes; the doctor's name, the forward flag and the OR number on the
// master line; members at their RateE with the line's quantity.
PostingOptions backlogPostingOptions(const QString& number, bool forwardToService, const QString& orNumber);

// A paid cash assessment: billed with the flag "0", the paid rows of the OR
// number marked posted, the doctor's name, the service flag and the OR
// number on the master line, the request form's rows (profiles too),
// numbered as the assessment's patient says;
// refused with takenUpMessage when another workstation took the rows up first.
PostingOptions paidAssessmentPostingOptions(int service, const QString& orNumber, const Numbering& numbering,
                                            const QString& takenUpMessage);

// Late charges: a count-only nurse logbook row for every line, readers'
// lines "MD" under the requesting doctor, members with their own specimen;
// no barcodes or verification; the invoice format or the plain counter.
PostingOptions lateChargePostingOptions(const QString& logText, bool invoiceFormat);

} // namespace lab::posting
