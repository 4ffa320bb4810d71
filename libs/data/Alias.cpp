/*
 * Reads and writes the workstation's INI settings: the alias that selects SQLite or PostgreSQL
 * with their connection values, plus export and backup folders, the postal-code state and the hash
 * of new users' initial password. Every function opens its own QSettings on settingsFile(), which
 * is worked out from TERVANE_HOME on each call, so that variable moves every path at once. Writes
 * call preparePrivateFile first, so the folder and file exist through PrivateFiles before
 * QSettings touches them, and written() afterwards to sync and report. On the first load() of a
 * process, tightenOnce applies PrivateFiles::tighten to the settings folder if the file exists.
 */
#include "data/Alias.h"

#include "data/PasswordHash.h"
#include "data/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace Data {

namespace {

const QString ExportFolderKey = QStringLiteral("pastas/exportacao");
const QString BackupFolderKey = QStringLiteral("pastas/backup");
const QString PostalCodeStateKey = QStringLiteral("enderecos/uf");
const QString InitialPasswordKey = QStringLiteral("usuarios/senhaInicial");
const QString InitialPasswordHashKey = QStringLiteral("usuarios/senhaInicialHash");
// Used only when the file holds neither a hash nor a clear password; its hash is then computed on
// each call and not stored.
const QString DefaultInitialPassword = QStringLiteral("4827");
const QString SslModeKey = QStringLiteral("postgres/sslmode");

// The settings file and its folder are the user's alone, from before the first write.
void preparePrivateFile()
{
    const QString file = AliasSettings::settingsFile();
    PrivateFiles::makeFolder(QFileInfo(file).path());
    // An existing file is left untouched, so the values already in it survive.
    if (!QFileInfo::exists(file))
        PrivateFiles::createFile(file);
}

bool written(QSettings &ini)
{
    // The status is read after sync, so a write that failed on disk shows up as false.
    ini.sync();
    PrivateFiles::makeFile(AliasSettings::settingsFile());
    return ini.status() == QSettings::NoError;
}

// What older versions left open to others is closed the first time a program of this one reads it.
void tightenOnce()
{
    static bool done = false;
    if (done)
        return;
    // The flag is set before the file check, so a file created later in the same process is not
    // tightened here.
    done = true;
    const QString file = AliasSettings::settingsFile();
    if (!QFileInfo::exists(file))
        return;
    PrivateFiles::tighten(QFileInfo(file).path());
}

bool hasTervaneHome()
{
    // isEmpty treats a set but empty TERVANE_HOME like an absent one.
    return !qEnvironmentVariableIsEmpty("TERVANE_HOME");
}

QString underHome(const QString &relative)
{
    return QDir::cleanPath(AliasSettings::homeFolder() + QLatin1Char('/') + relative);
}

// With TERVANE_HOME=/t, the relative Backup/KLV gives /t/Backup/KLV on every platform; on Windows
// without it the fixed folder is used, only cleaned.
QString platformFolder(const QString &windowsFolder, const QString &relative)
{
#ifdef Q_OS_WIN
    if (!hasTervaneHome())
        return QDir::cleanPath(windowsFolder);
#else
    Q_UNUSED(windowsFolder)
#endif
    return underHome(relative);
}

}

QString AliasSettings::homeFolder()
{
    if (hasTervaneHome())
        return QDir::cleanPath(qEnvironmentVariable("TERVANE_HOME"));
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QLatin1String("/Tervane"));
}

QString AliasSettings::settingsFile()
{
    if (hasTervaneHome())
        return underHome(QStringLiteral("Tervane.ini"));
    // Without TERVANE_HOME the INI file sits in the configuration location, apart from the data
    // folder that homeFolder() returns.
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QLatin1String("/Tervane/Tervane.ini"));
}

QString AliasSettings::defaultDataDirectory()
{
    return platformFolder(QStringLiteral("C:/Tervane/Database"), QStringLiteral("Database"));
}

