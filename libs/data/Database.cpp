/*
 * Opens a data session on SQLite or PostgreSQL under a connection name of its own, checks what the
 * location holds, and creates the schema or upgrades it to SchemaVersion. open() and probe() share
 * their first steps: normalise the settings, pick a dialect, check the files for SQLite, connect,
 * then inspect the tables. open() goes on to configure SQLite and prepare the schema, while
 * probe() only reports. The schema version lives in a one-row table, and upgrades run steps
 * indexed by the version they start from, inside one transaction. The destructor releases locks,
 * read connections and prepared statements before the connection is removed.
 */
#include "data/Database.h"

#include "data/Dialect.h"
#include "data/InstallationData.h"
#include "data/LocalDisk.h"
#include "data/LockManager.h"
#include "data/PrivateFiles.h"
#include "data/Query.h"
#include "data/ReadStatement.h"
#include "data/Schema.h"
#include "data/SchemaNames.h"
#include "data/TableDef.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace Data {

namespace {

// Raising this needs one more entry in upgradeSteps(), because upgradeSchema looks up a step for
// every version below it.
constexpr int SchemaVersion = 2;
// How long SQLite waits on a locked database before failing a statement.
constexpr int BusyTimeoutMs = 5000;
const QString VersionTable = QStringLiteral("tv_schema");

// Not owned: setCurrent stores it, and the destructor clears it only when it still points at the
// object being destroyed.
Database *g_current = nullptr;

// Each session gets its own name so that several Database objects hold separate QSqlDatabase
// connections; the atomic counter keeps the names distinct across threads, and the first name ends
// in 1.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("tervane-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// Lets callers pass a null error pointer, as prepareSchema does when it calls hasVersionTable.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString sqliteFile(const AliasSettings &settings)
{
    return QDir(settings.dataDirectory).filePath(QStringLiteral("Tervane.sqlite"));
}

QString lockFile(const AliasSettings &settings)
{
    return QDir(settings.dataDirectory).filePath(QStringLiteral("Tervane.lck"));
}

// A workstation that vanishes (cable pulled, power cut) sends no goodbye: the server's side of the
// session probes it after 10 s of silence, every 5 s, three times, and then ends the session with its
// advisory locks. The client's side does the same towards the server.
constexpr int KeepaliveIdleSeconds = 10;
constexpr int KeepaliveIntervalSeconds = 5;
constexpr int KeepaliveCount = 3;
// Sent data that stays unacknowledged this long ends the session too (keepalives wait for silence).
constexpr int UserTimeoutMs = 30000;
constexpr int ConnectionCheckSeconds = 10;

// Builds one libpq options string: the client's keepalives as plain options, and the server's
// keepalives through options as -c settings, so both sides of the session use the same timings.
// connect_timeout bounds the wait for the connection itself.
QString postgresOptions(const AliasSettings &settings)
{
    const QString keepalives = QStringLiteral("keepalives_idle=%1;keepalives_interval=%2;keepalives_count=%3")
                                   .arg(KeepaliveIdleSeconds).arg(KeepaliveIntervalSeconds).arg(KeepaliveCount);
    const QString serverKeepalives = QStringLiteral("-c tcp_keepalives_idle=%1 -c tcp_keepalives_interval=%2 "
                                                    "-c tcp_keepalives_count=%3")
                                         .arg(KeepaliveIdleSeconds).arg(KeepaliveIntervalSeconds).arg(KeepaliveCount);
    return QStringLiteral("connect_timeout=10;keepalives=1;%1;options='%2';sslmode=%3;application_name=Tervane")
        .arg(keepalives, serverKeepalives, settings.sslMode);
}

// host:port/database for PostgreSQL and the database file's native path for SQLite; used in the
// messages shown to the user.
QString locationText(const AliasSettings &settings)
{
    if (settings.backend == AliasSettings::Backend::Postgres)
        return QStringLiteral("%1:%2/%3").arg(settings.host).arg(settings.port).arg(settings.database);
    return nativePath(sqliteFile(settings));
}

// Only SQLite settings change: an empty folder becomes the default one, and the path is cleaned so
// that isDefaultDataDirectory can compare plain strings.
AliasSettings normalised(const AliasSettings &settings)
{
    AliasSettings result = settings;
    if (result.backend == AliasSettings::Backend::Sqlite) {
        if (result.dataDirectory.isEmpty())
            result.dataDirectory = AliasSettings::defaultDataDirectory();
        result.dataDirectory = QDir::cleanPath(result.dataDirectory);
    }
    return result;
}

bool isDefaultDataDirectory(const QString &directory)
{
    return directory == QDir::cleanPath(AliasSettings::defaultDataDirectory());
}

// libpq tells why a connection failed in words only; the usual causes are named plainly, its own text follows.
QString connectionFailure(const AliasSettings &settings, const QString &detail)
{
    // A case-insensitive substring test on libpq's message; the first group that matches below
    // gives the reason.
    const auto says = [&detail](const char *words) {
        return detail.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    const QString server = QStringLiteral("%1:%2").arg(settings.host).arg(settings.port);
    QString reason;
    if (says("could not translate host name"))
        reason = QStringLiteral("o servidor %1 não foi encontrado").arg(settings.host);
    else if (says("authentication failed") || says("no password supplied")
             || (says("role \"") && says("does not exist")))
        reason = QStringLiteral("a autenticação do usuário %1 no servidor %2 falhou "
                                "(a senha vem de ~/.pgpass ou PGPASSFILE)")
                     .arg(settings.user, server);
    else if (says("database \"") && says("does not exist"))
        reason = QStringLiteral("o banco de dados %1 não existe no servidor %2").arg(settings.database, server);
    else if (says("connection refused") || says("timeout expired") || says("no route to host")
             || says("network is unreachable") || says("could not connect"))
        reason = QStringLiteral("o servidor %1 não está acessível").arg(server);
    const QString text = detail.trimmed();
    // An unrecognised failure shows libpq's text as the whole reason; a recognised one places it
    // after the named cause.
    if (reason.isEmpty())
        return QStringLiteral("Não foi possível conectar ao banco de dados %1: %2").arg(locationText(settings), text);
    return QStringLiteral("Não foi possível conectar ao banco de dados %1: %2.\nDetalhe: %3")
        .arg(locationText(settings), reason, text);
}

bool checkLocalDisk(const QString &directory, QString *error)
{
    const QString network = LocalDisk::networkFileSystem(directory);
    // An empty answer means the folder is not on a network file system, and the check passes.
    if (network.isEmpty())
        return true;
    setError(error, QStringLiteral("A pasta de dados %1 está numa pasta de rede (%2). O banco de dados SQLite serve "
                                   "uma estação e fica num disco local dela; para várias estações use o PostgreSQL.")
                        .arg(nativePath(directory), network));
    return false;
}

// Checked before SQLite sees the file, so a foreign file is never written to.
bool checkSqliteFile(const QString &path, QString *error)
{
    // Opening read-only never creates or changes the file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("O arquivo %1 não pode ser lido: %2").arg(nativePath(path), file.errorString()));
        return false;
    }
    // Compares the 16-byte header with the SQLite header text including its terminating zero byte,
    // which the two-argument QByteArray keeps.
    const QByteArray header = file.read(16);
    // An empty file is an empty database to SQLite.
    if (header.isEmpty() || header == QByteArray("SQLite format 3", 16))
        return true;
    setError(error, QStringLiteral("O arquivo %1 não é um banco de dados do Tervane.").arg(nativePath(path)));
    return false;
}

// Returns the first column of the first row. A failed statement or an empty result gives an
// invalid QVariant and puts the driver's text in error, so callers tell failure from a real value
// through error or through the conversion flag.
QVariant singleValue(const QSqlDatabase &connection, const QString &sql, QString *error)
{
    QSqlQuery query(connection);
    if (!query.exec(sql) || !query.next()) {
        setError(error, query.lastError().text());
        return QVariant();
    }
    return query.value(0);
}

// Changes of schema from one version to the next, indexed by the version they start from.
using UpgradeStep = bool (*)(Database &, QString *);

// 1 -> 2: patients in birth-date order and by month of birth (the birthday lists) read an index.
bool addBirthdayIndexes(Database &database, QString *error)
{
    // Runs inside upgradeSchema's transaction, so a failure here is rolled back together with the
    // rest.
    return Schema::createMissingIndexes(database, *Catalog::table(QStringLiteral("Clientes")), error);
}

const QList<UpgradeStep> &upgradeSteps()
{
    // Position i holds the step from version i + 1 to i + 2, since upgradeSchema maps a version to
    // index version - 1.
    static const QList<UpgradeStep> steps{addBirthdayIndexes};
    return steps;
}

}

