#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>

namespace lab {

// An amount of money held as a whole number of cents. Every price, markup,
// total and payment of the module is a Money; binary floating point is never
// used for arithmetic on amounts. Conversions from text or from a database
// number round half away from zero to the cent.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(int64_t cents) { Money m; m.m_cents = cents; return m; }

    // The largest amount a money column holds (NUMERIC(14,2)).
    static constexpr int64_t kMaxColumnCents = 99'999'999'999'999;

    // Parses "1234.5", "-0.005", "1,234.50", " 12 ", "1.5e3". Empty text is
    // zero. A comma is taken only where it separates thousands ("1,234.50",
    // "12,345,678"); "1,5" or "1,23" is not a number. Returns false through ok (when given) for text that is not a
    // number or whose cents need more than 18 digits; it never wraps, and
    // takes time in the length of the text only, whatever its exponent.
    static Money fromText(const QString& text, bool* ok = nullptr);
    // An amount the user typed into `field` ("rate A", "amount"): as
    // fromText, and refused also when it does not fit a money column. On
    // refusal answers false, zero and a message that names the field.
    static bool fromInput(const QString& text, const QString& field, Money& out, QString* message = nullptr);
    bool fitsColumn() const { return m_cents <= kMaxColumnCents && m_cents >= -kMaxColumnCents; }
    // Reads a value that came from the database or a control: a number
    // (rounded to the cent), a decimal text, or NULL (zero).
    static Money fromVariant(const QVariant& v, bool* ok = nullptr);
    // For the rare double that comes from outside (a spin box); rounded.
    static Money fromDouble(double d);

    constexpr int64_t cents() const { return m_cents; }
    bool isZero() const { return m_cents == 0; }

    // "1234.50" (no thousands separator): the text bound to a statement.
    QString toString() const;
    // "1,234.50": the text shown in grids and print-outs.
    QString toDisplay() const;
    double toDouble() const { return double(m_cents) / 100.0; }

    Money operator+(Money o) const { return fromCents(m_cents + o.m_cents); }
    Money operator-(Money o) const { return fromCents(m_cents - o.m_cents); }
    Money operator-() const { return fromCents(-m_cents); }
    Money& operator+=(Money o) { m_cents += o.m_cents; return *this; }
    Money& operator-=(Money o) { m_cents -= o.m_cents; return *this; }
    Money operator*(int64_t quantity) const { return fromCents(m_cents * quantity); }

    // amount × rate, where rate is a decimal text such as "12.5" (per cent
    // rates are divided by 100 by the caller with percentOf). Exact decimal
    // arithmetic, rounded half away from zero to the cent.
    Money times(const QString& decimalFactor) const;
    // rate per cent of this amount: 12.5 % of 100.00 is 12.50.
    Money percentOf(const QString& percent) const;

    auto operator<=>(const Money&) const = default;

private:
    int64_t m_cents = 0;
};

// A decimal number held exactly as an integer scaled by 10^scale, used to
// multiply money by rates and quantities without binary rounding.
struct Decimal {
    int64_t units = 0;  // value × 10^scale
    int scale = 0;
    static bool parse(const QString& text, Decimal& out);
};

// A count (a charged quantity) read from text exactly, never through
// binary floating point: "3", " 12 ", "2.00" and "26001201" are whole
// numbers; "0.01" or "1.5" is not, and one with more than `maxDigits` whole
// digits does not fit its column. Time in the length of the text only.
enum class CountText { Whole, NotANumber, NotAboveZero, NotWhole, TooLarge };
CountText parseCount(const QString& text, int maxDigits, qint64& out);

// Rounds numerator / denominator half away from zero.
int64_t divRoundHalfAway(__int128 numerator, __int128 denominator);

} // namespace lab

Q_DECLARE_METATYPE(lab::Money)
