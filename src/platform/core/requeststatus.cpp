/*
 * Maps a status code to its word by a chain of exact comparisons, after the trimming and
 * upper-casing that the caller's Words ask for.
 */
#include "platform/core/requeststatus.h"

namespace lab::requeststatus {

std::optional<QString> word(const QString& code, const Words& words)
{
    QString c = words.trimmed ? code.trimmed() : code;
    if (words.anyCase)
        c = c.toUpper();
    // Without trimming, a code of blanks is not empty here and ends as nullopt, not "Unpaid".
    if (c.isEmpty()) return QStringLiteral("Unpaid");
    if (c == QLatin1String("1")) return QStringLiteral("Paid");
    if (c == QLatin1String("X")) return words.charged;
    if (c == QLatin1String("W")) return QStringLiteral("With Result");
    if (c == QLatin1String("R")) return QStringLiteral("Cancelled");
    if (c == QLatin1String("P") && !words.readersFee.isEmpty()) return words.readersFee;
    if (c == QLatin1String("V") && words.verified) return QStringLiteral("Verified");
    if (c == QLatin1String("C") && words.creditMemo) return QStringLiteral("Credit Memo");
    return std::nullopt;
}

} // namespace lab::requeststatus
