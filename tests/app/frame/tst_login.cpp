/*
 * Drives the login window over a full main window on each database backend. It checks the window's
 * look, the user list, the typing rules, the rights each login turns on in the menus and toolbar,
 * what failed tries, Esc, Cancel and Fechar do, and how stored password hashes are kept or
 * renewed. Each test makes a database current through CurrentDatabase, builds a LoginSession whose
 * factory reads that database, and types into the fields with tryLogin. Enabled menu items and
 * toolbar buttons are read back with enabledWorkItems and enabledButtons and compared with fixed
 * lists. Tests that only log in share one database per backend, filled by addTestUsers; tests that
 * write get their own.
 */
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"
#include "kit/MessageBoxes.h"
#include "data/PasswordHash.h"
#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"
#include "frame/UTervane.h"
#include "frame/Unit10.h"
#include "frame/Unit13.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <sodium.h>

using namespace Kit;
using namespace Data;

namespace {

using Grants = QMap<QString, bool>; // option code -> Ativa

// The one user of a fresh installation; it is also the first entry in the login user list.
const QString Administrator = QStringLiteral("ADMINISTRADOR");
// The administrator's password on a fresh installation, as the "fresh install" row expects.
const QString InitialPassword = QStringLiteral("4827");
// Every test user gets this password. Several rows type it as "ab1c" to show that the check
// ignores case.
const QString OtherPassword = QStringLiteral("AB1C");

// The code and name go into a Users row. Each grants entry becomes one Acessos row whose Ativa is
// the bool.
struct TestUser
{
    const char *code;
    const char *name;
    Grants grants;
};

// The users that the login tests share, each with the password OtherPassword and rights of their own.
const QList<TestUser> TestUsers = {
    {"0002", "MARIA", {{"001", true}}},
    {"0003", "PEDRO", {{"002", true}}},
    {"0004", "SEM DIREITOS", {{"001", false}, {"005", false}, {"011", false}}},
    {"0005", "JOANA", {{"005", true}, {"013", false}, {"017", true}}},
    {"0006", "CARLOS", {{"090", true}, {"012", true}}},
    {"0007", "RITA", {{"091", true}}},
    {"0008", "LUCAS", {{"092", true}}},
    {"0009", "BEATRIZ", {{"018", true}}},
    {"0010", "ZÉLIA", {{"011", true}, {"001", false}}},
    {"0011", "ÁLVARO", {}},
};

// Must list the menu items in the order enabledWorkItems meets them, since it is compared as a
// whole with the result of a login that has every right. Logoff1 and Sair1 are absent because that
// walk skips them.
const QStringList AllWorkItems = {
    "Cadastros1", "Clientes1", "Medicamentos1", "Mdicos1", "Usurios1", "Agenda1", "Relatrios1",
    "Aniversariantes1", "Clientesnovos1", "Clientesinativos1", "Prximacompra1", "Relaodeclientes1",
    "Ferramentas1", "Avisos1", "Calculadora1", "Calendrio1", "Configuraesregionais1", "Exportaremails1",
    "Configuraesdevdeo1", "Sobre1", "Configuracoes1"};
// The toolbar actions, in the order enabledButtons reports them.
const QStringList AllButtons = {"btBarra1", "btBarra2", "btBarra3", "btBarra4",
                                "btBarra5", "btBarra6", "btBarra7", "btBarra8"};

// The login window works on the program's session.
class CurrentDatabase
{
public:
    // Database::current() is read by the login window factory and by the users window opener. Each
    // test declares this before LoginSession, so the session is destroyed first, while the
    // database is still current.
    explicit CurrentDatabase(Database &database) { Database::setCurrent(&database); }
    ~CurrentDatabase() { Database::setCurrent(nullptr); }
};

// Stops at the first failing step and returns false, leaving the remaining values unset. Only a
// failed post is logged, with the cursor's error text; a failed open, insert or setValue returns
// false silently.
bool insertRow(Database &database, const QString &table, const QVariantMap &values)
{
    TableCursor cursor(database, table);
    if (!cursor.open() || !cursor.insert())
        return false;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!cursor.setValue(it.key(), it.value()))
            return false;
    }
    if (cursor.post())
        return true;
    qWarning("%s", qPrintable(cursor.lastError().text));
    return false;
}

