#include "platform/db/likepattern.h"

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
