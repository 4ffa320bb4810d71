/*
 * Tests TFormBkp's database backup, which runs pg_dump through PostgresDump into a custom-format
 * file in the workstation backup folder. The backup() helper drives one run: it queues Yes for the
 * confirmation, clicks Copiar, samples the window while the dump runs and waits for finished.
 * Results are read back through pg_restore --list. The folder's entries are compared before and
 * after a failing run to show it leaves no file behind. Tests needing a server go through
 * TERVANE_REQUIRE_POSTGRES; the file-name test needs none.
 */
#include "backup/PostgresDump.h"
#include "backup/UBkp.h"

#include "support/DataTestSupport.h"
#include "kit/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

using namespace Kit;
using namespace Data;

namespace {

// pg_dump of a large catalogue on a busy machine; only a hung pg_dump comes near it.
constexpr int DumpWaitMs = 120000;

// An unreadable or missing file gives an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden and system entries are listed too, so a leftover temporary or partial file would show up
// in the comparisons.
QStringList backupEntries()
{
    return QDir(WorkstationSettings::backupFolder())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// What pg_restore reads from a custom-format dump: its table of contents, one entry per line.
QString restoreList(const QString &dump)
{
    // pg_restore is taken from the folder that holds the pg_dump in use, so both come from the
    // same installation.
    const QString pgRestore = QFileInfo(PostgresDump::program()).dir().filePath(QStringLiteral("pg_restore"));
    QProcess process;
    process.start(pgRestore, {QStringLiteral("--list"), dump});
    // A timeout, crash or non-zero exit returns an explanation instead of a list; it never matches
    // listsTable, and it lands in the failure message.
    if (!process.waitForFinished(DumpWaitMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QStringLiteral("pg_restore failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Table names are matched without regard to case, as everywhere in the system.
bool listsTable(const QString &contents, const QString &table)
{
    // The trailing space makes a whole-name match: "Clientes" matches "TABLE public clientes " but
    // not a longer name that begins with it.
    return contents.contains(QStringLiteral("TABLE public %1 ").arg(table), Qt::CaseInsensitive);
}

} // namespace

class TestCustorPostgres : public QObject
{
    Q_OBJECT

private:
    // The defaults are the opposite of what a running dump shows, so a dump that ended before it
    // could be sampled fails the running-state checks.
    struct RunningState
    {
        bool fecharEnabled = true;
        bool copiarEnabled = true;
        bool closeRefused = false;
        int barMaximum = -1;
    };

    // Clicks "Copiar", answers the confirmation with Yes, notes how the window looks while pg_dump runs
    // and waits until it ends.
    static RunningState backup(TFormBkp &form, MessageBoxResponder &responder)
    {
        // The spy exists before the click, so a finished signal sent during the click is still
        // caught.
        QSignalSpy ended(&form.dump(), &PostgresDump::finished);
        responder.enqueue(QMessageBox::Yes);
        QTest::mouseClick(button(form, "btCopiar"), Qt::LeftButton);
        RunningState running;
        // The window is sampled only while pg_dump still runs.
        if (form.dump().isRunning()) {
            running.fecharEnabled = button(form, "btFechar")->isEnabled();
            running.copiarEnabled = button(form, "btCopiar")->isEnabled();
            // close() returns false when the window refuses to close.
            running.closeRefused = !form.close();
            running.barMaximum = form.findChild<QProgressBar *>(QStringLiteral("ga_copia"))->maximum();
        }
        // If finished has already been caught, there is nothing to wait for.
        if (ended.isEmpty())
            ended.wait(DumpWaitMs);
        return running;
    }

    static QPushButton *button(TFormBkp &form, const char *name)
    {
        return form.findChild<QPushButton *>(QLatin1String(name));
    }

private Q_SLOTS:
    void aBackupIsACustomFormatDumpOfTheDatabase()
    {
        PostgresTestServer server;
        TERVANE_REQUIRE_POSTGRES(server);
        QVERIFY2(!PostgresDump::program().isEmpty(), "pg_dump is not installed");
        TestDatabase database(QStringLiteral("postgres"));
        QString error;
        QVERIFY2(database.create(&error), qPrintable(error));
        QVERIFY(!QFileInfo::exists(WorkstationSettings::backupFolder()));

        MessageBoxResponder responder;
        TFormBkp form;
        form.show();
        QSignalSpy progress(&form.dump(), &PostgresDump::progress);
        auto *msgCopia = form.findChild<QLabel *>(QStringLiteral("msgCopia"));
        QStringList shown;
        // The label's text is recorded at each progress signal to check the final message below.
        connect(&form.dump(), &PostgresDump::progress, &form, [&] { shown << msgCopia->text(); });
        const RunningState running = backup(form, responder);

        // The responder saw the confirmation first, then the success box.
        QCOMPARE(responder.texts(),
                 (QStringList{QStringLiteral("Confirma a cópia ?"), QStringLiteral("Backup efetuado com sucesso!")}));
        QCOMPARE(responder.last().icon, QMessageBox::Information);
        const QString dump = PostgresDump::targetFile(WorkstationSettings::backupFolder(), database.settings().database);
        // The folder, created by the backup, holds exactly the one dump file.
        QCOMPARE(backupEntries(), QStringList{QFileInfo(dump).fileName()});
        const QString contents = restoreList(dump);
        QVERIFY2(listsTable(contents, QStringLiteral("Clientes")), qPrintable(contents));

        QVERIFY(!progress.isEmpty());
        QList<qint64> sizes;
        for (const QList<QVariant> &signal : std::as_const(progress))
            sizes << signal.constFirst().toLongLong();
        // Reported sizes never go down, and the last equals the finished file's size.
        QVERIFY(std::is_sorted(sizes.cbegin(), sizes.cend()));
        QCOMPARE(sizes.last(), QFileInfo(dump).size());
        // The byte count is formatted with Brazilian Portuguese digit grouping.
        QCOMPARE(shown.last(), QStringLiteral("Copiando banco de dados %1 em %2:%3: %4 bytes")
                                   .arg(database.settings().database, server.host)
                                   .arg(server.port)
                                   .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(sizes.last())));
        QVERIFY(!running.fecharEnabled);
        QVERIFY(!running.copiarEnabled);
        QVERIFY(running.closeRefused);
        QCOMPARE(running.barMaximum, 0); // no earlier backup to measure against: the bar shows activity
        QVERIFY(form.isVisible());
        QVERIFY(button(form, "btFechar")->isEnabled());
        QVERIFY(button(form, "btCopiar")->isEnabled());
        // Once finished, the label goes back to its idle text and the bar to 0.
        QCOMPARE(msgCopia->text(), QStringLiteral("Copiando "));
        QCOMPARE(form.findChild<QProgressBar *>(QStringLiteral("ga_copia"))->value(), 0);
    }

    void aSecondRunReplacesTheFirst()
    {
        PostgresTestServer server;
        TERVANE_REQUIRE_POSTGRES(server);
        TestDatabase database(QStringLiteral("postgres"));
        QString error;
        QVERIFY2(database.create(&error), qPrintable(error));
        const QString dump = PostgresDump::targetFile(WorkstationSettings::backupFolder(), database.settings().database);

        MessageBoxResponder responder;
        TFormBkp form;
        backup(form, responder);
        QCOMPARE(responder.last().text, QStringLiteral("Backup efetuado com sucesso!"));
        const qint64 firstSize = QFileInfo(dump).size();
        // Before the second run the dump cannot list a table that does not exist yet.
        QVERIFY(!listsTable(restoreList(dump), QStringLiteral("DepoisDaPrimeira")));

        QSqlQuery query(database.database().connection());
        // The quoted name keeps its capitals in PostgreSQL.
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("CREATE TABLE \"DepoisDaPrimeira\" (x integer)")));
        // Cleared so texts() holds only the second run's boxes.
        responder.clear();
        const RunningState running = backup(form, responder);

        QCOMPARE(responder.texts(),
                 (QStringList{QStringLiteral("Confirma a cópia ?"), QStringLiteral("Backup efetuado com sucesso!")}));
        QCOMPARE(backupEntries(), QStringList{QFileInfo(dump).fileName()});
        const QString contents = restoreList(dump);
        QVERIFY2(listsTable(contents, QStringLiteral("DepoisDaPrimeira")), qPrintable(contents));
        QVERIFY2(listsTable(contents, QStringLiteral("Clientes")), qPrintable(contents));
        QCOMPARE(qint64(running.barMaximum), firstSize); // the earlier backup's size is this run's yardstick
    }

    void aFailingDumpShowsItsErrorAndKeepsNoHalfFile_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("backupFirst");
        QTest::newRow("missing database") << "database" << "tv_no_such_database" << false;
        // Quotes and connection options inside the name must reach pg_dump as part of one database
        // name; the error box must then repeat the whole value.
        QTest::newRow("quotes and options in the name are only a name")
            << "database" << "tv x' host=nowhere.invalid port=1" << false;
        // Here a good backup is made first, so the failed run must leave it byte for byte as it
        // was.
        QTest::newRow("unknown user keeps the earlier backup") << "user" << "tv_nobody" << true;
    }

    void aFailingDumpShowsItsErrorAndKeepsNoHalfFile()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, backupFirst);
        PostgresTestServer server;
        TERVANE_REQUIRE_POSTGRES(server);
        TestDatabase database(QStringLiteral("postgres"));
        QString error;
        QVERIFY2(database.create(&error), qPrintable(error));

