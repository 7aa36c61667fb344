#pragma once

// The cash refund without widgets: requests of a charge slip paid against
// an official receipt are taken back for a refund under one credit-memo
// advice number, with an advice line to billing per request.

#include "charging/posting/chargeslipnumbers.h"
#include "corrections/cancellation.h"
#include "databases/billcheck.h"
#include "platform/db/connection.h"
#include "suite/supervisorclearance.h"

#include <QString>
#include <QStringList>

namespace lab::corrections {

struct PanelRules;

// The refund window's panel: paid lines may be tagged too (and a paid unit
// an older program cancelled but left billed), "C" shows as "Credit Memo",
// the tag alone enables the command.
PanelRules refundRules();

// "LB" + the counter's value before the advance, drawn by the one numbering
// (a counter without value counts 0) and reserved by the refund's own
// transaction. Throws when there is no counter.
posting::DrawnNumber drawAdviceNumber(db::Connection& c);

// The refusal of a refund whose tagged lines, or a member of a profile
// charged with one of them, include a line with a result, naming its exam;
// empty when none has one. Asked before the supervisor is.
QString resultRefusal(db::Connection& c, const QString& chargeSlip, const QList<TaggedLine>& lines);

// The refund's answer when the tagged requests have nothing left to give back.
QString nothingLeftToRefundMessage();

struct RefundRun {
    QString chargeSlip;    // as typed: the log line carries it so
    QString orNumber;
    QString patientName;
    QString employee;
    QList<TaggedLine> lines;   // the tagged request lines, with their bill lines
    suite::SupervisorClearance clearance;   // who cleared the refund: none, no refund
};

struct RefundOutcome {
    QString adviceNumber;  // drawn (also when the refund then failed)
    QString error;         // a failure: nothing of the refund remains
    Money refunded;        // what the advice gives back
    bool ok() const { return error.isEmpty(); }
};

// Draws the advice number, then in one transaction clears the employee's
// refund work rows, claims the run's bill lines in the order of their ids,
// takes back each request's own lines and sends its advice line (what was
// still open of the charge) and logs it; commits. A run without the
// supervisor's clearance writes nothing (not even the advice number); one
// that finds nothing left to give back writes nothing but the number. A run
// that the engine gave up for a deadlock or a serialization failure is tried
// once more under the same number. Any refusal or failure rolls everything
// back and is answered in error.
RefundOutcome refundRequests(db::Connection& c, const RefundRun& run);

// The refund an older program's cancellation of a paid line owes (the
// check lists it): under an advice number of its own, the refund's records
// and advice lines of what the cancellation took off the bill, written as a
// refund of the line writes them, with no second reversal, and logged
// ("REFUND ADVICE" slip, item, amount) under the employee; one
// transaction, retried as a refund is. Inside it the line is claimed and
// read again: nothing is written unless it is still owed exactly as shown
// (the error says what changed). Its advice lines, like those of
// refundListedPaidLine, name the patient of the receipt's paid row, else
// the slip's own patient as the refund window names it.
RefundOutcome refundCancelledPaidLine(db::Connection& c, const databases::PaidLineCancelled& line, const QString& employee);

// The refund of a paid line the check lists as billed under cancelled
// requests and never refunded (an older program cancelled its unit but left
// it billed), as planned: under an advice number of its own, written by the
// refund window's own writes (the unit's requests refunded, each of its bill
// lines reversed once as a refund, the refund records and advice lines of
// what was still billed), logged ("REFUND ADVICE" slip, item, amount) under
// the employee, who also clears it; one transaction, retried as a refund
// is. Inside it the line is claimed, listed and planned again: nothing is
// written unless both are as shown (the error says what changed).
RefundOutcome refundListedPaidLine(db::Connection& c, const databases::OpenUnderCancelled& line, const databases::LineRefund& plan,
                                   const QString& employee);

// The refund's reversals of the lines of a unit (its exam's and its
// reader's fee's, each as planned) whose older refund gave back only part of
// it, and the refund of the rest (`rest`, as owedAfterReversal showed
// it), in one transaction under an advice number of its own: the reversal
// line as reverseRefundedLine writes it, then the unit's refund as
// refundCancelledPaidLine writes it. Nothing is written unless the line is
// listed and planned as shown and the unit is then owed exactly `rest`.
// The user log gets "REFUND REVERSAL" and "REFUND ADVICE" lines.
RefundOutcome reverseAndRefundRest(db::Connection& c, const QList<databases::OpenUnderCancelled>& lines, const QList<databases::LineCredit>& plans,
                                   const Money& rest, const QString& employee);

// The seven values of the refund form and of its reprint.
QVariantList refundFormParameters(const QString& patientName, const QString& employeeName, const QString& accountNum,
                                  const QString& employeeCode, const QString& chargeSlip);

// Marks a paid row the check lists as left unmarked under a unit given back
// whole, in a transaction of its own once the unit is claimed and the row
// is read still listed; no money moves. The user log gets "REFUND MARK
// <slip> <item> <amount>". Answers what went wrong (empty: marked).
QString markGivenBackRow(db::Connection& c, const databases::PaidRowUnmarked& row, const QString& employee);

} // namespace lab::corrections
