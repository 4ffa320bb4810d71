#pragma once

#include <QString>

class Database;

// The rows a new data location starts with: option rows, sex, marital status, patient types,
// product lines, the sample postal codes and the administrator user.
namespace InstallationData {
bool populate(Database &database, QString *error);
}
