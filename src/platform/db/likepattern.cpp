#include "platform/db/likepattern.h"

#include <algorithm>

namespace lab::db {

QString likeEscaped(const QString& typed)
{
    QString p;
    p.reserve(typed.size() + 4);
    for (const QChar ch : typed) {
        if (ch == QLatin1Char(kLikeEscape) || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            p += QLatin1Char(kLikeEscape);
        p += ch;
    }
    return p;
}

QString likeStartsWith(const QString& typed) { return likeEscaped(typed.trimmed()) + QLatin1Char('%'); }

QString likeContains(const QString& typed) { return QLatin1Char('%') + likeEscaped(typed.trimmed()) + QLatin1Char('%'); }

PrefixRange prefixRange(const QString& typed)
{
    const QString t = typed.trimmed();
    return {t, t + QChar(0xFFFF)};
}

} // namespace lab::db

namespace lab::db {

namespace {
// The one spelling both sides of a name search are compared in.
QString foldedName(const QString& typed)
{
    QString t = typed.trimmed();
    t.replace(QLatin1Char('`'), QLatin1Char('\''));
    return t;
}
} // namespace

QString nameFolded(const QString& expression)
{
    // REPLACE answers plain text on PostgreSQL: the cast keeps the match
    // blind to letter case there (the module's LIKE on SQLite is anyway).
    return QStringLiteral("CAST(REPLACE(%1, '`', '''') AS citext)").arg(expression);
}

QString nameStartsWith(const QString& typed) { return likeStartsWith(foldedName(typed)); }

QString nameContains(const QString& typed) { return likeContains(foldedName(typed)); }

PrefixRange namePrefixRange(const QString& typed)
{
    const QString t = typed.trimmed();
    qsizetype cut = t.size();
    for (const QChar quote : {QLatin1Char('\''), QLatin1Char('`')}) {
        const qsizetype at = t.indexOf(quote);
        if (at >= 0)
            cut = std::min(cut, at);
    }
    return prefixRange(t.left(cut));
}

} // namespace lab::db
