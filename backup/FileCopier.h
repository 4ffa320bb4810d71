#pragma once

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

// Copies the files of the data directory into the backup folder, one after another, in fixed-size blocks.
// The database file is copied from a snapshot, never from the live file. Every copy is written under a
// temporary name beside its target and takes the target's name only once it is whole and on disk, so a
// failed run leaves the previous backup as it was.
class FileCopier
{
public:
    // One byte more than a page: kept so backups read exactly as they always have.
    static constexpr qint64 BlockSize = 4097;
    static constexpr auto DatabaseFileName = "Tervane.sqlite";
    // Names of copies in progress start with this; a run cut short (a killed program) leaves them behind.
    static constexpr auto WorkPrefix = ".tervane-copia-";

    // Opens a file; on failure returns null and says why in *error.
    using Opener = std::function<std::unique_ptr<QIODevice>(const QString &path, QIODevice::OpenMode mode,
                                                            QString *error)>;

    // Called when a file starts (its shown name and size) and after every block written.
    std::function<void(const QString &source, qint64 size)> fileStarted;
    std::function<void(qint64 bytes)> blockCopied;

    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // Copies every file of dataDirectory (hidden ones too, no subfolders) into backupFolder, creating it
    // with its parents. A missing data directory is a failure that names it. Stops at the first error.
    bool copyFolder(const QString &dataDirectory, const QString &backupFolder);
    // Copies one file byte for byte; `shownName` is what fileStarted reports (the source by default).
    bool copyFile(const QString &source, const QString &target, const QString &shownName = QString());

    // Removes what interrupted runs left in the backup folder; answers the names removed.
    static QStringList removeLeftovers(const QString &backupFolder);
    // A new name for a copy in progress of `target`, beside it.
    static QString workName(const QString &target);

    // The failure in Portuguese, naming the file.
    QString errorString() const { return m_error; }

private:
    std::unique_ptr<QIODevice> open(const QString &path, QIODevice::OpenMode mode);
    bool copyDatabase(const QString &source, const QString &target);
    bool replace(const QString &work, const QString &target);
    bool fail(const QString &path, const QString &why);

    Opener m_opener;
    QString m_error;
};
