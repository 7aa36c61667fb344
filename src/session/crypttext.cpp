/*
 * Turns text into hex pairs and back with a chained XOR cipher, and hands the connection settings
 * a decoder built on it. Each character is added to the previous cipher value, modulo 255, then
 * XORed with the next key character, the key repeating from its start. The start value opens the
 * text, so decipher can begin the chain without being told it.
 */
#include "session/crypttext.h"
#include "platform/db/connectionsettings.h"

namespace lab {

namespace {

QString hexPair(int v)
{
    // Right-aligned in two characters: a value below 16 reads " F".
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char(' ')).toUpper();
}

int latin1Code(QChar c)
{
    return c.unicode() <= 0xFF ? int(c.unicode()) : int('?');
}

QString encipher(const QString& key, const QString& input, int start)
{
    QString out = hexPair(start);
    const int n = int(key.size());
    int prev = start;
    int k = 0;
    for (QChar ch : input) {
        // With start 0x5A (90), key "K" (0x4B) and input "A" (65): 65 + 90 = 155 = 0x9B, XORed
        // with 0x4B gives 0xD0, so the whole text is "5AD0".
        int v = (latin1Code(ch) + prev) % 255;
        k = k < n ? k + 1 : 1;
        v ^= latin1Code(key.at(k - 1));
        out += hexPair(v);
        prev = v;
    }
    return out;
}

QString decipher(const QString& key, const QString& input)
{
    if (input.size() < 2)
        return QString();
    bool ok = false;
    int prev = input.left(2).trimmed().toInt(&ok, 16);
    if (!ok)
        return QString();
    const int n = int(key.size());
    int k = 0;
    QString out;
    for (qsizetype j = 2; j < input.size(); j += 2) {
        const int v = input.mid(j, 2).trimmed().toInt(&ok, 16);
        if (!ok)
            return QString();  // not a text this cipher wrote
        k = k < n ? k + 1 : 1;
        const int t = latin1Code(key.at(k - 1)) ^ v;
        // Undoes the addition modulo 255. With prev 90 and t 155 the code is 65. Where the sum had
        // wrapped, as 100 + 200 = 300 to 45, t is below prev and 45 + 255 - 200 gives 100 back.
        const int code = t <= prev ? t + 255 - prev : t - prev;
        out += QChar(code & 0xFF);
        prev = v;
    }
    return out;
}

bool isCipherText(const QString& s)
{
    if (s.size() < 2 || s.size() % 2 != 0 || !s.startsWith(hexPair(kCryptStartValue)))
        return false;
    static const QString digits = QStringLiteral("0123456789ABCDEF");
    // A blank may stand first in a pair because hexPair writes values below 16 that way; the
    // second place must be a digit.
    for (qsizetype j = 0; j < s.size(); j += 2) {
        const bool firstOk = s.at(j) == QLatin1Char(' ') || digits.contains(s.at(j));
        if (!firstOk || !digits.contains(s.at(j + 1)))
            return false;
    }
    return true;
}

// A workstation set up by hand may keep its password in clear; only a text
// this cipher could have written is deciphered.
QString decodeForSettings(const QString& stored) { return isCipherText(stored) ? decodeStoredPassword(stored) : stored; }

} // namespace

QString CryptText(const QString& mode, const QString& key, const QString& input)
{
    // Both directions index the key from its first character, so an empty one is stopped here.
    if (key.isEmpty())
        return QString();
    if (mode == QLatin1String("E"))
        return encipher(key, input, kCryptStartValue);
    if (mode == QLatin1String("D"))
        return decipher(key, input);
    return QString();
}

QString decodeStoredPassword(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    QString clear = CryptText(QStringLiteral("D"), kCryptKey, stored);
    clear.remove(kPasswordMarker, Qt::CaseSensitive);
    return clear;
}

void installPasswordDecoder() { db::ConnectionSettings::setPasswordDecoder(&decodeForSettings); }

} // namespace lab
