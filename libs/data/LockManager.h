#pragma once

#include <QString>
#include <memory>

namespace Data {

class Database;

// Record locks and table write locks of one Database session. They hold between cursors of one
// process (each cursor is an owner), between processes on one machine, and between workstations on
// PostgreSQL; the operating system or the server frees them when their process dies.
// Every call answers at once: nothing here waits. Asking again for a lock one already holds
// succeeds and does not nest (one unlock frees it); writes nest (each tryBeginWrite needs its endWrite).
class LockManager
{
public:
    explicit LockManager(Database &database);
    ~LockManager();
    LockManager(const LockManager &) = delete;
    LockManager &operator=(const LockManager &) = delete;

    using Owner = const void *;

    // The record lock of one row (key: the row's stable key as text).
    bool tryLockRecord(const QString &table, const QString &key, Owner owner, QString *error = nullptr);
    void unlockRecord(const QString &table, const QString &key, Owner owner);

    // The exclusive write lock of a whole table: while someone holds it, nobody else can write rows.
    bool tryLockTable(const QString &table, Owner owner, QString *error = nullptr);
    void unlockTable(const QString &table, Owner owner);
    bool holdsTableLock(const QString &table, Owner owner) const;

    // Taken around every write (post, delete): fails while another owner holds the table's write lock.
    bool tryBeginWrite(const QString &table, Owner owner, QString *error = nullptr);
    void endWrite(const QString &table, Owner owner);

    // Frees everything the owner holds (a cursor's close).
    void releaseAll(Owner owner);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Data
