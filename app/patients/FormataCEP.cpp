/*
 * Inserts a dot and a hyphen only into eight-character postal codes.
 */
#include "patients/FormataCEP.h"

QString FormataCEP(const QString &cep)
{
    if (cep.size() != 8)
        return cep;
    return cep.left(2) + QLatin1Char('.') + cep.mid(2, 3) + QLatin1Char('-') + cep.mid(5, 3);
}
