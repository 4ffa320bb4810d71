/*
 * Creates folders and files that must stay private to their owner, and tightens existing ones. On
 * Unix, restrict reads the mode with stat and calls chmod only when the target differs. The target
 * is either an exact mode (0700 for folders, 0600 for files) or the current mode with the group
 * and others bits cleared. makeFolder, makeFile and createFile set exact modes, while tighten
 * clears bits through restrictAndLog and logs each change. Elsewhere the mode steps compile away,
 * and these calls only create what is missing.
 */
#include "data/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Data {

#endif

Q_LOGGING_CATEGORY(privateFilesLog, "tervane.arquivos")

namespace PrivateFiles {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

#ifdef Q_OS_UNIX
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Sets the mode to `wanted`, or with 0 takes away only group's and others' bits; answers false with
// errno set when that fails.
bool restrict(const QString &path, mode_t wanted, bool *changed)
{
    struct stat info = {};
    if (::stat(encoded(path).constData(), &info) != 0)
        return false;
    // With current 0644 and wanted 0, the target is 0644 & ~077 = 0600. With wanted 0700, the
    // target is 0700 whatever the current bits are.
    const mode_t current = info.st_mode & 07777;
    const mode_t target = wanted ? wanted : (current & ~mode_t(077));
    *changed = current != target;
    // When the mode is already right no chmod is made, so this succeeds even where chmod would be
    // refused.
    return !*changed || ::chmod(encoded(path).constData(), target) == 0;
}

// Answers true only when the mode really changed. An unreadable path, a failed chmod and an
// already private path all answer false, and only the failed chmod logs a warning.
bool restrictAndLog(const QString &path)
{
    struct stat info = {};
    if (::stat(encoded(path).constData(), &info) != 0)
        return false;
    bool changed = false;
    if (!restrict(path, 0, &changed)) {
        qCWarning(privateFilesLog, "Não foi possível restringir as permissões de %s: %s",
                  qUtf8Printable(QDir::toNativeSeparators(path)), qUtf8Printable(qt_error_string(errno)));
        return false;
    }
    if (changed)
        qCInfo(privateFilesLog, "Permissões de %s restringidas ao dono (eram %04o).",
               qUtf8Printable(QDir::toNativeSeparators(path)), unsigned(info.st_mode & 07777));
    return changed;
}
#endif

} // namespace

// mkpath also succeeds on a folder that already exists, so an existing folder is reset to exactly
// 0700 as well. Its parents keep whatever mode they get.
bool makeFolder(const QString &path, QString *error)
{
    if (!QDir().mkpath(path)) {
        setError(error, QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
#ifdef Q_OS_UNIX
    bool changed = false;
    if (!restrict(path, 0700, &changed)) {
        setError(error, QStringLiteral("Não foi possível restringir as permissões da pasta %1: %2")
                            .arg(QDir::toNativeSeparators(path), qt_error_string(errno)));
        return false;
    }
#endif
    return true;
}

bool makeFile(const QString &path, QString *error)
{
#ifdef Q_OS_UNIX
    bool changed = false;
    if (!restrict(path, 0600, &changed)) {
        setError(error, QStringLiteral("Não foi possível restringir as permissões do arquivo %1: %2")
                            .arg(QDir::toNativeSeparators(path), qt_error_string(errno)));
        return false;
    }
#else
    Q_UNUSED(path)
    Q_UNUSED(error)
#endif
    return true;
}

bool createFile(const QString &path, QString *error)
{
#ifdef Q_OS_UNIX
    // Creating with mode 0600 in the same call means the file never exists with wider rights. An
    // existing file is opened without truncation, and makeFile then sets it to exactly 0600.
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, QStringLiteral("Não foi possível criar o arquivo %1: %2")
                            .arg(QDir::toNativeSeparators(path), qt_error_string(errno)));
        return false;
    }
    ::close(fd);
    return makeFile(path, error);
#else
    QFile file(path);
    // Append mode creates a missing file and leaves an existing file's content untouched. The file
    // closes when QFile goes out of scope.
    if (!file.open(QIODevice::Append)) {
        setError(error, QStringLiteral("Não foi possível criar o arquivo %1: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    return true;
#endif
}

QStringList tighten(const QString &folder)
{
    QStringList changed;
#ifdef Q_OS_UNIX
    if (!QFileInfo(folder).isDir())
        return changed;
    if (restrictAndLog(folder))
        changed.append(folder);
    // Only plain files directly in the folder are tightened, hidden ones included. Subfolders and
    // symbolic links are skipped.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (restrictAndLog(entry.filePath()))
            changed.append(entry.filePath());
    }
#else
    Q_UNUSED(folder)
#endif
    return changed;
}

} // namespace PrivateFiles

} // namespace Data
