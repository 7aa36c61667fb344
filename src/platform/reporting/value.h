#pragma once

// The values a report computes with: the fields of its rows, its parameters,
// the results of its formulas. Numbers are exact decimals (whole units of a
// millionth), so that sums of amounts never drift the way binary floating
// point does; amounts are rounded half away from zero to the cent through
// lab::Money when they are shown.

#include "platform/core/money.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace lab::reporting {

class Value {
public:
    enum class Kind { Null, Bool, Number, Text, Date, Bytes };
    static constexpr qint64 kScale = 1000000;  // units per whole number

    Value() = default;
    static Value null() { return Value(); }
    static Value boolean(bool b);
    static Value integer(qint64 i);
    static Value units(qint64 u);  // a number given in millionths
    static Value money(Money m);
    static Value text(const QString& s);
    static Value date(const QDateTime& d);
    static Value bytes(const QByteArray& b);
    // From what the database layer answers: numbers (integer, double, Money,
    // decimal text), texts, dates, flags, blobs, NULL. A text in the engine's
    // date form ("yyyy-MM-dd hh:mm:ss") is a date.
    static Value fromVariant(const QVariant& v);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isDate() const { return m_kind == Kind::Date; }
    bool isText() const { return m_kind == Kind::Text; }

    // A number, or a text that reads as a decimal number ("123.50", "-4").
    bool asNumber(qint64* units) const;
    // A date, or a text that reads as one (MM/dd/yyyy, yyyy-MM-dd, with an optional time).
    bool asDate(QDateTime* d) const;

    qint64 unitsValue() const { return m_units; }
    bool boolValue() const { return m_bool; }
    const QString& textValue() const { return m_text; }
    const QDateTime& dateValue() const { return m_date; }
    const QByteArray& bytesValue() const { return m_bytes; }

    // Rounded half away from zero to the cent.
    Money toMoney() const;
    double toDouble() const;   // for drawing only (charts)
    bool truthy() const;
    // The plain text of the value: numbers without trailing zeros ("12.5"),
    // dates as MM/dd/yyyy (with " hh:mm AP" when there is a time), flags as
    // True/False, NULL as the empty text.
    QString toText() const;
    // What a query binds: qint64 for whole numbers, Money for amounts of at
    // most two decimals, a decimal text otherwise; QDateTime for dates.
    QVariant toVariant() const;

    // Equality as a group break sees it (numbers by value, texts exactly).
    bool sameAs(const Value& o) const;
    // -1, 0, 1; numbers with numbers, dates with dates, otherwise as texts.
    int compare(const Value& o) const;

private:
    Kind m_kind = Kind::Null;
    bool m_bool = false;
    qint64 m_units = 0;
    QString m_text;
    QDateTime m_date;
    QByteArray m_bytes;
};

// Parses a decimal text into millionths ("1,234.5" → 1234500000); false
// when the text is not a number or has more than six decimals to keep.
bool parseUnits(const QString& text, qint64* units);
// Formats millionths as plain decimal text without trailing zeros.
QString unitsToText(qint64 units);
// Reads the date forms a caller hands a report as text.
QDateTime parseDateText(const QString& text);

// Formats a value with a format text:
//  - numbers: "0", "0.00", "#,##0", "#,##0.00", "money" (= "#,##0.00"),
//    "percent" (= "0.00%" of the value as given); text before and after the
//    pattern is kept ("P #,##0.00", "0.0 %");
//  - dates: a Qt date format ("MM/dd/yyyy", "MMMM d, yyyy", "hh:mm AP");
//  - anything else, or no format: toText().
// blankZero shows a zero number as the empty text.
QString formatValue(const Value& v, const QString& format, bool blankZero = false);
// True when the format is a number pattern (it then takes numbers only).
bool isNumberFormat(const QString& format);

} // namespace lab::reporting
