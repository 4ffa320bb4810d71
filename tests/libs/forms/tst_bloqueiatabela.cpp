/*
 * Tests BloqueiaTabela, which takes a table cursor's write lock, on each backend row. A free table
 * locks at once with no box. A table held by a second session asks a Yes/No question once the
 * allowed tries are spent. Zero tries waits silently until the holder lets go, and a millisecond
 * deadline gives up silently with a Locked error. A closed cursor or a lock that fails for another
 * reason gives up at once. OtherWorkstation plays the second session, MessageBoxResponder records
 * every box it answers, and the last test runs several purchase probe processes at the same time
 * to check their numbering.
 */
#include "forms/BloqueiaTabela.h"
#include "support/DataTestSupport.h"
#include "kit/MessageBoxes.h"
#include "data/Query.h"
#include "data/TableCursor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSet>
#include <QTimer>
#include <QtTest>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

// Another workstation on the same data location, holding a cursor of its own on one table.
struct OtherWorkstation
{
    // Declared before table, so the cursor built on this session is destroyed before the session
    // itself.
    std::unique_ptr<Database> session;
    std::unique_ptr<TableCursor> table;
};

// Builds the arguments that point a probe process at this test's data location: the data folder on
// SQLite, otherwise host, port, database and user. The caller appends the patient code and the
// purchase count after these.
QStringList probeLocation(const AliasSettings &settings)
{
    if (settings.backend == AliasSettings::Backend::Sqlite)
        return {QStringLiteral("--data"), settings.dataDirectory};
    return {QStringLiteral("--host"), settings.host, QStringLiteral("--port"), QString::number(settings.port),
            QStringLiteral("--database"), settings.database, QStringLiteral("--user"), settings.user};
}

} // namespace

class tst_BloqueiaTabela : public QObject
{
    Q_OBJECT

private:
    // Opens `table` on a second session of the test database and takes its write lock there.
    void holdElsewhere(TestDatabase &database, const QString &table, OtherWorkstation *other)
    {
        QString error;
        other->session = database.openAnother(&error);
        // A failed QVERIFY2 returns only from this helper, so every caller checks
        // QTest::currentTestFailed() before it goes on.
        QVERIFY2(other->session, qPrintable(error));
        other->table = std::make_unique<TableCursor>(*other->session, table);
        QVERIFY2(other->table->open(), qPrintable(other->table->lastError().text));
        // Opening alone does not hold anything; taking the lock here is what makes the table busy
        // for the test that follows.
        QVERIFY2(other->table->lockTable(), qPrintable(other->table->lastError().text));
    }

    // Makes every lock of the session fail for a reason other than a holder: on SQLite the lock file
    // becomes a folder, on PostgreSQL the session is ended by the server.
    void breakLocks(TestDatabase &database)
    {
        // The backend pid is read on the test's main session, and a separate session then ends
        // that backend, so the main session's next lock attempt hits a dead connection.
        if (database.isPostgres()) {
            QString error;
            const std::unique_ptr<Database> admin = database.openAnother(&error);
            QVERIFY2(admin, qPrintable(error));
            QSqlQuery pid(database.database().connection());
            QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
            QSqlQuery end(admin->connection());
            end.prepare(QStringLiteral("SELECT pg_terminate_backend(?)"));
            end.addBindValue(pid.value(0));
            QVERIFY(end.exec());
            // Gives the server time to end the backend before the test tries the lock.
            QTest::qWait(200);
            return;
        }
        // Replacing the lock file with a folder of the same name means the lock cannot be taken as
        // a file, a failure that has nothing to do with another holder.
        const QString lockFile = QDir(database.settings().dataDirectory).filePath(QStringLiteral("Tervane.lck"));
        QFile::remove(lockFile);
        QVERIFY(QDir().mkpath(lockFile));
    }

private Q_SLOTS:
    void freeTableLocksAtOnce_data() { DataTestSupport::addBackendRows(); }
    void freeTableLocksAtOnce()
    {
        TERVANE_TEST_DATABASE(database);
        MessageBoxResponder responder;
        TableCursor crm(database.database(), QStringLiteral("crm"));
        QVERIFY(crm.open());

        // With two tries on a free table the call succeeds, and no question is asked.
        QVERIFY(BloqueiaTabela(crm, 2));
        QVERIFY(responder.boxes().isEmpty());

        // The lock is really held: another workstation cannot take it until it is released.
        OtherWorkstation other;
        QString error;
        other.session = database.openAnother(&error);
        QVERIFY2(other.session, qPrintable(error));
        TableCursor otherCrm(*other.session, QStringLiteral("crm"));
        QVERIFY(otherCrm.open());
        // The other session's lockTable fails while this session holds the lock and succeeds once
        // it is released, so the lock is seen across sessions.
        QVERIFY(!otherCrm.lockTable());
        crm.unlockTable();
        QVERIFY(otherCrm.lockTable());
    }

