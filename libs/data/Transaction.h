#pragma once

#include <QString>

namespace Data {

class Database;

// Several writes of one session stored as one: the posts and deletes that any cursors of the session
// make while a Transaction is open are kept by commit() together, or none of them is (rollback(), or
// the Transaction going without a commit). Cursors keep what they read meanwhile: after a rollback the
// caller refreshes them. One Transaction per session at a time; it does not nest.
class Transaction
{
public:
    explicit Transaction(Database &database);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Starts it; false with the engine's text when the session cannot start one (or has one open).
    bool begin(QString *error = nullptr);
    bool isActive() const { return m_active; }
    // Stores every write made since begin(); on a refusal nothing of them is stored.
    bool commit(QString *error = nullptr);
    void rollback();

    // True while a Transaction of this session is open: a cursor's write then joins it instead of
    // being committed on its own.
    static bool isOpen(const Database &database);

    // Around one write that joins the open Transaction: a refused write is undone alone, so the
    // transaction stays usable and the write's locks can be given back (on PostgreSQL a failed statement
    // would otherwise refuse every later one until the rollback). False when no mark could be set.
    static bool markWrite(Database &database);
    static void endWrite(Database &database, bool written);

private:
    Database &m_database;
    bool m_active = false;
};

} // namespace Data
