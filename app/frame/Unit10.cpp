/*
 * Login window: it opens Users, Acessos and Opcoes, fills the user list and, on creation, has the
 * main frame disable the toolbar and every menu item named by an option row. On Ok the typed name
 * is looked up in Users and the password is checked against the stored hash. Because Acessos is
 * master-linked to Users, the matched row leaves only that user's active accesses visible.
 * grantRights enables each one's menu path before the toolbar is synchronised with the menu.
 * Closing the window in any way shows the frame's toolbar again.
 */
#include "frame/Unit10.h"

#include "kit/Accessibility.h"
#include "data/Database.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "kit/PasswordEdit.h"
#include "data/PasswordHash.h"
#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"
#include "frame/UTervane.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

using namespace Kit;
using namespace Data;

namespace {

// Maximum password length given to PasswordEdit.
constexpr int PasswordLength = 4;
// Columns of an Opcoes row that hold a menu index path, outer level first.
const QStringList OptionPathFields = {"N1", "N2", "N3", "N4", "N5"};

QPushButton *newButton(const QString &name, const QString &caption, QStyle::StandardPixmap icon, QWidget *parent)
{
    auto *button = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// An engine failure is shown with the engine's own text after what failed; false when there was one.
bool noEngineError(const TableCursor *cursor, QWidget *owner)
{
    // Returns true, with no message, when the cursor's last operation had no error.
    if (cursor->lastError().kind == DataError::Kind::None)
        return true;
    MostraFalha(QStringLiteral("ler a tabela %1").arg(cursor->tableName()), cursor->lastError().text, owner);
    return false;
}

}

TFormSenha::TFormSenha(Database &database, TFormTervane *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_main(mainWindow)
    , m_tables(database, this)
{
    setObjectName(QStringLiteral("FormSenha"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Bem vindo ao sistema!"));
    buildLayout();

    m_tbUsers = m_tables.add(QStringLiteral("Users"));
    m_tbAcessos = m_tables.add(QStringLiteral("Acessos"));
    m_tbOpcoes = m_tables.add(QStringLiteral("Opcoes"));

    m_lbVersao->setText(QStringLiteral("versão ") + VersaoPrograma());
    QList<QList<int>> optionPaths;
    // If the tables cannot be opened, the path list stays empty and disableWorkItems below
    // disables only the toolbar buttons.
    if (openTables()) {
        fillUserList();
        optionPaths = readOptionPaths();
        // Linked only now, so that filling the list does not move the rights along with every user.
        m_tbAcessos->setMasterLink(m_tbUsers, QStringLiteral("CodUser"), QStringLiteral("CodUser"));
        noEngineError(m_tbAcessos, this);
    }
    m_main->disableWorkItems(optionPaths);
}

void TFormSenha::buildLayout()
{
    using namespace Layouting;

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QPixmap(QStringLiteral(":/tervane/sobre.png")));
    picture->setAccessibleName(QStringLiteral("Logotipo"));
    m_lbVersao = centredLabel(QStringLiteral("lbVersao"), QString(), 0, this);

    m_edNome = new QComboBox(this);
    m_edNome->setObjectName(QStringLiteral("edNome"));
    m_edNome->setEditable(true);
    // With NoInsert, a name that is typed and confirmed is not added to the list.
    m_edNome->setInsertPolicy(QComboBox::NoInsert);
    m_edSenha = new PasswordEdit(PasswordLength, this);
    m_edSenha->setObjectName(QStringLiteral("EdSenha"));

    m_bitBtn1 = newButton(QStringLiteral("BitBtn1"), QStringLiteral("O&k"), QStyle::SP_DialogOkButton, this);
    m_bitBtn2 = newButton(QStringLiteral("BitBtn2"), QStringLiteral("&Cancelar"), QStyle::SP_DialogCancelButton,
                          this);
    m_btFechar = newButton(QStringLiteral("btFechar"), QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton,
                           this);

    Column{
        centredLabel(QStringLiteral("lbProduto"), QStringLiteral("Velmora"), 6, this),
        Row{picture, Column{centredLabel(QStringLiteral("lbTitulo"), QStringLiteral("Tervane"), 4, this), m_lbVersao}},
        group(QStringLiteral("Login"), Form{"Usuário", m_edNome, "Senha", m_edSenha}, QStringLiteral("gbLogin")),
        Row{Stretch(), m_bitBtn1, m_bitBtn2, m_btFechar},
    }.attachTo(this);
    // The window takes exactly its layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    Accessibility::nameControls(this);

    auto *keys = new KeyPreview(this);
    // Typed names are turned to capitals. Enter steps from name to password to Ok, and Esc acts as
    // Cancelar.
    keys->setUpperCase({m_edNome});
    keys->setEnterFocus(m_edNome, m_edSenha);
    keys->setEnterFocus(m_edSenha, m_bitBtn1);
    keys->bindKey(Qt::Key_Escape, m_bitBtn2);

    connect(m_bitBtn1, &QPushButton::clicked, this, &TFormSenha::BitBtn1Click);
    connect(m_bitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(m_btFechar, &QPushButton::clicked, this, &TFormSenha::btFecharClick);
}

bool TFormSenha::openTables()
{
    m_tbUsers->setOrderByFields(QStringLiteral("User"));
    m_tbAcessos->setOrderByFields(QStringLiteral("CodUser;Opcao"));
    m_tbAcessos->setFilter(QStringLiteral("Ativa"));
    m_tbAcessos->setFiltered(true);
    m_tbOpcoes->setOrderByFields(QStringLiteral("Opcao"));
    return m_tables.open(this);
}

void TFormSenha::fillUserList()
{
    // A typed name longer than the field could otherwise match a stored one cut at its width.
    m_edNome->lineEdit()->setMaxLength(m_tbUsers->fieldDef(QStringLiteral("User"))->width);
    QStringList names;
    // The walk stops when first() or next() returns false, and eof() ends it after the last row,
    // so an empty table gives an empty list.
    for (bool ok = m_tbUsers->first(); ok && !m_tbUsers->eof(); ok = m_tbUsers->next())
        names.append(m_tbUsers->value(QStringLiteral("User")).toString());
    noEngineError(m_tbUsers, this);
    m_edNome->addItems(names);
    // No user is preselected; the name field starts blank.
    m_edNome->setCurrentIndex(-1);
}

QList<int> TFormSenha::optionPath() const
{
    QList<int> path;
    for (const QString &field : OptionPathFields) {
        const QVariant index = m_tbOpcoes->value(field);
        // A null column becomes -1. Example: N1 = 3, N2 = 1 and N3..N5 null give {3, 1, -1, -1,
        // -1}, which is Ferramentas → Calculadora.
        path.append(index.isNull() ? -1 : index.toInt());
    }
    return path;
}

QList<QList<int>> TFormSenha::readOptionPaths()
{
    QList<QList<int>> paths;
    for (bool ok = m_tbOpcoes->first(); ok && !m_tbOpcoes->eof(); ok = m_tbOpcoes->next())
        paths.append(optionPath());
    noEngineError(m_tbOpcoes, this);
    return paths;
}

void TFormSenha::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *display = screen())
        move(display->availableGeometry().center() - rect().center());
    activateWindow();
    m_edNome->setFocus(Qt::OtherFocusReason);
}

void TFormSenha::closeEvent(QCloseEvent *event)
{
    // Runs for Ok, Cancelar, Esc and any other way the window closes.
    if (m_main)
        m_main->barra()->setVisible(true);
    QWidget::closeEvent(event);
}

void TFormSenha::BitBtn1Click()
{
    // If the lookup failed with an engine error, noEngineError has already reported it; the "not
    // registered" message is only for a plain miss.
    if (!m_tbUsers->findKey({m_edNome->currentText()})) {
        if (noEngineError(m_tbUsers, this))
            Mensagem(QStringLiteral("Usuário não cadastrado !"), this);
        m_edNome->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Turned to capitals, the same form in which the user window stores new passwords.
    const QString password = m_edSenha->text().toUpper();
    const QString hash = m_tbUsers->value(QStringLiteral("Senha")).toString();
    if (!PasswordHash::verify(hash, password)) {
        Mensagem(QStringLiteral("A senha não confere !"), this);
        m_edSenha->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Users is still on the matched row, so the rehash writes to this user, and Acessos keeps
    // showing this user's rows for grantRights.
    if (PasswordHash::needsRehash(hash))
        rehashPassword(password);
    grantRights();
    // Called after grantRights, so the toolbar buttons copy the state the menu items have just
    // been given.
    m_main->syncToolbarWithMenu();
    close();
}

void TFormSenha::rehashPassword(const QString &password)
{
    // A stronger hash is a bonus: when the row is busy or the write fails the login goes on as it is.
    const QString hash = PasswordHash::make(password);
    // If edit() fails, the old hash stays in place.
    if (hash.isEmpty() || !m_tbUsers->edit())
        return;
    // cancel takes the row out of edit mode when setting the value or posting fails.
    if (!m_tbUsers->setValue(QStringLiteral("Senha"), hash) || !m_tbUsers->post())
        m_tbUsers->cancel();
}

void TFormSenha::grantRights()
{
    // Acessos holds only the matched user's rows with Ativa set, ordered by option. An option code
    // missing from Opcoes is skipped. An engine error stops the granting, and the items enabled so
    // far stay enabled.
    for (bool ok = m_tbAcessos->first(); ok && !m_tbAcessos->eof(); ok = m_tbAcessos->next()) {
        if (m_tbOpcoes->findKey({m_tbAcessos->value(QStringLiteral("Opcao"))}))
            m_main->enableItemPath(optionPath());
        else if (!noEngineError(m_tbOpcoes, this))
            return;
    }
    noEngineError(m_tbAcessos, this);
}

void TFormSenha::btFecharClick()
{
    // Closes the whole main window, not just the login. m_main is a QPointer and may already be
    // null.
    if (m_main)
        m_main->close();
}
