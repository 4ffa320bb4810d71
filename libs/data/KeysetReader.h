#pragma once

#include "data/Condition.h"
#include "data/RowSamples.h"
#include "data/TableDef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace Data {

class Database;
class ReadStatement;

// One row as a cursor keeps it: the fields as read (converted to the program's types only when
// asked for), and the stored values of the order columns and of the key that place and identify it.
struct CursorRow
{
    QVariantList stored; // one per field of the table, in the table's field order, as read (no value:
                         // not read, see KeysetReader::setFieldsRead)
    QVariantList order;  // stored values of the order columns
    QVariantList key;    // stored values of the key columns
};

// Reads the rows of one table in one order under fixed conditions: windows of rows after or
// before a place in the order (keyset reads that start in the index, never an OFFSET), counts,
// single rows by key and the scan that samples row numbers. Statements are prepared once and re-used.
class KeysetReader
{
public:
    enum class Direction { Forward, Backward };

    KeysetReader(Database &database, const TableDef &table);

    // fields: the order's fields (empty: primary key or hidden key order).
    void setOrder(const QStringList &fields);
    const QStringList &orderFields() const { return m_orderFields; }
    const QStringList &orderColumns() const { return m_orderColumns; }
    // The fields (indexes in the table) that reads of rows in order bring, with the order and key
    // columns; empty: every field. rowByKey() always reads every field.
    void setFieldsRead(const QList<int> &fields);
    bool readsField(int field) const;
    // The condition that every read adds (filter and master link).
    void setCondition(const Condition &condition);

    // Up to limit rows in the direction's order starting after (or at, when inclusive) the place
    // given by the leading stored order values `from`; from the start/end when from is empty.
    // extra: further conditions for this read only.
    bool fetch(Direction direction, const QVariantList &from, bool inclusive, int limit,
               QList<CursorRow> *rows, const Condition &extra = {});
    bool rowByKey(const QVariantList &key, bool visibleOnly, CursorRow *row, bool *found);
    // Only the stored order values of the rows, as fetch would return them.
    bool fetchOrders(Direction direction, const QVariantList &from, bool inclusive, int limit,
                     QList<QVariantList> *orders);
    bool count(qint64 *rows);
    // Visible rows before a place in the order: each range counted in its index, so the cost grows with
    // the place's row number (used only until row numbers are sampled).
    bool countBefore(const QVariantList &place, qint64 *rows);
    // Every visible row's order values in order, for sampling row numbers.
    RowSamples::Scan orderScan() const;

    // A field's value as the program's type (a blank of its type when it has none) from its stored form.
    QVariant fieldValue(int field, const QVariant &stored) const;
    QVariantList fieldValues(const QVariantList &stored) const;
    // The stored form of a program value of a field, as the order compares it (texts folded when
    // the order uses the field's fold column).
    QVariant orderValue(int orderFieldIndex, const QVariant &value) const;
    // Condition: the order field equals the value (texts exactly).
    Condition equalsCondition(int orderFieldIndex, const QVariant &value) const;
    QString keyText(const QVariantList &key) const;

    QString lastError() const { return m_error; }
    void clearStatements();

private:
    QList<Condition> beyond(const QString &column, const QVariant &stored, bool forward) const;
    bool run(const QString &sql, const QVariantList &binds, ReadStatement **statement);
    QList<Condition> piecesBeyond(Direction direction, const QVariantList &from, bool inclusive) const;
    // take() receives each row read and answers how many rows the caller holds now.
    bool fetchWith(const QString &selectList, Direction direction, const QVariantList &from, bool inclusive,
                   int limit, const Condition &extra,
                   const std::function<qsizetype(const ReadStatement &)> &take);
    CursorRow readRow(const ReadStatement &statement, bool whole) const;
    void buildSelectLists();
    QString whereClause(const Condition &part, QVariantList *binds) const;
    QString orderBy(Direction direction) const;

    Database &m_database;
    const TableDef &m_table;
    QString m_from;       // quoted table
    QList<int> m_fieldsRead;   // sorted; empty: all
    QString m_selectList;      // fields read, order columns, key columns
    QString m_wholeSelectList; // every field, order columns, key columns
    QString m_orderBy[2]; // forward, backward
    QStringList m_orderFields;
    QStringList m_orderColumns;
    QStringList m_keyColumns;
    mutable ConditionBuilder m_builder;
    QString m_condition; // the compiled condition of every read, with its values
    QVariantList m_conditionBinds;
    QString m_conditionError;
    QHash<QString, std::shared_ptr<ReadStatement>> m_statements;
    QString m_error;
};

} // namespace Data
