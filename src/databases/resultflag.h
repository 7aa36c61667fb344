#pragma once

// The high/low flag of a numeric result against its normal range: one rule
// for the result-entry screen and every print-out that shows a flag.

#include <QString>

namespace lab::databases {

// "H" above the normal range, "L" below, empty within it, for a result
// that is not a plain number ("NEGATIVE", "1:8", "< 5"), or for a range that
// gives no limits. A range reads "low - high" (a dash or the word "to" may
// stand for the hyphen; units after it are ignored),
// "< high", "<= high", "> low" or ">= low".
QString resultFlag(const QString& result, const QString& range);

} // namespace lab::databases
