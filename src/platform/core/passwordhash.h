#pragma once

#include <QString>

namespace lab::passwords {

// Passwords are kept only as salted Argon2id hashes (libsodium's encoded
// form, which carries its own salt and cost).
QString hash(const QString& password);
bool verify(const QString& encodedHash, const QString& password);

} // namespace lab::passwords
