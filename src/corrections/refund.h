#pragma once

// The cash refund without widgets: requests of a charge slip paid against
// an official receipt are taken back for a refund under one credit-memo
// advice number, with an advice line to billing per request.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace lab::corrections {

struct PanelRules;

// The refund window's panel: paid lines may be tagged too, "C" shows as
// "Credit Memo", the tag alone enables the command, amounts as delivered.
PanelRules refundRules();

// "LB" + the counter's value before the advance, in one atomic step of its
// own (a counter without value counts 0). Throws when there is no counter.
QString drawAdviceNumber(db::Connection& c);

struct RefundRun {
    QString chargeSlip;    // as typed: the log line carries it so
    QString orNumber;
    QString patientName;
    QString employee;
    QStringList requests;  // the tagged request numbers
};

struct RefundOutcome {
    QString adviceNumber;  // drawn (also when the refund then failed)
    QString error;         // a failure: nothing of the refund remains
    bool ok() const { return error.isEmpty(); }
};

// Draws the advice number, then in one transaction clears the employee's
// refund work rows, takes back each request and sends its advice line
// (the stored line's amount and quantity) and logs it; commits. Any refusal
// or failure rolls everything back and is answered in error.
RefundOutcome refundRequests(db::Connection& c, const RefundRun& run);

// The seven values of the refund form and of its reprint.
QVariantList refundFormParameters(const QString& patientName, const QString& employeeName, const QString& accountNum,
                                  const QString& employeeCode, const QString& chargeSlip);

} // namespace lab::corrections
