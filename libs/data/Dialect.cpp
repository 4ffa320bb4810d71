/*
 * Hides the differences between SQLite and PostgreSQL behind the Dialect interface: column types,
 * key and counter definitions, value conversion in both directions, NULL placement in indexes and
 * ORDER BY, month extraction and recognition of duplicate-key errors. Dialect::create picks one of
 * the two private implementations by backend, while metaType and fromStorage are shared by both.
 * SQLite stores dates and times as ISO text and numbers non-rowid counters through tv_sequences
 * and triggers. PostgreSQL uses native types, identity columns and RETURNING. Values written with
 * toStorage come back through fromStorage as the Qt type metaType names.
 */
#include "data/Dialect.h"

#include "data/SchemaNames.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

namespace Data {

using namespace SchemaNames;

namespace {

// SQLite writes Date and Time values in these formats, and asDate/asTime parse stored text with
// them. Text in any other layout parses as invalid.
const QString IsoDate = QStringLiteral("yyyy-MM-dd");
const QString IsoTime = QStringLiteral("HH:mm:ss");

// Builds an SQL string literal and doubles each single quote, so it's becomes 'it''s'. It is used
// for sequence names that are spliced into trigger and setval text rather than bound.
QString sqlLiteral(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// Accepts a QDate, or the date part of a QDateTime. Otherwise it parses the first ten characters
// as yyyy-MM-dd, so text with a time after the date still works. Unparseable input gives an
// invalid QDate.
QDate asDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), IsoDate);
}

// Only the first eight characters are parsed, so "14:05:30.250" reads as 14:05:30 and fractional
// seconds are dropped.
QTime asTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time();
    return QTime::fromString(value.toString().left(8), IsoTime);
}

