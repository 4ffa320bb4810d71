#pragma once

#include "data/Query.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace Data {
class Database;
}
class QueryDataSource;

// The patients that a listing window selected last: a condition on Clientes (or every patient) in a
// fixed order. Its grid and its reports each read the rows afresh from it, so a report always shows
// the last selection, whatever the window's controls say meanwhile. Before the first selection it
// holds no patient at all.
class PatientListing
{
public:
    PatientListing(Data::Database &database, QStringList order);

    Data::Database &database() const { return m_database; }
    bool hasSelection() const { return m_selected; }

    void selectAll();
    void select(const Data::Condition &condition);

    // A query over the selection, not yet run.
    std::unique_ptr<Data::Query> query() const;
    // Report rows over the selection.
    std::unique_ptr<QueryDataSource> rows() const;
    int count(QString *error) const;

private:
    Data::Condition condition() const;

    Data::Database &m_database;
    QStringList m_order;
    bool m_selected = false;
    std::optional<Data::Condition> m_condition;
};
