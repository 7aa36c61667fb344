#pragma once

#include "platform/core/money.h"

namespace lab::databases {

// Whether a quantity fits NUMERIC(18,4): at most 4 decimals and 14 whole
// digits.
bool fitsQuantity(const Decimal& d);

} // namespace lab::databases
