/*
 * Keeps the pharmacist's identity as one workstation setting per member, under the key
 * "FarmaIdentidade/" followed by the member's name. A single table of names and member pointers
 * drives both load and save. A member added to the struct is therefore read and written only once
 * it also has an entry in that table.
 */
#include "data/FarmaIdentidade.h"

#include "data/Alias.h"

#include <array>
#include <utility>

namespace Data {

namespace {

using Field = QString FarmaIdentidade::*;

const std::array<std::pair<const char *, Field>, 8> &fields()
{
    static const std::array<std::pair<const char *, Field>, 8> list = {{
        {"Titulo", &FarmaIdentidade::Titulo},
        {"Nome", &FarmaIdentidade::Nome},
        {"CRF", &FarmaIdentidade::CRF},
        {"UF", &FarmaIdentidade::UF},
        {"Tel1", &FarmaIdentidade::Tel1},
        {"Tel2", &FarmaIdentidade::Tel2},
        {"Email", &FarmaIdentidade::Email},
        {"CPF", &FarmaIdentidade::CPF},
    }};
    return list;
}

QString key(const char *field)
{
    return QStringLiteral("FarmaIdentidade/") + QLatin1String(field);
}

}

FarmaIdentidade FarmaIdentidade::load()
{
    FarmaIdentidade identity;
    for (const auto &[name, field] : fields())
        identity.*field = WorkstationSettings::value(key(name));
    return identity;
}

bool FarmaIdentidade::save() const
{
    bool ok = true;
    for (const auto &[name, field] : fields())
        ok = WorkstationSettings::setValue(key(name), this->*field) && ok;
    return ok;
}

} // namespace Data
