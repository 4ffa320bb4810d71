#pragma once

#include <QString>

// A consistent copy of a SQLite database taken through SQLite itself, so writers on other connections
// never leave a half-written page in it.
namespace DatabaseSnapshot {
// Writes the snapshot of `database` to `target`, which must not exist yet. On failure says why in *error.
bool take(const QString &database, const QString &target, QString *error);
}