// Everything a session needs. open() uses it in the order connect, inspect, configure, prepare.
struct Database::Private
{
    // What a connected location holds: a schema of this program, nothing yet, or something unusable.
    enum class Contents { Tervane, Empty, Unusable };

    AliasSettings settings;
    QString connectionName;
    std::unique_ptr<Dialect> dialect;
    // Made on first use by locks() and destroyed first in the destructor, while the connection is
    // still registered.
    std::unique_ptr<LockManager> locks;

    bool connect(QString *error);
    bool configureSqlite(QString *error);
    bool configurePostgres(QString *error);
    bool hasVersionTable(QString *error) const;
    bool isEmptyLocation() const;
    Contents inspect(int *version, QString *error) const;
    bool createSchema(Database &database, QString *error);
    bool upgradeSchema(Database &database, int from, QString *error);
    bool prepareSchema(Database &database, QString *error);
};

Database::Database()
    : d(std::make_unique<Private>())
{}

Database::~Database()
{
    if (g_current == this)
        g_current = nullptr;
    // Released before the connection is closed.
    d->locks.reset();
    Query::closeReadConnections(d->connectionName);
    {
        // false fetches the registered connection without opening it again.
        QSqlDatabase connection = QSqlDatabase::database(d->connectionName, false);
        // A cursor may outlive the session with its statements prepared; SQLite closes no connection
        // that still has statements.
        ReadStatement::releaseAll(connection);
        if (connection.isOpen())
            connection.close();
    }
    // Called after the inner block ends, so no QSqlDatabase copy is alive when the name is
    // removed, as QSqlDatabase requires.
    QSqlDatabase::removeDatabase(d->connectionName);
}

