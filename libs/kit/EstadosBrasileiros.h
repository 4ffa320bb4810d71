#pragma once

#include <QStringList>

// The 27 codes of the Brazilian states and the Federal District, in alphabetical order.
QStringList EstadosBrasileiros();
