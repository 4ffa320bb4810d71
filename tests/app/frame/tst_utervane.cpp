/*
 * Qt Test suite for the main window TFormTervane. It checks the caption, menu tree, toolbar,
 * status bar, clock panels, how rights enable items and buttons, exit confirmation, log-off login
 * windows and per-item openers. Helpers in the anonymous namespace walk the menu bar by index
 * paths and report enabled items as dotted strings such as "3.7", so tests compare plain string
 * lists. Each test builds its own window. Tests that expect the window to delete itself create it
 * on the heap and watch it through a QPointer. Clock state set by one test is cleared by cleanup
 * after every test.
 */
#include "frame/AppContext.h"
#include "kit/BalloonHint.h"
#include "kit/Clock.h"
#include "kit/MessageBoxes.h"
#include "frame/UTervane.h"

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Kit;

using Path = QList<int>;

namespace {
// These are the eight toolbar actions whose state follows the menu rights; btLogOff and btSair are
// left out because they stay enabled. Their order is the order enabledButtons reports, so expected
// lists must follow it.
const QStringList WorkButtons = {QStringLiteral("btBarra1"), QStringLiteral("btBarra2"), QStringLiteral("btBarra3"),
                                 QStringLiteral("btBarra4"), QStringLiteral("btBarra5"), QStringLiteral("btBarra6"),
                                 QStringLiteral("btBarra7"), QStringLiteral("btBarra8")};

// Joins the indices with dots, e.g. {3, 7} gives "3.7" and {1} gives "1"; an empty path gives an
// empty string.
QString pathText(const Path &path)
{
    QStringList parts;
    for (int index : path)
        parts.append(QString::number(index));
    return parts.join(QLatin1Char('.'));
}

// Every item of the menu tree except separators, by index path.
QList<Path> allItemPaths(const QList<QAction *> &items, const Path &prefix = {})
{
    QList<Path> result;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i)->isSeparator())
            continue;
        // The index i counts separators too, so paths match the positions itemAt uses. Sobre is
        // {3, 7} because the separator at 3.6 still takes a slot.
        const Path path = prefix + Path{i};
        result.append(path);
        // The walk is depth-first with each header listed before its sub-items, so results come
        // out as "0", "0.0", "0.1", … in menu order.
        if (items.at(i)->menu())
            result += allItemPaths(items.at(i)->menu()->actions(), path);
    }
    return result;
}

// Log-off and Sair stay enabled in every state, so enabledWorkItems skips them and reports only
// items driven by rights.
bool isAlwaysEnabled(const QAction *item)
{
    return item->objectName() == QLatin1String("Logoff1") || item->objectName() == QLatin1String("Sair1");
}

// Returns the dotted paths of enabled menu items in menu order, minus the always-enabled ones.
// Each path from allItemPaths is turned back into its action through the window's own itemAt.
QStringList enabledWorkItems(const TFormTervane &window)
{
    QStringList result;
    for (const Path &path : allItemPaths(window.menuBar()->actions())) {
        const QAction *item = window.itemAt(path);
        if (item->isEnabled() && !isAlwaysEnabled(item))
            result.append(pathText(path));
    }
    return result;
}

// Looks up each work button by object name and keeps the enabled ones in WorkButtons order; every
// name must resolve to an action.
QStringList enabledButtons(const TFormTervane &window)
{
    QStringList result;
    for (const QString &name : WorkButtons) {
        if (window.findChild<QAction *>(name)->isEnabled())
            result.append(name);
    }
    return result;
}

// Enables every non-separator item through its index path, then syncs the toolbar so the buttons
// match the newly enabled items.
void enableEverything(TFormTervane &window)
{
    for (const Path &path : allItemPaths(window.menuBar()->actions()))
        window.enableItemPath(path);
    window.syncToolbarWithMenu();
}
}

