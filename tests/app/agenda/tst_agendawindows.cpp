/*
 * Opens the agenda and the notice board the way the running program does, through the main frame's
 * menu actions and the patient registry's buttons. The tests check titles, window kinds, hiding of
 * the tool bar and that no text is cut. init builds a fresh SQLite database with one patient,
 * makes it the current database and installs the agenda actions on a shown 1366 x 768 main frame.
 * cleanup tears these down in reverse, so the global context never points at freed objects. Each
 * test keeps a MessageBoxResponder, so any unexpected box fails it.
 */
#include "AgendaTestSupport.h"

#include "agenda/AgendaWindows.h"
#include "agenda/PatientCombo.h"
#include "agenda/UAvisos.h"
#include "agenda/UConsultas.h"
#include "frame/AppContext.h"
#include "frame/UTervane.h"
#include "kit/MessageBoxes.h"
#include "patients/Unit2.h"
#include "support/DataTestSupport.h"
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QToolBar>

using namespace Kit;
using namespace Data;

using namespace AgendaTest;

namespace {

// Fails the calling test when WindowChecks reports text that does not fit, naming the window title
// and every cut text.
void expectNothingCut(QWidget *window)
{
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window->window()));
    QTest::qWait(10); // layouts settle on the first events after showing
    const QStringList cut = WindowChecks::cutTexts(window);
    QVERIFY2(cut.isEmpty(), qPrintable(window->windowTitle() + QStringLiteral(":\n") + cut.join(u'\n')));
}

} // namespace

