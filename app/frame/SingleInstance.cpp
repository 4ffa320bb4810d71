#include "frame/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString lockFolder()
{
    const QString home = qEnvironmentVariable("TERVANE_HOME");
    if (!home.isEmpty())
        return home;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}
}

SingleInstance::SingleInstance(const QString &name)
    : m_path(QDir(lockFolder()).filePath(name + QStringLiteral(".lock")))
    , m_lock(m_path)
{
    // A copy may run for days: only a holder process that is gone makes the lock stale, never its age.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::tryAcquire()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return m_lock.tryLock(0);
}
