// Every window the user can open so far, at the size it opens with inside a 1366 x 768 main frame: no
// caption, label, column title or button text may be cut.
#include "backup/UBkp.h"
#include "data/Database.h"
#include "data/TableCursor.h"
#include "frame/AppContext.h"
#include "frame/UConfiguracoes.h"
#include "frame/UTervane.h"
#include "frame/Unit10.h"
#include "frame/Unit13.h"
#include "kit/MessageBoxes.h"
#include "kit/Translations.h"
#include "maintenance/UTabrixTabelas.h"
#include "patients/PatientWindows.h"
#include "patients/Unit2.h"
#include "reportengine/PreviewWindow.h"
#include "reports/PrintProcedure.h"
#include "reports/ReportWindows.h"
#include "support/DataTestSupport.h"
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Kit;
using namespace Data;

namespace {

bool addPatients(Database &database, QString *error)
{
    TableCursor clientes(database, QStringLiteral("Clientes"));
    // If the table can't be opened, error is filled and no row is inserted.
    if (!clientes.open()) {
        *error = clientes.lastError().text;
        return false;
    }
    const QStringList names = {QStringLiteral("MARIA APARECIDA DOS SANTOS FIGUEIREDO"), QStringLiteral("JOSÉ CARLOS")};
    for (const QString &name : names) {
        // The && chain short-circuits: insert, each setValue and post run in order, and the first
        // one that returns false skips the rest.
        const bool posted = clientes.insert() && clientes.setValue(QStringLiteral("Cliente"), name)
                            && clientes.setValue(QStringLiteral("Tel1"), QStringLiteral("(21) 2622-1234"))
                            && clientes.setValue(QStringLiteral("Endereco"), QStringLiteral("AVENIDA ALMIRANTE ARI PARREIRAS"))
                            && clientes.post();
        if (!posted) {
            *error = clientes.lastError().text;
            return false;
        }
    }
    return true;
}

// Gathers what counts as open: the widget inside each MDI frame of the main window, plus every
// visible top-level widget. Because the result is a set, a window found both ways appears once.
// Comparing a snapshot taken before an action with one taken after shows what the action opened.
QSet<QWidget *> openWindows(const TFormTervane &mainWindow)
{
    QSet<QWidget *> open;
    // Frames are collected whether visible or not; callers do the visibility check themselves.
    for (QMdiSubWindow *frame : mainWindow.mdiArea()->subWindowList())
        open.insert(frame->widget());
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            open.insert(window);
    }
    return open;
}

} // namespace

class tst_DefaultSizes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void menuWindowOpensWithNothingCut_data();
    void menuWindowOpensWithNothingCut();
    void mainAndLoginWindowsShowEverything();
    void registryAndPostalCodesShowEverything();
    void previewShowsEveryButton();
    void maintenanceAndBackupWindowsShowEverything();

private:
    // The main window as the program builds it, logged in with every item enabled.
    void openMainWindow();
    // The window the action opened: a new frame of the main window, or a new top-level window.
    QWidget *windowOpenedBy(QAction *item);
    // Fails the running test unless the window's top-level is exposed and WindowChecks::cutTexts
    // reports nothing. The failure message is the window title followed by one cut text per line.
    void expectNothingCut(QWidget *window);

    std::unique_ptr<TestDatabase> m_test;
    // Destroyed before m_test in cleanup, so the window never outlives the database it was built
    // on.
    std::unique_ptr<TFormTervane> m_main;
};

// In Portuguese, as the programs run: translated standard texts are often longer than the English ones.
void tst_DefaultSizes::initTestCase()
{
    Translations::install();
}

