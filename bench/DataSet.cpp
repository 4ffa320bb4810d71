/*
 * Keeps generated benchmark data sets between runs, named by size, schema version and generator
 * version: one SQLite folder under the cache folder, or one PostgreSQL database on the bench
 * server. open picks the backend; a set that is missing or incomplete is generated through
 * Generator::fill and then reopened. A SQLite set is built in a ".partial" folder and renamed into
 * place when generation ends. A PostgreSQL set gets a database comment equal to CompleteMark once
 * filled, and postgresState reads that comment back through an AdminSession on the maintenance
 * database. isReady asks the same questions but never generates.
 */
#include "DataSet.h"

#include "data/Database.h"
#include "Generator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

using namespace Data;

namespace {

// Written as the PostgreSQL database's comment only after generation succeeded; postgresState
// compares against it to tell a finished set from an interrupted one.
const QString CompleteMark = QStringLiteral("tervane-bench complete");

void say(const QString &text)
{
    QTextStream(stderr) << text << '\n';
}

// Wraps Generator::fill with a start message and the elapsed time, e.g. 12345 ms is printed as
// "Generated in 12.3 s".
bool generate(Database &database, const DataSetSize &size, const QString &where, QString *error)
{
    say(QStringLiteral("Generating %1 patients and %2 purchases in %3 (cached for later runs)")
            .arg(size.patients)
            .arg(size.purchases)
            .arg(where));
    QElapsedTimer clock;
    clock.start();
    if (!Generator::fill(database, size, error))
        return false;
    say(QStringLiteral("Generated in %1 s").arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    return true;
}

// A session on the server's maintenance database, for creating and dropping the data sets.
class AdminSession
{
public:
    // A failed open is not reported here; callers check connection().isOpen() and read lastError
    // from it.
    explicit AdminSession(const BenchServer &server)
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        connection.setHostName(server.host);
        connection.setPort(server.port);
        connection.setUserName(server.user);
        connection.setDatabaseName(QStringLiteral("postgres"));
        connection.open();
    }
    ~AdminSession()
    {
        // The connection is closed and its name removed, so the next AdminSession can add the same
        // name again.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Passing false returns the registered connection without trying to open it again.
    QSqlDatabase connection() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name = QStringLiteral("tervane-bench-admin");
};

}

DataSetCache::DataSetCache(const QString &folder, const BenchServer &server)
    : m_folder(folder)
    , m_server(server)
{}

QString DataSetCache::key(const DataSetSize &size) const
{
    // E.g. 1000 patients and 5000 purchases under generator 3 give "p1000_c5000_s<schema>_g3"; a
    // new schema or generator version changes the name, so older sets are not picked up.
    return QStringLiteral("p%1_c%2_s%3_g%4")
        .arg(size.patients)
        .arg(size.purchases)
        .arg(Database::schemaVersion())
        .arg(Generator::Version);
}

QString DataSetCache::sqliteFolder(const DataSetSize &size) const
{
    return QDir(m_folder).filePath(QStringLiteral("sqlite-") + key(size));
}

AliasSettings DataSetCache::postgresSettings(const DataSetSize &size) const
{
    AliasSettings settings;
    settings.backend = AliasSettings::Backend::Postgres;
    settings.host = m_server.host;
    settings.port = m_server.port;
    settings.user = m_server.user;
    settings.database = QStringLiteral("tervane_bench_") + key(size);
    return settings;
}

// No row in pg_database means the database does not exist; it counts as complete only when its
// shared comment equals CompleteMark. On any failure, exists and complete are left as the caller
// set them.
bool DataSetCache::postgresState(const QString &database, bool *exists, bool *complete, QString *error) const
{
    if (m_server.host.isEmpty() || m_server.port == 0) {
        *error = QStringLiteral("No PostgreSQL server given (--pg-host, --pg-port; scripts/bench.sh starts one)");
        return false;
    }
    AdminSession admin(m_server);
    QSqlDatabase connection = admin.connection();
    if (!connection.isOpen()) {
        *error = QStringLiteral("Cannot connect to PostgreSQL at %1:%2: %3")
                     .arg(m_server.host)
                     .arg(m_server.port)
                     .arg(connection.lastError().text());
        return false;
    }
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = ?"));
    query.addBindValue(database);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    *exists = query.next();
    *complete = *exists && query.value(0).toString() == CompleteMark;
    return true;
}

bool DataSetCache::isReady(AliasSettings::Backend backend, const DataSetSize &size) const
{
    // The final folder only ever appears by renaming after a finished generation, so its existence
    // is enough.
    if (backend == AliasSettings::Backend::Sqlite)
        return QFileInfo(sqliteFolder(size)).isDir();
    bool exists = false;
    bool complete = false;
    QString error;
    // A server that cannot be asked counts as not ready; the error text is dropped.
    return postgresState(postgresSettings(size).database, &exists, &complete, &error) && complete;
}

std::unique_ptr<Database> DataSetCache::open(AliasSettings::Backend backend, const DataSetSize &size,
                                             QString *error)
{
    return backend == AliasSettings::Backend::Postgres ? openPostgres(size, error) : openSqlite(size, error);
}

std::unique_ptr<Database> DataSetCache::openSqlite(const DataSetSize &size, QString *error)
{
    AliasSettings settings;
    settings.backend = AliasSettings::Backend::Sqlite;
    settings.dataDirectory = sqliteFolder(size);
    if (QFileInfo(settings.dataDirectory).isDir())
        return Database::open(settings, error);

    // Generated aside and renamed when complete, so a folder under the final name is always whole.
    AliasSettings partial = settings;
    partial.dataDirectory += QStringLiteral(".partial");
    // A ".partial" folder left by an interrupted run is wiped so generation starts on an empty
    // directory.
    QDir(partial.dataDirectory).removeRecursively();
    if (!QDir().mkpath(partial.dataDirectory)) {
        *error = QStringLiteral("Cannot create %1").arg(partial.dataDirectory);
        return nullptr;
    }
    {
        // The inner scope closes the generating database before the folder is renamed.
        std::unique_ptr<Database> database = Database::open(partial, error);
        if (!database || !generate(*database, size, partial.dataDirectory, error))
            return nullptr;
    }
    if (!QDir().rename(partial.dataDirectory, settings.dataDirectory)) {
        *error = QStringLiteral("Cannot rename %1").arg(partial.dataDirectory);
        return nullptr;
    }
    // Reopened under the final name, so the returned database points at the renamed folder.
    return Database::open(settings, error);
}

std::unique_ptr<Database> DataSetCache::openPostgres(const DataSetSize &size, QString *error)
{
    const AliasSettings settings = postgresSettings(size);
    bool exists = false;
    bool complete = false;
    // The database is dropped if it exists but is incomplete, then recreated empty from template0
    // in UTF8 before generating.
    if (!postgresState(settings.database, &exists, &complete, error))
        return nullptr;
    if (complete)
        return Database::open(settings, error);

    {
        AdminSession admin(m_server);
        QSqlQuery query(admin.connection());
        // The name is double-quoted as an identifier for the DROP and CREATE statements.
        const QString name = QLatin1Char('"') + settings.database + QLatin1Char('"');
        // DROP runs only when the database exists; if it fails, CREATE is not tried.
        if ((exists && !query.exec(QStringLiteral("DROP DATABASE %1").arg(name)))
            || !query.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(name))) {
            *error = query.lastError().text();
            return nullptr;
        }
    }
    {
        std::unique_ptr<Database> database = Database::open(settings, error);
        if (!database || !generate(*database, size, settings.database, error))
            return nullptr;
        QSqlQuery mark(database->connection());
        // The mark is written only after generate succeeded; a failure anywhere before leaves the
        // database unmarked, so the next run drops and regenerates it.
        if (!mark.exec(QStringLiteral("COMMENT ON DATABASE \"%1\" IS '%2'").arg(settings.database, CompleteMark))) {
            *error = mark.lastError().text();
            return nullptr;
        }
    }
    // A fresh open, made after the generating database went out of scope.
    return Database::open(settings, error);
}
