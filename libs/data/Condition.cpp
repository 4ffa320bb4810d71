/*
 * Builds immutable trees of shared nodes through static factories and compiles them into SQL text
 * with positional placeholders plus a matching list of binds. The factories make leaves for field
 * tests and for physical-column tests. allOf and anyOf fold their inputs into branches, dropping
 * empty conditions or returning early on them. ConditionBuilder walks a tree recursively: column
 * kinds are quoted as given, while field kinds are resolved through the table definition and
 * converted by the dialect before binding. The first lookup or type failure is kept in m_error,
 * and sql() then returns empty text and leaves the caller's binds untouched.
 */
#include "data/Condition.h"

#include "data/Dialect.h"
#include "data/SchemaNames.h"

#include <functional>
#include <utility>

namespace Data {

// One node of a condition tree, shared read-only by every Condition that copies it. Leaves use
// name, op and values; All and Any use only children.
struct Condition::Node
{
    // Compare and Differs carry one value, Between two, MonthOf one month number, and the null
    // kinds none; ColumnCompare carries one value already in stored form.
    enum class Kind {
        Compare,    // a field against a value: = <> < <= > >=
        Differs,    // a field <> a value, or without a value
        IsNull,
        IsNotNull,
        Between,
        MonthOf,
        All,
        Any,
        ColumnCompare, // a physical column against a stored value: = < >
        ColumnIsNull,
        ColumnIsNotNull,
    };

