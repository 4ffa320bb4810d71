#include "CursorFixture.h"
#include "data/TableCursor.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace Data;

using namespace CursorFixture;

namespace {

// The server ends the PostgreSQL session of `victim`, as when its connection is lost; `other` asks it to.
void endSession(Database &victim, Database &other)
{
    // The victim's own connection reports its server process id, which is the handle the other
    // session needs to end it.
    QSqlQuery session(victim.connection());
    TERVANE_VERIFY_SQL(session, exec(QStringLiteral("SELECT pg_backend_pid()")));
    QVERIFY(session.next());
    const qint64 pid = session.value(0).toLongLong();
    session.finish();
    QSqlQuery terminate(other.connection());
    // The second argument is a timeout in milliseconds: the call waits up to ten seconds for that
    // process to exit, so the session is already gone when this returns.
    TERVANE_VERIFY_SQL(terminate, prepare(QStringLiteral("SELECT pg_terminate_backend(?, 10000)")));
    terminate.addBindValue(pid);
    TERVANE_VERIFY_SQL(terminate, exec());
    QVERIFY(terminate.next());
    // True only when the process was signalled and ended within the wait; false would leave the
    // victim's session alive and the fault unmade.
    QVERIFY(terminate.value(0).toBool());
}

} // namespace

// A post that the engine cannot write keeps the pending row as it was typed and writes nothing of it.
class tst_TableCursorFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedPostKeepsPendingRow_data();
    void failedPostKeepsPendingRow();
    void aFailingLockIsNotCalledAnotherUsersLock_data();
    void aFailingLockIsNotCalledAnotherUsersLock();
};

void tst_TableCursorFaults::failedPostKeepsPendingRow_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("engineText"); // a part of the engine's own message
    QTest::newRow("sqlite, connection made read-only") << "sqlite" << "read-only" << "readonly";
    QTest::newRow("sqlite, disk full") << "sqlite" << "disk full" << "disk is full";
    QTest::newRow("postgres, session ended by the server") << "postgres" << "session ended" << "connection";
}

void tst_TableCursorFaults::failedPostKeepsPendingRow()
{
    CURSOR_TEST_DATABASE(database);
    QFETCH(QString, fault);
    QFETCH(QString, engineText);
    QString error;
    // Opened before any fault, so it still works afterwards to end the first session and to count
    // rows from outside.
    const std::unique_ptr<Database> other = database.openAnother(&error);
    QVERIFY2(other, qPrintable(error));

    // A memo larger than a page, so the row needs new pages of the file.
    const QString obs = QStringLiteral("OBSERVAÇÃO ").repeated(2000);
    TableCursor cursor(database.database(), pessoas());
    QVERIFY2(cursor.open(), qPrintable(cursor.lastError().text));
    QVERIFY(cursor.insert());
    QVERIFY(cursor.setValue(QStringLiteral("Nome"), QStringLiteral("MARIA")));
    QVERIFY(cursor.setValue(QStringLiteral("Idade"), 41));
    QVERIFY(cursor.setValue(QStringLiteral("Obs"), obs));

    QSqlQuery session(database.database().connection());
    if (fault == QLatin1String("read-only")) {
        TERVANE_VERIFY_SQL(session, exec(QStringLiteral("PRAGMA query_only=1")));
    } else if (fault == QLatin1String("disk full")) {
        // page_count is the file's current size; setting max_page_count to it forbids growth, so a
        // file of, say, 10 pages stays at 10 and the memo of 2000 repeats cannot be stored.
        TERVANE_VERIFY_SQL(session, exec(QStringLiteral("PRAGMA page_count")));
        QVERIFY(session.next());
        const int pages = session.value(0).toInt();
        TERVANE_VERIFY_SQL(session, exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages)));
    } else {
        endSession(database.database(), *other);
    }

    QVERIFY(!cursor.post());
    QCOMPARE(cursor.lastError().kind, DataError::Kind::Engine);
    QVERIFY2(cursor.lastError().text.contains(engineText), qPrintable(cursor.lastError().text));
    // The cursor stays in Insert with every typed value, so the user can post again without
    // retyping.
    QCOMPARE(cursor.state(), TableCursor::State::Insert);
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), QStringLiteral("MARIA"));
    QCOMPARE(cursor.value(QStringLiteral("Idade")).toInt(), 41);
    QCOMPARE(cursor.value(QStringLiteral("Obs")).toString(), obs);

    TableCursor seen(*other, pessoas());
    QVERIFY2(seen.open(), qPrintable(seen.lastError().text));
    // Zero rows seen from the other session shows that no part of the row was stored, the memo
    // included.
    QCOMPARE(seen.recordCount(), 0);
    // An ended PostgreSQL session cannot be resumed, so the retry is checked only on SQLite.
    if (database.isPostgres())
        return;

    session.finish();
    TERVANE_VERIFY_SQL(session, exec(QStringLiteral("PRAGMA query_only=0")));
    TERVANE_VERIFY_SQL(session, exec(QStringLiteral("PRAGMA max_page_count=2147483646")));
    // The same pending row now posts, so the failure left the cursor able to write it.
    QVERIFY2(cursor.post(), qPrintable(cursor.lastError().text));
    QCOMPARE(cursor.state(), TableCursor::State::Browse);
    // seen was opened while the table was empty and needs a refresh to show the new row.
    QVERIFY(seen.refresh());
    QCOMPARE(seen.recordCount(), 1);
    QCOMPARE(seen.value(QStringLiteral("Nome")).toString(), QStringLiteral("MARIA"));
    QCOMPARE(seen.value(QStringLiteral("Idade")).toInt(), 41);
    QCOMPARE(seen.value(QStringLiteral("Obs")).toString(), obs);
}

