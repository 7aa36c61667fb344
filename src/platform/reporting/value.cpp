/*
 * Holds one report value as a tagged kind and converts between kinds, with numbers kept as qint64
 * counts of millionths so that decimal amounts stay exact. A database cell enters through
 * fromVariant, which picks the kind; asNumber and asDate then read a value back, parsing text on
 * demand, and compare, toMoney and formatValue build on those two. Formatting takes a pattern
 * apart once per thread and reuses the result for later rows.
 */
#include "platform/reporting/value.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace lab::reporting {

namespace {

qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Whole numbers beyond this cannot be held in millionths.
constexpr qint64 kMaxWhole = 9000000000000LL;

} // namespace

Value Value::boolean(bool b)
{
    Value v;
    v.m_kind = Kind::Bool;
    v.m_bool = b;
    return v;
}

Value Value::integer(qint64 i)
{
    // 9,000,000,000,000 times a million is 9e18, just below the qint64 limit of about 9.22e18. A
    // larger number becomes text, which keeps its digits instead of overflowing.
    if (i > kMaxWhole || i < -kMaxWhole)
        return text(QString::number(i));
    return units(i * kScale);
}

Value Value::units(qint64 u)
{
    Value v;
    v.m_kind = Kind::Number;
    v.m_units = u;
    return v;
}

Value Value::money(Money m) { return units(m.cents() * (kScale / 100)); }

Value Value::text(const QString& s)
{
    Value v;
    v.m_kind = Kind::Text;
    v.m_text = s;
    return v;
}

Value Value::date(const QDateTime& d)
{
    // An invalid date becomes Null, so a Date value made here holds a real date and its readers
    // need not check again.
    if (!d.isValid())
        return Value();
    Value v;
    v.m_kind = Kind::Date;
    v.m_date = d;
    return v;
}

Value Value::bytes(const QByteArray& b)
{
    Value v;
    v.m_kind = Kind::Bytes;
    v.m_bytes = b;
    return v;
}

