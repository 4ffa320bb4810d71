/*
 * Copies a data folder into a backup folder one file at a time. Each copy is written under a
 * random work name beside its target, synced, then renamed over the target, so a failed copy
 * leaves the earlier one in place. The database file goes through a SQLite snapshot that is
 * integrity-checked instead of a byte copy, and the live database's journal, log and lock files
 * are skipped. Failures leave their message in m_error, mostly through fail. fileStarted and
 * blockCopied, when set, report progress, m_opener can replace QFile for opening, and
 * removeLeftovers deletes work entries a stopped run left behind.
 */
#include "backup/FileCopier.h"

#include "backup/DatabaseSnapshot.h"
#include "data/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

using namespace Data;
#endif

namespace {

// Files that only make sense next to the live database: its rollback journal or write-ahead log (copied
// next to a snapshot they would "repair" pages that were never changed) and the lock file of running
// programs.
bool belongsToLiveDatabase(const QString &name)
{
    // Whole names are compared, so the database file itself is still copied while its -journal,
    // -wal and -shm companions are skipped.
    const QString database = QString::fromLatin1(FileCopier::DatabaseFileName);
    return name == database + QStringLiteral("-journal") || name == database + QStringLiteral("-wal")
           || name == database + QStringLiteral("-shm") || name == QStringLiteral("Tervane.lck");
}

// Written bytes reach the disk before the copy takes its final name, and the rename before success.
bool syncToDisk(const QString &path, bool folder)
{
#ifdef Q_OS_UNIX
    // O_DIRECTORY lets a folder be opened, so its entry list holding the rename can be synced;
    // read-only access is enough for fsync.
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#else
    // On other systems nothing is synced and success is reported.
    Q_UNUSED(path)
    Q_UNUSED(folder)
    return true;
#endif
}

QString diskFullText(const QString &folder, const QString &detail)
{
    return QStringLiteral("o disco da pasta %1 está cheio (%2); a cópia anterior foi mantida")
        .arg(QDir::toNativeSeparators(folder), detail);
}

// The free space tells a full disk also where the failing call did not say so.
bool looksFull(const QString &folder, qint64 needed)
{
    QStorageInfo storage(folder);
    // The 4096 floor counts a disk as full when less than that is free, even for a needed size of
    // zero. A storage that cannot be queried never counts as full.
    return storage.isValid() && storage.bytesAvailable() < qMax<qint64>(needed, 4096);
}

} // namespace

QString FileCopier::workName(const QString &target)
{
    const QFileInfo info(target);
    // The mask keeps 40 random bits, written in base 36 as at most 8 characters. Work names differ
    // between runs and share the WorkPrefix that removeLeftovers searches for.
    return info.dir().filePath(QLatin1String(WorkPrefix) + info.fileName() + QLatin1Char('-')
                               + QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 36));
}

QStringList FileCopier::removeLeftovers(const QString &backupFolder)
{
    QStringList removed;
    const QDir folder(backupFolder);
    // ".snapshot-*" folders are what earlier versions of this program left.
    const QFileInfoList entries = folder.entryInfoList(
        {QLatin1String(WorkPrefix) + QLatin1Char('*'), QStringLiteral(".snapshot-*")},
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        // Folders are removed recursively; NoSymLinks keeps links out of the list. An entry that
        // cannot be removed is simply left out of the result.
        const bool gone = entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
        if (gone)
            removed.append(entry.fileName());
    }
    return removed;
}

bool FileCopier::copyFolder(const QString &dataDirectory, const QString &backupFolder)
{
    m_error.clear();
    // Nothing is created in the backup folder when the source folder is missing.
    if (!QFileInfo(dataDirectory).isDir()) {
        m_error = QStringLiteral("A pasta de dados %1 não foi encontrada. Nada foi copiado.")
                      .arg(QDir::toNativeSeparators(dataDirectory));
        return false;
    }
    QString why;
    if (!PrivateFiles::makeFolder(backupFolder, &why)) {
        m_error = why;
        return false;
    }
    PrivateFiles::tighten(backupFolder);
    // Only plain, hidden and system files at the top level are copied; subfolders are not listed.
    const QFileInfoList entries = QDir(dataDirectory).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (belongsToLiveDatabase(name))
            continue;
        const QString target = QDir(backupFolder).filePath(name);
        // The first failing file stops the loop. Files already replaced keep their new copies, and
        // later ones keep their earlier copies.
        const bool copied = name == QLatin1String(DatabaseFileName) ? copyDatabase(entry.filePath(), target)
                                                                      : copyFile(entry.filePath(), target);
        if (!copied)
            return false;
    }
    return true;
}

