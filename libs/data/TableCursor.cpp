#include "data/TableCursor.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/FieldRules.h"
#include "data/FilterExpression.h"
#include "data/KeysetReader.h"
#include "data/LockManager.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "data/SchemaNames.h"
#include "data/Transaction.h"

#include <QHash>
#include <QPointer>
#include <QSet>

namespace Data {

namespace {

constexpr int WindowRows = 64;  // rows read at a time while moving
constexpr int FindRows = 32;      // rows read by a nearest search: a grid screen from the row found
constexpr int MaxWindowRows = 1024; // a window grown by a grid's reads around it stops here

const QString NotEditing = QStringLiteral("Tabela não está em modo de inserção ou edição.");
const QString RecordLocked = QStringLiteral("Registro bloqueado por outro usuário.");
const QString EmptyTable = QStringLiteral("Operação não permitida em uma tabela vazia.");
const QString NotOpen = QStringLiteral("A tabela não está aberta.");

TableDef catalogTable(const QString &name, bool *known)
{
    const TableDef *def = Catalog::table(name);
    *known = def != nullptr;
    if (def)
        return *def;
    TableDef unknown;
    unknown.name = name;
    return unknown;
}

QStringList splitFields(const QString &list)
{
    QStringList fields;
    for (const QString &part : list.split(QLatin1Char(';'))) {
        const QString field = part.trimmed();
        if (!field.isEmpty())
            fields.append(field);
    }
    return fields;
}

bool sameFields(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

}

struct TableCursor::Private
{
    Private(TableCursor *cursor, Database &db, const TableDef &def, bool inCatalog)
        : q(cursor)
        , database(db)
        , table(def)
        , known(inCatalog)
        , reader(db, table)
        , writer(db, table, cursor)
        , lockName(SchemaNames::table(table))
    {}

    // What a signal compares against: which row was current and what it held (as stored, or the
    // program's values of a pending change).
    struct Snapshot
    {
        QString key;
        QVariantList values;
        bool stored = false;
    };

    TableCursor *q;
    Database &database;
    const TableDef table;
    const bool known;
    KeysetReader reader;
    RowWriter writer;
    const QString lockName;
    mutable QHash<QString, int> fieldsByName;

    bool isOpen = false;
    State state = State::Browse;
    DataError error;

    QString indexName;
    QString filterText;
    QList<FilterCondition> filter;
    bool filtered = false;
    QPointer<TableCursor> master;
    bool samplesWhenAsked = false;
    QStringList masterFields;
    QStringList detailFields;
    QList<QMetaObject::Connection> masterConnections;

    QList<CursorRow> window;
    int pos = -1;
    bool eof = true;
    bool bof = true;
    qint64 index = -1; // row number of the current row when known

    qint64 count = -1; // visible rows when known
    RowSamples samples;
    quint64 writesAtSampling = 0; // the session's writes when the sampling worker started

    CursorRow farRow;      // the last row read by number outside the window
    QVariantList buffer;   // the pending row's values in insert or edit
    QSet<int> changed;     // fields set since insert or edit
    QString lockedKey;     // record lock held for the edit

    // A record lock refused: somebody else's, or the lock itself failing (a lost connection, a data
    // folder that cannot be written), which is told as what it is.
    bool failRecordLock(const QString &why, const QString &action)
    {
        if (why.isEmpty() || why == RecordLocked)
            return fail(DataError::Kind::Locked, RecordLocked);
        return fail(DataError::Kind::Engine,
                    QStringLiteral("Não foi possível reservar o registro para %1: %2").arg(action, why));
    }

    bool fail(DataError::Kind kind, const QString &text)
    {
        error = {kind, text};
        return false;
    }
    bool engineFailure() { return fail(DataError::Kind::Engine, reader.lastError()); }

    // The row's stored values with `field` among them: a row read without it is read again whole (by
    // its key) and kept so. The rows are the cursor's own (a list sharing them holds the same row, and
    // gets the same fields), so completing one in place changes no value anybody has seen. A row gone
    // meanwhile keeps no value for the field, which reads as blank.
    const QVariantList &withField(const CursorRow &row, int field)
    {
        if (row.stored.at(field).isValid())
            return row.stored;
        CursorRow whole;
        bool found = false;
        if (reader.rowByKey(row.key, false, &whole, &found) && found)
            const_cast<CursorRow &>(row).stored = whole.stored;
        return row.stored;
    }

    const CursorRow *current() const
    {
        return pos >= 0 && pos < window.size() ? &window.at(pos) : nullptr;
    }

    // Names come as the table spells them nearly always; any other case is looked up in lower case.
    int fieldIndex(const QString &name) const
    {
        if (fieldsByName.isEmpty()) {
            for (qsizetype i = 0; i < table.fields.size(); ++i) {
                fieldsByName.insert(table.fields.at(i).name, int(i));
                fieldsByName.insert(table.fields.at(i).name.toLower(), int(i));
            }
        }
        auto found = fieldsByName.constFind(name);
        if (found == fieldsByName.cend())
            found = fieldsByName.constFind(name.toLower());
        return found == fieldsByName.cend() ? -1 : found.value();
    }

