#include "platform/db/typedtext.h"

namespace lab::db {

namespace {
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
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        const QString what = QStringLiteral("a control character (%1, code %2)").arg(characterName(c)).arg(int(c));
        if (field.trimmed().isEmpty())
            return QStringLiteral("The text typed holds %1 that cannot be searched for or saved. Remove it and try again.").arg(what);
        return QStringLiteral("%1 holds %2 that cannot be searched for or saved. Remove it and try again.").arg(field.trimmed(), what);
    }
    return QString();
}

} // namespace lab::db
