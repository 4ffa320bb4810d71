/*
 * Tests the notice board window, running each test once per backend that DataTestSupport lists.
 * The Board wrapper shows a window, waits until it is active, then clicks buttons and sends keys
 * to the focused widget. It tells viewing from editing by the memo's read-only state and by which
 * of the three buttons are enabled. noticeRows reads the stored rows straight from the table, so
 * each test checks what the window actually saved. This includes the single empty row that opening
 * a board on an empty table creates. The last two tests hold the row's record lock elsewhere,
 * first in a second window and then in the avisosprobe process, and expect the in-use box instead
 * of editing.
 */
#include "agenda/UAvisos.h"
#include "data/Query.h"
#include "data/TableCursor.h"
#include "kit/MessageBoxes.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace Kit;
using namespace Data;

namespace {

// The text of the box shown when the notice row is already being edited elsewhere.
const QString InUse = QStringLiteral("Registro está sendo usado...");

// A notice window, shown; freed when it goes out of scope unless it closed itself.
class Board
{
public:
    // m_shown records whether the window became active; tests check it before relying on focus.
    explicit Board(Database &database)
        : m_window(new TFormAvisos(database))
    {
        m_window->show();
        m_shown = QTest::qWaitForWindowActive(m_window);
    }
    // If the window already deleted itself, the QPointer is null and this delete does nothing.
    ~Board() { delete m_window; }

    bool shown() const { return m_shown; }
    bool isOpen() const { return m_window; }
    QPlainTextEdit *memo() const { return m_window->findChild<QPlainTextEdit *>(QStringLiteral("qdAvisos")); }
    QPushButton *button(const QString &name) const { return m_window->findChild<QPushButton *>(name); }
    void click(const QString &name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Keys go to whatever has focus, so where focus lands is part of what each test checks.
    void key(Qt::Key key) const { QTest::keyClick(QApplication::focusWidget(), key); }
    // With two boards open, each must be made active before it is clicked or typed into.
    void activate() const
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        memo()->setFocus();
    }
    // Viewing means a read-only memo, BitBtn1 and btFechar enabled and btGravar disabled.
    // editing() is the exact opposite, so a window in a mixed state is neither.
    bool viewing() const
    {
        return memo()->isReadOnly() && button(QStringLiteral("BitBtn1"))->isEnabled()
               && button(QStringLiteral("btFechar"))->isEnabled() && !button(QStringLiteral("btGravar"))->isEnabled();
    }
    bool editing() const
    {
        return !memo()->isReadOnly() && !button(QStringLiteral("BitBtn1"))->isEnabled()
               && !button(QStringLiteral("btFechar"))->isEnabled() && button(QStringLiteral("btGravar"))->isEnabled();
    }

private:
    QPointer<TFormAvisos> m_window;
    bool m_shown = false;
};

// Returns the Avisos text of every row. It also returns an empty list when the query fails.
QStringList noticeRows(Database &database)
{
    QStringList rows;
    Query query(database, QStringLiteral("avisos"));
    if (query.exec()) {
        while (query.next())
            rows.append(query.value(QStringLiteral("Avisos")).toString());
    }
    return rows;
}

} // namespace

