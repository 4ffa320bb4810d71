/*
 * Implements TableEngine for a PostgreSQL server through the Database's connection, with catalog
 * lookups limited to current_schema(). verify first compares the stored columns and indexes with
 * the TableDef, then checks each btree index with amcheck's bt_index_check, then checks the
 * table's heap with verify_heapam. Along the way it raises *level to the most serious finding.
 * rebuild refuses a table whose columns differ and otherwise reindexes and rewrites it in place.
 * PostgresEngine sits in an anonymous namespace, so createPostgresEngine is the only way to get
 * one from outside this file.
 */
#include "maintenance/TableEngine.h"

#include "data/Database.h"
#include "data/SchemaNames.h"
#include "maintenance/TableUtility.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Data;

using SchemaNames::quoted;

namespace {

class PostgresEngine final : public TableEngine
{
public:
    explicit PostgresEngine(Database &database)
        : m_database(database)
    {}

    QStringList storedTables(DataError *error) override
    {
        // Only base tables are listed, so views in the schema are left out.
        return names(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                    "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"),
                     {}, error);
    }

    DataError verify(const TableDef &table, const Progress &progress, int *level, QStringList *findings) override;
    DataError rebuild(const TableDef &table, const WorkTables &work, const Progress &progress,
                      QString *summary) override;

private:
    static DataError engineError(const QSqlQuery &query) { return {DataError::Kind::Engine, query.lastError().text()}; }

    QStringList names(const QString &sql, const QVariantList &values, DataError *error)
    {
        QSqlQuery query(m_database.connection());
        query.prepare(sql);
        // Values are bound in order to the positional ? placeholders.
        for (const QVariant &value : values)
            query.addBindValue(value);
        QStringList result;
        // On failure the list is empty and *error is set; *error is left untouched on success.
        if (!query.exec()) {
            *error = engineError(query);
            return result;
        }
        while (query.next())
            result.append(query.value(0).toString());
        return result;
    }

    QStringList storedColumns(const QString &table, DataError *error)
    {
        return names(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                    "WHERE table_schema = current_schema() AND table_name = ?"),
                     {table}, error);
    }

    QStringList storedIndexes(const QString &table, DataError *error)
    {
        return names(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                                    "AND tablename = ?"),
                     {table}, error);
    }

    bool exec(const QString &sql, DataError *error)
    {
        QSqlQuery query(m_database.connection());
        if (query.exec(sql))
            return true;
        *error = engineError(query);
        return false;
    }

    // amcheck lives in the database; a user who may not install it gets no verification.
    bool hasAmcheck(QStringList *findings)
    {
        QSqlQuery query(m_database.connection());
        if (query.exec(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'amcheck'")) && query.next())
            return true;
        // When the extension is absent, creating it is tried; the error text from that attempt is
        // what goes into the findings.
        if (query.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck")))
            return true;
        findings->append(QStringLiteral("A extensão amcheck não está disponível: ") + query.lastError().text());
        return false;
    }

    Database &m_database;
};

DataError PostgresEngine::verify(const TableDef &table, const Progress &progress, int *level, QStringList *findings)
{
    const QString name = SchemaNames::table(table);
    *level = TableUtility::NoErrors;
    const auto report = [&progress](int percent, int phase) {
        if (progress)
            progress(percent, phase);
    };

    report(0, TableUtility::Header);
    DataError error;
    const QStringList columns = storedColumns(name, &error);
    const QStringList indexes = storedIndexes(name, &error);
    // names writes the error only on failure, so this single check catches either lookup failing.
    if (error.isError())
        return error;
    if (columnsDiffer(table, columns, findings))
        *level = TableUtility::CannotRebuild;
    const QStringList missing = missingIndexes(m_database, table, indexes);
    if (!missing.isEmpty()) {
        *findings += missing;
        *level = qMax(*level, int(TableUtility::Repairable));
    }
    report(100, TableUtility::Header);

    report(0, TableUtility::Indexes);
    // Without amcheck the check stops early as NotCompleted but still succeeds, so the header
    // findings are kept.
    if (!hasAmcheck(findings)) {
        *level = qMax(*level, int(TableUtility::NotCompleted));
        return {};
    }
    const QStringList btrees = names(QStringLiteral("SELECT c.relname FROM pg_index i "
                                                    "JOIN pg_class c ON c.oid = i.indexrelid "
                                                    "JOIN pg_am a ON a.oid = c.relam "
                                                    "WHERE i.indrelid = to_regclass(?) AND a.amname = 'btree'"),
                                     {quoted(name)}, &error);
    if (error.isError())
        return error;
    for (qsizetype i = 0; i < btrees.size(); ++i) {
        // For example, with 4 indexes progress reports 0, 25, 50 and 75 before the final 100.
        report(int(i * 100 / btrees.size()), TableUtility::Indexes);
        QSqlQuery check(m_database.connection());
        // The second argument, true, also makes amcheck confirm that every heap tuple is present
        // in the index.
        check.prepare(QStringLiteral("SELECT bt_index_check(to_regclass(?), true)"));
        check.addBindValue(quoted(btrees.at(i)));
        if (!check.exec()) {
            findings->append(check.lastError().text());
            *level = qMax(*level, int(TableUtility::Repairable));
        }
    }
    report(100, TableUtility::Indexes);

    report(0, TableUtility::Data);
    QSqlQuery heap(m_database.connection());
    heap.prepare(QStringLiteral("SELECT msg FROM verify_heapam(to_regclass(?))"));
    heap.addBindValue(quoted(name));
    // A failed heap check means the check was not done (NotCompleted). Each message it returns
    // instead marks a problem to inspect (CheckManually).
    if (!heap.exec()) {
        findings->append(heap.lastError().text());
        *level = qMax(*level, int(TableUtility::NotCompleted));
    }
    while (heap.next()) {
        findings->append(heap.value(0).toString());
        *level = qMax(*level, int(TableUtility::CheckManually));
    }
    report(100, TableUtility::Data);
    return {};
}

// The server keeps every row whole, so there are no leftovers: the indexes are rebuilt and the
// table rewritten without its dead rows.
DataError PostgresEngine::rebuild(const TableDef &table, const WorkTables &, const Progress &progress, QString *)
{
    const QString name = SchemaNames::table(table);
    DataError error;
    QStringList findings;
    const QStringList columns = storedColumns(name, &error);
    if (error.isError())
        return error;
    // The column check comes before any lock or rewrite, so a refused table is left untouched.
    if (columnsDiffer(table, columns, &findings)) {
        return {DataError::Kind::Engine,
                QStringLiteral("A tabela %1 não pode ser reconstruída: %2").arg(table.name, findings.join(QLatin1Char(' ')))};
    }
    const auto report = [&progress](int percent) {
        if (progress)
            progress(percent, TableUtility::Rebuild);
    };
    report(0);
    // Someone still working on the table makes the rebuild fail instead of wait.
    if (!exec(QStringLiteral("SET lock_timeout = '5s'"), &error)
        || !exec(QStringLiteral("REINDEX TABLE %1").arg(quoted(name)), &error))
        return error;
    report(50);
    // VACUUM FULL rewrites the table and its indexes under an exclusive lock, dropping dead rows.
    if (!exec(QStringLiteral("VACUUM (FULL) %1").arg(quoted(name)), &error))
        return error;
    report(100);
    return {};
}

} // namespace

std::unique_ptr<TableEngine> createPostgresEngine(Database &database)
{
    return std::make_unique<PostgresEngine>(database);
}
