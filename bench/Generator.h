#pragma once

#include <QString>

namespace Data {
class Database;
}
struct DataSetSize;

namespace Generator {

// Changes whenever the generated rows or their layout change, so that cached data sets of an older
// generator are not measured. 2: PostgreSQL indexes keep rows without a value first, as the orders read
// them; sets made before sorted instead of reading the index. 3: the anamnesis windows' clinical rows.
inline constexpr int Version = 3;
inline constexpr quint64 Seed = 0x5EED7E12A0E2024ULL;

// Fills an empty database of the current schema with size.patients patients, size.purchases
// purchases and the clinical rows of the care service's patients (SyntheticClinical). Writing is
// fast and unsafe while it runs (no journal, no sync on SQLite); the database's normal durability
// settings come back at the end.
bool fill(Data::Database &database, const DataSetSize &size, QString *error);

}
