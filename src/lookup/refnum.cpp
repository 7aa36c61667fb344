/*
 * Maps a search kind, passed as text, to a search mode, a name column and column widths, keeping
 * no state.
 */
#include "lookup/refnum.h"

namespace lab::lookup {

bool HasNumeric(const QString& text)
{
    for (const QChar ch : text)
        if (ch.isDigit())
            return true;
    return false;
}

// For kind "5", "A12" gives "7" while "CRUZ" gives "5" back.
QString refNumMode(const QString& kind, const QString& text)
{
    if (!HasNumeric(text))
        return kind;
    if (kind == QLatin1String("5"))
        return QStringLiteral("7");
    if (kind == QLatin1String("6"))
        return QStringLiteral("8");
    return QStringLiteral("4");
}

int refNumNameColumn(const QString& kind)
{
    return (kind == QLatin1String("5") || kind == QLatin1String("6")) ? 2 : 1;
}

// Kind "3" has six columns, the others five; the 4000 entry sits at refNumNameColumn(kind), so
// move both together.
QList<int> refNumColumnWidths(const QString& kind)
{
    if (kind == QLatin1String("5") || kind == QLatin1String("6"))
        return {1000, 800, 4000, 2000, 1200};
    if (kind == QLatin1String("3"))
        return {2000, 4000, 1000, 1000, 2000, 1200};
    return {2000, 4000, 1000, 2000, 1200};
}

} // namespace lab::lookup
