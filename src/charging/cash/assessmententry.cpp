/*
 * Supplies the cash assessment's two pricing inputs: whether the surcharge applies now, and the
 * options one exam is priced with.
 */
#include "charging/cash/assessmententry.h"
#include "catalogue/pricing.h"
#include "rules/chargingrules.h"
#include "charging/pricing/linecompletion.h"


namespace lab::cash {

bool readSurchargeTime(bool holidayGreeting)
{
    // On a holiday the clock is not read; an empty hour is passed instead.
    return charging::isAfterHours(charging::ChargingWindow::CashAssessment, holidayGreeting,
                                  holidayGreeting ? QString() : SharedDateSettings().GetDatePart(5));
}

pricing::AddOptions assessmentPricing(const QString& idNumber, const QString& cashBasis, bool surchargeTime, bool statBox,
                                      bool amPickup, const std::optional<Money>& classRate)
{
    pricing::AddOptions o = pricing::AddOptions::assessment(idNumber.trimmed(), cashBasis, surchargeTime);
    o.statBox = statBox;
    o.amPickup = amPickup;
    // A given class rate replaces the base price and also switches off the chargeable check.
    if (classRate) {
        o.base = pricing::BaseSource::Given;
        o.givenBase = *classRate;
        o.checkChargeable = false;
    }
    return o;
}

} // namespace lab::cash
