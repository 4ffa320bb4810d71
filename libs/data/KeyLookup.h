#pragma once

#include "data/TableDef.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace Data {

class Database;

// One row of a catalogue table by the values of some of its fields (usually its key), for listings
// whose rows name a row of another table — a purchase's patient, a disease record's patient. One
// prepared statement, re-used for every row; values are always bound.
//
//     KeyLookup patient(database, "Clientes", {"CodCliente"}, {"Cliente", "Tel1"});
//     if (patient.find({code})) use(patient.value("Cliente"));
class KeyLookup
{
public:
    KeyLookup(Database &database, const QString &table, const QStringList &keyFields, const QStringList &fields);

    // False when no row matches or on an error (lastError() then says which); the values are blank then.
    bool find(const QVariantList &key);
    bool found() const { return m_found; }
    // A field of the row found, as the program's type; blank (as a new row holds it) when none was found.
    QVariant value(const QString &field) const;
    QString lastError() const { return m_error; }

private:
    Database &m_database;
    TableDef m_table;
    QList<const FieldDef *> m_keys;
    QList<const FieldDef *> m_fields;
    QSqlQuery m_query;
    QVariantList m_values;
    bool m_found = false;
    bool m_prepared = false;
    QString m_error;
};

} // namespace Data
