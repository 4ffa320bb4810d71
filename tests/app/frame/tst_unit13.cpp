/*
 * Tests the users window TFormUsr against a test database, with one run per backend listed by
 * DataTestSupport. The window is driven through UsersWindow, which is built on WindowDriver. The
 * helpers in the anonymous namespace read the Users, Acessos and Opcoes tables through their own
 * TableCursor, so each check compares what the window shows or did with the stored rows. The tests
 * cover the browsing and editing states of the toolbar, including, altering, cancelling and
 * deleting users, the password-change group and its keys, toggling an access row by double click
 * and how it is painted, a row held by another connection, and logging in as a newly included user
 * from the main window.
 */
#include "frame/AppContext.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"
#include "support/WindowDriver.h"
#include "kit/MessageBoxes.h"
#include "data/PasswordHash.h"
#include "data/TableCursor.h"
#include "frame/UTervane.h"
#include "frame/Unit10.h"
#include "frame/Unit13.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace Kit;
using namespace Data;

namespace {

// In the browsing state these buttons are enabled and the editing ones are not. isEditing asks for
// the reverse.
const QStringList BrowsingButtons = {QStringLiteral("navigator"), QStringLiteral("btIncluir"),
                                     QStringLiteral("btExcluir"), QStringLiteral("btAlterar"),
                                     QStringLiteral("btTrocarSenha"), QStringLiteral("btFechar")};
const QStringList EditingButtons = {QStringLiteral("btGravar"), QStringLiteral("btCancelar")};

// The window on the database, shown and active, freed before the database goes.
class UsersWindow : public WindowDriver<TFormUsr>
{
public:
    explicit UsersWindow(Database &database)
        : WindowDriver(new TFormUsr(database))
    {}

    // Include through the toolbar: code, Enter, name, save.
    void include(const QString &code, const QString &name) const
    {
        click(QStringLiteral("btIncluir"));
        type(code);
        key(Qt::Key_Return);
        type(name);
        click(QStringLiteral("btGravar"));
    }

    // Both states are checked through the same pair of lists, swapped between the two methods.
    bool isBrowsing() const { return enabledAre(BrowsingButtons, EditingButtons); }
    bool isEditing() const { return enabledAre(EditingButtons, BrowsingButtons); }
};

struct UserRow
{
    // found stays false, and both strings stay empty, when the table cannot be opened or holds no
    // row with that code.
    bool found = false;
    QString name;
    // Holds the stored password hash text. The tests check it with PasswordHash::verify rather
    // than comparing it with a password.
    QString senha;
};

UserRow userRow(Database &database, const QString &code)
{
    // Uses its own cursor on the table, so it reads the stored row independently of the window's
    // state.
    TableCursor users(database, QStringLiteral("Users"));
    UserRow row;
    if (users.open() && users.findKey({code})) {
        row.found = true;
        row.name = users.value(QStringLiteral("User")).toString();
        row.senha = users.value(QStringLiteral("Senha")).toString();
    }
    return row;
}

int rowCount(Database &database, const QString &table)
{
    TableCursor cursor(database, table);
    // -1 stands for a table that could not be opened, and it differs from any real count.
    return cursor.open() ? cursor.recordCount() : -1;
}

// Opcao -> Ativa of the user's access rows.
QMap<QString, bool> accessRows(Database &database, const QString &code)
{
    TableCursor acessos(database, QStringLiteral("Acessos"));
    QMap<QString, bool> rows;
    // The filter is built from the code as given. If opening, setting the filter or switching it
    // on fails, the result is an empty map.
    if (!acessos.open() || !acessos.setFilter(QStringLiteral("CodUser = '%1'").arg(code)) || !acessos.setFiltered(true))
        return rows;
    // isEmpty is tested first, so an empty table ends the loop before any value is read. The same
    // loop shape is used for Opcoes below.
    for (; !acessos.isEmpty() && !acessos.eof(); acessos.next())
        rows.insert(acessos.value(QStringLiteral("Opcao")).toString(), acessos.value(QStringLiteral("Ativa")).toBool());
    return rows;
}

QStringList optionCodes(Database &database)
{
    TableCursor opcoes(database, QStringLiteral("Opcoes"));
    QStringList codes;
    if (!opcoes.open())
        return codes;
    for (; !opcoes.isEmpty() && !opcoes.eof(); opcoes.next())
        codes.append(opcoes.value(QStringLiteral("Opcao")).toString());
    return codes;
}

// The colour that covers most of the cell: its background, whatever the text and focus frame draw.
QColor cellColor(QTableView *grid, const QModelIndex &index)
{
    // Grabs what the viewport shows, clips the cell's rectangle to that image and counts each
    // pixel colour. For example, a 100×20 cell with 1600 background pixels and 400 pixels of text
    // and focus frame gives the background colour.
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(index) & image.rect();
    QHash<QRgb, int> counts;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // Starts from colour 0, which may have no count at all. Any colour with a positive count then
    // beats it.
    QRgb dominant = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Only a strictly larger count replaces the current colour, so on a tie the colour met
        // first in the hash's unspecified order is kept.
        if (it.value() > counts.value(dominant))
            dominant = it.key();
    }
    return QColor::fromRgb(dominant);
}

} // namespace

