#include "charging/cash/assessmententry.h"
#include "catalogue/pricing.h"
#include "charging/common/chargingrules.h"
#include "charging/pricing/linecompletion.h"


namespace lab::cash {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

} // namespace

bool readSurchargeTime(bool holidayGreeting)
{
    return charging::isAfterHours(charging::ChargingWindow::CashAssessment, holidayGreeting,
                                  holidayGreeting ? QString() : SharedDateSettings().GetDatePart(5));
}

pricing::AddOptions assessmentPricing(const QString& idNumber, const QString& cashBasis, bool surchargeTime, bool statBox,
                                      bool amPickup, const std::optional<Money>& classRate)
{
    pricing::AddOptions o = pricing::AddOptions::assessment(idNumber.trimmed(), cashBasis, surchargeTime);
    o.statBox = statBox;
    o.amPickup = amPickup;
    if (classRate) {
        o.base = pricing::BaseSource::Given;
        o.givenBase = *classRate;
        o.checkChargeable = false;
    }
    return o;
}

SpecimenLookup lookUpSpecimens(db::Connection& c, const QString& examCode, const QString& filter)
{
    SpecimenLookup out;
    const QString proc = L("Lab_Get_Specimen");
    db::Recordset rs = c.call(proc, {examCode.trimmed(), filter});
    if (rs.rowCount() == 1) {
        const db::Row r = rs.first();
        const QString name = r.isNull(L("Specimen")) ? L("NONE") : r.text(L("Specimen"));
        out.direct = true;
        out.choices.append({r.text(L("Code")), name});
        return out;
    }
    if (rs.isEmpty()) {
        rs = c.call(proc, {examCode.trimmed(), QString()});
        if (rs.isEmpty()) {
            out.direct = true;
            out.choices.append({L("0"), L("None")});
            return out;
        }
    }
    for (const db::Row r : rs)
        out.choices.append({r.text(L("Code")), r.text(L("Specimen"))});
    return out;
}

} // namespace lab::cash
