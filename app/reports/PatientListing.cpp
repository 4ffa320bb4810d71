/*
 * Keeps the last selection as a selected flag plus an optional condition. On every call it builds
 * a new Query or QueryDataSource over Clientes in m_order, so the grid and each report walk their
 * own copy of the same selection.
 */
#include "reports/PatientListing.h"

#include "reports/QueryDataSource.h"

using namespace Data;

namespace {
const QString Clientes = QStringLiteral("Clientes");
}

PatientListing::PatientListing(Database &database, QStringList order)
    : m_database(database)
    , m_order(std::move(order))
{
}

void PatientListing::selectAll()
{
    m_selected = true;
    // Without a condition, condition() falls back to CodCliente not null, which matches every
    // patient.
    m_condition.reset();
}

void PatientListing::select(const Condition &condition)
{
    m_selected = true;
    m_condition = condition;
}

Condition PatientListing::condition() const
{
    if (m_condition)
        return *m_condition;
    // Before the first selection: the key is never empty, so no row.
    return m_selected ? Condition::isNotNull(QStringLiteral("CodCliente")) : Condition::isNull(QStringLiteral("CodCliente"));
}

std::unique_ptr<Query> PatientListing::query() const
{
    auto query = std::make_unique<Query>(m_database, Clientes);
    query->where(condition()).orderBy(m_order);
    return query;
}

std::unique_ptr<QueryDataSource> PatientListing::rows() const
{
    auto rows = std::make_unique<QueryDataSource>(m_database, Clientes);
    rows->query().where(condition()).orderBy(m_order);
    return rows;
}

int PatientListing::count(QString *error) const
{
    // A new query is built and counted each time, so the count follows the current selection.
    return query()->count(error);
}