class tst_Unit13 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // These _data functions add one row per backend, so each of these tests runs once on every
    // backend.
    void opensBrowsingWithTheToolbarOfTheWindow_data() { DataTestSupport::addBackendRows(); }
    void opensBrowsingWithTheToolbarOfTheWindow();
    void mainToolbarHiddenWhileOpen_data();
    void mainToolbarHiddenWhileOpen();
    void includeGivesInitialPasswordAndEveryOption_data() { DataTestSupport::addBackendRows(); }
    void includeGivesInitialPasswordAndEveryOption();
    void includedUserLogsInWithEveryOption_data() { DataTestSupport::addBackendRows(); }
    void includedUserLogsInWithEveryOption();
    void duplicateCodeStaysInInsertWithoutAccessRows_data() { DataTestSupport::addBackendRows(); }
    void duplicateCodeStaysInInsertWithoutAccessRows();
    void refusedIncludeShowsNoHash_data() { DataTestSupport::addBackendRows(); }
    void refusedIncludeShowsNoHash();
    void cancelAfterInclude_data() { DataTestSupport::addBackendRows(); }
    void cancelAfterInclude();
    void alterChangesOnlyTheNameAndCancelRestoresIt_data() { DataTestSupport::addBackendRows(); }
    void alterChangesOnlyTheNameAndCancelRestoresIt();
    void deleteTheOnlyUser_data() { DataTestSupport::addBackendRows(); }
    void deleteTheOnlyUser();
    void passwordChange_data();
    void passwordChange();
    void passwordFieldsArrowRing_data() { DataTestSupport::addBackendRows(); }
    void passwordFieldsArrowRing();
    void doubleClickTogglesAndPaintsAccessRow_data() { DataTestSupport::addBackendRows(); }
    void doubleClickTogglesAndPaintsAccessRow();
    void lockedUserRowRefusesNewPassword_data() { DataTestSupport::addBackendRows(); }
    void lockedUserRowRefusesNewPassword();
};