bool Database::Private::connect(QString *error)
{
    // Registers the connection under this session's name with the dialect's driver; it stays
    // registered even when opening fails, and the destructor removes it.
    QSqlDatabase connection = QSqlDatabase::addDatabase(dialect->driverName(), connectionName);
    if (settings.backend == AliasSettings::Backend::Postgres) {
        connection.setHostName(settings.host);
        connection.setPort(settings.port);
        connection.setDatabaseName(settings.database);
        connection.setUserName(settings.user);
        // Checked against the known list before the mode is written into the options string.
        if (!AliasSettings::sslModes().contains(settings.sslMode)) {
            setError(error, QStringLiteral("Não foi possível conectar ao banco de dados %1: o modo de SSL \"%2\" "
                                           "das configurações não existe (use um de: %3).")
                                .arg(locationText(settings), settings.sslMode,
                                     AliasSettings::sslModes().join(QStringLiteral(", "))));
            return false;
        }
        connection.setConnectOptions(postgresOptions(settings));
        if (!connection.open()) {
            // databaseText carries libpq's own message, which connectionFailure matches against
            // known phrases.
            setError(error, connectionFailure(settings, connection.lastError().databaseText()));
            return false;
        }
        // PostgreSQL session settings are applied right away, while SQLite's are left to open(),
        // after inspect() has accepted the file.
        return configurePostgres(error);
    }

    const QString file = sqliteFile(settings);
    connection.setDatabaseName(file);
    connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!connection.open()) {
        setError(error, QStringLiteral("Não foi possível abrir o banco de dados %1: %2")
                            .arg(nativePath(file), connection.lastError().text()));
        return false;
    }
    return true;
}