        MessageBoxResponder responder;
        TFormBkp form;
        QByteArray earlier;
        if (backupFirst) {
            backup(form, responder);
            QCOMPARE(responder.last().text, QStringLiteral("Backup efetuado com sucesso!"));
            earlier = readFile(
                PostgresDump::targetFile(WorkstationSettings::backupFolder(), database.settings().database));
            QVERIFY(!earlier.isEmpty());
        }
        const QStringList before = backupEntries();

        // The bad value is saved to the settings the form reads on its next run.
        AliasSettings alias = AliasSettings::load();
        (field == QLatin1String("user") ? alias.user : alias.database) = value;
        QVERIFY(alias.save());
        responder.clear();
        backup(form, responder);

        // Two boxes: the confirmation and then the critical error.
        QCOMPARE(responder.boxes().size(), 2);
        QCOMPARE(responder.last().icon, QMessageBox::Critical);
        QVERIFY2(responder.last().text.contains(value), qPrintable(responder.last().text));
        QCOMPARE(backupEntries(), before);
        if (backupFirst)
            QCOMPARE(readFile(PostgresDump::targetFile(WorkstationSettings::backupFolder(), alias.database)), earlier);
        QVERIFY(button(form, "btFechar")->isEnabled());
        QVERIFY(button(form, "btCopiar")->isEnabled());
        // After a failure the bar's maximum goes back to 100.
        QCOMPARE(form.findChild<QProgressBar *>(QStringLiteral("ga_copia"))->maximum(), 100);
    }

    void answeringNoStartsNoDump()
    {
        PostgresTestServer server;
        TERVANE_REQUIRE_POSTGRES(server);
        TestDatabase database(QStringLiteral("postgres"));
        QString error;
        QVERIFY2(database.create(&error), qPrintable(error));
        MessageBoxResponder responder;
        TFormBkp form;
        responder.enqueue(QMessageBox::No);
        QTest::mouseClick(button(form, "btCopiar"), Qt::LeftButton);
        QCOMPARE(responder.boxes().size(), 1);
        QVERIFY(!form.dump().isRunning());
        // Answering No must not even create the backup folder.
        QVERIFY(!QFileInfo::exists(WorkstationSettings::backupFolder()));
    }

    // Each '.' and '/' becomes '_', so "../../" gives six underscores and "/x" gives "_x"; an
    // empty name falls back to "Tervane.dump". Accented letters are kept as they are.
    void theDumpFileNameIsOneNameInTheBackupFolder_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain name") << "tervane" << "tervane.dump";
        QTest::newRow("accented name kept") << "farmácia_2" << "farmácia_2.dump";
        QTest::newRow("separators cannot leave the folder") << "../../etc/x" << "______etc_x.dump";
        QTest::newRow("no database named") << "" << "Tervane.dump";
    }

    void theDumpFileNameIsOneNameInTheBackupFolder()
    {
        QFETCH(QString, database);
        QFETCH(QString, file);
        const QString folder = QStringLiteral("/backups/KLV");
        // The folder is used as given and joined to the file name with a single '/'.
        QCOMPARE(PostgresDump::targetFile(folder, database), folder + QLatin1Char('/') + file);
    }
};

QTEST_MAIN(TestCustorPostgres)
#include "tst_custor_postgres.moc"
