#pragma once

#include "Measurement.h"

#include <QList>

namespace Data {
class Database;
}

namespace ClinicalBench {

// The anamnesis windows opening their cursors restricted to one patient, for patients spread over
// the care service's patients.
QList<Operation> all(Data::Database &database, qint64 patients, int repetitions);

}