// The settings the server's own side of the session needs and that depend on its version; the
// keepalives came with the connection's options.
bool Database::Private::configurePostgres(QString *error)
{
    const QSqlDatabase connection = QSqlDatabase::database(connectionName, false);
    QString why;
    // A failed SHOW gives 0, which skips both settings below instead of failing the connection.
    // Example: 150003 runs both statements, 130011 only the first.
    const int version = singleValue(connection, QStringLiteral("SHOW server_version_num"), &why).toInt();
    QStringList statements;
    // server_version_num 120000 and up means version 12 or later, where tcp_user_timeout exists;
    // it takes milliseconds.
    if (version >= 120000)
        statements << QStringLiteral("SET tcp_user_timeout = %1").arg(UserTimeoutMs);
    // A query under way notices a vanished workstation too, instead of working on for nobody.
    if (version >= 140000)
        statements << QStringLiteral("SET client_connection_check_interval = '%1s'").arg(ConnectionCheckSeconds);
    QSqlQuery query(connection);
    for (const QString &statement : std::as_const(statements)) {
        if (!query.exec(statement)) {
            setError(error, QStringLiteral("O servidor do banco de dados %1 recusou a configuração da sessão (%2): %3")
                                .arg(locationText(settings), statement, query.lastError().text()));
            return false;
        }
    }
    return true;
}

// Write-ahead log and full sync: a post is on disk when it returns, and a backup's long read never
// makes a post wait (readers and the writer do not block each other). The log needs the data on a
// local disk, which open() checked. Both settings are read back, since SQLite ignores what it cannot do.
bool Database::Private::configureSqlite(QString *error)
{
    const QSqlDatabase connection = QSqlDatabase::database(connectionName, false);
    const QString file = nativePath(sqliteFile(settings));
    QString why;
    // Setting journal_mode returns the mode now in force, so any answer other than wal means the
    // change was not made.
    const QString journal = singleValue(connection, QStringLiteral("PRAGMA journal_mode=WAL"), &why).toString();
    if (journal.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        setError(error, QStringLiteral("O banco de dados %1 não aceitou o registro de gravação antecipada (WAL): %2.")
                            .arg(file, why.isEmpty() ? journal : why));
        return false;
    }
    // Setting synchronous returns no row, so it is run plainly and checked by reading it back.
    QSqlQuery(connection).exec(QStringLiteral("PRAGMA synchronous=FULL"));
    const int synchronous = singleValue(connection, QStringLiteral("PRAGMA synchronous"), &why).toInt();
    // FULL reads back as 2 and EXTRA as 3; anything lower was not accepted.
    if (synchronous < 2) {
        setError(error, QStringLiteral("O banco de dados %1 não aceitou a gravação síncrona completa (%2).")
                            .arg(file, why.isEmpty() ? QString::number(synchronous) : why));
        return false;
    }
    return true;
}

bool Database::Private::hasVersionTable(QString *error) const
{
    const QSqlDatabase connection = QSqlDatabase::database(connectionName, false);
    const QString sql = settings.backend == AliasSettings::Backend::Postgres
                            ? QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                             "WHERE table_schema = current_schema() AND table_name = '%1'")
                            : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'");
    QString why;
    const QVariant count = singleValue(connection, sql.arg(VersionTable), &why);
    // A failed query fills error and yields false, so callers must check error to tell "no such
    // table" from "could not ask".
    if (!why.isEmpty())
        setError(error, why);
    return count.toInt() > 0;
}

