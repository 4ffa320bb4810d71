/*
 * Exercises the lock service that guards record edits, whole-table locks and writes in progress.
 * Each in-process test sets two owners, A and B, against each other, either as two cursors of one
 * session or on two separate sessions. Owners are passed as the addresses of char values, so two
 * owners differ by address. Table names match whatever their case and with or without a .db
 * suffix. Further tests check that closing a session frees its locks, that killing another process
 * that holds a lock frees it, and that an unusable lock file is reported.
 */
#include "support/DataTestSupport.h"
#include "data/LockManager.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Data;

namespace {

// These are the exact refusal texts for a record or table held by another owner; comparing errors
// to them tells a busy refusal apart from any other failure.
const QString RecordBusy = QStringLiteral("Registro bloqueado por outro usuário.");
const QString TableBusy = QStringLiteral("Tabela bloqueada por outro usuário.");

// The location as the probe program takes it on its command line.
QStringList probeLocation(const AliasSettings &settings)
{
    // SQLite needs only the data folder; any other backend gets host, port, database and user,
    // with the port turned into text.
    if (settings.backend == AliasSettings::Backend::Sqlite)
        return {QStringLiteral("--data"), settings.dataDirectory};
    return {QStringLiteral("--host"), settings.host, QStringLiteral("--port"), QString::number(settings.port),
            QStringLiteral("--database"), settings.database, QStringLiteral("--user"), settings.user};
}

// Two players, A and B: two cursors of one session, or one cursor on each of two sessions.
struct Players
{
    // With one session, both pointers name the same LockManager, so only the owner address tells A
    // from B; with two sessions, B uses a second connection that stays open while this object
    // holds it in second.
    bool open(TestDatabase &database, bool twoSessions, QString *error)
    {
        a = &database.database().locks();
        if (!twoSessions) {
            b = a;
            return true;
        }
        second = database.openAnother(error);
        if (!second)
            return false;
        b = &second->locks();
        return true;
    }

    // Owns the second session; destroying it closes that session, which closedSessionFreesItsLocks
    // relies on to free that session's locks.
    std::unique_ptr<Database> second;
    LockManager *a = nullptr;
    LockManager *b = nullptr;
    // The owners are the addresses of these two members, so A() and B() stay distinct and valid
    // only while this Players object lives.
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
    void closedSessionFreesItsLocks_data() { DataTestSupport::addBackendRows(); }
    void closedSessionFreesItsLocks();
    void killedProcessFreesItsLocks_data();
    void killedProcessFreesItsLocks();
    void unusableLockFileIsReported();

private:
    static void addPlayerRows();
};

// Each backend gets two rows, one for two cursors of one session and one for two sessions, so
// every locking rule is checked both within one connection and across connections.
void tst_LockManager::addPlayerRows()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("twoSessions");
    for (const QString &backend : DataTestSupport::backends) {
        QTest::addRow("%s, two cursors of one session", qPrintable(backend)) << backend << false;
        QTest::addRow("%s, two sessions", qPrintable(backend)) << backend << true;
    }
}

void tst_LockManager::recordLocks()
{
    TERVANE_TEST_DATABASE(database);
    QFETCH(bool, twoSessions);
    QString error;
    Players p;
    QVERIFY2(p.open(database, twoSessions, &error), qPrintable(error));
    LockManager &a = *p.a;
    LockManager &b = *p.b;

    QVERIFY2(a.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.A(), &error), qPrintable(error));
    QVERIFY(!b.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.B(), &error));
    QCOMPARE(error, RecordBusy);
    error.clear();
    // 'clientes.DB' names the same table as 'Clientes', so record 1 is still busy.
    QVERIFY(!b.tryLockRecord(QStringLiteral("clientes.DB"), QStringLiteral("1"), p.B(), &error));
    QCOMPARE(error, RecordBusy);

    // A different key in the same table, and the same key in a different table, are separate locks
    // that B can take.
    QVERIFY2(b.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("2"), p.B(), &error), qPrintable(error));
    QVERIFY2(b.tryLockRecord(QStringLiteral("Pressao"), QStringLiteral("1"), p.B(), &error), qPrintable(error));
    // Relocking a record that the same owner already holds succeeds.
    QVERIFY(a.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.A()));

    b.unlockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.B()); // not B's: no effect
    QVERIFY(!b.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.B()));

    // The holder releases the lock using a name in another case; the lock is still freed, after
    // which B holds it and A is refused.
    a.unlockRecord(QStringLiteral("CLIENTES"), QStringLiteral("1"), p.A());
    QVERIFY2(b.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.B(), &error), qPrintable(error));
    QVERIFY(!a.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), p.A(), &error));
    QCOMPARE(error, RecordBusy);
}

