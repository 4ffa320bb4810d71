#include "support/DataTestSupport.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/SchemaNames.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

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

int schemaVersionIn(Database &database)
{
    QSqlQuery query(database.connection());
    if (!query.exec(QStringLiteral("SELECT \"version\" FROM \"tv_schema\"")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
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
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("UPDATE \"tv_schema\" SET \"version\" = %1")
                                           .arg(Database::schemaVersion() + 1)));
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("CREATE TABLE \"tst_marca\" (\"x\" INTEGER)")));

        QString error;
        QVERIFY(!db.openAnother(&error));
        QVERIFY2(error.contains(QStringLiteral("versão mais nova do Tervane")), qPrintable(error));
        QCOMPARE(schemaVersionIn(db.database()), Database::schemaVersion() + 1);
        QVERIFY(db.database().connection().tables().contains(QStringLiteral("tst_marca")));
    }

    void autoIncrementNeverReusesNumbers_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("primaryKey");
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
        QCOMPARE(first.toInt(), 1);
        QCOMPARE(second.toInt(), 2);

        QSqlQuery query(database->connection());
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("DELETE FROM %1 WHERE \"numero\" = 2").arg(physical)));
        QVariant third;
        QVERIFY2(Schema::insertRow(*database, table, row, &error, &third), qPrintable(error));
        QCOMPARE(third.toInt(), 3);

        // An explicit number (an import) moves the counter past it.
        QVariantMap imported = row;
        imported.insert(QStringLiteral("Numero"), 10);
        QVERIFY2(Schema::insertRow(*database, table, imported, &error), qPrintable(error));
        QVariant next;
        QVERIFY2(Schema::insertRow(*database, table, row, &error, &next), qPrintable(error));
        QCOMPARE(next.toInt(), 11);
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
        duplicate.prepare(QStringLiteral("INSERT INTO \"tstpessoa\" (\"codigo\") VALUES (?)"));
        duplicate.addBindValue(1);
        QVERIFY(!duplicate.exec());
        QVERIFY2(db.database().dialect().isKeyViolation(duplicate.lastError()),
                 qPrintable(duplicate.lastError().nativeErrorCode() + QLatin1Char(' ') + duplicate.lastError().text()));
        QVERIFY(!Schema::insertRow(db.database(), table, {{QStringLiteral("Codigo"), 1}}, &error));
        QVERIFY(!error.isEmpty());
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
        QCOMPARE(query.value(0).toString().toLower(), QStringLiteral("delete"));
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("PRAGMA synchronous")));
        QVERIFY(query.next());
        QVERIFY(query.value(0).toInt() >= 2);
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("PRAGMA busy_timeout")));
        QVERIFY(query.next());
        QVERIFY(query.value(0).toInt() > 0);
    }

    void missingNamedFolderIsAnError()
    {
        TestHome home;
        AliasSettings settings;
        settings.dataDirectory = QDir(home.path()).filePath(QStringLiteral("Rede/Dados"));
        QString error;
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
        QVERIFY(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("Database/Tervane.sqlite"))));
    }

    void foreignFileIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("text file") << QByteArray("Nome;Telefone\nANA;2222-3333\n");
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
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery(other).exec(QStringLiteral("CREATE TABLE agenda (x INTEGER)"));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        const QByteArray before = fileBytes(path);

        QString error;
        QVERIFY(!Database::open(AliasSettings::load(), &error));
        QVERIFY2(error.contains(QStringLiteral("não é um banco de dados do Tervane")), qPrintable(error));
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
        QVERIFY2(error.contains(QStringLiteral("127.0.0.1:1/tervane")), qPrintable(error));
    }

    void sessionsHaveTheirOwnConnections_data() { DataTestSupport::addBackendRows(); }
    void sessionsHaveTheirOwnConnections()
    {
        TERVANE_TEST_DATABASE(db);
        QString error;
        auto second = db.openAnother(&error);
        QVERIFY2(second, qPrintable(error));
        QVERIFY(second->connection().connectionName() != db.database().connection().connectionName());
        QVERIFY(second->connection().isOpen());

        Database::setCurrent(second.get());
        QCOMPARE(Database::current(), second.get());
        second.reset();
        QCOMPARE(Database::current(), nullptr);
        QVERIFY(db.database().connection().isOpen());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseSession)
#include "tst_database.moc"
