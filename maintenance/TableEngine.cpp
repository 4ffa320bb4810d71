/*
 * Picks the engine for the configured backend and gives every engine shared helpers that derive,
 * from a catalogue table, the columns and indexes it should have on disk. The helpers then compare
 * that layout with what is stored. columnsDiffer and missingIndexes turn each difference into a
 * one-line finding that a verification can report.
 */
#include "maintenance/TableEngine.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/SchemaNames.h"

#include <QRegularExpression>

using namespace Data;

// Any backend other than Postgres gets the SQLite engine.
std::unique_ptr<TableEngine> TableEngine::create(Database &database)
{
    if (database.backend() == AliasSettings::Backend::Postgres)
        return createPostgresEngine(database);
    return createSqliteEngine(database);
}

QStringList TableEngine::expectedColumns(const TableDef &table)
{
    QStringList columns;
    if (table.hasHiddenKey())
        columns.append(QLatin1String(SchemaNames::HiddenKey));
    for (const FieldDef &field : table.fields)
        columns.append(SchemaNames::column(field.name));
    // A second pass puts the fold columns after all plain columns: for fields a and b with a fold
    // column on b, the list is the hidden key (if any), a's column, b's column, then b's fold
    // column.
    for (const FieldDef &field : table.fields) {
        if (SchemaNames::hasFoldColumn(table, field.name))
            columns.append(SchemaNames::foldColumn(field.name));
    }
    return columns;
}

QStringList TableEngine::expectedIndexes(Database &database, const TableDef &table)
{
    // The schema's own statements name the indexes, so the two never disagree.
    static const QRegularExpression indexName(QStringLiteral("^CREATE (?:UNIQUE )?INDEX \"([^\"]+)\""));
    QStringList names;
    for (const QString &statement : Schema::createStatements(database.dialect(), table)) {
        const QRegularExpressionMatch match = indexName.match(statement);
        // Statements that create no index, such as the table itself, do not match and add nothing.
        if (match.hasMatch())
            names.append(match.captured(1));
    }
    return names;
}

// Differences are checked both ways, expected but not stored and stored but not expected, and
// every difference adds a finding. stored is taken by value so that lowering it leaves the
// caller's list alone; findings must not be null.
bool TableEngine::columnsDiffer(const TableDef &table, QStringList stored, QStringList *findings)
{
    QStringList expected = expectedColumns(table);
    // Only the stored names are lowered; the expected names are compared exactly as SchemaNames
    // produces them.
    for (QString &column : stored)
        column = column.toLower();
    bool differ = false;
    for (const QString &column : expected) {
        if (!stored.contains(column)) {
            findings->append(QStringLiteral("Falta a coluna %1.").arg(column));
            differ = true;
        }
    }
    for (const QString &column : std::as_const(stored)) {
        if (!expected.contains(column)) {
            findings->append(QStringLiteral("Coluna %1 fora do leiaute.").arg(column));
            differ = true;
        }
    }
    return differ;
}

QStringList TableEngine::missingIndexes(Database &database, const TableDef &table, const QStringList &stored)
{
    QStringList findings;
    for (const QString &name : expectedIndexes(database, table)) {
        // Unlike columns, index names match regardless of case.
        if (!stored.contains(name, Qt::CaseInsensitive))
            findings.append(QStringLiteral("Falta o índice %1.").arg(name));
    }
    return findings;
}