    Kind kind = Kind::Compare;
    // A view, not a copy: every op set in this file is a string literal, which outlives the node.
    QLatin1StringView op; // for the comparisons
    QString name;         // field, or physical column for the Column kinds
    QVariantList values;
    // Never holds an empty condition, because branch() skips them.
    QList<std::shared_ptr<const Node>> children;
};

namespace {

using Node = Condition::Node;

// Copies name and values into a fresh node; op stays an empty view for the kinds that need no
// operator.
std::shared_ptr<const Node> leaf(Node::Kind kind, const QString &name, const QVariantList &values,
                                 QLatin1StringView op = {})
{
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->op = op;
    node->name = name;
    node->values = values;
    return node;
}

// nodeOf is supplied by Condition's own members, which can reach the private node. Empty inputs
// are skipped, so a branch whose inputs are all empty has no children and compiles to 1 = 1 or 1 =
// 0.
std::shared_ptr<const Node> branch(Node::Kind kind, const QList<Condition> &conditions,
                                   const std::function<std::shared_ptr<const Node>(const Condition &)> &nodeOf)
{
    auto node = std::make_shared<Node>();
    node->kind = kind;
    for (const Condition &c : conditions) {
        if (!c.isEmpty())
            node->children.append(nodeOf(c));
    }
    return node;
}

// The blank-text rule: a text field is blank whether it holds no value or an empty text, so comparing
// it with an empty text finds (equal) or leaves out (not equal) both.
bool isBlankText(const FieldDef &field, const QVariant &value)
{
    // Only Alpha and Memo fields qualify. A null QVariant also converts to an empty string, so a
    // missing value counts as blank here too.
    return (field.type == FieldType::Alpha || field.type == FieldType::Memo) && value.toString().isEmpty();
}

// One placeholder and one bind, although the column appears twice in the text. Example: an equal
// test on column "c" gives ("c" IS NULL OR "c" = ?) with a single empty-text bind.
QString blankText(const QString &column, bool equal, QVariantList *binds)
{
    // Built from an empty literal, so the bind is an empty text value rather than a
    // default-constructed QString.
    binds->append(QString(QLatin1String("")));
    return equal ? QStringLiteral("(%1 IS NULL OR %1 = ?)").arg(column)
                 : QStringLiteral("(%1 IS NOT NULL AND %1 <> ?)").arg(column);
}

}

// Only the static factories call this, so every non-empty Condition wraps a node made by leaf() or
// branch().
Condition::Condition(std::shared_ptr<const Node> node)
    : m_node(std::move(node))
{}

Condition Condition::equals(const QString &field, const QVariant &value)
{
    return Condition(leaf(Node::Kind::Compare, field, {value}, QLatin1StringView("=")));
}

Condition Condition::notEquals(const QString &field, const QVariant &value)
{
    return Condition(leaf(Node::Kind::Compare, field, {value}, QLatin1StringView("<>")));
}

// Same operator as notEquals, but the Differs kind makes nodeSql also match rows that hold no
// value.
Condition Condition::differs(const QString &field, const QVariant &value)
{
    return Condition(leaf(Node::Kind::Differs, field, {value}, QLatin1StringView("<>")));
}

Condition Condition::less(const QString &field, const QVariant &value)
{
    return Condition(leaf(Node::Kind::Compare, field, {value}, QLatin1StringView("<")));
}

Condition Condition::lessOrEqual(const QString &field, const QVariant &value)
{
    return Condition(leaf(Node::Kind::Compare, field, {value}, QLatin1StringView("<=")));
}

Condition Condition::greater(const QString &field, const QVariant &value)
{
    return Condition(leaf(Node::Kind::Compare, field, {value}, QLatin1StringView(">")));
}

Condition Condition::greaterOrEqual(const QString &field, const QVariant &value)
{
    return Condition(leaf(Node::Kind::Compare, field, {value}, QLatin1StringView(">=")));
}

Condition Condition::isNull(const QString &field)
{
    return Condition(leaf(Node::Kind::IsNull, field, {}));
}

Condition Condition::isNotNull(const QString &field)
{
    return Condition(leaf(Node::Kind::IsNotNull, field, {}));
}

Condition Condition::between(const QString &field, const QVariant &low, const QVariant &high)
{
    // Bounds are stored low first and bound in that order, which matches the placeholder order of
    // BETWEEN ? AND ?.
    return Condition(leaf(Node::Kind::Between, field, {low, high}));
}

Condition Condition::monthOf(const QString &field, int month)
{
    return Condition(leaf(Node::Kind::MonthOf, field, {month}));
}

Condition Condition::allOf(const QList<Condition> &conditions)
{
    // Conditions that hold every row add nothing; a single one needs no branch around it.
    QList<Condition> restricting;
    // Example: allOf({empty, a}) returns a itself; allOf({a, b}) becomes an All node with two
    // children; allOf({}) is empty and so holds every row.
    for (const Condition &c : conditions) {
        if (!c.isEmpty())
            restricting.append(c);
    }
    if (restricting.isEmpty())
        return Condition();
    if (restricting.size() == 1)
        return restricting.first();
    return Condition(branch(Node::Kind::All, restricting, [](const Condition &c) { return c.m_node; }));
}

Condition Condition::anyOf(const QList<Condition> &conditions)
{
    // One alternative that holds every row makes the whole condition hold every row.
    for (const Condition &c : conditions) {
        if (c.isEmpty())
            return Condition();
    }
    // With an empty list the Any branch has no children and compiles to 1 = 0, so it matches no
    // row.
    return Condition(branch(Node::Kind::Any, conditions, [](const Condition &c) { return c.m_node; }));
}

Condition Condition::none()
{
    // Relies on anyOf keeping an empty list as a childless Any branch instead of returning an
    // empty Condition.
    return anyOf({});
}

Condition Condition::columnEquals(const QString &column, const QVariant &stored)
{
    // A null stored value becomes IS NULL, since = NULL matches no row in SQL.
    if (stored.isNull())
        return columnIsNull(column);
    return Condition(leaf(Node::Kind::ColumnCompare, column, {stored}, QLatin1StringView("=")));
}

Condition Condition::columnBeyond(const QString &column, const QVariant &stored, bool forward)
{
    // A strict comparison: forward gives column > stored, and backward gives column < stored.
    return Condition(leaf(Node::Kind::ColumnCompare, column, {stored},
                          forward ? QLatin1StringView(">") : QLatin1StringView("<")));
}

Condition Condition::columnIsNull(const QString &column)
{
    return Condition(leaf(Node::Kind::ColumnIsNull, column, {}));
}

Condition Condition::columnIsNotNull(const QString &column)
{
    return Condition(leaf(Node::Kind::ColumnIsNotNull, column, {}));
}

Condition Condition::key(const QStringList &keyColumns, const QVariantList &key)
{
    QList<Condition> parts;
    // Pairs each key column with the value at the same index and joins the equalities through
    // allOf, so a single key column yields one leaf rather than a branch.
    for (qsizetype i = 0; i < keyColumns.size(); ++i)
        parts.append(columnEquals(keyColumns.at(i), key.value(i)));
    return allOf(parts);
}

ConditionBuilder::ConditionBuilder(const TableDef &table, const Dialect &dialect)
    : m_table(table)
    , m_dialect(dialect)
{}

QString ConditionBuilder::sql(const Condition &condition, QVariantList *binds)
{
    // Cleared first so that one builder can compile several conditions in turn. Values collect in
    // a local list and reach binds only on success, so a failed compile leaves the caller's list
    // as it was.
    m_error.clear();
    if (condition.isEmpty())
        return QStringLiteral("1 = 1");
    QVariantList bound;
    const QString text = nodeSql(*condition.m_node, &bound);
    if (!m_error.isEmpty())
        return QString();
    binds->append(bound);
    return text;
}

const FieldDef *ConditionBuilder::field(const QString &name)
{
    const FieldDef *def = m_table.field(name);
    // Records only the first missing field; later failures keep the earlier message.
    if (!def && m_error.isEmpty())
        m_error = QStringLiteral("A tabela %1 não tem o campo \"%2\".").arg(m_table.name, name);
    return def;
}

// Binds are appended in the same order in which their placeholders appear in the text, because
// children are visited left to right. Column kinds are handled before any field lookup, since
// their names are physical columns and not fields of the table definition.
QString ConditionBuilder::nodeSql(const Node &node, QVariantList *binds)
{
    switch (node.kind) {
    case Node::Kind::All:
    case Node::Kind::Any: {
        const bool all = node.kind == Node::Kind::All;
        // allOf never builds an empty branch, but anyOf({}) does: an empty All holds every row and
        // an empty Any holds none.
        if (node.children.isEmpty())
            return all ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0");
        QStringList parts;
        for (const auto &child : node.children)
            parts.append(QLatin1Char('(') + nodeSql(*child, binds) + QLatin1Char(')'));
        return parts.join(all ? QLatin1String(" AND ") : QLatin1String(" OR "));
    }
    case Node::Kind::ColumnCompare:
        // The value is already in stored form and is bound without dialect conversion.
        binds->append(node.values.first());
        return SchemaNames::quoted(node.name) + QLatin1Char(' ') + node.op + QLatin1String(" ?");
    case Node::Kind::ColumnIsNull:
        return SchemaNames::quoted(node.name) + QLatin1String(" IS NULL");
    case Node::Kind::ColumnIsNotNull:
        return SchemaNames::quoted(node.name) + QLatin1String(" IS NOT NULL");
    default:
        break;
    }
    const FieldDef *def = field(node.name);
    if (!def)
        return QString();
    // The column is derived from the definition's name, def->name, not from node.name.
    const QString column = SchemaNames::quoted(SchemaNames::column(def->name));
    switch (node.kind) {
    case Node::Kind::Compare:
    case Node::Kind::Differs: {
        // A comparison with no value means "is empty" / "is not empty", as a filter on a blank field does.
        const QVariant &value = node.values.first();
        const bool equality = node.op == QLatin1String("=") || node.op == QLatin1String("<>");
        const bool equal = node.op == QLatin1String("=");
        // Tested before dialect conversion, so an empty string on an Alpha or Memo field matches
        // both NULL and empty text rather than whatever the dialect would store for it.
        if (equality && isBlankText(*def, value))
            return blankText(column, equal, binds);
        const QVariant stored = m_dialect.toStorage(def->type, value);
        // A value the dialect stores as NULL turns = into IS NULL and <> into IS NOT NULL and
        // binds nothing; for Differs this means any row that holds a value.
        if (stored.isNull() && equality)
            return column + (equal ? QLatin1String(" IS NULL") : QLatin1String(" IS NOT NULL"));
        binds->append(stored);
        // Differs keeps the rows without a value as well: differs on field f gives ("f" IS NULL OR
        // "f" <> ?) with one bind, whereas notEquals gives "f" <> ?, which leaves out NULL rows.
        if (node.kind == Node::Kind::Differs)
            return QStringLiteral("(%1 IS NULL OR %1 <> ?)").arg(column);
        return column + QLatin1Char(' ') + node.op + QLatin1String(" ?");
    }
    case Node::Kind::IsNull:
        return column + QLatin1String(" IS NULL");
    case Node::Kind::IsNotNull:
        return column + QLatin1String(" IS NOT NULL");
    case Node::Kind::Between:
        // Both bounds are converted with the field's type so they compare like stored values.
        binds->append(m_dialect.toStorage(def->type, node.values.at(0)));
        binds->append(m_dialect.toStorage(def->type, node.values.at(1)));
        return column + QLatin1String(" BETWEEN ? AND ?");
    case Node::Kind::MonthOf:
        // The error is kept in m_error, and sql() then returns empty text for the whole condition.
        if (def->type != FieldType::Date) {
            m_error = QStringLiteral("O campo \"%1\" não é uma data.").arg(def->name);
            return QString();
        }
        // Bound as an int; the dialect wraps the column in the backend's expression that extracts
        // the month.
        binds->append(node.values.first().toInt());
        return m_dialect.monthOf(column) + QLatin1String(" = ?");
    default:
        break;
    }
    return QString();
}

} // namespace Data
