#pragma once

#include "data/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace Data {

class Dialect;

// A row condition built in code: field names are checked against the table's layout and every
// value is bound as a parameter, so no outside text ever becomes SQL. A default Condition holds
// every row.
class Condition
{
public:
    Condition() = default;

    static Condition equals(const QString &field, const QVariant &value);
    static Condition notEquals(const QString &field, const QVariant &value);
    // As notEquals, and a row without a value differs from every value too (a table filter's "<>").
    static Condition differs(const QString &field, const QVariant &value);
    static Condition less(const QString &field, const QVariant &value);
    static Condition lessOrEqual(const QString &field, const QVariant &value);
    static Condition greater(const QString &field, const QVariant &value);
    static Condition greaterOrEqual(const QString &field, const QVariant &value);
    static Condition isNull(const QString &field);
    static Condition isNotNull(const QString &field);
    static Condition between(const QString &field, const QVariant &low, const QVariant &high);
    // The month (1..12) of a date field equals month.
    static Condition monthOf(const QString &field, int month);
    static Condition allOf(const QList<Condition> &conditions);
    static Condition anyOf(const QList<Condition> &conditions);
    static Condition none(); // no row at all

    // The stored forms that key and order reads use: a physical column (a fold companion, the
    // hidden key) against a value already as stored, compared exactly.
    static Condition columnEquals(const QString &column, const QVariant &stored); // NULL finds NULL
    static Condition columnBeyond(const QString &column, const QVariant &stored, bool forward); // > or <
    static Condition columnIsNull(const QString &column);
    static Condition columnIsNotNull(const QString &column);
    // The row with this stored key (one value per key column, in order).
    static Condition key(const QStringList &keyColumns, const QVariantList &key);

    Condition operator&&(const Condition &other) const { return allOf({*this, other}); }
    Condition operator||(const Condition &other) const { return anyOf({*this, other}); }

    bool isEmpty() const { return !m_node; }

    struct Node;

private:
    explicit Condition(std::shared_ptr<const Node> node);
    std::shared_ptr<const Node> m_node;
    friend class ConditionBuilder;
};

// Compiles Conditions to SQL for one table on one backend: the text with positional placeholders,
// and the values to bind to them in order.
class ConditionBuilder
{
public:
    ConditionBuilder(const TableDef &table, const Dialect &dialect);

    // The condition's SQL (without WHERE); its values are appended to binds. Empty, with error(),
    // when it names a field the table does not have or asks the month of a field that is no date.
    QString sql(const Condition &condition, QVariantList *binds);
    QString error() const { return m_error; }

private:
    QString nodeSql(const Condition::Node &node, QVariantList *binds);
    const FieldDef *field(const QString &name);

    const TableDef &m_table;
    const Dialect &m_dialect;
    QString m_error;
};

} // namespace Data
