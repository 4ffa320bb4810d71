/*
 * Batches generated rows into multi-row INSERTs. The constructor resolves each field, places a
 * fold column after every folded field, derives rows per statement from a budget of bound values
 * and prepares the full-size statement once. add() stores converted values in m_pending and writes
 * a full batch when one fills. finish() prepares a statement sized for the rows left. Any error is
 * kept in m_error and makes later calls return false.
 */
#include "BulkInserter.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/SchemaNames.h"

#include <QSqlError>

using namespace Data;

namespace {

// Values bound per statement. Qt's SQLite driver looks each placeholder up by name, which costs
// more the more a statement has; PostgreSQL gains from fewer round trips.
int valuesPerStatement(AliasSettings::Backend backend)
{
    return backend == AliasSettings::Backend::Postgres ? 6000 : 250;
}

}

BulkInserter::BulkInserter(Database &database, const TableDef &table, const QStringList &fields)
    : m_database(database)
    , m_table(table)
    , m_full(database.connection())
{
    // Each field's column is followed by its fold column; add() must append values in exactly this
    // order.
    for (const QString &name : fields) {
        const FieldDef *field = table.field(name);
        Q_ASSERT(field);
        m_fields.append(field);
        m_columns.append(SchemaNames::column(field->name));
        const bool folded = SchemaNames::hasFoldColumn(table, field->name);
        m_folded.append(folded);
        if (folded)
            m_columns.append(SchemaNames::foldColumn(field->name));
    }
    // With 5 columns: SQLite 250/5 = 50 rows, PostgreSQL 6000/5 = 1200; more columns than the
    // budget still gives 1 row.
    m_rowsPerStatement = qMax(1, valuesPerStatement(database.backend()) / int(m_columns.size()));
    m_pending.reserve(m_rowsPerStatement * m_columns.size());
    // A failed prepare is only recorded; add() and finish() then refuse.
    if (!m_full.prepare(statement(m_rowsPerStatement)))
        m_error = m_full.lastError().text();
}

QString BulkInserter::statement(int rows) const
{
    QStringList names;
    for (const QString &column : m_columns)
        names.append(SchemaNames::quoted(column));
    // Three columns give "(?,?,?)", repeated once per row.
    const QString oneRow = u'(' + QStringList(m_columns.size(), QStringLiteral("?")).join(u',') + u')';
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(SchemaNames::quoted(SchemaNames::table(m_table)), names.join(u','),
             QStringList(rows, oneRow).join(u','));
}

bool BulkInserter::add(const QVariantList &values)
{
    if (!m_error.isEmpty())
        return false;
    const Dialect &dialect = m_database.dialect();
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const QVariant stored = Schema::storageValue(dialect, *m_fields.at(i), values.at(i));
        m_pending.append(stored);
        if (m_folded.at(i))
            m_pending.append(stored.isNull() ? QVariant() : QVariant(TextFold::fold(stored.toString())));
    }
    // Nothing is written until a whole batch of rows is pending.
    if (m_pending.size() < m_rowsPerStatement * m_columns.size())
        return true;
    return write(m_full, m_rowsPerStatement);
}

bool BulkInserter::finish()
{
    if (!m_error.isEmpty())
        return false;
    // 120 rows at 50 per statement leave 20 here after two full writes.
    const int rows = int(m_pending.size() / m_columns.size());
    if (rows == 0)
        return true;
    // A separate query is needed because the row count differs from the prepared full statement.
    QSqlQuery rest(m_database.connection());
    if (!rest.prepare(statement(rows))) {
        m_error = rest.lastError().text();
        return false;
    }
    return write(rest, rows);
}

bool BulkInserter::write(QSqlQuery &query, int rows)
{
    const int count = rows * int(m_columns.size());
    // Values are bound by position in column order; pending values are cleared even if exec then
    // fails.
    for (int i = 0; i < count; ++i)
        query.bindValue(i, m_pending.at(i));
    m_pending.clear();
    if (!query.exec()) {
        m_error = query.lastError().text();
        return false;
    }
    return true;
}
