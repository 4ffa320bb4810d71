/*
 * Starts a separate probe program that posts rows to the table "crm" and prints the key of each
 * post once it has returned, reads thirty of those keys, then kills the probe. Keys the probe
 * printed before it died but the test had not read yet count as acknowledged too. A new session
 * then runs SQLite's integrity check (skipped on PostgreSQL), finds every acknowledged key and
 * walks the whole table. The table may hold at most one row beyond the acknowledged ones.
 */
#include "support/DataTestSupport.h"
#include "data/TableCursor.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace Data;

// A workstation killed while it posts: every post that had returned is in the table, and the table
// still reads from end to end.
class tst_Durability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhilePostingKeepsReturnedPosts_data() { DataTestSupport::addBackendRows(); }
    void killedWhilePostingKeepsReturnedPosts();
};

void tst_Durability::killedWhilePostingKeepsReturnedPosts()
{
    TERVANE_TEST_DATABASE(database);
    // The probe is asked for 100000 posts so that it is still posting when it is killed after the
    // thirtieth acknowledgement.
    constexpr int KilledAfter = 30;

    QProcess probe;
    probe.start(builtProgram(QStringLiteral("tests/libs/data/tervane-postprobe")),
                DataTestSupport::locationArguments(database.settings()) << QStringLiteral("100000"));
    QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
    QList<int> returned;
    const QDeadlineTimer deadline(60000);
    // Leaves the loop early if the probe dies or the minute runs out; the check below then shows
    // the probe's standard error.
    while (returned.size() < KilledAfter && probe.state() == QProcess::Running && !deadline.hasExpired()) {
        if (!probe.canReadLine()) {
            probe.waitForReadyRead(int(deadline.remainingTime()));
            continue;
        }
        bool number = false;
        returned.append(probe.readLine().trimmed().toInt(&number));
        QVERIFY(number);
    }
    QVERIFY2(returned.size() == KilledAfter, probe.readAllStandardError().constData());
    probe.kill();
    QVERIFY(probe.waitForFinished());
    // Posts acknowledged before the kill that the test had not read yet count as acknowledged too.
    while (probe.canReadLine()) {
        bool number = false;
        returned.append(probe.readLine().trimmed().toInt(&number));
        QVERIFY(number);
    }

    QString error;
    // A fresh session, so every check reads what was stored, not what the killed process's
    // connection held.
    const std::unique_ptr<Database> after = database.openAnother(&error);
    QVERIFY2(after, qPrintable(error));
    if (!database.isPostgres()) {
        QSqlQuery check(after->connection());
        TERVANE_VERIFY_SQL(check, exec(QStringLiteral("PRAGMA integrity_check")));
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
    }

    TableCursor crm(*after, QStringLiteral("crm"));
    QVERIFY2(crm.open(), qPrintable(crm.lastError().text));
    for (int i = 0; i < returned.size(); ++i) {
        QVERIFY2(crm.findKey({returned.at(i)}), qPrintable(QStringLiteral("row %1 lost").arg(returned.at(i))));
        // Descriptions are expected to be numbered from 1 in the order the keys were printed: the
        // key on the first line read must read "POSTAGEM 1", and the thirtieth must read "POSTAGEM
        // 30".
        QCOMPARE(crm.value(QStringLiteral("Descricao")).toString(), QStringLiteral("POSTAGEM %1").arg(i + 1));
    }
    // Beyond the acknowledged rows at most the one whose post was under way when the process died.
    const int rows = crm.recordCount();
    QVERIFY2(rows == returned.size() || rows == returned.size() + 1,
             qPrintable(QStringLiteral("%1 rows, %2 acknowledged").arg(rows).arg(returned.size())));
    int walked = 0;
    for (bool more = crm.first(); more && !crm.eof(); crm.next()) {
        QVERIFY(crm.value(QStringLiteral("Descricao")).toString().startsWith(QLatin1String("POSTAGEM ")));
        ++walked;
    }
    // A read error can end the walk early, so it is reported here before the count is compared.
    QVERIFY2(!crm.lastError().isError(), qPrintable(crm.lastError().text));
    QCOMPARE(walked, rows);
}

QTEST_GUILESS_MAIN(tst_Durability)
#include "tst_durability.moc"
