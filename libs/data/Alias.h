#pragma once

#include <QString>
#include <QStringList>

namespace Data {

// Where the alias "Tervane" points: read from the workstation's settings file.
// TERVANE_HOME, when set, holds the settings and every default folder (Database, Export, Backup/KLV).
struct AliasSettings
{
    enum class Backend { Sqlite, Postgres };

    Backend backend = Backend::Sqlite;
    QString dataDirectory; // SQLite
    QString host;          // PostgreSQL; the password comes from libpq (PGPASSFILE, ~/.pgpass, PG*)
    int port = 5432;
    QString database;
    QString user;
    // libpq's sslmode: "prefer" (TLS when the server offers it) suits a server on this machine;
    // "verify-full" is what a server across the network needs.
    QString sslMode = QStringLiteral("prefer");

    static AliasSettings load();           // the workstation's settings (defaults when absent)
    bool save() const;                     // false when the settings file cannot be written
    static QString settingsFile();         // the INI file path
    static QString homeFolder();           // TERVANE_HOME or the platform's user data folder
    static QString defaultDataDirectory(); // <home>/Database (C:\Tervane\Database on Windows)
    static QStringList sslModes();          // the values libpq knows, weakest first
};

// Other workstation settings kept in the same file.
namespace WorkstationSettings {
QString value(const QString &key, const QString &fallback = QString());
bool setValue(const QString &key, const QString &value); // false when the file cannot be written
QString exportFolder(); // "Export" under home (C:\Tervane on Windows)
QString backupFolder(); // "Backup/KLV" under home (C:\Backup\KLV on Windows)
QString postalCodeState(); // default "RJ"
// The Argon2id hash of the initial password of new users (of "4827" until one is set). A clear
// password left by an older version is read once and replaced by its hash.
QString initialPasswordHash();
bool setExportFolder(const QString &folder);
bool setBackupFolder(const QString &folder);
bool setPostalCodeState(const QString &state);
bool setInitialPassword(const QString &password); // keeps only the hash of the password in capitals
}

} // namespace Data
