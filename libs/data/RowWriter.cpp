/*
 * Runs every row write of a cursor inside a WriteGuard. The guard takes the table's write lock
 * from the database's lock manager. It then either joins an open session Transaction through a
 * savepoint or opens a transaction of its own. finish() commits or rolls back, then releases the
 * lock, and bumps a per-Database write count kept in a process-wide map behind a mutex. RowWriter
 * builds INSERT, UPDATE and DELETE statements with positional placeholders and runs each through
 * guarded(), which turns a refused lock, a failed statement or a refused commit into m_error.
 */
#include "data/RowWriter.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Condition.h"
#include "data/Schema.h"
#include "data/SchemaNames.h"
#include "data/Transaction.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace Data {

const QString RowWriter::TableLocked = QStringLiteral("Tabela bloqueada por outro usuário.");
const QString RowWriter::RecordGone = QStringLiteral("Registro foi excluído por outro usuário.");

namespace {

const QString KeyViolation = QStringLiteral("Violação de chave.");

// Shared by every thread that writes; the map is keyed by the Database's address.
QMutex writesMutex;
QHash<const Database *, quint64> writesBySession;

void countWrite(const Database &database)
{
    const QMutexLocker lock(&writesMutex);
    // operator[] creates a missing entry as zero, so a session's first stored write makes its
    // count 1.
    ++writesBySession[&database];
}

void setText(QString *target, const QString &text)
{
    if (target)
        *target = text;
}

}

WriteGuard::WriteGuard(Database &database, const QString &lockName, LockManager::Owner owner)
    : m_database(database)
    , m_lockName(lockName)
    , m_owner(owner)
{}

WriteGuard::~WriteGuard()
{
    // A guard whose owner returned before finish() rolls back here; after a finish() this is a
    // no-op, because m_begun is already false.
    finish(false);
}

bool WriteGuard::begin(QString *why)
{
    // The lock comes first; when it is refused, m_begun stays false and neither finish() nor the
    // destructor touches the connection.
    if (!m_database.locks().tryBeginWrite(m_lockName, m_owner, why))
        return false;
    m_begun = true;
    // Inside a Transaction of the session the write joins it and is committed with it.
    if (Transaction::isOpen(m_database))
        m_savepoint = Transaction::markWrite(m_database);
    else
        m_ownTransaction = m_database.connection().transaction();
    // m_ownTransaction is false when the driver refused transaction(), and finish() then neither
    // commits nor rolls back.
    return true;
}

bool WriteGuard::finish(bool written, QString *error)
{
    if (!m_begun)
        return false;
    // Cleared before any work, so a second call, such as the destructor's, returns false at once.
    m_begun = false;
    QSqlDatabase connection = m_database.connection();
    // A refused commit turns the write into a failure: the rollback below runs, and the engine's
    // text goes to error.
    if (written && m_ownTransaction && !connection.commit()) {
        setText(error, connection.lastError().text());
        written = false;
    }
    if (!written && m_ownTransaction)
        connection.rollback();
    // The savepoint is closed either way; endWrite keeps or undoes it according to written.
    if (m_savepoint)
        Transaction::endWrite(m_database, written);
    m_ownTransaction = m_savepoint = false;
    // The lock is released only after the commit or rollback has run.
    m_database.locks().endWrite(m_lockName, m_owner);
    // Only stored writes are counted; sessionWrites() reads this count.
    if (written)
        countWrite(m_database);
    return written;
}

RowWriter::RowWriter(Database &database, const TableDef &table, LockManager::Owner owner)
    : m_database(database)
    , m_table(table)
    , m_lockName(SchemaNames::table(table))
    , m_owner(owner)
{}

