/*
 * Flags a numeric result against its normal range by turning the result and the limits into whole
 * millionths and comparing those as integers, so that a value equal to a limit is judged exactly.
 */
#include "databases/resultflag.h"
#include "platform/core/text.h"

#include <QRegularExpression>

namespace lab::databases {

namespace {

// A plain decimal number ("4.8", "-0.25", "310", "150,000") in millionths;
// false for anything else ("NEGATIVE", "1:8", "< 5", "1,5").
bool decimalMillionths(const QString& text, qint64& out)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*([-+]?)(\\d{1,3}(?:,\\d{3}){1,3}|\\d{1,12})(?:\\.(\\d{1,6})\\d*)?\\s*$"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return false;
    // The decimals are padded on the right to six digits, so "4.8" gives 4 * 1000000 + 800000 =
    // 4800000; digits past the sixth are dropped. The pattern's twelve whole digits at most keep
    // the product within 64 bits.
    out = m.captured(2).remove(QLatin1Char(',')).toLongLong() * 1000000 + m.captured(3).leftJustified(6, QLatin1Char('0')).toLongLong();
    if (m.captured(1) == QLatin1String("-"))
        out = -out;
    return true;
}

} // namespace

QString resultFlag(const QString& result, const QString& range)
{
    qint64 value = 0;
    if (!decimalMillionths(result, value))
        return QString();
    qint64 low = 0, high = 0;
    // A range whose two limits are not both plain numbers falls through to the one-sided forms
    // below.
    if (QString from, to; text::rangeLimits(range, &from, &to) && decimalMillionths(from, low) && decimalMillionths(to, high)) {
        if (value < low)
            return QStringLiteral("L");
        return value > high ? QStringLiteral("H") : QString();
    }
    QChar sign;
    bool inclusive = false;
    if (QString limit; text::rangeBound(range, &sign, &inclusive, &limit) && decimalMillionths(limit, low)) {
        // A limit that is not inclusive is itself outside the range: 5 against "< 5" is "H",
        // against "<= 5" it has no flag.
        if (sign == QLatin1Char('<'))
            return (inclusive ? value > low : value >= low) ? QStringLiteral("H") : QString();
        return (inclusive ? value < low : value <= low) ? QStringLiteral("L") : QString();
    }
    return QString();
}

} // namespace lab::databases
