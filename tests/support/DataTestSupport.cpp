/*
 * Makes and removes the data locations that tests run against, on SQLite or on PostgreSQL, and
 * reads the location options that probe programs take. TestDatabase::create builds the location,
 * writes it into the settings file and opens the first session. The destructor closes that session
 * before it drops any PostgreSQL database it created. SharedTestDatabases keeps one filled
 * TestDatabase per backend name, built on the first get() for that name. locationArguments()
 * writes the same options that ProbeLocationOptions parses back, and readPurchaseProbeArguments
 * adds two positive integers to them.
 */
#include "support/DataTestSupport.h"

#include <QDir>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>

using namespace Data;

namespace {

// Runs one statement on the server's maintenance database through a short-lived connection.
bool onServer(const PostgresTestServer &server, const QString &sql, QString *error)
{
    // A fresh name on every call keeps this connection apart from any other registered connection,
    // so the removal below touches only this one.
    const QString name = QStringLiteral("tervane-test-admin-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(server.host);
        admin.setPort(server.port);
        admin.setUserName(server.user);
        // Connects to the "postgres" database because CREATE and DROP DATABASE cannot target the
        // database the session is on.
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            *error = admin.lastError().text();
        } else {
            QSqlQuery query(admin);
            ok = query.exec(sql);
            if (!ok)
                *error = query.lastError().text();
            admin.close();
        }
    }
    // Runs after the inner block so that no QSqlDatabase handle to this connection is still alive
    // when it is removed.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

}

TestDatabase::TestDatabase(const QString &backend)
    : m_backend(backend == QLatin1String("postgres") ? AliasSettings::Backend::Postgres
                                                     : AliasSettings::Backend::Sqlite)
{}

TestDatabase::~TestDatabase()
{
    // The session goes first, so the drop does not have to end this object's own connection.
    m_database.reset();
    // Empty for SQLite, and also when create() failed before CREATE DATABASE succeeded.
    if (m_createdDatabase.isEmpty())
        return;
    PostgresTestServer server;
    QString why;
    // When the server is no longer reachable nothing is dropped. A failed drop only warns, because
    // a destructor cannot fail the test.
    if (PostgresTestServer::available(&server, &why)
        && !onServer(server, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_createdDatabase), &why))
        qWarning("Could not drop the test database %s: %s", qPrintable(m_createdDatabase), qPrintable(why));
}

bool TestDatabase::create(QString *error)
{
    // Both branches write the backend into this file, so a program that reads the settings finds
    // this test's location.
    QSettings ini(AliasSettings::settingsFile(), QSettings::IniFormat);
    if (isPostgres()) {
        PostgresTestServer server;
        if (!PostgresTestServer::available(&server, error))
            return false;
        // Id128 gives 32 hex digits with no braces or dashes, so the name needs no escaping inside
        // the quoted identifier.
        const QString name = QStringLiteral("tv_test_") + QUuid::createUuid().toString(QUuid::Id128);
        // A PostgreSQL database whose encoding differs from template1's can only be made from
        // template0.
        if (!onServer(server, QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(name), error))
            return false;
        // Recorded only after the database exists, so the destructor drops only what was really
        // created.
        m_createdDatabase = name;
        m_settings = DataTestSupport::postgresSettings(server, name);
        ini.setValue(QStringLiteral("backend"), QStringLiteral("postgres"));
        ini.setValue(QStringLiteral("postgres/host"), m_settings.host);
        ini.setValue(QStringLiteral("postgres/port"), m_settings.port);
        ini.setValue(QStringLiteral("postgres/database"), m_settings.database);
        ini.setValue(QStringLiteral("postgres/user"), m_settings.user);
    } else {
        // Reset first, so no field from an earlier create() lingers.
        m_settings = AliasSettings();
        m_settings.backend = AliasSettings::Backend::Sqlite;
        m_settings.dataDirectory = AliasSettings::defaultDataDirectory();
        ini.setValue(QStringLiteral("backend"), QStringLiteral("sqlite"));
        ini.setValue(QStringLiteral("sqlite/directory"), m_settings.dataDirectory);
    }
    // Written to disk before Database::open, which may read the file.
    ini.sync();
    m_database = Database::open(m_settings, error);
    // If the open fails, m_createdDatabase is already set, so the destructor still drops the new
    // database.
    return m_database != nullptr;
}

std::unique_ptr<Database> TestDatabase::openAnother(QString *error) const
{
    // Needs create() to have succeeded first. Until then m_settings is default-constructed.
    return Database::open(m_settings, error);
}

SharedTestDatabases::SharedTestDatabases(Fill fill)
    : m_fill(std::move(fill))
{}

