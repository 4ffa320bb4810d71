#include "CursorFixture.h"
#include "data/TableCursor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace CursorFixture;

// A post that the engine cannot write keeps the pending row as it was typed and writes nothing of it.
class tst_TableCursorFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedPostKeepsPendingRow_data();
    void failedPostKeepsPendingRow();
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
        TERVANE_VERIFY_SQL(session, exec(QStringLiteral("PRAGMA page_count")));
        QVERIFY(session.next());
        const int pages = session.value(0).toInt();
        TERVANE_VERIFY_SQL(session, exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages)));
    } else {
        TERVANE_VERIFY_SQL(session, exec(QStringLiteral("SELECT pg_backend_pid()")));
        QVERIFY(session.next());
        const qint64 pid = session.value(0).toLongLong();
        session.finish();
        QSqlQuery terminate(other->connection());
        TERVANE_VERIFY_SQL(terminate, prepare(QStringLiteral("SELECT pg_terminate_backend(?, 10000)")));
        terminate.addBindValue(pid);
        TERVANE_VERIFY_SQL(terminate, exec());
        QVERIFY(terminate.next());
        QVERIFY(terminate.value(0).toBool());
    }

    QVERIFY(!cursor.post());
    QCOMPARE(cursor.lastError().kind, DataError::Kind::Engine);
    QVERIFY2(cursor.lastError().text.contains(engineText), qPrintable(cursor.lastError().text));
    QCOMPARE(cursor.state(), TableCursor::State::Insert);
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), QStringLiteral("MARIA"));
    QCOMPARE(cursor.value(QStringLiteral("Idade")).toInt(), 41);
    QCOMPARE(cursor.value(QStringLiteral("Obs")).toString(), obs);

    TableCursor seen(*other, pessoas());
    QVERIFY2(seen.open(), qPrintable(seen.lastError().text));
    QCOMPARE(seen.recordCount(), 0);
    if (database.isPostgres())
        return;

    session.finish();
    TERVANE_VERIFY_SQL(session, exec(QStringLiteral("PRAGMA query_only=0")));
    TERVANE_VERIFY_SQL(session, exec(QStringLiteral("PRAGMA max_page_count=2147483646")));
    QVERIFY2(cursor.post(), qPrintable(cursor.lastError().text));
    QCOMPARE(cursor.state(), TableCursor::State::Browse);
    QVERIFY(seen.refresh());
    QCOMPARE(seen.recordCount(), 1);
    QCOMPARE(seen.value(QStringLiteral("Nome")).toString(), QStringLiteral("MARIA"));
    QCOMPARE(seen.value(QStringLiteral("Idade")).toInt(), 41);
    QCOMPARE(seen.value(QStringLiteral("Obs")).toString(), obs);
}

QTEST_GUILESS_MAIN(tst_TableCursorFaults)
#include "tst_tablecursor_faults.moc"