// Stores dates and times as text and booleans as 0/1. Counters that cannot be the rowid are
// numbered by triggers.
class SqliteDialect final : public Dialect
{
public:
    AliasSettings::Backend backend() const override { return AliasSettings::Backend::Sqlite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    // "INT", not "INTEGER": a whole-number key of the catalogue must not become SQLite's rowid,
    // which would number a row posted without a key instead of refusing it.
    QString columnType(const FieldDef &field) const override
    {
        switch (field.type) {
        case FieldType::Short:
        case FieldType::Long:
        case FieldType::AutoInc:
        case FieldType::Logical:
            return QStringLiteral("INT");
        case FieldType::Number:
        case FieldType::Money:
            return QStringLiteral("REAL");
        case FieldType::Alpha:
        case FieldType::Memo:
        case FieldType::Date:
        case FieldType::Time:
            return QStringLiteral("TEXT");
        }
        // Reached only for a FieldType value outside the listed cases.
        return QStringLiteral("TEXT");
    }

    QString foldColumnType() const override { return QStringLiteral("TEXT"); }

    // INTEGER PRIMARY KEY makes the hidden key the rowid, so SQLite numbers it. AUTOINCREMENT
    // stops numbers of deleted rows from being handed out again.
    QString hiddenKeyDefinition() const override
    {
        return quoted(QLatin1String(HiddenKey)) + QLatin1String(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }

    // Only a counter that is the whole key can be the rowid. Any other counter is a plain INTEGER
    // column, filled by the triggers from autoIncrementSupport.
    QString autoIncrementDefinition(const QString &column, bool soleKey) const override
    {
        if (soleKey)
            return quoted(column) + QLatin1String(" INTEGER PRIMARY KEY AUTOINCREMENT");
        return quoted(column) + QLatin1String(" INTEGER");
    }

    // SQLite numbers only a rowid key itself; other counters keep their last number in
    // tv_sequences, which triggers advance and which never goes down.
    QStringList autoIncrementSupport(const QString &table, const QString &column, bool soleKey) const override
    {
        // A sole-key counter is the rowid and needs no extra statements.
        if (soleKey)
            return {};
        // The sequence row is named table.column, so table orders with column number gives the
        // literal 'orders.number'.
        const QString name = sqlLiteral(table + QLatin1Char('.') + column);
        const QString t = quoted(table);
        const QString c = quoted(column);
        // Run in order: create tv_sequences, seed this counter's row at 0, then add two triggers.
        // The tv_ai trigger fires when the row was inserted with a NULL counter, bumps the
        // sequence and writes the new value into the row by rowid. The tv_ax trigger raises the
        // sequence to any explicitly given number. Example: sequence 5, an insert with 9 sets it
        // to 9, and the next NULL insert gets 10.
        return {
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"tv_sequences\" "
                           "(\"name\" TEXT PRIMARY KEY, \"value\" INTEGER NOT NULL)"),
            QStringLiteral("INSERT INTO \"tv_sequences\" (\"name\", \"value\") VALUES (%1, 0)").arg(name),
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NULL BEGIN "
                           "UPDATE \"tv_sequences\" SET \"value\" = \"value\" + 1 WHERE \"name\" = %4; "
                           "UPDATE %2 SET %3 = (SELECT \"value\" FROM \"tv_sequences\" WHERE \"name\" = %4) "
                           "WHERE rowid = NEW.rowid; END")
                .arg(quoted(QLatin1String("tv_ai_") + table + QLatin1Char('_') + column), t, c, name),
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NOT NULL BEGIN "
                           "UPDATE \"tv_sequences\" SET \"value\" = max(\"value\", NEW.%3) WHERE \"name\" = %4; "
                           "END")
                .arg(quoted(QLatin1String("tv_ax_") + table + QLatin1Char('_') + column), t, c, name),
        };
    }

    QVariant toStorage(FieldType type, const QVariant &value) const override
    {
        if (value.isNull())
            return QVariant();
        switch (type) {
        case FieldType::Date: {
            const QDate date = asDate(value);
            return date.isValid() ? QVariant(date.toString(IsoDate)) : QVariant();
        }
        case FieldType::Time: {
            const QTime time = asTime(value);
            return time.isValid() ? QVariant(time.toString(IsoTime)) : QVariant();
        }
        case FieldType::Logical:
            return value.toBool() ? 1 : 0;
        case FieldType::Short:
        case FieldType::Long:
        case FieldType::AutoInc:
            return value.toInt();
        case FieldType::Number:
        case FieldType::Money:
            return value.toDouble();
        case FieldType::Alpha:
        case FieldType::Memo:
            return value.toString();
        }
        return value;
    }

    // SQLite gets no RETURNING clause; insertedValue reads the number back instead.
    QString returningClause(const QString &) const override { return {}; }

    // Read back by rowid: the number may come from a trigger that ran after the insert.
    QVariant insertedValue(const QSqlDatabase &connection, QSqlQuery &insert, const QString &table,
                           const QString &returningColumn) const override
    {
        // lastInsertId is the new row's rowid. A separate SELECT is needed because the tv_ai
        // trigger fills the counter after the insert. An empty column name or a missing rowid
        // gives NULL.
        const QVariant rowid = insert.lastInsertId();
        if (returningColumn.isEmpty() || !rowid.isValid())
            return QVariant();
        QSqlQuery read(connection);
        read.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(quoted(returningColumn), quoted(table)));
        read.addBindValue(rowid);
        if (!read.exec() || !read.next())
            return QVariant();
        return read.value(0);
    }

    // Nothing to raise here: the tv_ax trigger already lifts the sequence whenever a number is
    // given explicitly.
    QString raiseAutoIncrementStatement(const QString &, const QString &) const override { return {}; }

    // SQLite keeps NULL before every value by itself.
    QString indexColumn(const QString &quotedColumn, bool) const override { return quotedColumn; }

    // No NULL clause is needed: SQLite sorts NULL lowest, which matches PostgreSQL's orderTerm for
    // nullable columns.
    QString orderTerm(const QString &quotedColumn, bool descending, bool) const override
    {
        return quotedColumn + (descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
    }

    // strftime reads the ISO text, and '%m' yields "03", which the cast turns into 3. NULL or
    // unparseable text yields NULL.
    QString monthOf(const QString &quotedColumn) const override
    {
        return QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(quotedColumn);
    }

    // Each statement steps on its own, so reads and writes may interleave on one connection.
    bool readsNeedOwnConnection() const override { return false; }

    // Two native codes count as key violations outright. The generic constraint code 19 counts
    // only when the message text names a unique or primary key.
    bool isKeyViolation(const QSqlError &error) const override
    {
        const QString code = error.nativeErrorCode();
        if (code == QLatin1String("2067") || code == QLatin1String("1555"))
            return true;
        // Without extended result codes SQLite says only "constraint" (19); the text tells which.
        return code == QLatin1String("19")
               && (error.databaseText().contains(QLatin1String("UNIQUE constraint failed"))
                   || error.databaseText().contains(QLatin1String("PRIMARY KEY")));
    }
};

}

