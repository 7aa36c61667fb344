#pragma once

// Which counter each charging window draws its number from under the
// numbering set-up: written once here instead of in every window.

#include "rules/chargingrules.h"
#include "charging/posting/chargeslipnumbers.h"

namespace lab::posting {

// The numbering set-up: the per-user series switch (ChargeSlipSetup) and
// the invoice format (UseBIRcsFormat).
struct NumberingSetup {
    bool perUserSeries = false;
    bool invoiceFormat = false;
};

// Who a cash assessment is for: with the invoice format a confined patient
// draws from the confined series, an out-patient from the out-patient one;
// a walk-in keeps the assessment number.
enum class CashPatient { Confined, Outpatient, WalkIn };

struct Numbering {
    ChargeSlipScheme scheme = ChargeSlipScheme::PlainCounter;
    InvoiceSeries series = InvoiceSeries::ByPatientId;
    bool operator==(const Numbering&) const = default;
};

// The ward and counter windows and the backlog follow the whole set-up (the
// per-user series first, then the invoice format, else the plain counter);
// late charges ignore the per-user series; the blood bank and the package
// assessment always take the plain counter; the cash assessment and send
// for payment number as assessments unless the invoice format is on.
Numbering numberingScheme(charging::ChargingWindow w, const NumberingSetup& setup, CashPatient patient = CashPatient::Outpatient);

} // namespace lab::posting
