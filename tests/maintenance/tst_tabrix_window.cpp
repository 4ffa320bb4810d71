/*
 * Qt Test cases for the table-maintenance window TFormTabrix and its AnalogClock. Most tests build
 * a throwaway home or database with TestHome or TestDatabase, show the form, click btIniciar and
 * then read what the run left behind: the progress bars, the TabelaLB and MessageLB labels, the
 * lbResultados list and the message boxes captured by MessageBoxResponder. The run happens inside
 * the click, so the checks that follow see its end state. Listeners on progress-bar signals
 * observe the run while it is still going. The clock tests set the time and then read back the
 * clock's stored time or its rendered pixels.
 */
#include "maintenance/AnalogClock.h"
#include "kit/Clock.h"
#include "support/DataTestSupport.h"
#include "kit/MessageBoxes.h"
#include "data/SchemaNames.h"
#include "maintenance/TableUtility.h"
#include "maintenance/UTabrixTabelas.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using namespace Kit;
using namespace Data;

namespace {

// Expected text of the one message box the window shows on first show; most tests expect
// boxes.texts() to hold only this text after a normal run.
const QString Warning = QStringLiteral("Importante! Para executar esta\n"
                                       "operação é necessário que não haja\n"
                                       "nenhum usuário utilizando o sistema.");
const QString EndText = QStringLiteral("Fim da manutenção das tabelas !");
const QString VerifiedText = QStringLiteral("Verificação efetuada com sucesso.");
const QString RebuiltText = QStringLiteral("Reindexação efetuada com suscesso.");

// Looks a widget up by object name; findChild returns nullptr when no child has that name, and
// most callers dereference the result directly.
template<typename T>
T *child(QWidget &form, const char *name)
{
    return form.findChild<T *>(QString::fromLatin1(name));
}

// Lists tables in the order the utility reports them, which the tests treat as the window's
// processing order. If init fails, the list stays empty.
QStringList tableNames(const AliasSettings &settings)
{
    TableUtility utility(settings);
    TableUtility::Handle handle = 0;
    QStringList names;
    if (!utility.init(&handle).isError())
        utility.tableNames(handle, &names);
    return names;
}

// The texts the window shows when a table's rebuild starts: the table and its verification result.
struct VerificationLog
{
    // One pair per table: the TabelaLB text and the MessageLB text at the moment PBHeader went
    // back to 0.
    QList<QPair<QString, QString>> entries;

    explicit VerificationLog(QWidget &form)
    {
        auto *header = child<QProgressBar>(form, "PBHeader");
        auto *table = child<QLabel>(form, "TabelaLB");
        auto *message = child<QLabel>(form, "MessageLB");
        // The connection uses the bar as its context and captures this, so the log must stay alive
        // until the run ends. The empty-label check skips a reset to 0 before any table has been
        // named.
        QObject::connect(header, &QProgressBar::valueChanged, header, [=, this](int value) {
            if (value == 0 && !table->text().isEmpty())
                entries.append({table->text(), message->text()});
        });
    }
};

} // namespace

// Each slot sets up its own home or database, so the tests do not depend on the order they run in.
class tst_TabrixWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithTheWarning();
    void twentyTablesFillTheBarAfterSeventeen();
    void everyTableVerifiedAndRebuilt();
    void missingIndexStillVerifiesSuccessfully();
    void emptyDataDirectoryEndsAtOnce();
    void escapeDuringRunDoesNothing();
    void everyTableKeepsItsLevelAndOutcome();
    void verificationTexts_data();
    void verificationTexts();
    void progressMovesOnlyItsPhaseBar_data();
    void progressMovesOnlyItsPhaseBar();
    // The rows come from DataTestSupport::addBackendRows, so this test runs once for each row
    // added there.
    void tableHeldByAnotherProgramStopsTheRun_data() { DataTestSupport::addBackendRows(); }
    void tableHeldByAnotherProgramStopsTheRun();
    void unusableLocationLeavesNoRun();
    void clockFollowsTheTimeEverySecond();
    void clockHourHandPointsAtTheHour_data();
    void clockHourHandPointsAtTheHour();
};

