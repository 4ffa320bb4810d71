/*
 * Builds one SELECT over a table from a condition and an order, runs it forward-only, and hands
 * out the rows one at a time, each value converted by the dialect. Calls go where() and orderBy(),
 * then exec(), then next() until false, with value() or values() read between. count() runs the
 * same filter on the session connection without ordering it. Where the dialect asks for a separate
 * read connection, exec() reuses one left open by an earlier listing of the same session or clones
 * a new one, and finish() puts it back in a per-session idle list of at most two.
 */
#include "data/Query.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/SchemaNames.h"

#include <QAtomicInt>
#include <QHash>
#include <QSqlError>
#include <QSqlRecord>

#include <utility>

namespace Data {

using namespace SchemaNames;

// An unknown table keeps its name and leaves m_known false, so buildFilter() reports it and both
// exec() and count() fail.
Query::Query(Database &database, const QString &table)
    : m_database(database)
    , m_query(database.connection())
{
    if (const TableDef *def = Catalog::table(table)) {
        m_table = *def;
    } else {
        m_known = false;
        m_table.name = table;
    }
}

// The given definition is used as it is, without a catalogue check.
Query::Query(Database &database, const TableDef &table)
    : m_database(database)
    , m_table(table)
    , m_query(database.connection())
{}

Query::~Query()
{
    // Hands a borrowed read connection back to the idle list, or drops it.
    finish();
}

Query &Query::orderBy(const QStringList &fields, Qt::SortOrder order)
{
    // Every field in one call takes the same direction, and later calls append. For example,
    // orderBy({"A"}) and then orderBy({"B"}, Qt::DescendingOrder) sorts by A ascending, then by B
    // descending.
    for (const QString &field : fields) {
        m_order.append(field);
        m_descending.append(order == Qt::DescendingOrder);
    }
    return *this;
}

Query &Query::where(const Condition &condition)
{
    m_condition = condition;
    return *this;
}

// Always returns false, so a caller can return the result directly.
bool Query::fail(const QString &text, QString *error)
{
    m_error = text;
    if (error)
        *error = text;
    return false;
}

// Adds a WHERE clause with placeholders, and bound receives their values in placeholder order. An
// empty condition adds nothing and succeeds.
bool Query::buildFilter(QString *sql, QVariantList *bound)
{
    if (!m_known) {
        m_error = QStringLiteral("A tabela %1 não existe.").arg(m_table.name);
        return false;
    }
    if (m_condition.isEmpty())
        return true;
    ConditionBuilder builder(m_table, m_database.dialect());
    const QString filter = builder.sql(m_condition, bound);
    if (!builder.error().isEmpty()) {
        m_error = builder.error();
        return false;
    }
    *sql += QLatin1String(" WHERE ") + filter;
    return true;
}

bool Query::run(QSqlQuery &query, const QSqlDatabase &connection, const QString &select, bool ordered)
{
    QString sql = select + QLatin1String(" FROM ") + quoted(SchemaNames::table(m_table));
    QVariantList bound;
    if (!buildFilter(&sql, &bound))
        return false;
    // Blanks first in ascending order on both backends, as the cursors read; the key makes the
    // order total.
    const Dialect &dialect = m_database.dialect();
    // Key columns the order does not name are appended after the requested terms, so rows with
    // equal sort values still come in one fixed order.
    const QStringList keys = keyColumns(m_table);
    QStringList terms;
    QStringList used;
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        const FieldDef *def = m_table.field(m_order.at(i));
        if (!def) {
            m_error = QStringLiteral("A tabela %1 não tem o campo \"%2\".").arg(m_table.name, m_order.at(i));
            return false;
        }
        // A column is recorded in used under the name that is actually sorted on, so a key the
        // caller already ordered by is not repeated.
        const QString column = hasFoldColumn(m_table, def->name) ? foldColumn(def->name) : SchemaNames::column(def->name);
        used.append(column);
        terms.append(dialect.orderTerm(quoted(column), m_descending.at(i), !keys.contains(column)));
    }
    for (const QString &key : keys) {
        if (!used.contains(key))
            terms.append(dialect.orderTerm(quoted(key), false, false));
    }
    // count() passes false here, because an order does not change how many rows there are.
    if (ordered)
        sql += QLatin1String(" ORDER BY ") + terms.join(QLatin1String(", "));
    // A fresh forward-only query on the chosen connection does not cache the rows it has already
    // read.
    query = QSqlQuery(connection);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        m_error = query.lastError().text();
        return false;
    }
    for (const QVariant &value : bound)
        query.addBindValue(value);
    if (!query.exec()) {
        m_error = query.lastError().text();
        return false;
    }
    return true;
}

