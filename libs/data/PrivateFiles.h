#pragma once

#include <QString>
#include <QStringList>

namespace Data {

// Patient data, backups and settings are the user's alone: folders 0700, files 0600. Where the
// platform has no such modes these calls change nothing and succeed.
namespace PrivateFiles {
// Creates the folder with its parents when missing and leaves it open to its owner only.
bool makeFolder(const QString &path, QString *error = nullptr);
// Leaves an existing file open to its owner only.
bool makeFile(const QString &path, QString *error = nullptr);
// Creates the file empty when missing, open to its owner only from its first moment.
bool createFile(const QString &path, QString *error = nullptr);
// Takes away what group and others may do with the folder and its files (not its subfolders),
// noting each change in the log. Answers the paths that were changed.
QStringList tighten(const QString &folder);
}

} // namespace Data
