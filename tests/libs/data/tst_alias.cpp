/*
 * Tests how AliasSettings and WorkstationSettings find their folders and their INI file, and how
 * they read and write that file. Each test builds a TestHome, whose path is where homeFolder, the
 * settings file and the data directory are expected to lie. writeSettings puts raw keys straight
 * into that same file, in the way a hand-edited or older file would hold them. The tests then
 * check what load returns, the file's text and its permission bits. Separate tests cover the
 * backend, port and sslmode parsing, the initial password kept only as a hash, and password keys
 * being ignored on a PostgreSQL connection.
 */
#include "support/DataTestSupport.h"
#include "data/PasswordHash.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>

using namespace Data;

namespace {

// Reads the POSIX permission bits through stat, masked to 0777. A path that cannot be stat'ed
// gives 0xffff, which never equals 0600 or 0700.
unsigned mode(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0xffffu;
}

// Reads the whole file as UTF-8, or returns an empty string when it cannot be opened.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Writes into the same INI file that AliasSettings::load reads. sync flushes it to disk before the
// code under test opens the file.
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
    // The home folder is the cleaned TERVANE_HOME test path, and every other folder is a fixed
    // name under it. For example, backups go to Backup/KLV.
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

    // With no settings file, load gives SQLite, the default data directory and sslMode "prefer".
    // The default initial-password hash still verifies a fixed value. Reading must create neither
    // the file nor the data directory.
    void defaultsWithoutSettingsFile()
    {
        TestHome home;
        const AliasSettings settings = AliasSettings::load();
        QCOMPARE(settings.backend, AliasSettings::Backend::Sqlite);
        QCOMPARE(settings.dataDirectory, AliasSettings::defaultDataDirectory());
        QCOMPARE(WorkstationSettings::postalCodeState(), QStringLiteral("RJ"));
        QVERIFY(PasswordHash::verify(WorkstationSettings::initialPasswordHash(), QStringLiteral("4827")));
        QCOMPARE(AliasSettings::load().sslMode, QStringLiteral("prefer"));
        QVERIFY(!QFileInfo::exists(AliasSettings::settingsFile()));
        QVERIFY(!QFileInfo::exists(AliasSettings::defaultDataDirectory()));
    }

