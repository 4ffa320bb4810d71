#pragma once

#include "data/Alias.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryFile;
class QTimer;

// Backs up a PostgreSQL database with pg_dump in its custom format. The dump goes to a temporary file
// beside the target and replaces the target only when pg_dump succeeded, so a failed run never leaves a
// half dump under the target's name and the previous backup stays.
class PostgresDump : public QObject
{
    Q_OBJECT

public:
    explicit PostgresDump(QObject *parent = nullptr);
    ~PostgresDump() override;

    // pg_dump on PATH, else in the newest of Debian's server folders; empty when there is none.
    static QString program();
    // "<database>.dump" in the backup folder; characters a file name cannot safely hold become "_".
    static QString targetFile(const QString &backupFolder, const QString &database);
    // pg_dump's arguments for the database of `alias`, written to `file`. It never asks for a password:
    // that comes from libpq's own means (PGPASSFILE, ~/.pgpass, PG* variables).
    static QStringList arguments(const Data::AliasSettings &alias, const QString &file);

    // Starts the dump of alias's database into backupFolder, creating the folder with its parents.
    // False with errorString() when it could not start; otherwise finished() follows.
    bool start(const Data::AliasSettings &alias, const QString &backupFolder);
    bool isRunning() const;

    QString target() const { return m_target; }
    // pg_dump's own text (or why it did not run) for the last failure.
    QString errorString() const { return m_error; }

Q_SIGNALS:
    // The bytes of the dump written so far, while pg_dump runs.
    void progress(qint64 bytesWritten);
    void finished(bool ok);

private:
    void reportProgress();
    void processFinished(bool exitedNormally, int exitCode);
    void end(bool ok, const QString &error = QString());

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryFile> m_work;
    QTimer *m_poll = nullptr;
    QString m_target;
    QString m_error;
    qint64 m_reported = -1;
};
