/*
 * Turns catalogue names into physical SQL names: lower-case tables and columns, double-quoted
 * identifiers, and "tv_k_" fold companions for text fields in the primary key or any index.
 * orderColumns builds on these so that every index order ends with the row's key columns.
 * TextFold::fold produces the companions' values.
 */
#include "data/SchemaNames.h"

namespace Data {

namespace SchemaNames {

QString table(const TableDef &table)
{
    return table.name.toLower();
}

QString column(const QString &field)
{
    return field.toLower();
}

QString quoted(const QString &physicalName)
{
    QString escaped = physicalName;
    // Doubling each embedded quote keeps the name one identifier: ab"c becomes "ab""c".
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

static bool isText(FieldType type)
{
    return type == FieldType::Alpha || type == FieldType::Memo;
}

bool hasFoldColumn(const TableDef &table, const QString &field)
{
    const FieldDef *def = table.field(field);
    // A field the table lacks, or one not Alpha or Memo, never gets a companion.
    if (!def || !isText(def->type))
        return false;
    if (table.primaryKey.contains(field, Qt::CaseInsensitive))
        return true;
    for (const IndexDef &index : table.indexes) {
        if (index.fields.contains(field, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString foldColumn(const QString &field)
{
    return QLatin1String("tv_k_") + field.toLower();
}

QStringList orderColumns(const TableDef &table, const QStringList &indexFields)
{
    QStringList columns;
    for (const QString &field : indexFields) {
        const QString name = hasFoldColumn(table, field) ? foldColumn(field) : column(field);
        // A field listed twice adds only one column.
        if (!columns.contains(name))
            columns.append(name);
    }
    // Appending the key makes ties total: an index on nome over key codigo gives tv_k_nome, then
    // codigo.
    for (const QString &key : keyColumns(table)) {
        if (!columns.contains(key))
            columns.append(key);
    }
    return columns;
}

QStringList keyColumns(const TableDef &table)
{
    if (table.hasHiddenKey())
        return {QLatin1String(HiddenKey)};
    QStringList columns;
    for (const QString &field : table.primaryKey)
        columns.append(column(field));
    return columns;
}

}

namespace TextFold {

QString fold(const QString &text)
{
    // Null stays null, so a missing value does not become an empty text.
    if (text.isNull())
        return text;
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // After NFD decomposition, "Á" is "A" plus a combining mark; dropping the mark leaves "A".
        if (!c.isMark())
            bare.append(c);
    }
    return bare.toUpper();
}

}

} // namespace Data
