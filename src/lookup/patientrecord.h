#pragma once

// What every patient look-up shares: the civil-status codes, the patient
// type of an out-patient registration, the kind of patient a registration
// number names, and the text forms of the dates the look-ups hand out.

#include "platform/core/text.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace lab::lookup {

// "IN-PATIENT" for a number that ends in two digits, "REGULAR-PATIENT CASH
// BASIS" for T...C, "CASH BASIS" for T..., else "REGULAR-PATIENT"; the
// number's surrounding blanks do not count.
QString PatientCategory(const QString& idNum);

// True when the last two characters of the text, blanks around it removed,
// read as a number.
using text::EndsWithDigits;

// "0".."5" -> "Child", "Single", "Married", "Widow", "Separated",
// "Divorced"; empty reads as "Single"; any other value passes unchanged.
QString CivilStatusText(const QString& code);
// The stored code of an out-patient search: empty reads as "1".
QString CivilStatusCode(const QString& code);

// "P" (exactly) is a pay patient; anything else a service patient.
bool IsPayPatient(const QString& patientType);
QString PatientTypeCaption(const QString& patientType);  // "PAY  PATIENT" / "SERVICE PATIENT"

// Text forms of stored dates. A null or invalid value reads as empty.
QString dateText(const QVariant& value);       // "MM/dd/yyyy"
QString timeText(const QVariant& value);       // "hh:mmAM" (12-hour clock)
// The general form: the date, with " hh:mm:ss AM" only when the time of day
// is not midnight; the zero date (no value) is the time of midnight alone.
QString generalDateText(const QDateTime& value);

} // namespace lab::lookup