void tst_LockManager::releaseAllFreesEverything()
{
    TERVANE_TEST_DATABASE(database);
    QFETCH(bool, twoSessions);
    QString error;
    Players p;
    QVERIFY2(p.open(database, twoSessions, &error), qPrintable(error));
    LockManager &a = *p.a;
    LockManager &b = *p.b;

    QVERIFY(a.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("7"), p.A()));
    QVERIFY(a.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("8"), p.A()));
    // A takes two record locks, a table lock and a write on another table, so releaseAll must
    // clear all three kinds.
    QVERIFY(a.tryLockTable(QStringLiteral("crm"), p.A()));
    QVERIFY(a.tryBeginWrite(QStringLiteral("Pressao"), p.A()));
    QVERIFY(a.holdsTableLock(QStringLiteral("crm.DB"), p.A()));
    QVERIFY(!b.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("8"), p.B()));
    QVERIFY(!b.tryLockTable(QStringLiteral("crm"), p.B()));
    // A's open write on Pressao is enough to refuse B a table lock there.
    QVERIFY(!b.tryLockTable(QStringLiteral("Pressao"), p.B()));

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
    TERVANE_TEST_DATABASE(database);
    QFETCH(bool, twoSessions);
    QString error;
    Players p;
    QVERIFY2(p.open(database, twoSessions, &error), qPrintable(error));
    LockManager &a = *p.a;
    LockManager &b = *p.b;

    // A's table lock refuses B both a write and a table lock, even under a name spelled
    // differently.
    QVERIFY2(a.tryLockTable(QStringLiteral("crm"), p.A(), &error), qPrintable(error));
    QVERIFY(!b.tryBeginWrite(QStringLiteral("CRM.db"), p.B(), &error));
    QCOMPARE(error, TableBusy);
    error.clear();
    QVERIFY(!b.tryLockTable(QStringLiteral("crm"), p.B(), &error));
    QCOMPARE(error, TableBusy);
    QVERIFY(!b.holdsTableLock(QStringLiteral("crm"), p.B()));

    // Table locks are per table, so B may still write to Clientes.
    QVERIFY2(b.tryBeginWrite(QStringLiteral("Clientes"), p.B(), &error), qPrintable(error));
    b.endWrite(QStringLiteral("Clientes"), p.B());

    // The holder of a table lock may write to its own table; when that write ends the lock is
    // still held, so B stays out until unlockTable.
    QVERIFY2(a.tryBeginWrite(QStringLiteral("crm"), p.A(), &error), qPrintable(error));
    a.endWrite(QStringLiteral("crm"), p.A());
    QVERIFY(!b.tryBeginWrite(QStringLiteral("crm"), p.B()));

    a.unlockTable(QStringLiteral("crm"), p.A());
    QVERIFY2(b.tryBeginWrite(QStringLiteral("crm"), p.B(), &error), qPrintable(error));
    b.endWrite(QStringLiteral("crm"), p.B());
}