void tst_TableCursorFaults::aFailingLockIsNotCalledAnotherUsersLock_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("engineText"); // a part of the real cause
    QTest::newRow("sqlite, edit, lock file unusable") << "sqlite" << "edit" << "Tervane.lck";
    QTest::newRow("sqlite, delete, lock file unusable") << "sqlite" << "delete" << "Tervane.lck";
    QTest::newRow("postgres, edit, connection lost") << "postgres" << "edit" << "connection";
    QTest::newRow("postgres, delete, connection lost") << "postgres" << "delete" << "connection";
}

// A lost connection or a lock file that cannot be written is not "another user": the message says what failed.
void tst_TableCursorFaults::aFailingLockIsNotCalledAnotherUsersLock()
{
    CURSOR_TEST_DATABASE(database);
    QFETCH(QString, operation);
    QFETCH(QString, engineText);
    QString error;
    const std::unique_ptr<Database> other = database.openAnother(&error);
    QVERIFY2(other, qPrintable(error));
    {
        // Written by the other session, so this one has not touched its locks before the fault.
        TableCursor writer(*other, pessoas());
        QVERIFY2(writer.open(), qPrintable(writer.lastError().text));
        QVERIFY(writer.insert());
        QVERIFY(writer.setValue(QStringLiteral("Nome"), QStringLiteral("MARIA")));
        QVERIFY2(writer.post(), qPrintable(writer.lastError().text));
    }
    TableCursor cursor(database.database(), pessoas());
    QVERIFY2(cursor.open(), qPrintable(cursor.lastError().text));
    // One row visible and current, so the edit or delete below has a record to reserve.
    QCOMPARE(cursor.recordCount(), 1);

    if (database.isPostgres()) {
        endSession(database.database(), *other);
    } else {
        // Read-only folders do not stop the superuser that tests may run as; a folder in the lock
        // file's place stops everyone.
        const QString lockFile = QDir(database.settings().dataDirectory).filePath(QStringLiteral("Tervane.lck"));
        // Removal must succeed, so the lock file exists once the cursor is open.
        QVERIFY(QFile::remove(lockFile));
        QVERIFY(QDir().mkpath(lockFile));
    }

    // Both operations have to reserve the current record first, which is where the fault is met.
    const bool done = operation == QLatin1String("edit") ? cursor.edit() : cursor.deleteRecord();
    QVERIFY(!done);
    QCOMPARE(cursor.lastError().kind, DataError::Kind::Engine);
    // A reservation failure must not be reported as another user's lock.
    QVERIFY2(!cursor.lastError().text.contains(QStringLiteral("outro usuário")), qPrintable(cursor.lastError().text));
    QVERIFY2(cursor.lastError().text.contains(engineText, Qt::CaseInsensitive), qPrintable(cursor.lastError().text));
    // The fixed opening names the step that failed, and the engine's cause follows it.
    QVERIFY2(cursor.lastError().text.startsWith(QStringLiteral("Não foi possível reservar o registro")),
             qPrintable(cursor.lastError().text));
    // A failed reservation starts no edit and leaves the cursor in Browse.
    QCOMPARE(cursor.state(), TableCursor::State::Browse);
}

QTEST_GUILESS_MAIN(tst_TableCursorFaults)
#include "tst_tablecursor_faults.moc"
