/*
 * Turns stored patient codes into words for display, and hands back the stored text itself, blanks
 * included, when it matches nothing.
 */
#include "platform/core/patientkind.h"

namespace lab::patientkind {

QString caption(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0) return QStringLiteral("In Patient");
    if (t.compare(QLatin1String("O"), Qt::CaseInsensitive) == 0) return QStringLiteral("Out Patient");
    return stored;
}

QStringList transplantChoices() { return {QStringLiteral("Non-Transplant"), QStringLiteral("Transplant")}; }

QStringList dialysisChoices() { return {QStringLiteral("None"), QStringLiteral("Pre-Dialysis"), QStringLiteral("Post-Dialysis")}; }

QString choiceText(const QStringList& choices, const QString& stored)
{
    bool ok = false;
    // A failed conversion also yields 0, so ok must be tested: otherwise "abc" would read as the
    // first choice.
    const int n = stored.trimmed().toInt(&ok);
    return ok && n >= 0 && n < choices.size() ? choices.at(n) : stored;
}

} // namespace lab::patientkind
