/*
 * Checks LockManager, reached through Database::locks(), on both SQLite and PostgreSQL: record
 * locks, table locks, and the nested writes that a table lock shuts out. Each test gets a
 * FreshLocation (a new data folder, or a new PostgreSQL database that is dropped afterwards) and
 * opens sessions on it. Two owners are then played against each other, either on one session's
 * LockManager or on two sessions. Owners are passed as pointers to distinct char members, so A and
 * B differ even when they share a LockManager. The last two tests check that locks disappear when
 * their session is closed, or when a separate probe process holding them is killed.
 */
#include "Database.h"
#include "LockManager.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

#include <memory>

using Backend = AliasSettings::Backend;

namespace {

// The exact refusal texts that the tests compare error strings against.
const QString RecordBusy = QStringLiteral("Registro bloqueado por outro usuário.");
const QString TableBusy = QStringLiteral("Tabela bloqueada por outro usuário.");

// A fresh data location for one test: a folder under its TestHome, or a new PostgreSQL database
// that is dropped again afterwards.
class FreshLocation
{
public:
    // Only a database that this object created is dropped; FORCE also ends sessions still
    // connected to it.
    ~FreshLocation()
    {
        if (m_dropName.isEmpty())
            return;
        {
            // The admin handle lives in an inner scope, so it is gone before removeDatabase runs.
            QSqlDatabase admin = adminConnection();
            if (admin.open())
                QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_dropName));
        }
        QSqlDatabase::removeDatabase(AdminConnection);
    }

    bool create(Backend backend, const PostgresTestServer &server, QString *error)
    {
        m_settings.backend = backend;
        if (backend == Backend::Sqlite) {
            // SQLite needs only a folder, placed inside this object's own TestHome.
            m_settings.dataDirectory = QDir(m_home.path()).filePath(QStringLiteral("Database"));
            return QDir().mkpath(m_settings.dataDirectory);
        }
        m_server = server;
        m_settings.host = server.host;
        m_settings.port = server.port;
        m_settings.user = server.user;
        // One name per test: tv_locks_ plus the first 12 of the UUID's 32 hex digits. It is quoted
        // in SQL so it is used exactly as written.
        m_settings.database = QStringLiteral("tv_locks_")
                              + QUuid::createUuid().toString(QUuid::Id128).left(12);
        bool created = false;
        {
            QSqlDatabase admin = adminConnection();
            QSqlQuery query(admin);
            // The open and the CREATE are tried in that order, and both error texts are joined
            // because either of them may be the one that failed.
            created = admin.open()
                      && query.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(m_settings.database));
            if (!created)
                *error = admin.lastError().text() + query.lastError().text();
        }
        QSqlDatabase::removeDatabase(AdminConnection);
        // Recorded only on success, so the destructor never drops a database that it did not
        // create.
        if (created)
            m_dropName = m_settings.database;
        return created;
    }

    const AliasSettings &settings() const { return m_settings; }

    // The location as the probe program takes it on its command line.
    QStringList arguments() const
    {
        // SQLite's location is just the folder; PostgreSQL's is host, port, database and user.
        if (m_settings.backend == Backend::Sqlite)
            return {QStringLiteral("--data"), m_settings.dataDirectory};
        return {QStringLiteral("--host"), m_settings.host, QStringLiteral("--port"),
                QString::number(m_settings.port), QStringLiteral("--database"), m_settings.database,
                QStringLiteral("--user"), m_settings.user};
    }

private:
    static constexpr auto AdminConnection = "tst_lockmanager_admin";

    // Connects to the postgres database, because a database cannot be created or dropped over a
    // connection to itself; the fixed connection name allows only one admin connection at a time.
    QSqlDatabase adminConnection() const
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QLatin1String(AdminConnection));
        admin.setHostName(m_server.host);
        admin.setPort(m_server.port);
        admin.setUserName(m_server.user);
        admin.setDatabaseName(QStringLiteral("postgres"));
        return admin;
    }

    TestHome m_home;
    PostgresTestServer m_server;
    AliasSettings m_settings;
    QString m_dropName;
};

