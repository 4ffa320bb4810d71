#pragma once

#include "data/Alias.h"
#include "data/DataError.h"
#include "data/TableDef.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace Data {
class Database;
}
class TableEngine;

// How many fields and indexes a table-creation descriptor needs.
struct DescriptorCounts
{
    int fields = 0;
    int indexes = 0;
};

// What a table is rebuilt into. The caller sizes the arrays from DescriptorCounts; filling checks
// that they fit the table.
struct TableDescriptor
{
    QString tableName;
    DescriptorCounts counts;
    QList<Data::FieldDef> fields;
    QList<Data::IndexDef> indexes;
    QStringList primaryKey;
};

// Verification and repair of the tables of one data location, one table at a time. Work goes
// through sessions named by handles. A table is verified and rebuilt under its exclusive write lock,
// so nobody writes to it meanwhile; a table that another program holds is refused at once.
// Every call answers with the data layer's error, None meaning success.
class TableUtility
{
public:
    using Handle = quint16;
    // Share done of the current phase (0-100) and the phase.
    using Progress = std::function<void(int percent, int phase)>;

    enum Phase { Header = 0, Indexes = 1, Data = 2, Rebuild = 8 };

    // Error levels of verifyTable().
    enum Level {
        NoErrors = 0,      // nothing found
        Repairable = 1,    // something found, but every row reads: the rebuild repairs it whole
        NotCompleted = 2,  // the check could not run to its end
        CheckManually = 3, // rows that cannot be read: the rebuild keeps the readable ones
        CannotRebuild = 4, // the stored table differs from its layout: a rebuild would lose columns
    };

    explicit TableUtility(const Data::AliasSettings &settings);
    ~TableUtility();
    TableUtility(const TableUtility &) = delete;
    TableUtility &operator=(const TableUtility &) = delete;

    Data::DataError init(Handle *handle);
    Data::DataError exit(Handle handle);

    // The tables of the location, in the catalogue's order. An empty location has none.
    Data::DataError tableNames(Handle handle, QStringList *names);

    Data::DataError verifyTable(Handle handle, const QString &table, int *errorLevel);
    // What the last verification of the table found, one line per finding.
    QStringList findings() const { return m_findings; }

    Data::DataError descriptorCount(Handle handle, const QString &table, DescriptorCounts *counts);
    Data::DataError fillDescriptor(Handle handle, TableDescriptor *descriptor, const QString &table);
    // Rebuilds the table into a fresh copy with its indexes and packs the location. The first rebuild of
    // a run keeps a dated copy of the database file beside it before changing anything. The old rows
    // (on SQLite also those read straight from pages that the table's damaged tree no longer reaches)
    // are kept first in the backup work table; rows that repeat a unique key go to the key-violation work
    // table, rows that cannot be read to the problem work table. The work tables are named after the
    // given names and the table.
    Data::DataError rebuildTable(Handle handle, const QString &table, const QString &backupTable,
                                 const QString &keyViolationTable, const QString &problemTable,
                                 const TableDescriptor &descriptor);

    // What the last rebuild found worth telling beyond success: the copy of the database kept before
    // the first rebuild, rows read straight from the pages.
    QString rebuildSummary() const { return m_rebuildSummary; }
    // A new run: its first rebuild keeps a new copy of the database first.
    void startRun() { m_copyKept = false; }

    // Installs the progress callback; an empty one removes it.
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Physical name of a work table: "Backup.Db" for table "Clientes" gives "tv_backup_clientes".
    static QString workTableName(const QString &givenName, const Data::TableDef &table);

private:
    struct Session
    {
        std::unique_ptr<Data::Database> database; // none for an empty location
    };

    Data::DataError session(Handle handle, Session **found);
    // The open session of a handle and a catalogue table present in it.
    Data::DataError tableOf(Handle handle, const QString &table, Session **found, const Data::TableDef **definition);
    // Runs the work while holding the table's exclusive write lock.
    Data::DataError whileLocked(Session &session, const Data::TableDef &table,
                                const std::function<Data::DataError()> &work);
    void report(int percent, int phase) const;

    Data::AliasSettings m_settings;
    std::map<Handle, Session> m_sessions;
    Handle m_lastHandle = 0;
    bool m_databaseFound = false;
    Progress m_progress;
    QStringList m_findings;
    QString m_rebuildSummary;
    bool m_copyKept = false;
};
