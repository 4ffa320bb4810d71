/*
 * Exercises the backup: FileCopier copying single files and whole folders in fixed blocks, and the
 * TFormBkp window that asks for confirmation, copies the data directory into the workstation's
 * backup folder and reports the outcome in message boxes. Each window test builds a TestHome,
 * fills the data directory and clicks Copiar through a MessageBoxResponder, which answers the
 * confirmation and records every box; it then checks the backup folder, the boxes and the widgets.
 * Failures are staged by swapping the copier's opener for one that fails a read or writes to
 * /dev/full, or by lowering the process file size limit. Each of these failure tests expects the
 * previous backup to survive with no work files left. A writer thread keeps committing to a SQLite
 * database during one copy, to show that the copy is consistent and that no post has to wait too
 * long.
 */
#include "backup/DatabaseSnapshot.h"
#include "backup/FileCopier.h"
#include "backup/UBkp.h"

#include "data/Alias.h"
#include "kit/MessageBoxes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Kit;
using namespace Data;

namespace {

// QVERIFY2 and QCOMPARE record a failure and return from this helper only, so the calling test
// carries on after a failed write; opening WriteOnly truncates any file already there.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing or unreadable file gives an empty array, so the caller's comparison against the
// expected bytes fails rather than this helper.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes vary from position to position, so a misplaced or repeated block shows up in a
// comparison, and the same size always gives the same bytes. For example, i = 3 gives 21, and i =
// 251 gives 1757 + 1 = 1758, of which the char keeps only the low eight bits (222).
QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

// Gives its first block, then fails as a disk read would.
class FailingDevice : public QIODevice
{
public:
    // A fixed size, the same as the 10000-byte Clientes.dat the tests write, so the copier sees a
    // plausible file before it reads.
    qint64 size() const override { return 10000; }
    // Unbuffered makes every read reach readData with the caller's own request, so the first call
    // is the copier's first block and the second call is the one that fails.
    bool open(OpenMode mode) override { return QIODevice::open(mode | Unbuffered); }

protected:
    // The first call fills the whole request with 'x' and reports it all as read; every later call
    // sets the error string and returns -1, the QIODevice result for a read error.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_done) {
            setErrorString(QStringLiteral("Erro de entrada/saída"));
            return -1;
        }
        m_done = true;
        std::fill_n(data, maxSize, 'x');
        return maxSize;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool m_done = false;
};

// Opens files as usual; the one named `failing` is read through a FailingDevice.
FileCopier::Opener failingOn(const QString &failing)
{
    return [failing](const QString &path, QIODevice::OpenMode mode, QString *error) -> std::unique_ptr<QIODevice> {
        std::unique_ptr<QIODevice> device;
        // Only reading the named file goes through the failing device; its copy in the backup
        // folder is opened for writing as a plain QFile, so the failure stays on the read side.
        if (QFileInfo(path).fileName() == failing && mode == QIODevice::ReadOnly)
            device = std::make_unique<FailingDevice>();
        else
            device = std::make_unique<QFile>(path);
        // An open failure is reported the way an Opener must report it: the message in *error and
        // a null device.
        if (!device->open(mode)) {
            *error = device->errorString();
            return nullptr;
        }
        return device;
    };
}

