/*
 * Builds and runs the SQL for keyset reads of one table. setOrder fixes the order columns and both
 * ORDER BY texts, setFieldsRead fixes the select lists, and setCondition compiles the filter once
 * with its values. Each read splits "beyond a place" into index-range pieces (piecesBeyond) and
 * joins each piece with the filter in whereClause. It then runs through run(), which caches
 * prepared statements by their SQL text. Changing the order or the fields read drops that cache.
 * Rows keep stored values; fieldValue converts them to program types only when asked.
 */
#include "data/KeysetReader.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/FieldRules.h"
#include "data/ReadStatement.h"
#include "data/SchemaNames.h"

#include <algorithm>


namespace Data {

namespace {

QString quotedColumn(const QString &column)
{
    return SchemaNames::quoted(column);
}

}

KeysetReader::KeysetReader(Database &database, const TableDef &table)
    : m_database(database)
    , m_table(table)
    , m_from(SchemaNames::quoted(SchemaNames::table(table)))
    , m_keyColumns(SchemaNames::keyColumns(table))
    , m_builder(table, database.dialect())
{
    // Starts with the default order so the select lists and ORDER BY texts exist before any read.
    setOrder({});
}

void KeysetReader::setOrder(const QStringList &fields)
{
    QStringList unique;
    // An empty list means the primary key. Names take the field's own spelling and drop
    // case-insensitive repeats: {"nome", "NOME", "Cod"} gives {"Nome", "Cod"} when the field is
    // Nome. Unknown names stay as given.
    for (const QString &field : fields.isEmpty() ? m_table.primaryKey : fields) {
        const FieldDef *def = m_table.field(field);
        const QString name = def ? def->name : field;
        if (!unique.contains(name, Qt::CaseInsensitive))
            unique.append(name);
    }
    m_orderFields = unique;
    m_orderColumns = SchemaNames::orderColumns(m_table, unique);

    buildSelectLists();
    // Built once: every read of a window ends with one of the two.
    const Dialect &dialect = m_database.dialect();
    for (const bool descending : {false, true}) {
        QStringList terms;
        for (const QString &column : m_orderColumns)
            terms.append(dialect.orderTerm(quotedColumn(column), descending, !m_keyColumns.contains(column)));
        m_orderBy[descending ? 1 : 0] = QLatin1String(" ORDER BY ") + terms.join(QLatin1String(", "));
    }
    // Cached texts embed the old order, so they cannot be reused.
    clearStatements();
}

void KeysetReader::setFieldsRead(const QList<int> &fields)
{
    m_fieldsRead = fields;
    std::sort(m_fieldsRead.begin(), m_fieldsRead.end());
    // Sorted and unique for readsField's binary_search and readRow's column walk. For example, {2,
    // 0, 2} gives {0, 2}; listing every field of a 3-field table, {0, 1, 2}, becomes empty,
    // meaning all.
    m_fieldsRead.erase(std::unique(m_fieldsRead.begin(), m_fieldsRead.end()), m_fieldsRead.end());
    if (m_fieldsRead.size() == m_table.fields.size())
        m_fieldsRead.clear();
    buildSelectLists();
    clearStatements();
}

bool KeysetReader::readsField(int field) const
{
    return m_fieldsRead.isEmpty() || std::binary_search(m_fieldsRead.cbegin(), m_fieldsRead.cend(), field);
}

void KeysetReader::buildSelectLists()
{
    // Order columns then key columns follow the field columns in both lists. readRow reads them
    // back in exactly this order, even when a column also appears as a field.
    QStringList tail;
    for (const QString &column : m_orderColumns)
        tail.append(quotedColumn(column));
    for (const QString &column : m_keyColumns)
        tail.append(quotedColumn(column));
    QStringList whole;
    for (const FieldDef &field : m_table.fields)
        whole.append(quotedColumn(SchemaNames::column(field.name)));
    QStringList read;
    for (const int field : std::as_const(m_fieldsRead))
        read.append(whole.at(field));
    m_wholeSelectList = (whole + tail).join(QLatin1String(", "));
    m_selectList = m_fieldsRead.isEmpty() ? m_wholeSelectList : (read + tail).join(QLatin1String(", "));
}

void KeysetReader::setCondition(const Condition &condition)
{
    m_conditionBinds.clear();
    // Compiled once; run() reports its error on every read until another condition is set.
    m_condition = condition.isEmpty() ? QString() : m_builder.sql(condition, &m_conditionBinds);
    m_conditionError = m_builder.error();
}

void KeysetReader::clearStatements()
{
    m_statements.clear();
}

QString KeysetReader::whereClause(const Condition &part, QVariantList *binds) const
{
    QStringList texts;
    // The fixed condition comes first, so its binds precede the piece's binds, matching
    // placeholder order.
    if (!m_condition.isEmpty()) {
        texts.append(QLatin1Char('(') + m_condition + QLatin1Char(')'));
        binds->append(m_conditionBinds);
    }
    if (!part.isEmpty())
        texts.append(QLatin1Char('(') + m_builder.sql(part, binds) + QLatin1Char(')'));
    return texts.isEmpty() ? QString() : QLatin1String(" WHERE ") + texts.join(QLatin1String(" AND "));
}

QString KeysetReader::orderBy(Direction direction) const
{
    return m_orderBy[direction == Direction::Backward ? 1 : 0];
}

// The rows strictly beyond a stored value of one column in the direction, as plain ranges in the
// order they come. NULL sits before every value, as the indexes keep it on both backends; a key
// column never holds it.
QList<Condition> KeysetReader::beyond(const QString &column, const QVariant &stored, bool forward) const
{
    // Nothing comes before NULL, and every non-null value comes after it.
    if (stored.isNull()) {
        if (!forward)
            return {};
        return {Condition::columnIsNotNull(column)};
    }
    QList<Condition> parts{Condition::columnBeyond(column, stored, forward)};
    // Going backward from a value in a non-key column, the NULLs come last: from 5 the pieces are
    // c < 5, then c IS NULL.
    if (!forward && !m_keyColumns.contains(column))
        parts.append(Condition::columnIsNull(column));
    return parts;
}

bool KeysetReader::run(const QString &sql, const QVariantList &binds, ReadStatement **statement)
{
    if (!m_conditionError.isEmpty()) {
        m_error = m_conditionError;
        return false;
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        // Past 64 cached texts the whole cache is dropped, not one entry. A failed prepare leaves
        // m_error set and caches nothing.
        if (m_statements.size() > 64)
            m_statements.clear();
        std::shared_ptr<ReadStatement> prepared = ReadStatement::prepare(m_database.connection(), sql, &m_error);
        if (!prepared)
            return false;
        it = m_statements.insert(sql, prepared);
    }
    ReadStatement &prepared = *it.value();
    if (!prepared.exec(binds)) {
        m_error = prepared.lastError();
        return false;
    }
    *statement = &prepared;
    return true;
}

CursorRow KeysetReader::readRow(const ReadStatement &query, bool whole) const
{
    CursorRow row;
    int column = 0;
    // Columns are positional: fields, then order values, then key values, as buildSelectLists laid
    // them out.
    if (whole || m_fieldsRead.isEmpty()) {
        row.stored.reserve(m_table.fields.size());
        for (qsizetype i = 0; i < m_table.fields.size(); ++i)
            row.stored.append(query.value(column++));
    } else {
        // Fields not read stay without a value (not even a null one) until the row is read whole.
        row.stored.resize(m_table.fields.size());
        for (const int field : std::as_const(m_fieldsRead))
            row.stored[field] = query.value(column++);
    }
    for (qsizetype i = 0; i < m_orderColumns.size(); ++i)
        row.order.append(query.value(column++));
    for (qsizetype i = 0; i < m_keyColumns.size(); ++i)
        row.key.append(query.value(column++));
    return row;
}

bool KeysetReader::fetch(Direction direction, const QVariantList &from, bool inclusive, int limit,
                         QList<CursorRow> *rows, const Condition &extra)
{
    rows->clear();
    // The count take() returns feeds fetchWith's remaining limit.
    return fetchWith(m_selectList, direction, from, inclusive, limit, extra, [this, rows](const ReadStatement &query) {
        rows->append(readRow(query, false));
        return qsizetype(rows->size());
    });
}

bool KeysetReader::fetchOrders(Direction direction, const QVariantList &from, bool inclusive, int limit,
                               QList<QVariantList> *orders)
{
    orders->clear();
    QStringList columns;
    for (const QString &column : m_orderColumns)
        columns.append(quotedColumn(column));
    const int width = int(m_orderColumns.size());
    return fetchWith(columns.join(QLatin1String(", ")), direction, from, inclusive, limit, {},
                     [orders, width](const ReadStatement &query) {
                         QVariantList order;
                         order.reserve(width);
                         for (int i = 0; i < width; ++i)
                             order.append(query.value(i));
                         orders->append(order);
                         return qsizetype(orders->size());
                     });
}

RowSamples::Scan KeysetReader::orderScan() const
{
    QStringList columns;
    for (const QString &column : m_orderColumns)
        columns.append(quotedColumn(column));
    const QString list = columns.join(QLatin1String(", "));
    RowSamples::Scan scan;
    const QString where = whereClause({}, &scan.binds);
    scan.ordered = QLatin1String("SELECT ") + list + QLatin1String(" FROM ") + m_from + where + orderBy(Direction::Forward);
    // Numbers the filtered rows from 0 in forward order and keeps every Step-th one. With a step
    // of 100, rows 0, 100 and 200 are kept with their numbers.
    scan.sampled = QStringLiteral("SELECT %1, tv_rn FROM (SELECT %1, ROW_NUMBER() OVER (%2) - 1 AS tv_rn FROM %3%4) s "
                                  "WHERE tv_rn % %5 = 0 ORDER BY tv_rn")
                       .arg(list, orderBy(Direction::Forward).trimmed(), m_from, where)
                       .arg(RowSamples::Step);
    // Shares the where text and binds of the other two queries.
    scan.count = QLatin1String("SELECT COUNT(*) FROM ") + m_from + where;
    scan.columns = int(m_orderColumns.size());
    return scan;
}

QList<Condition> KeysetReader::piecesBeyond(Direction direction, const QVariantList &from, bool inclusive) const
{
    const bool forward = direction == Direction::Forward;
    // The rows beyond a place (v1..vk) are, in order: those equal on v1..vk (when inclusive), then
    // for i = k..1 those equal on v1..v(i-1) and beyond vi. Each piece is one index range, so no
    // read scans rows it does not return.
    if (from.isEmpty())
        return {Condition()};
    // Values past the order columns are ignored; fewer values give a coarser place.
    const qsizetype used = qMin(from.size(), m_orderColumns.size());
    QList<QList<Condition>> prefixes{QList<Condition>()};
    for (qsizetype i = 0; i < used; ++i)
        prefixes.append(prefixes.last() + QList<Condition>{Condition::columnEquals(m_orderColumns.at(i), from.at(i))});
    QList<Condition> pieces;
    // For order (a, b), from (1, 2), forward and inclusive, the pieces are: a=1 AND b=2; a=1 AND
    // b>2; a>1. Backward on non-key columns adds the IS NULL pieces after each range.
    if (inclusive)
        pieces.append(Condition::allOf(prefixes.at(used)));
    for (qsizetype i = used - 1; i >= 0; --i) {
        for (const Condition &part : beyond(m_orderColumns.at(i), from.at(i), forward))
            pieces.append(Condition::allOf(prefixes.at(i) + QList<Condition>{part}));
    }
    return pieces;
}

bool KeysetReader::countBefore(const QVariantList &place, qint64 *rows)
{
    *rows = 0;
    // Backward and exclusive from the place; each piece's COUNT is added to the total.
    for (const Condition &piece : piecesBeyond(Direction::Backward, place, false)) {
        QVariantList binds;
        const QString sql = QLatin1String("SELECT COUNT(*) FROM ") + m_from + whereClause(piece, &binds);
        ReadStatement *query = nullptr;
        if (!run(sql, binds, &query))
            return false;
        *rows += query->next() ? query->value(0).toLongLong() : 0;
        query->finish();
    }
    return true;
}

bool KeysetReader::fetchWith(const QString &selectList, Direction direction, const QVariantList &from, bool inclusive,
                             int limit, const Condition &extra,
                             const std::function<qsizetype(const ReadStatement &)> &take)
{
    const QList<Condition> pieces = piecesBeyond(direction, from, inclusive);
    qsizetype taken = 0;
    for (const Condition &piece : std::as_const(pieces)) {
        // The limit shrinks as pieces fill it. With limit 50 and 30 rows from the first piece, the
        // second asks for 20, and later pieces are skipped once it reaches 0.
        const int wanted = limit - int(taken);
        if (wanted <= 0)
            break;
        QVariantList binds;
        const QString sql = QLatin1String("SELECT ") + selectList + QLatin1String(" FROM ") + m_from
                            + whereClause(extra && piece, &binds) + orderBy(direction) + QLatin1String(" LIMIT ?");
        binds.append(qlonglong(wanted));
        ReadStatement *query = nullptr;
        if (!run(sql, binds, &query))
            return false;
        while (query->next())
            taken = take(*query);
        query->finish();
    }
    return true;
}

bool KeysetReader::rowByKey(const QVariantList &key, bool visibleOnly, CursorRow *row, bool *found)
{
    const Condition byKey = Condition::key(m_keyColumns, key);
    QVariantList binds;
    // visibleOnly adds the fixed condition; otherwise only the key decides. The whole select list
    // is used whatever setFieldsRead chose.
    const QString where = visibleOnly ? whereClause(byKey, &binds)
                                      : QLatin1String(" WHERE ") + m_builder.sql(byKey, &binds);
    const QString sql = QLatin1String("SELECT ") + m_wholeSelectList + QLatin1String(" FROM ") + m_from + where;
    ReadStatement *query = nullptr;
    if (!run(sql, binds, &query))
        return false;
    *found = query->next();
    if (*found)
        *row = readRow(*query, true);
    query->finish();
    return true;
}

bool KeysetReader::count(qint64 *rows)
{
    QVariantList binds;
    const QString sql = QLatin1String("SELECT COUNT(*) FROM ") + m_from + whereClause({}, &binds);
    ReadStatement *query = nullptr;
    if (!run(sql, binds, &query))
        return false;
    *rows = query->next() ? query->value(0).toLongLong() : 0;
    query->finish();
    return true;
}

QVariant KeysetReader::fieldValue(int field, const QVariant &stored) const
{
    const FieldDef &def = m_table.fields.at(field);
    // A NULL stored value becomes the field's blank.
    return stored.isNull() ? FieldRules::blank(def) : m_database.dialect().fromStorage(def.type, stored);
}

QVariantList KeysetReader::fieldValues(const QVariantList &stored) const
{
    QVariantList values;
    values.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i)
        values.append(fieldValue(int(i), stored.at(i)));
    return values;
}