Value Value::fromVariant(const QVariant& v)
{
    // Tested before the type, because a null integer or date column still reports its type and
    // would otherwise turn into 0 or an invalid date.
    if (!v.isValid() || v.isNull())
        return Value();
    if (v.userType() == qMetaTypeId<Money>())
        return money(v.value<Money>());
    switch (v.typeId()) {
    case QMetaType::Bool:
        return boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return integer(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // NaN, infinities and magnitudes too big for millionths stay as text; 17 significant
        // digits are enough to restore the same double.
        if (!std::isfinite(d) || std::fabs(d) > double(kMaxWhole))
            return text(QString::number(d, 'g', 17));
        // Rounding, not truncating, removes binary noise: a product that lands just under 1005000
        // for 1.005 would otherwise lose a millionth.
        return units(qint64(std::llround(d * double(kScale))));
    }
    case QMetaType::QDate:
        return date(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return date(v.toDateTime());
    case QMetaType::QByteArray:
        return bytes(v.toByteArray());
    default:
        break;
    }
    const QString s = v.toString();
    // The engines' own date text (SQLite keeps dates as text): checked by
    // hand first, as it comes for every date of every row.
    if (s.size() >= 10 && s.size() <= 26 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-') && s[0].isDigit()) {
        static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
        if (iso.match(s).hasMatch()) {
            // The first 19 characters end at the seconds, so a fraction is dropped. Text that has
            // the shape but names no real day, such as 2024-02-30, fails both parsers and stays
            // text.
            QDateTime d = QDateTime::fromString(s.left(19).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
            if (!d.isValid())
                d = parseDateText(s);
            if (d.isValid())
                return date(d);
        }
    }
    return text(s);
}

// Returns false for Null, Date, Bytes and text that is no number, and then leaves *u as it was.
bool Value::asNumber(qint64* u) const
{
    switch (m_kind) {
    case Kind::Number:
        *u = m_units;
        return true;
    case Kind::Bool:
        *u = m_bool ? kScale : 0;
        return true;
    case Kind::Text:
        return parseUnits(m_text, u);
    default:
        return false;
    }
}

// Unlike asNumber, this overwrites *d even when it fails on text, leaving an invalid date there.
bool Value::asDate(QDateTime* d) const
{
    if (m_kind == Kind::Date) {
        *d = m_date;
        return true;
    }
    if (m_kind == Kind::Text) {
        *d = parseDateText(m_text);
        return d->isValid();
    }
    return false;
}

Money Value::toMoney() const
{
    qint64 u = 0;
    if (!asNumber(&u))
        return Money();
    // Millionths to cents is a division by 10000: 1.005 is 1005000 units, or 100.5 cents, and
    // gives 101.
    return Money::fromCents(divRoundHalfAway(u, kScale / 100));
}

double Value::toDouble() const
{
    qint64 u = 0;
    return asNumber(&u) ? double(u) / double(kScale) : 0.0;
}

// Text is matched against a few words and not parsed as a number, so "0.00" counts as true
// although the number 0 is false.
bool Value::truthy() const
{
    switch (m_kind) {
    case Kind::Null: return false;
    case Kind::Bool: return m_bool;
    case Kind::Number: return m_units != 0;
    case Kind::Text: {
        const QString t = m_text.trimmed().toLower();
        return !(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("n")
                 || t == QLatin1String("no"));
    }
    case Kind::Date: return true;
    case Kind::Bytes: return !m_bytes.isEmpty();
    }
    return false;
}

QString Value::toText() const
{
    switch (m_kind) {
    case Kind::Null: return QString();
    case Kind::Bool: return m_bool ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Number: return unitsToText(m_units);
    case Kind::Text: return m_text;
    case Kind::Date:
        // A time of exactly midnight stands for a date without a time, so a real midnight also
        // prints as the date alone.
        if (m_date.time() == QTime(0, 0))
            return m_date.date().toString(QStringLiteral("MM/dd/yyyy"));
        return QLocale::c().toString(m_date, QStringLiteral("MM/dd/yyyy hh:mm AP"));
    case Kind::Bytes: return QString();
    }
    return QString();
}

// Picks the narrowest exact form, avoiding double: 12 goes out as an integer, 12.5 as Money of
// 1250 cents, and 0.125, which has a fraction of a cent, as the text "0.125".
QVariant Value::toVariant() const
{
    switch (m_kind) {
    case Kind::Null: return QVariant();
    case Kind::Bool: return QVariant(m_bool ? 1 : 0);
    case Kind::Number:
        if (m_units % kScale == 0)
            return QVariant(qint64(m_units / kScale));
        if (m_units % (kScale / 100) == 0)
            return QVariant::fromValue(Money::fromCents(m_units / (kScale / 100)));
        return QVariant(unitsToText(m_units));
    case Kind::Text: return QVariant(m_text);
    case Kind::Date: return QVariant(m_date);
    case Kind::Bytes: return QVariant(m_bytes);
    }
    return QVariant();
}

// Stricter than compare within one kind: the texts "a" and "A", or "1.0" and "1.00", compare as 0
// but are not the same. Across kinds it falls back on compare, so the number 5 and the text "5"
// are the same.
bool Value::sameAs(const Value& o) const
{
    if (m_kind != o.m_kind)
        return compare(o) == 0 && isNull() == o.isNull();
    switch (m_kind) {
    case Kind::Null: return true;
    case Kind::Bool: return m_bool == o.m_bool;
    case Kind::Number: return m_units == o.m_units;
    case Kind::Text: return m_text == o.m_text;
    case Kind::Date: return m_date == o.m_date;
    case Kind::Bytes: return m_bytes == o.m_bytes;
    }
    return false;
}

int Value::compare(const Value& o) const
{
    // Null sorts before everything else, empty text included, and equals only another Null.
    if (isNull() || o.isNull())
        return isNull() == o.isNull() ? 0 : (isNull() ? -1 : 1);
    qint64 a = 0, b = 0;
    // Decimal texts are numbers too: PostgreSQL hands NUMERIC columns over as
    // text ("150.25"), and amounts must not sort as words.
    const bool decimalTexts = m_kind == Kind::Text && o.m_kind == Kind::Text
                              && (m_text.contains(QLatin1Char('.')) || o.m_text.contains(QLatin1Char('.')));
    // One Number is enough to make the comparison numeric, so text "10" sorts after the number 9.
    // Two texts without a point stay words, and "10" then sorts before "9". If either side fails
    // to parse, the later rules decide.
    if ((m_kind == Kind::Number || o.m_kind == Kind::Number || decimalTexts) && asNumber(&a) && o.asNumber(&b))
        return a < b ? -1 : (a > b ? 1 : 0);
    QDateTime da, db;
    if ((m_kind == Kind::Date || o.m_kind == Kind::Date) && asDate(&da) && o.asDate(&db))
        return da < db ? -1 : (da > db ? 1 : 0);
    if (m_kind == Kind::Bool && o.m_kind == Kind::Bool)
        return int(m_bool) - int(o.m_bool);
    // Last resort, ignoring case. Bytes have empty text, so two Bytes values come out equal here
    // whatever they hold.
    const int c = QString::compare(toText(), o.toText(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Accepts an optional sign, digits and a point, with commas dropped wherever they stand: "1,234.5"
// gives 1234500000 and ".5" gives 500000. Empty text, a lone sign or a lone point is refused, and
// *units is written only on success.
bool parseUnits(const QString& text, qint64* units)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    static const QRegularExpression re(QStringLiteral("^([-+]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    const QString whole = m.captured(2);
    QString frac = m.captured(3);
    if (whole.size() > 13)
        return false;
    // Beyond six decimals: round half away from zero.
    bool roundUp = false;
    if (frac.size() > 6) {
        roundUp = frac.at(6) >= QLatin1Char('5');
        frac.truncate(6);
    }
    while (frac.size() < 6)
        frac.append(QLatin1Char('0'));
    qint64 u = (whole.isEmpty() ? 0 : whole.toLongLong()) * Value::kScale + frac.toLongLong();
    // Added to the magnitude before the sign is applied, so "-0.0000015" becomes -2 units. The
    // carry may reach the whole part: "0.9999995" becomes exactly 1.
    if (roundUp)
        ++u;
    *units = m.captured(1) == QLatin1String("-") ? -u : u;
    return true;
}

QString unitsToText(qint64 units)
{
    const bool neg = units < 0;
    const quint64 a = neg ? quint64(-units) : quint64(units);
    QString s = QString::number(a / Value::kScale);
    quint64 frac = a % Value::kScale;
    if (frac) {
        // The padding restores leading zeros that the integer lost: 50000 becomes "050000" and,
        // once trimmed, "05", for 0.05 and not 0.5.
        QString f = QString::number(frac).rightJustified(6, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return neg ? QLatin1Char('-') + s : s;
}

QDateTime parseDateText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDateTime();
    static const char* const forms[] = {
        "MM/dd/yyyy", "M/d/yyyy", "MM/dd/yyyy hh:mm AP", "M/d/yyyy h:mm AP", "MM/dd/yyyy hh:mm:ss AP",
        "M/d/yyyy h:mm:ss AP", "MM/dd/yyyy HH:mm", "MM/dd/yyyy HH:mm:ss", "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss",
        "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss.zzz", "MMMM d, yyyy",
    };
    const QLocale c = QLocale::c();
    // The first form that fits wins, and slashed dates are read month first: "03/04/2024" is March
    // 4. The C locale keeps month names and AM/PM independent of the user's language.
    for (const char* f : forms) {
        const QString form = QString::fromLatin1(f);
        QDateTime d = c.toDateTime(t, form);
        if (d.isValid())
            return d;
        // The date-only retry is limited to forms without an hour, so no time of day is silently
        // dropped; the result is midnight.
        if (!form.contains(QLatin1Char('h')) && !form.contains(QLatin1Char('H'))) {
            const QDate dd = c.toDate(t, form);
            if (dd.isValid())
                return QDateTime(dd, QTime(0, 0));
        }
    }
    return QDateTime();
}

namespace {

// A number pattern taken apart once; formats are few and used for every row.
struct NumberPattern {
    bool isNumber = false;
    QString prefix, suffix;
    int decimals = 0;
    int minDecimals = 0;  // places always printed ("0"); the rest ("#") only when not zero
    bool thousands = false;
};

NumberPattern numberPattern(const QString& format)
{
    // Keyed by the format as given, one cache per thread, so no lock is needed. Entries stay for
    // the thread's life.
    static thread_local QHash<QString, NumberPattern> cache;
    auto it = cache.constFind(format);
    if (it != cache.constEnd())
        return it.value();
    NumberPattern np;
    QString p = format;
    const QString lower = p.trimmed().toLower();
    // Only adds the sign; the value is not multiplied, so 12.5 prints as "12.50%".
    bool percent = false;
    if (lower == QLatin1String("money"))
        p = QStringLiteral("#,##0.00");
    else if (lower == QLatin1String("number"))
        p = QStringLiteral("#,##0");
    else if (lower == QLatin1String("percent")) {
        p = QStringLiteral("0.00");
        percent = true;
    }
    // A digit pattern, and none of the date and time fields (dd, MM, yyyy,
    // hh, mm, ss, AP) around it; single letters are text ("P 0.00").
    static const QRegularExpression digits(QStringLiteral("[#0][#0,]*(\\.[#0]+)?"));
    static const QRegularExpression dateFields(QStringLiteral("dd|MM|yy|hh|HH|mm|ss|AP|ap"));
    const auto m = digits.match(p);
    np.isNumber = m.hasMatch() && !dateFields.match(p).hasMatch();
    if (np.isNumber) {
        const QString core = m.captured(0);
        np.prefix = p.left(m.capturedStart());
        np.suffix = percent ? QStringLiteral("%") : p.mid(m.capturedEnd());
        np.thousands = core.contains(QLatin1Char(','));
        const int dot = int(core.indexOf(QLatin1Char('.')));
        // "#,##0.00" gives 2 decimals, both required; "0.##" gives 2 with none required, so 2.5
        // prints as "2.5" and 2 as "2".
        np.decimals = dot < 0 ? 0 : int(core.size()) - dot - 1;
        np.minDecimals = dot < 0 ? 0 : int(core.mid(dot + 1).count(QLatin1Char('0')));
    }
    return cache.insert(format, np).value();
}

// Works in integers throughout. For 1234.5675 with "#,##0.00", step is 10000, rounded is 123457
// and scale is 100, which gives 1234 and 57, printed as "1,234.57".
QString formatNumber(qint64 units, const NumberPattern& np)
{
    // Units hold six places, so a longer pattern prints six; without the cap the exponent below
    // would go negative.
    const int decimals = qMin(np.decimals, 6);
    const qint64 step = pow10(6 - decimals);
    const qint64 rounded = divRoundHalfAway(units, step);  // in units of 10^-decimals
    // Taken after rounding, so -0.001 at two decimals prints "0.00" without a minus.
    const bool neg = rounded < 0;
    const quint64 a = neg ? quint64(-rounded) : quint64(rounded);
    const quint64 scale = quint64(pow10(decimals));
    QString whole = QString::number(a / scale);
    if (np.thousands) {
        // Runs from right to left, so an inserted comma does not shift the positions still to
        // come; stopping above 0 avoids a leading comma.
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    }
    QString s = np.prefix;
    if (neg)
        s += QLatin1Char('-');
    s += whole;
    if (decimals > 0) {
        QString frac = QString::number(a % scale).rightJustified(decimals, QLatin1Char('0'));
        while (frac.size() > np.minDecimals && frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        if (!frac.isEmpty())
            s += QLatin1Char('.') + frac;
    }
    return s + np.suffix;
}

} // namespace

bool isNumberFormat(const QString& format) { return numberPattern(format).isNumber; }

QString formatValue(const Value& v, const QString& format, bool blankZero)
{
    qint64 u = 0;
    // A zero Number is blanked with or without a format, but text or a Bool that reads as zero
    // only when a format is given. The test precedes rounding, so 0.001 still prints as "0.00".
    if (blankZero && v.asNumber(&u) && u == 0 && (v.isNumber() || !format.isEmpty()))
        return QString();
    if (format.isEmpty() || v.isNull())
        return v.toText();
    const NumberPattern np = numberPattern(format);
    if (np.isNumber) {
        if (v.asNumber(&u))
            return formatNumber(u, np);
        // A value that is no number, such as the text "N/A" in an amount column, prints unchanged.
        return v.toText();
    }
    QDateTime d;
    if (v.asDate(&d))
        return QLocale::c().toString(d, format);
    return v.toText();
}

} // namespace lab::reporting
