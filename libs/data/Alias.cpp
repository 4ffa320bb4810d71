#include "data/Alias.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString ExportFolderKey = QStringLiteral("pastas/exportacao");
const QString BackupFolderKey = QStringLiteral("pastas/backup");
const QString PostalCodeStateKey = QStringLiteral("enderecos/uf");
const QString InitialPasswordKey = QStringLiteral("usuarios/senhaInicial");

bool written(QSettings &ini)
{
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool hasTervaneHome()
{
    return !qEnvironmentVariableIsEmpty("TERVANE_HOME");
}

QString underHome(const QString &relative)
{
    return QDir::cleanPath(AliasSettings::homeFolder() + QLatin1Char('/') + relative);
}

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
    const QString backend = ini.value(QStringLiteral("backend")).toString().trimmed();
    settings.backend = backend.compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0
                           ? Backend::Postgres
                           : Backend::Sqlite;
    const QString directory = ini.value(QStringLiteral("sqlite/directory")).toString().trimmed();
    settings.dataDirectory = directory.isEmpty() ? defaultDataDirectory() : QDir::cleanPath(directory);
    settings.host = ini.value(QStringLiteral("postgres/host"), QStringLiteral("localhost")).toString();
    bool portOk = false;
    const int port = ini.value(QStringLiteral("postgres/port")).toInt(&portOk);
    if (portOk && port > 0 && port < 65536)
        settings.port = port;
    settings.database = ini.value(QStringLiteral("postgres/database"), QStringLiteral("tervane")).toString();
    settings.user = ini.value(QStringLiteral("postgres/user")).toString();
    return settings;
}

// Both locations are kept, so switching back finds the other one's values again.
bool AliasSettings::save() const
{
    QSettings ini(settingsFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("backend"),
                 backend == Backend::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"));
    ini.setValue(QStringLiteral("sqlite/directory"), QDir::cleanPath(dataDirectory));
    ini.setValue(QStringLiteral("postgres/host"), host);
    ini.setValue(QStringLiteral("postgres/port"), port);
    ini.setValue(QStringLiteral("postgres/database"), database);
    ini.setValue(QStringLiteral("postgres/user"), user);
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

QString initialPassword()
{
    return value(InitialPasswordKey, QStringLiteral("4827"));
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
    return setValue(InitialPasswordKey, password);
}

}
