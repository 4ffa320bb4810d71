/*
 * Checks ReadStatement against Qt's own SQLite driver on a table of one row that holds one value
 * of each kind. readByQt and readByStatement run the same SQL with the same binds, and compareRows
 * requires matching types, null-ness and values in each column. readByStatement runs the statement
 * twice, finishing it in between, so the checks apply to a reused statement. Other tests check
 * that rows come in order and then stop, that SQLite's prepare error is passed on, and that a live
 * statement does not keep a closed session's file open.
 */
#include "support/DataTestSupport.h"
#include "data/ReadStatement.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>

using namespace Data;

namespace {

// The descriptors of this process open on a file.
int openDescriptors(const QString &file)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::Dirs)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            ++count;
    }
    return count;
}

}

// The reader's statements give the values Qt's driver gives, bind as it binds, and let the
// connection close while they are alive.
class tst_ReadStatement : public QObject
{
    Q_OBJECT

private:
    // Holds the database file for the whole test case; it is removed when the object is destroyed.
    QTemporaryDir m_folder;
    QSqlDatabase m_connection;

    // Runs the SQL through QSqlQuery and returns the first row. On failure it returns a single
    // text value with the stage and error, so the comparison fails with that message shown.
    QVariantList readByQt(const QString &sql, const QVariantList &binds)
    {
        QSqlQuery query(m_connection);
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            return {QVariant(QStringLiteral("prepare: ") + query.lastError().text())};
        for (int i = 0; i < binds.size(); ++i)
            query.bindValue(i, binds.at(i));
        if (!query.exec() || !query.next())
            return {QVariant(QStringLiteral("exec: ") + query.lastError().text())};
        QVariantList row;
        for (int column = 0; column < query.record().count(); ++column)
            row.append(query.value(column));
        return row;
    }

    // Reads the first row through ReadStatement, with failures reported as in readByQt. columns is
    // passed in because the row has no record to count columns from.
    QVariantList readByStatement(const QString &sql, const QVariantList &binds, int columns)
    {
        QString error;
        const std::unique_ptr<ReadStatement> statement = ReadStatement::prepare(m_connection, sql, &error);
        if (!statement)
            return {QVariant(QStringLiteral("prepare: ") + error)};
        // Twice: the second run re-uses the statement, as the readers do.
        for (int run = 0; run < 2; ++run) {
            if (!statement->exec(binds) || !statement->next())
                return {QVariant(QStringLiteral("exec: ") + statement->lastError())};
            // Only the first run is finished here; the second stays open until its values are
            // read, and is finished after that.
            if (run == 0)
                statement->finish();
        }
        QVariantList row;
        for (int column = 0; column < columns; ++column)
            row.append(statement->value(column));
        statement->finish();
        return row;
    }