// The warning comes from show, not from the constructor. Hiding and showing the form again must
// not repeat it, so the count stays at 1.
void tst_TabrixWindow::startsWithTheWarning()
{
    TestHome home;
    MessageBoxResponder boxes;
    TFormTabrix form;
    QVERIFY(boxes.boxes().isEmpty());
    form.show();
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.last().caption, QStringLiteral("Mensagem"));
    QCOMPARE(boxes.last().text, Warning);
    QCOMPARE(form.windowTitle(), QStringLiteral("Manutenção do sistema :: Tervane"));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(child<QLabel>(form, "TabelaLB")->text().isEmpty());
    QVERIFY(child<QLabel>(form, "MessageLB")->text().isEmpty());
    form.hide();
    form.show();
    QCOMPARE(boxes.boxes().size(), 1);
}

void tst_TabrixWindow::twentyTablesFillTheBarAfterSeventeen()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    QSqlQuery query(database.database().connection());
    const QStringList all = tableNames(database.settings());
    QVERIFY(all.size() > 20);
    for (const QString &table : all.mid(20))
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("DROP TABLE %1").arg(SchemaNames::quoted(SchemaNames::table(*Catalog::table(table))))));
    QCOMPARE(tableNames(database.settings()), all.mid(0, 20));

    MessageBoxResponder boxes;
    TFormTabrix form;
    form.show();
    auto *bar = child<QProgressBar>(form, "Barra1");
    QList<int> steps;
    // valueChanged records each distinct value the bar takes during the run.
    connect(bar, &QProgressBar::valueChanged, this, [&steps](int value) { steps.append(value); });
    QTest::mouseClick(child<QPushButton>(form, "btIniciar"), Qt::LeftButton);

    QList<int> expected;
    // Each table adds 6, so the loop yields 6, 12, …, 96 (sixteen values); the seventeenth table
    // takes the bar to 100. Tables 18 to 20 leave it at 100, so they add no more steps.
    for (int value = 6; value < 100; value += 6)
        expected.append(value);
    expected.append(100);
    QCOMPARE(expected.size(), 17);
    QCOMPARE(steps, expected);
    QCOMPARE(bar->value(), 100);
    QCOMPARE(child<QLabel>(form, "MessageLB")->text(), EndText);
    QCOMPARE(boxes.texts(), QStringList{Warning});
    // The three tables after the bar was full were rebuilt too: each left its backup.
    for (const QString &table : all.mid(17, 3)) {
        // The SELECT fails if the backup table is missing, so this checks that the backup exists,
        // not how many rows it has.
        const QString backup = TableUtility::workTableName(QStringLiteral("Backup.Db"), *Catalog::table(table));
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("SELECT count(*) FROM %1").arg(SchemaNames::quoted(backup))));
    }
}

void tst_TabrixWindow::everyTableVerifiedAndRebuilt()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    const QStringList all = tableNames(database.settings());

    MessageBoxResponder boxes;
    TFormTabrix form;
    form.show();
    // Created after show, so it records only table starts from the run, not any bar reset made
    // while the window opened.
    const VerificationLog log(form);
    QTest::mouseClick(child<QPushButton>(form, "btIniciar"), Qt::LeftButton);

    // The log holds what each table showed when its rebuild began.
    const QList<QPair<QString, QString>> &seen = log.entries;
    // One entry per table, in tableNames order, each with the text for a clean verification.
    QCOMPARE(seen.size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        QCOMPARE(seen.at(i), (QPair<QString, QString>{all.at(i), VerifiedText}));
    QCOMPARE(child<QLabel>(form, "MessageLB")->text(), EndText);
    // Both buttons are enabled again once the run has finished.
    QVERIFY(child<QPushButton>(form, "btIniciar")->isEnabled());
    QVERIFY(child<QPushButton>(form, "btFechar")->isEnabled());
    QCOMPARE(boxes.texts(), QStringList{Warning});
}

