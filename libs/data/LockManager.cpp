#include "data/LockManager.h"

#include "data/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Data {

#else
#error "LockManager: the lock file needs open-file-description locks (Linux) or a LockFileEx port (Windows)"
#endif

namespace {

QString recordBusyText()
{
    return QStringLiteral("Registro bloqueado por outro usuário.");
}

QString tableBusyText()
{
    return QStringLiteral("Tabela bloqueada por outro usuário.");
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// "crm.DB", "CRM.db" and "Crm" are one table.
QString tableName(const QString &table)
{
    const auto dot = table.indexOf(QLatin1Char('.'));
    return (dot >= 0 ? table.left(dot) : table).toLower();
}

// A stable 64-bit number for a lock: the same in every process, build and machine.
quint64 lockId(char kind, const QString &table, const QString &key = QString())
{
    QByteArray text(1, kind);
    text += table.toUtf8();
    text += '\0';
    text += key.toUtf8();
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
    return qFromBigEndian<quint64>(digest.constData());
}

quint64 recordId(const QString &table, const QString &key)
{
    return lockId('R', table, key);
}

quint64 tableId(const QString &table)
{
    return lockId('T', table);
}

enum class Outcome { Granted, Busy, Failed };

// What this session as a whole holds on one table, as other sessions see it.
struct TableHold
{
    bool locked = false;  // the exclusive write lock
    bool writing = false; // at least one write in progress
    bool operator==(const TableHold &) const = default;
    bool none() const { return !locked && !writing; }
};

// The locks of one session towards other sessions (other processes, other workstations).
class SessionLocks
{
public:
    virtual ~SessionLocks() = default;
    virtual Outcome lockRecord(quint64 id, QString *error) = 0;
    virtual void unlockRecord(quint64 id) = 0;
    // Moves one table from one hold to another; unless Granted, the old hold stays.
    virtual Outcome changeTable(quint64 id, TableHold from, TableHold to, QString *error) = 0;
};

// SQLite: byte-range locks on one lock file beside the data. Open-file-description locks belong to
// this session's descriptor, so two sessions in one process conflict like two processes, and the
// kernel drops them when the process dies.
class FileLocks final : public SessionLocks
{
public:
    explicit FileLocks(const QString &path)
        : m_path(path)
    {}
    ~FileLocks() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    Outcome lockRecord(quint64 id, QString *error) override
    {
        return set(recordOffset(id), F_WRLCK, error);
    }

    void unlockRecord(quint64 id) override { set(recordOffset(id), F_UNLCK, nullptr); }

    Outcome changeTable(quint64 id, TableHold, TableHold to, QString *error) override
    {
        // One byte per table: exclusive while locked, shared while writing. The kernel converts a
        // held lock atomically and leaves it as it was when the conversion is refused.
        const short type = to.locked ? F_WRLCK : to.writing ? F_RDLCK : F_UNLCK;
        return set(tableOffset(id), type, error);
    }

private:
    // Offsets stay below 2^62 (off_t limits); tables and records never share a byte.
    static constexpr quint64 RangeMask = (quint64(1) << 61) - 1;
    static off_t tableOffset(quint64 id) { return off_t(id & RangeMask); }
    static off_t recordOffset(quint64 id) { return off_t((quint64(1) << 61) | (id & RangeMask)); }

    Outcome set(off_t offset, short type, QString *error)
    {
        if (m_fd < 0) {
            if (type == F_UNLCK)
                return Outcome::Granted;
            m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (m_fd < 0)
                return failed(error);
        }
        struct flock lock = {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = offset;
        lock.l_len = 1;
        if (::fcntl(m_fd, F_OFD_SETLK, &lock) == 0)
            return Outcome::Granted;
        if (errno == EAGAIN || errno == EACCES)
            return Outcome::Busy;
        return failed(error);
    }

    Outcome failed(QString *error) const
    {
        setError(error, QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + qt_error_string(errno));
        return Outcome::Failed;
    }

    QString m_path;
    int m_fd = -1;
};

// PostgreSQL: session-level advisory locks on the Database's connection; the server drops them when
// the session ends, also when a workstation dies (the connection's keepalives end its session).
class AdvisoryLocks final : public SessionLocks
{
public:
    explicit AdvisoryLocks(Database &database)
        : m_database(database)
    {}
    ~AdvisoryLocks() override
    {
        QSqlDatabase connection = m_database.connection();
        if (connection.isOpen())
            QSqlQuery(connection).exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    }

    Outcome lockRecord(quint64 id, QString *error) override
    {
        return call("SELECT pg_try_advisory_lock(?)", {qint64(id)}, error);
    }

    void unlockRecord(quint64 id) override
    {
        call("SELECT pg_advisory_unlock(?)", {qint64(id)}, nullptr);
    }

    Outcome changeTable(quint64 id, TableHold from, TableHold to, QString *error) override
    {
        // Exclusive and shared are separate locks of one key; a session never conflicts with itself.
        const QVariantList key{TervaneClass, tableKey(id)};
        const bool lock = to.locked && !from.locked;
        if (lock) {
            const Outcome outcome = call("SELECT pg_try_advisory_lock(?, ?)", key, error);
            if (outcome != Outcome::Granted)
                return outcome;
        }
        if (to.writing && !from.writing) {
            const Outcome outcome = call("SELECT pg_try_advisory_lock_shared(?, ?)", key, error);
            if (outcome != Outcome::Granted) {
                if (lock)
                    call("SELECT pg_advisory_unlock(?, ?)", key, nullptr);
                return outcome;
            }
        }
        if (from.locked && !to.locked)
            call("SELECT pg_advisory_unlock(?, ?)", key, nullptr);
        if (from.writing && !to.writing)
            call("SELECT pg_advisory_unlock_shared(?, ?)", key, nullptr);
        return Outcome::Granted;
    }

private:
    // The two-key form keeps table locks apart from the one-key record locks.
    static constexpr int TervaneClass = 0x54455256;
    static int tableKey(quint64 id) { return int(quint32(id)); }

    Outcome call(const char *sql, const QVariantList &values, QString *error)
    {
        QSqlQuery query(m_database.connection());
        query.prepare(QString::fromLatin1(sql));
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec() || !query.next()) {
            setError(error, query.lastError().text());
            return Outcome::Failed;
        }
        return query.value(0).toBool() ? Outcome::Granted : Outcome::Busy;
    }

    Database &m_database;
};

struct TableState
{
    quint64 id = 0;
    LockManager::Owner holder = nullptr;
    QHash<LockManager::Owner, int> writers; // owner -> writes begun and not yet ended

    bool othersWriting(LockManager::Owner owner) const
    {
        return writers.size() > (writers.contains(owner) ? 1 : 0);
    }
};

} // namespace

// Owners of one session are told apart here; the session's locks towards the outside world are
// taken once, when the first owner needs them, and dropped when the last one lets go.
struct LockManager::Private
{
    std::unique_ptr<SessionLocks> session;
    QHash<QPair<QString, QString>, Owner> records; // (table, key) -> owner
    QHash<quint64, int> recordUses;                // record lock id -> records of this session on it
    QHash<QString, TableState> tables;
    QHash<quint64, TableHold> tableHolds;          // table lock id -> what this session holds on it