    // The type is checked on its own first, because two QVariants of different types can still
    // compare equal.
    static void compareRows(const QVariantList &mine, const QVariantList &qt)
    {
        QCOMPARE(mine.size(), qt.size());
        for (qsizetype i = 0; i < mine.size(); ++i) {
            QVERIFY2(mine.at(i).metaType() == qt.at(i).metaType(),
                     qPrintable(QStringLiteral("column %1: %2 against Qt's %3")
                                    .arg(i)
                                    .arg(QString::fromLatin1(mine.at(i).typeName()),
                                         QString::fromLatin1(qt.at(i).typeName()))));
            QCOMPARE(mine.at(i).isNull(), qt.at(i).isNull());
            QCOMPARE(mine.at(i), qt.at(i));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("readstatement"));
        m_connection.setDatabaseName(m_folder.filePath(QStringLiteral("t.db")));
        QVERIFY(m_connection.open());
        QSqlQuery query(m_connection);
        // One row holds an integer, a real, accented text, a blob, a null text, a date stored as
        // text, an empty text and a null integer.
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE t (i INTEGER, r REAL, s VARCHAR(20), b BLOB, n VARCHAR(5), "
                                          "d DATE, e TEXT, m INTEGER)")));
        QVERIFY(query.exec(QStringLiteral("INSERT INTO t VALUES (-42, 2.5, 'AÇÃO ÁGUA', x'00ff10', NULL, "
                                          "'2026-12-15', '', NULL)")));
    }

    void cleanupTestCase()
    {
        m_connection.close();
        m_connection = QSqlDatabase();
        // The connection handle is dropped before removeDatabase, so no copy of it is still in use
        // when the connection is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("readstatement"));
    }

    void valuesAreQtsValues()
    {
        // i * 1.0 gives a real built from an integer, and 'x' || s gives text built by an
        // expression, not read from a column.
        const QString sql = QStringLiteral("SELECT i, r, s, b, n, d, e, m, i * 1.0, 'x' || s FROM t");
        compareRows(readByStatement(sql, {}, 10), readByQt(sql, {}));
    }

    void bindsAreQtsBinds_data()
    {
        QTest::addColumn<QVariant>("value");
        // The cases cover an invalid QVariant, null and empty text and bytes, 64-bit and unsigned
        // integers, and date and time types, whose bound form has to match Qt's.
        QTest::newRow("no value") << QVariant();
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("text") << QVariant(QStringLiteral("Conceição"));
        QTest::newRow("int") << QVariant(-7);
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("long long") << QVariant(qlonglong(9'000'000'000));
        QTest::newRow("unsigned") << QVariant(4'000'000'000u);
        QTest::newRow("unsigned long long") << QVariant(qulonglong(12));
        QTest::newRow("double") << QVariant(0.1);
        QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02", 2));
        QTest::newRow("null bytes") << QVariant(QByteArray());
        QTest::newRow("date") << QVariant(QDate(2026, 2, 28));
        QTest::newRow("null date") << QVariant(QDate());
        QTest::newRow("time") << QVariant(QTime(9, 5, 7, 120));
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    }
    void bindsAreQtsBinds()
    {
        QFETCH(QVariant, value);
        // The same value is bound three times: typeof shows the SQLite storage class it was bound
        // as, the second column returns it unchanged, and length measures it.
        const QString sql = QStringLiteral("SELECT typeof(?), ?, length(?)");
        compareRows(readByStatement(sql, {value, value, value}, 3), readByQt(sql, {value, value, value}));
    }

    void rowsComeInOrderAndEnd()
    {
        QString error;
        const auto statement = ReadStatement::prepare(
            m_connection, QStringLiteral("SELECT value FROM json_each('[3,1,2]') WHERE value > ? ORDER BY value"), &error);
        QVERIFY2(statement, qPrintable(error));
        // One statement is run three times with new binds: above 0 gives 1, 2, 3; above 2 gives 3;
        // above 5 gives no rows.
        for (const int above : {0, 2, 5}) {
            QVERIFY(statement->exec({above}));
            QList<qint64> seen;
            while (statement->next())
                seen.append(statement->value(0).toLongLong());
            // After the last row, next() keeps returning false until the statement is run again.
            QVERIFY(!statement->next());
            statement->finish();
            QList<qint64> expected;
            for (qint64 v : {1, 2, 3})
                if (v > above)
                    expected.append(v);
            QCOMPARE(seen, expected);
        }
    }

    void badTextIsRefusedWithSQLitesReason()
    {
        QString error;
        QVERIFY(!ReadStatement::prepare(m_connection, QStringLiteral("SELECT * FROM missing"), &error));
        QVERIFY2(error.contains(QStringLiteral("no such table")), qPrintable(error));
    }

    // A cursor left open past its session: the session still closes its file (SQLite refuses to close
    // a connection with statements left), and the statement fails afterwards instead of touching a
    // closed connection.
    void sessionClosesWhileStatementsLive()
    {
        // TestHome and the default data directory give a database file for this test alone.
        const TestHome home;
        AliasSettings settings;
        settings.backend = AliasSettings::Backend::Sqlite;
        settings.dataDirectory = AliasSettings::defaultDataDirectory();
        QString error;
        std::unique_ptr<Database> session = Database::open(settings, &error);
        QVERIFY2(session, qPrintable(error));
        const QString file = session->connection().databaseName();
        // The session has its database file open before the statement is prepared.
        QVERIFY(openDescriptors(file) > 0);

        std::unique_ptr<ReadStatement> statement =
            ReadStatement::prepare(session->connection(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master"), &error);
        QVERIFY2(statement, qPrintable(error));
        QVERIFY2(statement->exec({}) && statement->next(), qPrintable(statement->lastError()));
        QVERIFY(statement->value(0).toLongLong() > 0);
        statement->finish();

        // Closing the session while the statement object is still alive must release the file: no
        // descriptor of this process may point to it afterwards.
        session.reset();
        QCOMPARE(openDescriptors(file), 0);
        // A statement whose connection is closed fails with an error and returns no rows.
        QVERIFY(!statement->exec({}));
        QVERIFY(!statement->lastError().isEmpty());
        QVERIFY(!statement->next());
        statement.reset();
    }
};

QTEST_GUILESS_MAIN(tst_ReadStatement)
#include "tst_readstatement.moc"
