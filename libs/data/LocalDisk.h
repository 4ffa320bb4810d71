#pragma once

#include <QString>

namespace Data {

// SQLite's write-ahead log needs memory shared between the programs that use a database, which network
// file systems do not give: a data folder there is refused.
namespace LocalDisk {
// The name of the network file system that holds `path`, or an empty string for a local disk.
QString networkFileSystem(const QString &path);
// The name of a network file system by its kind number (statfs's f_type), or an empty string.
QString networkKind(quint64 kind);
}

} // namespace Data
