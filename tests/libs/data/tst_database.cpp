/*
 * Tests the data layer's database sessions. The cases cover schema creation and version checks,
 * the upgrade of a first-version schema, autoincrement counters, text cutting and key-violation
 * reporting, and SQLite durability settings. They also cover data-folder creation and permissions,
 * network filesystem detection, Postgres keepalive and TLS handling, refusal of foreign files, and
 * per-session connections. Helpers in the anonymous namespace read the stored schema version, list
 * indexes from each backend's catalog, read and set Unix permission bits, and parse /proc/net/tcp
 * for a socket's keepalive timer. Most database tests run once per backend through addBackendRows
 * and a TERVANE_TEST_DATABASE fixture, while the autoincrement rows share one database held in
 * m_empty.
 */
#include "support/DataTestSupport.h"
#include "data/Dialect.h"
#include "data/LocalDisk.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/SchemaNames.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <sys/stat.h>

using namespace Data;

namespace {

// Builds a three-field table: Numero is an autoincrement, Grupo a long and Nome a 10-character
// alpha. The key may be Numero alone, a composite, or empty, and the name parameter lets each data
// row create a table of its own.
TableDef counterTable(const QStringList &primaryKey, const QString &name = QStringLiteral("TstContador"))
{
    TableDef table;
    table.name = name;
    table.fields = {{QStringLiteral("Numero"), FieldType::AutoInc},
                    {QStringLiteral("Grupo"), FieldType::Long},
                    {QStringLiteral("Nome"), FieldType::Alpha, 10}};
    table.primaryKey = primaryKey;
    return table;
}

// Returns -1 when tv_schema can't be queried or has no row; no real version equals -1, so
// comparisons with it fail.
int schemaVersionIn(Database &database)
{
    QSqlQuery query(database.connection());
    if (!query.exec(QStringLiteral("SELECT \"version\" FROM \"tv_schema\"")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// These are the two indexes that the upgrade test drops and then expects to find re-created.
const QStringList birthdayIndexes = {QStringLiteral("tv_clientes_inascimento"),
                                     QStringLiteral("tv_clientes_inascimento_mes")};

// Postgres lists indexes in pg_indexes and SQLite in sqlite_master. The table name is bound as the
// caller passes it (lower case in use), and a failed query yields an empty list.
QStringList indexesOf(Database &database, const QString &table)
{
    QSqlQuery query(database.connection());
    query.prepare(database.backend() == AliasSettings::Backend::Postgres
                      ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = ?")
                      : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"));
    query.addBindValue(table);
    QStringList names;
    if (query.exec()) {
        while (query.next())
            names.append(query.value(0).toString());
    }
    return names;
}

unsigned mode(const QString &path)
{
    struct stat info = {};
    // Masks st_mode down to the permission bits, so a regular file's 0100600 becomes 0600. The
    // 0xffff returned on stat failure lies outside 0777, so it never equals an expected mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0xffffu;
}

bool setMode(const QString &path, unsigned mode)
{
    // Sets the permission bits with chmod and reports true only when the call succeeded.
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The kernel's keepalive timer of one TCP socket, from /proc/net/tcp: the server's end of the
// connection whose client uses `clientPort`. Seconds until the next probe; -1 when the socket is not
// found, -2 while another timer (an unacknowledged send) runs.
int keepaliveSecondsOf(int serverPort, int clientPort)
{
    // Both the IPv4 and the IPv6 tables are scanned, because the connection may use either family.
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Discards the header line of the table.
        file.readLine();
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // A line with fewer than six fields has no timer column.
            if (fields.size() < 6)
                continue;
            bool ok = false;
            // Addresses are written as hexadecimal IP:PORT, so a local address of "0100007F:1538"
            // gives port 0x1538, which is 5432.
            const int local = fields.at(1).split(':').value(1).toInt(&ok, 16);
            const int remote = fields.at(2).split(':').value(1).toInt(&ok, 16);
            if (local != serverPort || remote != clientPort)
                continue;
            const QList<QByteArray> timer = fields.at(5).split(':');
            // Timer 2 is the keepalive timer; its time is in hundredths of a second.
            if (timer.value(0).toInt() != 2)
                return -2;
            // The timer field reads as kind:time, so "02:000003E8" gives 1000 hundredths, which is
            // 10 seconds.
            return int(timer.value(1).toLongLong(&ok, 16) / 100);
        }
    }
    return -1;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

class TestDatabaseSession : public QObject
{
    Q_OBJECT

    SharedTestDatabases m_empty{nullptr};

private Q_SLOTS:
    void emptyLocationGetsSchema_data() { DataTestSupport::addBackendRows(); }
    void emptyLocationGetsSchema()
    {
        TERVANE_TEST_DATABASE(db);
        // A fresh location gets the current schema version and every catalog table, whose names
        // are found in lower case.
        QCOMPARE(schemaVersionIn(db.database()), Database::schemaVersion());
        const QStringList tables = db.database().connection().tables();
        for (const TableDef &table : Catalog::tables())
            QVERIFY2(tables.contains(table.name.toLower()), qPrintable(table.name));
    }

    void reopenKeepsData_data() { DataTestSupport::addBackendRows(); }
    void reopenKeepsData()
    {
        TERVANE_TEST_DATABASE(db);
        const TableDef table = counterTable({QStringLiteral("Numero")});
        QString error;
        QVERIFY2(Schema::createTables(db.database(), {table}, &error), qPrintable(error));
        QVERIFY2(Schema::insertRow(db.database(), table, {{QStringLiteral("Nome"), QStringLiteral("ANA")}}, &error),
                 qPrintable(error));

        // A second session on the same location must see the row written through the first, along
        // with the same schema version.
        auto other = db.openAnother(&error);
        QVERIFY2(other, qPrintable(error));
        QSqlQuery query(other->connection());
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("SELECT \"nome\" FROM \"tstcontador\"")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("ANA"));
        QCOMPARE(schemaVersionIn(*other), Database::schemaVersion());
    }

    void newerSchemaIsRefused_data() { DataTestSupport::addBackendRows(); }
    void newerSchemaIsRefused()
    {
        TERVANE_TEST_DATABASE(db);
        QSqlQuery query(db.database().connection());
        // This sets the stored version one step past the current one and adds a marker table. The
        // open must then be refused, leaving the version and the marker untouched, so nothing is
        // downgraded or rebuilt.
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("UPDATE \"tv_schema\" SET \"version\" = %1")
                                           .arg(Database::schemaVersion() + 1)));
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("CREATE TABLE \"tst_marca\" (\"x\" INTEGER)")));

        QString error;
        QVERIFY(!db.openAnother(&error));
        QVERIFY2(error.contains(QStringLiteral("versão mais nova do Tervane")), qPrintable(error));
        QCOMPARE(schemaVersionIn(db.database()), Database::schemaVersion() + 1);
        QVERIFY(db.database().connection().tables().contains(QStringLiteral("tst_marca")));
    }