// A password in the file is never read: libpq takes it from PGPASSFILE, ~/.pgpass or PGPASSWORD.
QStringList AliasSettings::sslModes()
{
    return {QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"), QStringLiteral("require"),
            QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
}

AliasSettings AliasSettings::load()
{
    tightenOnce();
    QSettings ini(settingsFile(), QSettings::IniFormat);
    AliasSettings settings;
    const QString backend = ini.value(QStringLiteral("backend")).toString().trimmed();
    // Only postgres, in any case and with spaces trimmed, selects PostgreSQL; a missing or unknown
    // value gives SQLite.
    settings.backend = backend.compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0
                           ? Backend::Postgres
                           : Backend::Sqlite;
    const QString directory = ini.value(QStringLiteral("sqlite/directory")).toString().trimmed();
    settings.dataDirectory = directory.isEmpty() ? defaultDataDirectory() : QDir::cleanPath(directory);
    // The default applies only when the key is missing; a key present with an empty value gives an
    // empty host.
    settings.host = ini.value(QStringLiteral("postgres/host"), QStringLiteral("localhost")).toString();
    bool portOk = false;
    // A missing, non-numeric or out-of-range port keeps the default 5432: both 70000 and 0 are
    // ignored.
    const int port = ini.value(QStringLiteral("postgres/port")).toInt(&portOk);
    if (portOk && port > 0 && port < 65536)
        settings.port = port;
    settings.database = ini.value(QStringLiteral("postgres/database"), QStringLiteral("tervane")).toString();
    settings.user = ini.value(QStringLiteral("postgres/user")).toString();
    // An unknown value is kept as written, so that opening the database says what is wrong with it.
    const QString sslMode = ini.value(SslModeKey).toString().trimmed().toLower();
    if (!sslMode.isEmpty())
        settings.sslMode = sslMode;
    return settings;
}

// Both locations are kept, so switching back finds the other one's values again.
bool AliasSettings::save() const
{
    preparePrivateFile();
    QSettings ini(settingsFile(), QSettings::IniFormat);
    // Every key is written whatever the backend; QDir::cleanPath turns C:/a/../b/ into C:/b before
    // it is stored.
    ini.setValue(QStringLiteral("backend"),
                 backend == Backend::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"));
    ini.setValue(QStringLiteral("sqlite/directory"), QDir::cleanPath(dataDirectory));
    ini.setValue(QStringLiteral("postgres/host"), host);
    ini.setValue(QStringLiteral("postgres/port"), port);
    ini.setValue(QStringLiteral("postgres/database"), database);
    ini.setValue(QStringLiteral("postgres/user"), user);
    ini.setValue(SslModeKey, sslMode);
    return written(ini);
}

namespace WorkstationSettings {

QString value(const QString &key, const QString &fallback)
{
    QSettings ini(AliasSettings::settingsFile(), QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}

bool setValue(const QString &key, const QString &value)
{
    preparePrivateFile();
    QSettings ini(AliasSettings::settingsFile(), QSettings::IniFormat);
    ini.setValue(key, value);
    return written(ini);
}

QString exportFolder()
{
    return value(ExportFolderKey,
                 platformFolder(QStringLiteral("C:/Tervane"), QStringLiteral("Export")));
}

QString backupFolder()
{
    return value(BackupFolderKey,
                 platformFolder(QStringLiteral("C:/Backup/KLV"), QStringLiteral("Backup/KLV")));
}

QString postalCodeState()
{
    return value(PostalCodeStateKey, QStringLiteral("RJ"));
}

QString initialPasswordHash()
{
    QSettings ini(AliasSettings::settingsFile(), QSettings::IniFormat);
    const QString stored = ini.value(InitialPasswordHashKey).toString();
    const QString clear = ini.value(InitialPasswordKey).toString();
    // Three cases: a stored hash with no clear password is returned as is; a clear password is
    // hashed in capitals and replaced by its hash in the file; with neither, the default's hash is
    // made on every call and never stored.
    if (!stored.isEmpty() && clear.isEmpty())
        return stored;
    // A clear password of an older version wins over an older hash: it is what was set last.
    const QString hash = PasswordHash::make((clear.isEmpty() ? DefaultInitialPassword : clear).toUpper());
    // An empty hash means hashing failed; the file is left as it was.
    if (hash.isEmpty())
        return hash;
    if (!clear.isEmpty()) {
        preparePrivateFile();
        ini.setValue(InitialPasswordHashKey, hash);
        ini.remove(InitialPasswordKey);
        // The hash is returned even if writing it back fails, in which case the clear password is
        // found and hashed again next time.
        written(ini);
    }
    return hash;
}

bool setExportFolder(const QString &folder)
{
    return setValue(ExportFolderKey, QDir::cleanPath(folder));
}

bool setBackupFolder(const QString &folder)
{
    return setValue(BackupFolderKey, QDir::cleanPath(folder));
}

bool setPostalCodeState(const QString &state)
{
    return setValue(PostalCodeStateKey, state);
}

bool setInitialPassword(const QString &password)
{
    const QString hash = PasswordHash::make(password.toUpper());
    if (hash.isEmpty())
        return false;
    preparePrivateFile();
    QSettings ini(AliasSettings::settingsFile(), QSettings::IniFormat);
    ini.setValue(InitialPasswordHashKey, hash);
    // Removing the clear key makes initialPasswordHash return the stored hash from now on.
    ini.remove(InitialPasswordKey);
    return written(ini);
}

}

} // namespace Data
