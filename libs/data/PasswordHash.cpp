#include "data/PasswordHash.h"

#include <QByteArray>

#include <sodium.h>

namespace Data {

namespace {

// Two passes over 64 MiB: above the OWASP floor for Argon2id (19 MiB, two passes) and still
// about a tenth of a second per login on an ordinary workstation.
const unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The password's bytes, wiped from memory when they go.
class SecretBytes
{
public:
    explicit SecretBytes(const QString &text) : m_bytes(text.toUtf8()) {}
    ~SecretBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;

    const char *data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

// A stored hash as the NUL-terminated text the library expects, or nothing when it cannot be one.
bool toHashText(const QString &hash, QByteArray *text)
{
    *text = hash.toLatin1();
    return !hash.isEmpty() && text->size() < crypto_pwhash_STRBYTES;
}

}

namespace PasswordHash {

QString make(const QString &password)
{
    if (!sodiumReady())
        return {};
    const SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.data(), secret.size(), opsLimit, memLimit) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verify(const QString &hash, const QString &password)
{
    QByteArray text;
    if (!sodiumReady() || !toHashText(hash, &text))
        return false;
    const SecretBytes secret(password);
    return crypto_pwhash_str_verify(text.constData(), secret.data(), secret.size()) == 0;
}

bool needsRehash(const QString &hash)
{
    QByteArray text;
    if (!sodiumReady() || !toHashText(hash, &text))
        return true;
    return crypto_pwhash_str_needs_rehash(text.constData(), opsLimit, memLimit) != 0;
}

}

} // namespace Data
