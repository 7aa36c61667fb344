/*
 * Turns a password into a self-contained hash text and checks a password against one; both ways
 * run ensureInit first and encode the password as UTF-8, so that the same typing gives the same
 * bytes.
 */
#include "platform/core/passwordhash.h"

#include <sodium.h>
#include <stdexcept>

namespace lab::passwords {

namespace {
void ensureInit()
{
    // Runs once, even with several threads; a failure is remembered too, so each later call throws
    // again.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium cannot be initialised");
}
} // namespace

QString hash(const QString& password)
{
    ensureInit();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verify(const QString& encodedHash, const QString& password)
{
    ensureInit();
    const QByteArray h = encodedHash.toLatin1();
    // The encoded form counts its closing NUL within crypto_pwhash_STRBYTES, so a text this long
    // cannot be one.
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

} // namespace lab::passwords
