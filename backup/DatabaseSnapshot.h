#pragma once

#include <QString>

// A consistent copy of a SQLite database taken through SQLite itself, so writers on other connections
// never leave a half-written page in it.
namespace DatabaseSnapshot {
// Writes the snapshot of `database` to `target`, which must not exist yet. On failure says why in *error
// and whether the disk was full in *diskFull.
bool take(const QString &database, const QString &target, QString *error, bool *diskFull = nullptr);
// Makes a snapshot a file of its own (no journal beside it) and runs SQLite's integrity check over it.
bool check(const QString &snapshot, QString *error, bool *diskFull = nullptr);
}