// The agenda and the notice board as the program opens them: from the main menu, inside a 1366 x 768
// main frame, and from the patient registry.
class TestAgendaWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_test = std::make_unique<TestDatabase>(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(m_test->create(&error), qPrintable(error));
        m_patient = addPatient(m_test->database(), QStringLiteral("MARIA APARECIDA DOS SANTOS FIGUEIREDO"), &error);
        QVERIFY2(m_patient, qPrintable(error));
        // The test database becomes the current one before the main frame and its actions are
        // built.
        Database::setCurrent(&m_test->database());
        m_main = std::make_unique<TFormTervane>();
        AppContext::instance().setMainWindow(m_main.get());
        AgendaWindows::install(m_main.get());
        // Every action is enabled, so that triggering a menu item does not depend on the frame's
        // own enabling of its items.
        for (QAction *item : m_main->findChildren<QAction *>())
            item->setEnabled(true);
        m_main->resize(1366, 768);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }
    void cleanup()
    {
        // The frame goes first, while the context and the database are still alive. The context's
        // search table and main window are then cleared, so the next test starts without them.
        m_main.reset();
        AppContext::instance().setTbClientes(nullptr);
        AppContext::instance().setMainWindow(nullptr);
        Database::setCurrent(nullptr);
        m_test.reset();
    }

    // Each use of the menu item opens a new agenda; with a search window open its patient is the only one.
    void menuOpensANewAgendaEachTime_data()
    {
        QTest::addColumn<bool>("searchWindow");
        QTest::newRow("no search window: every patient") << false;
        QTest::newRow("search window: its patient only") << true;
    }
    void menuOpensANewAgendaEachTime()
    {
        QFETCH(bool, searchWindow);
        TableCursor search(m_test->database(), QStringLiteral("Clientes"));
        QVERIFY(search.open());
        // With the cursor registered as the search window's table, the agenda takes that cursor's
        // current patient and locks the combo.
        if (searchWindow)
            AppContext::instance().setTbClientes(&search);
        MessageBoxResponder boxes;
        QAction *item = m_main->findChild<QAction *>(QStringLiteral("Agenda1"));
        item->trigger();
        TFormConsultas *agenda = m_main->findChild<TFormConsultas *>();
        QVERIFY(agenda);
        QCOMPARE(agenda->windowTitle(), QStringLiteral("Marcação de Visitas"));
        // An open agenda hides the main frame's tool bar.
        QVERIFY(m_main->barra()->isHidden());
        expectNothingCut(agenda);
        // A second trigger opens another agenda rather than raising the first one.
        item->trigger();
        const QList<TFormConsultas *> agendas = m_main->findChildren<TFormConsultas *>();
        QCOMPARE(agendas.size(), 2);
        auto combo = agenda->findChild<PatientCombo *>(QStringLiteral("ComboPac"));
        QCOMPARE(combo->isEnabled(), !searchWindow);
        QCOMPARE(combo->currentText(),
                 searchWindow ? QStringLiteral("MARIA APARECIDA DOS SANTOS FIGUEIREDO") : QString());
        // Last opened, first closed: each gives the tool bar back as it found it.
        for (TFormConsultas *open : {agendas.last(), agendas.first()}) {
            QPointer<TFormConsultas> alive = open;
            open->setFocus();
            // Escape closes the window, and the QPointer turns null once the window has been
            // deleted.
            QTest::keyClick(open, Qt::Key_Escape);
            // Deletion can come on a later event, so the check is retried until it holds.
            QTRY_VERIFY(!alive);
        }
        QVERIFY(m_main->barra()->isVisible());
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u'|')));
    }

    void menuOpensTheNoticeBoard()
    {
        MessageBoxResponder boxes;
        m_main->findChild<QAction *>(QStringLiteral("Avisos1"))->trigger();
        QPointer<TFormAvisos> board = m_main->findChild<TFormAvisos *>();
        QVERIFY(board);
        // The board is a top-level window that stays on top, not an MDI child of the frame.
        QVERIFY(board->isWindow());
        QVERIFY(board->windowFlags() & Qt::WindowStaysOnTopHint);
        expectNothingCut(board);
        QVERIFY(QTest::qWaitForWindowActive(board));
        // The active board's focus widget receives the key, as it would for a user.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!board);
        QVERIFY(boxes.texts().isEmpty());
    }

    void registryStepsAsideForTheAgenda()
    {
        TableCursor clientes(m_test->database(), QStringLiteral("Clientes"));
        QVERIFY(clientes.open() && !clientes.isEmpty());
        AppContext::instance().setTbClientes(&clientes);
        MessageBoxResponder boxes;
        auto registry = new TFormCli(m_test->database(), &clientes, TFormCli::Opening::CurrentPatient);
        // The registry lives in an MDI sub-window that deletes itself on close, just as when the
        // program opens it.
        QPointer<QMdiSubWindow> registryFrame = m_main->mdiArea()->addSubWindow(registry);
        registryFrame->setAttribute(Qt::WA_DeleteOnClose);
        registry->show();
        QVERIFY(QTest::qWaitForWindowExposed(registry));

        QTest::mouseClick(registry->findChild<QAbstractButton *>(QStringLiteral("btAgenda")), Qt::LeftButton);
        // Opening the agenda from the registry hides the registry's frame. Closing the agenda
        // shows the frame again.
        QVERIFY(!registryFrame->isVisible());
        QPointer<TFormConsultas> agenda = m_main->findChild<TFormConsultas *>();
        QVERIFY(agenda);
        QVERIFY(agenda->isVisible());
        QVERIFY(!agenda->findChild<PatientCombo *>(QStringLiteral("ComboPac"))->isEnabled());
        QTest::mouseClick(agenda->findChild<QAbstractButton *>(QStringLiteral("btFechar")), Qt::LeftButton);
        QTRY_VERIFY(!agenda);
        QVERIFY(registryFrame->isVisible());

        // "(F4)": the board comes on top of the registry, which stays.
        QTest::mouseClick(registry->findChild<QAbstractButton *>(QStringLiteral("btAvisos")), Qt::LeftButton);
        // The board opened from the registry is created as the registry's child.
        QPointer<TFormAvisos> board = registry->findChild<TFormAvisos *>();
        QVERIFY(board);
        QVERIFY(board->isVisible());
        QVERIFY(registryFrame->isVisible());
        board->close();
        QTRY_VERIFY(!board);
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u'|')));
    }

private:
    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<TFormTervane> m_main;
    qint64 m_patient = 0;
};

QTEST_MAIN(TestAgendaWindows)
#include "tst_agendawindows.moc"
