#pragma once

// The price of one nursing-station request line when a charging window loads
// it: its type ("ROUTINE", "STAT", "IN AM PICK UP"), its item price and the
// price it is charged at, whether that price carries the exam's surcharge and
// whether the line can only be printed. Pure: the loader gathers the facts
// (the exam's STAT setting and markup, the surcharge tests, the site's rates)
// and this decides. The ward window and the blood-bank window price by two
// rule sets of the same decision.

#include "platform/core/money.h"

#include <QString>

namespace lab::ward {

enum class StationRules {
    Ward,       // STAT markups, ER switch, STAT on surcharge, sites' rates
    BloodBank,  // the station's amount, surcharged by the exam's own rule only
};

struct StationLineFacts {
    QString stat;               // the station's Stat: "Y", "N" or anything
    QString examStat;           // the exam's own STAT setting (IsStat): "Y", "N" or anything
    Money amount;               // the station's amount (a null reads 0)
    bool amPickup = false;      // a morning pick-up line
    bool erRoom = false;        // the request comes from the emergency room
    bool markUpForER = false;   // the set-up marks ER STAT lines up
    bool statOnSurcharge = false;
    bool examFound = true;      // an exam not in the catalogue gets no markup or surcharge
    QString markupPercentage = QStringLiteral("0");  // the exam's markup (and surcharge) percentage
    bool surchargeForRequest = false;  // the exam carries its surcharge for the window's patient type
    bool surchargeForLine = false;     // ... for the line's own patient type
    Money specialHmoRate;       // the special HMO's unit rate (site TALUN), zero when none
    bool hemodialysisExempt = false;  // site ZOV, station "KS", the exam exempted
    QString examClass;          // ExamSClass
    QString section;            // LabSectionID
};

struct StationPrice {
    QString type;
    Money itemPrice;          // the unit price before the rules (station amount or HMO rate)
    Money price;              // the unit price charged
    bool surcharged = false;  // the final price differs from the item price
    bool chargeable = false;  // a price other than zero enables Charge & Print
    bool printOnly = false;   // zero-priced class "3" or section "I": Print Only shows
};

StationPrice priceStationLine(const StationLineFacts& f, StationRules rules = StationRules::Ward);

} // namespace lab::ward
