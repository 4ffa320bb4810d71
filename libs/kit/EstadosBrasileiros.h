#pragma once

#include <QStringList>

namespace Kit {

// The 27 codes of the Brazilian states and the Federal District, in alphabetical order.
QStringList EstadosBrasileiros();

} // namespace Kit
