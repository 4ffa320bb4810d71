/*
 * Runs pg_dump as a child process that writes a custom-format dump into a temporary file beside
 * the target, and renames that file over the target only on success. start() finds the program,
 * creates the folder and the work file, wires the process signals and starts a timer. Each tick
 * polls the work file's size and emits progress only when it changed. When the process ends,
 * processFinished() turns a crash or non-zero exit into an error taken from stderr, or renames the
 * file. end() then stops the timer, keeps the error, drops the work file and emits finished; a
 * program that fails to start reaches end() through errorOccurred.
 */
#include "backup/PostgresDump.h"

#include "backup/FileCopier.h"
#include "data/PrivateFiles.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <system_error>

using namespace Data;

namespace {

// How often the size of the growing dump is shown.
constexpr int ProgressIntervalMs = 200;

// One value of a libpq connection string: quoted, so that a database name is only ever a name.
QString conninfoValue(const QString &value)
{
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again; O'Neil becomes 'O\'Neil'.
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace

PostgresDump::PostgresDump(QObject *parent)
    : QObject(parent)
    , m_poll(new QTimer(this))
{
    // The timer is created once and reused by every run; start() and end() only start and stop it.
    m_poll->setInterval(ProgressIntervalMs);
    connect(m_poll, &QTimer::timeout, this, &PostgresDump::reportProgress);
}

PostgresDump::~PostgresDump()
{
    // Disconnecting first keeps the finished and errorOccurred handlers from running into a
    // half-destroyed object while the child is killed; waitForFinished blocks until it is gone.
    if (isRunning()) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished();
    }
}

QString PostgresDump::program()
{
    // findExecutable searches PATH and answers an empty string when nothing is found.
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (!onPath.isEmpty())
        return onPath;
    // Debian keeps each server version's tools in /usr/lib/postgresql/<version>/bin, off the PATH; a newer
    // pg_dump reads older servers, so the newest one is taken.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Numeric collation puts "16" after "9", and comparing with > 0 sorts descending;
    // {"9","16","13"} is tried as 16, 13, 9.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(),
              [&numeric](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &version : std::as_const(versions)) {
        const QString candidate = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_dump").arg(version);
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QString();
}

QString PostgresDump::targetFile(const QString &backupFolder, const QString &database)
{
    // An empty database name falls back to "Tervane"; "tervane.prod/1" becomes
    // "tervane_prod_1.dump".
    QString name = database.isEmpty() ? QStringLiteral("Tervane") : database;
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    return QDir(backupFolder).filePath(name + QStringLiteral(".dump"));
}

QStringList PostgresDump::arguments(const AliasSettings &alias, const QString &file)
{
    // --no-password makes pg_dump fail rather than prompt; stdin is also the null device.
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                     QStringLiteral("--file=") + file};
    if (!alias.host.isEmpty())
        args << QStringLiteral("--host=") + alias.host;
    if (alias.port > 0)
        args << QStringLiteral("--port=") + QString::number(alias.port);
    if (!alias.user.isEmpty())
        args << QStringLiteral("--username=") + alias.user;
    // The value is given as a connection string whose dbname is quoted, so spaces or '=' in a name
    // are not read as further keywords.
    if (!alias.database.isEmpty())
        args << QStringLiteral("--dbname=dbname=") + conninfoValue(alias.database);
    return args;
}

bool PostgresDump::start(const AliasSettings &alias, const QString &backupFolder)
{
    // The error is cleared first, so a refusal because a dump is already running returns false
    // with an empty errorString().
    m_error.clear();
    if (isRunning())
        return false;
    if (!PrivateFiles::makeFolder(backupFolder, &m_error))
        return false;
    const QString pgDump = program();
    if (pgDump.isEmpty()) {
        m_error = QStringLiteral("O programa pg_dump, do cliente do PostgreSQL, não foi encontrado.");
        return false;
    }

    m_target = targetFile(backupFolder, alias.database);
    const QFileInfo target(m_target);
    // The work file is ".tervane-copia-<target name>-XXXXXX" in the target's own folder, so the
    // final rename stays within one folder and removeLeftovers can find it.
    m_work = std::make_unique<QTemporaryFile>(target.dir().filePath(QLatin1String(FileCopier::WorkPrefix)
                                                                    + target.fileName() + QStringLiteral("-XXXXXX")));
    // Opening creates the uniquely named file; it is closed at once so pg_dump can write to that
    // path, while the object keeps the name and, with auto-remove on, deletes the file when
    // dropped.
    if (!m_work->open()) {
        m_error = QDir::toNativeSeparators(m_work->fileTemplate()) + QStringLiteral(": ") + m_work->errorString();
        m_work.reset();
        return false;
    }
    m_work->close();

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(pgDump);
    m_process->setArguments(arguments(alias, m_work->fileName()));
    m_process->setStandardInputFile(QProcess::nullDevice());
    // stdout goes nowhere because the dump is written through --file; stderr stays captured for
    // processFinished's error text.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    connect(m_process.get(), &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        processFinished(status == QProcess::NormalExit, exitCode);
    });
    // Only a failure to start ends the run here; in that case QProcess emits no finished signal.
    connect(m_process.get(), &QProcess::errorOccurred, this, [this, pgDump](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(false, QDir::toNativeSeparators(pgDump) + QStringLiteral(": ") + m_process->errorString());
    });
    // -1 differs from every size, so the first poll emits even an empty file.
    m_reported = -1;
    m_poll->start();
    m_process->start();
    return true;
}

bool PostgresDump::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void PostgresDump::reportProgress()
{
    // After end() the work file is gone, so a timeout still queued does nothing.
    if (!m_work)
        return;
    const qint64 size = QFileInfo(m_work->fileName()).size();
    if (size == m_reported)
        return;
    m_reported = size;
    Q_EMIT progress(size);
}

void PostgresDump::processFinished(bool exitedNormally, int exitCode)
{
    // The final size is shown before success or failure is reported.
    reportProgress();
    if (!exitedNormally || exitCode != 0) {
        QString error = QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed();
        if (error.isEmpty())
            error = exitedNormally ? QStringLiteral("pg_dump terminou com o código %1.").arg(exitCode)
                                   : QStringLiteral("pg_dump foi interrompido.");
        end(false, error);
        return;
    }
    // QFile::rename never replaces an existing file; the file system's rename does, in one step.
    std::error_code why;
    // The error_code overload reports failure through `why` instead of throwing.
    std::filesystem::rename(m_work->fileName().toStdU16String(), m_target.toStdU16String(), why);
    if (why) {
        end(false, QDir::toNativeSeparators(m_target) + QStringLiteral(": ")
                       + QString::fromLocal8Bit(why.message().c_str()));
        return;
    }
    // The file now lives under the target's name; turning auto-remove off keeps end() from
    // deleting anything at the work file's path.
    m_work->setAutoRemove(false);
    end(true);
}

void PostgresDump::end(bool ok, const QString &error)
{
    // The timer stops before finished is emitted, so no progress follows it; on failure, resetting
    // the work file deletes the partial dump.
    m_poll->stop();
    m_error = error;
    m_work.reset();
    Q_EMIT finished(ok);
}
