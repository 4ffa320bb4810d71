#pragma once

#include "data/Alias.h"

#include <QString>
#include <memory>

namespace Data {
class Database;
}

struct DataSetSize
{
    qint64 patients = 0;
    qint64 purchases = 0;
};

// The PostgreSQL server that holds the generated databases (scripts/bench.sh starts one).
struct BenchServer
{
    QString host;
    int port = 0;
    QString user;
};

// Generated data sets, kept between runs: one SQLite folder per size under the cache folder and
// one PostgreSQL database per size on the benchmark server. A set counts only once its generation
// finished, so an interrupted run starts that set again.
class DataSetCache
{
public:
    DataSetCache(const QString &folder, const BenchServer &server);

    // True when the data set of this size is complete and can be opened without generating.
    bool isReady(Data::AliasSettings::Backend backend, const DataSetSize &size) const;
    // The data set of this size, generated first when it is missing or incomplete.
    std::unique_ptr<Data::Database> open(Data::AliasSettings::Backend backend, const DataSetSize &size, QString *error);

private:
    QString key(const DataSetSize &size) const;
    QString sqliteFolder(const DataSetSize &size) const;
    Data::AliasSettings postgresSettings(const DataSetSize &size) const;
    // Whether the database exists and whether it was completed; false when the server cannot be asked.
    bool postgresState(const QString &database, bool *exists, bool *complete, QString *error) const;
    std::unique_ptr<Data::Database> openSqlite(const DataSetSize &size, QString *error);
    std::unique_ptr<Data::Database> openPostgres(const DataSetSize &size, QString *error);

    QString m_folder;
    BenchServer m_server;
};