    // Test mode points QStandardPaths at throwaway user folders. All paths are read before
    // TERVANE_HOME and test mode are restored, and the restore happens before any QCOMPARE,
    // because a failed QCOMPARE returns early and would otherwise leave the variable unset.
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
        // On Windows the default data directory is a fixed drive path and does not come from the
        // user folders.
        QCOMPARE(dataDirectory, QStringLiteral("C:/Tervane/Database"));
#else
        QCOMPARE(dataDirectory, QDir::cleanPath(data + QLatin1String("/Tervane/Database")));
#endif
        QCOMPARE(settingsFile, QDir::cleanPath(config + QLatin1String("/Tervane/Tervane.ini")));
    }

    // Covers these cases: the backend name matched without regard to case; an unknown backend name
    // falling back to SQLite; a port that is not a number keeping 5432; and an empty directory
    // meaning the default data directory.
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
    // The directory is compared after cleanPath, so "/srv/farmacia/dados/" is expected back as
    // "/srv/farmacia/dados". The host, database and user are checked in every row, so the backend
    // choice does not change how they are read.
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

    // setValue creates the settings file. A key that was never written returns the default passed
    // in, here "-".
    void workstationValuesRoundTrip()
    {
        TestHome home;
        WorkstationSettings::setValue(QStringLiteral("FarmaIdentidade/Nome"), QStringLiteral("Farmácia São João"));
        QCOMPARE(WorkstationSettings::value(QStringLiteral("FarmaIdentidade/Nome")), QStringLiteral("Farmácia São João"));
        QCOMPARE(WorkstationSettings::value(QStringLiteral("FarmaIdentidade/CRF"), QStringLiteral("-")), QStringLiteral("-"));
        QVERIFY(QFileInfo::exists(AliasSettings::settingsFile()));
    }

    // The hash must verify the password in capitals: "k7b" set now is matched by "K7B". A clear
    // value already in the file is turned into a hash, and a value set now wins over the one in
    // the file.
    void theInitialPasswordIsKeptOnlyAsItsHash_data()
    {
        QTest::addColumn<QString>("clearInFile"); // what an older version wrote, or nothing
        QTest::addColumn<QString>("setNow");      // set through the settings now, or nothing
        QTest::addColumn<QString>("login");       // what then opens a new user's account
        QTest::newRow("set now, typed in small letters") << "" << "k7b" << "K7B";
        QTest::newRow("old clear value is hashed once") << "ab1c" << "" << "AB1C";
        QTest::newRow("set now replaces an old clear value") << "1234" << "9Z" << "9Z";
    }

    void theInitialPasswordIsKeptOnlyAsItsHash()
    {
        QFETCH(QString, clearInFile);
        QFETCH(QString, setNow);
        QFETCH(QString, login);
        TestHome home;
        if (!clearInFile.isEmpty())
            writeSettings({{QStringLiteral("usuarios/senhaInicial"), clearInFile}});
        if (!setNow.isEmpty())
            QVERIFY(WorkstationSettings::setInitialPassword(setNow));

        const QString hash = WorkstationSettings::initialPasswordHash();
        // The stored value must be an Argon2id encoded hash, not the password itself.
        QVERIFY2(hash.startsWith(QLatin1String("$argon2id$")), qPrintable(hash));
        QVERIFY(PasswordHash::verify(hash, login));
        // New users get a copy of the stored hash, not a hash made anew from a password kept somewhere.
        QCOMPARE(WorkstationSettings::initialPasswordHash(), hash);
        const QString file = fileText(AliasSettings::settingsFile());
        // No clear value may appear as the value of any key, that is as "=value" at the end of a
        // line. The old senhaInicial key must also be gone from the file.
        for (const QString &clear : {clearInFile, setNow, login}) {
            if (!clear.isEmpty())
                QVERIFY2(!file.contains(QLatin1Char('=') + clear + QLatin1Char('\n')), qPrintable(file));
        }
        QVERIFY2(!file.contains(QLatin1String("senhaInicial=")), qPrintable(file));
        QCOMPARE(mode(AliasSettings::settingsFile()), 0600u);
    }

    // The value read back is trimmed and put in small letters, so " Require " becomes "require". A
    // missing value means "prefer", and an unknown value is kept as written so that a later
    // connection can report it.
    void sslModeIsASetting_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("absent: prefer") << "" << "prefer";
        QTest::newRow("verify-full") << "verify-full" << "verify-full";
        QTest::newRow("written in capitals") << " Require " << "require";
        QTest::newRow("unknown kept for the error") << "sempre" << "sempre";
    }

    void sslModeIsASetting()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        TestHome home;
        if (!written.isEmpty())
            writeSettings({{QStringLiteral("postgres/sslmode"), written}});
        QCOMPARE(AliasSettings::load().sslMode, read);
        // Saving and loading again must carry a changed sslMode through the file.
        AliasSettings settings = AliasSettings::load();
        settings.sslMode = QStringLiteral("verify-ca");
        QVERIFY(settings.save());
        QCOMPARE(AliasSettings::load().sslMode, QStringLiteral("verify-ca"));
    }

    // After save, only the owner may read the file (0600) or enter its folder (0700).
    void theSettingsFileIsPrivate()
    {
        TestHome home;
        QVERIFY(AliasSettings::load().save());
        QCOMPARE(mode(AliasSettings::settingsFile()), 0600u);
        QCOMPARE(mode(QFileInfo(AliasSettings::settingsFile()).path()), 0700u);
    }

    // libpq finds the password itself (PGPASSFILE, ~/.pgpass, PGPASSWORD); the file's is never used.
    void passwordKeysAreIgnored()
    {
        // The test is skipped unless a PostgreSQL test server is reachable.
        PostgresTestServer server;
        TERVANE_REQUIRE_POSTGRES(server);
        TestDatabase db(QStringLiteral("postgres"));
        QString error;
        QVERIFY2(db.create(&error), qPrintable(error));
        // Password-like keys are planted under three different names, both inside and outside the
        // postgres group.
        writeSettings({{QStringLiteral("postgres/password"), QStringLiteral("segredo")},
                       {QStringLiteral("password"), QStringLiteral("segredo")},
                       {QStringLiteral("postgres/senha"), QStringLiteral("segredo")}});

        const AliasSettings settings = AliasSettings::load();
        // The file does point at the test database, so the open below really connects with these
        // settings.
        QCOMPARE(settings.database, db.settings().database);
        auto database = Database::open(settings, &error);
        QVERIFY2(database, qPrintable(error));
        // Neither the connection's password nor its connect options may carry the planted value.
        QVERIFY(database->connection().password().isEmpty());
        QVERIFY(!database->connection().connectOptions().contains(QStringLiteral("segredo")));
    }
};

QTEST_GUILESS_MAIN(TestAlias)
#include "tst_alias.moc"
