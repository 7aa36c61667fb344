/*
 * Checks a text one UTF-16 unit at a time and turns the first unit that may not go into a message
 * for the user. An empty answer means the whole text was read without finding one.
 */
#include "platform/db/typedtext.h"

namespace lab::db {

namespace {
// Has no range check of its own: c must be below 32, which holds because refusedText gets here
// after its 0x20 test.
QString characterName(char16_t c)
{
    static const char* const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                                          "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                          "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    return QString::fromLatin1(names[c]);
}
} // namespace

QString refusedText(const QString& text, const QString& field)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        QString what;
        // A high half at the very end of the text has no partner, so it falls through to the
        // surrogate test below and is refused.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;  // a character outside the basic plane, whole
            continue;
        }
        if (QChar::isSurrogate(c)) {
            // Half of a character: one engine would store "?", the other
            // would take the next character with it.
            what = QStringLiteral("a broken character (half of a pair, code %1)").arg(QString::number(int(c), 16).toUpper());
        } else if (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r') {
            continue;
        } else {
            // The code is decimal here, unlike the hexadecimal one above: a vertical tab reads
            // "VT, code 11".
            what = QStringLiteral("a control character (%1, code %2)").arg(characterName(c)).arg(int(c));
        }
        if (field.trimmed().isEmpty())
            return QStringLiteral("The text typed holds %1 that cannot be searched for or saved. Remove it and try again.").arg(what);
        return QStringLiteral("%1 holds %2 that cannot be searched for or saved. Remove it and try again.").arg(field.trimmed(), what);
    }
    return QString();
}

} // namespace lab::db
