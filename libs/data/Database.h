#pragma once

#include "data/Alias.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace Data {

class Dialect;
class LockManager;

// One open session on the alias "Tervane". A process normally has one (Database::current());
// tests open more to play other workstations.
class Database
{
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the data location; on an empty location creates the schema and the installation data.
    // A missing folder, a file that is not a database, an unreachable server or a newer schema
    // gives nullptr and a message that names what and where; nothing is created or overwritten then.
    static std::unique_ptr<Database> open(const AliasSettings &settings, QString *error);
    // Looks at a data location the way open() would, without creating or changing anything there.
    // True when open() will accept it: it holds this program's database, or it is empty (then *empty is
    // set and open() creates the database). False with a message that says what is wrong and where.
    static bool probe(const AliasSettings &settings, QString *error, bool *empty = nullptr);

    static Database *current();
    static void setCurrent(Database *database);

    AliasSettings::Backend backend() const;
    const AliasSettings &settings() const;
    QSqlDatabase connection() const;
    const Dialect &dialect() const;
    LockManager &locks();

    // Installation and import helpers: one row with bound values, inside the caller's transaction if any.
    bool insertRow(const QString &table, const QVariantMap &values, QString *error = nullptr);

    static int schemaVersion(); // the version this program creates and understands

private:
    Database();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Data
