#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Data {

// The layout of one table: what the schema creates and what cursors check values against.
enum class FieldType {
    Alpha,   // text cut to its width
    Short,   // 16-bit integer, -32768..32767
    Long,    // 32-bit integer
    AutoInc, // assigned by the table on post, never reused
    Number,  // floating point
    Money,   // floating point shown as currency
    Date,    // no value when empty
    Time,
    Logical, // true, false or no value
    Memo,    // text of any length
};

// Whole numbers and floating point alike: compared and aligned as numbers.
constexpr bool isNumeric(FieldType type)
{
    return type == FieldType::Short || type == FieldType::Long || type == FieldType::AutoInc
           || type == FieldType::Number || type == FieldType::Money;
}

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Alpha;
    int width = 0; // Alpha only
};

struct IndexDef
{
    QString name;       // e.g. "iCodCliente"; the primary key is named "PRIMARY"
    QStringList fields; // in order
    bool unique = false;
};

struct TableDef
{
    QString name;          // e.g. "Clientes" (file extension dropped, matched without case)
    QList<FieldDef> fields;
    QStringList primaryKey; // empty: the table gets a hidden surrogate key
    QList<IndexDef> indexes;

    const FieldDef *field(const QString &fieldName) const;        // without regard to case
    const IndexDef *index(const QString &indexName) const;        // without regard to case
    bool hasHiddenKey() const { return primaryKey.isEmpty(); }
};

namespace Catalog {
// Every table of the alias, in a stable order.
const QList<TableDef> &tables();
// By name, without regard to case, with or without ".DB"/".db"; nullptr when unknown.
const TableDef *table(const QString &name);
}

} // namespace Data
