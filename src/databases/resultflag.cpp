#include "databases/resultflag.h"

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
    // A limit is the whole number written, whatever follows it: a unit may
    // stand right after it ("5.5mmol/L", "11.5x10^9/L"), thousands may be
    // set apart ("150,000-450,000/uL"), but a limit never ends inside its
    // digits.
    static const QString limit = QStringLiteral("([-+]?(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d+)?)(?![.,]?\\d)");
    // The two limits stand apart by a hyphen, a dash (as a word processor
    // turns a typed hyphen into one) or the word "to".
    static const QRegularExpression between(QStringLiteral("^\\s*") + limit +
                                                QStringLiteral("\\s*(?:[-\\x{2013}\\x{2014}]|\\bto\\b)\\s*") + limit,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bound(QStringLiteral("^\\s*([<>])=?\\s*") + limit);
    qint64 low = 0, high = 0;
    if (const auto m = between.match(range); m.hasMatch() && decimalMillionths(m.captured(1), low) && decimalMillionths(m.captured(2), high)) {
        if (value < low)
            return QStringLiteral("L");
        return value > high ? QStringLiteral("H") : QString();
    }
    if (const auto m = bound.match(range); m.hasMatch() && decimalMillionths(m.captured(2), low)) {
        const bool below = m.captured(1) == QLatin1String("<");
        const bool inclusive = range.trimmed().mid(1, 1) == QLatin1String("=");
        if (below)
            return (inclusive ? value > low : value >= low) ? QStringLiteral("H") : QString();
        return (inclusive ? value < low : value <= low) ? QStringLiteral("L") : QString();
    }
    return QString();
}

} // namespace lab::databases
