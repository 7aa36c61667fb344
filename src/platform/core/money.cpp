/*
 * Turns texts, doubles and variants into amounts in whole cents and back into text, keeping binary
 * fractions out of the arithmetic. One parser, readDecimal, reduces a text to digits and a power
 * of ten; amounts, factors and counts each apply their own limits to that result. At most 18
 * digits are let through, which fits int64_t, and products are formed in __int128 before they are
 * rounded. A blank text is zero as an amount or factor but is refused as a count.
 */
#include "platform/core/money.h"

#include <QLocale>
#include <cmath>

namespace lab {

// Moves the sign to the numerator and rounds the magnitude, so halves go away from zero on both
// sides: 5 / -2 becomes -(5 / 2), quotient 2 and remainder 1, hence -3. The denominator must not
// be zero and the quotient must fit int64_t.
int64_t divRoundHalfAway(__int128 numerator, __int128 denominator)
{
    if (denominator < 0) { numerator = -numerator; denominator = -denominator; }
    const bool negative = numerator < 0;
    __int128 n = negative ? -numerator : numerator;
    __int128 q = n / denominator;
    __int128 r = n % denominator;
    if (r * 2 >= denominator)
        ++q;
    return int64_t(negative ? -q : q);
}

namespace {

// A decimal text read in one pass: value = digits × 10^exponent, the digits
// without leading or trailing zeros. Costs time in the length of the text
// only: an exponent of any size is one number ("1e-999999999" is as quick
// as "1e-9"); beyond a billion it stays there, far past any amount.
struct DecimalText {
    bool negative = false;
    QByteArray digits;
    qint64 exponent = 0;
};

// "1,234.50" gives the digits 123450 with 2 fraction digits, so exponent -2; dropping the trailing
// zero leaves 12345 and exponent -1. Answers false unless the whole text is one number.
bool readDecimal(const QString& text, DecimalText& out)
{
    out = DecimalText();
    const QString t = text.trimmed();
    const qsizetype n = t.size();
    qsizetype i = 0;
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        out.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    bool seenDigit = false, seenPoint = false, seenComma = false;
    qint64 fractionDigits = 0;
    int groupDigits = 0;  // whole digits since the last comma (or the start)
    for (; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            seenDigit = true;
            if (seenPoint)
                ++fractionDigits;
            else
                ++groupDigits;
            // Leading zeros are not stored, but they still count as fraction digits: "0.05"
            // becomes the digit 5 with exponent -2.
            if (c != u'0' || !out.digits.isEmpty())
                out.digits.append(char(c));
        } else if (c == u'.' && !seenPoint) {
            // The last group before the point must be complete too: "1,23.4" is refused.
            if (seenComma && groupDigits != 3)
                return false;
            seenPoint = true;
        } else if (c == u',' && !seenPoint) {
            // A thousands separator only where it groups three digits
            // ("1,234.50"): "1,5" is never read as 15.
            if (seenComma ? groupDigits != 3 : (groupDigits < 1 || groupDigits > 3))
                return false;
            seenComma = true;
            groupDigits = 0;
        } else {
            // Leaves the loop at an "e", a second point or any stray character; whatever is not an
            // exponent is refused by the test for the end of the text.
            break;
        }
    }
    if (!seenDigit || (seenComma && !seenPoint && groupDigits != 3))
        return false;
    qint64 exponent = 0;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
            negativeExponent = t[i] == QLatin1Char('-');
            ++i;
        }
        bool expDigit = false;
        for (; i < n && t[i].unicode() >= u'0' && t[i].unicode() <= u'9'; ++i) {
            expDigit = true;
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (t[i].unicode() - u'0');
        }
        if (!expDigit)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return false;
    out.exponent = exponent - fractionDigits;
    qsizetype end = out.digits.size();
    while (end > 0 && out.digits[end - 1] == '0')
        --end;
    out.exponent += out.digits.size() - end;
    out.digits.truncate(end);
    // Zero has a single form, no digits, no sign and exponent 0, so "-0.00" equals "0". Callers
    // recognise zero by the empty digits.
    if (out.digits.isEmpty()) {
        out.negative = false;
        out.exponent = 0;
    }
    return true;
}

