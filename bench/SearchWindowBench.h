#pragma once

#include "Measurement.h"

#include <QList>

namespace Data {
class Database;
}

// The patient search window's own path, measured as the user meets it: the window opening on the
// data set, and names typed into its "Nome:" field one key at a time.
namespace SearchWindowBench {

QList<Operation> all(Data::Database &database, qint64 patients, int keystrokes);

}