void tst_TabrixWindow::missingIndexStillVerifiesSuccessfully()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    QSqlQuery query(database.database().connection());
    // Removing this index makes Clientes verify at level Repairable, which the block below
    // confirms before the window runs.
    TERVANE_VERIFY_SQL(query, exec(QStringLiteral("DROP INDEX \"tv_clientes_icliente\"")));
    {
        // The block ends the utility's lifetime before the window starts its own run on the same
        // database.
        TableUtility utility(database.settings());
        TableUtility::Handle handle = 0;
        QVERIFY(!utility.init(&handle).isError());
        int level = -1;
        QVERIFY(!utility.verifyTable(handle, QStringLiteral("Clientes"), &level).isError());
        QCOMPARE(level, int(TableUtility::Repairable));
    }

    MessageBoxResponder boxes;
    TFormTabrix form;
    form.show();
    const VerificationLog log(form);
    QTest::mouseClick(child<QPushButton>(form, "btIniciar"), Qt::LeftButton);
    const auto entry = std::find_if(log.entries.cbegin(), log.entries.cend(),
                                    [](const auto &e) { return e.first == QLatin1String("Clientes"); });
    QVERIFY(entry != log.entries.cend());
    // Level Repairable still shows VerifiedText, because levels 0 and 1 map to the same text (see
    // verificationTexts_data).
    QCOMPARE(entry->second, VerifiedText);
    // After the rebuild, the dropped index exists again.
    TERVANE_VERIFY_SQL(query, exec(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'tv_clientes_icliente'")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 1);
}

// With no tables, the bar goes straight to 100 in a single step, and the run creates no files in
// the empty data directory.
void tst_TabrixWindow::emptyDataDirectoryEndsAtOnce()
{
    TestHome home;
    const QString data = AliasSettings::defaultDataDirectory();
    QVERIFY(QDir().mkpath(data));
    MessageBoxResponder boxes;
    TFormTabrix form;
    form.show();
    auto *bar = child<QProgressBar>(form, "Barra1");
    QList<int> steps;
    connect(bar, &QProgressBar::valueChanged, this, [&steps](int value) { steps.append(value); });
    QTest::mouseClick(child<QPushButton>(form, "btIniciar"), Qt::LeftButton);
    QCOMPARE(steps, QList<int>{100});
    QCOMPARE(child<QLabel>(form, "MessageLB")->text(), EndText);
    QCOMPARE(boxes.texts(), QStringList{Warning});
    QVERIFY(QDir(data).entryList(QDir::Files).isEmpty());
}

void tst_TabrixWindow::escapeDuringRunDoesNothing()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    MessageBoxResponder boxes;
    TFormTabrix form;
    form.show();
    int pressed = 0;
    bool visibleAfterEscape = true;
    // Fires on each PBData change. The first call queues an Escape press and release for later.
    // The first three calls also send Escape at once and record whether the form stayed visible.
    connect(child<QProgressBar>(form, "PBData"), &QProgressBar::valueChanged, this, [&](int) {
        if (pressed == 0) {
            // A key pressed while the run keeps the window busy waits in the event queue until the run
            // ends; then it must not close the window either.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        }
        // pressed counts every call, so the check after the run requires PBData to have changed at
        // least three times.
        if (pressed++ < 3) {
            QTest::keyClick(&form, Qt::Key_Escape);
            visibleAfterEscape = visibleAfterEscape && form.isVisible();
        }
    });
    QTest::mouseClick(child<QPushButton>(form, "btIniciar"), Qt::LeftButton);
    QVERIFY(pressed >= 3);
    QVERIFY(visibleAfterEscape);
    // Delivers the Escape queued during the run; the form must still be visible afterwards, and
    // only an Escape sent once the run is over hides it.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(child<QLabel>(form, "MessageLB")->text(), EndText);
    QVERIFY(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

// The end text no longer hides what each table showed: every table's level and outcome stay listed.
void tst_TabrixWindow::everyTableKeepsItsLevelAndOutcome()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    QSqlQuery query(database.database().connection());
    TERVANE_VERIFY_SQL(query, exec(QStringLiteral("DROP INDEX \"tv_clientes_icliente\"")));
    const QStringList all = tableNames(database.settings());

    MessageBoxResponder boxes;
    TFormTabrix form;
    form.show();
    QTest::mouseClick(child<QPushButton>(form, "btIniciar"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(form, "MessageLB")->text(), EndText);
    // One list line per table, in tableNames order: "Name:" first, then the level and verification
    // text, and the rebuild outcome. Clientes reads level 1 because its index was dropped above.
    auto *results = child<QListWidget>(form, "lbResultados");
    QVERIFY(results);
    QCOMPARE(results->count(), all.size());
    for (int i = 0; i < results->count(); ++i) {
        const QString line = results->item(i)->text();
        QVERIFY2(line.startsWith(all.at(i) + QLatin1Char(':')), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("reindexação efetuada com sucesso")), qPrintable(line));
        const QString level = all.at(i) == QLatin1String("Clientes") ? QStringLiteral("nível 1, ")
                                                                        : QStringLiteral("nível 0, ");
        QVERIFY2(line.contains(level + VerifiedText), qPrintable(line));
    }
    // The first rebuild names the copy of the database kept before it.
    QVERIFY2(results->item(0)->text().contains(QStringLiteral("Tervane-antes-da-manutencao-")),
             qPrintable(results->item(0)->text()));
    QVERIFY(results->isVisible());
}

// Levels 0 and 1 share a text, 2 to 4 each have their own, and any other level, such as 5 or -1,
// falls back to the generic failure text.
void tst_TabrixWindow::verificationTexts_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 no errors") << 0 << VerifiedText;
    QTest::newRow("1 same text as 0") << 1 << VerifiedText;
    QTest::newRow("2 not completed") << 2 << QStringLiteral("Verificação não pode ser completada.");
    QTest::newRow("3 check by hand") << 3 << QStringLiteral("Tabela deve ser verificada manualmente.");
    QTest::newRow("4 cannot rebuild") << 4 << QStringLiteral("Tabela não pode ser reindexada.");
    QTest::newRow("5 any other") << 5 << QStringLiteral("Verificação sem sucesso.");
    QTest::newRow("-1 any other") << -1 << QStringLiteral("Verificação sem sucesso.");
}

void tst_TabrixWindow::verificationTexts()
{
    QFETCH(int, level);
    QFETCH(QString, text);
    QCOMPARE(TFormTabrix::verificationText(level), text);
}

// Phases 0, 1, 2 and 8 each drive one bar. Phases 3 and 7 drive none; their empty bar name matches
// no bar, so all four bars must stay at 0.
void tst_TabrixWindow::progressMovesOnlyItsPhaseBar_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("bar");
    QTest::newRow("0 header") << 0 << QStringLiteral("PBHeader");
    QTest::newRow("1 indexes") << 1 << QStringLiteral("PBIndexes");
    QTest::newRow("2 data") << 2 << QStringLiteral("PBData");
    QTest::newRow("8 rebuild") << 8 << QStringLiteral("PBRebuild");
    QTest::newRow("3 ignored") << 3 << QString();
    QTest::newRow("7 ignored") << 7 << QString();
}

