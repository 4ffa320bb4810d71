/*
 * Builds and returns a new list of the 27 two-letter codes on each call.
 */
#include "kit/EstadosBrasileiros.h"

namespace Kit {

QStringList EstadosBrasileiros()
{
    return {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
}

} // namespace Kit
