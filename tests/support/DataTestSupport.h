#pragma once

#include "data/Database.h"
#include "support/TestSupport.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A fresh data location for one test, on SQLite (a file under a fresh TERVANE_HOME) or on
// PostgreSQL (a new database on the test server, dropped when the object goes).
class TestDatabase
{
public:
    explicit TestDatabase(const QString &backend); // "sqlite" or "postgres"
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isPostgres() const { return m_backend == Data::AliasSettings::Backend::Postgres; }

    // Makes the empty location, writes the settings file that points at it and opens the first
    // session (database()). False with the reason on failure.
    bool create(QString *error);

    const Data::AliasSettings &settings() const { return m_settings; }
    Data::Database &database() { return *m_database; }
    // Another session on the same location, as another workstation would open it.
    std::unique_ptr<Data::Database> openAnother(QString *error) const;
    QString home() const { return m_home.path(); }

private:
    TestHome m_home;
    Data::AliasSettings::Backend m_backend;
    Data::AliasSettings m_settings;
    QString m_createdDatabase;
    std::unique_ptr<Data::Database> m_database;
};

// One database per backend that the read-only tests of one test object share, filled once
// on first use, so that a table of cases does not pay for a new database per row.
class SharedTestDatabases
{
public:
    using Fill = std::function<bool(Data::Database &database, QString *error)>;
    explicit SharedTestDatabases(Fill fill);
    ~SharedTestDatabases();

    // The filled database of the backend; nullptr with the reason on failure.
    Data::Database *get(const QString &backend, QString *error);

private:
    Fill m_fill;
    std::vector<std::pair<QString, std::unique_ptr<TestDatabase>>> m_databases;
};

namespace DataTestSupport {
inline const QStringList backends = {QStringLiteral("sqlite"), QStringLiteral("postgres")};
// Adds the column "backend" and one row per backend, as the only data of a test.
void addBackendRows();
// The test server's settings with the given database name (PostgreSQL tests only).
Data::AliasSettings postgresSettings(const PostgresTestServer &server, const QString &database);
// The location as the probe programs take it on their command line (--data, or --host and the rest).
QStringList locationArguments(const Data::AliasSettings &settings);
}

// The probe programs' side of locationArguments(): adds the location options to a parser and reads them back.
class ProbeLocationOptions
{
public:
    explicit ProbeLocationOptions(QCommandLineParser &parser);
    Data::AliasSettings settings() const; // after the parser has processed the command line
    // The database at those settings; null, with the reason on standard error, when it does not open.
    std::unique_ptr<Data::Database> openDatabase() const;

private:
    QCommandLineParser &m_parser;
    QCommandLineOption m_data;
    QCommandLineOption m_host;
    QCommandLineOption m_port;
    QCommandLineOption m_database;
    QCommandLineOption m_user;
};

// The purchase probes' command line: the location options, the patient's code and how many purchases to
// enter; the database opened at that location.
struct PurchaseProbeArguments
{
    int patient = 0;
    int count = 0;
    std::unique_ptr<Data::Database> session;
};

// Reads the command line of `app`; false, with the usage or the reason on standard error, when the
// arguments are wrong or the database does not open.
bool readPurchaseProbeArguments(const QCoreApplication &app, const char *program, PurchaseProbeArguments *arguments);

// Skips (or fails under CI) a "postgres" row when the test server is not there.
#define TERVANE_REQUIRE_BACKEND(backend)                                              \
    do {                                                                              \
        if ((backend) == QLatin1String("postgres")) {                                 \
            PostgresTestServer server_;                                               \
            TERVANE_REQUIRE_POSTGRES(server_);                                        \
        }                                                                             \
    } while (false)

// Opens a fresh TestDatabase named `name` for the row's "backend".
#define TERVANE_TEST_DATABASE(name)                                                   \
    QFETCH(QString, backend);                                                         \
    TERVANE_REQUIRE_BACKEND(backend);                                                 \
    TestDatabase name(backend);                                                       \
    do {                                                                              \
        QString error_;                                                               \
        QVERIFY2(name.create(&error_), qPrintable(error_));                           \
    } while (false)

// `pointer` becomes the row's backend's database of the SharedTestDatabases `pool`.
#define TERVANE_SHARED_DATABASE(pointer, pool)                                        \
    QFETCH(QString, backend);                                                         \
    TERVANE_REQUIRE_BACKEND(backend);                                                 \
    Data::Database *pointer = nullptr;                                                      \
    do {                                                                              \
        QString error_;                                                               \
        pointer = (pool).get(backend, &error_);                                       \
        QVERIFY2(pointer, qPrintable(error_));                                        \
    } while (false)

// Verifies a QSqlQuery-like call and prints the driver's text when it fails.
#define TERVANE_VERIFY_SQL(query, call) QVERIFY2((query).call, qPrintable((query).lastError().text()))