void tst_TabrixWindow::progressMovesOnlyItsPhaseBar()
{
    QFETCH(int, phase);
    QFETCH(QString, bar);
    TestHome home;
    MessageBoxResponder boxes;
    TFormTabrix form;
    // Called directly on a form that is never shown or run, so only this call can have moved a
    // bar.
    form.CallbackProgress(40, phase);
    for (const char *name : {"PBHeader", "PBIndexes", "PBData", "PBRebuild"})
        QCOMPARE(child<QProgressBar>(form, name)->value(), QLatin1String(name) == bar ? 40 : 0);
}

void tst_TabrixWindow::tableHeldByAnotherProgramStopsTheRun()
{
    TERVANE_TEST_DATABASE(database);
    // Five tables are enough to see the run stop at the third.
    const QStringList all = tableNames(database.settings());
    QSqlQuery query(database.database().connection());
    for (const QString &table : all.mid(5))
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("DROP TABLE %1").arg(SchemaNames::quoted(SchemaNames::table(*Catalog::table(table))))));
    // The third table, index 2, is the one held by the helper process, so two tables are done
    // before the run meets it.
    const QString held = all.at(2);

    QProcess probe;
    probe.start(builtProgram(QStringLiteral("tests/libs/data/tervane-lockprobe")),
                DataTestSupport::locationArguments(database.settings()) << QStringLiteral("table") << held);
    QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
    // Waits up to 30 seconds for the helper's first line. If it ends or times out without printing
    // "locked", the failure message is its standard error.
    const QDeadlineTimer deadline(30000);
    while (!probe.canReadLine() && probe.state() == QProcess::Running && !deadline.hasExpired())
        probe.waitForReadyRead(int(deadline.remainingTime()));
    QVERIFY2(probe.readLine().trimmed() == "locked", probe.readAllStandardError().constData());

    MessageBoxResponder boxes;
    TFormTabrix form;
    form.show();
    QTest::mouseClick(child<QPushButton>(form, "btIniciar"), Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{Warning, QStringLiteral("Tabela bloqueada por outro usuário.")}));
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    // Two tables done; the held one and those after it untouched.
    QCOMPARE(child<QProgressBar>(form, "Barra1")->value(), 12);
    QVERIFY(child<QLabel>(form, "MessageLB")->text() != EndText);
    QVERIFY(child<QPushButton>(form, "btIniciar")->isEnabled());
    QVERIFY(child<QPushButton>(form, "btFechar")->isEnabled());

    // Once the other program lets go, a new run goes through.
    probe.kill();
    QVERIFY(probe.waitForFinished());
    boxes.clear();
    // The comma expression clicks and then tests the label. QTRY repeats it until the run reaches
    // EndText or 15 seconds pass, so a lock not yet released only costs another click.
    QTRY_VERIFY_WITH_TIMEOUT((QTest::mouseClick(child<QPushButton>(form, "btIniciar"), Qt::LeftButton),
                              child<QLabel>(form, "MessageLB")->text() == EndText),
                             15000);
    QCOMPARE(child<QProgressBar>(form, "Barra1")->value(), 100);
}

