#pragma once

#include "reportengine/Report.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace Data {
class Database;
class Query;
}

// Report rows from a Query, read forward in small batches so a report walks any number of rows. Each
// pass of the report (counting, printing) runs the query again from its first row.
class QueryDataSource : public Reports::DataSource
{
public:
    // Adds fields to a batch of rows before the report sees them (looked-up fields); false stops the
    // walk with the reason in *error.
    using Join = std::function<bool(QList<QVariantMap> &rows, QString *error)>;

    QueryDataSource(Data::Database &database, const QString &table);
    ~QueryDataSource() override;

    Data::Query &query() { return *m_query; }
    void setJoin(Join join) { m_join = std::move(join); }
    // Only these fields are read from each row (a list of a few columns out of a wide table); the
    // others read as invalid. By default every field of the table is read.
    void setFields(QStringList fields) { m_fields = std::move(fields); }

    // Runs the query once to see that it can be read: a failure is told before any report is made.
    bool open(QString *error) override;

    void first() override;
    bool eof() const override;
    void next() override;
    QVariant value(const QString &field) const override;

    // Rows walked since the last first(): after a whole pass, the rows the report printed.
    int rowsRead() const { return m_rowsRead; }
    QString lastError() const override { return m_error; }

private:
    void fill();
    QVariantMap selectedValues() const;

    std::unique_ptr<Data::Query> m_query;
    Join m_join;
    QStringList m_fields;
    QList<QVariantMap> m_batch;
    qsizetype m_position = 0;
    bool m_queryDone = true;
    int m_rowsRead = 0;
    QString m_error;
};

// Patient rows by code for rows of other tables that carry CodCliente: one query per set of codes.
class PatientLookup
{
public:
    PatientLookup(Data::Database &database, QStringList fields);

    // Reads the patients of these codes; a code without a patient (deleted) is simply not found.
    bool fetch(const QList<qint64> &codes, QString *error);
    // The fetched patient's field; invalid for a code not found.
    QVariant value(qint64 code, const QString &field) const;

private:
    Data::Database &m_database;
    QStringList m_fields;
    QHash<qint64, QVariantMap> m_rows;
};
