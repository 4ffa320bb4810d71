#pragma once

#include <QString>

namespace Data {

// Passwords are stored only as Argon2id strings; salt and cost parameters live inside the string.
// The text is hashed exactly as given: callers upper-case it where the login rules ask for it.
namespace PasswordHash {
// An empty string when hashing is impossible (library not initialised, out of memory).
QString make(const QString &password);
bool verify(const QString &hash, const QString &password);
// True when the hash was made with weaker parameters than make() uses now, or is not a hash at all.
bool needsRehash(const QString &hash);
}

} // namespace Data
