#pragma once

#include "data/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace Data {

class Database;
class Dialect;

// The physical form of catalogue tables: the DDL that creates them and the columns a row of
// field values is stored in (fold companions filled, texts cut to their width).
namespace Schema {

// CREATE TABLE, CREATE INDEX and any key-numbering support of one table.
QStringList createStatements(const Dialect &dialect, const TableDef &table);

// The CREATE INDEX statements of one table (part of createStatements).
QStringList indexStatements(const Dialect &dialect, const TableDef &table);
// Creates those of the table's indexes that the database does not have yet (an older schema), inside
// the caller's transaction, if any.
bool createMissingIndexes(Database &database, const TableDef &table, QString *error);

// Creates the given tables inside the caller's transaction, if any.
bool createTables(Database &database, const QList<TableDef> &tables, QString *error);

struct ColumnValue
{
    QString column; // physical name
    QVariant value; // as stored
};

// The value of a field as stored: converted for the backend, Alpha cut to its width.
QVariant storageValue(const Dialect &dialect, const FieldDef &field, const QVariant &value);

// The stored columns for the given field values (unknown fields are left out and named in
// *unknown): each field's column plus its fold companion.
QList<ColumnValue> columnValues(const Dialect &dialect, const TableDef &table, const QVariantMap &values,
                                QStringList *unknown = nullptr);

// One row with bound values. A missing or empty auto-increment field is numbered by the table
// (its number comes back in *assigned). Runs inside the caller's transaction, if any.
bool insertRow(Database &database, const TableDef &table, const QVariantMap &values,
               QString *error = nullptr, QVariant *assigned = nullptr);
}

} // namespace Data