// Writes bytes that are not a database where the data file is expected. The constructor alone,
// without show, must raise one critical box that names the file. That box replaces the warning,
// and it leaves btIniciar disabled while btFechar stays enabled.
void tst_TabrixWindow::unusableLocationLeavesNoRun()
{
    TestHome home;
    AliasSettings settings;
    settings.dataDirectory = QDir(home.path()).filePath(QStringLiteral("Dados"));
    QVERIFY(QDir().mkpath(settings.dataDirectory));
    QVERIFY(settings.save());
    QFile foreign(QDir(settings.dataDirectory).filePath(QStringLiteral("Tervane.sqlite")));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("isto não é um banco de dados");
    foreign.close();

    MessageBoxResponder boxes;
    TFormTabrix form;
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    // The box names the file in native separators, so the expected path is converted the same way.
    QVERIFY(boxes.last().text.contains(QDir::toNativeSeparators(foreign.fileName())));
    QVERIFY(!child<QPushButton>(form, "btIniciar")->isEnabled());
    QVERIFY(child<QPushButton>(form, "btFechar")->isEnabled());
}

void tst_TabrixWindow::clockFollowsTheTimeEverySecond()
{
    TestHome home;
    MessageBoxResponder boxes;
    TFormTabrix form;
    // The timer is already running after construction, with a one-second interval.
    auto *timer = form.findChild<QTimer *>(QStringLiteral("Timer1"));
    auto *clock = form.findChild<AnalogClock *>(QStringLiteral("Relogio"));
    QVERIFY(timer && clock);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    Clock::setNow(QDateTime(QDate(2024, 3, 7), QTime(15, 42, 9)));
    // Emits the timer's timeout through the meta-object; the call returns true only if a member of
    // that name was found and invoked.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    // Resets the clock before comparing, so a failed comparison does not leave the fixed time in
    // place for later tests.
    Clock::reset();
    QCOMPARE(clock->time(), QTime(15, 42, 9));
}

void tst_TabrixWindow::clockHourHandPointsAtTheHour_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("side"); // +1: the hand lies right of the centre, -1: left
    QTest::newRow("three in the afternoon") << QTime(15, 0) << 1;
    QTest::newRow("nine in the morning") << QTime(9, 0) << -1;
}

// Renders the clock on a white 200-by-200 image and samples two pixels on the horizontal line
// through the centre (100, 100).
void tst_TabrixWindow::clockHourHandPointsAtTheHour()
{
    QFETCH(QTime, time);
    QFETCH(int, side);
    AnalogClock clock;
    clock.resize(200, 200);
    clock.setTime(time);
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    clock.render(&image);
    // On a 200-pixel face the hour hand reaches 50 pixels from the centre; the other hands point up.
    QVERIFY(qGray(image.pixel(100 + side * 35, 100)) < 100);
    // The mirrored point must still be background, which shows the hand points to one side only.
    QVERIFY(qGray(image.pixel(100 - side * 35, 100)) > 200);
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_TabrixWindow)
#include "tst_tabrix_window.moc"
