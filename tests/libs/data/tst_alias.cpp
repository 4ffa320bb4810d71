#include "support/DataTestSupport.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {

void writeSettings(const QList<QPair<QString, QVariant>> &entries)
{
    QSettings ini(AliasSettings::settingsFile(), QSettings::IniFormat);
    for (const auto &[key, value] : entries)
        ini.setValue(key, value);
    ini.sync();
}

}

class TestAlias : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void foldersLieUnderTervaneHome()
    {
        TestHome home;
        const QDir dir(home.path());
        QCOMPARE(AliasSettings::homeFolder(), QDir::cleanPath(home.path()));
        QCOMPARE(AliasSettings::settingsFile(), dir.filePath(QStringLiteral("Tervane.ini")));
        QCOMPARE(AliasSettings::defaultDataDirectory(), dir.filePath(QStringLiteral("Database")));
        QCOMPARE(WorkstationSettings::exportFolder(), dir.filePath(QStringLiteral("Export")));
        QCOMPARE(WorkstationSettings::backupFolder(), dir.filePath(QStringLiteral("Backup/KLV")));
    }

    void defaultsWithoutSettingsFile()
    {
        TestHome home;
        const AliasSettings settings = AliasSettings::load();
        QCOMPARE(settings.backend, AliasSettings::Backend::Sqlite);
        QCOMPARE(settings.dataDirectory, AliasSettings::defaultDataDirectory());
        QCOMPARE(WorkstationSettings::postalCodeState(), QStringLiteral("RJ"));
        QCOMPARE(WorkstationSettings::initialPassword(), QStringLiteral("4827"));
        QVERIFY(!QFileInfo::exists(AliasSettings::settingsFile()));
        QVERIFY(!QFileInfo::exists(AliasSettings::defaultDataDirectory()));
    }

    void withoutTervaneHomeTheUserFoldersAreUsed()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QByteArray previous = qgetenv("TERVANE_HOME");
        qunsetenv("TERVANE_HOME");
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        const QString dataDirectory = AliasSettings::defaultDataDirectory();
        const QString settingsFile = AliasSettings::settingsFile();
        if (!previous.isNull())
            qputenv("TERVANE_HOME", previous);
        QStandardPaths::setTestModeEnabled(false);
#ifdef Q_OS_WIN
        QCOMPARE(dataDirectory, QStringLiteral("C:/Tervane/Database"));
#else
        QCOMPARE(dataDirectory, QDir::cleanPath(data + QLatin1String("/Tervane/Database")));
#endif
        QCOMPARE(settingsFile, QDir::cleanPath(config + QLatin1String("/Tervane/Tervane.ini")));
    }

    void settingsAreRead_data()
    {
        QTest::addColumn<QString>("backendText");
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("expectedPort");
        QTest::newRow("sqlite in a named folder")
            << QStringLiteral("sqlite") << int(AliasSettings::Backend::Sqlite) << QStringLiteral("/srv/farmacia/dados/")
            << QString() << 5432;
        QTest::newRow("postgres with a port")
            << QStringLiteral("postgres") << int(AliasSettings::Backend::Postgres) << QString()
            << QStringLiteral("5433") << 5433;
        QTest::newRow("postgres, capitals, bad port keeps the default")
            << QStringLiteral("PostgreS") << int(AliasSettings::Backend::Postgres) << QString()
            << QStringLiteral("porta") << 5432;
        QTest::newRow("unknown backend is sqlite")
            << QStringLiteral("paradox") << int(AliasSettings::Backend::Sqlite) << QString() << QString() << 5432;
    }
    void settingsAreRead()
    {
        QFETCH(QString, backendText);
        QFETCH(int, backend);
        QFETCH(QString, directory);
        QFETCH(QString, port);
        QFETCH(int, expectedPort);
        TestHome home;
        writeSettings({{QStringLiteral("backend"), backendText},
                       {QStringLiteral("sqlite/directory"), directory},
                       {QStringLiteral("postgres/host"), QStringLiteral("servidor.farmacia")},
                       {QStringLiteral("postgres/port"), port},
                       {QStringLiteral("postgres/database"), QStringLiteral("tervane_loja2")},
                       {QStringLiteral("postgres/user"), QStringLiteral("balcao")}});
        const AliasSettings settings = AliasSettings::load();
        QCOMPARE(int(settings.backend), backend);
        QCOMPARE(settings.dataDirectory,
                 directory.isEmpty() ? AliasSettings::defaultDataDirectory() : QDir::cleanPath(directory));
        QCOMPARE(settings.host, QStringLiteral("servidor.farmacia"));
        QCOMPARE(settings.port, expectedPort);
        QCOMPARE(settings.database, QStringLiteral("tervane_loja2"));
        QCOMPARE(settings.user, QStringLiteral("balcao"));
    }

    void workstationValuesRoundTrip()
    {
        TestHome home;
        WorkstationSettings::setValue(QStringLiteral("usuarios/senhaInicial"), QStringLiteral("1234"));
        WorkstationSettings::setValue(QStringLiteral("FarmaIdentidade/Nome"), QStringLiteral("Farmácia São João"));
        QCOMPARE(WorkstationSettings::initialPassword(), QStringLiteral("1234"));
        QCOMPARE(WorkstationSettings::value(QStringLiteral("FarmaIdentidade/Nome")), QStringLiteral("Farmácia São João"));
        QCOMPARE(WorkstationSettings::value(QStringLiteral("FarmaIdentidade/CRF"), QStringLiteral("-")), QStringLiteral("-"));
        QVERIFY(QFileInfo::exists(AliasSettings::settingsFile()));
    }

    // libpq finds the password itself (PGPASSFILE, ~/.pgpass, PGPASSWORD); the file's is never used.
    void passwordKeysAreIgnored()
    {
        PostgresTestServer server;
        TERVANE_REQUIRE_POSTGRES(server);
        TestDatabase db(QStringLiteral("postgres"));
        QString error;
        QVERIFY2(db.create(&error), qPrintable(error));
        writeSettings({{QStringLiteral("postgres/password"), QStringLiteral("segredo")},
                       {QStringLiteral("password"), QStringLiteral("segredo")},
                       {QStringLiteral("postgres/senha"), QStringLiteral("segredo")}});

        const AliasSettings settings = AliasSettings::load();
        QCOMPARE(settings.database, db.settings().database);
        auto database = Database::open(settings, &error);
        QVERIFY2(database, qPrintable(error));
        QVERIFY(database->connection().password().isEmpty());
        QVERIFY(!database->connection().connectOptions().contains(QStringLiteral("segredo")));
    }
};

QTEST_GUILESS_MAIN(TestAlias)
#include "tst_alias.moc"