// On failure it logs the reason and returns null, so callers need only check the pointer.
std::unique_ptr<Database> openSession(const AliasSettings &settings)
{
    QString error;
    auto session = Database::open(settings, &error);
    if (!session)
        qWarning("Database::open: %s", qPrintable(error));
    return session;
}

// Two players, A and B: two cursors of one session, or one cursor on each of two sessions.
struct Players
{
    FreshLocation location;
    std::unique_ptr<Database> first;
    std::unique_ptr<Database> second;
    // These point into the sessions. With one session, both point to the same LockManager and only
    // the owner tells A from B.
    LockManager *a = nullptr;
    LockManager *b = nullptr;
    // The owners are pointers to these two members, so A and B stay distinct for as long as the
    // Players object lives.
    const char ownerA = 'A';
    const char ownerB = 'B';
    LockManager::Owner A() const { return &ownerA; }
    LockManager::Owner B() const { return &ownerB; }
};

} // namespace

class tst_LockManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordLocks_data() { addPlayerRows(); }
    void recordLocks();
    void releaseAllFreesEverything_data() { addPlayerRows(); }
    void releaseAllFreesEverything();
    void tableLockStopsOtherWriters_data() { addPlayerRows(); }
    void tableLockStopsOtherWriters();
    void writersStopTableLock_data() { addPlayerRows(); }
    void writersStopTableLock();
    void closedSessionFreesItsLocks_data();
    void closedSessionFreesItsLocks();
    void killedProcessFreesItsLocks_data();
    void killedProcessFreesItsLocks();

private:
    static void addPlayerRows();
    static void addBackendColumn();
    static bool start(Players &players, Backend backend, bool twoSessions, const PostgresTestServer &server);
};

void tst_LockManager::addBackendColumn()
{
    QTest::addColumn<Backend>("backend");
}

void tst_LockManager::addPlayerRows()
{
    // Four rows: each backend, with both owners on one session and on two sessions.
    addBackendColumn();
    QTest::addColumn<bool>("twoSessions");
    QTest::newRow("sqlite, two cursors of one session") << Backend::Sqlite << false;
    QTest::newRow("sqlite, two sessions") << Backend::Sqlite << true;
    QTest::newRow("postgres, two cursors of one session") << Backend::Postgres << false;
    QTest::newRow("postgres, two sessions") << Backend::Postgres << true;
}

// Only PostgreSQL rows depend on a server; SQLite rows need nothing external.
#define REQUIRE_BACKEND(backend, server)                                                     \
    do {                                                                                     \
        if ((backend) == Backend::Postgres)                                                  \
            TERVANE_REQUIRE_POSTGRES(server);                                                \
    } while (false)

bool tst_LockManager::start(Players &players, Backend backend, bool twoSessions,
                            const PostgresTestServer &server)
{
    QString error;
    if (!players.location.create(backend, server, &error)) {
        qWarning("fresh location: %s", qPrintable(error));
        return false;
    }
    players.first = openSession(players.location.settings());
    if (!players.first)
        return false;
    players.a = &players.first->locks();
    // With one session, B works on the very same LockManager as A.
    if (!twoSessions) {
        players.b = players.a;
        return true;
    }
    players.second = openSession(players.location.settings());
    if (!players.second)
        return false;
    players.b = &players.second->locks();
    return true;
}

// Fetches the row's columns and sets up the players; QVERIFY expands inside the calling test, so a
// failed start returns from that test.
#define START(players)                                                                       \
    do {                                                                                     \
        QFETCH(Backend, backend);                                                            \
        QFETCH(bool, twoSessions);                                                           \
        PostgresTestServer server_;                                                          \
        REQUIRE_BACKEND(backend, server_);                                                   \
        QVERIFY(start(players, backend, twoSessions, server_));                              \
    } while (false)

