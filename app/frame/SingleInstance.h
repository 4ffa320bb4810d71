#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program from starting on the same workstation. The lock lives as long as
// this object; a holder that died leaves a stale lock, which the next start takes over.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name = QStringLiteral("Tervane.OnlyOne"));

    // True when this process now holds the lock; false when another running copy holds it.
    bool tryAcquire();
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};
