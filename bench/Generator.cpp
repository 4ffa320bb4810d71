/*
 * Fills a database with synthetic benchmark rows. fill first switches the connection to fast-load
 * settings, then loads the patients (Clientes), the purchases (crm) and each clinical table
 * through load; on PostgreSQL it runs VACUUM ANALYZE, and on either backend it finally restores
 * the normal settings. load handles one table inside one transaction: on PostgreSQL it truncates
 * the table, it drops the secondary indexes, streams generated rows through a BulkInserter,
 * rebuilds the indexes from the schema's CREATE INDEX statements and raises auto-increment
 * counters, then commits, or rolls everything back at the first failure.
 */
#include "Generator.h"

#include "BulkInserter.h"
#include "DataSet.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/SchemaNames.h"
#include "SyntheticClinical.h"
#include "SyntheticData.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <functional>

using namespace Data;

namespace {

bool isPostgres(const Database &database)
{
    return database.backend() == AliasSettings::Backend::Postgres;
}

// Without binds the statement is executed directly; with binds it is prepared, the values are
// bound in order and then executed. The error text starts with the failing statement.
bool run(Database &database, const QString &sql, QString *error, const QVariantList &binds = {})
{
    QSqlQuery query(database.connection());
    // PostgreSQL prepares only plain statements, not SET, TRUNCATE or DDL.
    bool ok = binds.isEmpty() ? query.exec(sql) : query.prepare(sql);
    for (const QVariant &value : binds)
        query.addBindValue(value);
    ok = ok && (binds.isEmpty() || query.exec());
    if (!ok)
        *error = QStringLiteral("%1: %2").arg(sql, query.lastError().text());
    return ok;
}

// Returns the first column of every row as text; a failing statement gives an empty list and no
// error.
QStringList column(Database &database, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery query(database.connection());
    query.prepare(sql);
    for (const QVariant &value : binds)
        query.addBindValue(value);
    QStringList values;
    if (query.exec()) {
        while (query.next())
            values.append(query.value(0).toString());
    }
    return values;
}

// Indexes other than the primary key: they are built once after the load, which is far faster
// than keeping them up to date row by row.
QStringList secondaryIndexes(Database &database, const QString &table)
{
    // On PostgreSQL, indexes in the current schema that are not the primary key and back no
    // constraint; constraint indexes are left out because DROP INDEX cannot remove them.
    if (isPostgres(database))
        return column(database,
                      QStringLiteral("SELECT c.relname FROM pg_index i "
                                     "JOIN pg_class c ON c.oid = i.indexrelid "
                                     "JOIN pg_class t ON t.oid = i.indrelid "
                                     "JOIN pg_namespace n ON n.oid = t.relnamespace "
                                     "WHERE t.relname = ? AND n.nspname = current_schema() AND NOT i.indisprimary "
                                     "AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = i.indexrelid)"),
                      {table});
    // On SQLite, indexes created automatically for PRIMARY KEY or UNIQUE have no SQL text, so the
    // NULL test leaves them out.
    return column(database,
                  QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                 "AND sql IS NOT NULL"),
                  {table});
}

void progress(const QString &what, qint64 done, qint64 total, const QElapsedTimer &clock)
{
    QTextStream(stderr) << QStringLiteral("  %1: %2/%3 rows, %4 s\n")
                               .arg(what)
                               .arg(done)
                               .arg(total)
                               .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
}

