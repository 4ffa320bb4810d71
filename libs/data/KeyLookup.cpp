/*
 * Finds one row of a catalogue table by key and reads a fixed set of its fields. The constructor
 * resolves the table and the key and value fields once, then prepares a single SELECT with one
 * placeholder per key field. Each find() binds converted key values, runs that statement and
 * converts the row's stored values to program types. value() then serves those values by field
 * name. If the table or any field cannot be resolved, nothing is prepared and every find() returns
 * false.
 */
#include "data/KeyLookup.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/FieldRules.h"
#include "data/SchemaNames.h"

#include <QSqlError>

namespace Data {

KeyLookup::KeyLookup(Database &database, const QString &table, const QStringList &keyFields, const QStringList &fields)
    : m_database(database)
    , m_query(database.connection())
{
    const TableDef *def = Catalog::table(table);
    if (!def) {
        m_error = QStringLiteral("A tabela %1 não existe.").arg(table);
        return;
    }
    m_table = *def;
    // Stops at the first unknown name and keeps the error naming it, so a partly resolved list is
    // never used.
    const auto resolve = [this](const QStringList &names, QList<const FieldDef *> *into) {
        for (const QString &name : names) {
            const FieldDef *field = m_table.field(name);
            if (!field) {
                m_error = QStringLiteral("Campo '%1' não encontrado.").arg(name);
                return false;
            }
            into->append(field);
        }
        return true;
    };
    // No key fields, or any unknown name, leaves m_prepared false.
    if (keyFields.isEmpty() || !resolve(keyFields, &m_keys) || !resolve(fields, &m_fields))
        return;
    QStringList columns;
    for (const FieldDef *field : std::as_const(m_fields))
        columns.append(SchemaNames::quoted(SchemaNames::column(field->name)));
    QStringList conditions;
    for (const FieldDef *field : std::as_const(m_keys))
        conditions.append(SchemaNames::quoted(SchemaNames::column(field->name)) + QLatin1String(" = ?"));
    // With no value fields the statement selects the constant 1, so find() only tests whether a
    // row exists. For example, one key and two fields give SELECT c1, c2 FROM t WHERE k = ? LIMIT
    // 1, with names as SchemaNames maps and quotes them.
    const QString sql = QLatin1String("SELECT ") + (columns.isEmpty() ? QStringLiteral("1") : columns.join(QLatin1String(", ")))
                        + QLatin1String(" FROM ") + SchemaNames::quoted(SchemaNames::table(m_table)) + QLatin1String(" WHERE ")
                        + conditions.join(QLatin1String(" AND ")) + QLatin1String(" LIMIT 1");
    m_query.setForwardOnly(true);
    m_prepared = m_query.prepare(sql);
    if (!m_prepared)
        m_error = m_query.lastError().text();
}

bool KeyLookup::find(const QVariantList &key)
{
    // Reset first, so every failure below leaves found() false and value() giving blanks.
    m_found = false;
    m_values.clear();
    if (!m_prepared)
        return false;
    // For example, key {1, 2} against one key field fails with "A chave tem 1 campos, não 2." and
    // runs nothing.
    if (key.size() != m_keys.size()) {
        m_error = QStringLiteral("A chave tem %1 campos, não %2.").arg(m_keys.size()).arg(key.size());
        return false;
    }
    for (qsizetype i = 0; i < key.size(); ++i) {
        QVariant converted;
        if (!FieldRules::convert(*m_keys.at(i), key.at(i), &converted, &m_error))
            return false;
        // Placeholders are positional, in keyFields order, holding each value in the dialect's
        // storage form.
        m_query.bindValue(int(i), m_database.dialect().toStorage(m_keys.at(i)->type, converted));
    }
    if (!m_query.exec()) {
        m_error = m_query.lastError().text();
        return false;
    }
    // Cleared only after a successful exec, so a missing row is not an error.
    m_error.clear();
    m_found = m_query.next();
    if (m_found) {
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            const QVariant stored = m_query.value(int(i));
            // A NULL column gives the field's blank, the same value a lookup that found nothing
            // reports.
            m_values.append(stored.isNull() ? FieldRules::blank(*m_fields.at(i))
                                            : m_database.dialect().fromStorage(m_fields.at(i)->type, stored));
        }
    }
    // Releases the result so the prepared statement can run again on the next find().
    m_query.finish();
    return m_found;
}

// The name match ignores case; a name not among the fields read gives an invalid QVariant rather
// than a blank.
QVariant KeyLookup::value(const QString &field) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i)->name.compare(field, Qt::CaseInsensitive) == 0)
            return m_found ? m_values.at(i) : FieldRules::blank(*m_fields.at(i));
    }
    return {};
}

} // namespace Data
