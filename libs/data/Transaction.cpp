/*
 * Keeps at most one transaction open per Database session. begin starts it on the session's
 * connection and records the session in a process-wide set guarded by a mutex, so any later begin
 * on that session is refused, from this or any other Transaction. commit or rollback ends it and
 * removes the session, and the destructor rolls back one still active. markWrite and endWrite wrap
 * one write in a savepoint, undoing it when the write failed.
 */
#include "data/Transaction.h"

#include "data/Database.h"

#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace Data {

namespace {

QMutex &openMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<const Database *> &openSessions()
{
    static QSet<const Database *> sessions;
    return sessions;
}

void setOpen(const Database &database, bool open)
{
    const QMutexLocker lock(&openMutex());
    if (open)
        openSessions().insert(&database);
    else
        openSessions().remove(&database);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

}

Transaction::Transaction(Database &database)
    : m_database(database)
{
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::begin(QString *error)
{
    // The shared set is checked too, so another Transaction on the same session blocks this one.
    if (m_active || isOpen(m_database)) {
        setError(error, QStringLiteral("Já existe uma transação aberta nesta sessão."));
        return false;
    }
    QSqlDatabase connection = m_database.connection();
    if (!connection.transaction()) {
        setError(error, connection.lastError().text());
        return false;
    }
    m_active = true;
    setOpen(m_database, true);
    return true;
}

bool Transaction::commit(QString *error)
{
    if (!m_active) {
        setError(error, QStringLiteral("Nenhuma transação aberta."));
        return false;
    }
    QSqlDatabase connection = m_database.connection();
    if (!connection.commit()) {
        setError(error, connection.lastError().text());
        // A failed commit still ends the transaction: rollback clears m_active and the
        // registration, leaving the destructor nothing to do.
        rollback();
        return false;
    }
    m_active = false;
    setOpen(m_database, false);
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_database.connection().rollback();
    m_active = false;
    setOpen(m_database, false);
}

bool Transaction::isOpen(const Database &database)
{
    const QMutexLocker lock(&openMutex());
    return openSessions().contains(&database);
}

bool Transaction::markWrite(Database &database)
{
    return QSqlQuery(database.connection()).exec(QStringLiteral("SAVEPOINT tv_write"));
}

void Transaction::endWrite(Database &database, bool written)
{
    QSqlQuery query(database.connection());
    // ROLLBACK TO undoes the write but keeps the savepoint, so the RELEASE below runs in both
    // cases.
    if (!written)
        query.exec(QStringLiteral("ROLLBACK TO SAVEPOINT tv_write"));
    query.exec(QStringLiteral("RELEASE SAVEPOINT tv_write"));
}

} // namespace Data