void tst_LockManager::recordLocks()
{
    Players p;
    START(p);
    LockManager &a = *p.a;
    LockManager &b = *p.b;
    QString error;

    QVERIFY2(a.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.A(), &error), qPrintable(error));
    // B is refused even when the name differs in case and carries a .DB suffix, so table names are
    // matched without regard to either.
    QVERIFY(!b.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.B(), &error));
    QCOMPARE(error, RecordBusy);
    error.clear();
    QVERIFY(!b.tryLockRecord(QStringLiteral("clientes.DB"), QStringLiteral("1"), p.B(), &error));
    QCOMPARE(error, RecordBusy);

    // Another key of the same table, and the same key of another table, are both free for B.
    QVERIFY2(b.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("2"), p.B(), &error), qPrintable(error));
    QVERIFY2(b.tryLockRecord(QStringLiteral("Pressao"), QStringLiteral("1"), p.B(), &error), qPrintable(error));
    // Taking one's own lock again succeeds.
    QVERIFY(a.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.A()));

    b.unlockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.B()); // not B's: no effect
    QVERIFY(!b.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.B()));

    // Unlocking also matches the table name regardless of case.
    a.unlockRecord(QStringLiteral("CLIENTES"), QStringLiteral("1"), p.A());
    QVERIFY2(b.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.B(), &error), qPrintable(error));
    // Once B holds the record, A is refused in turn.
    QVERIFY(!a.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.A(), &error));
    QCOMPARE(error, RecordBusy);
}

void tst_LockManager::releaseAllFreesEverything()
{
    Players p;
    START(p);
    LockManager &a = *p.a;
    LockManager &b = *p.b;
    QString error;

    // A gathers two record locks, a table lock, and an open write on a different table.
    QVERIFY(a.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("7"), p.A()));
    QVERIFY(a.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("8"), p.A()));
    QVERIFY(a.tryLockTable(QStringLiteral("crm"), p.A()));
    QVERIFY(a.tryBeginWrite(QStringLiteral("Pressao"), p.A()));
    // holdsTableLock also ignores case and the .DB suffix.
    QVERIFY(a.holdsTableLock(QStringLiteral("crm.DB"), p.A()));
    QVERIFY(!b.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("8"), p.B()));
    QVERIFY(!b.tryLockTable(QStringLiteral("crm"), p.B()));
    // A's open write on Pressao keeps B from locking that table.
    QVERIFY(!b.tryLockTable(QStringLiteral("Pressao"), p.B()));

    // releaseAll drops every kind of hold, including the write that A never ended.
    a.releaseAll(p.A());

    QVERIFY(!a.holdsTableLock(QStringLiteral("crm"), p.A()));
    QVERIFY2(b.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("7"), p.B(), &error), qPrintable(error));
    QVERIFY2(b.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("8"), p.B(), &error), qPrintable(error));
    QVERIFY2(b.tryLockTable(QStringLiteral("crm"), p.B(), &error), qPrintable(error));
    QVERIFY2(b.tryLockTable(QStringLiteral("Pressao"), p.B(), &error), qPrintable(error));
    QVERIFY(b.holdsTableLock(QStringLiteral("crm"), p.B()));
}