// The work names a run leaves in the backup folder: none after any run, good or failed.
QStringList workFiles(const QString &folder)
{
    // Hidden is included so that work names beginning with a dot are listed too.
    return QDir(folder).entryList({QLatin1String(FileCopier::WorkPrefix) + QLatin1Char('*')},
                                  QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Returns the permission bits as a number such as 0700; 0xffff lies beyond any 0777 mask and marks
// a path that stat could not read.
unsigned mode(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0xffffu;
}

// Opens files as usual, but the copy in progress of `target` is written to /dev/full, which answers
// every write as a full disk does.
FileCopier::Opener fullDiskFor(const QString &target)
{
    return [target](const QString &path, QIODevice::OpenMode mode, QString *error) -> std::unique_ptr<QIODevice> {
        // Matches only the in-progress copy of target, whose name is the work prefix followed by
        // the target's name; the final file and every source open normally.
        const bool work = QFileInfo(path).fileName().startsWith(QLatin1String(FileCopier::WorkPrefix) + target);
        auto file = std::make_unique<QFile>(work ? QStringLiteral("/dev/full") : path);
        // /dev/full opens for writing but fails every write with no space left; Unbuffered makes
        // that error come back from the write call itself rather than from a later flush.
        if (!file->open(work ? QIODevice::WriteOnly | QIODevice::Unbuffered : mode)) {
            *error = file->errorString();
            return nullptr;
        }
        return file;
    };
}

// While it lives, no file of this process can grow past `bytes` (writes past it fail as on a full
// file system of that size).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The whole previous limit is kept, so the destructor restores both the soft and the hard
        // value.
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // Ignoring SIGXFSZ turns a write past the limit into a failed write (EFBIG) instead of a
        // signal that would end the test process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        // Only the soft limit changes; a process may set it to any value up to its hard limit.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is restored first, so no write can run into it once the previous signal action
        // is back.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous = {};
    void (*m_handler)(int) = SIG_DFL;
};

void createDatabase(const QString &path, int rows)
{
    {
        // A named connection cannot clash with the default one. The inner scope destroys every
        // QSqlDatabase and QSqlQuery that uses it before removeDatabase, which Qt otherwise warns
        // about as a connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        // As the programs keep it: a write-ahead log, so readers never hold a writer up.
        QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE Linhas (Id INTEGER PRIMARY KEY, Texto TEXT)")));
        // One transaction for all rows keeps inserting thousands of them quick; each row holds 300
        // copies of a letter, cycling from a to z.
        QVERIFY(db.transaction());
        for (int row = 0; row < rows; ++row) {
            query.prepare(QStringLiteral("INSERT INTO Linhas (Texto) VALUES (?)"));
            query.addBindValue(QString(300, QLatin1Char('a' + row % 26)));
            QVERIFY(query.exec());
        }
        QVERIFY(db.commit());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
}

int rowCount(const QString &path)
{
    // -1 stands for a database that could not be opened or counted, and never equals a real row
    // count.
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(path);
        // Read-only, so counting rows in a backup cannot change the file that is also compared
        // byte for byte.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM Linhas")) && query.next())
                count = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return count;
}

// Inserts rows, one transaction each, on a connection of its own until told to stop.
class Writer : public QThread
{
public:
    explicit Writer(QString database) : m_database(std::move(database)) {}
    std::atomic<bool> stop{false};
    std::atomic<int> committed{0};
    std::atomic<int> failed{0};

protected:
    void run() override
    {
        // Each thread needs its own connection and connection names are shared across the process,
        // so a fresh UUID keeps writers apart.
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_database);
            // The programs' own patience: a post that waits longer than this fails for the user.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            // A failed open counts as a failure, so the test's check for zero failures also
            // catches a writer that never wrote.
            if (!db.open())
                ++failed;
            if (db.isOpen()) {
                QSqlQuery query(db);
                // Each commit waits for its data to be synced to disk.
                query.exec(QStringLiteral("PRAGMA synchronous=FULL"));
                while (!stop) {
                    db.transaction();
                    query.prepare(QStringLiteral("INSERT INTO Linhas (Texto) VALUES (?)"));
                    // The letter follows the running commit count, cycling from a to z.
                    query.addBindValue(QString(300, QLatin1Char('a' + committed % 26)));
                    // A row counts as committed only when both the insert and the commit succeed;
                    // any other outcome, a busy timeout included, is counted as failed and rolled
                    // back, so the next pass starts with no open transaction.
                    if (query.exec() && db.commit()) {
                        ++committed;
                    } else {
                        ++failed;
                        db.rollback();
                    }
                }
            }
        }
        // Removed only after the scope above has closed, so no handle to the connection is left.
        QSqlDatabase::removeDatabase(name);
    }

private:
    QString m_database;
};

} // namespace

