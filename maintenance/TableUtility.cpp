/*
 * Keeps numbered maintenance sessions over one data location, each owning an open Database or none
 * when the location is empty, and routes table requests through them. Each table call first
 * resolves handle and name through tableOf to a session and a catalogue definition. Verify and
 * rebuild then run a fresh TableEngine inside whileLocked, which holds the table's lock only for
 * that work. Findings and the rebuild summary stay in members for the caller to read after the
 * call. A copy of the database is kept once per run, before its first rebuild, until startRun
 * resets m_copyKept.
 */
#include "maintenance/TableUtility.h"

#include "data/Database.h"
#include "data/LockManager.h"
#include "data/SchemaNames.h"
#include "maintenance/TableEngine.h"

#include <QDir>
#include <QFileInfo>

using namespace Data;

namespace {

DataError engineError(const QString &text)
{
    return {DataError::Kind::Engine, text};
}

} // namespace

TableUtility::TableUtility(const AliasSettings &settings)
    : m_settings(settings)
{}

TableUtility::~TableUtility() = default;

// probe reports whether the location is empty; an empty one gets a session with no database. Once
// a database has been found, probe is skipped, empty stays false and open is always attempted.
DataError TableUtility::init(Handle *handle)
{
    QString error;
    bool empty = false;
    // Maintenance never creates a database: an empty location simply has no tables. Once a
    // session has found the database there, later sessions need not look first.
    if (!m_databaseFound && !Database::probe(m_settings, &error, &empty))
        return engineError(error);
    Session session;
    if (!empty) {
        session.database = Database::open(m_settings, &error);
        if (!session.database)
            return engineError(error);
        m_databaseFound = true;
    }
    // Handles are 16-bit and wrap: the search skips 0 and any handle still in use, so after 65535
    // the next free one from 1 is taken.
    Handle next = m_lastHandle;
    do {
        ++next;
    } while (next == 0 || m_sessions.count(next));
    m_lastHandle = next;
    m_sessions.emplace(next, std::move(session));
    *handle = next;
    return {};
}

DataError TableUtility::exit(Handle handle)
{
    const auto it = m_sessions.find(handle);
    if (it == m_sessions.end())
        return engineError(QStringLiteral("Sessão de manutenção %1 inexistente.").arg(handle));
    // Closing the session frees its table locks.
    m_sessions.erase(it);
    return {};
}

DataError TableUtility::session(Handle handle, Session **found)
{
    const auto it = m_sessions.find(handle);
    if (it == m_sessions.end())
        return engineError(QStringLiteral("Sessão de manutenção %1 inexistente.").arg(handle));
    *found = &it->second;
    return {};
}

DataError TableUtility::tableNames(Handle handle, QStringList *names)
{
    names->clear();
    Session *current = nullptr;
    if (DataError error = session(handle, &current); error.isError())
        return error;
    // A session on an empty location answers success with an empty list.
    if (!current->database)
        return {};
    DataError error;
    const QStringList stored = TableEngine::create(*current->database)->storedTables(&error);
    if (error.isError())
        return error;
    // Walking the catalogue keeps its order and ignores stored tables it does not define; physical
    // names match regardless of case.
    for (const TableDef &table : Catalog::tables()) {
        if (stored.contains(SchemaNames::table(table), Qt::CaseInsensitive))
            names->append(table.name);
    }
    return {};
}

DataError TableUtility::tableOf(Handle handle, const QString &table, Session **found, const TableDef **definition)
{
    if (DataError error = session(handle, found); error.isError())
        return error;
    *definition = Catalog::table(table);
    // A catalogue table is reported as nonexistent in an empty location too; *found is already set
    // even when this fails.
    if (!*definition || !(*found)->database)
        return engineError(QStringLiteral("A tabela %1 não existe.").arg(table));
    return {};
}

DataError TableUtility::whileLocked(Session &session, const TableDef &table, const std::function<DataError()> &work)
{
    LockManager &locks = session.database->locks();
    QString error;
    // A held lock fails at once with the Locked kind, and the work does not run.
    if (!locks.tryLockTable(table.name, &session, &error))
        return {DataError::Kind::Locked, error};
    // The lock is released after the work whatever its result.
    const DataError result = work();
    locks.unlockTable(table.name, &session);
    return result;
}

void TableUtility::report(int percent, int phase) const
{
    if (m_progress)
        m_progress(percent, phase);
}