// Writes a Users row of type USUARIO with the given hash, then one Acessos row per grant in QMap
// key order. Rows posted before a failing insert stay in the table.
bool addUser(Database &database, const QString &code, const QString &name, const QString &hash,
             const Grants &grants = {})
{
    if (!insertRow(database, "Users", {{"CodUser", code}, {"User", name}, {"Tipo", "USUARIO"}, {"Senha", hash}}))
        return false;
    for (auto it = grants.begin(); it != grants.end(); ++it) {
        if (!insertRow(database, "Acessos", {{"CodUser", code}, {"Opcao", it.key()}, {"Ativa", it.value()}}))
            return false;
    }
    return true;
}

// Path entries beyond the list are filled with -1 through value(level, -1). For example, {3, -1,
// 2} gives N1=3, N2=-1, N3=2, N4=-1, N5=-1.
bool addOption(Database &database, const QString &code, const QList<int> &path)
{
    QVariantMap row{{"Opcao", code}, {"Descricao", QStringLiteral("Teste %1").arg(code)}};
    for (int level = 0; level < 5; ++level)
        row.insert(QStringLiteral("N%1").arg(level + 1), path.value(level, -1));
    return insertRow(database, "Opcoes", row);
}

// A fresh installation plus the test users and two options of their own: "091" addresses the header
// "Relatórios" alone, "092" has a -1 in the middle of its path. No row exists for option "090".
bool addTestUsers(Database &database, QString *error)
{
    // The hash is made once, so every test user stores the same string.
    const QString hash = PasswordHash::make(OtherPassword);
    bool ok = addOption(database, "091", {2, -1}) && addOption(database, "092", {3, -1, 2});
    // The ok && short-circuit means that after the first failure no further user is written, and
    // the error is set.
    for (const TestUser &user : TestUsers)
        ok = ok && addUser(database, user.code, QString::fromUtf8(user.name), hash, user.grants);
    if (!ok)
        *error = QStringLiteral("the test users could not be stored");
    return ok;
}

// Finds the user by exact name through the User ordering. Returns an empty string if the table
// cannot be opened or the name is absent.
QString storedHash(Database &database, const QString &name)
{
    TableCursor users(database, "Users");
    if (!users.open() || !users.setOrderByFields("User") || !users.findKey({name}))
        return {};
    return users.value("Senha").toString();
}

// Depth-first walk over the menu bar in menu order. Submenus are walked even when their header is
// disabled, so an enabled child under a disabled header still appears. Separators and the two
// log-off and exit items are left out.
QStringList enabledWorkItems(const TFormTervane &window)
{
    QStringList result;
    const std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &items) {
        for (const QAction *item : items) {
            if (item->isSeparator())
                continue;
            if (item->isEnabled() && item->objectName() != "Logoff1" && item->objectName() != "Sair1")
                result.append(item->objectName());
            if (item->menu())
                walk(item->menu()->actions());
        }
    };
    walk(window.menuBar()->actions());
    return result;
}

// The toolbar buttons are looked up as QAction objects by name. The result keeps the order of
// AllButtons.
QStringList enabledButtons(const TFormTervane &window)
{
    QStringList result;
    for (const QString &name : AllButtons) {
        if (window.findChild<QAction *>(name)->isEnabled())
            result.append(name);
    }
    return result;
}

// Turns every work item on and syncs the toolbar with the menu. A test can then see the login
// window turn them all off again.
void enableEverything(TFormTervane &window)
{
    for (const QString &name : AllWorkItems)
        window.findChild<QAction *>(name)->setEnabled(true);
    window.syncToolbarWithMenu();
}

