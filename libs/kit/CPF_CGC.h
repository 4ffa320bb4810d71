#pragma once

#include <QString>

namespace Kit {

// True when characters 10 and 11 are the CPF check digits of characters 1 to 9 (modulus 11).
// Characters past the 11th are not read; a shorter text or a non-digit among the 11 gives false.
bool ValidaCPF(const QString &cpf);

} // namespace Kit
