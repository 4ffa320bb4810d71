/*
 * Checks and rebuilds one SQLite table through the raw sqlite3 handle behind the Qt connection,
 * handed out as a TableEngine by createSqliteEngine. verify takes the write lock, compares the
 * stored columns and indexes with the table's definition, runs integrity_check, walks each index
 * and scans every row, then grades what it met into a level. rebuild gathers every rowid the table
 * or its indexes still reach and copies readable rows into a backup work table with no transaction
 * open. It then adds rows PageRecovery finds directly in the file, drops and recreates the table,
 * refills it from the backup, restores key counters and finishes with VACUUM. Statement owns one
 * prepared statement, ProgressMeter turns SQLite's progress callbacks into a percentage per phase,
 * and keepCopy writes a page-by-page copy of the database file beside it.
 */
#include "maintenance/TableEngine.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/PrivateFiles.h"
#include "data/SchemaNames.h"
#include "maintenance/PageRecovery.h"
#include "maintenance/TableUtility.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <limits>
#include <set>

using namespace Data;

using SchemaNames::quoted;

namespace {

// Number of SQLite virtual machine instructions between progress callbacks; ProgressMeter divides
// its estimates by it, so an estimate of 25000 instructions becomes 25 ticks.
constexpr int InstructionsPerTick = 1000;

// Takes the sqlite3 pointer out of the Qt driver handle, which holds one only when its type name
// says so; any other driver or an invalid handle yields nullptr, and each public method of
// SqliteEngine checks for that before use.
sqlite3 *nativeHandle(Database &database)
{
    const QVariant handle = database.connection().driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.constData());
    return nullptr;
}

// Joins the quoted names with ", "; an empty list gives an empty string.
QString columnList(const QStringList &columns)
{
    QStringList list;
    for (const QString &column : columns)
        list.append(quoted(column));
    return list.join(QLatin1String(", "));
}

// Numbered placeholders, so a count of 3 gives "?1, ?2, ?3"; callers pass one more than the column
// count when the first slot holds tv_rowid.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 1; i <= count; ++i)
        marks.append(QStringLiteral("?%1").arg(i));
    return marks.join(QLatin1String(", "));
}

// Owns one prepared statement and finalizes it on destruction; copying is deleted so no two
// objects finalize the same statement. A failed prepare is only kept in m_rc, so callers must test
// prepared() before stepping.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql)
        : m_db(db)
    {
        m_rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool prepared() const { return m_rc == SQLITE_OK && m_statement; }
    sqlite3_stmt *get() const { return m_statement; }
    // Resetting rewinds the statement so it can run again, and clearing bindings turns every
    // parameter back into NULL, so a parameter not rebound before the next run is NULL rather than
    // the previous value.
    void restart()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_statement, index, value); }
    void bind(int index, const QString &value)
    {
        const QByteArray text = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because text is a
        // local QByteArray gone when bind returns.
        sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(m_statement); }
    qint64 int64(int column) const { return sqlite3_column_int64(m_statement, column); }
    QString text(int column) const
    {
        // The column's text pointer only lives until the next step or reset, so it is turned into
        // a QString at once.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)));
    }
    // Gives the connection's latest message, not one kept for this statement, so it only means
    // something right after a call on the same connection failed.
    QString errorText() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    int m_rc = SQLITE_ERROR;
};

// SQLite says how much work it has done, not how much is left: the share of a phase is measured
// against an estimate from the table's size, held below 100 until the phase really ends.
class ProgressMeter
{
public:
    // Installs the progress handler for the meter's whole life; a connection has one handler at a
    // time, which the destructor removes again.
    ProgressMeter(sqlite3 *db, const TableEngine::Progress &progress)
        : m_db(db)
        , m_progress(progress)
    {
        // tick then runs after about every InstructionsPerTick instructions of any statement on
        // this connection while the meter lives.
        sqlite3_progress_handler(m_db, InstructionsPerTick, &ProgressMeter::tick, this);
    }
    ~ProgressMeter() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    ProgressMeter(const ProgressMeter &) = delete;
    ProgressMeter &operator=(const ProgressMeter &) = delete;

    // Starts a phase at 0 percent; the expected instructions become ticks, never fewer than one so
    // tick never divides by zero. An estimate of 0 gives one expected tick, so the first tick
    // already reports 99.
    void start(int phase, qint64 expectedInstructions)
    {
        m_phase = phase;
        m_ticks = 0;
        m_expected = qMax<qint64>(1, expectedInstructions / InstructionsPerTick);
        m_percent = 0;
        report(0);
    }
    void finish() { report(100); }

private:
    // Each callback counts one tick and reports ticks * 100 / expected capped at 99, e.g. 30 ticks
    // of 200 expected give 15; returning 0 lets SQLite go on, as a nonzero return would interrupt
    // the running statement.
    static int tick(void *self)
    {
        auto *meter = static_cast<ProgressMeter *>(self);
        ++meter->m_ticks;
        meter->report(int(qMin<qint64>(99, meter->m_ticks * 100 / meter->m_expected)));
        return 0;
    }
    void report(int percent)
    {
        // A repeated percent is dropped so the callback only hears of changes, but 0 and 100
        // always pass because they mark a phase's start and end.
        if (percent == m_percent && percent != 0 && percent != 100)
            return;
        m_percent = percent;
        if (m_progress)
            m_progress(percent, m_phase);
    }

