#pragma once

#include <QString>

namespace Data {

class Database;

// The rows a new data location starts with: option rows, sex, marital status, patient types,
// product lines, the sample postal codes and the administrator user.
namespace InstallationData {
// *info, when given, tells what was left out on purpose (no postal-code sample for the state).
bool populate(Database &database, QString *error, QString *info = nullptr);

// The folder of the installation data files: <program>/../share/tervane when installed, else the
// data folder of the source tree. Empty when neither exists.
QString dataFolder();
}

} // namespace Data
