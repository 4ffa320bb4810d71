/*
 * Finds table, field and index definitions by name, ignoring case, and returns pointers into the
 * catalogue or null when nothing matches.
 */
#include "TableDef.h"

// Scaffold: the table layouts arrive with the catalogue work.
const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const auto &f : fields) {
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const IndexDef *TableDef::index(const QString &indexName) const
{
    for (const auto &i : indexes) {
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

namespace Catalog {

const QList<TableDef> &tables()
{
    // The list is a static const, so pointers handed out by table() stay valid for the life of the
    // program.
    static const QList<TableDef> all;
    return all;
}

const TableDef *table(const QString &name)
{
    // A qualified name is cut at its first dot, so "Clientes.db" is looked up as "Clientes".
    QString bare = name;
    const auto dot = bare.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        bare.truncate(dot);
    for (const auto &t : tables()) {
        if (t.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

}
