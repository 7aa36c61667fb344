#pragma once

#include <QString>

namespace lab::databases {

// A LIKE pattern that matches texts beginning with the typed text; the
// typed text's own wildcards are matched literally (ESCAPE '!').
inline QString startsWith(const QString& typed)
{
    QString p;
    for (const QChar ch : typed.trimmed()) {
        if (ch == QLatin1Char('!') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            p += QLatin1Char('!');
        p += ch;
    }
    return p + QLatin1Char('%');
}

} // namespace lab::databases
