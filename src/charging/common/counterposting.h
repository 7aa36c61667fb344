#pragma once

// What the two counter request-entry windows hand to the one charge posting
// and to the print-outs, without widgets: the exam-code message of the save
// commands, the quantity rules and the values of the request form. The
// posting's preset is posting::counterPostingOptions.

#include "charging/common/entrysetup.h"
#include "charging/posting/chargeslipposting.h"
#include "charging/posting/postingpresets.h"
#include "charging/pricing/linecompletion.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace lab::entry {

// The save commands' refusal of a line whose exam code is not a number
// (charging::firstInvalidCode).
QString invalidExamCodeMessage();  // "Please fill-in valid Exam Codes."
QString invalidExamCodeTitle();    // "Invalid Exam Code"

// How the counter and late-charge windows read a typed quantity (checked
// against the line's own exam's maximum, 0: none).
inline constexpr pricing::QuantityRules counterQuantityRules{.zeroMaximumIsNone = true};

// The request form of a counter charge. At the sites TALUN and BORU the
// site form: header values as shown, value 10 the charge slip, the template
// "LabRequestForm.rpt"; elsewhere the general form, header values trimmed,
// value 10 empty, "LabRequestForm.RPT".
struct CounterRequestForm {
    charging::ChargingWindow counter = charging::ChargingWindow::CounterInpatient;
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
QString chargeSlipCaption(charging::ChargingWindow counter);  // "In-Patient Charge Slip", "Out-Patient Charge Slip"

} // namespace lab::entry