void tst_Unit13::opensBrowsingWithTheToolbarOfTheWindow()
{
    TERVANE_TEST_DATABASE(db);
    UsersWindow users(db.database());
    QVERIFY(users.isActive());
    QCOMPARE(users.window()->windowTitle(), QStringLiteral("Usuários"));
    QVERIFY(users.isBrowsing());
    // The password-change group starts out hidden.
    QVERIFY(users.find(QStringLiteral("GroupSenha"))->isHidden());

    // Each entry holds the button's object name, its caption with the mnemonic marker, and its
    // tooltip.
    const QList<QStringList> captionsAndHints = {
        {"btIncluir", "Incluir", "Incluir"},      {"btExcluir", "&Excluir", "Excluir"},
        {"btAlterar", "A&lterar", "Alterar"},     {"btGravar", "&Gravar", "Gravar"},
        {"btCancelar", "&Cancelar", "Cancelar"},  {"btTrocarSenha", "Filtra&r", "Trocar senha"},
        {"btFechar", "&Fechar", "fechar janela"},
    };
    for (const QStringList &button : captionsAndHints) {
        const auto widget = users.find<QToolButton>(button.at(0));
        QVERIFY2(widget, qPrintable(button.at(0)));
        QCOMPARE(widget->text(), button.at(1));
        QCOMPARE(widget->toolTip(), button.at(2));
    }
    const QStringList navigatorHints = {"primeiro", "anterior", "próximo", "último"};
    const QStringList navigatorButtons = {"btPrimeiro", "btAnterior", "btProximo", "btUltimo"};
    for (int i = 0; i < navigatorButtons.size(); ++i)
        QCOMPARE(users.find(navigatorButtons.at(i))->toolTip(), navigatorHints.at(i));

    // The installation's administrator with every option, shown in both grids.
    QCOMPARE(users.edit(QStringLiteral("CodUser"))->text(), QStringLiteral("0001"));
    QCOMPARE(users.edit(QStringLiteral("User"))->text(), QStringLiteral("ADMINISTRADOR"));
    const QStringList options = optionCodes(db.database());
    // The access grid has one row per option. Its first row shows the first option's code and
    // description.
    const QAbstractItemModel *acessos = users.find<QTableView>(QStringLiteral("GridAcessos"))->model();
    QCOMPARE(acessos->rowCount(), options.size());
    QCOMPARE(acessos->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Opção"));
    QCOMPARE(acessos->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Opção"));
    TableCursor opcoes(db.database(), QStringLiteral("Opcoes"));
    QVERIFY(opcoes.open());
    QCOMPARE(acessos->index(0, 0).data().toString(), opcoes.value(QStringLiteral("Opcao")).toString());
    QCOMPARE(acessos->index(0, 1).data().toString(), opcoes.value(QStringLiteral("Descricao")).toString());
    QVERIFY(!opcoes.value(QStringLiteral("Descricao")).toString().isEmpty());

    // Escape closes the window. QTRY_VERIFY waits until the window is gone and the pointer reads
    // null.
    users.key(Qt::Key_Escape);
    QTRY_VERIFY(!users.window());
}

void tst_Unit13::mainToolbarHiddenWhileOpen_data()
{
    QTest::addColumn<bool>("visibleBefore");
    QTest::newRow("toolbar shown") << true;
    QTest::newRow("toolbar already hidden") << false;
}

void tst_Unit13::mainToolbarHiddenWhileOpen()
{
    QFETCH(bool, visibleBefore);
    // Uses SQLite only. The main window's toolbar, not the backend, is what this test is about.
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    const auto mainWindow = std::make_unique<TFormTervane>();
    mainWindow->show();
    QToolBar *barra = mainWindow->findChild<QToolBar *>(QStringLiteral("Barra"));
    QVERIFY(barra);
    // The toolbar's visibility is set before the users window opens, so the test can check that
    // closing restores it whether it was shown or hidden.
    barra->setVisible(visibleBefore);

    UsersWindow users(db.database());
    // The main window's toolbar "Barra" is hidden while the users window is open.
    QVERIFY(barra->isHidden());
    users.click(QStringLiteral("btFechar"));
    QTRY_VERIFY(!users.window());
    QCOMPARE(barra->isVisible(), visibleBefore);
}

void tst_Unit13::includeGivesInitialPasswordAndEveryOption()
{
    TERVANE_TEST_DATABASE(db);
    // A new user receives the workstation's initial password, upper-cased. "ab12" is stored as a
    // hash that verifies "AB12" but neither "ab12" nor any other password.
    QVERIFY(WorkstationSettings::setInitialPassword(QStringLiteral("ab12")));
    UsersWindow users(db.database());
    QVERIFY(users.isActive());
    MessageBoxResponder boxes;

    users.click(QStringLiteral("btIncluir"));
    QVERIFY(users.isEditing());
    QCOMPARE(users.focusName(), QStringLiteral("CodUser"));
    QVERIFY(users.edit(QStringLiteral("CodUser"))->text().isEmpty());
    users.type(QStringLiteral("0002"));
    users.key(Qt::Key_Return);
    QCOMPARE(users.focusName(), QStringLiteral("User"));
    users.type(QStringLiteral("joão"));
    // The name is typed in small letters and the field shows it in capitals.
    QCOMPARE(users.edit(QStringLiteral("User"))->text(), QStringLiteral("JOÃO"));
    users.click(QStringLiteral("btGravar"));

    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('|'))));
    QVERIFY(users.isBrowsing());
    QVERIFY(users.edit(QStringLiteral("CodUser"))->isEnabled());
    QCOMPARE(users.focusName(), QStringLiteral("CodUser"));

    const UserRow row = userRow(db.database(), QStringLiteral("0002"));
    QVERIFY(row.found);
    QCOMPARE(row.name, QStringLiteral("JOÃO"));
    // The stored text must not contain the password itself, in either case.
    QVERIFY(!row.senha.contains(QStringLiteral("AB12"), Qt::CaseInsensitive));
    QVERIFY(PasswordHash::verify(row.senha, QStringLiteral("AB12")));
    QVERIFY(!PasswordHash::verify(row.senha, QStringLiteral("ab12")));
    QVERIFY(!PasswordHash::verify(row.senha, QStringLiteral("4827")));

    const QMap<QString, bool> access = accessRows(db.database(), QStringLiteral("0002"));
    // A new user gets an active access row for every option, and the grid lists exactly those
    // rows.
    QCOMPARE(access.keys(), optionCodes(db.database()));
    QVERIFY(!access.values().contains(false));
    QCOMPARE(users.find<QTableView>(QStringLiteral("GridAcessos"))->model()->rowCount(), access.size());
}

