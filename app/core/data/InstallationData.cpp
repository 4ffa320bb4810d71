#include "InstallationData.h"

// Scaffold: the installation rows arrive with the catalogue work.
namespace InstallationData {
bool populate(Database &, QString *)
{
    return true;
}
}
