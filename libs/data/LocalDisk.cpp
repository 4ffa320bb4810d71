/*
 * On Linux, asks statfs for the kind of file system holding a path and names it when networkKind's
 * table lists that kind. On other systems every path counts as a local disk, giving an empty name.
 */
#include "data/LocalDisk.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>

namespace Data {

#endif

namespace LocalDisk {

QString networkKind(quint64 kind)
{
    switch (kind) {
    case 0x6969:
        return QStringLiteral("NFS");
    case 0x517b:
        return QStringLiteral("SMB");
    case 0xff534d42:
        return QStringLiteral("CIFS");
    case 0xfe534d42:
        return QStringLiteral("SMB2");
    case 0x564c:
        return QStringLiteral("NCP");
    case 0x5346414f:
        return QStringLiteral("AFS");
    case 0x73757245:
        return QStringLiteral("Coda");
    case 0x01021997:
        return QStringLiteral("9P");
    case 0x00c36400:
        return QStringLiteral("Ceph");
    case 0x47504653:
        return QStringLiteral("GPFS");
    case 0x0bd00bd0:
        return QStringLiteral("Lustre");
    default:
        return QString();
    }
}

QString networkFileSystem(const QString &path)
{
#ifdef Q_OS_LINUX
    struct statfs info = {};
    // A statfs failure, such as a missing path, also gives an empty name, the same answer as a
    // local disk.
    if (::statfs(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    // Going through quint32 makes a signed f_type with the high bit set still equal the 32-bit
    // constants, such as 0xff534d42.
    return networkKind(quint64(quint32(info.f_type)));
#else
    Q_UNUSED(path)
    return QString();
#endif
}

} // namespace LocalDisk

} // namespace Data