    Snapshot snapshot() const
    {
        if (state == State::Insert)
            return {QStringLiteral("\x01new"), buffer};
        if (const CursorRow *row = current()) {
            if (state == State::Edit)
                return {reader.keyText(row->key), buffer};
            return {reader.keyText(row->key), row->stored, true};
        }
        return {};
    }

    void announce(const Snapshot &before)
    {
        const Snapshot after = snapshot();
        if (after.key != before.key) {
            Q_EMIT q->currentRowChanged();
            return;
        }
        // Values are converted only to compare a stored row with a pending change; a field that one of
        // the two did not read is no change.
        const bool convert = !(before.stored && after.stored);
        const qsizetype fields = qMin(before.values.size(), after.values.size());
        bool changed = before.values.size() != after.values.size();
        for (qsizetype i = 0; i < fields && !changed; ++i) {
            const QVariant &was = before.values.at(i);
            const QVariant &is = after.values.at(i);
            if ((before.stored && !was.isValid()) || (after.stored && !is.isValid()))
                continue;
            const QVariant wasValue = convert && before.stored ? reader.fieldValue(int(i), was) : was;
            const QVariant isValue = convert && after.stored ? reader.fieldValue(int(i), is) : is;
            changed = wasValue != isValue;
        }
        if (changed)
            Q_EMIT q->dataChanged();
    }

    void setState(State next)
    {
        if (state == next)
            return;
        state = next;
        Q_EMIT q->stateChanged(next);
    }

    // The visible rows changed: counts and positions are read again when asked.
    void forgetRows()
    {
        count = -1;
        index = -1;
        samples.clear();
    }

    void setWindow(const QList<CursorRow> &rows, int at)
    {
        window = rows;
        pos = rows.isEmpty() ? -1 : at;
    }

    bool loadFirst()
    {
        QList<CursorRow> rows;
        if (!reader.fetch(KeysetReader::Direction::Forward, {}, false, WindowRows, &rows))
            return engineFailure();
        setWindow(rows, 0);
        bof = true;
        eof = rows.isEmpty();
        index = rows.isEmpty() ? -1 : 0;
        // Every visible row is in this window: row numbers need no scan.
        if (rows.size() < WindowRows)
            samples.setSmall(rows.isEmpty() ? QVariantList() : rows.first().order, rows.size());
        return true;
    }

    bool loadLast()
    {
        QList<CursorRow> rows;
        if (!reader.fetch(KeysetReader::Direction::Backward, {}, false, WindowRows, &rows))
            return engineFailure();
        std::reverse(rows.begin(), rows.end());
        setWindow(rows, int(rows.size()) - 1);
        eof = true;
        bof = rows.isEmpty();
        index = count >= 0 && !rows.isEmpty() ? count - 1 : -1;
        return true;
    }

    // The first visible row at or after a place in the order; at the end when there is none.
    bool loadAt(const QVariantList &order, int rowsWanted = WindowRows)
    {
        QList<CursorRow> rows;
        if (!reader.fetch(KeysetReader::Direction::Forward, order, true, rowsWanted, &rows))
            return engineFailure();
        if (rows.isEmpty())
            return loadLast();
        setWindow(rows, 0);
        eof = false;
        bof = false;
        index = -1;
        return true;
    }

    // Row numbers of a big row set are sampled in the background as soon as its rows are known, so
    // the first search in a grid finds them ready. Linked detail rows change with every move of the
    // master and are few: they are sampled when first asked for.
    void startSampling()
    {
        if (samples.isLoaded() || master || samplesWhenAsked)
            return;
        writesAtSampling = RowWriter::sessionWrites(database);
        samples.startLoading(database.connection().connectionName(), reader.orderScan());
    }

    bool ensureSamples()
    {
        QString why;
        if (!samples.isLoaded() && !samples.ensure(database.connection(), reader.orderScan(), &why))
            return fail(DataError::Kind::Engine, why);
        if (count < 0)
            count = samples.rowCount();
        return true;
    }

    // A write of this cursor moved rows: numbers already sampled shift; a scan still running may
    // have missed the write, so it starts again.
    void rowsShifted(const QVariantList &removed, const QVariantList &added)
    {
        // A row that kept its place in the order moves no number, and a running scan reads the same order.
        if (!removed.isEmpty() && removed == added)
            return;
        if (!samples.isLoaded()) {
            samples.clear();
            startSampling();
            return;
        }
        if (!removed.isEmpty())
            samples.rowRemoved(removed);
        if (!added.isEmpty())
            samples.rowInserted(added);
    }