    sqlite3 *m_db;
    // Held by reference, so the Progress object must outlive the meter; here the meter is always
    // local to verify or rebuild, whose parameter it refers to.
    const TableEngine::Progress &m_progress;
    int m_phase = TableUtility::Header;
    qint64 m_ticks = 0;
    qint64 m_expected = 1;
    int m_percent = 0;
};

// Engine for one connection; it keeps a reference to the Database, which must outlive it, and the
// raw handle read once at construction.
class SqliteEngine final : public TableEngine
{
public:
    explicit SqliteEngine(Database &database)
        : m_database(database)
        , m_db(nativeHandle(database))
    {}

    QStringList storedTables(DataError *error) override;
    DataError verify(const TableDef &table, const Progress &progress, int *level, QStringList *findings) override;
    DataError rebuild(const TableDef &table, const WorkTables &work, const Progress &progress,
                      QString *summary) override;
    DataError keepCopy(QString *path) override;

private:
    // Wraps the connection's latest message, so it must be called right after the failing SQLite
    // call, before another call replaces the message.
    DataError engineError() const { return {DataError::Kind::Engine, QString::fromUtf8(sqlite3_errmsg(m_db))}; }
    DataError noHandle() const
    {
        return {DataError::Kind::Engine, QStringLiteral("A conexão com o banco de dados não está disponível.")};
    }
    bool exec(const QString &sql, DataError *error);
    QStringList names(const QString &sql, const QString &argument, DataError *error);
    QStringList storedColumns(const QString &table, DataError *error);
    QStringList storedIndexes(const QString &table, DataError *error);
    qint64 rowEstimate(const QString &table);
    void rollback();

    // Each answers whether its walk went through; what it met goes to the findings.
    bool checkIntegrity(const QString &table, QStringList *findings);
    bool walkIndexes(const QString &table, const QStringList &indexes, QStringList *findings);
    bool readAllRows(const QString &table, QStringList *findings);

    std::set<qint64> salvageKeys(const QString &table, const QStringList &indexes);
    void walkTable(const QString &table, std::set<qint64> *keys);
    bool createWorkTables(const QStringList &columns, const WorkTables &work, DataError *error);
    bool saveRows(const QString &table, const QStringList &columns, const std::set<qint64> &keys,
                  const WorkTables &work, DataError *error);
    bool recoverPages(const QString &table, const QStringList &stored, const WorkTables &work, QString *summary,
                      DataError *error);
    bool dropTable(const QString &table, DataError *error);
    bool refill(const TableDef &table, const QStringList &columns, const WorkTables &work, DataError *error);
    bool dropIfEmpty(const QString &table, DataError *error);
    bool run(Statement &statement, DataError *error);

    // Key counters that must never go back: AUTOINCREMENT keys in sqlite_sequence, other counters in
    // tv_sequences.
    struct Counters
    {
        // sqlite_sequence name and seq pairs for the table's AUTOINCREMENT key.
        QList<QPair<QString, qint64>> rowidKeys;
        // tv_sequences entries whose names begin with the table name and a dot, with their values.
        QList<QPair<QString, qint64>> columnKeys;
    };
    QList<QPair<QString, qint64>> counterValues(const QString &sql, const QString &table);
    Counters readCounters(const QString &table);
    bool forgetCounters(const Counters &counters, DataError *error);
    bool restoreCounters(const Counters &counters, DataError *error);

    Database &m_database;
    sqlite3 *m_db;
};

// Runs SQL text without reading any result rows; on failure it stores the connection's message in
// error and leaves any transaction as SQLite left it.
bool SqliteEngine::exec(const QString &sql, DataError *error)
{
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    *error = engineError();
    return false;
}

// Collects column 0 of each row as text; a null argument means the query has no parameter to bind.
// On an error the rows read so far are still returned, so callers test error, not the list.
QStringList SqliteEngine::names(const QString &sql, const QString &argument, DataError *error)
{
    QStringList result;
    Statement query(m_db, sql);
    if (!query.prepared()) {
        *error = engineError();
        return result;
    }
    if (!argument.isNull())
        query.bind(1, argument);
    int rc;
    while ((rc = query.step()) == SQLITE_ROW)
        result.append(query.text(0));
    // A loop that stopped on anything but SQLITE_DONE met an error part way through.
    if (rc != SQLITE_DONE)
        *error = engineError();
    return result;
}

