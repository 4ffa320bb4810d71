#pragma once

#include "Measurement.h"

#include <QList>

namespace Data {
class Database;
}

// The agenda and the birthday list as the user meets them: the agenda opening with every patient in
// its patient box, a month's birthdays found with the grid's first screen, and the whole birthday list
// laid out for printing.
namespace ListingWindowsBench {

QList<Operation> all(Data::Database &database, int repetitions);

}
