#pragma once

#include <QString>

namespace lab {

// The suite's text cipher for the stored connection password. Mode "E"
// enciphers into a text of hex pairs (the first pair the start value), "D"
// deciphers it; any other mode answers the empty text. Characters are taken
// as single-byte (Latin-1) codes; a character outside it enciphers as "?".
// Kept only to read what the suite's connection set-up stored: nothing new is
// written with it.
QString CryptText(const QString& mode, const QString& key, const QString& input);

// The values the suite's connection set-up enciphers with.
inline const QString kCryptKey = QStringLiteral("QUARTZMEADOWS");
inline constexpr int kCryptStartValue = 0x5A;
// A filler the suite adds to short passwords before enciphering them.
inline const QString kPasswordMarker = QStringLiteral("KVLRX");

// The clear password of a stored "Password" setting: deciphered with the
// fixed key, every marker removed.
QString decodeStoredPassword(const QString& stored);

// Makes the connection settings decipher the stored password (start-up).
void installPasswordDecoder();

} // namespace lab