bool load(Database &database, const QString &tableName, const QStringList &fields, qint64 count,
          const std::function<QVariantList(qint64)> &row, QString *error)
{
    // tableName must name a table of the catalog, since the lookup's result is dereferenced
    // directly.
    const TableDef &table = *Catalog::table(tableName);
    const QString physical = SchemaNames::table(table);
    QSqlDatabase connection = database.connection();
    QElapsedTimer clock;
    clock.start();
    if (!connection.transaction()) {
        *error = connection.lastError().text();
        return false;
    }
    // With wal_level=minimal a table emptied in this transaction is loaded without write-ahead log.
    bool ok = !isPostgres(database)
              || run(database, QStringLiteral("TRUNCATE %1").arg(SchemaNames::quoted(physical)), error);
    // The drops run inside the load's transaction; after the first failure, ok skips the rest.
    // SQLite gets no TRUNCATE, so its table must already be empty.
    for (const QString &index : secondaryIndexes(database, physical)) {
        if (ok)
            ok = run(database, QStringLiteral("DROP INDEX %1").arg(SchemaNames::quoted(index)), error);
    }
    if (ok) {
        BulkInserter inserter(database, table, fields);
        // Progress about every tenth of the rows: 25 rows give a step of 2 and lines at 2, 4, …
        // 24; fewer than 20 rows give a step of 1, so every row is reported.
        const qint64 step = qMax<qint64>(1, count / 10);
        for (qint64 number = 1; ok && number <= count; ++number) {
            ok = inserter.add(row(number));
            if (ok && number % step == 0)
                progress(table.name, number, count, clock);
        }
        ok = ok && inserter.finish();
        // An error already set by an earlier step is kept; otherwise the inserter's own message is
        // used.
        if (!ok && error->isEmpty())
            *error = inserter.lastError();
    }
    // Only the index statements of the table's creation script are run again; the table itself
    // already exists.
    for (const QString &statement : Schema::createStatements(database.dialect(), table)) {
        if (ok && (statement.startsWith(QLatin1String("CREATE INDEX"))
                   || statement.startsWith(QLatin1String("CREATE UNIQUE INDEX"))))
            ok = run(database, statement, error);
    }
    // Each auto-increment column gets its dialect's raise statement with count bound as its value;
    // an empty statement from the dialect is skipped, and so is an empty table.
    for (const FieldDef &field : table.fields) {
        if (!ok || field.type != FieldType::AutoInc || count == 0)
            continue;
        const QString raise = database.dialect().raiseAutoIncrementStatement(physical, SchemaNames::column(field.name));
        if (!raise.isEmpty())
            ok = run(database, raise, error, {count});
    }
    // A failed commit also leads to the rollback below.
    if (ok && !connection.commit()) {
        *error = connection.lastError().text();
        ok = false;
    }
    if (!ok) {
        connection.rollback();
        return false;
    }
    // The reported time covers the rows and the index rebuild.
    QTextStream(stderr) << QStringLiteral("  %1: %2 rows and indexes in %3 s\n")
                               .arg(table.name)
                               .arg(count)
                               .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    return true;
}

}

namespace Generator {

bool fill(Database &database, const DataSetSize &size, QString *error)
{
    const bool postgres = isPostgres(database);
    // Negative SQLite cache_size is in KiB, so -400000 asks for about 400 MB of page cache during
    // the load.
    const QStringList fastLoad = postgres
                                     ? QStringList{"SET synchronous_commit = off", "SET maintenance_work_mem = '512MB'"}
                                     : QStringList{"PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF",
                                                   "PRAGMA cache_size=-400000"};
    for (const QString &statement : fastLoad) {
        if (!run(database, statement, error))
            return false;
    }

    // The patient generator is given the codes already present in sexo and estcivil.
    const SyntheticPatients patients(Seed, column(database, QStringLiteral("SELECT codsexo FROM sexo")),
                                     column(database, QStringLiteral("SELECT codestcivil FROM estcivil")));
    const SyntheticPurchases purchases(Seed, size.purchases, size.patients);
    // Patients load first, then purchases, then the clinical tables; && stops at the first failing
    // table.
    bool ok = load(database, QStringLiteral("Clientes"), SyntheticPatients::fields(), size.patients,
                   [&](qint64 code) { return patients.row(code); }, error)
              && load(database, QStringLiteral("crm"), SyntheticPurchases::fields(), size.purchases,
                      [&](qint64 number) { return purchases.row(number); }, error);
    const SyntheticClinical clinical(Seed, size.patients);
    for (const QString &table : SyntheticClinical::tables()) {
        // Every clinical table gets clinical.rows() rows.
        ok = ok && load(database, table, SyntheticClinical::fields(table), clinical.rows(),
                        [&](qint64 number) { return clinical.row(table, number); }, error);
    }

    // The statistics that autovacuum would gather soon after such a load on a real server.
    if (ok && postgres)
        ok = run(database, QStringLiteral("VACUUM ANALYZE"), error);
    // Normal settings are restored even after a failed load; their errors go to restoreError and
    // are ignored, so the caller sees the load's error.
    const QStringList normal = postgres ? QStringList{"SET synchronous_commit = on", "RESET maintenance_work_mem"}
                                        : QStringList{"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL",
                                                      "PRAGMA cache_size=-2000"};
    QString restoreError;
    for (const QString &statement : normal)
        run(database, statement, &restoreError);
    return ok;
}

}
