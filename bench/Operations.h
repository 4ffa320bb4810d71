#pragma once

#include "Measurement.h"

#include <QList>

class Database;
struct DataSetSize;

namespace Operations {

// Every measured operation on an open data set; keystrokes: repetitions of the operations that
// run once per key the user presses (the heavy ones run fewer times).
QList<Operation> all(Database &database, const DataSetSize &size, int keystrokes);

}