void tst_Unit13::includedUserLogsInWithEveryOption()
{
    TERVANE_TEST_DATABASE(db);
    QVERIFY(WorkstationSettings::setInitialPassword(QStringLiteral("ab12")));
    MessageBoxResponder boxes;
    {
        UsersWindow users(db.database());
        QVERIFY(users.isActive());
        users.include(QStringLiteral("0002"), QStringLiteral("MARIA"));
    }

    // The login factory reads Database::current, so the test database is made current for the
    // login and cleared again once the login window is gone.
    Database::setCurrent(&db.database());
    const auto mainWindow = std::make_unique<TFormTervane>();
    mainWindow->setLoginWindowFactory([](TFormTervane *owner) { return new TFormSenha(*Database::current(), owner); });
    mainWindow->show();
    QPointer<QWidget> login = mainWindow->openLoginWindow();
    QVERIFY(login);
    auto nome = login->findChild<QComboBox *>(QStringLiteral("edNome"));
    typeText(nome->lineEdit(), QStringLiteral("maria"));
    // The login turns the typed password to capitals, as the stored one was.
    typeText(login->findChild<QLineEdit *>(QStringLiteral("EdSenha")), QStringLiteral("ab12"));
    QTest::mouseClick(login->findChild<QAbstractButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    QTRY_VERIFY(!login);
    Database::setCurrent(nullptr);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('|'))));

    TableCursor opcoes(db.database(), QStringLiteral("Opcoes"));
    QVERIFY(opcoes.open());
    int granted = 0;
    // For each option, N1 then N2 give its place in the main window's menus, and a negative level
    // ends the path. Options with no path or no matching menu item are skipped. Every item that is
    // found must be enabled, and at least one must be found.
    for (; !opcoes.isEmpty() && !opcoes.eof(); opcoes.next()) {
        QList<int> path;
        for (const char *level : {"N1", "N2"}) {
            const int index = opcoes.value(QLatin1String(level)).toInt();
            if (index < 0)
                break;
            path.append(index);
        }
        if (const QAction *item = path.isEmpty() ? nullptr : mainWindow->itemAt(path)) {
            QVERIFY2(item->isEnabled(), qPrintable(opcoes.value(QStringLiteral("Descricao")).toString()));
            ++granted;
        }
    }
    QVERIFY(granted > 0);
}