// True only if all four actions, the log-off and exit entries in both menu and toolbar, are
// enabled. The tests call this both before a login and after one.
bool alwaysEnabledItemsWork(const TFormTervane &window)
{
    for (const char *name : {"Logoff1", "Sair1", "btLogOff", "btSair"}) {
        if (!window.findChild<QAction *>(QLatin1String(name))->isEnabled())
            return false;
    }
    return true;
}

// A template so it accepts both the login window pointer and the main window pointer.
template<typename Window>
bool isGone(const QPointer<Window> &window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
}

// A main window as the program has it, with the login window installed and shown.
struct LoginSession
{
    // Held by QPointer so that the destructor, and the test where Fechar ends the program, can
    // tell whether the main window is already gone.
    QPointer<TFormTervane> main = new TFormTervane;

    LoginSession()
    {
        // The factory runs whenever the main window opens its login window. It reads
        // Database::current() at that moment, so a CurrentDatabase must already exist.
        main->setLoginWindowFactory([](TFormTervane *owner) { return new TFormSenha(*Database::current(), owner); });
        main->show();
    }
    // data() is null if the program already destroyed the main window, and deleting null does
    // nothing.
    ~LoginSession() { delete main.data(); }

    // login() returns the login window the main window holds now without opening one; openLogin()
    // asks for one to be opened. qobject_cast yields null if the held widget is not a TFormSenha.
    TFormSenha *login() const { return qobject_cast<TFormSenha *>(main->loginWindow()); }
    TFormSenha *openLogin() const { return qobject_cast<TFormSenha *>(main->openLoginWindow()); }
};

QComboBox *edNome(QWidget *login)
{
    return login->findChild<QComboBox *>("edNome");
}

QLineEdit *edSenha(QWidget *login)
{
    // The password field's object name starts with a capital E, unlike "edNome".
    return login->findChild<QLineEdit *>("EdSenha");
}

QPushButton *button(QWidget *login, const char *name)
{
    return login->findChild<QPushButton *>(QLatin1String(name));
}