    void heldTableAsksAfterTheTriesAndNoGivesUp_data()
    {
        // Columns are added by hand here because each row also carries the table and the expected
        // question. The question names the table in capitals without its extension, so avisos.db
        // is asked about as AVISOS, and the lines are joined by \r.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("question");
        const QString crm = QStringLiteral("O arquivo \"CRM\" está sendo usado por outro usuário da rede.\r"
                                           "Deseja continuar tentando acessar este arquivo ?");
        QTest::newRow("sqlite, crm") << "sqlite" << "crm" << crm;
        QTest::newRow("postgres, crm") << "postgres" << "crm" << crm;
        QTest::newRow("sqlite, name with extension")
            << "sqlite" << "avisos.db"
            << QStringLiteral("O arquivo \"AVISOS\" está sendo usado por outro usuário da rede.\r"
                              "Deseja continuar tentando acessar este arquivo ?");
    }
    void heldTableAsksAfterTheTriesAndNoGivesUp()
    {
        QFETCH(QString, table);
        QFETCH(QString, question);
        TERVANE_TEST_DATABASE(database);
        OtherWorkstation other;
        holdElsewhere(database, table, &other);
        if (QTest::currentTestFailed())
            return;

        TableCursor cursor(database.database(), table);
        QVERIFY(cursor.open());
        MessageBoxResponder responder;
        // Only one No is queued, so a second question would go unanswered and also count as No,
        // which the check on the box count would catch.
        responder.enqueue(QMessageBox::No);

        QVERIFY(!BloqueiaTabela(cursor, 2));

        // Asked once, after the first tries beyond the allowed number, and not again after No.
        QCOMPARE(responder.boxes().size(), 1);
        const MessageBoxRequest box = responder.last();
        QCOMPARE(box.text, question);
        QCOMPARE(box.caption, QStringLiteral("Confirmação"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        // The other workstation still holds its lock.
        QVERIFY(!cursor.lockTable());
    }

    void yesKeepsTryingUntilTheLockIsFree_data() { DataTestSupport::addBackendRows(); }
    void yesKeepsTryingUntilTheLockIsFree()
    {
        TERVANE_TEST_DATABASE(database);
        OtherWorkstation other;
        holdElsewhere(database, QStringLiteral("crm"), &other);
        if (QTest::currentTestFailed())
            return;

        TableCursor crm(database.database(), QStringLiteral("crm"));
        QVERIFY(crm.open());
        MessageBoxResponder responder;
        // Far more Yes answers than needed, so the queue never runs out; the timer, not the
        // answers, decides when the lock frees.
        for (int i = 0; i < 100; ++i)
            responder.enqueue(QMessageBox::Yes);
        // The other workstation lets go once the user has said Yes twice.
        QTimer release;
        // The test passes only if this timer fires while BloqueiaTabela is still waiting, that is,
        // if timer events are delivered during its wait. The holder lets go once two boxes have
        // been seen.
        connect(&release, &QTimer::timeout, this, [&] {
            if (responder.boxes().size() >= 2) {
                other.table->unlockTable();
                release.stop();
            }
        });
        release.start(5);

        QVERIFY(BloqueiaTabela(crm, 2));

        // The timer has stopped, exactly two questions were asked, and this session now holds the
        // lock, so the other one cannot take it back.
        QVERIFY(!release.isActive());
        QCOMPARE(responder.boxes().size(), 2);
        QVERIFY(!other.table->lockTable());
    }

    void withoutTriesWaitsSilentlyUntilTheLockIsFree_data() { DataTestSupport::addBackendRows(); }
    void withoutTriesWaitsSilentlyUntilTheLockIsFree()
    {
        TERVANE_TEST_DATABASE(database);
        OtherWorkstation other;
        holdElsewhere(database, QStringLiteral("crm"), &other);
        if (QTest::currentTestFailed())
            return;

        TableCursor crm(database.database(), QStringLiteral("crm"));
        QVERIFY(crm.open());
        // An unanswered box would say No, so a question would make the call fail.
        MessageBoxResponder responder;
        // Set by the single shot after 300 ms; checking it after the call shows the call returned
        // because the holder let go and not because it gave up.
        bool released = false;
        QTimer::singleShot(300, this, [&] {
            other.table->unlockTable();
            released = true;
        });

        QVERIFY(BloqueiaTabela(crm, 0));

        QVERIFY(released);
        QVERIFY(responder.boxes().isEmpty());
    }

    void withADeadlineGivesUpSilentlyWhenItPasses_data() { DataTestSupport::addBackendRows(); }
    void withADeadlineGivesUpSilentlyWhenItPasses()
    {
        TERVANE_TEST_DATABASE(database);
        OtherWorkstation other;
        holdElsewhere(database, QStringLiteral("crm"), &other);
        if (QTest::currentTestFailed())
            return;

        TableCursor crm(database.database(), QStringLiteral("crm"));
        QVERIFY(crm.open());
        MessageBoxResponder responder;
        QElapsedTimer waited;
        waited.start();

        QVERIFY(!BloqueiaTabela(crm, std::chrono::milliseconds(400)));

        // The whole 400 ms passed before giving up, the error is Locked rather than Engine, and no
        // question was asked even though the table was held.
        QVERIFY(waited.elapsed() >= 400);
        QCOMPARE(crm.lastError().kind, DataError::Kind::Locked);
        QVERIFY(responder.boxes().isEmpty());

        // Once the other workstation lets go, the same call takes the lock.
        other.table->unlockTable();
        // The same deadline call succeeds once the table is free, still without a box.
        QVERIFY(BloqueiaTabela(crm, std::chrono::milliseconds(400)));
        QVERIFY(responder.boxes().isEmpty());
        crm.unlockTable();
    }

    void closedTableGivesUpAtOnce()
    {
        // SQLite only, and crm is never opened. With 0 tries a held lock would be waited for
        // without end, so returning false at all shows a closed cursor is not treated as held.
        TestDatabase database(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(database.create(&error), qPrintable(error));
        MessageBoxResponder responder;
        TableCursor crm(database.database(), QStringLiteral("crm"));

        QVERIFY(!BloqueiaTabela(crm, 0));
        QVERIFY(responder.boxes().isEmpty());
    }

    void aFailureOtherThanAHeldLockGivesUpAtOnce_data() { DataTestSupport::addBackendRows(); }
    void aFailureOtherThanAHeldLockGivesUpAtOnce()
    {
        TERVANE_TEST_DATABASE(database);
        MessageBoxResponder responder;
        TableCursor crm(database.database(), QStringLiteral("crm"));
        QVERIFY2(crm.open(), qPrintable(crm.lastError().text));
        // The locks are broken after open, so the open succeeds and only the lock meets the
        // failure.
        breakLocks(database);

        QElapsedTimer took;
        took.start();
        QVERIFY(!BloqueiaTabela(crm, 0));
        // Well under the 5000 ms bound and of Engine kind: the call gave up at once instead of
        // waiting as it does for a holder.
        QVERIFY2(took.elapsed() < 5000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(crm.lastError().kind, DataError::Kind::Engine);
        // The held-lock message must not appear, since this failure is not a holder.
        QVERIFY2(crm.lastError().text != QStringLiteral("Tabela bloqueada por outro usuário."),
                 qPrintable(crm.lastError().text));
        QVERIFY(responder.boxes().isEmpty());
    }

    void purchasesFromSeveralProcessesAllArrive_data() { DataTestSupport::addBackendRows(); }
    void purchasesFromSeveralProcessesAllArrive()
    {
        // Three probes, one per patient code 1 to 3, each entering 20 purchases at the same time,
        // so 60 rows are expected.
        constexpr int Processes = 3;
        constexpr int PurchasesEach = 20;
        TERVANE_TEST_DATABASE(database);
        QString error;

        std::vector<std::unique_ptr<QProcess>> probes;
        for (int patient = 1; patient <= Processes; ++patient) {
            auto probe = std::make_unique<QProcess>();
            // Forwarding each probe's standard error shows its failure reason in the test output.
            probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            probe->start(builtProgram(QStringLiteral("tests/libs/forms/tervane-purchaseprobe")),
                         probeLocation(database.settings())
                             << QString::number(patient) << QString::number(PurchasesEach));
            probes.push_back(std::move(probe));
        }
        for (const auto &probe : probes) {
            // Up to 120000 ms per probe; all three were started above, so they run side by side
            // while these waits go in turn.
            QVERIFY2(probe->waitForFinished(120000), qPrintable(probe->errorString()));
            QCOMPARE(probe->exitStatus(), QProcess::NormalExit);
            QCOMPARE(probe->exitCode(), 0);
        }

        TableCursor crm(database.database(), QStringLiteral("crm"));
        QVERIFY(crm.open());
        QCOMPARE(crm.recordCount(), Processes * PurchasesEach);
        const QStringList fields{QStringLiteral("ControleCRM"), QStringLiteral("CodCliente"),
                                 QStringLiteral("CodMedicamento")};
        QSet<int> keys;
        QSet<QString> purchases;
        // Distinct ControleCRM values count the rows, and patient/CodMedicamento pairs count
        // purchases: each probe writes CodMedicamento 1 to 20 for its own patient, so 3 × 20 = 60
        // distinct pairs only if none was lost or stored twice.
        for (int row = 0; row < crm.rowCount(); ++row) {
            const QVariantList values = crm.valuesAt(row, fields);
            QCOMPARE(values.size(), 3);
            keys.insert(values.at(0).toInt());
            purchases.insert(values.at(1).toString() + QLatin1Char('/') + values.at(2).toString());
        }
        QCOMPARE(keys.size(), Processes * PurchasesEach);
        QCOMPARE(purchases.size(), Processes * PurchasesEach);

        // Each took the last number + 1 while it held the lock: one number per purchase, none twice.
        Query numbers(database.database(), QStringLiteral("crm"));
        numbers.orderBy({QStringLiteral("Qtde")});
        QVERIFY2(numbers.exec(&error), qPrintable(error));
        QList<int> taken;
        while (numbers.next())
            taken.append(numbers.value(QStringLiteral("Qtde")).toInt());
        QList<int> expected;
        for (int number = 1; number <= Processes * PurchasesEach; ++number)
            expected.append(number);
        // Sorted Qtde must be exactly 1 to 60: two probes that read the same last number would
        // show a repeat here, and a gap would mean a number was skipped.
        QCOMPARE(taken, expected);
    }
};

QTEST_MAIN(tst_BloqueiaTabela)
#include "tst_bloqueiatabela.moc"
