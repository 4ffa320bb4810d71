#include "backup/DatabaseSnapshot.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <functional>

namespace DatabaseSnapshot {

namespace {

// SQLite's own code for "database or disk is full".
constexpr int SqliteFull = 13;

void noteFailure(const QSqlError &failure, QString *error, bool *diskFull)
{
    if (error)
        *error = failure.text();
    if (diskFull)
        *diskFull = failure.nativeErrorCode().toInt() == SqliteFull;
}

// Runs `work` on a connection of its own to `file`, closed and removed afterwards.
bool withConnection(const QString &file, const QString &options,
                    const std::function<bool(QSqlDatabase &, QSqlQuery &)> &work, QString *error, bool *diskFull)
{
    const QString connection = QStringLiteral("snapshot-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(options);
        if (db.open()) {
            QSqlQuery query(db);
            ok = work(db, query);
            if (!ok)
                noteFailure(query.lastError(), error, diskFull);
        } else {
            noteFailure(db.lastError(), error, diskFull);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

bool take(const QString &database, const QString &target, QString *error, bool *diskFull)
{
    if (diskFull)
        *diskFull = false;
    // A writer holds the file only for the moment of its commit; wait that out instead of failing.
    // The copy is one read transaction: with the write-ahead log, posts go on meanwhile.
    return withConnection(
        database, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"),
        [&target](QSqlDatabase &, QSqlQuery &query) {
            if (!query.prepare(QStringLiteral("VACUUM INTO ?")))
                return false;
            query.addBindValue(target);
            return query.exec();
        },
        error, diskFull);
}

bool check(const QString &snapshot, QString *error, bool *diskFull)
{
    if (diskFull)
        *diskFull = false;
    QString found;
    const bool ran = withConnection(
        snapshot, QString(),
        [&found](QSqlDatabase &, QSqlQuery &query) {
            // A backup is restored by copying one file: it must not need a log beside it.
            if (!query.exec(QStringLiteral("PRAGMA journal_mode=DELETE"))
                || !query.exec(QStringLiteral("PRAGMA integrity_check")))
                return false;
            while (query.next())
                found += (found.isEmpty() ? QString() : QStringLiteral("; ")) + query.value(0).toString();
            return true;
        },
        error, diskFull);
    if (!ran)
        return false;
    if (found == QLatin1String("ok"))
        return true;
    if (error)
        *error = QStringLiteral("a verificação da cópia encontrou falhas: ") + found.left(500);
    return false;
}

} // namespace DatabaseSnapshot