// The first `count` digits (at most 18) as a number.
int64_t leadingDigits(const QByteArray& digits, qsizetype count)
{
    int64_t v = 0;
    for (qsizetype k = 0; k < count; ++k)
        v = v * 10 + (digits[k] - '0');
    return v;
}

// The callers keep n below 18, so the power fits int64_t.
int64_t pow10small(qint64 n)
{
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

enum class CentsResult { Ok, NotANumber, TooLarge };

// The text's value in cents, rounded half away from zero; refused beyond
// 18 digits of cents, so that nothing ever wraps.
CentsResult centsOf(const QString& text, int64_t& cents)
{
    cents = 0;
    if (text.trimmed().isEmpty())
        return CentsResult::Ok;
    DecimalText d;
    if (!readDecimal(text, d))
        return CentsResult::NotANumber;
    if (d.digits.isEmpty())
        return CentsResult::Ok;
    const qint64 e = d.exponent + 2;  // value in cents = digits × 10^e
    const qsizetype size = d.digits.size();
    int64_t v = 0;
    if (e >= 0) {
        // The digits of the result are counted before anything is multiplied: "1e20" would need 1
        // + 22 and is refused.
        if (size + e > 18)
            return CentsResult::TooLarge;
        v = leadingDigits(d.digits, size) * pow10small(e);
    } else {
        const qint64 drop = -e;
        if (drop > size)
            v = 0;
        else {
            // The first dropped digit decides the rounding. "2.675" has e = -1, keeps 267 and
            // drops a 5, giving 268. "0.005" keeps no digit at all, yet its 5 still makes 1 cent;
            // with more places to drop than digits, the value is below half a cent and becomes 0.
            const qsizetype keep = size - qsizetype(drop);
            if (keep > 18)
                return CentsResult::TooLarge;
            v = leadingDigits(d.digits, keep);
            if (d.digits[keep] >= '5')
                ++v;
        }
    }
    cents = d.negative ? -v : v;
    return CentsResult::Ok;
}

} // namespace

// Reads a factor as units / 10^scale: "12.5" becomes units 125, scale 1. Surplus places are cut
// off, not rounded.
bool Decimal::parse(const QString& text, Decimal& out)
{
    out = {};
    if (text.trimmed().isEmpty())
        return true;
    DecimalText d;
    if (!readDecimal(text, d))
        return false;
    if (d.digits.isEmpty())
        return true;
    qsizetype size = d.digits.size();
    qint64 scale = -d.exponent;
    // A whole number: "1500" arrives as the digits 15 with exponent 2, so the zeros are multiplied
    // back and the scale is 0.
    if (scale <= 0) {
        if (size - scale > 18)
            return false;
        const int64_t units = leadingDigits(d.digits, size) * pow10small(-scale);
        out.units = d.negative ? -units : units;
        out.scale = 0;
        return true;
    }
    // More than 18 places, or more than 18 digits in all: the last places go.
    qint64 drop = scale > 18 ? scale - 18 : 0;
    // Only decimal places may go, never whole digits: 20 digits with scale 3 lose 2 places, while
    // with scale 1 they lose 1 and the 19 left are refused below.
    if (size - drop > 18)
        drop = qMin<qint64>(scale, size - 18);
    // No digit is left, so the value is smaller than the last place that can be kept.
    if (drop >= size) {
        out = {};
        return true;
    }
    size -= qsizetype(drop);
    scale -= drop;
    if (size > 18)
        return false;
    const int64_t units = leadingDigits(d.digits, size);
    out.units = d.negative ? -units : units;
    out.scale = int(scale);
    return true;
}

CountText parseCount(const QString& text, int maxDigits, qint64& out)
{
    out = 0;
    DecimalText d;
    if (text.trimmed().isEmpty() || !readDecimal(text, d))
        return CountText::NotANumber;
    if (d.digits.isEmpty() || d.negative)
        return CountText::NotAboveZero;
    // Trailing zeros are already gone, so a negative exponent means a real fraction: "5.0" is
    // whole, "5.5" is not.
    if (d.exponent < 0)
        return CountText::NotWhole;
    // Digits plus exponent is the length of the number written out: 1200 is 12 with exponent 2, so
    // 4. The cap of 18 keeps the product below within int64_t, however large maxDigits is.
    if (d.digits.size() + d.exponent > qMin(maxDigits, 18))
        return CountText::TooLarge;
    out = leadingDigits(d.digits, d.digits.size()) * pow10small(d.exponent);
    return CountText::Whole;
}

