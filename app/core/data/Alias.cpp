/*
 * Works out where the program keeps its settings file and folders, and reads the data location
 * from that INI file. When TERVANE_HOME is set, everything goes under that folder instead of the
 * platform's standard locations. AliasSettings::load builds a new value from the file on each
 * call. WorkstationSettings reads or writes single keys in the same file and opens it anew on
 * every call; its defaults depend on the platform.
 */
#include "Alias.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

bool hasTervaneHome()
{
    // A variable that is set but empty counts as unset, because qEnvironmentVariableIsEmpty is
    // true in both cases.
    return !qEnvironmentVariableIsEmpty("TERVANE_HOME");
}

QString underHome(const QString &relative)
{
    // cleanPath collapses doubled separators, so a home of "/srv/t/" with "Export" gives
    // "/srv/t/Export".
    return QDir::cleanPath(AliasSettings::homeFolder() + QLatin1Char('/') + relative);
}

// On Windows without TERVANE_HOME the fixed Windows folder wins. Elsewhere, or when the variable
// is set, the relative path under homeFolder is used: TERVANE_HOME=/srv/t gives "/srv/t/Database"
// as the data directory.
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
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QLatin1String("/Tervane/Tervane.ini"));
}

QString AliasSettings::defaultDataDirectory()
{
    return platformFolder(QStringLiteral("C:/Tervane/Database"), QStringLiteral("Database"));
}

// A password in the file is never read: libpq takes it from PGPASSFILE, ~/.pgpass or PGPASSWORD.
AliasSettings AliasSettings::load()
{
    QSettings ini(settingsFile(), QSettings::IniFormat);
    AliasSettings settings;
    // Any other value, in any case and after trimming, selects SQLite, and so does a missing key;
    // "  PostgreS " selects Postgres.
    const QString backend = ini.value(QStringLiteral("backend")).toString().trimmed();
    settings.backend = backend.compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0
                           ? Backend::Postgres
                           : Backend::Sqlite;
    const QString directory = ini.value(QStringLiteral("sqlite/directory")).toString().trimmed();
    // An empty or missing directory falls back to the default data directory, so dataDirectory is
    // never empty after load.
    settings.dataDirectory = directory.isEmpty() ? defaultDataDirectory() : QDir::cleanPath(directory);
    settings.host = ini.value(QStringLiteral("postgres/host"), QStringLiteral("localhost")).toString();
    bool portOk = false;
    const int port = ini.value(QStringLiteral("postgres/port")).toInt(&portOk);
    // "70000" converts but is out of range, and "abc" fails to convert; both leave port at the
    // value AliasSettings starts with.
    if (portOk && port > 0 && port < 65536)
        settings.port = port;
    settings.database = ini.value(QStringLiteral("postgres/database"), QStringLiteral("tervane")).toString();
    // Unlike host and database, the user has no default and stays empty when the key is missing.
    settings.user = ini.value(QStringLiteral("postgres/user")).toString();
    return settings;
}

namespace WorkstationSettings {

QString value(const QString &key, const QString &fallback)
{
    QSettings ini(AliasSettings::settingsFile(), QSettings::IniFormat);
    // The fallback is returned only when the key is absent; a key that is present but empty
    // returns the empty string.
    return ini.value(key, fallback).toString();
}

void setValue(const QString &key, const QString &value)
{
    QSettings ini(AliasSettings::settingsFile(), QSettings::IniFormat);
    // QSettings writes its changes back when it is destroyed, so the value reaches the file when
    // ini leaves scope here.
    ini.setValue(key, value);
}

QString exportFolder()
{
    return value(QStringLiteral("pastas/exportacao"),
                 platformFolder(QStringLiteral("C:/Tervane"), QStringLiteral("Export")));
}

QString backupFolder()
{
    return value(QStringLiteral("pastas/backup"),
                 platformFolder(QStringLiteral("C:/Backup/KLV"), QStringLiteral("Backup/KLV")));
}

QString postalCodeState()
{
    return value(QStringLiteral("enderecos/uf"), QStringLiteral("RJ"));
}

QString initialPassword()
{
    return value(QStringLiteral("usuarios/senhaInicial"), QStringLiteral("4827"));
}

}
