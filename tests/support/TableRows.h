#pragma once

#include "data/TableCursor.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

// Rows written and read straight through a table cursor, for setting up and checking tests.
namespace TableRows {

// Inserts and posts one row of `table` with the given fields.
inline bool add(Data::Database &database, const QString &table, const QVariantMap &fields)
{
    Data::TableCursor cursor(database, table);
    if (!cursor.open() || !cursor.insert())
        return false;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!cursor.setValue(it.key(), it.value()))
            return false;
    }
    return cursor.post();
}

// Every row of `table` whose `field` equals `value`, each with the asked fields.
inline QList<QVariantMap> where(Data::Database &database, const QString &table, const QString &field,
                                const QVariant &value, const QStringList &fields)
{
    QList<QVariantMap> result;
    Data::TableCursor cursor(database, table);
    if (!cursor.setOrderByFields(field) || !cursor.open() || !cursor.findKey({value}))
        return result;
    while (!cursor.eof() && cursor.value(field) == value) {
        QVariantMap row;
        for (const QString &name : fields)
            row.insert(name, cursor.value(name));
        result << row;
        if (!cursor.next())
            break;
    }
    return result;
}

} // namespace TableRows
