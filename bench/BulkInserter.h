#pragma once

#include "data/TableDef.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Data {
class Database;
}

// Loads many generated rows into a catalogue table: multi-row INSERTs prepared once, with every
// value bound, stored as the data layer stores it (texts cut to their width, fold companions filled).
// Runs inside the caller's transaction.
class BulkInserter
{
public:
    BulkInserter(Data::Database &database, const Data::TableDef &table, const QStringList &fields);

    bool add(const QVariantList &values); // program values in the order of the fields
    bool finish();                        // writes the rows still pending
    QString lastError() const { return m_error; }

private:
    QString statement(int rows) const;
    bool write(QSqlQuery &query, int rows);

    Data::Database &m_database;
    const Data::TableDef &m_table;
    QList<const Data::FieldDef *> m_fields;
    QList<bool> m_folded;
    QStringList m_columns;
    int m_rowsPerStatement = 0;
    QSqlQuery m_full;
    QVariantList m_pending;
    QString m_error;
};
