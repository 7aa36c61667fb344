#pragma once

// The question every charging window asks before it charges an exam whose
// rate the exam table sets to 0.00 for the patient's class.

#include "charging/pricing/exampricing.h"

class QWidget;

namespace lab::entry {

// The options with that question (pricing::zeroRateQuestion over the
// parent, No by default; Yes charges the exam at 0.00).
pricing::AddOptions askingZeroRate(pricing::AddOptions options, QWidget* parent);

} // namespace lab::entry