QVariant KeysetReader::orderValue(int orderFieldIndex, const QVariant &value) const
{
    const QString &field = m_orderFields.at(orderFieldIndex);
    const FieldDef *def = m_table.field(field);
    // Ordering by a fold column compares folded text, so the value is folded the same way; NULL
    // stays NULL.
    if (SchemaNames::hasFoldColumn(m_table, field))
        return value.isNull() ? QVariant() : QVariant(TextFold::fold(value.toString()));
    return m_database.dialect().toStorage(def->type, value);
}

Condition KeysetReader::equalsCondition(int orderFieldIndex, const QVariant &value) const
{
    const QString &field = m_orderFields.at(orderFieldIndex);
    const FieldDef *def = m_table.field(field);
    const Condition exact = Condition::columnEquals(SchemaNames::column(field),
                                                    m_database.dialect().toStorage(def->type, value));
    // A NULL, or a field without a fold column, needs only the exact match.
    if (!SchemaNames::hasFoldColumn(m_table, field) || value.isNull())
        return exact;
    // The fold column finds the place in the index; the real column decides.
    return Condition::columnEquals(SchemaNames::foldColumn(field), orderValue(orderFieldIndex, value)) && exact;
}

QString KeysetReader::keyText(const QVariantList &key) const
{
    QStringList parts;
    for (const QVariant &value : key)
        parts.append(value.toString());
    // Values are joined with one separator character, so {"a", "bc"} and {"ab", "c"} give
    // different texts.
    return parts.join(QChar(0x1F));
}

} // namespace Data
