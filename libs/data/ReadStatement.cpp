/*
 * Prepares read statements once and runs them again with new bound values, choosing the engine at
 * prepare(). For SQLite, the statement runs directly on the connection's sqlite3 handle. It
 * converts values in and out the way Qt's driver does, and registers itself in a map of live
 * statements per handle so releaseAll() can finalize them before the connection closes. For any
 * other engine, it wraps a forward-only QSqlQuery. On SQLite, exec() already steps to the first
 * row and holds it as pending, and next() hands out that row before stepping further.
 */
#include "data/ReadStatement.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QUuid>

#include <sqlite3.h>

namespace Data {

// A handle is returned only for the QSQLITE driver. The type-name check confirms the variant holds
// an sqlite3 pointer before the pointer is read out of it.
sqlite3 *sqliteHandle(const QSqlDatabase &connection)
{
    if (connection.driverName() != QLatin1String("QSQLITE") || !connection.driver())
        return nullptr;
    const QVariant handle = connection.driver()->handle();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.data())
                                                                           : nullptr;
}

namespace {

// What Qt's driver binds as NULL: no value, or a null text, date, time or byte array.
bool boundAsNull(const QVariant &value)
{
    if (value.isNull())
        return true;
    // For these types, a variant that is not null can still wrap a null value, which Qt's driver
    // binds as NULL. Any other type, such as int 0 or bool false, binds as a value.
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(value.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(value.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime *>(value.constData())->isNull();
    case QMetaType::QUuid:
        return static_cast<const QUuid *>(value.constData())->isNull();
    default:
        return false;
    }
}

int bindText(sqlite3_stmt *statement, int place, const QString &text)
{
    // The length is in bytes: "abc" gives 3 × 2 = 6. SQLITE_TRANSIENT makes SQLite copy the text,
    // since the UTF-16 buffer belongs to a temporary.
    return sqlite3_bind_text16(statement, place, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

class QueryStatement final : public ReadStatement
{
public:
    explicit QueryStatement(const QSqlDatabase &connection)
        : m_query(connection)
    {
        m_query.setForwardOnly(true);
    }

    bool prepare(const QString &sql) { return m_query.prepare(sql); }
    bool exec(const QVariantList &binds) override
    {
        // QSqlQuery places count from 0.
        for (int i = 0; i < binds.size(); ++i)
            m_query.bindValue(i, binds.at(i));
        if (m_query.exec())
            return true;
        // A failed run is finished, so the query does not hold a result.
        m_query.finish();
        return false;
    }
    bool next() override { return m_query.next(); }
    QVariant value(int column) const override { return m_query.value(column); }
    void finish() override { m_query.finish(); }
    QString lastError() const override { return m_query.lastError().text(); }

private:
    QSqlQuery m_query;
};

class SqliteStatement;

// The statements alive on each SQLite connection, so that they can be finalized before it closes.
struct Registry
{
    // The mutex guards the map in every constructor, destructor and releaseAll().
    QMutex mutex;
    QHash<sqlite3 *, QSet<SqliteStatement *>> statements;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

class SqliteStatement final : public ReadStatement
{
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *statement)
        : m_db(db)
        , m_statement(statement)
    {
        const QMutexLocker lock(&registry().mutex);
        // Registered under its own handle, so releaseAll() for that connection can find it.
        registry().statements[m_db].insert(this);
    }

    ~SqliteStatement() override
    {
        const QMutexLocker lock(&registry().mutex);
        // A statement already released by releaseAll() has left the map along with its handle's
        // entry, so nothing remains to undo.
        if (!m_statement)
            return;
        // Finalizing under the lock keeps releaseAll() from finalizing the same statement at the
        // same time.
        sqlite3_finalize(m_statement);
        auto it = registry().statements.find(m_db);
        if (it != registry().statements.end()) {
            it->remove(this);
            // A handle with no statements left loses its entry, so the map does not keep closed
            // handles.
            if (it->isEmpty())
                registry().statements.erase(it);
        }
    }

    // Called with the registry locked.
    void release()
    {
        // The set this statement belonged to is erased whole by releaseAll(). Later calls see a
        // null statement: exec() reports the closed connection, and next() returns false.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }

    bool exec(const QVariantList &binds) override
    {
        m_error.clear();
        m_pending = false;
        if (!m_statement) {
            m_error = QStringLiteral("A conexão com o banco de dados foi fechada.");
            return false;
        }
        // Reset ends any previous run so the statement can be bound and stepped again.
        sqlite3_reset(m_statement);
        for (int i = 0; i < binds.size(); ++i) {
            // SQLite places count from 1, so the value at index 0 binds to place 1.
            if (const int result = bind(i + 1, binds.at(i)); result != SQLITE_OK)
                return failed(result);
        }
        // Stepping here makes a failing statement fail in exec(). SQLITE_ROW leaves the row
        // pending. SQLITE_DONE succeeds with no rows, and next() then returns false because
        // nothing is pending and m_onRow is false.
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW) {
            m_pending = true;
            m_onRow = false;
            return true;
        }
        m_onRow = false;
        if (result == SQLITE_DONE)
            return true;
        failed(result);
        // After a failure the statement is reset so it can run again.
        sqlite3_reset(m_statement);
        return false;
    }

    bool next() override
    {
        if (!m_statement)
            return false;
        // The first next() after exec() only hands over the row already stepped to.
        if (m_pending) {
            m_pending = false;
            m_onRow = true;
            return true;
        }
        // After the end of the rows or a failure, no further step is taken.
        if (!m_onRow)
            return false;
        const int result = sqlite3_step(m_statement);
        // Only SQLITE_ROW keeps a row current. SQLITE_DONE ends the rows without an error, and any
        // other code also records the message.
        m_onRow = result == SQLITE_ROW;
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            failed(result);
        return m_onRow;
    }

    QVariant value(int column) const override
    {
        if (!m_onRow || !m_statement)
            return {};
        // As Qt's driver gives them.
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                                       sqlite3_column_bytes(m_statement, column)));
        case SQLITE_NULL:
            // A NULL becomes a null variant of type QString, as Qt's driver gives it.
            return QVariant(QMetaType::fromType<QString>());
        default: {
            // The stored UTF-8 read directly: one conversion instead of SQLite's to UTF-16 and a copy.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)));
        }
        }
    }

    void finish() override
    {
        // Resetting ends the run, which releases the statement's read snapshot while the prepared
        // statement stays for the next exec().
        m_pending = m_onRow = false;
        if (m_statement)
            sqlite3_reset(m_statement);
    }

    QString lastError() const override { return m_error; }

private:
    // As Qt's driver binds them.
    int bind(int place, const QVariant &value)
    {
        // Nulls are checked first, so a null QString binds as NULL and not as empty text.
        if (boundAsNull(value))
            return sqlite3_bind_null(m_statement, place);
        switch (value.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return sqlite3_bind_blob(m_statement, place, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        // A bool binds as 0 or 1.
        case QMetaType::Int:
        case QMetaType::Bool:
            return sqlite3_bind_int(m_statement, place, value.toInt());
        case QMetaType::Double:
            return sqlite3_bind_double(m_statement, place, value.toDouble());
        // An unsigned int may exceed int's range, so it binds as 64-bit.
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(m_statement, place, value.toLongLong());
        case QMetaType::QDateTime:
            return bindText(m_statement, place, value.toDateTime().toString(Qt::ISODateWithMs));
        case QMetaType::QTime:
            // A time binds with milliseconds: 9:05 becomes "09:05:00.000". A QDate falls to the
            // default case and binds as its toString() text.
            return bindText(m_statement, place, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
        default:
            return bindText(m_statement, place, value.toString());
        }
    }

    bool failed(int result)
    {
        m_onRow = m_pending = false;
        // The connection's message comes first. If it is empty, the generic text for the result
        // code is used.
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        if (m_error.isEmpty())
            m_error = QString::fromUtf8(sqlite3_errstr(result));
        return false;
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_statement;
    bool m_pending = false; // the first row, stepped to by exec()
    // True while a row is current. value() reads only then.
    bool m_onRow = false;
    QString m_error;
};

}

std::unique_ptr<ReadStatement> ReadStatement::prepare(const QSqlDatabase &connection, const QString &sql, QString *error)
{
    if (sqlite3 *db = sqliteHandle(connection)) {
        sqlite3_stmt *statement = nullptr;
        // A length of -1 reads the text up to its terminator. SQLITE_PREPARE_PERSISTENT tells
        // SQLite the statement will be kept and reused.
        const int result = sqlite3_prepare_v3(db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT,
                                              &statement, nullptr);
        if (result != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(db));
            // SQLite accepts finalizing a null statement, so this holds whether or not a statement
            // was made.
            sqlite3_finalize(statement);
            return nullptr;
        }
        // The constructor registers the statement under db.
        return std::make_unique<SqliteStatement>(db, statement);
    }
    // Any other engine goes through Qt's own query.
    auto statement = std::make_unique<QueryStatement>(connection);
    if (!statement->prepare(sql)) {
        if (error)
            *error = statement->lastError();
        return nullptr;
    }
    return statement;
}

void ReadStatement::releaseAll(const QSqlDatabase &connection)
{
    sqlite3 *db = sqliteHandle(connection);
    if (!db)
        return;
    // The lock is held while finalizing, so no statement's destructor runs in between.
    const QMutexLocker lock(&registry().mutex);
    const auto it = registry().statements.find(db);
    if (it == registry().statements.end())
        return;
    // The objects themselves stay alive with their owners. Their destructors find a null statement
    // and return early.
    for (SqliteStatement *statement : std::as_const(*it))
        statement->release();
    registry().statements.erase(it);
}

} // namespace Data