QStringList SqliteEngine::storedTables(DataError *error)
{
    if (!m_db) {
        *error = noHandle();
        return {};
    }
    // The schema table lists every table, SQLite's internal ones such as sqlite_sequence included
    // when they exist.
    return names(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'"), QString(), error);
}

QStringList SqliteEngine::storedColumns(const QString &table, DataError *error)
{
    return names(QStringLiteral("SELECT name FROM pragma_table_info(?1)"), table, error);
}

QStringList SqliteEngine::storedIndexes(const QString &table, DataError *error)
{
    // Automatic indexes made for UNIQUE or PRIMARY KEY constraints also have schema rows of type
    // 'index', so they are walked as well.
    return names(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1"),
                 table, error);
}

qint64 SqliteEngine::rowEstimate(const QString &table)
{
    // The largest key is found without a scan and is close to the count where rows are seldom deleted.
    Statement query(m_db, QStringLiteral("SELECT max(rowid) - min(rowid) + 1 FROM %1").arg(quoted(table)));
    // Rowids 5 through 104 give 100 even if half were deleted; an empty table gives NULL, read as
    // 0, and a failed read falls back to 1000 rows.
    if (query.prepared() && query.step() == SQLITE_ROW)
        return qMax<qint64>(0, query.int64(0));
    return 1000;
}

// Only ends a transaction that is open; in autocommit mode there is nothing to roll back. The
// rollback's own result is ignored.
void SqliteEngine::rollback()
{
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteEngine::checkIntegrity(const QString &table, QStringList *findings)
{
    // With a table argument integrity_check only looks at that table and its indexes; "ok" is its
    // answer when nothing is wrong.
    Statement check(m_db, QStringLiteral("PRAGMA integrity_check(%1)").arg(quoted(table)));
    int rc = SQLITE_ERROR;
    while (check.prepared() && (rc = check.step()) == SQLITE_ROW) {
        for (const QString &line : check.text(0).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // The "*** in database" line is a heading SQLite sets above the findings, not a
            // finding of its own.
            if (line != QLatin1String("ok") && !line.startsWith(QLatin1String("*** in database")))
                findings->append(line);
        }
    }
    // Only a run that reached SQLITE_DONE checked everything; a failed prepare leaves rc at
    // SQLITE_ERROR and counts as interrupted.
    if (rc == SQLITE_DONE)
        return true;
    findings->append(QStringLiteral("Verificação interrompida: ") + check.errorText());
    return false;
}

bool SqliteEngine::walkIndexes(const QString &table, const QStringList &indexes, QStringList *findings)
{
    bool whole = true;
    for (const QString &index : indexes) {
        // Counting through a forced index makes SQLite read that index's b-tree; an unreadable one
        // is recorded and the loop goes on with the next index.
        Statement walk(m_db, QStringLiteral("SELECT count(*) FROM %1 INDEXED BY %2").arg(quoted(table), quoted(index)));
        if (!walk.prepared() || walk.step() != SQLITE_ROW) {
            findings->append(QStringLiteral("Índice %1 ilegível: %2").arg(index, walk.errorText()));
            whole = false;
        }
    }
    return whole;
}

bool SqliteEngine::readAllRows(const QString &table, QStringList *findings)
{
    // NOT INDEXED forces a pass over the table's own b-tree, so a damaged page anywhere in it
    // stops the scan with an error.
    Statement scan(m_db, QStringLiteral("SELECT * FROM %1 NOT INDEXED").arg(quoted(table)));
    int rc = SQLITE_ERROR;
    // The rows are only stepped through; reaching each one is the whole check.
    while (scan.prepared() && (rc = scan.step()) == SQLITE_ROW) {
    }
    if (rc == SQLITE_DONE)
        return true;
    findings->append(QStringLiteral("Registros ilegíveis: ") + scan.errorText());
    return false;
}

// Raises level through qMax to the worst grade met, so the numeric order of the TableUtility
// levels matters; the returned error is only for failures that stop the check, while everything
// found goes to findings.
DataError SqliteEngine::verify(const TableDef &table, const Progress &progress, int *level, QStringList *findings)
{
    if (!m_db)
        return noHandle();
    const QString name = SchemaNames::table(table);
    *level = TableUtility::NoErrors;
    DataError error;
    // The check holds the database's write lock, so nobody writes while it runs; a program that is
    // writing now makes it fail with the engine's word for it. It never writes, so it ends in a rollback.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"), &error))
        return error;
    // The guard rolls back on every return path once the lock is held, the early returns below
    // included.
    const auto endCheck = qScopeGuard([this] { rollback(); });
    // Declared after the guard, so it is destroyed first and its handler is gone before the
    // rollback runs.
    ProgressMeter meter(m_db, progress);

    // The header phase has no instruction estimate, so it goes straight from 0 to 100.
    meter.start(TableUtility::Header, 0);
    const QStringList columns = storedColumns(name, &error);
    const QStringList indexes = storedIndexes(name, &error);
    // Both lookups write to one error, and names only writes it on failure, so a failure in the
    // first lookup is still seen here.
    if (error.isError())
        return error;
    // A column mismatch grades CannotRebuild; rebuild refuses the same case before writing
    // anything.
    if (columnsDiffer(table, columns, findings))
        *level = TableUtility::CannotRebuild;
    const QStringList missing = missingIndexes(m_database, table, indexes);
    if (!missing.isEmpty()) {
        *findings += missing;
        *level = qMax(*level, int(TableUtility::Repairable));
    }
    meter.finish();

    const qint64 rows = rowEstimate(name);
    // One pass over the table and one per index, e.g. 1000 rows and 2 indexes give 1000 * 25 * 3 =
    // 75000 instructions, 75 ticks.
    meter.start(TableUtility::Indexes, rows * 25 * (indexes.size() + 1));
    // Counted before the layout checks, so only findings added from here on decide the Repairable
    // grade below.
    const qsizetype layoutFindings = findings->size();
    const bool checked = checkIntegrity(name, findings);
    // A missing index makes the indexes count as not whole even when every existing one reads.
    const bool indexesWhole = walkIndexes(name, indexes, findings) && missing.isEmpty();
    meter.finish();

    // E.g. 1000 rows of 4 columns give 1000 * (12 + 10) = 22000 instructions, 22 ticks.
    meter.start(TableUtility::Data, rows * (columns.size() * 3 + 10));
    // Unreadable rows grade CheckManually; a check that stopped while the indexes read whole
    // grades NotCompleted; any other new finding, the interruption notice included, grades
    // Repairable.
    const bool rowsWhole = readAllRows(name, findings);
    meter.finish();

    // What matters is whether the rebuild can keep every row: it remakes indexes and pages from rows.
    if (!rowsWhole)
        *level = qMax(*level, int(TableUtility::CheckManually));
    else if (!checked && indexesWhole)
        *level = qMax(*level, int(TableUtility::NotCompleted));
    else if (findings->size() > layoutFindings)
        *level = qMax(*level, int(TableUtility::Repairable));
    return {};
}

// Gathers every rowid an ordered scan reaches, stepping over damaged stretches: from the last key
// read it doubles a step until a seek reads again, then bisects to the lowest start found to read
// and resumes the scan there.
void SqliteEngine::walkTable(const QString &table, std::set<qint64> *keys)
{
    constexpr qint64 Largest = std::numeric_limits<qint64>::max();
    // scan continues strictly after the last key; seek only tests whether the table reads from a
    // start, fetching one row at most.
    Statement scan(m_db, QStringLiteral("SELECT rowid FROM %1 WHERE rowid > ?1 ORDER BY rowid").arg(quoted(table)));
    Statement seek(m_db, QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ?1 ORDER BY rowid LIMIT 1").arg(quoted(table)));
    if (!scan.prepared() || !seek.prepared())
        return;
    const auto readableFrom = [&seek](qint64 start) {
        seek.restart();
        seek.bind(1, start);
        const int rc = seek.step();
        // SQLITE_DONE also counts as readable: reaching the end from a start without an error
        // means the tree reads from there.
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
        scan.restart();
        scan.bind(1, last);
        int rc;
        while ((rc = scan.step()) == SQLITE_ROW) {
            last = scan.int64(0);
            keys->insert(last);
        }
        // Done means the scan reached the end; a last key equal to the largest value leaves
        // nothing after it, and last + 1 below would overflow.
        if (rc == SQLITE_DONE || last == Largest)
            return;
        // Past a damaged page the keys go on: find the first key from which the table reads again.
        qint64 bad = last + 1;
        // bad is a start from which reading failed, good the first start found to read.
        qint64 good = 0;
        bool found = false;
        // Doubling stops before it would overflow: a signed overflow is undefined and once made this
        // search endless when the damage lay before every readable key.
        for (qint64 jump = 1; bad <= Largest - jump; jump *= 2) {
            // With last at 10 and bad at 11 the probes are 12, 13, 15, 19, 27; if 27 is the first
            // to read, bisection runs between 11 and 27.
            if (readableFrom(bad + jump)) {
                good = bad + jump;
                found = true;
                break;
            }
            // The next doubling would pass half the largest value, so the search ends here.
            if (jump > Largest / 2)
                break;
        }
        // No start up to the top of the key range reads; the keys gathered so far stand.
        if (!found)
            return;
        // The loop keeps bad failing and good reading while halving the gap until they are
        // adjacent.
        while (good - bad > 1) {
            const qint64 middle = bad + (good - bad) / 2;
            if (readableFrom(middle))
                good = middle;
            else
                bad = middle;
        }
        // The next scan asks for rowid > good - 1, so it resumes at good; keys between the damage
        // and good are left to the indexes and page recovery.
        last = good - 1;
    }
}

// Unites the table walk's keys with every index's rowids; the set drops duplicates and keeps keys
// ascending, so rows are later read in key order. An index walk ends quietly at its first error.
std::set<qint64> SqliteEngine::salvageKeys(const QString &table, const QStringList &indexes)
{
    std::set<qint64> keys;
    walkTable(table, &keys);
    // Indexes also know the keys of rows whose table pages are damaged.
    for (const QString &index : indexes) {
        // An index still holds keys of rows whose table pages fail; saveRows later tells those
        // rows apart by their read error.
        Statement walk(m_db, QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2").arg(quoted(table), quoted(index)));
        while (walk.prepared() && walk.step() == SQLITE_ROW)
            keys.insert(walk.int64(0));
    }
    return keys;
}

// Drops and recreates the three work tables with tv_rowid first and the expected columns after it,
// declared without types; problems also gets tv_problema for the error text. The && chain stops at
// the first failure with error set.
bool SqliteEngine::createWorkTables(const QStringList &columns, const WorkTables &work, DataError *error)
{
    QStringList definitions{QStringLiteral("\"tv_rowid\" INTEGER")};
    for (const QString &column : columns)
        definitions.append(quoted(column));
    const QString list = definitions.join(QLatin1String(", "));
    return exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(work.backup)), error)
           && exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(work.keyViolations)), error)
           && exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(work.problems)), error)
           && exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(work.backup), list), error)
           && exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(work.keyViolations), list), error)
           && exec(QStringLiteral("CREATE TABLE %1 (%2, \"tv_problema\" TEXT)").arg(quoted(work.problems), list),
                   error);
}