void tst_LockManager::tableLockStopsOtherWriters()
{
    Players p;
    START(p);
    LockManager &a = *p.a;
    LockManager &b = *p.b;
    QString error;

    // A's table lock refuses both B's write and B's table lock, with the table message.
    QVERIFY2(a.tryLockTable(QStringLiteral("crm"), p.A(), &error), qPrintable(error));
    QVERIFY(!b.tryBeginWrite(QStringLiteral("CRM.db"), p.B(), &error));
    QCOMPARE(error, TableBusy);
    error.clear();
    QVERIFY(!b.tryLockTable(QStringLiteral("crm"), p.B(), &error));
    QCOMPARE(error, TableBusy);
    QVERIFY(!b.holdsTableLock(QStringLiteral("crm"), p.B()));

    // Other tables stay writable.
    QVERIFY2(b.tryBeginWrite(QStringLiteral("Clientes"), p.B(), &error), qPrintable(error));
    b.endWrite(QStringLiteral("Clientes"), p.B());

    // The holder of the table lock may write to that table.
    QVERIFY2(a.tryBeginWrite(QStringLiteral("crm"), p.A(), &error), qPrintable(error));
    a.endWrite(QStringLiteral("crm"), p.A());
    // B stays refused after A's write ends, because A still holds the table lock.
    QVERIFY(!b.tryBeginWrite(QStringLiteral("crm"), p.B()));

    a.unlockTable(QStringLiteral("crm"), p.A());
    // Unlocking the table frees it for B's write.
    QVERIFY2(b.tryBeginWrite(QStringLiteral("crm"), p.B(), &error), qPrintable(error));
    b.endWrite(QStringLiteral("crm"), p.B());
}

void tst_LockManager::writersStopTableLock()
{
    Players p;
    START(p);
    LockManager &a = *p.a;
    LockManager &b = *p.b;
    QString error;

    // Writes nest: the table stays busy until the outermost one ends.
    QVERIFY2(b.tryBeginWrite(QStringLiteral("crm"), p.B(), &error), qPrintable(error));
    QVERIFY2(b.tryBeginWrite(QStringLiteral("crm"), p.B(), &error), qPrintable(error));
    QVERIFY(!a.tryLockTable(QStringLiteral("crm"), p.A(), &error));
    QCOMPARE(error, TableBusy);
    b.endWrite(QStringLiteral("crm"), p.B());
    // One end leaves the outer write open, so the table stays busy.
    QVERIFY(!a.tryLockTable(QStringLiteral("crm"), p.A()));
    b.endWrite(QStringLiteral("crm"), p.B());
    QVERIFY2(a.tryLockTable(QStringLiteral("crm"), p.A(), &error), qPrintable(error));

    // A write begun under one's own table lock outlives the lock and still keeps others out.
    QVERIFY(a.tryBeginWrite(QStringLiteral("crm"), p.A()));
    a.unlockTable(QStringLiteral("crm"), p.A());
    QVERIFY(!b.tryLockTable(QStringLiteral("crm"), p.B(), &error));
    QCOMPARE(error, TableBusy);
    // Writes by different owners may overlap, so B's write is allowed beside A's.
    QVERIFY2(b.tryBeginWrite(QStringLiteral("crm"), p.B(), &error), qPrintable(error));
    b.endWrite(QStringLiteral("crm"), p.B());
    a.endWrite(QStringLiteral("crm"), p.A());
    // Only after A's write ends as well can B lock the table.
    QVERIFY2(b.tryLockTable(QStringLiteral("crm"), p.B(), &error), qPrintable(error));
}

void tst_LockManager::closedSessionFreesItsLocks_data()
{
    addBackendColumn();
    QTest::newRow("sqlite") << Backend::Sqlite;
    QTest::newRow("postgres") << Backend::Postgres;
}

void tst_LockManager::closedSessionFreesItsLocks()
{
    QFETCH(Backend, backend);
    PostgresTestServer server;
    REQUIRE_BACKEND(backend, server);
    FreshLocation location;
    QString error;
    QVERIFY2(location.create(backend, server, &error), qPrintable(error));
    auto first = openSession(location.settings());
    auto second = openSession(location.settings());
    QVERIFY(first && second);
    const char a = 'A', b = 'B';

    // The second session takes one hold of each kind.
    QVERIFY(second->locks().tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), &b));
    QVERIFY(second->locks().tryLockTable(QStringLiteral("crm"), &b));
    QVERIFY(second->locks().tryBeginWrite(QStringLiteral("Pressao"), &b));
    // Shows that the record lock really is held against the other session.
    QVERIFY(!first->locks().tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), &a));

    // Destroying the session must release every one of its holds.
    second.reset();

    LockManager &locks = first->locks();
    QVERIFY2(locks.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), &a, &error), qPrintable(error));
    QVERIFY2(locks.tryLockTable(QStringLiteral("crm"), &a, &error), qPrintable(error));
    // Pressao can be locked, so the write left open by the closed session ended as well.
    QVERIFY2(locks.tryLockTable(QStringLiteral("Pressao"), &a, &error), qPrintable(error));
}