DataError TableUtility::verifyTable(Handle handle, const QString &table, int *errorLevel)
{
    // Findings are cleared before the handle is even looked up, so a failed call leaves none from
    // earlier tables.
    m_findings.clear();
    Session *current = nullptr;
    const TableDef *definition = nullptr;
    if (DataError error = tableOf(handle, table, &current, &definition); error.isError())
        return error;
    // Progress goes through report, which reads m_progress at each call, so a later setProgress
    // takes effect mid-run.
    const auto progress = [this](int percent, int phase) { report(percent, phase); };
    return whileLocked(*current, *definition, [&] {
        return TableEngine::create(*current->database)->verify(*definition, progress, errorLevel, &m_findings);
    });
}

DataError TableUtility::descriptorCount(Handle handle, const QString &table, DescriptorCounts *counts)
{
    Session *current = nullptr;
    const TableDef *definition = nullptr;
    if (DataError error = tableOf(handle, table, &current, &definition); error.isError())
        return error;
    *counts = DescriptorCounts();
    counts->fields = int(definition->fields.size());
    counts->indexes = int(definition->indexes.size());
    return {};
}

DataError TableUtility::fillDescriptor(Handle handle, TableDescriptor *descriptor, const QString &table)
{
    Session *current = nullptr;
    const TableDef *definition = nullptr;
    if (DataError error = tableOf(handle, table, &current, &definition); error.isError())
        return error;
    // The caller must size both arrays from descriptorCount first; their contents are then
    // overwritten from the catalogue.
    if (descriptor->fields.size() != definition->fields.size()
        || descriptor->indexes.size() != definition->indexes.size()) {
        return engineError(QStringLiteral("O descritor não corresponde à tabela %1.").arg(table));
    }
    descriptor->tableName = definition->name;
    descriptor->fields = definition->fields;
    descriptor->indexes = definition->indexes;
    descriptor->primaryKey = definition->primaryKey;
    return {};
}

QString TableUtility::workTableName(const QString &givenName, const TableDef &table)
{
    // QFileInfo::baseName stops at the first dot: "KEYVIOL.DB" gives "tv_keyviol_" followed by the
    // table's physical name.
    return QLatin1String("tv_") + QFileInfo(givenName).baseName().toLower() + QLatin1Char('_')
           + SchemaNames::table(table);
}

DataError TableUtility::rebuildTable(Handle handle, const QString &table, const QString &backupTable,
                                     const QString &keyViolationTable, const QString &problemTable,
                                     const TableDescriptor &descriptor)
{
    Session *current = nullptr;
    const TableDef *definition = nullptr;
    if (DataError error = tableOf(handle, table, &current, &definition); error.isError())
        return error;
    // Only the name is checked; the fields, key and indexes the rebuild uses come from the
    // caller's descriptor.
    if (descriptor.tableName.compare(definition->name, Qt::CaseInsensitive) != 0)
        return engineError(QStringLiteral("O descritor não corresponde à tabela %1.").arg(table));
    const TableDef layout{definition->name, descriptor.fields, descriptor.primaryKey, descriptor.indexes};
    const WorkTables work{workTableName(backupTable, layout), workTableName(keyViolationTable, layout),
                          workTableName(problemTable, layout)};
    const auto progress = [this](int percent, int phase) { report(percent, phase); };
    // Cleared only after the lookup, so a failed lookup leaves the previous rebuild's summary
    // readable.
    m_rebuildSummary.clear();
    const std::unique_ptr<TableEngine> engine = TableEngine::create(*current->database);
    QString copy;
    // The copy is made before the lock is taken. If it fails, nothing is rebuilt and m_copyKept
    // stays false, so the next rebuild tries again.
    if (!m_copyKept) {
        // Nothing is rebuilt without a copy of the database as it was.
        if (const DataError error = engine->keepCopy(&copy); error.isError())
            return error;
        m_copyKept = true;
    }
    QString summary;
    const DataError result = whileLocked(*current, *definition,
                                         [&] { return engine->rebuild(layout, work, progress, &summary); });
    // The summary is set even when the rebuild failed, joining the copy's path and the engine's
    // summary with "; ".
    QStringList notes;
    if (!copy.isEmpty())
        notes << QStringLiteral("cópia do banco de dados antes da manutenção: %1").arg(QDir::toNativeSeparators(copy));
    if (!summary.isEmpty())
        notes << summary;
    m_rebuildSummary = notes.join(QStringLiteral("; "));
    return result;
}