void tst_LockManager::writersStopTableLock()
{
    TERVANE_TEST_DATABASE(database);
    QFETCH(bool, twoSessions);
    QString error;
    Players p;
    QVERIFY2(p.open(database, twoSessions, &error), qPrintable(error));
    LockManager &a = *p.a;
    LockManager &b = *p.b;

    // Writes nest: the table stays busy until the outermost one ends.
    QVERIFY2(b.tryBeginWrite(QStringLiteral("crm"), p.B(), &error), qPrintable(error));
    QVERIFY2(b.tryBeginWrite(QStringLiteral("crm"), p.B(), &error), qPrintable(error));
    // One open write is enough to refuse the table lock.
    QVERIFY(!a.tryLockTable(QStringLiteral("crm"), p.A(), &error));
    QCOMPARE(error, TableBusy);
    b.endWrite(QStringLiteral("crm"), p.B());
    // After one of the two nested writes ends, one is still open, so the lock is still refused.
    QVERIFY(!a.tryLockTable(QStringLiteral("crm"), p.A()));
    b.endWrite(QStringLiteral("crm"), p.B());
    QVERIFY2(a.tryLockTable(QStringLiteral("crm"), p.A(), &error), qPrintable(error));

    // A write begun under one's own table lock outlives the lock and still keeps others out.
    QVERIFY(a.tryBeginWrite(QStringLiteral("crm"), p.A()));
    a.unlockTable(QStringLiteral("crm"), p.A());
    // A's write still counts against B's table lock, but B may write alongside it because no table
    // lock remains.
    QVERIFY(!b.tryLockTable(QStringLiteral("crm"), p.B(), &error));
    QCOMPARE(error, TableBusy);
    QVERIFY2(b.tryBeginWrite(QStringLiteral("crm"), p.B(), &error), qPrintable(error));
    b.endWrite(QStringLiteral("crm"), p.B());
    a.endWrite(QStringLiteral("crm"), p.A());
    QVERIFY2(b.tryLockTable(QStringLiteral("crm"), p.B(), &error), qPrintable(error));
    b.unlockTable(QStringLiteral("crm"), p.B());

    // A refused table lock leaves the asker's own write in force.
    QVERIFY(a.tryBeginWrite(QStringLiteral("crm"), p.A()));
    QVERIFY(b.tryBeginWrite(QStringLiteral("crm"), p.B()));
    // B's write blocks A's table lock; the later refusal of B's own table lock shows that this
    // failed attempt did not end A's write.
    QVERIFY(!a.tryLockTable(QStringLiteral("crm"), p.A()));
    b.endWrite(QStringLiteral("crm"), p.B());
    QVERIFY(!b.tryLockTable(QStringLiteral("crm"), p.B(), &error));
    QCOMPARE(error, TableBusy);
    a.endWrite(QStringLiteral("crm"), p.A());
}

void tst_LockManager::closedSessionFreesItsLocks()
{
    TERVANE_TEST_DATABASE(database);
    QString error;
    // Opens a second session on the same database, so the locks it takes are seen by the first
    // session.
    auto second = database.openAnother(&error);
    QVERIFY2(second, qPrintable(error));
    const char a = 'A', b = 'B';

    QVERIFY(second->locks().tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), &b));
    QVERIFY(second->locks().tryLockTable(QStringLiteral("crm"), &b));
    QVERIFY(second->locks().tryBeginWrite(QStringLiteral("Pressao"), &b));
    QVERIFY(!database.database().locks().tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), &a));

    // Closing the second session without any explicit unlock must free its record lock, its table
    // lock and its open write for the first session.
    second.reset();

    LockManager &locks = database.database().locks();
    QVERIFY2(locks.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), &a, &error), qPrintable(error));
    QVERIFY2(locks.tryLockTable(QStringLiteral("crm"), &a, &error), qPrintable(error));
    QVERIFY2(locks.tryLockTable(QStringLiteral("Pressao"), &a, &error), qPrintable(error));
}

// Three kinds per backend: a record lock, a table lock and a write in progress, each held by a
// separate probe process.
void tst_LockManager::killedProcessFreesItsLocks_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("kind");
    for (const QString &backend : DataTestSupport::backends) {
        QTest::addRow("%s, record lock", qPrintable(backend)) << backend << QStringLiteral("record");
        QTest::addRow("%s, table lock", qPrintable(backend)) << backend << QStringLiteral("table");
        QTest::addRow("%s, write in progress", qPrintable(backend)) << backend << QStringLiteral("write");
    }
}

