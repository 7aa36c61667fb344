/*
 * Gives procedures written in C++ their arguments in checked form and keeps the registry they are
 * found in. The readers of ProcArgs turn loosely typed values into numbers, amounts, quantities
 * and dates, and throw a DbError worded for the user when a value does not fit. The registry files
 * each procedure under its normalized name, and add, remove and find must all use that same form
 * to meet. ScopedProcedure swaps an entry for a while and puts the former one back.
 */
#include "platform/db/procedures.h"
#include "platform/db/sqlrewrite.h"
#include "platform/db/dberror.h"
#include "platform/db/textlimits.h"
#include "platform/core/text.h"

namespace lab::db {

QString ProcArgs::text(int i) const { return variantToText(value(i)); }

namespace {
QString argumentName(int i, const QString& field)
{
    // Arguments are counted from 0 in the code but from 1 for the user: i = 0 without a field name
    // gives "value of argument 1".
    return field.trimmed().isEmpty() ? QStringLiteral("value of argument %1").arg(i + 1) : field.trimmed();
}
} // namespace

qint64 ProcArgs::integer(int i, const QString& field) const
{
    const QVariant v = value(i);
    if (!v.isValid() || v.isNull()) return 0;
    // These types convert directly; the rest, a double included, are read through their text
    // below.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return v.toLongLong();
    default:
        break;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok) return n;
    // "2.00" is the whole number 2; anything else is not a whole number.
    Decimal d;
    if (Decimal::parse(t, d) && d.scale >= 0 && d.scale <= 18) {
        // The scale limit of 18 keeps this power of ten within qint64. "2.00" has units 200 and
        // scale 2, so unit is 100, nothing remains and the result is 2; "2.50" leaves 50 and is
        // refused.
        qint64 unit = 1;
        for (int k = 0; k < d.scale; ++k) unit *= 10;
        if (d.units % unit == 0) return d.units / unit;
    }
    throw DbError(QStringLiteral("The %1 \"%2\" is not a whole number.").arg(argumentName(i, field), quotedStart(t)));
}

Money ProcArgs::money(int i) const { return Money::fromVariant(value(i)); }

Money ProcArgs::amount(int i, const QString& field) const
{
    const QVariant v = value(i);
    if (v.userType() == qMetaTypeId<Money>()) {
        const Money m = v.value<Money>();
        // A Money skips the text parser, so its size has to be checked here.
        if (!m.fitsColumn())
            throw DbError(QStringLiteral("The %1 %2 is too large: an amount is at most 999,999,999,999.99.").arg(field, m.toDisplay()));
        return m;
    }
    if (!v.isValid() || v.isNull())
        return Money();
    // A number read from the database comes as its decimal text.
    const QString t = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString();
    Money m;
    QString message;
    if (!Money::fromInput(t, field, m, &message))
        throw DbError(shortenedRefusal(message, {t}));
    return m;
}

QString ProcArgs::quantity(int i, const QString& field, int precision, int scale, const QString& absent) const
{
    const QVariant v = value(i);
    const QString t = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString().trimmed();
    if (!v.isValid() || v.isNull() || t.isEmpty())
        return absent;
    qint64 whole = 0;
    // Only the verdict "not a number" counts here; size and decimal places are judged on the exact
    // Decimal below, and whole is not used.
    if (parseCount(t, 18, whole) == CountText::NotANumber)
        throw DbError(notANumber(field, t));
    Decimal d;
    const QString tooLarge = QStringLiteral("The %1 \"%2\" is too large: it has at most %3 digits before the decimal point.")
                                 .arg(field, quotedStart(t))
                                 .arg(precision - scale);
    if (!Decimal::parse(t, d))
        throw DbError(tooLarge);
    // Trailing zeros of the places ("2.50") are not places kept.
    while (d.scale > 0 && d.units % 10 == 0) {
        d.units /= 10;
        --d.scale;
    }
    // A typed zero is refused, unlike an empty value, which has already returned absent.
    if (d.units <= 0)
        throw DbError(QStringLiteral("The %1 must be above zero (%2).").arg(field, quotedStart(t)));
    if (d.scale > scale)
        throw DbError(QStringLiteral("The %1 %2 has more decimal places than the %3 it keeps.").arg(field, quotedStart(t)).arg(scale));
    // The limit allows precision - scale digits before the point plus the places in use. For
    // NUMERIC(6,2), "1234.5" is 12345 against 100000 and fits; "12345" is measured against 10000
    // and is refused. A precision of up to 18 keeps the limit within qint64.
    qint64 limit = 1;
    for (int k = 0; k < precision - scale + d.scale; ++k)
        limit *= 10;
    if (d.units >= limit)
        throw DbError(tooLarge);
    QString digits = QString::number(d.units);
    if (d.scale == 0)
        return digits;
    // Padding guarantees a digit before the point: units 5 with scale 2 becomes "005" and then
    // "0.05".
    digits = digits.rightJustified(d.scale + 1, QLatin1Char('0'));
    return digits.left(digits.size() - d.scale) + QLatin1Char('.') + digits.right(d.scale);
}

