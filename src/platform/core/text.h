#pragma once

#include <QDateTime>
#include <QString>

namespace lab::text {

// The one way a screen shows a moment: "12/13/2026 06:57 AM"; "" for an
// invalid one. (Amounts: Money::toDisplay, "1,234.50", right-aligned.)
QString dateTimeText(const QDateTime& when);

// The one way a screen shows a day: "12/13/2026"; "" for an invalid one.
QString dateText(const QDate& day);

// A stored moment that may be a day alone (a birth date kept as a
// timestamp): at midnight the day as dateText, else as dateTimeText.
QString momentText(const QDateTime& when);

// The hospital's stored-data rule: an apostrophe typed into a name, search,
// remark or charge-slip field is saved as a back-quote (`). The other modules
// of the suite read the data that way, so it is kept even though every value
// is bound.
QString apostrophesToBackQuotes(const QString& s);

// "JUAN DELA CRUZ" -> "Juan Dela Cruz": first letter of every word upper case.
QString properCase(const QString& s);

// Right-trims blanks (spaces and tabs): codes are stored and compared without them.
QString rtrim(const QString& s);

// Codes compare without regard to letter case or trailing blanks.
bool sameCode(const QString& a, const QString& b);

// Whether the last two characters of the trimmed text (the whole text when
// it is shorter) read as a number: an admission number ends so, a
// registration or cash number ends in a letter. "12345", "AB12" and "5" do;
// "1234A", "A1" and "" do not. Every test of "is this an in-patient number"
// asks this one routine, so that windows, postings and procedures agree.
bool EndsWithDigits(const QString& text);

// A normal range as the laboratory writes it: "low - high", each limit
// without the zeros a stored decimal trails ("3.5000" reads "3.5") and both
// with as many decimals as the finer one ("4.5 - 11.0", "1.005 - 1.030",
// never "4.5 - 11"). An empty limit stays empty ("- 200" has no low end).
QString rangeText(const QString& low, const QString& high);

// The two limits of a range written "low - high", as written (thousands
// commas kept): a dash or the word "to" may stand for the hyphen and a unit
// may follow a limit ("3.5 to 5.1 mmol/L", "150,000-450,000/uL"). False for
// any other text ("< 200", "NEGATIVE", "0 - 15 - 20").
bool rangeLimits(const QString& range, QString* low, QString* high);

// The one limit of a range written as a bound: "< high", "<= high",
// "> low" or ">= low" (a unit may follow). sign is '<' or '>'. False for any
// other text.
bool rangeBound(const QString& range, QChar* sign, bool* inclusive, QString* limit);

// The middle of such a range at the precision of its finer limit, a half
// rounded away from zero: "0 - 15" -> "8", "7.35 - 7.45" -> "7.40",
// "1.005 - 1.030" -> "1.018"; "" for a text that is no such range.
QString rangeMiddle(const QString& range);

} // namespace lab::text
