#pragma once

#include "data/DataError.h"
#include "data/LockManager.h"
#include "data/TableDef.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QSqlQuery;

namespace Data {

class Database;
class Dialect;

// One write from its start to its end: the table's write lock, then a transaction of its own, or,
// when the session has a Transaction open, a savepoint in it, so that a refused statement is undone
// alone and the session's transaction stays usable. finish() commits or rolls back exactly once; a
// guard left without finish() rolls back.
class WriteGuard
{
public:
    WriteGuard(Database &database, const QString &lockName, LockManager::Owner owner);
    ~WriteGuard();
    WriteGuard(const WriteGuard &) = delete;
    WriteGuard &operator=(const WriteGuard &) = delete;

    // False when the write lock is refused; why: the lock manager's text (empty: another owner's lock).
    bool begin(QString *why);
    // Keeps the write (written) or undoes it; true when it is stored. error: the engine's text of a
    // refused commit.
    bool finish(bool written, QString *error = nullptr);

private:
    Database &m_database;
    const QString m_lockName;
    const LockManager::Owner m_owner;
    bool m_begun = false;
    bool m_ownTransaction = false;
    bool m_savepoint = false;
};

// Writes the rows of one table by their stored key (the hidden key, or the primary key columns, as
// KeysetReader reads them): every INSERT, UPDATE and DELETE of the cursors, each inside a WriteGuard.
// Values come by field name as the program's types and are bound, never pasted.
class RowWriter
{
public:
    RowWriter(Database &database, const TableDef &table, LockManager::Owner owner);

    // A new row; an auto-increment field left out is numbered by the table. key: the new row's.
    bool insert(const QVariantMap &values, QVariantList *key);
    // Sets the given fields of the row with this key; newKey: the row's key afterwards (a key field
    // may have changed). A row that is gone is an error.
    bool update(const QVariantList &key, const QVariantMap &values, QVariantList *newKey);
    bool remove(const QVariantList &key);

    DataError lastError() const { return m_error; }

    // INSERT of the physical columns with positional placeholders; returningColumn, when given, is
    // the auto-assigned column that Dialect::insertedValue() reads afterwards.
    static QString insertStatement(const Dialect &dialect, const QString &table, const QStringList &columns,
                                   const QString &returningColumn = QString());

    // The error of a refused table write lock: another owner's lock (why empty or TableLocked), or
    // the session itself failing, told as what it is (a lost connection must not read as a lock).
    static DataError lockRefused(const QString &why);

    // How many writes the session has stored so far (a count read before a write may be stale).
    static quint64 sessionWrites(const Database &database);

    static const QString TableLocked;
    static const QString RecordGone;

private:
    bool guarded(const std::function<bool()> &write);
    bool statementFailed(const QSqlQuery &statement);
    // Prepares, binds and runs one statement; false with the engine's error.
    bool run(QSqlQuery &statement, const QString &sql, const QVariantList &binds);
    bool fail(DataError::Kind kind, const QString &text);
    QString keyWhere(const QVariantList &key, QVariantList *binds) const;

    Database &m_database;
    const TableDef m_table;
    const QString m_lockName;
    const LockManager::Owner m_owner;
    DataError m_error;
};

} // namespace Data
