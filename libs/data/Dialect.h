#pragma once

#include "data/Alias.h"
#include "data/TableDef.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

namespace Data {

// Everything that differs between SQLite and PostgreSQL, and nothing else: column types, key
// generation, value representation, the few expressions that are spelled differently, and
// how a driver reports a key violation. Physical names come from SchemaNames.
class Dialect
{
public:
    virtual ~Dialect() = default;
    static std::unique_ptr<Dialect> create(AliasSettings::Backend backend);

    virtual AliasSettings::Backend backend() const = 0;
    virtual QString driverName() const = 0;

    // Column type (with collation where needed) of a catalogue field that is not auto-increment.
    virtual QString columnType(const FieldDef &field) const = 0;
    // The type of a fold companion column: compared by code point on both backends.
    virtual QString foldColumnType() const = 0;
    // Definition of the hidden surrogate key column, primary key included.
    virtual QString hiddenKeyDefinition() const = 0;
    // Definition of an auto-increment column; soleKey: it alone is the table's primary key
    // (the definition then declares the primary key itself).
    virtual QString autoIncrementDefinition(const QString &column, bool soleKey) const = 0;
    // Statements to run after CREATE TABLE so an auto-increment column that is not the sole key
    // still gets numbers that are never reused.
    virtual QStringList autoIncrementSupport(const QString &table, const QString &column,
                                             bool soleKey) const = 0;

    // Value as bound to a column of this type; an invalid date or time and an empty variant
    // become NULL.
    virtual QVariant toStorage(FieldType type, const QVariant &value) const = 0;
    // Value as read from a column, as the program's type (QString, int, double, QDate, QTime,
    // bool); NULL gives a null variant of that type.
    QVariant fromStorage(FieldType type, const QVariant &stored) const;

    // What an INSERT ends with so that insertedValue() can read the column the table assigned
    // (empty where the backend reads it otherwise).
    virtual QString returningClause(const QString &column) const = 0;
    // After a successful exec() of such an INSERT: the value the table gave returningColumn.
    virtual QVariant insertedValue(const QSqlDatabase &connection, QSqlQuery &insert,
                                   const QString &table, const QString &returningColumn) const = 0;
    // For an INSERT that set an auto-increment column explicitly: a statement with one placeholder
    // (that value) which keeps later numbers above it; empty when the backend does so by itself.
    virtual QString raiseAutoIncrementStatement(const QString &table, const QString &column) const = 0;

    // Rows without a value come first in every ascending order on both backends (where SQLite's
    // indexes keep them), so every index column and every order term says where NULL goes.
    // nullable is false for the key columns: the primary key's own index keeps the backend's
    // default, and an order term only matches an index that places NULL the same way.
    virtual QString indexColumn(const QString &quotedColumn, bool nullable) const = 0;
    // A term of ORDER BY that walks such an index forwards (ascending) or backwards (descending).
    virtual QString orderTerm(const QString &quotedColumn, bool descending, bool nullable) const = 0;

    // Month (1..12) of a date column, as an integer expression.
    virtual QString monthOf(const QString &quotedColumn) const = 0;

    // True when a result still being read is dropped as soon as another statement runs on its
    // connection, so a long read needs a connection of its own.
    virtual bool readsNeedOwnConnection() const = 0;

    // True when the error is a duplicate primary key or unique index value.
    virtual bool isKeyViolation(const QSqlError &error) const = 0;

    static QMetaType metaType(FieldType type);
};

} // namespace Data