void tst_Unit13::duplicateCodeStaysInInsertWithoutAccessRows()
{
    TERVANE_TEST_DATABASE(db);
    UsersWindow users(db.database());
    QVERIFY(users.isActive());
    MessageBoxResponder boxes;
    const int optionCount = int(optionCodes(db.database()).size());

    // Saving a code that already exists shows one message, stays in insert mode with focus on the
    // code, and adds neither a user nor access rows.
    users.include(QStringLiteral("0001"), QStringLiteral("OUTRO"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Este código já existe!")});
    QVERIFY(users.isEditing());
    QCOMPARE(users.focusName(), QStringLiteral("CodUser"));
    QCOMPARE(rowCount(db.database(), QStringLiteral("Users")), 1);
    QCOMPARE(userRow(db.database(), QStringLiteral("0001")).name, QStringLiteral("ADMINISTRADOR"));
    QCOMPARE(rowCount(db.database(), QStringLiteral("Acessos")), optionCount);

    // The user corrects the code and saves again.
    QLineEdit *code = users.edit(QStringLiteral("CodUser"));
    // Selecting the code first makes the typed text replace it instead of being added to it.
    code->selectAll();
    users.type(QStringLiteral("0003"));
    users.click(QStringLiteral("btGravar"));
    QCOMPARE(boxes.texts().size(), 1);
    QVERIFY(users.isBrowsing());
    QCOMPARE(userRow(db.database(), QStringLiteral("0003")).name, QStringLiteral("OUTRO"));
    QCOMPARE(accessRows(db.database(), QStringLiteral("0003")).size(), optionCount);
    // Only the successful save adds access rows, one full set for each of the two users.
    QCOMPARE(rowCount(db.database(), QStringLiteral("Acessos")), 2 * optionCount);
}

void tst_Unit13::refusedIncludeShowsNoHash()
{
    TERVANE_TEST_DATABASE(db);
    UsersWindow users(db.database());
    QVERIFY(users.isActive());
    MessageBoxResponder boxes;

    // A user without a code: the table refuses the row and the window says what failed, then why in the
    // table's words.
    users.include(QString(), QStringLiteral("SEM CODIGO"));
    QCOMPARE(boxes.boxes().size(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Não foi possível gravar o usuário: ")), qPrintable(boxes.last().text));
    QVERIFY(boxes.last().text.contains(QLatin1String("coduser"), Qt::CaseInsensitive));
    // The failure message must not contain "argon2", so no stored hash text reaches the user.
    QVERIFY2(!boxes.last().text.contains(QLatin1String("argon2")), qPrintable(boxes.last().text));
    QVERIFY(users.isEditing());
    QCOMPARE(rowCount(db.database(), QStringLiteral("Users")), 1);
    // The refused insert leaves Users and Acessos exactly as they were.
    QCOMPARE(rowCount(db.database(), QStringLiteral("Acessos")), int(optionCodes(db.database()).size()));
}

void tst_Unit13::cancelAfterInclude()
{
    TERVANE_TEST_DATABASE(db);
    UsersWindow users(db.database());
    QVERIFY(users.isActive());
    MessageBoxResponder boxes;

    users.click(QStringLiteral("btIncluir"));
    users.type(QStringLiteral("0002"));
    users.key(Qt::Key_Return);
    users.type(QStringLiteral("MARIA"));
    // Cancelling during an include discards the new row. The window then shows the first user
    // again, and the users grid still has one row.
    users.click(QStringLiteral("btCancelar"));

    QVERIFY(boxes.texts().isEmpty());
    QVERIFY(users.isBrowsing());
    QCOMPARE(rowCount(db.database(), QStringLiteral("Users")), 1);
    QVERIFY(!userRow(db.database(), QStringLiteral("0002")).found);
    QCOMPARE(users.edit(QStringLiteral("CodUser"))->text(), QStringLiteral("0001"));
    QCOMPARE(users.edit(QStringLiteral("User"))->text(), QStringLiteral("ADMINISTRADOR"));
    QCOMPARE(users.find<QTableView>(QStringLiteral("GridUsers"))->model()->rowCount(), 1);
}

void tst_Unit13::alterChangesOnlyTheNameAndCancelRestoresIt()
{
    TERVANE_TEST_DATABASE(db);
    UsersWindow users(db.database());
    QVERIFY(users.isActive());
    MessageBoxResponder boxes;
    users.include(QStringLiteral("0002"), QStringLiteral("MARIA"));
    // The hash and access rows of user 0001 are taken before altering, so the test can show that
    // only the name changes.
    const UserRow before = userRow(db.database(), QStringLiteral("0001"));
    const QMap<QString, bool> accessBefore = accessRows(db.database(), QStringLiteral("0001"));

    users.click(QStringLiteral("btPrimeiro"));
    QCOMPARE(users.edit(QStringLiteral("CodUser"))->text(), QStringLiteral("0001"));
    users.click(QStringLiteral("btAlterar"));
    QVERIFY(users.isEditing());
    // The code cannot be edited while altering, and focus starts on the name.
    QVERIFY(!users.edit(QStringLiteral("CodUser"))->isEnabled());
    QCOMPARE(users.focusName(), QStringLiteral("User"));
    users.edit(QStringLiteral("User"))->selectAll();
    users.type(QStringLiteral("GERENTE"));
    users.click(QStringLiteral("btGravar"));

    QVERIFY(boxes.texts().isEmpty());
    QVERIFY(users.isBrowsing());
    QVERIFY(users.edit(QStringLiteral("CodUser"))->isEnabled());
    const UserRow after = userRow(db.database(), QStringLiteral("0001"));
    QCOMPARE(after.name, QStringLiteral("GERENTE"));
    // Altering leaves the password hash untouched.
    QCOMPARE(after.senha, before.senha);
    QCOMPARE(accessRows(db.database(), QStringLiteral("0001")), accessBefore);
    QCOMPARE(rowCount(db.database(), QStringLiteral("Users")), 2);

    // Cancelling an alteration puts the name back, on the screen and in the table.
    users.click(QStringLiteral("btAlterar"));
    users.edit(QStringLiteral("User"))->selectAll();
    users.type(QStringLiteral("OUTRO NOME"));
    // Tab moves focus out of the name field before Cancel is clicked.
    users.key(Qt::Key_Tab);
    users.click(QStringLiteral("btCancelar"));
    QVERIFY(users.isBrowsing());
    QVERIFY(users.edit(QStringLiteral("CodUser"))->isEnabled());
    QCOMPARE(users.edit(QStringLiteral("User"))->text(), QStringLiteral("GERENTE"));
    QCOMPARE(userRow(db.database(), QStringLiteral("0001")).name, QStringLiteral("GERENTE"));
    QVERIFY(boxes.texts().isEmpty());
}

void tst_Unit13::deleteTheOnlyUser()
{
    TERVANE_TEST_DATABASE(db);
    UsersWindow users(db.database());
    QVERIFY(users.isActive());
    MessageBoxResponder boxes;

    // The responder answers the confirmation with No and, the second time, with Yes. Each click
    // shows exactly one box.
    boxes.enqueue(QMessageBox::No);
    users.click(QStringLiteral("btExcluir"));
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(rowCount(db.database(), QStringLiteral("Users")), 1);
    QVERIFY(rowCount(db.database(), QStringLiteral("Acessos")) > 0);

    boxes.clear();
    boxes.enqueue(QMessageBox::Yes);
    users.click(QStringLiteral("btExcluir"));
    QCOMPARE(boxes.boxes().size(), 1);
    // Deleting the user also removes its access rows, and no override cursor is left set.
    QCOMPARE(rowCount(db.database(), QStringLiteral("Users")), 0);
    QCOMPARE(rowCount(db.database(), QStringLiteral("Acessos")), 0);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(users.edit(QStringLiteral("CodUser"))->text().isEmpty());

    boxes.clear();
    // With the table empty, Delete only shows this message.
    users.click(QStringLiteral("btExcluir"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Não há registros a serem excluídos !")});
}

void tst_Unit13::passwordChange_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("anterior");
    QTest::addColumn<QString>("nova");
    QTest::addColumn<QString>("confirmar");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("stored"); // the password that opens the row afterwards

    // The user holds "AB12": the initial password "ab12" of the settings, upper-cased.
    struct Case
    {
        // An empty message means the change goes through. focus names the widget that must hold
        // focus afterwards.
        const char *name, *anterior, *nova, *confirmar, *message, *focus, *stored;
    };
    // The fields are checked in order: previous, new, confirmation. "ab12" fails as the previous
    // password because the stored one is "AB12". In "changed", "wx9z" and "WX9z" are accepted as
    // equal and "WX9Z" is stored.
    const Case cases[] = {
        {"empty previous", "", "", "", "Senha inválida!", "edAnterior", "AB12"},
        {"wrong previous", "9999", "", "", "A senha anterior não confere!", "edAnterior", "AB12"},
        {"previous typed in small letters", "ab12", "", "", "A senha anterior não confere!", "edAnterior", "AB12"},
        {"empty new", "AB12", "", "", "Senha inválida!", "edNova", "AB12"},
        {"different confirmation", "AB12", "wxyz", "wxy", "As senhas não conferem !", "edNova", "AB12"},
        {"changed", "AB12", "wx9z", "WX9z", "", "CodUser", "WX9Z"},
    };
    // One row per backend and per case, named "<backend> <case>".
    for (const QString &backend : DataTestSupport::backends) {
        for (const Case &c : cases) {
            QTest::addRow("%s %s", qPrintable(backend), c.name)
                << backend << c.anterior << c.nova << c.confirmar << QString::fromUtf8(c.message) << c.focus
                << c.stored;
        }
    }
}

void tst_Unit13::passwordChange()
{
    QFETCH(QString, anterior);
    QFETCH(QString, nova);
    QFETCH(QString, confirmar);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, stored);
    TERVANE_TEST_DATABASE(db);
    QVERIFY(WorkstationSettings::setInitialPassword(QStringLiteral("ab12")));
    UsersWindow users(db.database());
    QVERIFY(users.isActive());
    MessageBoxResponder boxes;
    users.include(QStringLiteral("0002"), QStringLiteral("MARIA"));
    QVERIFY(boxes.texts().isEmpty());

    users.click(QStringLiteral("btTrocarSenha"));
    QVERIFY(users.find(QStringLiteral("GroupSenha"))->isVisible());
    QCOMPARE(users.focusName(), QStringLiteral("edAnterior"));
    // Each field: type, then Enter; the first box ends the walk.
    const QStringList steps = {anterior, nova, confirmar};
    // The walk stops at the first box. "wrong previous", for example, never types into the later
    // fields.
    for (const QString &text : steps) {
        users.type(text);
        users.key(Qt::Key_Return);
        if (!boxes.boxes().isEmpty())
            break;
    }
    // If no box appeared after all three fields, focus has reached the confirm button and Enter
    // presses it.
    if (boxes.boxes().isEmpty()) {
        QCOMPARE(users.focusName(), QStringLiteral("btConfirmar"));
        users.key(Qt::Key_Return);
    }

    QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(users.focusName(), focus);
    // The group stays open after a refusal and closes after a successful change.
    QCOMPARE(users.find(QStringLiteral("GroupSenha"))->isVisible(), !message.isEmpty());
    const QString senha = userRow(db.database(), QStringLiteral("0002")).senha;
    QVERIFY(PasswordHash::verify(senha, stored));
    // The stored text never contains the accepted password.
    QVERIFY(!senha.contains(stored));
    if (message.isEmpty())
        QVERIFY(!PasswordHash::verify(senha, QStringLiteral("AB12")));
    // The password group never takes the window out of the browsing state.
    QVERIFY(users.isBrowsing());

    // The group's own cancel stores nothing and needs no valid field.
    if (!message.isEmpty()) {
        // Cancelling with the group's own button adds no box and leaves the hash as it was.
        users.click(QStringLiteral("btCancelaSenha"));
        QVERIFY(users.find(QStringLiteral("GroupSenha"))->isHidden());
        QCOMPARE(boxes.texts().size(), 1);
        QCOMPARE(userRow(db.database(), QStringLiteral("0002")).senha, senha);
    }
}

void tst_Unit13::passwordFieldsArrowRing()
{
    TERVANE_TEST_DATABASE(db);
    UsersWindow users(db.database());
    QVERIFY(users.isActive());
    MessageBoxResponder boxes;
    users.click(QStringLiteral("btTrocarSenha"));
    users.type(QStringLiteral("4827"));

    // Down moves forward and wraps from the confirmation back to the previous-password field. Up
    // moves backward and wraps the other way.
    const QList<std::pair<Qt::Key, QString>> moves = {
        {Qt::Key_Down, "edNova"}, {Qt::Key_Down, "edConfirmar"}, {Qt::Key_Down, "edAnterior"},
        {Qt::Key_Up, "edConfirmar"}, {Qt::Key_Up, "edNova"},
    };
    users.key(moves.at(0).first);
    QCOMPARE(users.focusName(), moves.at(0).second);
    // A single character is typed into the new-password field so its masked display can be checked
    // below.
    users.type(QStringLiteral("1"));
    for (qsizetype i = 1; i < moves.size(); ++i) {
        users.key(moves.at(i).first);
        QCOMPARE(users.focusName(), moves.at(i).second);
    }
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('|'))));
    // Typed text is masked.
    QCOMPARE(users.edit(QStringLiteral("edNova"))->echoMode(), QLineEdit::Password);
    // The one typed character shows as a single "#".
    QCOMPARE(users.edit(QStringLiteral("edNova"))->displayText(), QStringLiteral("#"));
}

void tst_Unit13::doubleClickTogglesAndPaintsAccessRow()
{
    TERVANE_TEST_DATABASE(db);
    UsersWindow users(db.database());
    QVERIFY(users.isActive());
    MessageBoxResponder boxes;
    auto grid = users.find<QTableView>(QStringLiteral("GridAcessos"));
    // The model tester checks the grid's model against Qt's item-model rules for as long as it
    // lives, which is the whole test.
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QStringList options = optionCodes(db.database());
    QVERIFY(options.size() > 2);
    // Row 2 is used, which needs at least three options. The row after it serves as an unchanged
    // reference.
    const int row = 2;
    const QString option = options.at(row);

    const QColor activeColor = cellColor(grid, grid->model()->index(row, 1));
    QVERIFY(activeColor != QColor(Qt::lightGray));
    // Clicks the centre of the row's description cell, then double-clicks at the same point.
    const auto doubleClick = [&] {
        const QPoint centre = grid->visualRect(grid->model()->index(row, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
    };

    doubleClick();
    // The default given to value() is the opposite of the expected result, so a missing row fails
    // the check as well.
    QCOMPARE(accessRows(db.database(), QStringLiteral("0001")).value(option, true), false);
    QCOMPARE(grid->currentIndex().row(), row);
    const QModelIndex focused = grid->currentIndex();
    const QModelIndex other = focused.siblingAtColumn(1 - focused.column());
    // A row switched off is painted light grey, except its current cell, which is painted blue.
    QCOMPARE(cellColor(grid, other), QColor(Qt::lightGray));
    QCOMPARE(cellColor(grid, focused), QColor(Qt::blue));
    // The next row keeps the colour of an active row.
    QCOMPARE(cellColor(grid, grid->model()->index(row + 1, 0)), activeColor);

    // A second double click switches the option back on and the special colours go away.
    doubleClick();
    QCOMPARE(accessRows(db.database(), QStringLiteral("0001")).value(option, false), true);
    QVERIFY(cellColor(grid, grid->currentIndex().siblingAtColumn(1 - grid->currentIndex().column()))
            != QColor(Qt::lightGray));
    QVERIFY(cellColor(grid, grid->currentIndex()) != QColor(Qt::blue));
    QVERIFY(!accessRows(db.database(), QStringLiteral("0001")).values().contains(false));
    QVERIFY(boxes.texts().isEmpty());
}

void tst_Unit13::lockedUserRowRefusesNewPassword()
{
    TERVANE_TEST_DATABASE(db);
    QString error;
    // A second connection to the same database puts the administrator's row into editing and keeps
    // it there, so the window's password change meets a row that is in use.
    const std::unique_ptr<Database> otherWorkstation = db.openAnother(&error);
    QVERIFY2(otherWorkstation, qPrintable(error));
    TableCursor held(*otherWorkstation, QStringLiteral("Users"));
    QVERIFY(held.open());
    QVERIFY(held.findKey({QStringLiteral("0001")}));
    QVERIFY(held.edit());
    const QString senhaBefore = userRow(db.database(), QStringLiteral("0001")).senha;

    UsersWindow users(db.database());
    QVERIFY(users.isActive());
    MessageBoxResponder boxes;
    users.click(QStringLiteral("btTrocarSenha"));
    // "4827" is accepted as the administrator's previous password, since the walk reaches the
    // confirm button without any box.
    for (const char *text : {"4827", "1234", "1234"}) {
        users.type(QString::fromLatin1(text));
        users.key(Qt::Key_Return);
    }
    QCOMPARE(users.focusName(), QStringLiteral("btConfirmar"));
    users.key(Qt::Key_Return);

    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Registro está sendo usado...!")});
    // The group stays open after the refusal and the stored hash is unchanged, so the same
    // confirmation can be repeated.
    QVERIFY(users.find(QStringLiteral("GroupSenha"))->isVisible());
    QVERIFY(users.isBrowsing());
    QCOMPARE(userRow(db.database(), QStringLiteral("0001")).senha, senhaBefore);

    // Once the other workstation lets go, the same confirmation goes through.
    QVERIFY(held.cancel());
    boxes.clear();
    users.click(QStringLiteral("btConfirmar"));
    QVERIFY(boxes.texts().isEmpty());
    QVERIFY(PasswordHash::verify(userRow(db.database(), QStringLiteral("0001")).senha, QStringLiteral("1234")));
}

QTEST_MAIN(tst_Unit13)
#include "tst_unit13.moc"
