/*
 * Decides the type and price of one request line from facts gathered beforehand, without any
 * database access. The price starts as the station's amount or, under the ward rules, a nonzero
 * HMO rate; one branch of the rule chain then settles the type and may add the markup percentage.
 * The result flags are derived last from the final price, so a new price rule belongs before them.
 */
#include "charging/ward/stationpricing.h"

namespace lab::ward {

namespace {

const QString kRoutine = QStringLiteral("ROUTINE");
const QString kStat = QStringLiteral("STAT");
const QString kAmPickup = QStringLiteral("IN AM PICK UP");

bool is(const QString& value, const char* what) { return value.trimmed().compare(QLatin1String(what), Qt::CaseInsensitive) == 0; }

} // namespace

StationPrice priceStationLine(const StationLineFacts& f, StationRules rules)
{
    StationPrice r;
    // Only "N" starts as routine: an empty or unknown Stat starts as STAT, and stays so unless a
    // branch below changes it.
    r.type = is(f.stat, "N") ? kRoutine : kStat;
    r.itemPrice = f.amount;
    Money p = f.amount;
    // The HMO's rate is a unit price like the station's amount: the amount
    // of the line is quantity times it, computed once by the markup engine.
    if (rules == StationRules::Ward && !f.specialHmoRate.isZero()) {
        r.itemPrice = f.specialHmoRate;
        p = f.specialHmoRate;
    }
    const auto markedUp = [&](Money m) { return f.examFound ? m + m.percentOf(f.markupPercentage) : m; };
    bool surchargeApplied = false;
    // Besides the price, this leaves its outcome in surchargeApplied, which the ward branches read
    // afterwards to choose the type.
    const auto surcharged = [&](Money m, bool carries) {
        surchargeApplied = f.examFound && carries;
        return surchargeApplied ? m + m.percentOf(f.markupPercentage) : m;
    };

    const bool requestedStat = is(f.stat, "Y");
    const bool statExam = is(f.examStat, "Y");
    const bool routineExam = is(f.examStat, "N");
    if (rules == StationRules::BloodBank) {
        if (statExam) {
            r.type = kStat;
        } else if (requestedStat) {
            if (routineExam)
                r.type = kRoutine;
            p = surcharged(p, f.surchargeForRequest);
        } else if (!f.amPickup) {
            p = surcharged(p, f.surchargeForLine);
        }
    } else if (requestedStat && statExam) {
        r.type = kStat;
        p = markedUp(p);
    } else if (requestedStat && routineExam) {
        r.type = kRoutine;
        p = surcharged(p, f.surchargeForRequest);
        if (surchargeApplied)
            r.type = kStat;
    } else if (requestedStat) {
        if (!f.erRoom || f.markUpForER)
            p = markedUp(p);
        r.type = kStat;
    } else if (statExam) {
        r.type = kStat;
    } else {
        // Computed for a pick-up line too, although its price ignores the result: the call sets
        // surchargeApplied, which can still turn the type into STAT below.
        const Money withSurcharge = surcharged(p, f.surchargeForLine);
        if (f.amPickup)
            r.type = kAmPickup;
        else
            p = withSurcharge;
        if (surchargeApplied && f.statOnSurcharge)
            r.type = kStat;
    }

    // Placed after the rules so that the station's amount replaces a markup, a surcharge and the
    // HMO rate alike.
    if (rules == StationRules::Ward && f.hemodialysisExempt)
        p = f.amount;
    r.price = p;
    r.surcharged = p != r.itemPrice;
    r.chargeable = !p.isZero();
    r.printOnly = rules == StationRules::Ward && p.isZero() && (f.examClass.trimmed() == QLatin1String("3") || is(f.section, "I"));
    return r;
}

} // namespace lab::ward
