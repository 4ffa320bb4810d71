#include "backup/DatabaseSnapshot.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace DatabaseSnapshot {

bool take(const QString &database, const QString &target, QString *error)
{
    const QString connection = QStringLiteral("snapshot-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(database);
        // A writer holds the file only for the moment of its commit; wait that out instead of failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.prepare(QStringLiteral("VACUUM INTO ?"));
            if (ok) {
                query.addBindValue(target);
                ok = query.exec();
            }
            if (!ok && error)
                *error = query.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace DatabaseSnapshot