class TestUBkp : public QObject
{
    Q_OBJECT

private:
    static QString dataDirectory() { return AliasSettings::load().dataDirectory; }
    static QString backupFolder() { return WorkstationSettings::backupFolder(); }

    // Clicks "Copiar" on a fresh window, answering the confirmation with `answer`.
    static void copy(TFormBkp &form, MessageBoxResponder &responder, QMessageBox::StandardButton answer)
    {
        // The answer is queued before the click, because the confirmation box comes up while the
        // click is being handled and must find its answer already waiting.
        responder.enqueue(answer);
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btCopiar")), Qt::LeftButton);
    }

private Q_SLOTS:
    void copiesInBlocksOfTheFixedSize_data()
    {
        // The rows expect blocks of 4097 bytes: 10000 bytes make 4097 + 4097 + 1806, and an empty
        // file gives no block callback at all.
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<qint64>>("blocks");
        QTest::newRow("empty file, no block") << 0 << QList<qint64>{};
        QTest::newRow("exactly one block") << 4097 << QList<qint64>{4097};
        QTest::newRow("10000 bytes") << 10000 << QList<qint64>{4097, 4097, 1806};
    }

    void copiesInBlocksOfTheFixedSize()
    {
        QFETCH(int, size);
        QFETCH(QList<qint64>, blocks);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("Clientes.dat"));
        const QString target = dir.filePath(QStringLiteral("copia.dat"));
        writeFile(source, pattern(size));
        // A longer existing target shows that the copy replaces the file instead of overwriting it
        // in place; any leftover tail would break the final comparison.
        writeFile(target, QByteArray("a longer file that was here before and must be replaced entirely"));

        FileCopier copier;
        QList<qint64> seen;
        // -1 tells a missing fileStarted call apart from an announced size of 0.
        qint64 announced = -1;
        copier.fileStarted = [&](const QString &, qint64 bytes) { announced = bytes; };
        copier.blockCopied = [&](qint64 bytes) { seen << bytes; };
        QVERIFY2(copier.copyFile(source, target), qPrintable(copier.errorString()));

