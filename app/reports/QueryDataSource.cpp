/*
 * Walks a Query forward through a buffer of at most BatchSize rows. first() reruns the query and
 * fill() reads the next batch, runs the join over it and resets the position. next() advances and
 * refills when a batch is used up, so eof() holds once a fill yields nothing. Failures are kept in
 * m_error for open() and lastError(). PatientLookup serves joins with one Clientes query per set
 * of codes.
 */
#include "reports/QueryDataSource.h"

#include "data/Query.h"

using namespace Data;

namespace {
// Rows read ahead per batch: a lookup then costs one query per batch instead of one per row.
constexpr int BatchSize = 200;
}

QueryDataSource::QueryDataSource(Database &database, const QString &table)
    : m_query(std::make_unique<Query>(database, table))
{
}

QueryDataSource::~QueryDataSource() = default;

bool QueryDataSource::open(QString *error)
{
    first();
    if (m_error.isEmpty())
        return true;
    if (error)
        *error = m_error;
    return false;
}

void QueryDataSource::first()
{
    m_batch.clear();
    m_position = 0;
    m_rowsRead = 0;
    m_error.clear();
    // A failed exec marks the query done, so fill() reads nothing and the source is at eof with
    // the error kept.
    m_queryDone = !m_query->exec(&m_error);
    fill();
}

void QueryDataSource::fill()
{
    m_batch.clear();
    m_position = 0;
    // With 450 rows, the batches hold 200, 200 and 50 rows, then a fill finds none.
    while (!m_queryDone && m_batch.size() < BatchSize) {
        if (m_query->next()) {
            m_batch.append(m_fields.isEmpty() ? m_query->values() : selectedValues());
        } else {
            m_queryDone = true;
            // The normal end and a read failure both stop here; the error is empty only on the
            // normal end.
            m_error = m_query->lastError();
        }
    }
    // The join runs only on a non-empty batch. If it fails, the batch is cleared so the walk ends
    // at once with the join's error.
    if (m_join && !m_batch.isEmpty() && !m_join(m_batch, &m_error)) {
        m_batch.clear();
        m_queryDone = true;
    }
}

QVariantMap QueryDataSource::selectedValues() const
{
    QVariantMap row;
    for (const QString &field : m_fields)
        row.insert(field, m_query->value(field));
    return row;
}

bool QueryDataSource::eof() const
{
    return m_position >= m_batch.size();
}

void QueryDataSource::next()
{
    if (eof())
        return;
    // Only steps off a real row count, so a next() at eof leaves the total unchanged.
    ++m_rowsRead;
    if (++m_position == m_batch.size())
        fill();
}

QVariant QueryDataSource::value(const QString &field) const
{
    return eof() ? QVariant() : m_batch.at(m_position).value(field);
}

PatientLookup::PatientLookup(Database &database, QStringList fields)
    : m_database(database)
    , m_fields(std::move(fields))
{
}

bool PatientLookup::fetch(const QList<qint64> &codes, QString *error)
{
    m_rows.clear();
    // No codes means no query: the lookup stays empty and succeeds.
    if (codes.isEmpty())
        return true;
    QList<Condition> wanted;
    for (qint64 code : codes)
        wanted.append(Condition::equals(QStringLiteral("CodCliente"), code));
    Query query(m_database, QStringLiteral("Clientes"));
    // One equality per code, combined into a single alternative: 200 distinct codes become one
    // query with 200 alternatives.
    query.where(Condition::anyOf(wanted));
    if (!query.exec(error))
        return false;
    while (query.next()) {
        QVariantMap row;
        for (const QString &field : m_fields)
            row.insert(field, query.value(field));
        // Rows are keyed by CodCliente; a repeated key keeps the later row.
        m_rows.insert(query.value(QStringLiteral("CodCliente")).toLongLong(), row);
    }
    if (query.lastError().isEmpty())
        return true;
    if (error)
        *error = query.lastError();
    return false;
}

QVariant PatientLookup::value(qint64 code, const QString &field) const
{
    // An unknown code yields an empty map, whose value() is an invalid QVariant.
    return m_rows.value(code).value(field);
}