// One row read from the old table: its values, or why it could not be read.
struct SavedRow
{
    qint64 key = 0;
    // Copies made with sqlite3_value_dup and freed by the destructor; copies are needed because
    // the statement's own values go away at the next reset.
    std::vector<sqlite3_value *> values;
    // A null problem marks a readable row; otherwise it holds the read error and values stays
    // empty.
    QString problem;

    SavedRow() = default;
    SavedRow(const SavedRow &) = delete;
    SavedRow &operator=(const SavedRow &) = delete;
    // Clears the source's vector so its destructor frees nothing twice; a moved-from vector is not
    // promised to be empty.
    SavedRow(SavedRow &&other) noexcept
        : key(other.key)
        , values(std::move(other.values))
        , problem(std::move(other.problem))
    {
        other.values.clear();
    }
    ~SavedRow()
    {
        for (sqlite3_value *value : values)
            sqlite3_value_free(value);
    }
};

// Reads up to 1000 keys' rows into memory, then writes that batch in one transaction: readable
// rows to backup with their key in tv_rowid, unreadable ones to problems with the error text. A
// key without a row is skipped.
bool SqliteEngine::saveRows(const QString &table, const QStringList &columns, const std::set<qint64> &keys,
                            const WorkTables &work, DataError *error)
{
    // A damaged page met inside a write transaction spoils the transaction, so rows are read with
    // no transaction open and written afterwards, a batch at a time.
    constexpr size_t Batch = 1000;
    Statement read(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(columnList(columns), quoted(table)));
    Statement keep(m_db, QStringLiteral("INSERT INTO %1 (\"tv_rowid\", %2) VALUES (%3)")
                             .arg(quoted(work.backup), columnList(columns), placeholders(columns.size() + 1)));
    Statement lose(m_db, QStringLiteral("INSERT INTO %1 (\"tv_rowid\", \"tv_problema\") VALUES (?1, ?2)")
                             .arg(quoted(work.problems)));
    if (!read.prepared() || !keep.prepared() || !lose.prepared()) {
        *error = engineError();
        return false;
    }
    auto next = keys.cbegin();
    while (next != keys.cend()) {
        std::vector<SavedRow> batch;
        for (; next != keys.cend() && batch.size() < Batch; ++next) {
            read.restart();
            read.bind(1, *next);
            const int rc = read.step();
            if (rc == SQLITE_DONE)
                continue; // an index entry without its row: nothing to keep
            SavedRow row;
            row.key = *next;
            if (rc == SQLITE_ROW) {
                for (int column = 0; column < columns.size(); ++column)
                    row.values.push_back(sqlite3_value_dup(sqlite3_column_value(read.get(), column)));
            } else {
                row.problem = read.errorText();
            }
            batch.push_back(std::move(row));
        }
        // Resetting ends the read statement before the batch takes the write lock.
        read.restart();
        if (!exec(QStringLiteral("BEGIN IMMEDIATE"), error))
            return false;
        for (const SavedRow &row : batch) {
            // Only the chosen statement is bound; its restart cleared the values of the previous
            // row.
            Statement &target = row.problem.isNull() ? keep : lose;
            target.restart();
            target.bind(1, row.key);
            if (row.problem.isNull()) {
                for (size_t column = 0; column < row.values.size(); ++column)
                    sqlite3_bind_value(keep.get(), int(column) + 2, row.values[column]);
            } else {
                lose.bind(2, row.problem);
            }
            // A failed insert rolls back this batch only; earlier batches stay committed in the
            // backup.
            if (target.step() != SQLITE_DONE) {
                *error = engineError();
                rollback();
                return false;
            }
        }
        if (!exec(QStringLiteral("COMMIT"), error)) {
            rollback();
            return false;
        }
    }
    return true;
}

