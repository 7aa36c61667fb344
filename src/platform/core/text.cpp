#include "platform/core/text.h"

namespace lab::text {

QString apostrophesToBackQuotes(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QLatin1Char('`'));
    return r;
}

QString dateTimeText(const QDateTime& when)
{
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
            if (!t->contains(QLatin1Char('.')))
                t->append(QLatin1Char('.'));
            t->append(QString(places - decimals(*t), QLatin1Char('0')));
        }
    return from + QStringLiteral(" - ") + to;
}

} // namespace lab::text