// Types both fields as a user does and presses "O&k".
void tryLogin(QWidget *login, const QString &name, const QString &password)
{
    // Both fields are cleared first, so a second try replaces the earlier text instead of
    // appending to it.
    edNome(login)->lineEdit()->clear();
    typeText(edNome(login)->lineEdit(), name);
    edSenha(login)->clear();
    typeText(edSenha(login), password);
    QTest::mouseClick(button(login, "BitBtn1"), Qt::LeftButton);
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Adds one row per database backend.
    void windowShowsItselfWithTheSortedUsers_data() { DataTestSupport::addBackendRows(); }
    void windowShowsItselfWithTheSortedUsers()
    {
        TERVANE_SHARED_DATABASE(database, m_shared);
        CurrentDatabase current(*database);
        LoginSession session;
        QPointer<TFormSenha> login = session.openLogin();
        QVERIFY(login);
        QVERIFY(login->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(login));

        QCOMPARE(login->windowTitle(), QStringLiteral("Bem vindo ao sistema!"));
        QCOMPARE(login->parentWidget(), session.main.data());
        QVERIFY(login->windowFlags().testFlag(Qt::Tool));
        QVERIFY(!login->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!login->windowFlags().testFlag(Qt::WindowSystemMenuHint));
        QStringList texts;
        for (const char *name : {"lbProduto", "lbTitulo", "lbVersao"})
            texts.append(login->findChild<QLabel *>(QLatin1String(name))->text());
        // The version label here reads lower-case "versão " plus the version, unlike the about
        // box.
        QCOMPARE(texts, (QStringList{"Velmora", "Tervane", "versão " + VersaoPrograma()}));
        QVERIFY(!login->findChild<QLabel *>("Image1")->pixmap().isNull());
        QCOMPARE(login->findChild<QGroupBox *>("gbLogin")->title(), QStringLiteral("Login"));
        QCOMPARE(button(login, "BitBtn1")->text(), QStringLiteral("O&k"));
        QCOMPARE(button(login, "BitBtn2")->text(), QStringLiteral("&Cancelar"));
        QCOMPARE(button(login, "btFechar")->text(), QStringLiteral("&Fechar"));

        QStringList users;
        for (int i = 0; i < edNome(login)->count(); ++i)
            users.append(edNome(login)->itemText(i));
        // Names are ordered with accented letters beside their base letter. ÁLVARO comes before
        // BEATRIZ and ZÉLIA comes last, whereas plain code-point order would put both after the Z
        // names.
        QCOMPARE(users, (QStringList{Administrator, "ÁLVARO", "BEATRIZ", "CARLOS", "JOANA", "LUCAS", "MARIA", "PEDRO",
                                     "RITA", "SEM DIREITOS", "ZÉLIA"}));
        // No user is preselected, and typing starts in the name box.
        QVERIFY(edNome(login)->currentText().isEmpty());
        QCOMPARE(QApplication::focusWidget(), edNome(login));
        QCOMPARE(edNome(login)->accessibleName(), QStringLiteral("Usuário"));
        QCOMPARE(edSenha(login)->accessibleName(), QStringLiteral("Senha"));
        for (const QWidget *control : login->findChildren<QWidget *>()) {
            if (!control->objectName().isEmpty() && !control->objectName().startsWith(QLatin1String("qt_"))
                && !qobject_cast<const QLabel *>(control)) {
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
            }
        }
    }

    void passwordIsMaskedAndShort_data() { DataTestSupport::addBackendRows(); }
    void passwordIsMaskedAndShort()
    {
        TERVANE_SHARED_DATABASE(database, m_shared);
        CurrentDatabase current(*database);
        LoginSession session;
        TFormSenha *login = session.openLogin();
        // The password field holds at most four characters and masks each with '#': typing
        // "a1b2c3" keeps "a1b2".
        typeText(edSenha(login), "a1b2c3");
        QCOMPARE(edSenha(login)->text(), QStringLiteral("a1b2"));
        QCOMPARE(edSenha(login)->displayText(), QStringLiteral("####"));
        // The name box upper-cases text as it is typed, accents included: "joão" becomes "JOÃO".
        typeText(edNome(login)->lineEdit(), QString::fromUtf8("joão"));
        QCOMPARE(edNome(login)->currentText(), QString::fromUtf8("JOÃO"));
    }

    void enterWalksToOkAndLogsIn_data() { DataTestSupport::addBackendRows(); }
    void enterWalksToOkAndLogsIn()
    {
        TERVANE_SHARED_DATABASE(database, m_shared);
        CurrentDatabase current(*database);
        LoginSession session;
        QPointer<TFormSenha> login = session.openLogin();
        QVERIFY(QTest::qWaitForWindowActive(login));

        typeText(edNome(login)->lineEdit(), Administrator);
        // Return in the name box moves focus to the password field, Return there moves it to Ok,
        // and Return on Ok submits. Three Returns log in without the mouse.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edSenha(login));
        typeText(edSenha(login), InitialPassword);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button(login, "BitBtn1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(isGone(login));
        QCOMPARE(enabledWorkItems(*session.main), AllWorkItems);
    }

    void loginEnablesTheUsersOptions_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("buttons");

        // Each case becomes one row per backend, named with the backend as a prefix. The items and
        // buttons values are exact ordered lists.
        const auto add = [](const char *name, const QString &user, const QString &password, const QStringList &items,
                            const QStringList &buttons) {
            for (const QString &backend : DataTestSupport::backends)
                QTest::newRow(qPrintable(backend + ": " + name)) << backend << user << password << items << buttons;
        };
        add("fresh install: administrator with the initial password", Administrator, InitialPassword, AllWorkItems,
            AllButtons);
        // The lower-case name still finds the user holding option 001, which turns on Cadastros1,
        // Clientes1 and btBarra1.
        add("user name typed in lower case", "maria", OtherPassword, {"Cadastros1", "Clientes1"},
            {"btBarra1", "btBarra8"});
        add("password typed in lower case", "PEDRO", "ab1c", {"Cadastros1", "Medicamentos1"}, {"btBarra2", "btBarra8"});
        // This row and the next show that btBarra8 is enabled after every successful login, even
        // one with no rights.
        add("no active rows: only the web site", "SEM DIREITOS", OtherPassword, {}, {"btBarra8"});
        add("no access rows at all", "ÁLVARO", OtherPassword, {}, {"btBarra8"});
        // Options 005 and 017 are active and 013 is not; the inactive row adds nothing to the
        // lists.
        add("inactive rows grant nothing", "JOANA", OtherPassword, {"Agenda1", "Ferramentas1", "Sobre1"},
            {"btBarra4", "btBarra8"});
        // Option 090 has no Opcoes row, so only option 012 contributes items.
        add("option without Opcoes row grants nothing", "CARLOS", OtherPassword, {"Ferramentas1", "Calculadora1"},
            {"btBarra6", "btBarra8"});
        // Option 091 has the path {2, -1}, so only the level-one header is enabled and nothing
        // below it.
        add("N2 = -1 on a submenu header enables the header alone", "RITA", OtherPassword, {"Relatrios1"},
            {"btBarra8"});
        // Option 092 has the path {3, -1, 2}. The N3 value after the -1 is ignored, leaving only
        // the level-one item.
        add("walk stops at the first -1", "LUCAS", OtherPassword, {"Ferramentas1"}, {"btBarra8"});
        // Option 018 enables Configuracoes1 and its menu Ferramentas1, but no toolbar button
        // beyond btBarra8.
        add("settings window has its own option", "BEATRIZ", OtherPassword, {"Ferramentas1", "Configuracoes1"},
            {"btBarra8"});
    }
    void loginEnablesTheUsersOptions()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QStringList, items);
        QFETCH(QStringList, buttons);
        TERVANE_SHARED_DATABASE(database, m_shared);

        // Records message boxes in place of showing them. An empty texts() list means no message
        // appeared.
        MessageBoxResponder responder;
        CurrentDatabase current(*database);
        LoginSession session;
        QPointer<TFormSenha> login = session.openLogin();
        // While the login window is open, nothing is enabled yet.
        QCOMPARE(enabledWorkItems(*session.main), QStringList());
        QCOMPARE(enabledButtons(*session.main), QStringList());

        tryLogin(login, user, password);
        QCOMPARE(responder.texts(), QStringList());
        QVERIFY(isGone(login));
        QCOMPARE(enabledWorkItems(*session.main), items);
        QCOMPARE(enabledButtons(*session.main), buttons);
        QVERIFY(alwaysEnabledItemsWork(*session.main));
    }

    void failedCheckKeepsTheWindowOpen_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        const QString unknown = QStringLiteral("Usuário não cadastrado !");
        const QString wrong = QStringLiteral("A senha não confere !");
        const auto add = [](const char *name, const QString &user, const QString &password, const QString &message,
                            const QString &focus) {
            for (const QString &backend : DataTestSupport::backends)
                QTest::newRow(qPrintable(backend + ": " + name)) << backend << user << password << message << focus;
        };
        add("unknown user", "FULANO", InitialPassword, unknown, "edNome");
        add("empty user name", "", InitialPassword, unknown, "edNome");
        add("user name with more letters", "ADMINX", InitialPassword, unknown, "edNome");
        add("wrong password", Administrator, "4828", wrong, "EdSenha");
        add("empty password", Administrator, "", wrong, "EdSenha");
        // The administrator's stored hash must reject the password shared by the other users.
        add("another user's password", Administrator, OtherPassword, wrong, "EdSenha");
    }
    void failedCheckKeepsTheWindowOpen()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TERVANE_SHARED_DATABASE(database, m_shared);
        const QString hashBefore = storedHash(*database, Administrator);

        MessageBoxResponder responder;
        CurrentDatabase current(*database);
        LoginSession session;
        QPointer<TFormSenha> login = session.openLogin();
        QVERIFY(QTest::qWaitForWindowActive(login));
        // There is no limit on the tries.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            tryLogin(login, user, password);
            // Each failed try adds exactly one message.
            QCOMPARE(responder.texts().size(), attempt);
            QCOMPARE(responder.last().text, message);
            // The message box belongs to the login window, not to the main window.
            QCOMPARE(responder.last().owner.data(), login.data());
            QVERIFY(!isGone(login));
            QVERIFY(login->isVisible());
            const QWidget *expected = login->findChild<QWidget *>(focus);
            const QWidget *focused = QApplication::focusWidget();
            // Focus may land on the combo box's inner line edit, so a descendant of the expected
            // field also counts.
            QVERIFY(focused == expected || expected->isAncestorOf(focused));
            // Both fields keep what was typed, so the user can correct it.
            QCOMPARE(edNome(login)->currentText(), user);
            QCOMPARE(edSenha(login)->text(), password);
            QCOMPARE(enabledWorkItems(*session.main), QStringList());
            QCOMPARE(enabledButtons(*session.main), QStringList());
        }
        QCOMPARE(storedHash(*database, Administrator), hashBefore);

        // Correct details still work after failures, and the message count stays at 2.
        tryLogin(login, Administrator, InitialPassword);
        QCOMPARE(responder.texts().size(), 2);
        QVERIFY(isGone(login));
        QCOMPARE(enabledWorkItems(*session.main), AllWorkItems);
    }

    void escapeClosesWithoutLogin_data() { DataTestSupport::addBackendRows(); }
    void escapeClosesWithoutLogin()
    {
        TERVANE_SHARED_DATABASE(database, m_shared);
        CurrentDatabase current(*database);
        LoginSession session;
        // Everything is switched on and the toolbar hidden, so the test can see the login window
        // switch it all off and Esc bring the toolbar back.
        enableEverything(*session.main);
        session.main->barra()->hide();

        QPointer<TFormSenha> login = session.openLogin();
        QVERIFY(QTest::qWaitForWindowActive(login));
        QCOMPARE(enabledWorkItems(*session.main), QStringList());
        QCOMPARE(enabledButtons(*session.main), QStringList());
        QVERIFY(alwaysEnabledItemsWork(*session.main));

        typeText(edNome(login)->lineEdit(), Administrator);
        typeText(edSenha(login), InitialPassword);
        // Esc closes the window even with correct details typed; no login happens.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(isGone(login));
        QVERIFY(session.main->barra()->isVisible());
        QCOMPARE(enabledWorkItems(*session.main), QStringList());
        QCOMPARE(enabledButtons(*session.main), QStringList());

        // Log-off opens a fresh login window, since the earlier one was destroyed.
        session.main->findChild<QAction *>("Logoff1")->trigger();
        QPointer<TFormSenha> again = session.login();
        QVERIFY(again);
        QVERIFY(again->isVisible());
        // Triggering log-off again, from the toolbar or the menu, while a login window is open
        // reuses it. Exactly one TFormSenha child exists.
        session.main->findChild<QAction *>("btLogOff")->trigger();
        session.main->findChild<QAction *>("Logoff1")->trigger();
        QCOMPARE(session.login(), again.data());
        QCOMPARE(session.main->findChildren<TFormSenha *>().size(), 1);

        // Cancel behaves like Esc: the window goes and nothing is enabled.
        QTest::mouseClick(button(again, "BitBtn2"), Qt::LeftButton);
        QVERIFY(isGone(again));
        QCOMPARE(enabledWorkItems(*session.main), QStringList());
    }

    void fecharEndsTheProgram_data() { DataTestSupport::addBackendRows(); }
    void fecharEndsTheProgram()
    {
        TERVANE_SHARED_DATABASE(database, m_shared);
        MessageBoxResponder responder;
        CurrentDatabase current(*database);
        LoginSession session;
        QPointer<TFormSenha> login = session.openLogin();
        QTest::mouseClick(button(login, "btFechar"), Qt::LeftButton);
        QVERIFY(isGone(session.main));
        QVERIFY(login.isNull());
        QCOMPARE(responder.texts(), QStringList());
    }

    void logoffThenLoginWithFewerRights_data() { DataTestSupport::addBackendRows(); }
    void logoffThenLoginWithFewerRights()
    {
        TERVANE_SHARED_DATABASE(database, m_shared);
        CurrentDatabase current(*database);
        LoginSession session;
        tryLogin(session.openLogin(), Administrator, InitialPassword);
        QCOMPARE(enabledWorkItems(*session.main), AllWorkItems);
        QCOMPARE(enabledButtons(*session.main), AllButtons);

        // The toolbar log-off clears every right before the next login window appears.
        session.main->findChild<QAction *>("btLogOff")->trigger();
        QPointer<TFormSenha> login = session.login();
        QVERIFY(login);
        QCOMPARE(enabledWorkItems(*session.main), QStringList());
        QCOMPARE(enabledButtons(*session.main), QStringList());

        // Option 011 is active and option 001 inactive. Only Ferramentas1, Avisos1, btBarra5 and
        // btBarra8 are enabled, and nothing is left over from the administrator's login.
        tryLogin(login, "ZÉLIA", OtherPassword);
        QVERIFY(isGone(login));
        QCOMPARE(enabledWorkItems(*session.main), (QStringList{"Ferramentas1", "Avisos1"}));
        QCOMPARE(enabledButtons(*session.main), (QStringList{"btBarra5", "btBarra8"}));
    }

    void weakHashIsRenewedAtLogin_data() { DataTestSupport::addBackendRows(); }
    void weakHashIsRenewedAtLogin()
    {
        // A database of its own, because the login rewrites a hash and code 0002 is already taken
        // in the shared one.
        TERVANE_TEST_DATABASE(db);
        QVERIFY(sodium_init() >= 0);
        const QByteArray secret = OtherPassword.toUtf8();
        // crypto_pwhash_str writes a NUL-terminated string into a buffer of
        // crypto_pwhash_STRBYTES. The minimum limits yield a hash that needsRehash reports as
        // weak.
        char weak[crypto_pwhash_STRBYTES];
        QCOMPARE(crypto_pwhash_str(weak, secret.constData(), secret.size(), crypto_pwhash_OPSLIMIT_MIN,
                                   crypto_pwhash_MEMLIMIT_MIN),
                 0);
        QVERIFY(PasswordHash::needsRehash(QString::fromLatin1(weak)));
        QVERIFY(addUser(db.database(), "0002", "FABIO", QString::fromLatin1(weak), {{"005", true}}));

        MessageBoxResponder responder;
        CurrentDatabase current(db.database());
        LoginSession session;
        // The password is typed in lower case and the login still succeeds against the weak hash.
        tryLogin(session.openLogin(), "FABIO", "ab1c");
        QCOMPARE(responder.texts(), QStringList());
        QCOMPARE(enabledWorkItems(*session.main), QStringList{"Agenda1"});

        // After the login the stored value is a new argon2id string without the plain password. It
        // needs no further rehash and still verifies the same password.
        const QString renewed = storedHash(db.database(), "FABIO");
        QVERIFY(renewed != QLatin1String(weak));
        QVERIFY(renewed.startsWith("$argon2id$"));
        QVERIFY(!renewed.contains(OtherPassword, Qt::CaseInsensitive));
        QVERIFY(!PasswordHash::needsRehash(renewed));
        QVERIFY(PasswordHash::verify(renewed, OtherPassword));
    }

    void currentHashIsKept_data() { DataTestSupport::addBackendRows(); }
    // The shared database is enough here because the hash must stay unchanged.
    void currentHashIsKept()
    {
        TERVANE_SHARED_DATABASE(database, m_shared);
        const QString before = storedHash(*database, Administrator);
        // The stored value is a hash, not the password in plain text.
        QVERIFY(before != InitialPassword);
        QVERIFY(!before.contains(InitialPassword));
        CurrentDatabase current(*database);
        LoginSession session;
        tryLogin(session.openLogin(), Administrator, InitialPassword);
        QCOMPARE(enabledWorkItems(*session.main), AllWorkItems);
        QCOMPARE(storedHash(*database, Administrator), before);
    }

    void administratorGivesANewUserFewerRights_data() { DataTestSupport::addBackendRows(); }
    void administratorGivesANewUserFewerRights()
    {
        // A database of its own, because the test adds a user.
        TERVANE_TEST_DATABASE(db);
        MessageBoxResponder responder;
        CurrentDatabase current(db.database());
        LoginSession session;
        // The opener makes the Usurios1 action create the users window as a child of the main
        // window, where findChild finds it.
        session.main->setItemOpener("Usurios1", [](TFormTervane *owner) { return new TFormUsr(*Database::current(), owner); });
        tryLogin(session.openLogin(), Administrator, InitialPassword);
        QCOMPARE(enabledWorkItems(*session.main), AllWorkItems);

        session.main->findChild<QAction *>("Usurios1")->trigger();
        auto *users = session.main->findChild<TFormUsr *>();
        QVERIFY(users);
        QTest::mouseClick(users->findChild<QAbstractButton *>("btIncluir"), Qt::LeftButton);
        // The name is entered in lower case, yet the login below uses "ANA".
        typeText(users->findChild<QLineEdit *>("CodUser"), "0002");
        typeText(users->findChild<QLineEdit *>("User"), "ana");
        QTest::mouseClick(users->findChild<QAbstractButton *>("btGravar"), Qt::LeftButton);
        QCOMPARE(responder.texts(), QStringList());

        auto *grid = users->findChild<QTableView *>("GridAcessos");
        for (const QString &option : QStringList{"Cadastros - Pacientes", "Ferramentas - Avisos"}) {
            // Searches column 1 for the exact description and takes the first hit. The click
            // selects the cell, and the double click turns the option off for the new user, as the
            // expected lists below show.
            const QModelIndexList found = grid->model()->match(grid->model()->index(0, 1), Qt::DisplayRole, option, 1,
                                                               Qt::MatchExactly);
            QVERIFY2(!found.isEmpty(), qPrintable(option));
            grid->scrollTo(found.first());
            const QPoint centre = grid->visualRect(found.first()).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
        }
        QCOMPARE(responder.texts(), QStringList());

        session.main->findChild<QAction *>("Logoff1")->trigger();
        QPointer<TFormSenha> login = session.login();
        // The new user logs in with InitialPassword, the same password a fresh administrator has.
        tryLogin(login, "ANA", InitialPassword);
        QCOMPARE(responder.texts(), QStringList());
        QVERIFY(isGone(login));
        // The new user gets everything except the two options turned off: Clientes1 and Avisos1,
        // with btBarra1 and btBarra5.
        QStringList items = AllWorkItems;
        items.removeAll("Clientes1");
        items.removeAll("Avisos1");
        QCOMPARE(enabledWorkItems(*session.main), items);
        QStringList buttons = AllButtons;
        buttons.removeAll("btBarra1");
        buttons.removeAll("btBarra5");
        QCOMPARE(enabledButtons(*session.main), buttons);
    }

private:
    // Logins that change nothing share one database per backend with the test users.
    SharedTestDatabases m_shared{addTestUsers};
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