    // The row number of a visible row's place: its sample's number plus the rows between the two. While
    // a worker still samples, the rows before the place are counted instead of waiting for it.
    qint64 numberOf(const QVariantList &place)
    {
        if (samples.isLoading()) {
            qint64 before = 0;
            if (!reader.countBefore(place, &before)) {
                engineFailure();
                return -1;
            }
            return before;
        }
        if (!ensureSamples())
            return -1;
        const qsizetype s = samples.lastAtOrBefore(place);
        qint64 number = s >= 0 ? samples.at(s).number : 0;
        const qint64 end = samples.blockEnd(s);
        QList<QVariantList> orders;
        if (!reader.fetchOrders(KeysetReader::Direction::Forward, s >= 0 ? samples.at(s).order : QVariantList(), true,
                                int(end - number) + 1, &orders)) {
            engineFailure();
            return -1;
        }
        for (const QVariantList &order : std::as_const(orders)) {
            if (RowSamples::compare(order, place) == 0)
                return number;
            ++number;
        }
        return -1;
    }

    qint64 indexOfCurrent()
    {
        const CursorRow *row = current();
        if (!row)
            return -1;
        if (index < 0)
            index = numberOf(row->order);
        return index;
    }

    // What the filter and the master link let through.
    Condition condition() const
    {
        QList<Condition> parts;
        if (filtered) {
            for (const FilterCondition &c : filter)
                parts.append(filterCondition(c));
        }
        if (master)
            parts.append(linkCondition());
        return Condition::allOf(parts);
    }

    static Condition filterCondition(const FilterCondition &c)
    {
        switch (c.op) {
        case FilterCondition::Op::IsTrue:
            return Condition::equals(c.field, true);
        case FilterCondition::Op::Equal:
            return Condition::equals(c.field, c.value);
        case FilterCondition::Op::NotEqual:
            return Condition::differs(c.field, c.value);
        }
        return {};
    }

    Condition linkCondition() const
    {
        if (!master->isOpen() || (master->isEmpty() && master->state() != State::Insert))
            return Condition::none();
        const Dialect &dialect = database.dialect();
        QList<Condition> parts;
        for (qsizetype i = 0; i < detailFields.size(); ++i) {
            const FieldDef *def = table.field(detailFields.at(i));
            QVariant value;
            if (!FieldRules::convert(*def, master->value(masterFields.at(i)), &value, nullptr))
                return Condition::none();
            // The stored value exactly (NULL finds NULL): a link does not take an empty text for no value.
            parts.append(Condition::columnEquals(SchemaNames::column(def->name), dialect.toStorage(def->type, value)));
        }
        return Condition::allOf(parts);
    }

    // Reads the rows again under new conditions and goes to the first.
    bool reopenRows()
    {
        reader.setCondition(condition());
        forgetRows();
        const Snapshot before = snapshot();
        const bool ok = loadFirst();
        if (ok)
            startSampling();
        Q_EMIT q->rowsChanged();
        announce(before);
        return ok;
    }

    // Every move starts here: a fresh error, an open table, and no pending change left behind.
    bool readyToMove()
    {
        error = {};
        if (!isOpen)
            return fail(DataError::Kind::Engine, NotOpen);
        return leaveEditing();
    }

    // Moving while a change is pending posts it, or drops it when nothing was typed.
    bool leaveEditing()
    {
        if (state == State::Browse)
            return true;
        if (changed.isEmpty())
            return q->cancel();
        return q->post();
    }

    void releaseRecordLock()
    {
        if (lockedKey.isNull())
            return;
        database.locks().unlockRecord(lockName, lockedKey, q);
        lockedKey.clear();
    }

    QVariantMap bufferMap(bool onlyChanged) const
    {
        QVariantMap values;
        for (qsizetype i = 0; i < table.fields.size(); ++i) {
            const FieldDef &field = table.fields.at(i);
            if (onlyChanged && !changed.contains(int(i)))
                continue;
            if (field.type == FieldType::AutoInc && buffer.at(i).isNull())
                continue;
            values.insert(field.name, buffer.at(i));
        }
        return values;
    }

