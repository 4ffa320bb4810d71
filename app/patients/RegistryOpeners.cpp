/*
 * Keeps one process-wide table from button object name to opener. Setting a name again replaces
 * its opener, and an unknown name gives an empty std::function.
 */
#include "patients/RegistryOpeners.h"

#include <QHash>

namespace RegistryOpeners {

namespace {
QHash<QString, Opener> &openers()
{
    static QHash<QString, Opener> table;
    return table;
}
} // namespace

void set(const QString &buttonObjectName, Opener opener)
{
    openers().insert(buttonObjectName, std::move(opener));
}

Opener get(const QString &buttonObjectName)
{
    return openers().value(buttonObjectName);
}

} // namespace RegistryOpeners