class TestAvisos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anEmptyBoardGetsExactlyOneRow_data() { DataTestSupport::addBackendRows(); }
    void anEmptyBoardGetsExactlyOneRow()
    {
        TERVANE_TEST_DATABASE(test);
        // The table starts empty, so any row that appears later was made by the window.
        QCOMPARE(noticeRows(test.database()).size(), 0);
        {
            Board board(test.database());
            QVERIFY(board.shown());
            QCOMPARE(QApplication::focusWidget(), board.memo());
            QVERIFY(board.viewing());
        }
        // Closing the board by leaving the scope leaves exactly one row with empty text.
        QCOMPARE(noticeRows(test.database()), QStringList{QString()});
        Board again(test.database());
        // Opening a second board on that row must not add another one.
        QCOMPARE(noticeRows(test.database()).size(), 1);
    }

    void savedTextIsWhatTheNextWindowReads_data() { DataTestSupport::addBackendRows(); }
    void savedTextIsWhatTheNextWindowReads()
    {
        TERVANE_TEST_DATABASE(test);
        {
            Board board(test.database());
            // BitBtn1 starts editing and moves the focus into the memo.
            board.click(QStringLiteral("BitBtn1"));
            QVERIFY(board.editing());
            QCOMPARE(QApplication::focusWidget(), board.memo());
            typeText(board.memo(), QStringLiteral("Ligar para o fornecedor"));
            board.key(Qt::Key_Return); // a new line, not the next control
            typeText(board.memo(), QStringLiteral("amanhã"));
            // F12 saves the text and returns the window to viewing.
            board.key(Qt::Key_F12);
            QVERIFY(board.viewing());
        }
        // The line break typed with Return is stored as a single \n.
        const QString saved = QStringLiteral("Ligar para o fornecedor\namanhã");
        QCOMPARE(noticeRows(test.database()), QStringList{saved});
        Board next(test.database());
        QCOMPARE(next.memo()->toPlainText(), saved);
    }

    void escWhileEditingKeepsTheSavedText_data() { DataTestSupport::addBackendRows(); }
    void escWhileEditingKeepsTheSavedText()
    {
        TERVANE_TEST_DATABASE(test);
        QString error;
        QVERIFY2(test.database().insertRow(QStringLiteral("avisos"), {{QStringLiteral("Avisos"), QStringLiteral("SALVO")}},
                                           &error),
                 qPrintable(error));
        Board board(test.database());
        board.click(QStringLiteral("BitBtn1"));
        typeText(board.memo(), QStringLiteral(" e mais"));
        // Escape while editing closes the window and discards the typed " e mais".
        board.key(Qt::Key_Escape);
        // The window closes on a later event, so the check is retried.
        QTRY_VERIFY(!board.isOpen());
        QCOMPARE(noticeRows(test.database()), QStringList{QStringLiteral("SALVO")});
        // The lock went with the window.
        Board next(test.database());
        MessageBoxResponder boxes;
        next.click(QStringLiteral("BitBtn1"));
        // No box appears, so the closed window's record lock is gone.
        QVERIFY(boxes.boxes().isEmpty());
        QVERIFY(next.editing());
    }

    void f12WhileViewingDoesNothing_data() { DataTestSupport::addBackendRows(); }
    void f12WhileViewingDoesNothing()
    {
        TERVANE_TEST_DATABASE(test);
        Board board(test.database());
        MessageBoxResponder boxes;
        // F12 with nothing being edited shows no box and keeps the window viewing.
        board.key(Qt::Key_F12);
        QVERIFY(board.viewing());
        QVERIFY(boxes.boxes().isEmpty());
        // Typing into the read-only memo changes neither the memo nor the row.
        typeText(board.memo(), QStringLiteral("X"));
        QCOMPARE(board.memo()->toPlainText(), QString());
        QCOMPARE(noticeRows(test.database()), QStringList{QString()});
    }

    void secondWindowCannotEditMeanwhile_data() { DataTestSupport::addBackendRows(); }
    void secondWindowCannotEditMeanwhile()
    {
        TERVANE_TEST_DATABASE(test);
        Board first(test.database());
        Board second(test.database());
        // Only the active window gets the click and the keys, so each board is activated before it
        // acts.
        first.activate();
        first.click(QStringLiteral("BitBtn1"));
        QVERIFY(first.editing());

        MessageBoxResponder boxes;
        second.activate();
        second.click(QStringLiteral("BitBtn1"));
        // Exactly one box, the in-use text, and the second window stays viewing.
        QCOMPARE(boxes.texts(), QStringList{InUse});
        QVERIFY(second.viewing());

        first.activate();
        first.key(Qt::Key_F12);
        QVERIFY(first.viewing());
        second.activate();
        second.click(QStringLiteral("BitBtn1"));
        // Once the first board has saved, the second can edit and no new box appears, so the count
        // stays at 1.
        QCOMPARE(boxes.boxes().size(), 1);
        QVERIFY(second.editing());
    }

    void anotherWorkstationHoldsTheBoard_data() { DataTestSupport::addBackendRows(); }
    void anotherWorkstationHoldsTheBoard()
    {
        TERVANE_TEST_DATABASE(test);
        QString error;
        QVERIFY2(test.database().insertRow(QStringLiteral("avisos"), {{QStringLiteral("Avisos"), QStringLiteral("A")}}, &error),
                 qPrintable(error));
        QProcess probe;
        // The probe opens the same data location and holds the notice row's record lock until its
        // standard input closes.
        probe.start(builtProgram(QStringLiteral("tests/app/agenda/tervane-avisosprobe")),
                    DataTestSupport::locationArguments(test.settings()));
        QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
        QElapsedTimer deadline;
        deadline.start();
        // Waits up to 30 seconds, in 1-second steps, for the probe's first line, and stops early
        // if the probe exits.
        while (!probe.canReadLine() && probe.state() == QProcess::Running && deadline.elapsed() < 30000)
            probe.waitForReadyRead(1000);
        // On failure, the probe's error output becomes the message.
        QVERIFY2(probe.readLine().trimmed() == "editing", probe.readAllStandardError().constData());

        Board board(test.database());
        MessageBoxResponder boxes;
        board.click(QStringLiteral("BitBtn1"));
        QCOMPARE(boxes.texts(), QStringList{InUse});
        QVERIFY(board.viewing());

        // Closing the probe's standard input ends its read loop, so it exits and releases the
        // lock.
        probe.closeWriteChannel();
        QVERIFY(probe.waitForFinished(30000));
        board.click(QStringLiteral("BitBtn1"));
        QCOMPARE(boxes.boxes().size(), 1);
        QVERIFY(board.editing());
    }
};

QTEST_MAIN(TestAvisos)
#include "tst_avisos.moc"