    TableHold wantedHold(quint64 id) const
    {
        TableHold hold;
        for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
            if (it->id != id)
                continue;
            hold.locked = hold.locked || it->holder;
            hold.writing = hold.writing || !it->writers.isEmpty();
        }
        return hold;
    }

    TableState &table(const QString &name)
    {
        auto it = tables.find(name);
        if (it == tables.end())
            it = tables.insert(name, TableState{tableId(name), nullptr, {}});
        return *it;
    }

    bool applyTable(const QString &name, QString *error)
    {
        const quint64 id = tables.value(name).id;
        const TableHold from = tableHolds.value(id);
        const TableHold to = wantedHold(id);
        if (from == to)
            return true;
        QString failure;
        switch (session->changeTable(id, from, to, &failure)) {
        case Outcome::Granted:
            if (to.none())
                tableHolds.remove(id);
            else
                tableHolds.insert(id, to);
            return true;
        case Outcome::Busy:
            setError(error, tableBusyText());
            return false;
        case Outcome::Failed:
            setError(error, failure);
            return false;
        }
        return false;
    }

    void forgetIfIdle(const QString &name)
    {
        const auto it = tables.constFind(name);
        if (it != tables.cend() && !it->holder && it->writers.isEmpty())
            tables.erase(it);
    }