// Names the copy after the database file plus the current time in the same folder, keeping the
// suffix, e.g. data.db becomes data-antes-da-manutencao-<time>.db.
DataError SqliteEngine::keepCopy(QString *path)
{
    if (!m_db)
        return noHandle();
    const QString source = QString::fromUtf8(sqlite3_db_filename(m_db, "main"));
    const QFileInfo file(source);
    *path = file.dir().filePath(QStringLiteral("%1-antes-da-manutencao-%2.%3")
                                    .arg(file.completeBaseName(),
                                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")),
                                         file.suffix()));
    // Each failure deletes the file at path and returns a message saying nothing was rebuilt.
    const auto failed = [path](const QString &why) {
        const DataError error{DataError::Kind::Engine,
                              QStringLiteral("Não foi possível guardar a cópia %1 do banco de dados antes da "
                                             "manutenção; nada foi reconstruído: %2")
                                  .arg(QDir::toNativeSeparators(*path), why)};
        QFile::remove(*path);
        return error;
    };
    QString why;
    // A file already at path is refused; otherwise createFile must succeed, with its reason kept
    // in why.
    if (QFileInfo::exists(*path) || !PrivateFiles::createFile(*path, &why))
        return failed(why.isEmpty() ? QStringLiteral("o arquivo já existe") : why);
    // Page by page through SQLite: a consistent copy that does not read the b-trees, so damaged
    // pages are copied as they are.
    sqlite3 *target = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so the file made just above must be there.
    int rc = sqlite3_open_v2(path->toUtf8().constData(), &target, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", m_db, "main");
        if (backup) {
            // A writer elsewhere holds the file for a moment at most; one that holds it longer wins.
            int waits = 0;
            do {
                // 1024 pages per step; a busy or locked source waits 100 ms, at most 50 waits over
                // the whole copy, about five seconds.
                rc = sqlite3_backup_step(backup, 1024);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(100);
            } while (rc == SQLITE_OK || ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits < 50));
            sqlite3_backup_finish(backup);
        }
        // After finish the target connection carries the backup's result, so its code and message
        // tell whether the copy completed.
        rc = sqlite3_errcode(target);
        why = QString::fromUtf8(sqlite3_errmsg(target));
    } else {
        // A failed open can still hand back a handle that holds the message; a null one means
        // SQLite could not allocate a connection.
        why = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QStringLiteral("sem memória");
    }
    // Called on every path, including a failed open; sqlite3_close accepts a null handle.
    sqlite3_close(target);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        return failed(why);
    return {};
}