bool Database::Private::isEmptyLocation() const
{
    const QSqlDatabase connection = QSqlDatabase::database(connectionName, false);
    // Views count as contents too, so a location holding only views is not empty.
    return connection.tables(QSql::Tables).isEmpty() && connection.tables(QSql::Views).isEmpty();
}

std::unique_ptr<Database> Database::open(const AliasSettings &settings, QString *error)
{
    std::unique_ptr<Database> database(new Database);
    Private &d = *database->d;
    d.settings = normalised(settings);
    d.connectionName = nextConnectionName();
    // The dialect comes from the caller's settings; normalising never changes the backend.
    d.dialect = Dialect::create(settings.backend);

    if (settings.backend == AliasSettings::Backend::Sqlite) {
        const QString directory = d.settings.dataDirectory;
        if (!QFileInfo(directory).isDir()) {
            // Only the default folder is ours to create; a named one that is missing is a wrong setting.
            if (!isDefaultDataDirectory(directory)) {
                setError(error, QStringLiteral("A pasta de dados %1 não existe.").arg(nativePath(directory)));
                return nullptr;
            }
            if (!PrivateFiles::makeFolder(directory)) {
                setError(error, QStringLiteral("Não foi possível criar a pasta de dados %1.").arg(nativePath(directory)));
                return nullptr;
            }
        }
        if (!checkLocalDisk(directory, error))
            return nullptr;
        // Patient data are the user's alone; what older versions left open to others is closed now.
        PrivateFiles::tighten(directory);
        const QString file = sqliteFile(d.settings);
        // An existing file is checked before anything creates it or opens it as a database.
        if (QFileInfo::exists(file) && !checkSqliteFile(file, error))
            return nullptr;
        // Created private before SQLite and the locks see them: SQLite's log files take the database's mode.
        for (const QString &path : {file, lockFile(d.settings)}) {
            QString why;
            // Only missing files are created; existing ones are left as they are.
            if (!QFileInfo::exists(path) && !PrivateFiles::createFile(path, &why)) {
                setError(error, why);
                return nullptr;
            }
        }
    }

    // From here on a failure returns nullptr, and the destructor of database removes the
    // registered connection.
    if (!d.connect(error))
        return nullptr;
    // A foreign database is refused before anything is set on it: the journal mode is written to the file.
    int version = 0;
    // Empty passes here; prepareSchema creates the schema later.
    if (d.inspect(&version, error) == Private::Contents::Unusable)
        return nullptr;
    if (settings.backend == AliasSettings::Backend::Sqlite && !d.configureSqlite(error))
        return nullptr;
    // prepareSchema inspects again, because it must handle Empty and upgrades itself; the version
    // read above is not used.
    if (!d.prepareSchema(*database, error))
        return nullptr;
    return database;
}