namespace {

// Read connections of a session that a finished listing left open, for the next one: opening a
// connection costs the server a start-up and an authentication, more than a short listing itself.
constexpr int KeptReadConnections = 2;

// A single process-wide map from a session connection name to the names of its idle read
// connections.
QHash<QString, QStringList> &idleReadConnections()
{
    static QHash<QString, QStringList> idle;
    return idle;
}

// Passing false to database() looks the connection up without opening it again, just to close it
// before removal.
void dropConnection(const QString &name)
{
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

}

void Query::closeReadConnections(const QString &sessionConnection)
{
    // take() also removes the session's entry, so the next listing of that session starts with an
    // empty list.
    for (const QString &name : idleReadConnections().take(sessionConnection))
        dropConnection(name);
}

bool Query::openReadConnection(QSqlDatabase *connection)
{
    const QSqlDatabase session = m_database.connection();
    // Where a pending result survives other statements, rows are read on the session itself.
    // m_ownConnection stays empty, so finish() leaves the session alone.
    if (!m_database.dialect().readsNeedOwnConnection()) {
        *connection = session;
        return true;
    }
    QStringList &idle = idleReadConnections()[session.connectionName()];
    // The most recently kept connection is tried first. One that has closed in the meantime is
    // dropped, and the next one is tried.
    while (!idle.isEmpty()) {
        m_ownConnection = idle.takeLast();
        *connection = QSqlDatabase::database(m_ownConnection, false);
        if (connection->isOpen())
            return true;
        *connection = QSqlDatabase();
        // exchange() clears the member, so a later finish() cannot put this name back in the list.
        dropConnection(std::exchange(m_ownConnection, QString()));
    }
    static QAtomicInt counter;
    // The counter is atomic and shared by every query, so names stay unique. A session named
    // "main" yields "main-query-1", then "main-query-2".
    m_ownConnection = QStringLiteral("%1-query-%2").arg(session.connectionName()).arg(counter.fetchAndAddRelaxed(1) + 1);
    *connection = QSqlDatabase::cloneDatabase(session, m_ownConnection);
    if (connection->open())
        return true;
    m_error = connection->lastError().text();
    *connection = QSqlDatabase();
    // The clone never opened, so finish() removes it instead of keeping it.
    finish();
    return false;
}

// The query goes before its connection: the driver then reads out what is left of a half-read
// result row by row and frees the prepared statement on a live connection, which then waits for the
// next listing (or closes, when enough wait already or it failed).
void Query::finish()
{
    // A connection whose last statement failed is never kept for reuse.
    const bool failed = m_query.lastError().isValid();
    m_query = QSqlQuery(m_database.connection());
    if (m_ownConnection.isEmpty())
        return;
    const QString name = std::exchange(m_ownConnection, QString());
    QStringList &idle = idleReadConnections()[m_database.connection().connectionName()];
    // A connection is kept only if it is still open and fewer than two are waiting. With two
    // already idle, a third is dropped.
    if (!failed && idle.size() < KeptReadConnections && QSqlDatabase::database(name, false).isOpen())
        idle.append(name);
    else
        dropConnection(name);
}

bool Query::exec(QString *error)
{
    // A second exec() on the same object first releases the run before it.
    finish();
    m_error.clear();
    m_columns.clear();
    QSqlDatabase connection;
    if (!openReadConnection(&connection))
        return fail(m_error, error);
    const bool ran = run(m_query, connection, QStringLiteral("SELECT *"), true);
    // The local handle is let go at once, so finish() later finds no other copy of the connection
    // in use when it removes it.
    connection = QSqlDatabase();
    if (!ran) {
        finish();
        return fail(m_error, error);
    }
    // Each field, in table order, maps to its result column. A field missing from the result maps
    // to -1, and valueAt() then gives no value.
    const QSqlRecord record = m_query.record();
    for (const FieldDef &field : m_table.fields)
        m_columns.append(record.indexOf(SchemaNames::column(field.name)));
    return true;
}

bool Query::next()
{
    // Before exec() or after finish() the query is inactive, so reading stops at once.
    if (!m_query.isActive())
        return false;
    if (m_query.next())
        return true;
    // The end of the rows and a failed read look alike to the caller, unless the failure is kept.
    if (m_query.lastError().isValid())
        m_error = m_query.lastError().text();
    // The borrowed connection goes back at the end of the rows, not at destruction, so the next
    // listing can reuse it.
    finish();
    return false;
}

QVariant Query::value(const QString &field) const
{
    // Names match regardless of case, and the first field that matches is used.
    for (qsizetype i = 0; i < m_table.fields.size(); ++i) {
        if (m_table.fields.at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            return valueAt(i);
    }
    return QVariant();
}

QVariant Query::valueAt(qsizetype fieldIndex) const
{
    const int column = m_columns.value(fieldIndex, -1);
    // The result is invalid when the field is not in the result or there is no current row.
    if (column < 0 || !m_query.isValid())
        return QVariant();
    // The stored value becomes the field's declared program type.
    return m_database.dialect().fromStorage(m_table.fields.at(fieldIndex).type, m_query.value(column));
}

QVariantMap Query::values() const
{
    QVariantMap row;
    // The keys are the catalogue's field names. QVariantMap keeps them sorted by name, not in
    // table order.
    for (qsizetype i = 0; i < m_table.fields.size(); ++i)
        row.insert(m_table.fields.at(i).name, valueAt(i));
    return row;
}

int Query::count(QString *error)
{
    m_error.clear();
    // Counting always uses the session connection and never borrows a read connection.
    QSqlQuery counting(m_database.connection());
    if (!run(counting, m_database.connection(), QStringLiteral("SELECT COUNT(*)"), false) || !counting.next()) {
        if (m_error.isEmpty())
            m_error = counting.lastError().text();
        fail(m_error, error);
        return -1;
    }
    return counting.value(0).toInt();
}

} // namespace Data