        QCOMPARE(announced, qint64(size));
        QCOMPARE(seen, blocks);
        QCOMPARE(readFile(target), pattern(size));
    }

    void copiesEveryFileButNoSubfolder()
    {
        TestHome home;
        // A subfolder holding a file, which the run must not copy.
        QDir().mkpath(dataDirectory() + QStringLiteral("/Antigos"));
        writeFile(dataDirectory() + QStringLiteral("/Vazio.dat"), QByteArray());
        writeFile(dataDirectory() + QStringLiteral("/Clientes.dat"), pattern(10000));
        // A hidden file, which the run must copy.
        writeFile(dataDirectory() + QStringLiteral("/.oculto"), "h");
        writeFile(dataDirectory() + QStringLiteral("/Antigos/Velho.dat"), "v");
        // Neither the backup folder nor its parent exists, so the run has to create the whole
        // path.
        QVERIFY(!QDir(backupFolder()).exists());
        QVERIFY(!QDir(QFileInfo(backupFolder()).path()).exists());

        MessageBoxResponder responder;
        TFormBkp form;
        copy(form, responder, QMessageBox::Yes);

        QCOMPARE(readFile(backupFolder() + QStringLiteral("/Clientes.dat")), pattern(10000));
        QVERIFY(QFileInfo::exists(backupFolder() + QStringLiteral("/Vazio.dat")));
        QCOMPARE(QFileInfo(backupFolder() + QStringLiteral("/Vazio.dat")).size(), 0);
        QCOMPARE(readFile(backupFolder() + QStringLiteral("/.oculto")), QByteArray("h"));
        QVERIFY(!QFileInfo::exists(backupFolder() + QStringLiteral("/Antigos")));

        // Exactly two boxes: the confirmation and the result.
        QCOMPARE(responder.boxes().size(), 2);
        const MessageBoxRequest question = responder.boxes().first();
        QCOMPARE(question.caption, QStringLiteral("Segurança"));
        QCOMPARE(question.text, QStringLiteral("Confirma a cópia ?"));
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.defaultButton, QMessageBox::Yes);
        QCOMPARE(responder.last().text, QStringLiteral("Backup efetuado com sucesso!"));
        QCOMPARE(responder.last().icon, QMessageBox::Information);
        // After a run, the label and the progress bar are reset; in answeringNoCopiesNothing the
        // label still reads "Copiando arquivo: ".
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("msgCopia"))->text(), QStringLiteral("Copiando "));
        QCOMPARE(form.findChild<QProgressBar *>(QStringLiteral("ga_copia"))->value(), 0);
        QVERIFY(form.findChild<QPushButton *>(QStringLiteral("btFechar"))->isEnabled());
    }

    void fecharIsDisabledWhileCopying()
    {
        TestHome home;
        QDir().mkpath(dataDirectory());
        writeFile(dataDirectory() + QStringLiteral("/Clientes.dat"), "c");
        MessageBoxResponder responder;
        TFormBkp form;
        auto *fechar = form.findChild<QPushButton *>(QStringLiteral("btFechar"));
        QList<bool> enabledWhileOpening;
        // Records whether Fechar is enabled at each open; the two false entries expected below
        // mean it was disabled at both opens made to copy the single file.
        form.copier().setOpener([&](const QString &path, QIODevice::OpenMode mode, QString *error) {
            enabledWhileOpening << fechar->isEnabled();
            // Delegates to an opener that opens every file here normally, because no file here has
            // the empty name.
            return failingOn(QString())(path, mode, error);
        });
        copy(form, responder, QMessageBox::Yes);
        QCOMPARE(enabledWhileOpening, (QList<bool>{false, false}));
        QVERIFY(fechar->isEnabled());
    }

    void succeedsWithAnEmptyDataDirectory()
    {
        TestHome home;
        QVERIFY(QDir().mkpath(dataDirectory()));
        MessageBoxResponder responder;
        TFormBkp form;
        copy(form, responder, QMessageBox::Yes);
        // An empty data directory still counts as a success and leaves an empty backup folder
        // behind.
        QCOMPARE(responder.last().text, QStringLiteral("Backup efetuado com sucesso!"));
        QVERIFY(QDir(backupFolder()).exists());
        QVERIFY(QDir(backupFolder()).isEmpty());
    }

    void aMissingDataDirectoryIsNamedAndNoSuccessIsShown()
    {
        // No folder is created, so the data directory is missing.
        TestHome home;
        MessageBoxResponder responder;
        TFormBkp form;
        copy(form, responder, QMessageBox::Yes);
        QCOMPARE(responder.boxes().size(), 2);
        QCOMPARE(responder.last().icon, QMessageBox::Critical);
        QVERIFY2(responder.last().text.contains(QStringLiteral("não foi encontrada")), qPrintable(responder.last().text));
        QVERIFY2(responder.last().text.contains(QDir::toNativeSeparators(dataDirectory())),
                 qPrintable(responder.last().text));
        // texts() covers every box shown, so the success message must appear in none of them.
        QVERIFY(!responder.texts().contains(QStringLiteral("Backup efetuado com sucesso!")));
        QVERIFY(form.findChild<QPushButton *>(QStringLiteral("btFechar"))->isEnabled());
    }

    void answeringNoCopiesNothing()
    {
        TestHome home;
        QDir().mkpath(dataDirectory());
        writeFile(dataDirectory() + QStringLiteral("/Clientes.dat"), "c");
        MessageBoxResponder responder;
        TFormBkp form;
        copy(form, responder, QMessageBox::No);
        // Only the confirmation was shown, and declining creates no backup folder at all.
        QCOMPARE(responder.boxes().size(), 1);
        QVERIFY(!QFileInfo::exists(backupFolder()));
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("msgCopia"))->text(), QStringLiteral("Copiando arquivo: "));
    }

    void aReadErrorStopsTheBackup()
    {
        TestHome home;
        QDir().mkpath(dataDirectory());
        writeFile(dataDirectory() + QStringLiteral("/Clientes.dat"), pattern(10000));
        // A previous backup of the same file, which must survive the failed read byte for byte.
        QVERIFY(QDir().mkpath(backupFolder()));
        writeFile(backupFolder() + QStringLiteral("/Clientes.dat"), "the previous backup");
        MessageBoxResponder responder;
        TFormBkp form;
        // Reading Clientes.dat gives one block of 'x' and then a read error carrying the text
        // checked below.
        form.copier().setOpener(failingOn(QStringLiteral("Clientes.dat")));
        copy(form, responder, QMessageBox::Yes);

        QCOMPARE(responder.boxes().size(), 2);
        QCOMPARE(responder.last().icon, QMessageBox::Critical);
        QVERIFY2(responder.last().text.contains(QStringLiteral("Clientes.dat")), qPrintable(responder.last().text));
        QVERIFY2(responder.last().text.contains(QStringLiteral("Erro de entrada/saída")),
                 qPrintable(responder.last().text));
        QVERIFY(form.findChild<QPushButton *>(QStringLiteral("btFechar"))->isEnabled());
        // The half copy is thrown away; the previous backup stays whole.
        QCOMPARE(readFile(backupFolder() + QStringLiteral("/Clientes.dat")), QByteArray("the previous backup"));
        QCOMPARE(workFiles(backupFolder()), QStringList());
    }

    void aTargetThatCannotBeCreatedStopsTheBackup()
    {
        TestHome home;
        QDir().mkpath(dataDirectory());
        writeFile(dataDirectory() + QStringLiteral("/Clientes.dat"), "c");
        // A directory sits at the target's path, so the copy cannot be created there.
        QVERIFY(QDir().mkpath(backupFolder() + QStringLiteral("/Clientes.dat")));
        MessageBoxResponder responder;
        TFormBkp form;
        copy(form, responder, QMessageBox::Yes);
        QCOMPARE(responder.boxes().size(), 2);
        QCOMPARE(responder.last().icon, QMessageBox::Critical);
        QVERIFY2(responder.last().text.contains(QStringLiteral("Clientes.dat")), qPrintable(responder.last().text));
        QVERIFY(form.findChild<QPushButton *>(QStringLiteral("btFechar"))->isEnabled());
    }

    void theDatabaseIsCopiedFromASnapshotWhileWritten()
    {
        TestHome home;
        QDir().mkpath(dataDirectory());
        const QString database = dataDirectory() + QStringLiteral("/Tervane.sqlite");
        // Large enough that the copy takes many of the writer's commits.
        createDatabase(database, 20000);
        // A stale rollback journal next to the database, which must not reach the backup.
        writeFile(dataDirectory() + QStringLiteral("/Tervane.sqlite-journal"), "stale");

        Writer writer(database);
        writer.start();
        // Waits for 50 commits so writing is well under way before the copy starts; it stops early
        // if the thread has ended, which the next check then reports.
        while (writer.committed < 50 && writer.isRunning())
            QThread::msleep(1);
        QVERIFY(writer.isRunning());

        FileCopier copier;
        QString shown;
        // Keeps the last source announced; the folder holds one file, so this is the only
        // announcement.
        copier.fileStarted = [&](const QString &source, qint64) { shown = source; };
        const bool copied = copier.copyFolder(dataDirectory(), backupFolder());
        // Read before the writer is stopped, so this counts only the commits made up to the end of
        // the copy.
        const int committedDuring = writer.committed.load();
        // A comma expression: ask the writer to stop, wait for run to return, then read the final
        // count, which bounds how many rows any copy can hold.
        const int committedAfter = (writer.stop = true, writer.wait(), writer.committed.load());
        QVERIFY2(copied, qPrintable(copier.errorString()));
        // The backup never made a post fail, and posts went on while it ran.
        QCOMPARE(writer.failed.load(), 0);
        QVERIFY(committedDuring > 50);
        QCOMPARE(shown, database);
        QVERIFY(!QFileInfo::exists(backupFolder() + QStringLiteral("/Tervane.sqlite-journal")));
        // The backup holds only the database: no journal and no other side file.
        QCOMPARE(QDir(backupFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Tervane.sqlite")});
        // Owner-only permissions on both the folder and the copy.
        QCOMPARE(mode(backupFolder()), 0700u);
        QCOMPARE(mode(backupFolder() + QStringLiteral("/Tervane.sqlite")), 0600u);

        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(backupFolder() + QStringLiteral("/Tervane.sqlite"));
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
            // A file of its own: restoring it is copying one file.
            QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("delete"));
            QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM Linhas")) && query.next());
            // At least the 20000 initial rows plus the 50 committed before the copy began, and at
            // most those plus every commit the writer made. For example, with committedAfter = 900
            // the count must lie between 20050 and 20900.
            QVERIFY(query.value(0).toInt() >= 20050);
            QVERIFY(query.value(0).toInt() <= 20000 + committedAfter);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }

    void aFullDiskKeepsThePreviousBackup_data()
    {
        QTest::addColumn<QString>("file");
        // The full disk is met by the 10000-byte file, which is written in several blocks, and by
        // a one-byte file, which is written in one.
        QTest::newRow("first file") << QStringLiteral("Clientes.dat");
        QTest::newRow("one byte") << QStringLiteral("Pequeno.dat");
    }

    void aFullDiskKeepsThePreviousBackup()
    {
        QFETCH(QString, file);
        TestHome home;
        QDir().mkpath(dataDirectory());
        writeFile(dataDirectory() + QStringLiteral("/Clientes.dat"), pattern(10000));
        writeFile(dataDirectory() + QStringLiteral("/Pequeno.dat"), "p");
        QVERIFY(QDir().mkpath(backupFolder()));
        // A previous backup of the file whose copy will meet the full disk.
        writeFile(backupFolder() + QLatin1Char('/') + file, "the previous backup");
        MessageBoxResponder responder;
        TFormBkp form;
        form.copier().setOpener(fullDiskFor(file));
        copy(form, responder, QMessageBox::Yes);

        QCOMPARE(responder.last().icon, QMessageBox::Critical);
        // The message must say that the target is full and must name the file.
        QVERIFY2(responder.last().text.contains(QStringLiteral("está cheio")), qPrintable(responder.last().text));
        QVERIFY2(responder.last().text.contains(file), qPrintable(responder.last().text));
        QVERIFY(!responder.texts().contains(QStringLiteral("Backup efetuado com sucesso!")));
        QCOMPARE(readFile(backupFolder() + QLatin1Char('/') + file), QByteArray("the previous backup"));
        QCOMPARE(workFiles(backupFolder()), QStringList());
    }

    void aDatabaseCopyThatDoesNotFitKeepsThePreviousBackup()
    {
        TestHome home;
        QDir().mkpath(dataDirectory());
        const QString database = dataDirectory() + QStringLiteral("/Tervane.sqlite");
        createDatabase(database, 100);
        FileCopier copier;
        // A first, successful copy makes the previous backup that the second run must keep.
        QVERIFY2(copier.copyFolder(dataDirectory(), backupFolder()), qPrintable(copier.errorString()));
        const QString backup = backupFolder() + QStringLiteral("/Tervane.sqlite");
        const QByteArray previous = readFile(backup);
        QCOMPARE(rowCount(backup), 100);

        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grow"));
            db.setDatabaseName(database);
            QVERIFY(db.open());
            QSqlQuery query(db);
            // Adds 400 rows of 2000 'x' each, about 800000 bytes, so the database outgrows the
            // limit set below.
            QVERIFY(query.exec(QStringLiteral("INSERT INTO Linhas (Texto) SELECT printf('%.2000c', 'x') "
                                              "FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                              "FROM n WHERE i < 400) SELECT i FROM n)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("grow"));
        // Over 512 KiB, twice the 256 KiB limit, so no copy of it can fit.
        QVERIFY(QFileInfo(database).size() > 512 * 1024);

        bool copied = true;
        {
            // Only the second copy runs under the limit; it is lifted when the scope closes.
            const FileSizeLimit limit(256 * 1024);
            copied = copier.copyFolder(dataDirectory(), backupFolder());
        }
        QVERIFY(!copied);
        // The error names the database and says that the previous copy was kept.
        QVERIFY2(copier.errorString().contains(QStringLiteral("Tervane.sqlite")), qPrintable(copier.errorString()));
        QVERIFY2(copier.errorString().contains(QStringLiteral("a cópia anterior foi mantida")),
                 qPrintable(copier.errorString()));
        // The previous copy is byte-identical and still opens with its 100 rows.
        QCOMPARE(readFile(backup), previous);
        QCOMPARE(rowCount(backup), 100);
        QCOMPARE(workFiles(backupFolder()), QStringList());
    }

    void leftoversOfAKilledRunAreRemovedOnStart()
    {
        TestHome home;
        // Leftovers of a killed run (a snapshot folder holding a database, and a work file) next
        // to a real backup that must stay.
        QVERIFY(QDir().mkpath(backupFolder() + QStringLiteral("/.snapshot-a1B2c3")));
        writeFile(backupFolder() + QStringLiteral("/.snapshot-a1B2c3/Tervane.sqlite"), pattern(5000));
        writeFile(backupFolder() + QLatin1Char('/') + QLatin1String(FileCopier::WorkPrefix)
                      + QStringLiteral("Tervane.sqlite-k3j2"), pattern(5000));
        writeFile(backupFolder() + QStringLiteral("/Clientes.dat"), "kept");
        // Looser modes on the file and the folder, which opening the window must tighten.
        QVERIFY(::chmod(QFile::encodeName(backupFolder() + QStringLiteral("/Clientes.dat")).constData(), 0644) == 0);
        QVERIFY(::chmod(QFile::encodeName(backupFolder()).constData(), 0755) == 0);

        // Constructing the window, with no click, must be enough for the cleanup and the
        // permission change.
        TFormBkp form;
        QCOMPARE(QDir(backupFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Clientes.dat")});
        QCOMPARE(readFile(backupFolder() + QStringLiteral("/Clientes.dat")), QByteArray("kept"));
        // Backups of patient data are the user's alone, also those made before.
        QCOMPARE(mode(backupFolder()), 0700u);
        QCOMPARE(mode(backupFolder() + QStringLiteral("/Clientes.dat")), 0600u);
    }

    void showsTheRealBackupFolder()
    {
        TestHome home;
        TFormBkp form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Cópia de segurança do sistema Tervane"));
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const QString expected = QStringLiteral("A cópia de segurança será feita na pasta ")
                                 + QDir::toNativeSeparators(backupFolder());
        bool found = false;
        // Every label is searched, since only the text is expected, not which label holds it.
        for (const QLabel *label : form.findChildren<QLabel *>())
            found = found || label->text() == expected;
        QVERIFY2(found, qPrintable(expected));
    }
};

QTEST_MAIN(TestUBkp)
#include "tst_ubkp.moc"