namespace {

// Uses native types, identity columns and RETURNING to get numbers back.
class PostgresDialect final : public Dialect
{
public:
    AliasSettings::Backend backend() const override { return AliasSettings::Backend::Postgres; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }

    // Every text compares by code point, as SQLite's BINARY collation does, whatever the server's locale.
    QString columnType(const FieldDef &field) const override
    {
        // An Alpha field with a positive width becomes VARCHAR of that width; width 0 gives
        // unbounded TEXT. Short maps to SMALLINT here, whereas SQLite gives it a plain INT.
        switch (field.type) {
        case FieldType::Alpha:
            return field.width > 0 ? QStringLiteral("VARCHAR(%1) COLLATE \"C\"").arg(field.width)
                                   : QStringLiteral("TEXT COLLATE \"C\"");
        case FieldType::Memo:
            return QStringLiteral("TEXT COLLATE \"C\"");
        case FieldType::Short:
            return QStringLiteral("SMALLINT");
        case FieldType::Long:
        case FieldType::AutoInc:
            return QStringLiteral("INTEGER");
        case FieldType::Number:
        case FieldType::Money:
            return QStringLiteral("DOUBLE PRECISION");
        case FieldType::Date:
            return QStringLiteral("DATE");
        case FieldType::Time:
            return QStringLiteral("TIME");
        case FieldType::Logical:
            return QStringLiteral("BOOLEAN");
        }
        return QStringLiteral("TEXT");
    }

    QString foldColumnType() const override { return QStringLiteral("TEXT COLLATE \"C\""); }