    // A database of the first schema version: its patients are kept and it gets the birthday
    // indexes, which the month search and the birth-date order then read.
    void olderSchemaGetsTheBirthdayIndexes_data() { DataTestSupport::addBackendRows(); }
    void olderSchemaGetsTheBirthdayIndexes()
    {
        TERVANE_TEST_DATABASE(db);
        const TableDef &patients = *Catalog::table(QStringLiteral("Clientes"));
        QString error;
        const struct
        {
            int code;
            QDate born;
        } rows[] = {{1, QDate(1990, 3, 1)}, {2, QDate(1940, 3, 30)}, {3, QDate(1980, 4, 15)}, {4, QDate()}};
        for (const auto &row : rows) {
            QVERIFY2(Schema::insertRow(db.database(), patients,
                                       {{QStringLiteral("CodCliente"), row.code},
                                        {QStringLiteral("Cliente"), QStringLiteral("PACIENTE %1").arg(row.code)},
                                        {QStringLiteral("Nascimento"), row.born}},
                                       &error),
                     qPrintable(error));
        }
        QSqlQuery query(db.database().connection());
        // Dropping the indexes and setting the version to 1 makes the database look like one of
        // the first schema version.
        for (const QString &index : birthdayIndexes)
            TERVANE_VERIFY_SQL(query, exec(QStringLiteral("DROP INDEX \"%1\"").arg(index)));
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("UPDATE \"tv_schema\" SET \"version\" = 1")));

        auto other = db.openAnother(&error);
        QVERIFY2(other, qPrintable(error));
        QCOMPARE(schemaVersionIn(*other), Database::schemaVersion());
        const QStringList indexes = indexesOf(*other, QStringLiteral("clientes"));
        for (const QString &index : birthdayIndexes)
            QVERIFY2(indexes.contains(index), qPrintable(indexes.join(u',')));

        Query march(*other, QStringLiteral("Clientes"));
        march.where(Condition::monthOf(QStringLiteral("Nascimento"), 3)).orderBy({QStringLiteral("Nascimento")});
        // Only codes 1 and 2 fall in March; code 4 has no date and so matches no month.
        QCOMPARE(march.count(&error), 2);
        QVERIFY2(march.exec(&error), qPrintable(error));
        QList<int> codes;
        while (march.next())
            codes.append(march.value(QStringLiteral("CodCliente")).toInt());
        // Ascending birth date puts 1940 (code 2) before 1990 (code 1).
        QCOMPARE(codes, (QList<int>{2, 1}));

        // The month condition is written as the index is, so the month's rows are one range of it.
        QSqlQuery plan(other->connection());
        const Dialect &dialect = other->dialect();
        // The statement is built from the dialect's own monthOf and orderTerm, so its terms read
        // exactly like the index expression that the plan should use.
        const QString select = QStringLiteral("SELECT \"codcliente\" FROM \"clientes\" WHERE %1 = 3 ORDER BY %2, %3")
                                   .arg(dialect.monthOf(QStringLiteral("\"nascimento\"")),
                                        dialect.orderTerm(QStringLiteral("\"nascimento\""), false, true),
                                        dialect.orderTerm(QStringLiteral("\"codcliente\""), false, false));
        if (db.isPostgres()) {
            // The table is tiny, and turning off sequential scans makes Postgres choose an index
            // whenever one fits, so the plan shows whether the index matches.
            TERVANE_VERIFY_SQL(plan, exec(QStringLiteral("SET enable_seqscan = off")));
            TERVANE_VERIFY_SQL(plan, exec(QStringLiteral("EXPLAIN ") + select));
        } else {
            TERVANE_VERIFY_SQL(plan, exec(QStringLiteral("EXPLAIN QUERY PLAN ") + select));
        }
        QString steps;
        while (plan.next())
            steps += plan.value(plan.record().count() - 1).toString() + u'\n';
        QVERIFY2(steps.contains(QStringLiteral("tv_clientes_inascimento_mes")), qPrintable(steps));
        // A TEMP B-TREE step (SQLite) or a Sort node (Postgres) would mean the ORDER BY needed a
        // separate sort instead of reading the index in order.
        QVERIFY2(!steps.contains(QStringLiteral("TEMP B-TREE")) && !steps.contains(QStringLiteral("Sort")),
                 qPrintable(steps));
    }

    void autoIncrementNeverReusesNumbers_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("primaryKey");
        // Each backend gets three key layouts: the counter as the whole key, the counter inside a
        // composite key, and no declared key.
        for (const QString &backend : DataTestSupport::backends) {
            QTest::newRow(qPrintable(backend + QLatin1String(": counter is the key")))
                << backend << QStringList{QStringLiteral("Numero")};
            QTest::newRow(qPrintable(backend + QLatin1String(": counter inside a composite key")))
                << backend << QStringList{QStringLiteral("Grupo"), QStringLiteral("Numero")};
            QTest::newRow(qPrintable(backend + QLatin1String(": counter beside a hidden key")))
                << backend << QStringList{};
        }
    }
    void autoIncrementNeverReusesNumbers()
    {
        QFETCH(QStringList, primaryKey);
        TERVANE_SHARED_DATABASE(database, m_empty);
        // Each row works on a table of its own in the shared database.
        const QString tableName = QStringLiteral("TstContador_") + primaryKey.join(QLatin1Char('_'));
        const TableDef table = counterTable(primaryKey, tableName);
        QString error;
        QVERIFY2(Schema::createTables(*database, {table}, &error), qPrintable(error));
        const QString physical = SchemaNames::quoted(SchemaNames::table(table));
        const QVariantMap row{{QStringLiteral("Grupo"), 1}, {QStringLiteral("Nome"), QStringLiteral("X")}};
        QVariant first;
        QVariant second;
        QVERIFY2(Schema::insertRow(*database, table, row, &error, &first), qPrintable(error));
        QVERIFY2(Schema::insertRow(*database, table, row, &error, &second), qPrintable(error));
        // The last argument of insertRow receives the generated number, so the first insert gets 1
        // and the second gets 2.
        QCOMPARE(first.toInt(), 1);
        QCOMPARE(second.toInt(), 2);

        QSqlQuery query(database->connection());
        // Deleting the highest number and inserting again must give 3, so number 2 is not reused.
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("DELETE FROM %1 WHERE \"numero\" = 2").arg(physical)));
        QVariant third;
        QVERIFY2(Schema::insertRow(*database, table, row, &error, &third), qPrintable(error));
        QCOMPARE(third.toInt(), 3);

        // An explicit number (an import) moves the counter past it.
        QVariantMap imported = row;
        // The explicit 10 makes the next generated number 11.
        imported.insert(QStringLiteral("Numero"), 10);
        QVERIFY2(Schema::insertRow(*database, table, imported, &error), qPrintable(error));
        QVariant next;
        QVERIFY2(Schema::insertRow(*database, table, row, &error, &next), qPrintable(error));
        QCOMPARE(next.toInt(), 11);
        // No row may be left with a null Numero, including in the layout where Numero is not part
        // of a declared key.
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"numero\" IS NULL").arg(physical)));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }

    void insertRowCutsTextAndReportsKeyViolation_data() { DataTestSupport::addBackendRows(); }
    void insertRowCutsTextAndReportsKeyViolation()
    {
        TERVANE_TEST_DATABASE(db);
        TableDef table;
        table.name = QStringLiteral("TstPessoa");
        table.fields = {{QStringLiteral("Codigo"), FieldType::Long}, {QStringLiteral("Nome"), FieldType::Alpha, 5}};
        table.primaryKey = {QStringLiteral("Codigo")};
        table.indexes = {{QStringLiteral("iNome"), {QStringLiteral("Nome")}, false}};
        QString error;
        QVERIFY2(Schema::createTables(db.database(), {table}, &error), qPrintable(error));
        // Nome holds five characters, so "ÁlvaroX" is stored as "Álvar". The iNome index reads the
        // extra tv_k_nome column, which holds the folded key "ALVAR", upper case without the
        // accent.
        QVERIFY2(Schema::insertRow(db.database(), table,
                                   {{QStringLiteral("Codigo"), 1}, {QStringLiteral("Nome"), QStringLiteral("ÁlvaroX")}},
                                   &error),
                 qPrintable(error));
        QSqlQuery query(db.database().connection());
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("SELECT \"nome\", \"tv_k_nome\" FROM \"tstpessoa\"")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("Álvar"));
        QCOMPARE(query.value(1).toString(), QStringLiteral("ALVAR"));

        QSqlQuery duplicate(db.database().connection());
        // A raw insert of an existing key must fail, and the dialect must classify that error as a
        // key violation.
        duplicate.prepare(QStringLiteral("INSERT INTO \"tstpessoa\" (\"codigo\") VALUES (?)"));
        duplicate.addBindValue(1);
        QVERIFY(!duplicate.exec());
        QVERIFY2(db.database().dialect().isKeyViolation(duplicate.lastError()),
                 qPrintable(duplicate.lastError().nativeErrorCode() + QLatin1Char(' ') + duplicate.lastError().text()));
        // The same duplicate sent through insertRow returns false with a message.
        QVERIFY(!Schema::insertRow(db.database(), table, {{QStringLiteral("Codigo"), 1}}, &error));
        QVERIFY(!error.isEmpty());
        // A field the table doesn't have is refused, and the message names it.
        QVERIFY(!Schema::insertRow(db.database(), table, {{QStringLiteral("Apelido"), 1}}, &error));
        QVERIFY2(error.contains(QStringLiteral("Apelido")), qPrintable(error));
    }

    void sqliteIsDurable()
    {
        TestDatabase db(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(db.create(&error), qPrintable(error));
        QSqlQuery query(db.database().connection());
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("PRAGMA journal_mode")));
        QVERIFY(query.next());
        // The write-ahead log: a backup's long read never makes a post wait.
        QCOMPARE(query.value(0).toString().toLower(), QStringLiteral("wal"));
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("PRAGMA synchronous")));
        QVERIFY(query.next());
        // A synchronous level of 2 or more is FULL or EXTRA, so each commit is synced to disk.
        QVERIFY(query.value(0).toInt() >= 2);
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("PRAGMA busy_timeout")));
        QVERIFY(query.next());
        // A positive busy timeout makes a locked database wait instead of failing at once.
        QVERIFY(query.value(0).toInt() > 0);
    }

    void missingNamedFolderIsAnError()
    {
        TestHome home;
        AliasSettings settings;
        settings.dataDirectory = QDir(home.path()).filePath(QStringLiteral("Rede/Dados"));
        QString error;
        // A configured data folder that does not exist is an error naming that folder, and neither
        // the folder nor its parent is created.
        QVERIFY(!Database::open(settings, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(settings.dataDirectory)), qPrintable(error));
        QVERIFY(!QFileInfo::exists(settings.dataDirectory));
        QVERIFY(!QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("Rede"))));
    }

    void defaultFolderIsCreated()
    {
        TestHome home;
        AliasSettings settings = AliasSettings::load();
        QString error;
        auto database = Database::open(settings, &error);
        QVERIFY2(database, qPrintable(error));
        // Default settings create the default folder and the database file inside the temporary
        // home.
        QVERIFY(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("Database/Tervane.sqlite"))));
    }

    void patientDataAreTheUsersAlone()
    {
        TestHome home;
        QString error;
        auto database = Database::open(AliasSettings::load(), &error);
        QVERIFY2(database, qPrintable(error));
        const QDir data(AliasSettings::defaultDataDirectory());
        // After an open, the folder is owner-only (0700), and the database, its WAL and
        // shared-memory files and the lock file are 0600.
        QCOMPARE(mode(data.path()), 0700u);
        for (const QString &name : {QStringLiteral("Tervane.sqlite"), QStringLiteral("Tervane.sqlite-wal"),
                                    QStringLiteral("Tervane.sqlite-shm"), QStringLiteral("Tervane.lck")}) {
            QVERIFY2(QFileInfo::exists(data.filePath(name)), qPrintable(name));
            QCOMPARE(mode(data.filePath(name)), 0600u);
        }
    }

    void filesLeftOpenToOthersAreTightenedOnStart()
    {
        TestHome home;
        QString error;
        QVERIFY2(Database::open(AliasSettings::load(), &error), qPrintable(error));
        const QDir data(AliasSettings::defaultDataDirectory());
        QFile notes(data.filePath(QStringLiteral("Notas.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        // Loosened modes, including that of Notas.txt, a file unrelated to the database, are
        // tightened back on the next open.
        for (const QString &name : {QStringLiteral("Tervane.sqlite"), QStringLiteral("Tervane.lck"), QStringLiteral("Notas.txt")})
            QVERIFY(setMode(data.filePath(name), 0644));
        QVERIFY(setMode(data.path(), 0755));

        auto database = Database::open(AliasSettings::load(), &error);
        QVERIFY2(database, qPrintable(error));
        QCOMPARE(mode(data.path()), 0700u);
        for (const QString &name : {QStringLiteral("Tervane.sqlite"), QStringLiteral("Tervane.lck"), QStringLiteral("Notas.txt")})
            QCOMPARE(mode(data.filePath(name)), 0600u);
    }

    void networkFileSystemsAreKnown_data()
    {
        QTest::addColumn<quint64>("kind");
        QTest::addColumn<QString>("name");
        // Each row pairs a filesystem type number with the name networkKind must return; an empty
        // name means the filesystem counts as local.
        QTest::newRow("NFS") << quint64(0x6969) << "NFS";
        QTest::newRow("Windows share (CIFS)") << quint64(0xff534d42) << "CIFS";
        QTest::newRow("Windows share (SMB2)") << quint64(0xfe534d42) << "SMB2";
        QTest::newRow("old SMB") << quint64(0x517b) << "SMB";
        QTest::newRow("ext4 is local") << quint64(0xef53) << "";
        QTest::newRow("tmpfs is local") << quint64(0x01021994) << "";
        QTest::newRow("btrfs is local") << quint64(0x9123683e) << "";
    }

    void networkFileSystemsAreKnown()
    {
        QFETCH(quint64, kind);
        QFETCH(QString, name);
        QCOMPARE(LocalDisk::networkKind(kind), name);
    }

    void aLocalDataFolderIsNoNetworkFolder()
    {
        TestHome home;
        // The temporary home is on a local disk, so no network filesystem name is reported.
        QCOMPARE(LocalDisk::networkFileSystem(home.path()), QString());
    }

    // A workstation that vanishes sends nothing: the server's side of its session must notice by itself.
    void theServerProbesEverySessionWithin10Seconds()
    {
        PostgresTestServer server;
        TERVANE_REQUIRE_POSTGRES(server);
        TestDatabase db(QStringLiteral("postgres"));
        QString error;
        QVERIFY2(db.create(&error), qPrintable(error));
        QSqlQuery query(db.database().connection());
        // The helper returns the setting's value, or the error text in parentheses, so a failed
        // SHOW appears in the comparison message.
        const auto show = [&query](const char *setting) {
            return query.exec(QStringLiteral("SHOW %1").arg(QLatin1String(setting))) && query.next()
                       ? query.value(0).toString()
                       : QStringLiteral("(%1)").arg(query.lastError().text());
        };
        // With idle 10, interval 5 and count 3, a silent peer is dropped after about 10 + 3 × 5 =
        // 25 seconds.
        QCOMPARE(show("tcp_keepalives_idle"), QStringLiteral("10"));
        QCOMPARE(show("tcp_keepalives_interval"), QStringLiteral("5"));
        QCOMPARE(show("tcp_keepalives_count"), QStringLiteral("3"));
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("SELECT current_setting('server_version_num')::int, "
                                                      "inet_client_port()")));
        QVERIFY(query.next());
        const int version = query.value(0).toInt();
        const int clientPort = query.value(1).toInt();
        // server_version_num 140000 is version 14, the first with
        // client_connection_check_interval; 120000 is version 12, the first with tcp_user_timeout.
        if (version >= 140000)
            QCOMPARE(show("client_connection_check_interval"), QStringLiteral("10s"));
        if (version >= 120000)
            QCOMPARE(show("tcp_user_timeout"), QStringLiteral("30000"));
        // Releasing the result before polling leaves no pending send to hold another timer on the
        // socket.
        query.finish();
        // The kernel of the server's side holds the probe timer at 10 s of silence, not its two hours.
        int seconds = -1;
        // This retries for up to 3000 ms while the socket is not found (-1) or another timer runs
        // (-2). The server's port comes from the settings and the client's port from
        // inet_client_port.
        QTRY_VERIFY2_WITH_TIMEOUT((seconds = keepaliveSecondsOf(db.settings().port, clientPort)) >= 0,
                                  qPrintable(QString::number(seconds)), 3000);
        QVERIFY2(seconds <= 10, qPrintable(QString::number(seconds)));
    }

    void sslModeIsAskedOfTheServer()
    {
        PostgresTestServer server;
        TERVANE_REQUIRE_POSTGRES(server);
        TestDatabase db(QStringLiteral("postgres"));
        QString error;
        QVERIFY2(db.create(&error), qPrintable(error));
        AliasSettings settings = db.settings();
        settings.sslMode = QStringLiteral("sempre");
        // An unknown mode is refused, and the message mentions both the value given and
        // verify-full.
        QVERIFY(!Database::open(settings, &error));
        QVERIFY2(error.contains(QStringLiteral("sempre")) && error.contains(QStringLiteral("verify-full")),
                 qPrintable(error));
        // The throw-away server has no certificate: asking for TLS must fail, not fall back to clear text.
        settings.sslMode = QStringLiteral("require");
        // require must fail against a server without a certificate, while prefer succeeds.
        QVERIFY(!Database::open(settings, &error));
        settings.sslMode = QStringLiteral("prefer");
        QVERIFY2(Database::open(settings, &error), qPrintable(error));
    }

    void foreignFileIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("text file") << QByteArray("Nome;Telefone\nANA;2222-3333\n");
        // The literal holds an embedded NUL, so its length of 23 bytes is given explicitly.
        QTest::newRow("damaged header") << QByteArray("SQLite format 2\0garbage", 23);
    }
    void foreignFileIsLeftAlone()
    {
        QFETCH(QByteArray, contents);
        TestHome home;
        const QString directory = AliasSettings::defaultDataDirectory();
        QVERIFY(QDir().mkpath(directory));
        const QString path = QDir(directory).filePath(QStringLiteral("Tervane.sqlite"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();

        QString error;
        // The open fails and names the path, the file's bytes stay the same, and no other file,
        // such as a WAL or lock file, is created beside it.
        QVERIFY(!Database::open(AliasSettings::load(), &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QCOMPARE(fileBytes(path), contents);
        QCOMPARE(QDir(directory).entryList(QDir::Files), QStringList{QStringLiteral("Tervane.sqlite")});
    }

    void foreignSqliteDatabaseIsRefused()
    {
        TestHome home;
        const QString directory = AliasSettings::defaultDataDirectory();
        QVERIFY(QDir().mkpath(directory));
        const QString path = QDir(directory).filePath(QStringLiteral("Tervane.sqlite"));
        {
            // A real SQLite file with an unrelated table is written through its own named
            // connection.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery(other).exec(QStringLiteral("CREATE TABLE agenda (x INTEGER)"));
            other.close();
        }
        // removeDatabase runs after the block ends, once no QSqlDatabase handle for the connection
        // remains.
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        const QByteArray before = fileBytes(path);

        QString error;
        QVERIFY(!Database::open(AliasSettings::load(), &error));
        QVERIFY2(error.contains(QStringLiteral("não é um banco de dados do Tervane")), qPrintable(error));
        // The refused file is left byte for byte as it was.
        QCOMPARE(fileBytes(path), before);
    }

    void unreachableServerIsNamed()
    {
        TestHome home;
        AliasSettings settings;
        settings.backend = AliasSettings::Backend::Postgres;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = 1; // nothing listens there
        settings.database = QStringLiteral("tervane");
        QString error;
        QVERIFY(!Database::open(settings, &error));
        // The error names the target as host:port/database.
        QVERIFY2(error.contains(QStringLiteral("127.0.0.1:1/tervane")), qPrintable(error));
    }

    void sessionsHaveTheirOwnConnections_data() { DataTestSupport::addBackendRows(); }
    void sessionsHaveTheirOwnConnections()
    {
        TERVANE_TEST_DATABASE(db);
        QString error;
        auto second = db.openAnother(&error);
        QVERIFY2(second, qPrintable(error));
        // Each session gets a connection of its own, under a distinct name.
        QVERIFY(second->connection().connectionName() != db.database().connection().connectionName());
        QVERIFY(second->connection().isOpen());

        // Destroying the Database registered as current clears current to null, and the first
        // session's connection stays open.
        Database::setCurrent(second.get());
        QCOMPARE(Database::current(), second.get());
        second.reset();
        QCOMPARE(Database::current(), nullptr);
        QVERIFY(db.database().connection().isOpen());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseSession)
#include "tst_database.moc"
