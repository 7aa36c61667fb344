#pragma once

// What the two counter request-entry windows hand to the one charge posting
// and to the print-outs, without widgets: the counter's posting options, the
// lines read from the exam table's cells, the exam-code check of the save
// commands and the values of the request form.

#include "charging/common/entrysetup.h"
#include "charging/posting/chargeslipposting.h"
#include "charging/pricing/linecompletion.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace lab::entry {

// The counter's options of the one posting: no station lines, the request
// form's rows, the reader's line under the requesting doctor, the log
// remark "CHARGED IPD " or "CHARGED OPD "; in-patient profile members at
// their ProfFeeE, quantity 1, their own specimen, a nurse-logbook row for
// every line; out-patient members at their RateE with the line's quantity
// and (unless the profile fixes it) the line's specimen, a logbook row for
// single exams only, the doctor's name and the forward flag on the master
// line. A profile gets its request-form row only when the set-up prints the
// request form on posting.
posting::PostingOptions counterPostingOptions(Counter counter, bool printRequestOnPostCharge, bool forwardToService = false);

// The cells of one line of the exam table, as typed or written.
struct LineCells {
    QString code, description, type, specimenId, quantity, amount, readerId, fee;
};

// The lines to post: every row up to the first without a code. The amount
// of a line comes from `amounts` (the markup engine's figures, by row) when
// it has one for the row, else from its cell; a fee cell is rounded to the
// cent and an empty one is 0. An amount or fee that is not a number refuses
// the lot with a message that names the line.
struct CounterLines {
    QList<posting::PostingLine> lines;
    QString refusal;  // empty when every line reads
};
CounterLines counterPostingLines(const QList<LineCells>& rows, const QList<std::optional<Money>>& amounts = {});

// The save commands' check of the lines: the first row whose code, or whose
// quantity (in-patient) or amount (out-patient), is empty or not a number;
// nothing when every line passes.
std::optional<int> firstInvalidLine(Counter counter, const QList<LineCells>& rows);
QString invalidExamCodeMessage();  // "Please fill-in valid Exam Codes."
QString invalidExamCodeTitle();    // "Invalid Exam Code"

// How the counter and late-charge windows read a typed quantity (checked
// against the line's own exam's maximum, 0: none): text that is not a
// number reads 1 without a message.
inline constexpr pricing::QuantityRules counterQuantityRules{.textReadsOne = true, .zeroMaximumIsNone = true};

// The request form of a counter charge. At the sites TALUN and BORU the
// site form: header values as shown, value 10 the charge slip, the template
// "LabRequestForm.rpt"; elsewhere the general form, header values trimmed,
// value 10 empty, "LabRequestForm.RPT".
struct CounterRequestForm {
    Counter counter = Counter::Inpatient;
    QString clientName;
    QString hospitalAddress, formBlank;
    QString hospNum, idNum, patientName, age, sex, room, roomClass;
    QString surchargeText;  // "Y" or "N"
    QString transplant, dialysis, doctorName;
    QDate birthDate, admissionDate;
    QString civilStatus, employeeCode;
    QString sectionCode, chargeSlipNo;
};
bool isSiteRequestForm(const QString& clientName);
QString requestFormTemplate(const QString& clientName);
QVariantList counterRequestFormValues(const CounterRequestForm& f);

// The charge slip's caption of each window.
QString chargeSlipCaption(Counter counter);  // "In-Patient Charge Slip", "Out-Patient Charge Slip"

} // namespace lab::entry
