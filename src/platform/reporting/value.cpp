#include "platform/reporting/value.h"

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
        if (!std::isfinite(d) || std::fabs(d) > double(kMaxWhole))
            return text(QString::number(d, 'g', 17));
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
    // The engines' own date text (SQLite keeps dates as text).
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    if (iso.match(s).hasMatch()) {
        const QDateTime d = parseDateText(s);
        if (d.isValid())
            return date(d);
    }
    return text(s);
}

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
    return Money::fromCents(divRoundHalfAway(u, kScale / 100));
}

double Value::toDouble() const
{
    qint64 u = 0;
    return asNumber(&u) ? double(u) / double(kScale) : 0.0;
}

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
        if (m_date.time() == QTime(0, 0))
            return m_date.date().toString(QStringLiteral("MM/dd/yyyy"));
        return QLocale::c().toString(m_date, QStringLiteral("MM/dd/yyyy hh:mm AP"));
    case Kind::Bytes: return QString();
    }
    return QString();
}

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
    if (isNull() || o.isNull())
        return isNull() == o.isNull() ? 0 : (isNull() ? -1 : 1);
    qint64 a = 0, b = 0;
    if ((m_kind == Kind::Number || o.m_kind == Kind::Number) && asNumber(&a) && o.asNumber(&b))
        return a < b ? -1 : (a > b ? 1 : 0);
    QDateTime da, db;
    if ((m_kind == Kind::Date || o.m_kind == Kind::Date) && asDate(&da) && o.asDate(&db))
        return da < db ? -1 : (da > db ? 1 : 0);
    if (m_kind == Kind::Bool && o.m_kind == Kind::Bool)
        return int(m_bool) - int(o.m_bool);
    const int c = QString::compare(toText(), o.toText(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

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
    for (const char* f : forms) {
        const QString form = QString::fromLatin1(f);
        QDateTime d = c.toDateTime(t, form);
        if (d.isValid())
            return d;
        if (!form.contains(QLatin1Char('h')) && !form.contains(QLatin1Char('H'))) {
            const QDate dd = c.toDate(t, form);
            if (dd.isValid())
                return QDateTime(dd, QTime(0, 0));
        }
    }
    return QDateTime();
}

bool isNumberFormat(const QString& format)
{
    const QString f = format.trimmed().toLower();
    if (f == QLatin1String("money") || f == QLatin1String("percent") || f == QLatin1String("number"))
        return true;
    // A digit pattern, and none of the date and time fields (dd, MM, yyyy,
    // hh, mm, ss, AP) around it; single letters are text ("P 0.00").
    static const QRegularExpression digits(QStringLiteral("[#0][#0,]*(\\.[#0]+)?"));
    static const QRegularExpression dateFields(QStringLiteral("dd|MM|yy|hh|HH|mm|ss|AP|ap"));
    return digits.match(format).hasMatch() && !dateFields.match(format).hasMatch();
}

namespace {

QString formatNumber(qint64 units, const QString& pattern)
{
    QString p = pattern;
    const QString lower = p.trimmed().toLower();
    bool percent = false;
    if (lower == QLatin1String("money"))
        p = QStringLiteral("#,##0.00");
    else if (lower == QLatin1String("number"))
        p = QStringLiteral("#,##0");
    else if (lower == QLatin1String("percent")) {
        p = QStringLiteral("0.00");
        percent = true;
    }
    const int first = int(p.indexOf(QRegularExpression(QStringLiteral("[#0]"))));
    const int last = int(p.lastIndexOf(QRegularExpression(QStringLiteral("[#0]"))));
    const QString prefix = p.left(first);
    QString suffix = p.mid(last + 1);
    const QString core = p.mid(first, last - first + 1);
    const bool thousands = core.contains(QLatin1Char(','));
    const int dot = int(core.indexOf(QLatin1Char('.')));
    const int decimals = dot < 0 ? 0 : int(core.size()) - dot - 1;
    if (percent)
        suffix = QStringLiteral("%");

    const qint64 step = pow10(6 - decimals);
    const qint64 rounded = divRoundHalfAway(units, step);  // in units of 10^-decimals
    const bool neg = rounded < 0;
    const quint64 a = neg ? quint64(-rounded) : quint64(rounded);
    const quint64 scale = quint64(pow10(decimals));
    QString whole = QString::number(a / scale);
    if (thousands) {
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    }
    QString s = whole;
    if (decimals > 0)
        s += QLatin1Char('.') + QString::number(a % scale).rightJustified(decimals, QLatin1Char('0'));
    return prefix + (neg ? QStringLiteral("-") : QString()) + s + suffix;
}

} // namespace

QString formatValue(const Value& v, const QString& format, bool blankZero)
{
    qint64 u = 0;
    if (blankZero && v.asNumber(&u) && u == 0 && (v.isNumber() || !format.isEmpty()))
        return QString();
    if (format.isEmpty() || v.isNull())
        return v.toText();
    if (isNumberFormat(format)) {
        if (v.asNumber(&u))
            return formatNumber(u, format);
        return v.toText();
    }
    QDateTime d;
    if (v.asDate(&d))
        return QLocale::c().toString(d, format);
    return v.toText();
}

} // namespace lab::reporting
