#pragma once

#include "data/DataError.h"
#include "data/TableDef.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace Data {

class Database;

// The navigational cursor of one table object of a window: an order, an optional filter and master
// link, a current row, and the states browse, insert and edit. It reads small windows of rows by key,
// so a table of any size opens, moves and searches with a few indexed queries.
// Every operation answers at once with true/false; the reason of a false is lastError().
class TableCursor : public QObject
{
    Q_OBJECT

public:
    enum class State { Browse, Insert, Edit };
    Q_ENUM(State)

    // The table by its catalogue name, without regard to case, with or without ".DB".
    TableCursor(Database &database, const QString &tableName, QObject *parent = nullptr);
    // A table outside the catalogue (work tables, tests); the layout must exist in the database.
    TableCursor(Database &database, const TableDef &table, QObject *parent = nullptr);
    ~TableCursor() override;

    Database &database() const;
    const TableDef &tableDef() const;
    QString tableName() const;

    // Positions on the first row of the current order. Close cancels a pending insert or edit and
    // frees every lock of this cursor.
    bool open();
    void close();
    bool isOpen() const;

    // Order: by the fields of an index ("CodUser;Opcao"; any field list is ordered the same way) or by
    // an index name ("iCodCliente"); empty = primary key order. The current row stays current.
    bool setOrderByFields(const QString &fields);
    bool setIndexName(const QString &indexName);
    QStringList orderFields() const; // empty: primary key (or hidden key) order
    // Row numbers are sampled in the background as soon as the rows are known (the default), or only when
    // first asked for: for a list beside others in a window that must open at once, where the scan on a
    // connection of its own would compete with the opening.
    void setSamplesWhenAsked(bool whenAsked);
    // The fields ("Nome;Fone") that rows read from now on bring, for a window that shows a few columns
    // of a wide table: a search reads what its grid shows. A row's other fields are read, with the whole
    // row, when one of them is asked for, and a row being edited is always whole. Empty: every field.
    bool setFieldsRead(const QString &fields);
    QString indexName() const;       // the index that the order uses, if one matches

    // First row whose leading order fields equal the values (texts exactly); when none the current
    // row does not change and the answer is false.
    bool findKey(const QVariantList &values);
    // First row whose leading order fields are >= the values (texts without regard to accents and
    // case); at the end (eof, last row current) when there is none. False only on an engine error.
    bool findNearest(const QVariantList &values);

    // Filter forms: a logical field alone ("Ativa"); Field = or <> a whole number, True/False,
    // a 'text' or a 'date' (dd/mm/yyyy or m/d/yyyy); "(a) and (b)" of two such comparisons.
    // setFilter refuses anything else (engine error) and keeps the previous filter.
    // Switching the filter on or changing an active one positions on the first row.
    bool setFilter(const QString &expression);
    QString filter() const;
    bool setFiltered(bool filtered);
    bool isFiltered() const;

    // Shows only the rows whose detail fields equal the master's current row ("A;B" lists of the same
    // length) and goes to the first of them whenever the master's current row changes.
    // A null master removes the link. Inserts do not fill the link fields.
    bool setMasterLink(TableCursor *master, const QString &masterFields, const QString &detailFields);
    TableCursor *master() const;

    // Navigation. next() at the last row sets eof and keeps the row; prior() at the first sets bof.
    bool first();
    bool prior();
    bool next();
    bool last();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    int recordCount() const; // rows visible under the filter and the master link

    // Editing. Moving, finding or changing the order while a change is pending posts it first (or
    // drops it when no field was set), as the platform's table did.
    State state() const;
    bool insert();       // a blank row with its defaults, before the current row; becomes current
    bool edit();         // takes the record lock (Locked error when another owner holds it) and
                         // re-reads the row; on an empty table it starts an insert
    bool post();         // writes, frees the record lock, flushes, emits afterPost()
    bool cancel();       // drops the pending change and frees the record lock
    bool deleteRecord(); // removes the current row; the next (or at the end the prior) becomes current
    bool refresh();      // re-reads; other sessions' changes appear; the current row stays if it exists
    bool flush();        // a post is durable when it returns; this ends any open work of this cursor
    bool lockTable();    // one try at the table's exclusive write lock
    void unlockTable();

    DataError lastError() const;

    // Fields of the current row (names without regard to case). value() gives QString (Alpha, Memo),
    // int (Short, Long, AutoInc), double (Number, Money), QDate (a null QDate: no value), QTime,
    // bool or a null QVariant (Logical without value).
    const QList<FieldDef> &fieldDefs() const;
    const FieldDef *fieldDef(const QString &field) const;
    QVariant value(const QString &field) const;
    // Only in insert or edit. Texts are cut to their width; a value that does not fit its field gives
    // a Conversion error and leaves the field as it was. Dates and times also take their texts
    // ("dd/mm/yyyy", "hh:mm[:ss]"); an empty text or a null value clears the field.
    bool setValue(const QString &field, const QVariant &value);

    // Grid access by row number in the current order. rowCount() is recordCount(), plus one while a
    // new row is pending (it sits at currentIndex()). A row's number is that of the nearest sampled row
    // before it (every 64th row, sampled in the background) plus the keys read between the two.
    int rowCount() const;
    int currentIndex() const; // -1 when empty
    bool moveTo(int index);
    // Values of the row at index without moving the current row (empty list when out of range).
    QVariantList valuesAt(int index, const QStringList &fields) const;
    // The same for count rows from first, in one read where they are not at hand; fewer at the end.
    // Nothing is kept: a grid keeps the pages it shows.
    QList<QVariantList> valuesAt(int first, int count, const QStringList &fields) const;

Q_SIGNALS:
    // Another row became current (a new row by insert, its real row after post, none after close);
    // its values are new too, dataChanged() is not sent in addition.
    void currentRowChanged();
    void stateChanged(TableCursor::State state);
    void dataChanged(); // values of the same current row changed (setValue, edit, cancel, refresh)
    void rowsChanged(); // the visible rows or their order changed (open, close, order, filter, link,
                        // refresh, post, delete): positions read before are no longer valid
    void afterPost();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Data
