#pragma once

// Whether the laboratory may charge an admission the patient search found:
// a closed account (a clearance on file or a billing date) and an account
// under cash basis that the set-up does not let through are refused, each
// with the message the charging windows show.

#include "suite/components.h"

#include <QString>

namespace lab::lookup {

enum class AdmissionRefusal { None, ClosedBill, CashBasis };

AdmissionRefusal admissionRefusal(const suite::AdmissionRecord& admission);

// The message and title of a refusal (exclamation icon, OK).
QString admissionRefusalText(AdmissionRefusal r);
QString admissionRefusalTitle(AdmissionRefusal r);

} // namespace lab::lookup