QDateTime ProcArgs::dateTime(int i, const QString& field) const
{
    const QVariant v = value(i);
    QDateTime dt = variantToDateTime(v);
    if (!dt.isValid() && v.typeId() == QMetaType::QString) {
        // The forms the windows hand dates on in: month/day/year, with or
        // without a 12-hour or 24-hour time.
        const QString t = v.toString().trimmed();
        // The whole text must match a form, and the first match wins: "3/5/2026 14:30" fails the
        // AP forms and is read by the 24-hour one.
        for (const char* fmt : {"M/d/yyyy", "M/d/yyyy h:mm AP", "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm", "M/d/yyyy h:mm:ss"}) {
            dt = QDateTime::fromString(t, QLatin1String(fmt));
            if (dt.isValid())
                break;
        }
    }
    if (!dt.isValid()) {
        // Only an absent or blank value may come back as no date; other unreadable input throws.
        if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
            return QDateTime();
        throw DbError(QStringLiteral("The %1 \"%2\" is not a date.").arg(field.trimmed().isEmpty() ? QStringLiteral("date") : field.trimmed(),
                                                                          quotedStart(v.toString())));
    }
    // Checked for every valid date, whether it came as a date value or was read from text.
    const QString outside = refusedDate(dt.date(), field.trimmed().isEmpty() ? QStringLiteral("date") : field);
    if (!outside.isEmpty())
        throw DbError(outside);
    return dt;
}

QString notANumber(const QString& field, const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.contains(QLatin1Char(',')))
        return QStringLiteral("The %1 \"%2\" is not a number: a comma only separates thousands (1,234.50).").arg(field, quotedStart(t));
    return QStringLiteral("The %1 \"%2\" is not a number.").arg(field, quotedStart(t));
}

QString shortenedRefusal(const QString& message, const QVariantList& args)
{
    QString m = message;
    for (const QVariant& a : args) {
        if (a.typeId() != QMetaType::QString)
            continue;
        const QString t = a.toString().trimmed();
        if (t.size() <= 60)
            continue;
        const QString shown = quotedStart(t);
        // The procedure may have changed the argument's case or kept its leading blanks before
        // quoting it, so each of these forms is looked for.
        for (const QString& form : {t, t.toUpper(), t.toLower(), text::rtrim(a.toString())})
            if (m.contains(form))
                m.replace(form, shown);
    }
    // What is left too long (a text the procedure built from an argument)
    // is cut in its middle.
    constexpr int kLongest = 600;
    // Leaves 300 characters from the start and 150 from the end, so both the opening and the
    // closing words survive.
    if (m.size() > kLongest)
        m = m.left(kLongest / 2) + QStringLiteral(" … ") + m.right(kLongest / 4);
    return m;
}
bool ProcArgs::flag(int i) const { return variantToFlag(value(i)); }

ProcedureRegistry& ProcedureRegistry::instance()
{
    static ProcedureRegistry r;
    return r;
}

// The key is normalized while the stored Procedure keeps its name as given, which is what names()
// lists.
void ProcedureRegistry::add(const Procedure& p) { m_procs.insert(normalizeRoutineName(p.name), p); }
void ProcedureRegistry::remove(const QString& name) { m_procs.remove(normalizeRoutineName(name)); }

const Procedure* ProcedureRegistry::find(const QString& name) const
{
    // A caller names its procedures the same way on every call: the name is
    // put in its one form once per thread, not on every call of a posting.
    thread_local QHash<QString, QString> normalized;
    auto key = normalized.constFind(name);
    if (key == normalized.cend()) {
        // Bounds the cache when many different spellings are looked up. It holds names only, never
        // procedures, so an add or remove shows at the next find.
        if (normalized.size() > 4096)
            normalized.clear();
        key = normalized.insert(name, normalizeRoutineName(name));
    }
    const auto it = m_procs.constFind(*key);
    // The pointer leads into the hash itself and may become invalid with the next add or remove;
    // copy the Procedure to keep it longer.
    return it == m_procs.cend() ? nullptr : &it.value();
}

QStringList ProcedureRegistry::names() const
{
    QStringList n;
    for (const Procedure& p : m_procs)
        n << p.name;
    // A QHash has no dependable order, so the list is sorted.
    n.sort(Qt::CaseInsensitive);
    return n;
}

ScopedProcedure::ScopedProcedure(const Procedure& p)
    : m_name(p.name)
{
    // The former entry is copied before add() overwrites it. Nested objects for one name must end
    // in reverse order, or an outdated entry is put back.
    if (const Procedure* old = ProcedureRegistry::instance().find(p.name))
        m_previous = *old;
    ProcedureRegistry::instance().add(p);
}

ScopedProcedure::~ScopedProcedure()
{
    if (m_previous)
        ProcedureRegistry::instance().add(*m_previous);
    else
        ProcedureRegistry::instance().remove(m_name);
}

} // namespace lab::db