// Reports whether the settings reach a usable location without creating anything: true with *empty
// set when nothing is there yet, true alone for a schema at or below SchemaVersion, and false with
// error otherwise.
bool Database::probe(const AliasSettings &settings, QString *error, bool *empty)
{
    // Sets *empty only when the caller asked for it, and always answers true.
    const auto emptyLocation = [empty] {
        if (empty)
            *empty = true;
        return true;
    };
    // Starts at false so that every return path leaves a defined answer.
    if (empty)
        *empty = false;
    std::unique_ptr<Database> session(new Database);
    Private &d = *session->d;
    d.settings = normalised(settings);
    d.connectionName = nextConnectionName();
    d.dialect = Dialect::create(settings.backend);

    if (settings.backend == AliasSettings::Backend::Sqlite) {
        const QString directory = d.settings.dataDirectory;
        const QFileInfo folder(directory);
        if (!folder.isDir()) {
            // A missing default folder is what a first run looks like, so it counts as empty
            // rather than as an error.
            if (isDefaultDataDirectory(directory))
                return emptyLocation();
            setError(error, QStringLiteral("A pasta de dados %1 não existe.").arg(nativePath(directory)));
            return false;
        }
        if (!folder.isWritable()) {
            setError(error, QStringLiteral("A pasta de dados %1 não permite gravação.").arg(nativePath(directory)));
            return false;
        }
        if (!checkLocalDisk(directory, error))
            return false;
        const QString file = sqliteFile(d.settings);
        // With no database file yet the location is empty, and the probe does not create one.
        if (!QFileInfo::exists(file))
            return emptyLocation();
        if (!checkSqliteFile(file, error))
            return false;
    }

    // Read and write, though nothing is written: with the write-ahead log only a connection that may
    // write removes the log files it made when it closes, and the probe leaves nothing behind.
    if (!d.connect(error))
        return false;
    int version = 0;
    switch (d.inspect(&version, error)) {
    case Private::Contents::Tervane:
        return true;
    case Private::Contents::Empty:
        return emptyLocation();
    case Private::Contents::Unusable:
        break;
    }
    // Unusable: inspect has already filled error.
    return false;
}

// Version table, catalog tables, version row and installation data all go into one transaction;
// any failure rolls everything back and prefixes the message with the location.
bool Database::Private::createSchema(Database &database, QString *error)
{
    QSqlDatabase connection = QSqlDatabase::database(connectionName, false);
    if (!connection.transaction()) {
        setError(error, connection.lastError().text());
        return false;
    }
    QSqlQuery query(connection);
    bool ok = query.exec(QStringLiteral("CREATE TABLE %1 (\"version\" INTEGER NOT NULL)")
                             .arg(SchemaNames::quoted(VersionTable)));
    if (!ok)
        setError(error, query.lastError().text());
    // ok && stops later steps after a failure while still reaching the rollback below.
    ok = ok && Schema::createTables(database, Catalog::tables(), error);
    if (ok) {
        query.prepare(QStringLiteral("INSERT INTO %1 (\"version\") VALUES (?)").arg(SchemaNames::quoted(VersionTable)));
        query.addBindValue(SchemaVersion);
        ok = query.exec();
        if (!ok)
            setError(error, query.lastError().text());
    }
    ok = ok && InstallationData::populate(database, error);
    if (ok && !connection.commit()) {
        setError(error, connection.lastError().text());
        ok = false;
    }
    if (!ok) {
        connection.rollback();
        if (error)
            *error = QStringLiteral("Não foi possível criar o banco de dados %1: %2").arg(locationText(settings), *error);
    }
    return ok;
}

// Runs every step from "from" up to SchemaVersion - 1 and writes the new version once at the end,
// all in one transaction. Example: from 1 with SchemaVersion 2 runs index 0, addBirthdayIndexes,
// and then stores 2.
bool Database::Private::upgradeSchema(Database &database, int from, QString *error)
{
    QSqlDatabase connection = QSqlDatabase::database(connectionName, false);
    if (!connection.transaction()) {
        setError(error, connection.lastError().text());
        return false;
    }
    for (int version = from; version < SchemaVersion; ++version) {
        const qsizetype step = version - 1;
        QString why;
        // A version below 1, or one without a step, is refused as unknown rather than skipped.
        if (step < 0 || step >= upgradeSteps().size() || !upgradeSteps().at(step)(database, &why)) {
            connection.rollback();
            setError(error, QStringLiteral("Não foi possível atualizar o banco de dados %1 da versão %2: %3")
                                .arg(locationText(settings)).arg(version)
                                .arg(why.isEmpty() ? QStringLiteral("versão desconhecida") : why));
            return false;
        }
    }
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("UPDATE %1 SET \"version\" = ?").arg(SchemaNames::quoted(VersionTable)));
    query.addBindValue(SchemaVersion);
    if (!query.exec() || !connection.commit()) {
        // The query's error comes first; when only the commit failed, the query's error is invalid
        // and the connection's error is used.
        setError(error, query.lastError().isValid() ? query.lastError().text() : connection.lastError().text());
        connection.rollback();
        return false;
    }
    return true;
}

