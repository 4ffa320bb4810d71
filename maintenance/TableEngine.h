#pragma once

#include "data/DataError.h"
#include "data/TableDef.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace Data {
class Database;
}

// The names a rebuild writes its leftovers under (physical names).
struct WorkTables
{
    QString backup;
    QString keyViolations;
    QString problems;
};

// The backend's side of table verification and repair, on one open session.
class TableEngine
{
public:
    using Progress = std::function<void(int percent, int phase)>;

    virtual ~TableEngine() = default;
    static std::unique_ptr<TableEngine> create(Data::Database &database);

    // Physical names of the tables the location holds.
    virtual QStringList storedTables(Data::DataError *error) = 0;
    // Error level as TableUtility::Level; findings are one line each.
    virtual Data::DataError verify(const Data::TableDef &table, const Progress &progress, int *level,
                                   QStringList *findings) = 0;
    // What the rebuild found worth telling (rows read straight from the pages) goes to *summary.
    virtual Data::DataError rebuild(const Data::TableDef &table, const WorkTables &work, const Progress &progress,
                                    QString *summary) = 0;
    // Keeps a dated copy of the whole database beside it before anything is rebuilt; *path names it
    // (empty where the backend keeps its own, as a server does).
    virtual Data::DataError keepCopy(QString *path)
    {
        path->clear();
        return {};
    }

protected:
    // The columns and index names the catalogue layout gives the stored table.
    static QStringList expectedColumns(const Data::TableDef &table);
    static QStringList expectedIndexes(Data::Database &database, const Data::TableDef &table);
    // The stored columns differ from the layout: a rebuild into the layout would lose or invent columns.
    static bool columnsDiffer(const Data::TableDef &table, QStringList stored, QStringList *findings);
    // Index names of the layout missing from the stored ones, as findings.
    static QStringList missingIndexes(Data::Database &database, const Data::TableDef &table, const QStringList &stored);
};

std::unique_ptr<TableEngine> createSqliteEngine(Data::Database &database);
std::unique_ptr<TableEngine> createPostgresEngine(Data::Database &database);