// Returns false only when writing the found rows fails; reasons the pages could not be read go
// into summary, so rebuild goes on with the rows already saved.
bool SqliteEngine::recoverPages(const QString &table, const QStringList &stored, const WorkTables &work,
                                QString *summary, DataError *error)
{
    // The pages are read from the file: every committed page must be there, not in the log.
    Statement checkpoint(m_db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (!checkpoint.prepared() || checkpoint.step() != SQLITE_ROW || checkpoint.int64(0) != 0) {
        *summary = QStringLiteral("páginas não lidas: o registro de gravação do banco de dados está em uso");
        return true;
    }
    checkpoint.restart();

    PageRecovery::Table layout;
    layout.columns = int(stored.size());
    Statement roots(m_db, QStringLiteral("SELECT name, rootpage FROM sqlite_schema WHERE rootpage > 0"));
    int rc;
    // The table's root goes to root and every other b-tree root, its indexes included, to
    // otherRoots; names are matched case-insensitively as SQLite matches them.
    while (roots.prepared() && (rc = roots.step()) == SQLITE_ROW) {
        if (roots.text(0).compare(table, Qt::CaseInsensitive) == 0)
            layout.root = quint32(roots.int64(1));
        else
            layout.otherRoots.append(quint32(roots.int64(1)));
    }
    // Page 1 is the root of sqlite_schema, which has no rootpage row of its own.
    layout.otherRoots.append(1); // the schema's own tree
    Statement key(m_db, QStringLiteral("SELECT cid, upper(type) FROM pragma_table_info(?1) WHERE pk > 0"));
    key.bind(1, table);
    int keyColumns = 0;
    while (key.prepared() && key.step() == SQLITE_ROW) {
        ++keyColumns;
        // Only a single INTEGER primary key column stands for the rowid; PRIMARY KEY (a, b) counts
        // two columns and is reset to -1 below.
        layout.rowidColumn = key.text(1) == QLatin1String("INTEGER") ? int(key.int64(0)) : -1;
    }
    if (keyColumns != 1)
        layout.rowidColumn = -1;
    // Without a root for the table there is nothing to read from the file.
    if (layout.root == 0)
        return true;

    std::set<qint64> kept;
    Statement keys(m_db, QStringLiteral("SELECT \"tv_rowid\" FROM %1").arg(quoted(work.backup)));
    while (keys.prepared() && keys.step() == SQLITE_ROW)
        kept.insert(keys.int64(0));
    keys.restart();
    // known tells PageRecovery which keys the backup already holds; it refers to kept, which lives
    // until the end of this function.
    layout.known = [&kept](qint64 rowid) { return kept.count(rowid) > 0; };

    PageRecovery::Result found;
    QString why;
    if (!PageRecovery::recover(QString::fromUtf8(sqlite3_db_filename(m_db, "main")), layout, &found, &why)) {
        *summary = QStringLiteral("páginas não lidas: %1").arg(why);
        return true;
    }
    Statement keep(m_db, QStringLiteral("INSERT INTO %1 (\"tv_rowid\", %2) VALUES (%3)")
                             .arg(quoted(work.backup), columnList(stored), placeholders(stored.size() + 1)));
    Statement solved(m_db, QStringLiteral("DELETE FROM %1 WHERE \"tv_rowid\" = ?1").arg(quoted(work.problems)));
    if (!keep.prepared() || !solved.prepared() || !exec(QStringLiteral("BEGIN IMMEDIATE"), error)) {
        if (!error->isError())
            *error = engineError();
        return false;
    }
    int added = 0;
    for (const PageRecovery::Row &row : std::as_const(found.rows)) {
        // insert's second is false for a key already kept or added earlier in this loop, so each
        // rowid enters the backup once.
        if (!kept.insert(row.rowid).second)
            continue;
        keep.restart();
        keep.bind(1, row.rowid);
        for (qsizetype column = 0; column < row.values.size(); ++column) {
            const QVariant &value = row.values.at(column);
            const int at = int(column) + 2;
            // Each QVariant type maps to an SQLite storage class; any other type, a null value
            // included, is bound as NULL.
            switch (value.typeId()) {
            case QMetaType::LongLong:
                sqlite3_bind_int64(keep.get(), at, value.toLongLong());
                break;
            case QMetaType::Double:
                sqlite3_bind_double(keep.get(), at, value.toDouble());
                break;
            case QMetaType::QString:
                keep.bind(at, value.toString());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                sqlite3_bind_blob(keep.get(), at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_bind_null(keep.get(), at);
            }
        }
        solved.restart();
        solved.bind(1, row.rowid);
        // A row found on the pages leaves problems, since its values are now kept.
        if (!run(keep, error) || !run(solved, error)) {
            rollback();
            return false;
        }
        ++added;
    }
    if (!exec(QStringLiteral("COMMIT"), error)) {
        rollback();
        return false;
    }
    // summary is only set when rows were added or damage was seen; otherwise it keeps what it
    // held.
    if (added > 0 || found.damagedPages > 0)
        *summary = QStringLiteral("%1 registro(s) lido(s) direto das páginas, fora da ordem da tabela; %2 página(s) "
                                  "danificada(s)")
                       .arg(added)
                       .arg(found.damagedPages);
    return true;
}

// Runs inside rebuild's open transaction and, on success, returns with a transaction open for the
// steps after it.
bool SqliteEngine::dropTable(const QString &table, DataError *error)
{
    if (exec(QStringLiteral("DROP TABLE %1").arg(quoted(table)), error))
        return true;
    // Dropping walks the table's pages, which fails on damaged ones; its rows are already kept,
    // so the table leaves the schema directly and packing the file frees its pages.
    rollback();
    // writable_schema lets the DELETE below change sqlite_schema; it is set after the rollback,
    // with no transaction open.
    if (!exec(QStringLiteral("PRAGMA writable_schema = ON"), error))
        return false;
    // Matched by tbl_name, so the table's own row goes together with its indexes and triggers.
    Statement forget(m_db, QStringLiteral("DELETE FROM sqlite_schema WHERE tbl_name = ?1 AND type IN ('table', 'index', 'trigger')"));
    forget.bind(1, table);
    bool forgotten = exec(QStringLiteral("BEGIN IMMEDIATE"), error);
    if (forgotten && forget.step() != SQLITE_DONE) {
        *error = engineError();
        forgotten = false;
    }
    forgotten = forgotten && exec(QStringLiteral("COMMIT"), error);
    if (!forgotten)
        rollback();
    DataError reset;
    // RESET turns writable_schema off and makes the connection read the schema again; its result
    // goes to a separate error so it cannot replace one already set.
    exec(QStringLiteral("PRAGMA writable_schema = RESET"), &reset);
    // Opens a new transaction, so the caller's later steps and COMMIT run as they would after a
    // plain DROP.
    return forgotten && exec(QStringLiteral("BEGIN IMMEDIATE"), error);
}

// Copies backup rows into the recreated table in tv_rowid order; tv_rowid itself is not inserted,
// so the new table assigns rowids unless a column stands for the rowid.
bool SqliteEngine::refill(const TableDef &table, const QStringList &columns, const WorkTables &work, DataError *error)
{
    const QString name = SchemaNames::table(table);
    Statement read(m_db, QStringLiteral("SELECT \"tv_rowid\", %1 FROM %2 ORDER BY \"tv_rowid\"")
                             .arg(columnList(columns), quoted(work.backup)));
    Statement insert(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quoted(name), columnList(columns), placeholders(columns.size())));
    Statement reject(m_db, QStringLiteral("INSERT INTO %1 (\"tv_rowid\", %2) VALUES (%3)")
                               .arg(quoted(work.keyViolations), columnList(columns), placeholders(columns.size() + 1)));
    if (!read.prepared() || !insert.prepared() || !reject.prepared()) {
        *error = engineError();
        return false;
    }
    int rc;
    while ((rc = read.step()) == SQLITE_ROW) {
        insert.restart();
        for (int column = 1; column <= columns.size(); ++column)
            sqlite3_bind_value(insert.get(), column, sqlite3_column_value(read.get(), column));
        const int inserted = insert.step();
        if (inserted == SQLITE_DONE)
            continue;
        // The low byte of an extended result code is its primary code, so every constraint kind,
        // such as UNIQUE or NOT NULL, sends the row to keyViolations; other errors stop the
        // refill.
        if ((inserted & 0xff) != SQLITE_CONSTRAINT) {
            *error = engineError();
            return false;
        }
        reject.restart();
        for (int column = 0; column <= columns.size(); ++column)
            sqlite3_bind_value(reject.get(), column + 1, sqlite3_column_value(read.get(), column));
        if (reject.step() != SQLITE_DONE) {
            *error = engineError();
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        *error = engineError();
        return false;
    }
    return true;
}

// A work table with rows stays for the user to inspect; an empty one is dropped.
bool SqliteEngine::dropIfEmpty(const QString &table, DataError *error)
{
    Statement any(m_db, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoted(table)));
    if (!any.prepared()) {
        *error = engineError();
        return false;
    }
    const int rc = any.step();
    if (rc == SQLITE_ROW)
        return true;
    return exec(QStringLiteral("DROP TABLE %1").arg(quoted(table)), error);
}

// Runs a statement that returns no rows; anything but SQLITE_DONE stores the connection's error.
bool SqliteEngine::run(Statement &statement, DataError *error)
{
    if (statement.step() == SQLITE_DONE)
        return true;
    *error = engineError();
    return false;
}

QList<QPair<QString, qint64>> SqliteEngine::counterValues(const QString &sql, const QString &table)
{
    QList<QPair<QString, qint64>> values;
    Statement query(m_db, sql);
    if (!query.prepared())
        return values; // this location has no counter table of that kind
    query.bind(1, table);
    // A step error ends the list quietly with what was read so far.
    while (query.step() == SQLITE_ROW)
        values.append({query.text(0), query.int64(1)});
    return values;
}

SqliteEngine::Counters SqliteEngine::readCounters(const QString &table)
{
    // An entry belongs to the table when its name is the table name followed by a dot: for a table
    // orders, "orders.id" matches and "orders_old.id" does not; the comparison is case-sensitive.
    return {counterValues(QStringLiteral("SELECT name, seq FROM sqlite_sequence WHERE name = ?1"), table),
            counterValues(QStringLiteral("SELECT name, value FROM tv_sequences "
                                         "WHERE substr(name, 1, length(?1) + 1) = ?1 || '.'"),
                          table)};
}

// The fresh table's statements start its counters anew; their old rows would be in the way.
bool SqliteEngine::forgetCounters(const Counters &counters, DataError *error)
{
    // Only tv_sequences entries are deleted here; rowidKeys are raised or added back by
    // restoreCounters after the refill.
    for (const auto &counter : counters.columnKeys) {
        Statement forget(m_db, QStringLiteral("DELETE FROM tv_sequences WHERE name = ?1"));
        forget.bind(1, counter.first);
        if (!run(forget, error))
            return false;
    }
    return true;
}

// Counters never go back, also where the last rows had been deleted before the rebuild.
bool SqliteEngine::restoreCounters(const Counters &counters, DataError *error)
{
    for (const auto &counter : counters.rowidKeys) {
        // max keeps the higher of the refill's own counter and the old one, e.g. old 500 and
        // refill 480 leave 500.
        Statement raise(m_db, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
        raise.bind(1, counter.first);
        raise.bind(2, counter.second);
        if (!run(raise, error))
            return false;
        // No changed row means the table has no sqlite_sequence entry now, e.g. after a refill
        // with no rows, so the old value is added back.
        if (sqlite3_changes(m_db) > 0)
            continue;
        Statement add(m_db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
        add.bind(1, counter.first);
        add.bind(2, counter.second);
        if (!run(add, error))
            return false;
    }
    for (const auto &counter : counters.columnKeys) {
        // The old value wins only when higher, e.g. old 40 and refill 55 leave 55.
        Statement raise(m_db, QStringLiteral("UPDATE tv_sequences SET value = max(value, ?2) WHERE name = ?1"));
        raise.bind(1, counter.first);
        raise.bind(2, counter.second);
        if (!run(raise, error))
            return false;
    }
    return true;
}

// Reading and saving run in transactions of their own and stay committed if a later step fails;
// dropping, creating, refilling and restoring counters run in one transaction opened below, except
// where dropTable must remove the table through the schema and commits that step itself.
DataError SqliteEngine::rebuild(const TableDef &table, const WorkTables &work, const Progress &progress,
                                QString *summary)
{
    if (!m_db)
        return noHandle();
    const QString name = SchemaNames::table(table);
    DataError error;
    const QStringList stored = storedColumns(name, &error);
    const QStringList indexes = storedIndexes(name, &error);
    if (error.isError())
        return error;
    QStringList findings;
    // The mismatch verify grades CannotRebuild is refused here before anything is written.
    if (columnsDiffer(table, stored, &findings)) {
        return {DataError::Kind::Engine, QStringLiteral("A tabela %1 não pode ser reconstruída: %2")
                                             .arg(table.name, findings.join(QLatin1Char(' ')))};
    }
    const QStringList columns = expectedColumns(table);

    ProgressMeter meter(m_db, progress);
    // E.g. 1000 rows, 4 columns and 2 indexes give 1000 * (48 + 60 + 60) = 168000 instructions,
    // 168 ticks.
    meter.start(TableUtility::Rebuild, rowEstimate(name) * (columns.size() * 12 + indexes.size() * 30 + 60));

    // First every readable row goes into the backup, then the table is made afresh from it.
    const std::set<qint64> keys = salvageKeys(name, indexes);
    // Read before the drop, while the old counter rows still exist.
    const Counters counters = readCounters(name);
    const bool kept = exec(QStringLiteral("BEGIN IMMEDIATE"), &error) && createWorkTables(columns, work, &error)
                      && exec(QStringLiteral("COMMIT"), &error);
    if (!kept) {
        rollback();
        return error;
    }
    if (!saveRows(name, columns, keys, work, &error))
        return error;
    // What the table's order no longer reaches may still lie whole on its pages.
    if (!recoverPages(name, stored, work, summary, &error))
        return error;

    bool rebuilt = exec(QStringLiteral("BEGIN IMMEDIATE"), &error) && dropTable(name, &error)
                   && forgetCounters(counters, &error);
    // The definition's create statements run within the same transaction; once one fails, the &&
    // skips the rest.
    for (const QString &statement : Schema::createStatements(m_database.dialect(), table))
        rebuilt = rebuilt && exec(statement, &error);
    rebuilt = rebuilt && refill(table, columns, work, &error) && restoreCounters(counters, &error)
              && dropIfEmpty(work.keyViolations, &error) && dropIfEmpty(work.problems, &error)
              && exec(QStringLiteral("COMMIT"), &error);
    if (!rebuilt) {
        rollback();
        return error;
    }
    // VACUUM cannot run inside a transaction, so it comes after the commit and rewrites the file,
    // freeing pages of a table removed from the schema directly; if it fails, the rebuild is
    // already committed.
    if (!exec(QStringLiteral("VACUUM"), &error))
        return error;
    meter.finish();
    return {};
}

} // namespace

// Factory for the engine; it keeps a reference to database, which must outlive it.
std::unique_ptr<TableEngine> createSqliteEngine(Database &database)
{
    return std::make_unique<SqliteEngine>(database);
}