QString RowWriter::insertStatement(const Dialect &dialect, const QString &table, const QStringList &columns,
                                   const QString &returningColumn)
{
    QString sql;
    if (columns.isEmpty()) {
        // With no columns given, for example only an auto-increment field, every column takes its
        // default.
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(SchemaNames::quoted(table));
    } else {
        QStringList names;
        for (const QString &column : columns)
            names.append(SchemaNames::quoted(column));
        // Two columns give "(a, b) VALUES (?, ?)", each name passed through SchemaNames::quoted.
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(SchemaNames::quoted(table), names.join(QLatin1String(", ")),
                       QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", ")));
    }
    return returningColumn.isEmpty() ? sql : sql + dialect.returningClause(returningColumn);
}

quint64 RowWriter::sessionWrites(const Database &database)
{
    const QMutexLocker lock(&writesMutex);
    return writesBySession.value(&database);
}

DataError RowWriter::lockRefused(const QString &why)
{
    // An empty or standard text means another owner holds the lock; any other text is the
    // session's own failure.
    if (why.isEmpty() || why == TableLocked)
        return {DataError::Kind::Locked, TableLocked};
    return {DataError::Kind::Engine, why};
}

bool RowWriter::fail(DataError::Kind kind, const QString &text)
{
    // PostgreSQL quotes the whole refused row, password hashes included; the reason is enough.
    static const QRegularExpression failingRow(
        QStringLiteral("\\n?DETAIL:\\s+Failing row contains.*?(?=\\n\\(\\w{5}\\)|$)"),
        QRegularExpression::DotMatchesEverythingOption);
    m_error = {kind, QString(text).remove(failingRow)};
    return false;
}

bool RowWriter::statementFailed(const QSqlQuery &statement)
{
    // Key violations get the fixed text instead of the engine's message.
    if (m_database.dialect().isKeyViolation(statement.lastError()))
        return fail(DataError::Kind::KeyViolation, KeyViolation);
    return fail(DataError::Kind::Engine, statement.lastError().text());
}

bool RowWriter::guarded(const std::function<bool()> &write)
{
    // Reset so that lastError() tells only about this write.
    m_error = {};
    WriteGuard guard(m_database, m_lockName, m_owner);
    QString why;
    if (!guard.begin(&why)) {
        m_error = lockRefused(why);
        return false;
    }
    // A false result means the callback has already set m_error through fail().
    const bool written = write();
    // finish() returns false with written true only when the commit was refused, and why then
    // holds the engine's text.
    if (!guard.finish(written, &why) && written)
        return fail(DataError::Kind::Engine, why);
    return written;
}

QString RowWriter::keyWhere(const QVariantList &key, QVariantList *binds) const
{
    return ConditionBuilder(m_table, m_database.dialect()).sql(Condition::key(SchemaNames::keyColumns(m_table), key), binds);
}

bool RowWriter::insert(const QVariantMap &values, QVariantList *key)
{
    const Dialect &dialect = m_database.dialect();
    const QList<Schema::ColumnValue> columns = Schema::columnValues(dialect, m_table, values);
    // The first auto-increment field the caller left out; a field given a value is inserted with
    // that value.
    const FieldDef *counter = nullptr;
    for (const FieldDef &field : m_table.fields) {
        if (field.type == FieldType::AutoInc && !values.contains(field.name)) {
            counter = &field;
            break;
        }
    }
    QString returning;
    // The hidden key is read back first; a counter is read back only when it belongs to the
    // primary key, so a counter outside the key is numbered but never read.
    if (m_table.hasHiddenKey())
        returning = QLatin1String(SchemaNames::HiddenKey);
    else if (counter && m_table.primaryKey.contains(counter->name, Qt::CaseInsensitive))
        returning = SchemaNames::column(counter->name);
    QStringList names;
    for (const Schema::ColumnValue &c : columns)
        names.append(c.column);
    const QString table = SchemaNames::table(m_table);
    const QString sql = insertStatement(dialect, table, names, returning);

    // Made before the transaction so that it is freed after the rollback of a refused write.
    QSqlQuery statement(m_database.connection());
    return guarded([&] {
        if (!statement.prepare(sql))
            return statementFailed(statement);
        for (qsizetype i = 0; i < columns.size(); ++i)
            statement.bindValue(int(i), columns.at(i).value);
        if (!statement.exec())
            return statementFailed(statement);
        const QVariant assigned = returning.isEmpty() ? QVariant()
                                                      : dialect.insertedValue(m_database.connection(), statement,
                                                                              table, returning);
        // Releases the statement's result before the guard commits.
        statement.finish();
        key->clear();
        // The key is built in primaryKey order: the assigned number for the counter, and the
        // storage form of the given value for every other field. This keeps it equal to the stored
        // key.
        if (m_table.hasHiddenKey()) {
            key->append(assigned);
        } else {
            for (const QString &field : m_table.primaryKey) {
                const FieldDef *def = m_table.field(field);
                const bool numbered = !returning.isEmpty() && def == counter;
                key->append(numbered ? assigned : Schema::storageValue(dialect, *def, values.value(def->name)));
            }
        }
        // A null part, such as a key field not given or no value read back, fails the write, and
        // the guard then rolls the insert back.
        for (const QVariant &part : std::as_const(*key)) {
            if (part.isNull())
                return fail(DataError::Kind::Engine, QStringLiteral("A tabela não devolveu a chave do registro."));
        }
        return true;
    });
}

