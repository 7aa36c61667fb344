#pragma once

// Charge-slip numbers: the number that keys one posting (laboratory master
// lines, barcodes, bill lines, station status, print-outs) and the number of
// a cash assessment. Each draw advances its counter with one atomic statement
// in a short transaction of its own, before the save's transaction begins; a
// drawn number is never given back. A number already used anywhere is
// skipped and the next one drawn, whatever the scheme.

#include "platform/db/connection.h"

#include <QString>

namespace lab::posting {

enum class ChargeSlipScheme {
    PerUserSeries,     // "C" + the employee's next number + "L" (tbChargeslip)
    InvoiceFormat,     // "LB2" (numeric patient id, ChargeSlipIn) or "LB1" (ChargeSlip) + 12 digits (tbLabSlip)
    PlainCounter,      // "C" + number + "L" (tbLabSlip.ChargeSlip)
    AssessmentNumber,  // "LB" + number (BILLING tbAssessmentNum)
    RefundAdvice,      // "LB" + the value before the advance (BILLING tbAssessmentNum.CMAdvisenum; none counts 0)
    ReagentCreditMemo, // "CR" + number (INVENTORY tbinvchargeslip.CreditMemo)
};

// The printed forms of a counter value.
QString perUserSeriesNumber(qint64 value);
QString invoiceNumber(qint64 value, bool numericPatientId);
QString plainCounterNumber(qint64 value);
QString assessmentNumber(qint64 value);

// The invoice series a caller names: by the patient id's shape (a number
// draws "LB2", any other id "LB1"), or the out-patient ("LB1", ChargeSlip) or
// confined ("LB2", ChargeSlipIn) series whatever the id looks like.
enum class InvoiceSeries { ByPatientId, Outpatient, Confined };

// A patient id that is a number (an admission number) draws "LB2" invoice
// numbers; any other id "LB1".
bool isNumericPatientId(const QString& patientId);

// Whether the number stands anywhere a number can be used (the server's
// Verifiy_Chargeslip).
bool isChargeSlipUsed(db::Connection& c, const QString& number);

// Draws the next free number of the scheme and reserves it
// (LABORATORY..tbLabNumberReservation) in the draw's own short transaction:
// a number that is used or that any draw of any scheme reserved before is
// skipped and the next one drawn. Late charges, assessments and refunds draw
// here too. The employee code names the series of PerUserSeries; the patient
// id chooses the counter of InvoiceFormat. Must be called outside any
// transaction; throws DbError when the counter has no row (an employee
// without a series, no counter row) or no free number turns up.
QString drawChargeSlipNumber(db::Connection& c, ChargeSlipScheme scheme, const QString& employeeCode = QString(),
                             const QString& patientId = QString(), InvoiceSeries series = InvoiceSeries::ByPatientId);

// A number for a save that reserves it inside its own transaction, which
// spares the draw a commit of its own: the counter moves on at once (one
// statement outside any transaction, so a save rolled back never hands its
// number out again), and the save reserves the number with its other rows.
struct DrawnNumber {
    QString number;
    ChargeSlipScheme scheme = ChargeSlipScheme::PlainCounter;
    QString employeeCode;
    QString patientId;
    InvoiceSeries series = InvoiceSeries::ByPatientId;
    int draws = 0;
};

// Advances the scheme's counter and answers its number, not yet reserved.
// Must be called outside any transaction; throws DbError as the draw does.
DrawnNumber advanceChargeSlipCounter(db::Connection& c, ChargeSlipScheme scheme, const QString& employeeCode = QString(),
                                     const QString& patientId = QString(), InvoiceSeries series = InvoiceSeries::ByPatientId);

// Reserves a drawn number inside the save's transaction; false when it is
// used or reserved already: the save rolls back and draws again.
bool reserveDrawnNumber(db::Connection& c, const DrawnNumber& drawn);

// The next number after one found taken in the save, outside the save's
// transaction; throws DbError when no free number turns up.
DrawnNumber drawAgain(db::Connection& c, const DrawnNumber& taken);

} // namespace lab::posting