bool FileCopier::copyDatabase(const QString &source, const QString &target)
{
    // The snapshot is written straight under its work name beside the backup: no second full-size copy.
    const QString work = workName(target);
    const qint64 size = QFileInfo(source).size();
    // Progress uses the source's size, although the snapshot's size may differ. blockCopied gets
    // the same number once the file is in place.
    if (fileStarted)
        fileStarted(source, size);
    QString why;
    bool diskFull = false;
    // The steps stop at the first failure: the snapshot, makeFile on the work file, then the
    // journal switch and integrity check.
    const bool taken = DatabaseSnapshot::take(source, work, &why, &diskFull)
                       && PrivateFiles::makeFile(work, &why)
                       && DatabaseSnapshot::check(work, &why, &diskFull);
    if (!taken) {
        QFile::remove(work);
        const QString folder = QFileInfo(target).path();
        // diskFull comes from SQLite's own full code. looksFull also catches a full disk that was
        // reported another way, measured against the source's size.
        if (diskFull || looksFull(folder, size))
            return fail(source, diskFullText(folder, why));
        return fail(source, QStringLiteral("a cópia do banco de dados falhou (%1); a cópia anterior foi mantida").arg(why));
    }
    if (!replace(work, target))
        return false;
    if (blockCopied)
        blockCopied(size);
    return true;
}

bool FileCopier::copyFile(const QString &source, const QString &target, const QString &shownName)
{
    // open has already set m_error when it returns nothing.
    const std::unique_ptr<QIODevice> input = open(source, QIODevice::ReadOnly);
    if (!input)
        return false;
    const QString work = workName(target);
    // NewOnly makes an existing work name fail the open instead of being overwritten.
    std::unique_ptr<QIODevice> output = open(work, QIODevice::WriteOnly | QIODevice::NewOnly);
    if (!output)
        return false;
    PrivateFiles::makeFile(work);
    const QString folder = QFileInfo(target).path();
    // The output is closed before the work file is removed; the target is never touched.
    const auto discard = [&](const QString &path, const QString &why, bool full) {
        output.reset();
        QFile::remove(work);
        return fail(path, full ? diskFullText(folder, why) : why + QStringLiteral("; a cópia anterior foi mantida"));
    };
    const auto writeFailed = [&](const QString &why) {
        const auto *file = qobject_cast<const QFileDevice *>(output.get());
        // A ResourceError from the file, or free space below the source's size, is reported as a
        // full disk.
        const bool full = (file && file->error() == QFileDevice::ResourceError) || looksFull(folder, input->size());
        return discard(target, why, full);
    };

    const qint64 size = input->size();
    if (fileStarted)
        fileStarted(shownName.isEmpty() ? source : shownName, size);
    QByteArray block(BlockSize, Qt::Uninitialized);
    // At most the size read at the start is copied: a file that grows meanwhile is cut there, and
    // one that shrinks ends on the zero-byte read.
    qint64 remaining = size;
    while (remaining > 0) {
        const qint64 read = input->read(block.data(), BlockSize);
        if (read < 0)
            return discard(source, input->errorString(), false);
        if (read == 0)
            break;
        // A short write is treated as a failure and not retried.
        if (output->write(block.constData(), read) != read)
            return writeFailed(output->errorString());
        remaining -= read;
        if (blockCopied)
            blockCopied(read);
    }
    // Only file devices are flushed and closed here, so errors that surface on close are caught
    // before the rename. Devices from m_opener of other kinds are just released.
    if (auto *file = qobject_cast<QFileDevice *>(output.get())) {
        if (!file->flush())
            return writeFailed(file->errorString());
        file->close();
        if (file->error() != QFileDevice::NoError)
            return writeFailed(file->errorString());
    }
    // No handle stays open on the work name when it is renamed.
    output.reset();
    return replace(work, target);
}

bool FileCopier::replace(const QString &work, const QString &target)
{
    // The data is synced before the rename, so the target's name never points at bytes not yet on
    // disk.
    if (!syncToDisk(work, false)) {
        const QString why = qt_error_string(errno);
        QFile::remove(work);
        return fail(target, why + QStringLiteral("; a cópia anterior foi mantida"));
    }
    // QFile::rename never replaces an existing file; the file system's rename does, in one step.
    std::error_code why;
    std::filesystem::rename(work.toStdU16String(), target.toStdU16String(), why);
    if (why) {
        QFile::remove(work);
        return fail(target, QString::fromLocal8Bit(why.message().c_str())
                                + QStringLiteral("; a cópia anterior foi mantida"));
    }
    // The result is ignored: the copy already stands under its final name.
    syncToDisk(QFileInfo(target).path(), true);
    return true;
}

std::unique_ptr<QIODevice> FileCopier::open(const QString &path, QIODevice::OpenMode mode)
{
    QString why;
    std::unique_ptr<QIODevice> device;
    if (m_opener) {
        // The opener gives its reason through why; without one, the message names only the path.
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
    // Only the last failure's message is kept. The function always returns false, so callers can
    // return its result directly.
    m_error = QStringLiteral("Falha na cópia de segurança de %1: %2.").arg(QDir::toNativeSeparators(path), why);
    return false;
}
