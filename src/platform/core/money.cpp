#include "platform/core/money.h"

#include <QLocale>
#include <cmath>

namespace lab {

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

bool Decimal::parse(const QString& text, Decimal& out)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) { out = {}; return true; }
    bool negative = false;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) { negative = t[0] == QLatin1Char('-'); ++i; }
    __int128 units = 0;
    int scale = 0;
    bool seenPoint = false, seenDigit = false;
    int exponent = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            seenDigit = true;
            if (units > (__int128(1) << 100)) return false;
            if (scale < 18 || !seenPoint) {
                units = units * 10 + (c.unicode() - '0');
                if (seenPoint) ++scale;
            }
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && seenDigit) {
            bool ok = false;
            exponent = t.mid(i + 1).toInt(&ok);
            if (!ok) return false;
            break;
        } else {
            return false;
        }
    }
    if (!seenDigit) return false;
    scale -= exponent;
    while (scale < 0) { units *= 10; ++scale; }
    while (scale > 18) { units /= 10; --scale; }
    if (units > __int128(INT64_MAX)) return false;
    out.units = int64_t(negative ? -units : units);
    out.scale = scale;
    return true;
}

static __int128 pow10i(int n)
{
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

Money Money::fromText(const QString& text, bool* ok)
{
    Decimal d;
    const bool good = Decimal::parse(text, d);
    if (ok) *ok = good;
    if (!good) return Money();
    // units / 10^scale dollars = units * 100 / 10^scale cents
    if (d.scale <= 2)
        return fromCents(int64_t(__int128(d.units) * pow10i(2 - d.scale)));
    return fromCents(divRoundHalfAway(d.units, pow10i(d.scale - 2)));
}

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
    if (v.userType() == qMetaTypeId<Money>()) return v.value<Money>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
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
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString(), whole)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

Money Money::times(const QString& decimalFactor) const
{
    Decimal d;
    if (!Decimal::parse(decimalFactor, d)) return Money();
    return fromCents(divRoundHalfAway(__int128(m_cents) * d.units, pow10i(d.scale)));
}

Money Money::percentOf(const QString& percent) const
{
    Decimal d;
    if (!Decimal::parse(percent, d)) return Money();
    return fromCents(divRoundHalfAway(__int128(m_cents) * d.units, pow10i(d.scale + 2)));
}

} // namespace lab