    bool applyOrder(const QStringList &fields, const QString &name);
    bool placeAfterWrite(const QVariantList &key, bool wasVisible, const QVariantList &oldOrder);
    const CursorRow *rowAt(qint64 at);
    const CursorRow *nearRow(qint64 at); // in the window, or a step beyond it (the window then grows)
    bool readRows(qint64 first, qint64 count, QList<CursorRow> *rows);
    const CursorRow *windowRow(qint64 at) const
    {
        const qint64 windowStart = index - pos;
        return index >= 0 && at >= windowStart && at < windowStart + window.size() ? &window.at(at - windowStart) : nullptr;
    }
};

// After a post: the written row becomes current at its place in the order (or, when the filter or
// the link hides it, the row that follows that place), and the count and key list follow.
bool TableCursor::Private::placeAfterWrite(const QVariantList &key, bool wasVisible, const QVariantList &oldOrder)
{
    CursorRow written;
    bool found = false;
    // An edit that leaves the row among the cursor's rows at its place in the order changes that row
    // alone: the rows around it stay as they were read (a line of products switched one post at a time
    // would otherwise read a window of rows for every post).
    if (wasVisible && !reader.rowByKey(key, true, &written, &found))
        return engineFailure();
    if (found && written.order == oldOrder && current()
        && reader.keyText(current()->key) == reader.keyText(key)) {
        window[pos] = written;
        return true;
    }
    if (!found && !reader.rowByKey(key, false, &written, &found))
        return engineFailure();
    if (!found)
        return fail(DataError::Kind::Engine, RowWriter::RecordGone);
    const qint64 knownCount = count;
    if (!loadAt(written.order))
        return false;
    const CursorRow *row = current();
    const bool visible = row && reader.keyText(row->key) == reader.keyText(key);
    if (knownCount >= 0)
        count = knownCount + (visible ? 1 : 0) - (wasVisible ? 1 : 0);
    rowsShifted(wasVisible ? oldOrder : QVariantList(), visible ? written.order : QVariantList());
    index = -1;
    return true;
}

const CursorRow *TableCursor::Private::rowAt(qint64 at)
{
    if (const CursorRow *row = nearRow(at))
        return row;
    QList<CursorRow> rows;
    if (!readRows(at, 1, &rows) || rows.isEmpty())
        return nullptr;
    farRow = rows.first();
    return &farRow;
}

const CursorRow *TableCursor::Private::nearRow(qint64 at)
{
    // The rows around the current one are at hand without sampling; the window grows by a step at
    // either end for the rows a grid shows next to it.
    if (index >= 0) {
        if (const CursorRow *row = windowRow(at))
            return row;
        if (window.size() < MaxWindowRows && !window.isEmpty()) {
            const qint64 windowStart = index - pos;
            const qint64 windowEnd = windowStart + window.size();
            QList<CursorRow> more;
            if (at >= windowEnd && at < windowEnd + RowSamples::Step) {
                if (!reader.fetch(KeysetReader::Direction::Forward, window.last().order, false, RowSamples::Step, &more))
                    return nullptr;
                window.append(more);
                return windowRow(at);
            }
            if (at < windowStart && at >= windowStart - RowSamples::Step) {
                if (!reader.fetch(KeysetReader::Direction::Backward, window.first().order, false, RowSamples::Step, &more))
                    return nullptr;
                std::reverse(more.begin(), more.end());
                window = more + window;
                pos += int(more.size());
                return windowRow(at);
            }
        }
    }
    return nullptr;
}

// Rows by number, read from the sample before the first of them; nothing is kept.
bool TableCursor::Private::readRows(qint64 first, qint64 wanted, QList<CursorRow> *rows)
{
    rows->clear();
    if (!ensureSamples())
        return false;
    if (first >= samples.rowCount())
        return true;
    const qsizetype s = samples.lastAtOrBeforeNumber(first);
    const qint64 start = s >= 0 ? samples.at(s).number : 0;
    const qint64 skip = first - start;
    if (!reader.fetch(KeysetReader::Direction::Forward, s >= 0 ? samples.at(s).order : QVariantList(), true,
                      int(skip + wanted), rows))
        return engineFailure();
    rows->remove(0, qMin(skip, rows->size()));
    return true;
}

TableCursor::TableCursor(Database &database, const QString &tableName, QObject *parent)
    : QObject(parent)
{
    bool known = false;
    const TableDef def = catalogTable(tableName, &known);
    d = std::make_unique<Private>(this, database, def, known);
}

TableCursor::TableCursor(Database &database, const TableDef &table, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, database, table, true))
{}

TableCursor::~TableCursor()
{
    for (const auto &connection : std::as_const(d->masterConnections))
        disconnect(connection);
    if (d->isOpen) {
        cancel();
        d->database.locks().releaseAll(this);
    }
}

Database &TableCursor::database() const
{
    return d->database;
}

const TableDef &TableCursor::tableDef() const
{
    return d->table;
}

QString TableCursor::tableName() const
{
    return d->table.name;
}

bool TableCursor::open()
{
    d->error = {};
    if (d->isOpen)
        return true;
    if (!d->known)
        return d->fail(DataError::Kind::Engine, QStringLiteral("Tabela '%1' não encontrada.").arg(d->table.name));
    d->reader.setCondition(d->condition());
    d->forgetRows();
    if (!d->loadFirst())
        return false;
    d->isOpen = true;
    d->startSampling();
    Q_EMIT rowsChanged();
    Q_EMIT currentRowChanged();
    return true;
}

void TableCursor::close()
{
    if (!d->isOpen)
        return;
    cancel();
    d->database.locks().releaseAll(this);
    d->isOpen = false;
    d->setWindow({}, -1);
    d->forgetRows();
    d->reader.clearStatements();
    d->eof = d->bof = true;
    Q_EMIT rowsChanged();
    Q_EMIT currentRowChanged();
}

bool TableCursor::isOpen() const
{
    return d->isOpen;
}

bool TableCursor::Private::applyOrder(const QStringList &fields, const QString &name)
{
    if (isOpen && !leaveEditing())
        return false;
    indexName = name;
    reader.setOrder(fields);
    if (!isOpen)
        return true;
    const Snapshot before = snapshot();
    const CursorRow *row = current();
    const QVariantList key = row ? row->key : QVariantList();
    forgetRows();
    CursorRow now;
    bool found = false;
    bool ok = true;
    if (row && reader.rowByKey(key, true, &now, &found) && found)
        ok = loadAt(now.order);
    else
        ok = loadFirst();
    if (ok)
        startSampling();
    Q_EMIT q->rowsChanged();
    announce(before);
    return ok;
}

bool TableCursor::setOrderByFields(const QString &fields)
{
    d->error = {};
    const QStringList list = splitFields(fields);
    QStringList names;
    for (const QString &field : list) {
        const FieldDef *def = d->table.field(field);
        if (!def)
            return d->fail(DataError::Kind::Engine, QStringLiteral("Campo '%1' não encontrado.").arg(field));
        names.append(def->name);
    }
    QString index;
    for (const IndexDef &candidate : d->table.indexes) {
        if (sameFields(candidate.fields, names)) {
            index = candidate.name;
            break;
        }
    }
    if (sameFields(names, d->table.primaryKey))
        names.clear();
    return d->applyOrder(names, index);
}

bool TableCursor::setIndexName(const QString &indexName)
{
    d->error = {};
    if (indexName.isEmpty())
        return d->applyOrder({}, QString());
    const IndexDef *index = d->table.index(indexName);
    if (!index)
        return d->fail(DataError::Kind::Engine, QStringLiteral("Índice '%1' não encontrado.").arg(indexName));
    return d->applyOrder(index->fields, index->name);
}

QStringList TableCursor::orderFields() const
{
    return sameFields(d->reader.orderFields(), d->table.primaryKey) ? QStringList() : d->reader.orderFields();
}

QString TableCursor::indexName() const
{
    return d->indexName;
}

bool TableCursor::findKey(const QVariantList &values)
{
    if (!d->readyToMove())
        return false;
    const QStringList &fields = d->reader.orderFields();
    const int used = int(qMin(values.size(), fields.size()));
    if (used == 0)
        return false;
    QList<Condition> equal;
    for (int i = 0; i < used; ++i) {
        QVariant value;
        QString reason;
        if (!FieldRules::convert(*d->table.field(fields.at(i)), values.at(i), &value, &reason))
            return d->fail(DataError::Kind::Conversion, reason);
        equal.append(d->reader.equalsCondition(i, value));
    }
    QList<CursorRow> match;
    if (!d->reader.fetch(KeysetReader::Direction::Forward, {}, false, 1, &match, Condition::allOf(equal)))
        return d->engineFailure();
    if (match.isEmpty())
        return false;
    // The row found is all that is read now; the rows after it come as they are moved to or shown.
    const Private::Snapshot before = d->snapshot();
    d->setWindow(match, 0);
    d->eof = d->bof = false;
    d->index = -1;
    d->announce(before);
    return true;
}

bool TableCursor::findNearest(const QVariantList &values)
{
    if (!d->readyToMove())
        return false;
    const QStringList &fields = d->reader.orderFields();
    const int used = int(qMin(values.size(), fields.size()));
    QVariantList place;
    for (int i = 0; i < used; ++i) {
        QVariant value;
        QString reason;
        if (!FieldRules::convert(*d->table.field(fields.at(i)), values.at(i), &value, &reason))
            return d->fail(DataError::Kind::Conversion, reason);
        place.append(d->reader.orderValue(i, value));
    }
    const Private::Snapshot before = d->snapshot();
    const bool ok = place.isEmpty() ? d->loadFirst() : d->loadAt(place, FindRows);
    d->announce(before);
    return ok;
}

bool TableCursor::setFilter(const QString &expression)
{
    d->error = {};
    QList<FilterCondition> conditions;
    if (!expression.trimmed().isEmpty()) {
        QString reason;
        if (!FilterExpression::parse(expression, d->table, &conditions, &reason))
            return d->fail(DataError::Kind::Engine, reason);
    }
    if (d->isOpen && d->filtered && !d->leaveEditing())
        return false;
    d->filterText = expression;
    d->filter = conditions;
    if (d->isOpen && d->filtered)
        return d->reopenRows();
    return true;
}

QString TableCursor::filter() const
{
    return d->filterText;
}

bool TableCursor::setFiltered(bool filtered)
{
    d->error = {};
    if (d->filtered == filtered)
        return true;
    if (d->isOpen && !d->leaveEditing())
        return false;
    d->filtered = filtered;
    return d->isOpen ? d->reopenRows() : true;
}

bool TableCursor::isFiltered() const
{
    return d->filtered;
}

void TableCursor::setSamplesWhenAsked(bool whenAsked)
{
    d->samplesWhenAsked = whenAsked;
}

bool TableCursor::setFieldsRead(const QString &fields)
{
    d->error = {};
    QList<int> indexes;
    for (const QString &field : splitFields(fields)) {
        const int i = d->fieldIndex(field);
        if (i < 0)
            return d->fail(DataError::Kind::Engine, QStringLiteral("Campo '%1' não encontrado.").arg(field));
        indexes.append(i);
    }
    d->reader.setFieldsRead(indexes);
    return true;
}

bool TableCursor::setMasterLink(TableCursor *master, const QString &masterFields, const QString &detailFields)
{
    d->error = {};
    const QStringList fromMaster = splitFields(masterFields);
    const QStringList fromDetail = splitFields(detailFields);
    if (master) {
        if (fromMaster.isEmpty() || fromMaster.size() != fromDetail.size())
            return d->fail(DataError::Kind::Engine, QStringLiteral("Campos de ligação inválidos."));
        for (const QString &field : fromMaster) {
            if (!master->fieldDef(field))
                return d->fail(DataError::Kind::Engine, QStringLiteral("Campo '%1' não encontrado.").arg(field));
        }
        for (const QString &field : fromDetail) {
            if (!fieldDef(field))
                return d->fail(DataError::Kind::Engine, QStringLiteral("Campo '%1' não encontrado.").arg(field));
        }
    }
    if (d->isOpen && !d->leaveEditing())
        return false;
    for (const auto &connection : std::as_const(d->masterConnections))
        disconnect(connection);
    d->masterConnections.clear();
    d->master = master;
    d->masterFields = master ? fromMaster : QStringList();
    d->detailFields = master ? fromDetail : QStringList();
    if (master) {
        d->masterConnections.append(connect(master, &TableCursor::currentRowChanged, this, [this] {
            if (!d->isOpen)
                return;
            // A pending detail change does not survive its master row.
            cancel();
            d->reopenRows();
        }));
        d->masterConnections.append(connect(master, &QObject::destroyed, this, [this] {
            d->masterConnections.clear();
            d->master = nullptr;
            if (d->isOpen) {
                cancel();
                d->reopenRows();
            }
        }));
    }
    return d->isOpen ? d->reopenRows() : true;
}

TableCursor *TableCursor::master() const
{
    return d->master;
}

bool TableCursor::first()
{
    if (!d->readyToMove())
        return false;
    const Private::Snapshot before = d->snapshot();
    const bool ok = d->loadFirst();
    d->announce(before);
    return ok;
}

bool TableCursor::last()
{
    if (!d->readyToMove())
        return false;
    const Private::Snapshot before = d->snapshot();
    const bool ok = d->loadLast();
    d->announce(before);
    return ok;
}

bool TableCursor::next()
{
    if (!d->readyToMove())
        return false;
    const CursorRow *row = d->current();
    if (!row) {
        d->eof = true;
        return true;
    }
    if (d->pos + 1 >= d->window.size()) {
        QList<CursorRow> rows;
        if (!d->reader.fetch(KeysetReader::Direction::Forward, row->order, false, WindowRows, &rows))
            return d->engineFailure();
        if (rows.isEmpty()) {
            d->eof = true;
            return true;
        }
        rows.prepend(*row);
        d->window = rows;
        d->pos = 0;
    }
    ++d->pos;
    if (d->index >= 0)
        ++d->index;
    d->eof = false;
    d->bof = false;
    Q_EMIT currentRowChanged();
    return true;
}

bool TableCursor::prior()
{
    if (!d->readyToMove())
        return false;
    const CursorRow *row = d->current();
    if (!row) {
        d->bof = true;
        return true;
    }
    if (d->pos == 0) {
        QList<CursorRow> rows;
        if (!d->reader.fetch(KeysetReader::Direction::Backward, row->order, false, WindowRows, &rows))
            return d->engineFailure();
        if (rows.isEmpty()) {
            d->bof = true;
            return true;
        }
        std::reverse(rows.begin(), rows.end());
        rows.append(*row);
        d->window = rows;
        d->pos = int(rows.size()) - 1;
    }
    --d->pos;
    if (d->index > 0)
        --d->index;
    d->eof = false;
    d->bof = false;
    Q_EMIT currentRowChanged();
    return true;
}

bool TableCursor::eof() const
{
    return d->eof;
}

bool TableCursor::bof() const
{
    return d->bof;
}

bool TableCursor::isEmpty() const
{
    return d->state != State::Insert && !d->current();
}

int TableCursor::recordCount() const
{
    if (!d->isOpen)
        return 0;
    if (d->count < 0) {
        qint64 rows = 0;
        // On a server the sampling worker counts the rows before it samples them: one scan of them
        // less. The session counts itself after a write since then, or while a Transaction is open
        // (the worker's connection does not see its writes).
        const bool counted = !Transaction::isOpen(d->database)
                             && RowWriter::sessionWrites(d->database) == d->writesAtSampling
                             && d->samples.countedRows(&rows);
        if (!counted && !d->reader.count(&rows)) {
            d->engineFailure();
            return 0;
        }
        d->count = rows;
    }
    return int(d->count);
}

TableCursor::State TableCursor::state() const
{
    return d->state;
}

bool TableCursor::insert()
{
    if (!d->readyToMove())
        return false;
    d->buffer.clear();
    for (const FieldDef &field : d->table.fields)
        d->buffer.append(FieldRules::blank(field));
    d->changed.clear();
    d->setState(State::Insert);
    Q_EMIT rowsChanged();
    Q_EMIT currentRowChanged();
    return true;
}

bool TableCursor::edit()
{
    d->error = {};
    if (!d->isOpen)
        return d->fail(DataError::Kind::Engine, NotOpen);
    if (d->state != State::Browse)
        return true;
    const CursorRow *row = d->current();
    if (!row)
        return insert();
    const QString key = d->reader.keyText(row->key);
    QString why;
    if (!d->database.locks().tryLockRecord(d->lockName, key, this, &why))
        return d->failRecordLock(why, QStringLiteral("alteração"));
    // Start from what the table holds now, not from what this cursor read earlier.
    CursorRow fresh;
    bool found = false;
    if (!d->reader.rowByKey(row->key, false, &fresh, &found) || !found) {
        d->database.locks().unlockRecord(d->lockName, key, this);
        return found ? d->engineFailure() : d->fail(DataError::Kind::Engine, RowWriter::RecordGone);
    }
    const Private::Snapshot before = d->snapshot();
    d->window[d->pos].stored = fresh.stored;
    d->lockedKey = key;
    d->buffer = d->reader.fieldValues(fresh.stored);
    d->changed.clear();
    d->setState(State::Edit);
    d->announce(before);
    return true;
}

bool TableCursor::post()
{
    d->error = {};
    if (d->state == State::Browse)
        return d->fail(DataError::Kind::Engine, NotEditing);
    const bool inserting = d->state == State::Insert;
    const CursorRow *row = d->current();
    const QVariantList oldOrder = inserting || !row ? QVariantList() : row->order;
    QVariantList key;
    const bool written = inserting ? d->writer.insert(d->bufferMap(false), &key)
                                   : d->writer.update(row->key, d->bufferMap(true), &key);
    if (!written) {
        d->error = d->writer.lastError();
        return false;
    }

    d->releaseRecordLock();
    d->buffer.clear();
    d->changed.clear();
    d->setState(State::Browse);
    const bool placed = d->placeAfterWrite(key, !inserting, oldOrder);
    Q_EMIT rowsChanged();
    Q_EMIT currentRowChanged();
    flush();
    Q_EMIT afterPost();
    return placed;
}

bool TableCursor::cancel()
{
    d->error = {};
    if (d->state == State::Browse)
        return true;
    const Private::Snapshot before = d->snapshot();
    const bool inserting = d->state == State::Insert;
    d->releaseRecordLock();
    d->buffer.clear();
    d->changed.clear();
    d->setState(State::Browse);
    if (inserting)
        Q_EMIT rowsChanged();
    d->announce(before);
    return true;
}

bool TableCursor::deleteRecord()
{
    d->error = {};
    if (!d->isOpen)
        return d->fail(DataError::Kind::Engine, NotOpen);
    if (d->state == State::Insert)
        return cancel();
    const CursorRow *row = d->current();
    if (!row)
        return d->fail(DataError::Kind::Engine, EmptyTable);
    const CursorRow removed = *row;
    LockManager &locks = d->database.locks();
    const QString key = d->reader.keyText(removed.key);
    const bool hadLock = !d->lockedKey.isNull();
    QString why;
    if (!hadLock && !locks.tryLockRecord(d->lockName, key, this, &why))
        return d->failRecordLock(why, QStringLiteral("exclusão"));
    const bool removedRow = d->writer.remove(removed.key);
    if (!hadLock)
        locks.unlockRecord(d->lockName, key, this);
    if (!removedRow) {
        d->error = d->writer.lastError();
        return false;
    }

    d->releaseRecordLock();
    d->buffer.clear();
    d->changed.clear();
    d->setState(State::Browse);
    const qint64 removedIndex = d->index;
    d->rowsShifted(removed.order, {});
    if (d->count > 0)
        --d->count;
    QList<CursorRow> rows;
    bool placed = d->reader.fetch(KeysetReader::Direction::Forward, removed.order, false, WindowRows, &rows);
    if (placed && !rows.isEmpty()) {
        d->setWindow(rows, 0);
        d->eof = d->bof = false;
        d->index = removedIndex;
    } else if (placed) {
        placed = d->loadLast();
    } else {
        d->engineFailure();
    }
    Q_EMIT rowsChanged();
    Q_EMIT currentRowChanged();
    return placed;
}

bool TableCursor::refresh()
{
    if (!d->readyToMove())
        return false;
    const Private::Snapshot before = d->snapshot();
    const CursorRow *row = d->current();
    const CursorRow kept = row ? *row : CursorRow();
    d->forgetRows();
    bool ok = true;
    if (row) {
        CursorRow now;
        bool found = false;
        ok = d->reader.rowByKey(kept.key, true, &now, &found) ? d->loadAt(found ? now.order : kept.order)
                                                               : d->engineFailure();
        // The row read whole by its key stays whole, so a change to a field the window does not read
        // is told too.
        if (ok && found && d->current() && d->current()->key == now.key)
            d->window[d->pos].stored = now.stored;
    } else {
        ok = d->loadFirst();
    }
    if (ok)
        d->startSampling();
    Q_EMIT rowsChanged();
    d->announce(before);
    return ok;
}

bool TableCursor::flush()
{
    // Each post commits before it returns; there is nothing left to write here.
    return true;
}

bool TableCursor::lockTable()
{
    d->error = {};
    QString why;
    if (!d->database.locks().tryLockTable(d->lockName, this, &why)) {
        d->error = RowWriter::lockRefused(why);
        return false;
    }
    return true;
}

void TableCursor::unlockTable()
{
    d->database.locks().unlockTable(d->lockName, this);
}

DataError TableCursor::lastError() const
{
    return d->error;
}

const QList<FieldDef> &TableCursor::fieldDefs() const
{
    return d->table.fields;
}

const FieldDef *TableCursor::fieldDef(const QString &field) const
{
    return d->table.field(field);
}

QVariant TableCursor::value(const QString &field) const
{
    const int i = d->fieldIndex(field);
    if (i < 0)
        return QVariant();
    if (d->state != State::Browse)
        return d->buffer.at(i);
    if (const CursorRow *row = d->current())
        return d->reader.fieldValue(i, d->withField(*row, i).at(i));
    return FieldRules::blank(d->table.fields.at(i));
}

bool TableCursor::setValue(const QString &field, const QVariant &value)
{
    d->error = {};
    if (d->state == State::Browse)
        return d->fail(DataError::Kind::Engine, NotEditing);
    const int i = d->fieldIndex(field);
    if (i < 0)
        return d->fail(DataError::Kind::Engine, QStringLiteral("Campo '%1' não encontrado.").arg(field));
    const FieldDef &def = d->table.fields.at(i);
    if (def.type == FieldType::AutoInc)
        return d->fail(DataError::Kind::Engine, QStringLiteral("O campo '%1' não pode ser modificado.").arg(def.name));
    QVariant converted;
    QString reason;
    if (!FieldRules::convert(def, value, &converted, &reason))
        return d->fail(DataError::Kind::Conversion, reason);
    d->changed.insert(i);
    if (d->buffer.at(i) == converted && d->buffer.at(i).isNull() == converted.isNull())
        return true;
    d->buffer[i] = converted;
    Q_EMIT dataChanged();
    return true;
}

int TableCursor::rowCount() const
{
    return recordCount() + (d->state == State::Insert ? 1 : 0);
}

int TableCursor::currentIndex() const
{
    if (!d->isOpen)
        return -1;
    if (!d->current())
        return d->state == State::Insert ? 0 : -1;
    return int(d->indexOfCurrent());
}

bool TableCursor::moveTo(int index)
{
    if (!d->readyToMove())
        return false;
    if (!d->ensureSamples())
        return false;
    if (index < 0 || index >= d->samples.rowCount())
        return d->fail(DataError::Kind::Engine, QStringLiteral("Posição %1 fora da tabela.").arg(index));
    const CursorRow *target = d->rowAt(index);
    if (!target)
        return d->error.kind != DataError::Kind::None ? false : d->engineFailure();
    const CursorRow row = *target;
    const Private::Snapshot before = d->snapshot();
    if (!d->loadAt(row.order))
        return false;
    d->index = index;
    d->announce(before);
    return true;
}

QVariantList TableCursor::valuesAt(int index, const QStringList &fields) const
{
    return valuesAt(index, 1, fields).value(0);
}

QList<QVariantList> TableCursor::valuesAt(int first, int count, const QStringList &fields) const
{
    if (!d->isOpen || first < 0 || count <= 0)
        return {};
    QList<int> columns;
    for (const QString &field : fields)
        columns.append(d->fieldIndex(field));
    const auto pickStored = [&columns, this](const CursorRow &row) {
        QVariantList picked;
        picked.reserve(columns.size());
        for (const int i : std::as_const(columns))
            picked.append(i < 0 ? QVariant() : d->reader.fieldValue(i, d->withField(row, i).at(i)));
        return picked;
    };
    const auto pickPending = [&columns](const QVariantList &values) {
        QVariantList picked;
        picked.reserve(columns.size());
        for (const int i : std::as_const(columns))
            picked.append(i < 0 ? QVariant() : values.at(i));
        return picked;
    };
    // The pending row sits at the current index; the stored rows after a new one move down by one.
    const int here = d->state == State::Browse ? -1 : currentIndex();
    const int pending = d->state == State::Insert ? 1 : 0;
    QList<QVariantList> result;
    int at = first;
    const int end = first + count;
    while (at < end) {
        if (at == here) {
            result.append(pickPending(d->buffer));
            ++at;
            continue;
        }
        const int stored = here >= 0 && at > here ? at - pending : at;
        const int stop = here > at ? qMin(end, here) : end; // stored rows up to the pending one
        // Rows by the current one come from its window (grown a step when needed); others in one read.
        if (const CursorRow *row = stop - at == 1 ? d->rowAt(stored) : d->nearRow(stored)) {
            result.append(pickStored(*row));
            ++at;
            continue;
        }
        if (stop - at == 1)
            return result;
        QList<CursorRow> rows;
        if (!d->readRows(stored, stop - at, &rows) || rows.isEmpty())
            return result;
        for (const CursorRow &row : std::as_const(rows))
            result.append(pickStored(row));
        const bool endReached = rows.size() < stop - at;
        at += int(rows.size());
        if (endReached)
            return result;
    }
    return result;
}

} // namespace Data
