/*
 * Turns TableDef descriptions into SQL through a Dialect. createStatements emits CREATE TABLE,
 * then the dialect's auto-increment support statements, then the indexes. statementsOfIndexes
 * serves both plain creation and createMissingIndexes, which adds IF NOT EXISTS. columnValues maps
 * field values to stored column values and adds the fold companion columns; RowWriter and
 * insertRow both use it. insertRow writes one row without taking a write lock itself, and reads
 * back or carries over the auto-increment number.
 */
#include "data/Schema.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/RowWriter.h"
#include "data/SchemaNames.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Data {

using namespace SchemaNames;

namespace Schema {

namespace {

// Only the first auto-increment field is found; later ones are ignored by insertRow.
const FieldDef *autoIncrementField(const TableDef &table)
{
    for (const FieldDef &field : table.fields) {
        if (field.type == FieldType::AutoInc)
            return &field;
    }
    return nullptr;
}

// True when the primary key is exactly this one field, compared case-insensitively.
bool isSoleKey(const TableDef &table, const FieldDef &field)
{
    return table.primaryKey.size() == 1 && table.primaryKey.first().compare(field.name, Qt::CaseInsensitive) == 0;
}

QString columnList(const QStringList &columns)
{
    QStringList quotedColumns;
    for (const QString &column : columns)
        quotedColumns.append(quoted(column));
    return quotedColumns.join(QLatin1String(", "));
}

QStringList plainColumns(const QStringList &fields)
{
    QStringList columns;
    for (const QString &field : fields)
        columns.append(column(field));
    return columns;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Date fields searched by their month (the month's birthdays): an index on the month, then the date
// and the key, makes a month's rows one range of the index, already in date order. Its first column
// is the very expression that a month condition of a query is written with, so both backends use it.
struct MonthIndex
{
    const char *table;
    const char *field;
};
constexpr MonthIndex MonthIndexes[] = {{"Clientes", "Nascimento"}};

// The table name keeps its case and the index name is lowercased: table "T" and index "ByName"
// give a quoted "tv_T_byname".
QString indexName(const QString &tableName, const QString &name)
{
    return quoted(QLatin1String("tv_") + tableName + QLatin1Char('_') + name.toLower());
}

QStringList statementsOfIndexes(const Dialect &dialect, const TableDef &table, bool ifMissing)
{
    const QString tableName = SchemaNames::table(table);
    const QStringList keys = keyColumns(table);
    QStringList statements;
    // With ifMissing, IF NOT EXISTS lets createMissingIndexes run again on a table that already
    // has some of the indexes.
    const auto addIndex = [&](const QString &name, const QStringList &terms, bool unique) {
        statements.append(QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
                              .arg(unique ? QLatin1String("UNIQUE ") : QLatin1String(""),
                                   ifMissing ? QLatin1String("IF NOT EXISTS ") : QLatin1String(""),
                                   indexName(tableName, name), quoted(tableName), terms.join(QLatin1String(", "))));
    };
    const auto terms = [&](const QStringList &columns) {
        QStringList indexColumns;
        for (const QString &c : columns)
            indexColumns.append(dialect.indexColumn(quoted(c), !keys.contains(c)));
        return indexColumns;
    };
    // Reading in key order needs an index only when a text key field orders by its fold companion.
    const QStringList keyOrder = orderColumns(table, table.primaryKey);
    if (!table.hasHiddenKey() && keyOrder != keys)
        addIndex(QStringLiteral("pkorder"), terms(keyOrder), false);
    for (const IndexDef &index : table.indexes) {
        // The PRIMARY index is skipped, since the table's PRIMARY KEY clause already covers it.
        if (index.name.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0)
            continue;
        const QStringList order = orderColumns(table, index.fields);
        // A unique index is unique on the values themselves; ordering may need its own index on the fold columns.
        if (index.unique)
            addIndex(index.name + QLatin1String("_u"), terms(plainColumns(index.fields)), true);
        // A unique index gets a unique "_u" index on the plain columns. A second, ordering index
        // is added only when the leading order columns differ from the plain ones, for example
        // when a fold column stands in for a text field. A non-unique index always gets the
        // ordering index.
        if (!index.unique || order.mid(0, index.fields.size()) != plainColumns(index.fields))
            addIndex(index.name, terms(order), false);
    }
    for (const MonthIndex &month : MonthIndexes) {
        const QString field = QLatin1String(month.field);
        // Applies only to the listed table, and only when that table has the field.
        if (table.name.compare(QLatin1String(month.table), Qt::CaseInsensitive) != 0 || !table.field(field))
            continue;
        addIndex(QLatin1String("i") + field + QLatin1String("_mes"),
                 QStringList{QLatin1Char('(') + dialect.monthOf(quoted(column(field))) + QLatin1Char(')')}
                     + terms(orderColumns(table, {field})),
                 false);
    }
    return statements;
}

}

QStringList createStatements(const Dialect &dialect, const TableDef &table)
{
    const QString tableName = SchemaNames::table(table);
    QStringList definitions;
    QStringList support;
    bool keyDeclaredInline = false;
    // The hidden key's definition always comes first among the columns.
    if (table.hasHiddenKey())
        definitions.append(dialect.hiddenKeyDefinition());
    for (const FieldDef &field : table.fields) {
        const bool inKey = table.primaryKey.contains(field.name, Qt::CaseInsensitive);
        if (field.type == FieldType::AutoInc) {
            const bool sole = isSoleKey(table, field);
            // A counter that is the sole key is declared as the key inline, so no separate PRIMARY
            // KEY clause is added below.
            keyDeclaredInline = keyDeclaredInline || sole;
            definitions.append(dialect.autoIncrementDefinition(column(field.name), sole));
            support += dialect.autoIncrementSupport(tableName, column(field.name), sole);
            continue;
        }
        definitions.append(quoted(column(field.name)) + QLatin1Char(' ') + dialect.columnType(field)
                           + (inKey ? QLatin1String(" NOT NULL") : QLatin1String("")));
    }
    for (const FieldDef &field : table.fields) {
        // Fold companion columns come after all the fields.
        if (hasFoldColumn(table, field.name))
            definitions.append(quoted(foldColumn(field.name)) + QLatin1Char(' ') + dialect.foldColumnType());
    }
    // A table-level key is added for composite keys and for keys without an inline counter.
    if (!table.hasHiddenKey() && !keyDeclaredInline)
        definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(columnList(plainColumns(table.primaryKey))));

    QStringList statements;
    statements.append(QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(quoted(tableName), definitions.join(QLatin1String(", "))));
    statements += support;

    // Indexes are created last because they refer to the finished table.
    statements += indexStatements(dialect, table);
    return statements;
}

QStringList indexStatements(const Dialect &dialect, const TableDef &table)
{
    return statementsOfIndexes(dialect, table, false);
}

bool createMissingIndexes(Database &database, const TableDef &table, QString *error)
{
    QSqlQuery query(database.connection());
    for (const QString &statement : statementsOfIndexes(database.dialect(), table, true)) {
        // Stops at the first failing statement; indexes created before it remain.
        if (!query.exec(statement)) {
            setError(error, QStringLiteral("Não foi possível criar os índices da tabela %1: %2")
                                .arg(table.name, query.lastError().text()));
            return false;
        }
    }
    return true;
}

bool createTables(Database &database, const QList<TableDef> &tables, QString *error)
{
    QSqlQuery query(database.connection());
    for (const TableDef &table : tables) {
        for (const QString &statement : createStatements(database.dialect(), table)) {
            // No transaction wraps this, so the tables created before the failing one remain.
            if (!query.exec(statement)) {
                setError(error, QStringLiteral("Não foi possível criar a tabela %1: %2")
                                    .arg(table.name, query.lastError().text()));
                return false;
            }
        }
    }
    return true;
}

QVariant storageValue(const Dialect &dialect, const FieldDef &field, const QVariant &value)
{
    // Text with a width is cut before conversion: width 3 and "ABCDE" give "ABC". A null value
    // passes through unchanged.
    if (field.type == FieldType::Alpha && field.width > 0 && !value.isNull())
        return dialect.toStorage(field.type, value.toString().left(field.width));
    return dialect.toStorage(field.type, value);
}

QList<ColumnValue> columnValues(const Dialect &dialect, const TableDef &table, const QVariantMap &values,
                                QStringList *unknown)
{
    QList<ColumnValue> columns;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const FieldDef *field = table.field(it.key());
        // An unknown field is only collected here; RowWriter passes no list, so such fields are
        // silently skipped there.
        if (!field) {
            if (unknown)
                unknown->append(it.key());
            continue;
        }
        const QVariant stored = storageValue(dialect, *field, it.value());
        columns.append({column(field->name), stored});
        // The fold value is computed from the stored, already truncated value; a null value gives
        // a null fold.
        if (hasFoldColumn(table, field->name))
            columns.append({foldColumn(field->name),
                            stored.isNull() ? QVariant() : QVariant(TextFold::fold(stored.toString()))});
    }
    return columns;
}

bool insertRow(Database &database, const TableDef &table, const QVariantMap &values, QString *error,
               QVariant *assigned)
{
    const Dialect &dialect = database.dialect();
    QStringList unknown;
    QList<ColumnValue> columns = columnValues(dialect, table, values, &unknown);
    // Unlike RowWriter, an unknown field name rejects the whole insert.
    if (!unknown.isEmpty()) {
        setError(error, QStringLiteral("A tabela %1 não tem o campo %2.").arg(table.name, unknown.join(QLatin1String(", "))));
        return false;
    }
    const FieldDef *counter = autoIncrementField(table);
    QString returning;
    QVariant explicitNumber;
    if (counter) {
        const QString counterColumn = column(counter->name);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns.at(i).column != counterColumn)
                continue;
            explicitNumber = columns.at(i).value;
            // A null counter value is removed, so the table numbers the row; a non-null value is
            // inserted as given.
            if (explicitNumber.isNull())
                columns.removeAt(i);
            break;
        }
        // The counter is read back only when no explicit number was given.
        if (explicitNumber.isNull())
            returning = counterColumn;
    }

    QStringList names;
    for (const ColumnValue &c : columns)
        names.append(c.column);
    QSqlDatabase connection = database.connection();
    QSqlQuery insert(connection);
    if (!insert.prepare(RowWriter::insertStatement(dialect, SchemaNames::table(table), names, returning))) {
        setError(error, insert.lastError().text());
        return false;
    }
    for (const ColumnValue &c : columns)
        insert.addBindValue(c.value);
    if (!insert.exec()) {
        setError(error, insert.lastError().text());
        return false;
    }
    if (!returning.isEmpty()) {
        const QVariant number = dialect.insertedValue(connection, insert, SchemaNames::table(table), returning);
        if (assigned)
            *assigned = dialect.fromStorage(FieldType::AutoInc, number);
        return true;
    }
    if (counter) {
        const QString raise = dialect.raiseAutoIncrementStatement(SchemaNames::table(table), column(counter->name));
        // With an explicit positive number, the dialect's statement (when it has one) runs bound
        // with that number; zero, a negative value or a non-numeric value skips it.
        if (!raise.isEmpty() && explicitNumber.toInt() > 0) {
            QSqlQuery advance(connection);
            advance.prepare(raise);
            advance.addBindValue(explicitNumber.toInt());
            if (!advance.exec()) {
                setError(error, advance.lastError().text());
                return false;
            }
        }
        // An explicit number is returned in the program's form, just like a read-back one.
        if (assigned)
            *assigned = dialect.fromStorage(FieldType::AutoInc, explicitNumber);
    }
    return true;
}

}

} // namespace Data
