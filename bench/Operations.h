#pragma once

#include "Measurement.h"

#include <QList>

namespace Data {
class Database;
}
struct DataSetSize;

namespace Operations {

// Every measured operation on an open data set; keystrokes: repetitions of the operations that
// run once per key the user presses (the heavy ones run fewer times).
QList<Operation> all(Data::Database &database, const DataSetSize &size, int keystrokes);

}