void tst_LockManager::killedProcessFreesItsLocks_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("kind");
    for (const Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        const char *name = backend == Backend::Sqlite ? "sqlite" : "postgres";
        // Three rows per backend, one for each kind of hold the probe takes.
        QTest::addRow("%s, record lock", name) << backend << QStringLiteral("record");
        QTest::addRow("%s, table lock", name) << backend << QStringLiteral("table");
        QTest::addRow("%s, write in progress", name) << backend << QStringLiteral("write");
    }
}

void tst_LockManager::killedProcessFreesItsLocks()
{
    QFETCH(Backend, backend);
    QFETCH(QString, kind);
    PostgresTestServer server;
    REQUIRE_BACKEND(backend, server);
    FreshLocation location;
    QString error;
    QVERIFY2(location.create(backend, server, &error), qPrintable(error));
    auto session = openSession(location.settings());
    QVERIFY(session);
    LockManager &locks = session->locks();
    const char owner = 'T';
    const QString table = QStringLiteral("crm");
    const QString key = QStringLiteral("42");

    QProcess probe;
    QStringList arguments = location.arguments();
    // The probe gets the location, then the kind and the table, and for a record lock also the
    // key.
    arguments << kind << table;
    if (kind == QLatin1String("record"))
        arguments << key;
    probe.start(builtProgram(QStringLiteral("tests/core/data/tervane-lockprobe")), arguments);
    QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
    // Waits up to 30 seconds at a time for a line of output, or until the probe stops running.
    while (!probe.canReadLine() && probe.state() == QProcess::Running)
        probe.waitForReadyRead(30000);
    // The probe prints "locked" once it holds the lock; otherwise its stderr explains what went
    // wrong.
    QVERIFY2(probe.readLine().trimmed() == "locked", probe.readAllStandardError().constData());

    // What the other process holds, and the try that it must refuse.
    std::function<bool(QString *)> attempt;
    QString refusal;
    if (kind == QLatin1String("record")) {
        attempt = [&](QString *e) { return locks.tryLockRecord(table, key, &owner, e); };
        refusal = RecordBusy;
    } else if (kind == QLatin1String("table")) {
        // The probe holds the table lock, so a write is refused and so is taking the table lock.
        attempt = [&](QString *e) { return locks.tryBeginWrite(table, &owner, e); };
        refusal = TableBusy;
        QVERIFY(!locks.tryLockTable(table, &owner));
    } else {
        // The probe has a write open; a write by another owner still goes through and is ended at
        // once, but a table lock is refused.
        attempt = [&](QString *e) { return locks.tryLockTable(table, &owner, e); };
        refusal = TableBusy;
        QVERIFY(locks.tryBeginWrite(table, &owner));
        locks.endWrite(table, &owner);
    }
    // Both the refusal and its message are checked while the probe is alive, so the success after
    // the kill shows that ending the process released the hold.
    QVERIFY(!attempt(&error));
    QCOMPARE(error, refusal);

    // kill ends the probe without giving it a chance to release its locks.
    probe.kill();
    QVERIFY(probe.waitForFinished());
    if (backend == Backend::Sqlite) {
        // The kernel drops the lock file's locks while the process exits.
        QVERIFY2(attempt(&error), qPrintable(error));
    } else {
        // The server ends the session as soon as it sees the connection drop.
        QTRY_VERIFY_WITH_TIMEOUT(attempt(&error), 10000);
    }
}

QTEST_GUILESS_MAIN(tst_LockManager)
#include "tst_lockmanager.moc"