class TestFormTervane : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function, so a time fixed with Clock::setNow never
    // carries over into the next test.
    void cleanup()
    {
        Clock::reset();
    }

    void captionAndContext()
    {
        TFormTervane window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora - Tervane"));
        // Building the window is enough to register it as the application's main window.
        QCOMPARE(AppContext::instance().mainWindow(), &window);
        QVERIFY(window.mdiArea());
        // The MDI area is the central widget; item openers place their forms inside it.
        QCOMPARE(window.centralWidget(), window.mdiArea());
    }

    void programWideSettings()
    {
        TFormTervane window;
        // The test expects the default locale to be pt_BR once the window exists.
        QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
        QVERIFY(BalloonHint::instance());
        auto *sair = window.findChild<QToolButton *>(QStringLiteral("btSair"));
        // Sends a synthetic tooltip request at a point inside btSair; the window should answer it
        // with the BalloonHint balloon.
        QHelpEvent hint(QEvent::ToolTip, QPoint(2, 2), sair->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(sair, &hint);
        QVERIFY(BalloonHint::instance()->balloon() && BalloonHint::instance()->balloon()->isVisible());
        // Hides the balloon so it does not stay visible into later tests.
        BalloonHint::instance()->hideHint();
    }

    // Each row gives a full index path, the expected object name and the caption; an empty name
    // marks a separator.
    void menuTree_data()
    {
        QTest::addColumn<Path>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");

        const struct
        {
            Path path;
            const char *name;
            const char *caption;
        } rows[] = {
            {{0}, "Cadastros1", "Cadastros"},
            {{0, 0}, "Clientes1", "Pacientes"},
            {{0, 1}, "Medicamentos1", "Produtos"},
            {{0, 2}, "Mdicos1", "Profissionais de saúde"},
            {{0, 3}, "", ""},
            {{0, 4}, "Usurios1", "Usuários"},
            {{1}, "Agenda1", "Agenda"},
            {{2}, "Relatrios1", "Relatórios"},
            {{2, 0}, "Aniversariantes1", "Aniversariantes"},
            {{2, 1}, "Clientesnovos1", "Pacientes novos"},
            {{2, 2}, "Clientesinativos1", "Pacientes inativos"},
            {{2, 3}, "Prximacompra1", "Próxima compra"},
            {{2, 4}, "Relaodeclientes1", "Relação de pacientes"},
            {{3}, "Ferramentas1", "Ferramentas"},
            {{3, 0}, "Avisos1", "Avisos"},
            {{3, 1}, "Calculadora1", "Calculadora"},
            {{3, 2}, "Calendrio1", "Calendário"},
            {{3, 3}, "Configuraesregionais1", "Configurações regionais"},
            {{3, 4}, "Exportaremails1", "Exportar e-mail´s (Outlook express)"},
            {{3, 5}, "Configuraesdevdeo1", "Propriedades de vídeo"},
            {{3, 6}, "", ""},
            {{3, 7}, "Sobre1", "Sobre"},
            {{3, 8}, "Configuracoes1", "Configurações"},
            {{4}, "Logoff1", "Log-off"},
            {{5}, "Sair1", "Sair"},
        };
        for (const auto &row : rows) {
            // Row labels read like "0.4 Usurios1" or "0.3 separator", so a failing row names its
            // position.
            const QString label = pathText(row.path) + QLatin1Char(' ')
                                  + (*row.name ? QString::fromUtf8(row.name) : QStringLiteral("separator"));
            QTest::newRow(qPrintable(label)) << row.path << QString::fromUtf8(row.name) << QString::fromUtf8(row.caption);
        }
    }

    void menuTree()
    {
        QFETCH(Path, path);
        QFETCH(QString, name);
        QFETCH(QString, caption);

        TFormTervane window;
        QCOMPARE(window.menuBar()->objectName(), QStringLiteral("MenuPrinc"));
        // itemAt resolves the index path through the menu bar and submenus, counting separators.
        QAction *item = window.itemAt(path);
        QVERIFY(item);
        if (name.isEmpty()) {
            QVERIFY(item->isSeparator());
            return;
        }
        QCOMPARE(item->objectName(), name);
        QCOMPARE(item->text(), caption);
        // Looking the name up across the whole window must land on this same action, so no other
        // child takes the name first.
        QCOMPARE(window.findChild<QAction *>(name), item);
    }

    // With menuTree covering every listed slot, these counts prove the tree holds no extra items.
    void menuHasNothingElse()
    {
        TFormTervane window;
        QCOMPARE(window.menuBar()->actions().size(), 6);
        QCOMPARE(window.itemAt({0})->menu()->actions().size(), 5);
        QCOMPARE(window.itemAt({2})->menu()->actions().size(), 5);
        QCOMPARE(window.itemAt({3})->menu()->actions().size(), 9);
        // Agenda is a plain top-level item with no submenu.
        QVERIFY(!window.itemAt({1})->menu());
        // itemAt returns null for an index past the end, a sub-index under a plain item, a
        // negative index and an empty path.
        QCOMPARE(window.itemAt({6}), nullptr);
        QCOMPARE(window.itemAt({0, 5}), nullptr);
        QCOMPARE(window.itemAt({1, 0}), nullptr);
        QCOMPARE(window.itemAt({-1}), nullptr);
        QCOMPARE(window.itemAt({}), nullptr);
    }

    void toolBar()
    {
        TFormTervane window;
        auto *barra = window.findChild<QToolBar *>(QStringLiteral("Barra"));
        QVERIFY(barra);
        // "|" stands for a separator in the expected names, with an empty hint in the matching
        // slot.
        const QStringList expectedNames = {"btBarra1", "btBarra2", "btBarra3", "|", "btBarra4", "|", "btBarra5",
                                           "btBarra6", "btBarra7", "btBarra8", "btLogOff", "|", "btSair"};
        const QStringList expectedHints = {"Cadastro de pacientes", "Cadastro de produtos", "Profissionais de saúde",
                                           "", "Agenda de visitas", "", "Quadro de avisos", "Calculadora",
                                           "Calendário", "Acessa o site de Tervane", "Trocar de usuário", "",
                                           "Fechar o programa"};
        QStringList names;
        QStringList hints;
        for (QAction *action : barra->actions()) {
            names.append(action->isSeparator() ? QStringLiteral("|") : action->objectName());
            hints.append(action->isSeparator() ? QString() : action->toolTip());
            if (action->isSeparator())
                continue;
            // widgetForAction gives the tool button the toolbar made for the action. Its name and
            // accessible name are expected to be copied from the action, and it shows only the
            // icon.
            auto *button = qobject_cast<QToolButton *>(barra->widgetForAction(action));
            QVERIFY(button);
            QCOMPARE(button->objectName(), action->objectName());
            QCOMPARE(button->accessibleName(), action->toolTip());
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QVERIFY(!action->icon().isNull());
        }
        QCOMPARE(names, expectedNames);
        QCOMPARE(hints, expectedHints);
    }

    void everyControlHasAnAccessibleName()
    {
        TFormTervane window;
        for (const QWidget *control : window.findChildren<QWidget *>()) {
            // Unnamed widgets and Qt's internal "qt_" children are skipped; QVERIFY2 prints the
            // name of any named control that lacks an accessible name.
            if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
        // A submenu is named after its item plus "Menu" and takes the caption as its accessible
        // name.
        QCOMPARE(window.findChild<QMenu *>(QStringLiteral("Relatrios1Menu"))->accessibleName(),
                 QStringLiteral("Relatórios"));
        QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("btBarra8"))->accessibleName(),
                 QStringLiteral("Acessa o site de Tervane"));
    }

    void statusBarPanels()
    {
        TFormTervane window;
        QVERIFY(window.statusBar()->objectName() == QStringLiteral("BarraStatus"));
        // The status bar holds four labels, Painel1 to Painel4.
        for (int i = 1; i <= 4; ++i)
            QVERIFY(window.statusBar()->findChild<QLabel *>(QStringLiteral("Painel%1").arg(i)));
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("Painel1"))->text().isEmpty());
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("Painel2"))->text().isEmpty());
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Painel3"))->alignment(), Qt::AlignCenter);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Painel4"))->alignment(), Qt::AlignCenter);
        // Timer1 fires once a second and is already running when the constructor returns.
        auto *timer = window.findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(timer->isActive());
    }

    void clockTickWritesDateAndTime()
    {
        TFormTervane window;
        // The time is fixed through Clock, and Timer1Timer is called directly instead of waiting
        // for the timer.
        Clock::setNow(QDateTime(QDate(2024, 3, 7), QTime(10, 11, 12)));
        window.Timer1Timer();
        // The date goes to Painel3 as dd/MM/yyyy and the time to Painel4 as zero-padded HH:mm:ss.
        // The second case turns 23:59:5 into "23:59:05".
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Painel3"))->text(), QStringLiteral("07/03/2024"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Painel4"))->text(), QStringLiteral("10:11:12"));

        Clock::setNow(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 5)));
        window.Timer1Timer();
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Painel3"))->text(), QStringLiteral("31/12/2025"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Painel4"))->text(), QStringLiteral("23:59:05"));
    }

    void startsLoggedOut()
    {
        TFormTervane window;
        // A fresh window grants no rights: no work item and no work button is enabled.
        QCOMPARE(enabledWorkItems(window), QStringList());
        QCOMPARE(enabledButtons(window), QStringList());
        // The menu and toolbar forms of Log-off and Sair start enabled.
        for (const char *name : {"Logoff1", "Sair1", "btLogOff", "btSair"})
            QVERIFY2(window.findChild<QAction *>(QLatin1String(name))->isEnabled(), name);
    }

    // enableItemPath takes a five-slot path padded with -1. It enables every item it walks
    // through, header included, and stops at the first -1 or at an index that does not exist. For
    // example, {3, -1, 2} stops after 3. {0, 9} enables header 0 but finds no 0.9. {0, 1, 0}
    // enables 0 and 0.1 and ignores the extra index because Produtos has no submenu.
    void enableItemPath_data()
    {
        QTest::addColumn<Path>("path");
        QTest::addColumn<QStringList>("enabled");

        QTest::newRow("Pacientes enables its header") << Path{0, 0, -1, -1, -1} << QStringList{"0", "0.0"};
        QTest::newRow("Sobre past a separator") << Path{3, 7, -1, -1, -1} << QStringList{"3", "3.7"};
        QTest::newRow("Agenda is a top-level item") << Path{1, -1, -1, -1, -1} << QStringList{"1"};
        QTest::newRow("header without sub-item") << Path{2, -1, -1, -1, -1} << QStringList{"2"};
        QTest::newRow("walk stops at the first -1") << Path{3, -1, 2, -1, -1} << QStringList{"3"};
        QTest::newRow("no top-level item") << Path{-1, 0, -1, -1, -1} << QStringList();
        QTest::newRow("top-level index out of range") << Path{9, 0, -1, -1, -1} << QStringList();
        QTest::newRow("sub-item out of range") << Path{0, 9, -1, -1, -1} << QStringList{"0"};
        QTest::newRow("deeper than the tree") << Path{0, 1, 0, -1, -1} << QStringList{"0", "0.1"};
        QTest::newRow("sub-item of a plain item") << Path{1, 0, -1, -1, -1} << QStringList{"1"};
    }

    void enableItemPath()
    {
        QFETCH(Path, path);
        QFETCH(QStringList, enabled);

        TFormTervane window;
        window.enableItemPath(path);
        // Only the menu is checked here, since the toolbar is not synced.
        QCOMPARE(enabledWorkItems(window), enabled);
    }

    void disableWorkItemsFollowsTheOptions()
    {
        TFormTervane window;
        // Starts with every item and every work button enabled, so the test can show which ones
        // the call turns off.
        enableEverything(window);
        QCOMPARE(enabledButtons(window), WorkButtons);

        // Each path disables the items on its walk. {2, -1, 4} turns off only header 2, and {0,
        // 12} only header 0. {-1, 3} and {8, 0} match nothing. {4} and {5} point at Log-off and
        // Sair, which stay enabled.
        window.disableWorkItems({{0, 0, -1, -1, -1}, {1, -1, -1, -1, -1}, {3, 7, -1, -1, -1}, {2, -1, 4, -1, -1},
                                 {-1, 3, -1, -1, -1}, {8, 0, -1, -1, -1}, {0, 12, -1, -1, -1},
                                 {4, -1, -1, -1, -1}, {5, -1, -1, -1, -1}});

        QStringList stillEnabled;
        for (const Path &path : allItemPaths(window.menuBar()->actions()))
            stillEnabled.append(pathText(path));
        // Disabling a header leaves its other sub-items enabled; for example, 0.1 to 0.4 stay on
        // after 0 and 0.0 go off.
        for (const char *gone : {"0", "0.0", "1", "3", "3.7", "2"})
            stillEnabled.removeAll(QLatin1String(gone));
        // Log-off and Sair are removed because enabledWorkItems never lists them, not because they
        // were disabled.
        stillEnabled.removeAll(QStringLiteral("4"));
        stillEnabled.removeAll(QStringLiteral("5"));
        QCOMPARE(enabledWorkItems(window), stillEnabled);
        // Every work button, btBarra8 included, is expected off after the call, even where its
        // menu item (such as 0.1) is still enabled.
        QCOMPARE(enabledButtons(window), QStringList());
        QVERIFY(window.findChild<QAction *>(QStringLiteral("Logoff1"))->isEnabled());
        QVERIFY(window.findChild<QAction *>(QStringLiteral("Sair1"))->isEnabled());
        QVERIFY(window.findChild<QAction *>(QStringLiteral("btLogOff"))->isEnabled());
        QVERIFY(window.findChild<QAction *>(QStringLiteral("btSair"))->isEnabled());
    }

    // The rows pin the button-to-item map: btBarra1–3 follow 0.0–0.2, btBarra4 follows 1, and
    // btBarra5–7 follow 3.0–3.2. btBarra8 is enabled by every sync.
    void toolbarFollowsItems_data()
    {
        QTest::addColumn<QList<Path>>("granted");
        QTest::addColumn<QStringList>("buttons");

        QTest::newRow("no rights: only the web site") << QList<Path>() << QStringList{"btBarra8"};
        QTest::newRow("Pacientes") << QList<Path>{{0, 0}} << QStringList{"btBarra1", "btBarra8"};
        QTest::newRow("Produtos") << QList<Path>{{0, 1}} << QStringList{"btBarra2", "btBarra8"};
        QTest::newRow("Profissionais") << QList<Path>{{0, 2}} << QStringList{"btBarra3", "btBarra8"};
        QTest::newRow("Agenda") << QList<Path>{{1}} << QStringList{"btBarra4", "btBarra8"};
        QTest::newRow("Avisos") << QList<Path>{{3, 0}} << QStringList{"btBarra5", "btBarra8"};
        QTest::newRow("Calculadora") << QList<Path>{{3, 1}} << QStringList{"btBarra6", "btBarra8"};
        QTest::newRow("Calendario") << QList<Path>{{3, 2}} << QStringList{"btBarra7", "btBarra8"};
        // Enabling only headers, or an item such as Sobre that has no button, turns on nothing but
        // btBarra8.
        QTest::newRow("header alone enables no button") << QList<Path>{{0}, {3}, {3, 7}} << QStringList{"btBarra8"};
        QTest::newRow("several") << QList<Path>{{0, 0}, {1}, {3, 2}}
                                 << QStringList{"btBarra1", "btBarra4", "btBarra7", "btBarra8"};
    }

    void toolbarFollowsItems()
    {
        QFETCH(QList<Path>, granted);
        QFETCH(QStringList, buttons);

        TFormTervane window;
        // Short paths without -1 padding work too; the walk ends where the path ends, so {0, 0}
        // enables 0 and 0.0.
        for (const Path &path : granted)
            window.enableItemPath(path);
        window.syncToolbarWithMenu();
        QCOMPARE(enabledButtons(window), buttons);
    }

    void sair_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("answerYes");

        // Sair can be reached through the menu action or the toolbar button, and each is tried
        // with both answers.
        QTest::newRow("menu, No") << QStringLiteral("Sair1") << false;
        QTest::newRow("menu, Yes") << QStringLiteral("Sair1") << true;
        QTest::newRow("button, No") << QStringLiteral("btSair") << false;
        QTest::newRow("button, Yes") << QStringLiteral("btSair") << true;
    }

    void sair()
    {
        QFETCH(QString, control);
        QFETCH(bool, answerYes);

        // The responder records each message box and answers it with the queued button instead of
        // blocking.
        MessageBoxResponder responder;
        responder.enqueue(answerYes ? QMessageBox::Yes : QMessageBox::No);
        // The window is on the heap and watched by a QPointer because answering Yes must delete
        // it.
        QPointer<TFormTervane> window = new TFormTervane;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // btSair has a QToolButton and is clicked with the mouse; Sair1 only has a menu action, so
        // it is triggered.
        if (auto *button = window->findChild<QToolButton *>(control))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            window->findChild<QAction *>(control)->trigger();

        QCOMPARE(responder.boxes().size(), 1);
        QCOMPARE(responder.last().text, QStringLiteral("Deseja sair do sistema ?"));
        QCOMPARE(responder.last().caption, QStringLiteral("Confirmação"));
        // Runs pending deleteLater calls now, so the QPointer shows whether the window was
        // deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (answerYes) {
            QVERIFY(window.isNull());
        } else {
            QVERIFY(window);
            QVERIFY(window->isVisible());
            // On No the window survives and the test still owns it, so it frees it here.
            delete window;
        }
    }

    void titleBarCloseDoesNotAsk()
    {
        MessageBoxResponder responder;
        QPointer<TFormTervane> window = new TFormTervane;
        window->show();
        // Closing from the title bar is accepted without a confirmation box, and the window is
        // deleted once deferred deletes run.
        QVERIFY(window->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QCOMPARE(responder.boxes().size(), 0);
    }

    // With no login window factory set, log-off only takes every right away, and openLoginWindow
    // returns null.
    void logoffWithoutLoginWindowTakesTheRightsAway()
    {
        TFormTervane window;
        enableEverything(window);
        window.findChild<QAction *>(QStringLiteral("Logoff1"))->trigger();
        QCOMPARE(enabledWorkItems(window), QStringList());
        QCOMPARE(enabledButtons(window), QStringList());
        QCOMPARE(window.openLoginWindow(), nullptr);
    }

    void logoffOpensOneLoginWindowAtATime()
    {
        TFormTervane window;
        int created = 0;
        // The factory gets the main window as owner; the counter shows how many login windows were
        // built. WA_DeleteOnClose lets closing the window free it.
        window.setLoginWindowFactory([&](TFormTervane *owner) {
            ++created;
            auto *login = new QWidget(owner, Qt::Tool);
            login->setAttribute(Qt::WA_DeleteOnClose);
            return login;
        });
        window.show();

        window.findChild<QAction *>(QStringLiteral("btLogOff"))->trigger();
        QCOMPARE(created, 1);
        QPointer<QWidget> first = window.loginWindow();
        QVERIFY(first && first->isVisible());

        // While the first login window is alive, further log-offs from the menu or the button
        // build no new one.
        window.findChild<QAction *>(QStringLiteral("Logoff1"))->trigger();
        window.findChild<QAction *>(QStringLiteral("btLogOff"))->trigger();
        QCOMPARE(created, 1);

        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        // Once the first login window is deleted, the next log-off builds a second one.
        window.findChild<QAction *>(QStringLiteral("Logoff1"))->trigger();
        QCOMPARE(created, 2);
        QVERIFY(window.loginWindow() && window.loginWindow()->isVisible());
    }

    void calendarOpensANewWindowEachTime()
    {
        TFormTervane window;
        // Enabling 3.2 and syncing turns on both Calendrio1 and btBarra7.
        window.enableItemPath({3, 2});
        window.syncToolbarWithMenu();
        window.findChild<QAction *>(QStringLiteral("Calendrio1"))->trigger();
        window.findChild<QAction *>(QStringLiteral("btBarra7"))->trigger();
        // Each trigger creates its own FormCalendario child, so two triggers leave two visible
        // calendars.
        const auto calendars = window.findChildren<QWidget *>(QStringLiteral("FormCalendario"));
        QCOMPARE(calendars.size(), 2);
        for (QWidget *calendar : calendars)
            QVERIFY(calendar->isVisible());
    }

    void itemOpenerOpensANewMdiChildEachTime()
    {
        TFormTervane window;
        enableEverything(window);
        int opened = 0;
        // Only Clientes1 gets an opener. btBarra1 runs the same opener through its item, and
        // btBarra2 has none, so three triggers open two forms.
        window.setItemOpener(QStringLiteral("Clientes1"), [&](TFormTervane *owner) {
            ++opened;
            auto *opener = new QWidget(owner);
            opener->setObjectName(QStringLiteral("Opened%1").arg(opened));
            opener->setAttribute(Qt::WA_DeleteOnClose);
            return opener;
        });
        window.show();

        window.findChild<QAction *>(QStringLiteral("Clientes1"))->trigger();
        window.findChild<QAction *>(QStringLiteral("btBarra1"))->trigger();
        window.findChild<QAction *>(QStringLiteral("btBarra2"))->trigger();
        QCOMPARE(opened, 2);
        // Each form returned by an opener is wrapped in its own MDI subwindow, listed here in
        // creation order.
        const QList<QMdiSubWindow *> children = window.mdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(children.size(), 2);
        QCOMPARE(children.at(0)->widget()->objectName(), QStringLiteral("Opened1"));
        QCOMPARE(children.at(1)->widget()->objectName(), QStringLiteral("Opened2"));
        QVERIFY(children.at(0)->widget()->isVisible());

        QPointer<QWidget> first = children.at(0)->widget();
        // Closing the subwindow deletes the form through WA_DeleteOnClose once deferred deletes
        // run, leaving one subwindow.
        children.at(0)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    }

    void itemOpenerThatShowsItsOwnWindow()
    {
        TFormTervane window;
        enableEverything(window);
        QStringList calls;
        window.setItemOpener(QStringLiteral("Configuracoes1"), [&](TFormTervane *owner) {
            calls.append(QStringLiteral("first"));
            return new QWidget(owner);
        });
        // The newest opener replaces the older one; a modal window is shown by its opener, which returns nothing.
        window.setItemOpener(QStringLiteral("Configuracoes1"), [&](TFormTervane *owner) {
            // The opener is expected to receive the main window as owner.
            calls.append(owner == &window ? QStringLiteral("modal") : QStringLiteral("wrong owner"));
            return nullptr;
        });
        window.findChild<QAction *>(QStringLiteral("Configuracoes1"))->trigger();
        QCOMPARE(calls, QStringList{QStringLiteral("modal")});
        // An opener that returns null adds no MDI child.
        QVERIFY(window.mdiArea()->subWindowList().isEmpty());
    }

    void sobreOpensTheAboutBox()
    {
        TFormTervane window;
        // Only the Sobre menu item is enabled, which is enough for its trigger to open the
        // AboutBox child.
        window.enableItemPath({3, 7});
        window.findChild<QAction *>(QStringLiteral("Sobre1"))->trigger();
        auto *about = window.findChild<QWidget *>(QStringLiteral("AboutBox"));
        QVERIFY(about);
        QVERIFY(about->isVisible());
    }
};

// QTEST_MAIN builds the application object and runs every private slot. The moc include supplies
// the meta-object code for a Q_OBJECT class declared inside a .cpp file.
QTEST_MAIN(TestFormTervane)
#include "tst_utervane.moc"
