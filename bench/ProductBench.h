#pragma once

#include "Measurement.h"

#include <QList>

namespace Data {
class Database;
}

// The product and purchase windows' own paths: a product line switched on and off among many
// products, and the purchase window opening on a patient with many purchases.
namespace ProductBench {

QList<Operation> all(Data::Database &database, int heavy);

}