    // BY DEFAULT lets an insert supply its own key; the identity sequence then does not move on by
    // itself.
    QString hiddenKeyDefinition() const override
    {
        return quoted(QLatin1String(HiddenKey))
               + QLatin1String(" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    }

    // An identity column is NOT NULL: inserts leave it out to have it numbered.
    QString autoIncrementDefinition(const QString &column, bool soleKey) const override
    {
        return quoted(column) + QLatin1String(" INTEGER GENERATED BY DEFAULT AS IDENTITY")
               + (soleKey ? QLatin1String(" PRIMARY KEY") : QLatin1String(""));
    }

    // Identity columns number themselves, so no tables or triggers are needed.
    QStringList autoIncrementSupport(const QString &, const QString &, bool) const override { return {}; }

    // Dates and times are bound as QDate/QTime. Times are cut to whole seconds to match the
    // HH:mm:ss text SQLite stores. Logical is bound as a real bool.
    QVariant toStorage(FieldType type, const QVariant &value) const override
    {
        if (value.isNull())
            return QVariant();
        switch (type) {
        case FieldType::Date: {
            const QDate date = asDate(value);
            return date.isValid() ? QVariant(date) : QVariant();
        }
        case FieldType::Time: {
            const QTime time = asTime(value);
            return time.isValid() ? QVariant(QTime(time.hour(), time.minute(), time.second())) : QVariant();
        }
        case FieldType::Logical:
            return value.toBool();
        case FieldType::Short:
        case FieldType::Long:
        case FieldType::AutoInc:
            return value.toInt();
        case FieldType::Number:
        case FieldType::Money:
            return value.toDouble();
        case FieldType::Alpha:
        case FieldType::Memo:
            return value.toString();
        }
        return value;
    }

    // The insert then returns a result row holding the new value, which insertedValue reads.
    QString returningClause(const QString &column) const override
    {
        return QLatin1String(" RETURNING ") + quoted(column);
    }

    QVariant insertedValue(const QSqlDatabase &, QSqlQuery &insert, const QString &,
                           const QString &returningColumn) const override
    {
        // Expects the insert to have run with returningClause appended. Without a result row,
        // next() fails and the result is NULL.
        if (returningColumn.isEmpty() || !insert.next())
            return QVariant();
        return insert.value(0);
    }

    // Moves the column's identity sequence up to the one bound value, never down. With a last
    // value of 7, binding 12 sets 12 and binding 3 leaves 7; an unused sequence counts as 0. The
    // quoted table name is passed as text, and the column unquoted.
    QString raiseAutoIncrementStatement(const QString &table, const QString &column) const override
    {
        const QString sequence = QStringLiteral("pg_get_serial_sequence(%1, %2)")
                                     .arg(sqlLiteral(quoted(table)), sqlLiteral(column));
        return QStringLiteral("SELECT setval(%1, GREATEST(COALESCE(pg_sequence_last_value(%1::regclass), 0), ?))")
            .arg(sequence);
    }

    // PostgreSQL would keep NULL last; the planner uses an index only for an order that places
    // NULL exactly as the index does, even on a column that never holds one.
    QString indexColumn(const QString &quotedColumn, bool nullable) const override
    {
        // Nullable columns get NULLS FIRST, so an ascending orderTerm on them matches the index
        // exactly and a descending one matches it scanned backwards.
        return nullable ? quotedColumn + QLatin1String(" NULLS FIRST") : quotedColumn;
    }

    // NULL placement is stated only for nullable columns, which mirrors SQLite's NULL-lowest
    // order. Non-nullable columns use the bare term so it matches their index created without
    // NULLS FIRST.
    QString orderTerm(const QString &quotedColumn, bool descending, bool nullable) const override
    {
        const QString term = quotedColumn + (descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
        if (!nullable)
            return term;
        return term + (descending ? QLatin1String(" NULLS LAST") : QLatin1String(" NULLS FIRST"));
    }

    QString monthOf(const QString &quotedColumn) const override
    {
        // EXTRACT yields a numeric value; the cast gives an integer month, as SQLite's monthOf
        // does.
        return QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(quotedColumn);
    }

    // The driver streams a forward-only result row by row; any other statement discards the rest.
    bool readsNeedOwnConnection() const override { return true; }

    bool isKeyViolation(const QSqlError &error) const override
    {
        // A single native error code is treated as a key violation.
        return error.nativeErrorCode() == QLatin1String("23505");
    }
};

}

// Any backend other than Postgres gets the SQLite dialect.
std::unique_ptr<Dialect> Dialect::create(AliasSettings::Backend backend)
{
    if (backend == AliasSettings::Backend::Postgres)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

// The Qt type each field type is presented as. fromStorage uses it to give NULLs their field's
// type.
QMetaType Dialect::metaType(FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo:
        return QMetaType(QMetaType::QString);
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return QMetaType(QMetaType::Int);
    case FieldType::Number:
    case FieldType::Money:
        return QMetaType(QMetaType::Double);
    case FieldType::Date:
        return QMetaType(QMetaType::QDate);
    case FieldType::Time:
        return QMetaType(QMetaType::QTime);
    case FieldType::Logical:
        return QMetaType(QMetaType::Bool);
    }
    return QMetaType(QMetaType::QString);
}

// A stored NULL becomes a typed null QVariant. asDate/asTime accept both SQLite's text and
// PostgreSQL's QDate/QTime, and toBool reads both SQLite's 1/0 and a bool. Unparseable date or
// time text comes back as an invalid QDate or QTime.
QVariant Dialect::fromStorage(FieldType type, const QVariant &stored) const
{
    if (stored.isNull())
        return QVariant(metaType(type));
    switch (type) {
    case FieldType::Date:
        return asDate(stored);
    case FieldType::Time:
        return asTime(stored);
    case FieldType::Logical:
        return stored.toBool();
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return stored.toInt();
    case FieldType::Number:
    case FieldType::Money:
        return stored.toDouble();
    case FieldType::Alpha:
    case FieldType::Memo:
        return stored.toString();
    }
    return stored;
}

} // namespace Data
