#pragma once

#include <QString>

class Database;
struct DataSetSize;

namespace Generator {

// Changes whenever the generated rows change, so that cached data sets of an older generator are
// not measured.
inline constexpr int Version = 1;
inline constexpr quint64 Seed = 0x5EED7E12A0E2024ULL;

// Fills an empty database of the current schema with size.patients patients and size.purchases
// purchases. Writing is fast and unsafe while it runs (no journal, no sync on SQLite); the
// database's normal durability settings come back at the end.
bool fill(Database &database, const DataSetSize &size, QString *error);

}
