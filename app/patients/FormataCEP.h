#pragma once

#include <QString>

// How a patient's postal code is kept: eight characters abcdefgh become ab.cde-fgh; any other length
// stays as typed.
QString FormataCEP(const QString &cep);