// Newest first, so each TestHome gives back the TERVANE_HOME it found.
SharedTestDatabases::~SharedTestDatabases()
{
    // An explicit loop fixes the newest-first order instead of leaving it to the vector's
    // destructor.
    while (!m_databases.empty())
        m_databases.pop_back();
}

Database *SharedTestDatabases::get(const QString &backend, QString *error)
{
    for (auto &[name, database] : m_databases) {
        if (name == backend)
            return &database->database();
    }
    auto database = std::make_unique<TestDatabase>(backend);
    // On failure the new TestDatabase dies at return, dropping any PostgreSQL database it made.
    // Nothing is cached, so the next get() tries again. An empty m_fill skips filling.
    if (!database->create(error) || (m_fill && !m_fill(database->database(), error)))
        return nullptr;
    // Entries hold unique_ptr, so the Database pointers handed out stay valid when later
    // emplace_back calls reallocate the vector.
    m_databases.emplace_back(backend, std::move(database));
    return &m_databases.back().second->database();
}

namespace DataTestSupport {

void addBackendRows()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : backends)
        QTest::newRow(qPrintable(backend)) << backend;
}

AliasSettings postgresSettings(const PostgresTestServer &server, const QString &database)
{
    AliasSettings settings;
    settings.backend = AliasSettings::Backend::Postgres;
    settings.host = server.host;
    settings.port = server.port;
    settings.user = server.user;
    settings.database = database;
    return settings;
}

QStringList locationArguments(const AliasSettings &settings)
{
    // Every other backend value gets the PostgreSQL options.
    if (settings.backend == AliasSettings::Backend::Sqlite)
        return {QStringLiteral("--data"), settings.dataDirectory};
    return {QStringLiteral("--host"), settings.host, QStringLiteral("--port"), QString::number(settings.port),
            QStringLiteral("--database"), settings.database, QStringLiteral("--user"), settings.user};
}

}

ProbeLocationOptions::ProbeLocationOptions(QCommandLineParser &parser)
    : m_parser(parser)
    , m_data(QStringLiteral("data"), QStringLiteral("SQLite data directory"), QStringLiteral("dir"))
    , m_host(QStringLiteral("host"), QStringLiteral("PostgreSQL host"), QStringLiteral("host"))
    , m_port(QStringLiteral("port"), QStringLiteral("PostgreSQL port"), QStringLiteral("port"))
    , m_database(QStringLiteral("database"), QStringLiteral("PostgreSQL database"), QStringLiteral("name"))
    , m_user(QStringLiteral("user"), QStringLiteral("PostgreSQL user"), QStringLiteral("user"))
{
    // The parser holds copies of these options. settings() looks values up by the members, and
    // m_parser is a reference, so the parser must outlive this object.
    parser.addOptions({m_data, m_host, m_port, m_database, m_user});
}

std::unique_ptr<Database> ProbeLocationOptions::openDatabase() const
{
    QString error;
    std::unique_ptr<Database> database = Database::open(settings(), &error);
    if (!database)
        std::fprintf(stderr, "open: %s\n", qPrintable(error));
    return database;
}

AliasSettings ProbeLocationOptions::settings() const
{
    AliasSettings settings;
    // --host alone picks PostgreSQL. Without it, --port and the others are ignored. A missing or
    // non-numeric --port gives 0.
    if (m_parser.isSet(m_host)) {
        settings.backend = AliasSettings::Backend::Postgres;
        settings.host = m_parser.value(m_host);
        settings.port = m_parser.value(m_port).toInt();
        settings.database = m_parser.value(m_database);
        settings.user = m_parser.value(m_user);
    } else {
        // An absent --data leaves the directory empty, and the backend stays as AliasSettings
        // default-constructs it.
        settings.dataDirectory = m_parser.value(m_data);
    }
    return settings;
}

bool readPurchaseProbeArguments(const QCoreApplication &app, const char *program, PurchaseProbeArguments *arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("patient"), QStringLiteral("CodCliente of the purchases"));
    parser.addPositionalArgument(QStringLiteral("count"), QStringLiteral("how many purchases"));
    const ProbeLocationOptions location(parser);
    // QCommandLineParser::process prints an error and exits on an unknown option.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    // value() past the end gives an empty string and toInt() gives 0, so "abc 5" or a single
    // argument yields 0 and the check below prints the usage.
    arguments->patient = positional.value(0).toInt();
    arguments->count = positional.value(1).toInt();
    if (arguments->patient <= 0 || arguments->count <= 0) {
        std::fprintf(stderr, "usage: %s [location options] <patient> <count>\n", program);
        return false;
    }
    // The location parser is local, but the returned session is owned by arguments.
    arguments->session = location.openDatabase();
    return arguments->session != nullptr;
}