void tst_LockManager::killedProcessFreesItsLocks()
{
    TERVANE_TEST_DATABASE(database);
    QFETCH(QString, kind);
    QString error;
    LockManager &locks = database.database().locks();
    const char owner = 'T';
    const QString table = QStringLiteral("crm");
    const QString key = QStringLiteral("42");

    QProcess probe;
    QStringList arguments = probeLocation(database.settings());
    // The probe gets the location, the lock kind and the table; only a record lock also takes the
    // key.
    arguments << kind << table;
    if (kind == QLatin1String("record"))
        arguments << key;
    probe.start(builtProgram(QStringLiteral("tests/libs/data/tervane-lockprobe")), arguments);
    QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
    // Waits up to 30 seconds for a whole line and stops early if the probe exits; the probe must
    // print "locked" once it holds the lock, and otherwise its error output is shown as the
    // failure message.
    const QDeadlineTimer deadline(30000);
    while (!probe.canReadLine() && probe.state() == QProcess::Running && !deadline.hasExpired())
        probe.waitForReadyRead(int(deadline.remainingTime()));
    QVERIFY2(probe.readLine().trimmed() == "locked", probe.readAllStandardError().constData());

    // What the other process holds, and the try that it must refuse.
    std::function<bool(QString *)> attempt;
    // Each kind picks the attempt that the probe's hold must refuse: a held record blocks that
    // record, a held table lock blocks writes, and an open write blocks a table lock.
    QString refusal;
    if (kind == QLatin1String("record")) {
        attempt = [&](QString *e) { return locks.tryLockRecord(table, key, &owner, e); };
        refusal = RecordBusy;
    } else if (kind == QLatin1String("table")) {
        attempt = [&](QString *e) { return locks.tryBeginWrite(table, &owner, e); };
        refusal = TableBusy;
        // While the other process holds the table lock, a table lock is refused here too.
        QVERIFY(!locks.tryLockTable(table, &owner));
    } else {
        attempt = [&](QString *e) { return locks.tryLockTable(table, &owner, e); };
        refusal = TableBusy;
        // This process may still write next to the probe's open write; it ends its own write at
        // once, so only the probe's write stands against the table lock.
        QVERIFY(locks.tryBeginWrite(table, &owner));
        locks.endWrite(table, &owner);
    }
    QVERIFY(!attempt(&error));
    QCOMPARE(error, refusal);

    // Killing the probe gives it no chance to unlock, so only cleanup done outside the probe can
    // free the lock.
    probe.kill();
    QVERIFY(probe.waitForFinished());
    // Without PostgreSQL the attempt must succeed right after the exit; with PostgreSQL it is
    // retried for up to 10 seconds.
    if (!database.isPostgres()) {
        // The kernel drops the lock file's locks while the process exits.
        QVERIFY2(attempt(&error), qPrintable(error));
    } else {
        // The server ends the session as soon as it sees the connection drop.
        QTRY_VERIFY_WITH_TIMEOUT(attempt(&error), 10000);
    }
}

void tst_LockManager::unusableLockFileIsReported()
{
    // Built directly on SQLite, because the lock file this test replaces lives in the SQLite data
    // folder.
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    const QString lockFile = QDir(database.settings().dataDirectory).filePath(QStringLiteral("Tervane.lck"));
    // Opening the database made the lock file (private from its first moment); a folder takes its place.
    QVERIFY(QFile::remove(lockFile));
    // A folder under the lock file's name keeps the file from being opened.
    QVERIFY(QDir().mkpath(lockFile));
    LockManager &locks = database.database().locks();
    const char owner = 'A';

    QVERIFY(!locks.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), &owner, &error));
    // The error must name the lock file with native separators and must not be the busy refusal,
    // so a broken file is not mistaken for another user's lock.
    QVERIFY2(error.contains(QDir::toNativeSeparators(lockFile)) && error != RecordBusy, qPrintable(error));
    error.clear();
    QVERIFY(!locks.tryBeginWrite(QStringLiteral("crm"), &owner, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(lockFile)) && error != TableBusy, qPrintable(error));

    // Once the file can be made, the same session locks again.
    QVERIFY(QDir(lockFile).removeRecursively());
    // The same manager recovers without being reopened, for both writes and record locks.
    QVERIFY2(locks.tryBeginWrite(QStringLiteral("crm"), &owner, &error), qPrintable(error));
    QVERIFY2(locks.tryLockRecord(QStringLiteral("Clientes"), QStringLiteral("1"), &owner, &error), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_LockManager)
#include "tst_lockmanager.moc"
