#include "backup/FileCopier.h"

#include "backup/DatabaseSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Files that only make sense next to the live database: its rollback journal (copied next to a snapshot it
// would "roll back" pages that were never changed) and the lock file of running programs.
bool belongsToLiveDatabase(const QString &name)
{
    const QString database = QString::fromLatin1(FileCopier::DatabaseFileName);
    return name == database + QStringLiteral("-journal") || name == database + QStringLiteral("-wal")
           || name == database + QStringLiteral("-shm") || name == QStringLiteral("Tervane.lck");
}

} // namespace

bool FileCopier::copyFolder(const QString &dataDirectory, const QString &backupFolder)
{
    m_error.clear();
    if (!QDir().mkpath(backupFolder))
        return fail(backupFolder, QStringLiteral("não foi possível criar a pasta"));
    const QFileInfoList entries = QDir(dataDirectory).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (belongsToLiveDatabase(name))
            continue;
        const QString target = QDir(backupFolder).filePath(name);
        const bool copied = name == QLatin1String(DatabaseFileName)
                                ? copyDatabase(entry.filePath(), target, backupFolder)
                                : copyFile(entry.filePath(), target);
        if (!copied)
            return false;
    }
    return true;
}

bool FileCopier::copyDatabase(const QString &source, const QString &target, const QString &backupFolder)
{
    // Kept beside the backup: the snapshot is as large as the database and the temporary folder may be small.
    QTemporaryDir work(QDir(backupFolder).filePath(QStringLiteral(".snapshot-XXXXXX")));
    if (!work.isValid())
        return fail(backupFolder, work.errorString());
    const QString snapshot = work.filePath(QString::fromLatin1(DatabaseFileName));
    QString why;
    if (!DatabaseSnapshot::take(source, snapshot, &why))
        return fail(source, why);
    return copyFile(snapshot, target, source);
}

bool FileCopier::copyFile(const QString &source, const QString &target, const QString &shownName)
{
    const std::unique_ptr<QIODevice> input = open(source, QIODevice::ReadOnly);
    if (!input)
        return false;
    const std::unique_ptr<QIODevice> output = open(target, QIODevice::WriteOnly | QIODevice::Truncate);
    if (!output)
        return false;

    const qint64 size = input->size();
    if (fileStarted)
        fileStarted(shownName.isEmpty() ? source : shownName, size);
    QByteArray block(BlockSize, Qt::Uninitialized);
    qint64 remaining = size;
    while (remaining > 0) {
        const qint64 read = input->read(block.data(), BlockSize);
        if (read < 0)
            return fail(source, input->errorString());
        if (read == 0)
            break;
        if (output->write(block.constData(), read) != read)
            return fail(target, output->errorString());
        remaining -= read;
        if (blockCopied)
            blockCopied(read);
    }
    if (auto *file = qobject_cast<QFileDevice *>(output.get()); file && !file->flush())
        return fail(target, file->errorString());
    return true;
}

std::unique_ptr<QIODevice> FileCopier::open(const QString &path, QIODevice::OpenMode mode)
{
    QString why;
    std::unique_ptr<QIODevice> device;
    if (m_opener) {
        device = m_opener(path, mode, &why);
    } else {
        auto file = std::make_unique<QFile>(path);
        if (file->open(mode))
            device = std::move(file);
        else
            why = file->errorString();
    }
    if (!device)
        fail(path, why);
    return device;
}

bool FileCopier::fail(const QString &path, const QString &why)
{
    m_error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + why;
    return false;
}
