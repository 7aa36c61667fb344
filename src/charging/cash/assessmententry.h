#pragma once

// The cash assessment's exam lines without widgets: each line keeps the
// values of its own exam (maximum quantity, pathologist choice, fee, locks,
// whether its price carries a surcharge), so that a check or a re-pricing of
// one line never reads the exam added last. Amounts are always quantity ×
// price plus the line's markups, computed by the markup engine; the total is
// what the cashier collects: the amounts plus the readers' fees.
//
// The window shows the lines in its grid and hands every user action to the
// model; the model answers what to show (messages, the total caption).

#include "charging/common/chargeentry.h"
#include "charging/markups/markupengine.h"
#include "charging/pricing/exampricing.h"
#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace lab::cash {

// The cash counter's surcharge time: all day when the day has a holiday
// greeting (a holiday or a Sunday), else the server's hour read once
// (charging::isAfterHours: 19:00 to 05:59).
bool readSurchargeTime(bool holidayGreeting);

// Prices one exam for a new line through the one exam-line pricing, with
// the window's patient, clock and boxes. classRate, when given, is the base
// price (a package member's rate of the patient's room class).
using ExamLinePricer = std::function<pricing::AddedExam(const QString& examCode, const std::optional<Money>& classRate)>;

// The pricing options of the cash assessment: the base price by CashBasis,
// the out-patient surcharge in surcharge time, STAT on surcharge, the Stat
// box and "In AM Pickup"; a package member's class rate as the base price.
pricing::AddOptions assessmentPricing(const QString& idNumber, const QString& cashBasis, bool surchargeTime, bool statBox,
                                      bool amPickup, const std::optional<Money>& classRate);

// The cash assessment's lines are the one charge-entry model under the
// cash preset.
using AssessmentLine = charging::ChargeLine;
using EntryMessage = charging::EntryMessage;
using charging::invalidPriceMessage;

// A new line from the pricing's answer.
inline AssessmentLine assessmentLine(const pricing::AddedExam& priced) { return charging::chargeLine(priced); }

// The reader's fee of a line: quantity × ProfFeeA of the line's own exam
// when the exam carries a fee and the line has a reader; 0 otherwise.
inline Money readerFee(const AssessmentLine& line) { return charging::readerFee(line, charging::ReaderFeeRule::RateTimesQuantity); }

class AssessmentEntry : public charging::ChargeEntry {
public:
    AssessmentEntry() : ChargeEntry(charging::EntryPreset::of(charging::ChargingWindow::CashAssessment)) {}
};

} // namespace lab::cash