// Unusable when the version table cannot be read, the location holds other tables, the version is
// not a number, or it is newer than SchemaVersion. Empty when there are no tables or views.
// Otherwise Contents::Tervane, with *version set.
Database::Private::Contents Database::Private::inspect(int *version, QString *error) const
{
    QString why;
    if (!hasVersionTable(&why)) {
        if (!why.isEmpty()) {
            setError(error, QStringLiteral("Não foi possível ler o banco de dados %1: %2").arg(locationText(settings), why));
            return Contents::Unusable;
        }
        if (!isEmptyLocation()) {
            setError(error, QStringLiteral("O banco de dados %1 não é um banco de dados do Tervane.")
                                .arg(locationText(settings)));
            return Contents::Unusable;
        }
        return Contents::Empty;
    }

    const QSqlDatabase connection = QSqlDatabase::database(connectionName, false);
    bool isNumber = false;
    const int found = singleValue(connection,
                                  QStringLiteral("SELECT \"version\" FROM %1").arg(SchemaNames::quoted(VersionTable)),
                                  &why)
                          .toInt(&isNumber);
    if (!isNumber) {
        setError(error, QStringLiteral("O banco de dados %1 não tem versão de esquema legível: %2")
                            .arg(locationText(settings), why));
        return Contents::Unusable;
    }
    // A newer schema is refused; an older one is returned for prepareSchema to upgrade.
    if (found > SchemaVersion) {
        setError(error, QStringLiteral("O banco de dados %1 foi criado por uma versão mais nova do Tervane "
                                       "(esquema %2; este programa conhece até o esquema %3). "
                                       "Atualize o Tervane nesta estação.")
                            .arg(locationText(settings)).arg(found).arg(SchemaVersion));
        return Contents::Unusable;
    }
    *version = found;
    return Contents::Tervane;
}

bool Database::Private::prepareSchema(Database &database, QString *error)
{
    int version = 0;
    Contents contents = inspect(&version, error);
    if (contents == Contents::Empty) {
        // Another program may have created the schema meanwhile; then its work is used.
        if (!createSchema(database, error) && !hasVersionTable(nullptr))
            return false;
        // Inspected again after creating, which also picks up a schema that another program made;
        // that schema may still need upgrading.
        contents = inspect(&version, error);
    }
    if (contents != Contents::Tervane)
        return false;
    if (version < SchemaVersion)
        return upgradeSchema(database, version, error);
    return true;
}

Database *Database::current()
{
    return g_current;
}

void Database::setCurrent(Database *database)
{
    // Stores a plain pointer; ownership stays with the caller.
    g_current = database;
}

AliasSettings::Backend Database::backend() const
{
    return d->settings.backend;
}

const AliasSettings &Database::settings() const
{
    return d->settings;
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(d->connectionName, false);
}

const Dialect &Database::dialect() const
{
    return *d->dialect;
}

LockManager &Database::locks()
{
    // Created lazily on the first call and kept for the session's life.
    if (!d->locks)
        d->locks = std::make_unique<LockManager>(*this);
    return *d->locks;
}

bool Database::insertRow(const QString &table, const QVariantMap &values, QString *error)
{
    // The table must be known to the catalog; the row is then written through Schema on this
    // session.
    const TableDef *def = Catalog::table(table);
    if (!def) {
        setError(error, QStringLiteral("A tabela %1 não existe.").arg(table));
        return false;
    }
    return Schema::insertRow(*this, *def, values, error);
}

int Database::schemaVersion()
{
    // The version this build creates and upgrades to, whatever the version of any open database.
    return SchemaVersion;
}

} // namespace Data
