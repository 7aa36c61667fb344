/*
 * Formats dates, names and codes for display, and writes and reads laboratory normal ranges.
 * rangeText builds a range from two stored limits; rangeLimits and rangeBound go the other way,
 * both picking numbers out of a text with limitPattern. rangeMiddle starts from rangeLimits and
 * computes in scaled whole numbers, so no binary fraction enters its result.
 */
#include "platform/core/text.h"

#include <QRegularExpression>

namespace lab::text {

QString apostrophesToBackQuotes(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QLatin1Char('`'));
    return r;
}

QString dateTimeText(const QDateTime& when)
{
    // AP makes hh a 12-hour field: 18:05 reads "06:05 PM".
    return when.isValid() ? when.toString(QStringLiteral("MM/dd/yyyy hh:mm AP")) : QString();
}

QString dateText(const QDate& day)
{
    return day.isValid() ? day.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString momentText(const QDateTime& when)
{
    return when.isValid() && when.time() == QTime(0, 0) ? dateText(when.date()) : dateTimeText(when);
}

QString properCase(const QString& s)
{
    QString r = s.toLower();
    bool start = true;
    for (QChar& c : r) {
        if (c.isLetter()) {
            if (start) c = c.toUpper();
            start = false;
        } else {
            // Any other character, a digit or an apostrophe included, does not start a word: "2ND"
            // becomes "2nd" and "O'NEIL" becomes "O'neil".
            start = c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('(') || c == QLatin1Char('/');
        }
    }
    return r;
}

QString rtrim(const QString& s)
{
    int n = s.size();
    while (n > 0 && (s[n - 1] == QLatin1Char(' ') || s[n - 1] == QLatin1Char('\t')))
        --n;
    return n == s.size() ? s : s.left(n);
}

bool sameCode(const QString& a, const QString& b)
{
    // Leading blanks still count: " A1" and "A1" differ.
    return rtrim(a).compare(rtrim(b), Qt::CaseInsensitive) == 0;
}

bool EndsWithDigits(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    t.right(2).toDouble(&ok);
    return ok;
}

QString rangeText(const QString& low, const QString& high)
{
    // A limit as people write it: "3.5", not "3.5000".
    auto written = [](const QString& stored) {
        QString t = stored.trimmed();
        // Zeros are dropped only behind a decimal point: "100" stays whole, while "4.000" becomes
        // "4".
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        return t;
    };
    auto decimals = [](const QString& t) {
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        return dot < 0 ? qsizetype(0) : t.size() - dot - 1;
    };
    QString from = written(low);
    QString to = written(high);
    const qsizetype places = qMax(decimals(from), decimals(to));
    for (QString* t : {&from, &to})
        if (places > 0 && !t->isEmpty()) {
            // The point goes in before the zeros are counted: beside "4.5", "11" becomes "11."
            // with no decimals yet, then gains one zero.
            if (!t->contains(QLatin1Char('.')))
                t->append(QLatin1Char('.'));
            t->append(QString(places - decimals(*t), QLatin1Char('0')));
        }
    return from + QStringLiteral(" - ") + to;
}

namespace {

// A limit is the whole number written, whatever follows it: a unit may
// stand right after it ("5.5mmol/L"), thousands may be set apart
// ("150,000"), but a limit never ends inside its digits.
const QString& limitPattern()
{
    // The closing look-ahead stops the match from backing off to a shorter number: "1,50" gives no
    // limit at all, rather than 1.
    static const QString limit = QStringLiteral("([-+]?(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d+)?)(?![.,]?\\d)");
    return limit;
}

} // namespace

// The pattern is tied to the start of the text but not to its end, which lets a unit follow. On
// false, low and high keep what they held; either may be null.
bool rangeLimits(const QString& range, QString* low, QString* high)
{
    // The two limits stand apart by a hyphen, a dash (as a word processor
    // turns a typed hyphen into one) or the word "to".
    static const QRegularExpression between(QStringLiteral("^\\s*") + limitPattern()
                                                + QStringLiteral("\\s*(?:[-\\x{2013}\\x{2014}]|\\bto\\b)\\s*") + limitPattern(),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = between.match(range);
    if (!m.hasMatch())
        return false;
    if (low)
        *low = m.captured(1);
    if (high)
        *high = m.captured(2);
    return true;
}

bool rangeBound(const QString& range, QChar* sign, bool* inclusive, QString* limit)
{
    static const QRegularExpression bound(QStringLiteral("^\\s*([<>])(=?)\\s*") + limitPattern());
    const auto m = bound.match(range);
    if (!m.hasMatch())
        return false;
    if (sign)
        *sign = m.captured(1).at(0);
    if (inclusive)
        *inclusive = !m.captured(2).isEmpty();
    if (limit)
        *limit = m.captured(3);
    return true;
}

QString rangeMiddle(const QString& range)
{
    QString low, high;
    if (!rangeLimits(range, &low, &high))
        return QString();
    const auto places = [](const QString& t) {
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        return dot < 0 ? qsizetype(0) : t.size() - dot - 1;
    };
    const qsizetype p = qMax(places(low), places(high));
    // Each limit as a whole number of the finer limit's last place.
    const auto scaled = [p, &places](QString t, bool* ok) {
        t.remove(QLatin1Char(','));
        // Pads to the common scale before the point is removed: in "4.5 - 11" the limits become 45
        // and 110.
        t.append(QString(p - places(t), QLatin1Char('0')));
        t.remove(QLatin1Char('.'));
        return t.toLongLong(ok);
    };
    bool okLow = false, okHigh = false;
    const qint64 sum = scaled(low, &okLow) + scaled(high, &okHigh);
    // A limit too large for 64 bits fails its conversion and gives an empty answer, as do more
    // than nine decimals.
    if (!okLow || !okHigh || p > 9)
        return QString();
    // Halves the size of the sum, the added one carrying a half upwards; the sign returns at the
    // end. A sum of 15 gives 8, and -3 gives 2, shown as "-2".
    const qint64 half = (sum < 0 ? -sum + 1 : sum + 1) / 2;
    // At least one digit must stand before the point: for "0.01 - 0.03" the half is 2, padded to
    // "002" and written "0.02".
    QString digits = QString::number(half).rightJustified(int(p) + 1, QLatin1Char('0'));
    if (p > 0)
        digits.insert(digits.size() - p, QLatin1Char('.'));
    return sum < 0 && half != 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace lab::text