// Needs 128 bits: percentOf asks for up to 10^20 (18 places plus 2), beyond int64_t.
static __int128 pow10i(int n)
{
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// An unreadable or too large text gives zero, which only ok tells apart from a real zero.
Money Money::fromText(const QString& text, bool* ok)
{
    int64_t cents = 0;
    const bool good = centsOf(text, cents) == CentsResult::Ok;
    if (ok) *ok = good;
    return good ? fromCents(cents) : Money();
}

bool Money::fromInput(const QString& text, const QString& field, Money& out, QString* message)
{
    int64_t cents = 0;
    const CentsResult r = centsOf(text, cents);
    // Stays empty while the input is acceptable. The comma case is tested first because it has a
    // hint of its own; the size test also applies the column's limit, not just the 18 digits.
    QString refusal;
    if (r == CentsResult::NotANumber && text.contains(QLatin1Char(',')))
        refusal = QStringLiteral("The %1 \"%2\" is not a number: a comma only separates thousands (1,234.50).").arg(field, text.trimmed());
    else if (r == CentsResult::NotANumber)
        refusal = QStringLiteral("The %1 \"%2\" is not a number.").arg(field, text.trimmed());
    else if (r == CentsResult::TooLarge || cents > kMaxColumnCents || cents < -kMaxColumnCents)
        refusal = QStringLiteral("The %1 \"%2\" is too large: an amount is at most 999,999,999,999.99.").arg(field, text.trimmed());
    if (!refusal.isEmpty()) {
        if (message) *message = refusal;
        out = Money();
        return false;
    }
    out = fromCents(cents);
    return true;
}

// Very large values are written with an exponent, such as "1e+15", a form readDecimal accepts.
Money Money::fromDouble(double d)
{
    // Through the shortest decimal text, so 0.1 + 0.2 stays 0.30 and 2.675
    // (stored as 2.67499999...) is read as the 2.675 the user meant.
    return fromText(QString::number(d, 'g', 15));
}

Money Money::fromVariant(const QVariant& v, bool* ok)
{
    if (ok) *ok = true;
    if (!v.isValid() || v.isNull()) return Money();
    // Tested before the switch, whose default would go through a text.
    if (v.userType() == qMetaTypeId<Money>()) return v.value<Money>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        // Integers are whole currency units, not cents: 12 becomes 1200 cents.
        return fromCents(v.toLongLong() * 100);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) { if (ok) *ok = false; return Money(); }
        return fromDouble(d);
    }
    default:
        return fromText(v.toString(), ok);
    }
}

// The sign is written separately, because the whole part of -5 cents is 0 and would lose it:
// "-0.05".
QString Money::toString() const
{
    const int64_t a = m_cents < 0 ? -m_cents : m_cents;
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

QString Money::toDisplay() const
{
    const int64_t a = m_cents < 0 ? -m_cents : m_cents;
    QString whole = QString::number(a / 100);
    // Works from the right, so that an inserted comma does not shift the positions still to come:
    // 1234567 becomes 1234,567 and then 1,234,567.
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString(), whole)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

// Multiplies exactly and rounds once: 10.20 times "0.125" is 1020 * 125 / 1000 = 127.5 cents,
// hence 1.28. An unreadable factor gives zero.
Money Money::times(const QString& decimalFactor) const
{
    Decimal d;
    if (!Decimal::parse(decimalFactor, d)) return Money();
    return fromCents(divRoundHalfAway(__int128(m_cents) * d.units, pow10i(d.scale)));
}

// As times(), with two more places in the divisor for the hundredths: 12.5 percent of 10.20 is
// again 127500 / 1000, so 1.28.
Money Money::percentOf(const QString& percent) const
{
    Decimal d;
    if (!Decimal::parse(percent, d)) return Money();
    return fromCents(divRoundHalfAway(__int128(m_cents) * d.units, pow10i(d.scale + 2)));
}

} // namespace lab