    void dropRecord(const QPair<QString, QString> &record)
    {
        records.remove(record);
        const quint64 id = recordId(record.first, record.second);
        if (--recordUses[id] > 0)
            return;
        recordUses.remove(id);
        session->unlockRecord(id);
    }
};

LockManager::LockManager(Database &database)
    : d(std::make_unique<Private>())
{
    if (database.backend() == AliasSettings::Backend::Postgres)
        d->session = std::make_unique<AdvisoryLocks>(database);
    else
        d->session = std::make_unique<FileLocks>(
            QDir(database.settings().dataDirectory).filePath(QStringLiteral("Tervane.lck")));
}

LockManager::~LockManager() = default;

bool LockManager::tryLockRecord(const QString &table, const QString &key, Owner owner, QString *error)
{
    Q_ASSERT(owner);
    const QPair<QString, QString> record(tableName(table), key);
    const Owner holder = d->records.value(record);
    if (holder == owner)
        return true;
    if (holder) {
        setError(error, recordBusyText());
        return false;
    }
    const quint64 id = recordId(record.first, record.second);
    if (!d->recordUses.contains(id)) {
        QString failure;
        switch (d->session->lockRecord(id, &failure)) {
        case Outcome::Granted:
            break;
        case Outcome::Busy:
            setError(error, recordBusyText());
            return false;
        case Outcome::Failed:
            setError(error, failure);
            return false;
        }
    }
    ++d->recordUses[id];
    d->records.insert(record, owner);
    return true;
}

void LockManager::unlockRecord(const QString &table, const QString &key, Owner owner)
{
    const QPair<QString, QString> record(tableName(table), key);
    if (d->records.value(record) == owner && owner)
        d->dropRecord(record);
}

bool LockManager::tryLockTable(const QString &table, Owner owner, QString *error)
{
    Q_ASSERT(owner);
    const QString name = tableName(table);
    TableState &state = d->table(name);
    if (state.holder == owner)
        return true;
    if (state.holder || state.othersWriting(owner)) {
        setError(error, tableBusyText());
        return false;
    }
    state.holder = owner;
    if (d->applyTable(name, error))
        return true;
    state.holder = nullptr;
    d->forgetIfIdle(name);
    return false;
}

void LockManager::unlockTable(const QString &table, Owner owner)
{
    const QString name = tableName(table);
    const auto it = d->tables.find(name);
    if (it == d->tables.end() || it->holder != owner || !owner)
        return;
    it->holder = nullptr;
    d->applyTable(name, nullptr);
    d->forgetIfIdle(name);
}

bool LockManager::holdsTableLock(const QString &table, Owner owner) const
{
    return owner && d->tables.value(tableName(table)).holder == owner;
}

bool LockManager::tryBeginWrite(const QString &table, Owner owner, QString *error)
{
    Q_ASSERT(owner);
    const QString name = tableName(table);
    TableState &state = d->table(name);
    if (state.holder && state.holder != owner) {
        setError(error, tableBusyText());
        return false;
    }
    ++state.writers[owner];
    if (d->applyTable(name, error))
        return true;
    if (--state.writers[owner] == 0)
        state.writers.remove(owner);
    d->forgetIfIdle(name);
    return false;
}

void LockManager::endWrite(const QString &table, Owner owner)
{
    const QString name = tableName(table);
    const auto it = d->tables.find(name);
    if (it == d->tables.end() || !it->writers.contains(owner))
        return;
    if (--it->writers[owner] > 0)
        return;
    it->writers.remove(owner);
    d->applyTable(name, nullptr);
    d->forgetIfIdle(name);
}

void LockManager::releaseAll(Owner owner)
{
    if (!owner)
        return;
    QList<QPair<QString, QString>> records;
    for (auto it = d->records.cbegin(); it != d->records.cend(); ++it) {
        if (it.value() == owner)
            records.append(it.key());
    }
    for (const auto &record : std::as_const(records))
        d->dropRecord(record);

    QStringList changed;
    for (auto it = d->tables.begin(); it != d->tables.end(); ++it) {
        const bool held = it->holder == owner;
        if (!held && !it->writers.contains(owner))
            continue;
        if (held)
            it->holder = nullptr;
        it->writers.remove(owner);
        changed.append(it.key());
    }
    for (const QString &name : std::as_const(changed)) {
        d->applyTable(name, nullptr);
        d->forgetIfIdle(name);
    }
}

} // namespace Data