bool RowWriter::update(const QVariantList &key, const QVariantMap &values, QVariantList *newKey)
{
    const Dialect &dialect = m_database.dialect();
    *newKey = key;
    if (!m_table.hasHiddenKey()) {
        for (qsizetype i = 0; i < m_table.primaryKey.size(); ++i) {
            const FieldDef *def = m_table.field(m_table.primaryKey.at(i));
            if (values.contains(def->name))
                (*newKey)[i] = Schema::storageValue(dialect, *def, values.value(def->name));
        }
    }
    const QList<Schema::ColumnValue> columns = Schema::columnValues(dialect, m_table, values);
    QStringList sets;
    QVariantList binds;
    for (const Schema::ColumnValue &c : columns) {
        sets.append(SchemaNames::quoted(c.column) + QLatin1String(" = ?"));
        binds.append(c.value);
    }
    // The WHERE clause uses the old key. keyWhere appends its binds after the SET values, matching
    // the order of the placeholders.
    const QString sql = QLatin1String("UPDATE ") + SchemaNames::quoted(SchemaNames::table(m_table))
                        + QLatin1String(" SET ") + sets.join(QLatin1String(", ")) + QLatin1String(" WHERE ")
                        + keyWhere(key, &binds);

    QSqlQuery statement(m_database.connection());
    return guarded([&] {
        // A post without a changed field still passes the table's write lock, and writes nothing.
        if (columns.isEmpty())
            return true;
        if (!run(statement, sql, binds))
            return false;
        // No row matched the key, so the update is reported as a gone record and the guard rolls
        // it back.
        if (statement.numRowsAffected() == 0)
            return fail(DataError::Kind::Engine, RecordGone);
        return true;
    });
}

bool RowWriter::remove(const QVariantList &key)
{
    QVariantList binds;
    const QString sql = QLatin1String("DELETE FROM ") + SchemaNames::quoted(SchemaNames::table(m_table))
                        + QLatin1String(" WHERE ") + keyWhere(key, &binds);
    QSqlQuery statement(m_database.connection());
    return guarded([&] {
        // Unlike update, deleting a key that matches no row is not an error.
        return run(statement, sql, binds);
    });
}

bool RowWriter::run(QSqlQuery &statement, const QString &sql, const QVariantList &binds)
{
    if (!statement.prepare(sql))
        return statementFailed(statement);
    // Binds are taken by position, in the order the placeholders appear in sql.
    for (qsizetype i = 0; i < binds.size(); ++i)
        statement.bindValue(int(i), binds.at(i));
    if (!statement.exec())
        return statementFailed(statement);
    return true;
}

} // namespace Data
