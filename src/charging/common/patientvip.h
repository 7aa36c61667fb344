#pragma once

// The patient's VIP mark as registration keeps it in PATIENT_DATA..tbPatient2.
// The charging windows show their "VIP" label from it once, when the patient
// loads: shown for a VIP, hidden for a patient marked otherwise, left as it
// was when registration has no row for the admission.

#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace lab {

// True or false when registration has a row for the admission or out-patient
// number (a VIP column left NULL reads as not a VIP); no value when it has
// none. The number is bound as it is, apostrophes and all. Database failures
// throw DbError to the caller.
std::optional<bool> isVIP(db::Connection& c, const QString& idNum);

} // namespace lab