void tst_DefaultSizes::init()
{
    // Each test gets a fresh SQLite database holding the two patients. It is made current before
    // the main window is built, so openers that read Database::current see it.
    m_test = std::make_unique<TestDatabase>(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(m_test->create(&error), qPrintable(error));
    QVERIFY2(addPatients(m_test->database(), &error), qPrintable(error));
    Database::setCurrent(&m_test->database());
    openMainWindow();
}

void tst_DefaultSizes::cleanup()
{
    // This is the reverse of init: window first, then the current pointer, then the database. The
    // current pointer therefore never refers to a freed database.
    m_main.reset();
    Database::setCurrent(nullptr);
    m_test.reset();
}

void tst_DefaultSizes::openMainWindow()
{
    m_main = std::make_unique<TFormTervane>();
    m_main->setItemOpener(QStringLiteral("Usurios1"), [](TFormTervane *owner) { return new TFormUsr(*Database::current(), owner); });
    // The settings window opens itself and the opener returns nullptr. windowOpenedBy still finds
    // it by comparing the open windows before and after the trigger.
    m_main->setItemOpener(QStringLiteral("Configuracoes1"), [](TFormTervane *owner) -> QWidget * {
        (new TFormConfiguracoes(owner))->open();
        return nullptr;
    });
    PatientWindows::install(m_main.get());
    ReportWindows::install(m_main.get());
    // This runs after both installs, so the actions they add are enabled too.
    for (QAction *item : m_main->findChildren<QAction *>())
        item->setEnabled(true);
    // The window is resized before show, so its first layout already has the checked size.
    m_main->resize(1366, 768);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

QWidget *tst_DefaultSizes::windowOpenedBy(QAction *item)
{
    // A window counts as opened only if it is new, is not the main window, and is visible.
    // qWaitFor keeps polling while processing events until one appears or it times out, and on a
    // timeout the result is nullptr. If several new windows appear, the last one met in the set's
    // iteration is taken.
    const QSet<QWidget *> before = openWindows(*m_main);
    item->trigger();
    QWidget *opened = nullptr;
    const bool found = QTest::qWaitFor([&] {
        for (QWidget *window : openWindows(*m_main)) {
            if (!before.contains(window) && window != m_main.get() && window->isVisible())
                opened = window;
        }
        return opened != nullptr;
    });
    return found ? opened : nullptr;
}

void tst_DefaultSizes::expectNothingCut(QWidget *window)
{
    QVERIFY(window);
    // window() is used so that a widget inside an MDI frame waits on the top-level window that
    // actually gets exposed.
    QVERIFY(QTest::qWaitForWindowExposed(window->window()));
    QTest::qWait(10); // layouts settle on the first events after showing
    const QStringList cut = WindowChecks::cutTexts(window);
    QVERIFY2(cut.isEmpty(), qPrintable(window->windowTitle() + QStringLiteral(":\n") + cut.join(u'\n')));
}

void tst_DefaultSizes::menuWindowOpensWithNothingCut_data()
{
    // Each row gives the objectName of a main-window QAction; the row tag is only a readable
    // label.
    QTest::addColumn<QString>("item");
    QTest::newRow("Pacientes") << QStringLiteral("Clientes1");
    QTest::newRow("Usuários") << QStringLiteral("Usurios1");
    QTest::newRow("Configurações") << QStringLiteral("Configuracoes1");
    QTest::newRow("Relação de pacientes") << QStringLiteral("Relaodeclientes1");
    QTest::newRow("Exportar e-mails") << QStringLiteral("Exportaremails1");
    QTest::newRow("Aniversariantes") << QStringLiteral("Aniversariantes1");
    QTest::newRow("Pacientes novos") << QStringLiteral("Clientesnovos1");
    QTest::newRow("Pacientes inativos") << QStringLiteral("Clientesinativos1");
    QTest::newRow("Calendário") << QStringLiteral("Calendrio1");
    QTest::newRow("Sobre") << QStringLiteral("Sobre1");
}

void tst_DefaultSizes::menuWindowOpensWithNothingCut()
{
    QFETCH(QString, item);
    MessageBoxResponder boxes;
    QAction *action = m_main->findChild<QAction *>(item);
    QVERIFY(action);
    QWidget *window = windowOpenedBy(action);
    expectNothingCut(window);
    // Its keys work at once: the focus is on one of its controls.
    QTRY_VERIFY2(window->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing")));
    // Only the users window has the GridAcessos table, whose cells must not be cut either.
    if (auto users = qobject_cast<TFormUsr *>(window)) {
        const QStringList cut = WindowChecks::cutCells(users->findChild<QTableView *>(QStringLiteral("GridAcessos")));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }
    // Whatever the responder recorded while the window opened fails the row, with the texts joined
    // by |.
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u'|')));
}

void tst_DefaultSizes::mainAndLoginWindowsShowEverything()
{
    MessageBoxResponder boxes;
    // The main window is checked at its 1366 x 768 size first, then the login window it opens from
    // the factory set on the next line.
    expectNothingCut(m_main.get());
    m_main->setLoginWindowFactory([](TFormTervane *owner) { return new TFormSenha(*Database::current(), owner); });
    expectNothingCut(m_main->openLoginWindow());
}

void tst_DefaultSizes::registryAndPostalCodesShowEverything()
{
    MessageBoxResponder boxes;
    QWidget *search = windowOpenedBy(m_main->findChild<QAction *>(QStringLiteral("Clientes1")));
    QVERIFY(search);
    auto grid = search->findChild<QTableView *>(QStringLiteral("GridClientes"));
    // The grid gets focus first so that the Return key reaches it; Return on the grid opens the
    // patient registry, which is then found as a descendant of the main window.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    // With QPointer, a registry that has already closed reads as null, and expectNothingCut fails
    // on QVERIFY instead of touching a deleted widget.
    QPointer<TFormCli> registry = m_main->findChild<TFormCli *>();
    expectNothingCut(registry);

    // There is no wait here: the postal-code window must be open as soon as the click returns,
    // otherwise postalCodes stays null and the check fails.
    const QSet<QWidget *> before = openWindows(*m_main);
    QTest::mouseClick(registry->findChild<QAbstractButton *>(QStringLiteral("btCEP")), Qt::LeftButton);
    QWidget *postalCodes = nullptr;
    for (QWidget *window : openWindows(*m_main)) {
        if (!before.contains(window) && window != m_main.get())
            postalCodes = window;
    }
    expectNothingCut(postalCodes);
}

void tst_DefaultSizes::previewShowsEveryButton()
{
    MessageBoxResponder boxes;
    QWidget *filter = windowOpenedBy(m_main->findChild<QAction *>(QStringLiteral("Relaodeclientes1")));
    QVERIFY(filter);
    bool shown = false;
    {
        // While the scope lives, the preview that the print procedure would show is handed to this
        // lambda, which shows it, checks it, and records that it ran. The block ends the scope
        // right after the click.
        const PrintProcedure::ScopedModalShow show([&](Reports::PreviewWindow &preview) {
            preview.show();
            expectNothingCut(&preview);
            shown = true;
        });
        QTest::mouseClick(filter->findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    }
    // Fails if clicking BitBtn1 never reached the preview.
    QVERIFY(shown);
}

// The windows of Tabrix and Custor, each its program's only window, at the size they open with.
void tst_DefaultSizes::maintenanceAndBackupWindowsShowEverything()
{
    // Both windows are built on their own, not through the main window; cutTextsWhenShown shows
    // each one and returns its cut texts.
    MessageBoxResponder boxes;
    TFormTabrix maintenance;
    QStringList cut = WindowChecks::cutTextsWhenShown(&maintenance);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    TFormBkp backup;
    cut = WindowChecks::cutTextsWhenShown(&backup);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

QTEST_MAIN(tst_DefaultSizes)
#include "tst_defaultsizes.moc"
