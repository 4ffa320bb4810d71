/*
 * User maintenance window. Users is the master cursor, and Acessos, linked by CodUser, holds the
 * current user's rights, shown in a second grid whose description column is looked up in Opcoes. A
 * RecordTab runs insert, edit, post and delete on Users through hooks set in setUpRecordSteps. A
 * new user gets an initial password hash and one active access row per option, and deleting a user
 * removes the accesses before the user row. Double-clicking an access toggles its Ativa flag. A
 * hidden panel changes the current user's password; its fields are checked as focus moves through
 * them and again on Confirmar.
 */
#include "frame/Unit13.h"

#include "kit/Accessibility.h"
#include "kit/CurrentCellDelegate.h"
#include "kit/GridWidth.h"
#include "data/Alias.h"
#include "frame/AppContext.h"
#include "forms/CursorGridModel.h"
#include "data/Database.h"
#include "forms/FieldBinder.h"
#include "kit/FormLayout.h"
#include "forms/GuardedEdit.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "kit/PasswordEdit.h"
#include "data/PasswordHash.h"
#include "forms/RecordNavigator.h"
#include "forms/RecordTab.h"
#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

const QString RecordInUse = QStringLiteral("Registro está sendo usado...!");
const QString InvalidPassword = QStringLiteral("Senha inválida!");
const QString PreviousPasswordDiffers = QStringLiteral("A senha anterior não confere!");

// The access rows of a user: the option code and, looked up in the option table, its description.
class AccessGridModel : public CursorGridModel
{
public:
    // Both model columns read Opcao; column 1 shows the option's description instead of its code.
    static constexpr int DescriptionColumn = 1;

    AccessGridModel(TableCursor *acessos, TableCursor *opcoes, QObject *parent)
        : CursorGridModel(acessos,
                          {{QStringLiteral("Opcao"), QStringLiteral("Opção")},
                           {QStringLiteral("Opcao"), QStringLiteral("Opção")}},
                          parent)
        , m_opcoes(opcoes)
    {
        // Descriptions are read again whenever the rows are, like the rows themselves.
        connect(this, &QAbstractItemModel::modelReset, this, [this] { m_descriptions.clear(); });
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Other columns and other roles, such as row colours, come from the base model unchanged.
        if (index.column() != DescriptionColumn || (role != Qt::DisplayRole && role != Qt::EditRole))
            return CursorGridModel::data(index, role);
        return description(CursorGridModel::data(index, Qt::EditRole).toString());
    }

private:
    QString description(const QString &opcao) const
    {
        // Each code is looked up once per reset. A code absent from Opcoes is cached as an empty
        // string, so it is not searched again.
        const auto known = m_descriptions.constFind(opcao);
        if (known != m_descriptions.constEnd())
            return *known;
        // findKey moves the Opcoes cursor, the same cursor that grantEveryOption walks.
        const QString text = m_opcoes->findKey({opcao}) ? m_opcoes->value(QStringLiteral("Descricao")).toString()
                                                        : QString();
        m_descriptions.insert(opcao, text);
        return text;
    }

    TableCursor *m_opcoes;
    // Declared mutable so the const data() can fill the cache.
    mutable QHash<QString, QString> m_descriptions;
};

QLineEdit *createPasswordEdit(const char *name, QWidget *parent)
{
    // Four characters, the same limit the login window sets through PasswordLength.
    auto edit = new PasswordEdit(4, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TFormUsr::TFormUsr(Database &database, QWidget *parent)
    : QWidget(parent)
    , m_tables(database, this)
{
    setObjectName(QStringLiteral("FormUsr"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Usuários"));

    m_tbUsers = m_tables.add(QStringLiteral("Users"));
    m_tbAcessos = m_tables.add(QStringLiteral("Acessos"));
    // The link is set before the tables open, so Acessos opens already limited to the current
    // user's rows.
    m_tbAcessos->setOrderByFields(QStringLiteral("CodUser"));
    m_tbAcessos->setMasterLink(m_tbUsers, QStringLiteral("CodUser"), QStringLiteral("CodUser"));
    m_tbOpcoes = m_tables.add(QStringLiteral("Opcoes"));
    m_tables.open(this);

    createControls();
    createLayout();
}

void TFormUsr::createControls()
{
    // The binder ties the code and user edits below to the Users columns of the current row.
    m_binder = new FieldBinder(m_tbUsers, this);
    m_record = new RecordTab(m_tbUsers, m_binder,
                             {{{QStringLiteral("btIncluir"), QStringLiteral("Incluir"), QStringLiteral("Incluir")},
                               {QStringLiteral("btExcluir"), QStringLiteral("&Excluir"), QStringLiteral("Excluir")},
                               {QStringLiteral("btAlterar"), QStringLiteral("A&lterar"), QStringLiteral("Alterar")},
                               {QStringLiteral("btGravar"), QStringLiteral("&Gravar"), QStringLiteral("Gravar")},
                               {QStringLiteral("btCancelar"), QStringLiteral("&Cancelar"), QStringLiteral("Cancelar")},
                               {}}},
                             this);
    m_record->toolBar()->setObjectName(QStringLiteral("ToolBar1"));
    m_record->navigator()->setHints({QStringLiteral("primeiro"), QStringLiteral("anterior"), QStringLiteral("próximo"),
                                     QStringLiteral("último")});
    m_record->setRowName(QStringLiteral("o usuário"));
    // This button only shows the password panel; the change itself happens on Confirmar.
    m_record->addButton(QStringLiteral("btTrocarSenha"), QStringLiteral("Filtra&r"), QStringLiteral("Trocar senha"),
                        [this] { btTrocarSenhaClick(); });
    m_record->addSeparator();
    m_record->addButton(QStringLiteral("btFechar"), QStringLiteral("&Fechar"), QStringLiteral("fechar janela"),
                        [this] { m_keys->closeWindow(); });
    setUpRecordSteps();

    m_codUser = new QLineEdit(this);
    m_codUser->setObjectName(QStringLiteral("CodUser"));
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("User"));
    m_binder->bindLineEdit(m_codUser, QStringLiteral("CodUser"));
    m_binder->bindLineEdit(m_user, QStringLiteral("User"));

    m_gridUsers = Layouting::browseGrid("GridUsers", this);
    m_gridUsers->horizontalHeader()->setStretchLastSection(true);
    m_usersModel = new CursorGridModel(m_tbUsers,
                                       {{QStringLiteral("CodUser"), QStringLiteral("Código")},
                                        {QStringLiteral("User"), QStringLiteral("Usuário")}},
                                       this);
    m_usersModel->bindView(m_gridUsers);

    m_gridAcessos = Layouting::browseGrid("GridAcessos", this, false);
    m_gridAcessos->horizontalHeader()->setStretchLastSection(true);
    // The current cell of an inactive option's row is drawn blue with white text instead of the highlight.
    m_gridAcessos->setItemDelegate(
        new CurrentCellDelegate(Qt::white, Qt::blue, CurrentCellDelegate::ColouredRows, m_gridAcessos));
    m_acessosModel = new AccessGridModel(m_tbAcessos, m_tbOpcoes, this);
    // Ativa is named as the column the colour function needs; inactive rows get a light grey
    // background.
    m_acessosModel->setRowColors({QStringLiteral("Ativa")}, [](const QVariantMap &row) {
        GridRowColors colors;
        if (!row.value(QStringLiteral("Ativa")).toBool())
            colors.background = QBrush(Qt::lightGray);
        return colors;
    });
    m_acessosModel->bindView(m_gridAcessos);
    connect(m_gridAcessos, &QTableView::doubleClicked, this, &TFormUsr::GridAcessosDblClick);

    m_edAnterior = createPasswordEdit("edAnterior", this);
    m_edNova = createPasswordEdit("edNova", this);
    m_edConfirmar = createPasswordEdit("edConfirmar", this);
    m_btConfirmar = Layouting::pushButton("btConfirmar", QStringLiteral("Con&firmar"), this);
    m_btCancelaSenha = Layouting::pushButton("btCancelaSenha", QStringLiteral("&Cancelar"), this);
    connect(m_btConfirmar, &QPushButton::clicked, this, &TFormUsr::btConfirmarClick);
    connect(m_btCancelaSenha, &QPushButton::clicked, this, &TFormUsr::btCancelaSenhaClick);
    // focusChanged fires for every focus move in the application, so passwordFocusChanged filters
    // out everything but its own panel.
    connect(qApp, &QApplication::focusChanged, this, &TFormUsr::passwordFocusChanged);

    m_keys = new KeyPreview(this);
    // The previous password is left as typed; the name, the new password and its confirmation are
    // turned to capitals.
    m_keys->setUpperCase({m_user, m_edNova, m_edConfirmar});
    // Arrow keys cycle among the three password fields.
    m_keys->addArrowRing({m_edAnterior, m_edNova, m_edConfirmar});
    m_keys->setEnterFocus(m_edConfirmar, m_btConfirmar);
}

void TFormUsr::createLayout()
{
    using namespace Layouting;
    m_groupSenha = group(QStringLiteral(" Senha "),
                         Column{Form{"Anterior:", m_edAnterior, "Nova:", m_edNova, "Confirmar:", m_edConfirmar},
                                Row{m_btConfirmar, m_btCancelaSenha}},
                         QStringLiteral("GroupSenha"));
    // Hidden until Trocar senha shows it.
    m_groupSenha->hide();
    Column{
        m_record->toolBar(),
        Form{"Código:", m_codUser, "Usuário:", m_user},
        Row{m_gridUsers, m_gridAcessos},
        m_groupSenha,
    }.attachTo(this);
    // The option descriptions are long: the grids open wide enough to show them whole.
    GridWidth::fitColumns(m_gridUsers);
    GridWidth::fitColumns(m_gridAcessos);
    Accessibility::nameControls(this);
}

void TFormUsr::setUpRecordSteps()
{
    m_record->setFocusAfterInsert(m_codUser);
    RecordTab::Steps &steps = m_record->steps();
    // Inserting keeps the code editable; editing an existing row disables the code field and
    // starts at the user name.
    steps.editing = [this](bool including) {
        if (including)
            return;
        m_codUser->setEnabled(false); // greyed out: an existing user keeps the code
        m_user->setFocus();
    };
    steps.beforePost = [this] {
        // Only an insert needs the initial password. On insert, the hook returns whatever
        // setInitialPassword returns, and a false comes after its own message.
        return m_tbUsers->state() != TableCursor::State::Insert || setInitialPassword();
    };
    steps.postFailed = [this](const DataError &error) {
        // Only a key violation is handled here: it shows its own message and returns true. Any
        // other error returns false, leaving it to RecordTab.
        if (error.kind != DataError::Kind::KeyViolation)
            return false;
        Mensagem(QStringLiteral("Este código já existe!"), this);
        m_codUser->setFocus();
        return true;
    };
    // Runs with the new row as current, so its CodUser names the user whose rights are granted.
    steps.included = [this] { grantEveryOption(m_tbUsers->value(QStringLiteral("CodUser")).toString()); };
    steps.saved = [this] {
        m_codUser->setEnabled(true);
        m_codUser->setFocus();
    };
    steps.cancelled = [this] { m_codUser->setEnabled(true); };
    steps.emptyDelete = [this] { Mensagem(QStringLiteral("Não há registros a serem excluídos !"), this); };
    steps.remove = [this] {
        // The wait cursor stays on while every access row and then the user row are deleted.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool removed = deleteCurrentUser();
        QApplication::restoreOverrideCursor();
        return removed;
    };
}

bool TFormUsr::setInitialPassword()
{
    // An empty hash means none could be made, and the insert is then refused.
    const QString senha = WorkstationSettings::initialPasswordHash();
    if (senha.isEmpty()) {
        MostraErro(QStringLiteral("Não foi possível gerar a senha inicial."), this);
        return false;
    }
    if (!m_tbUsers->setValue(QStringLiteral("Senha"), senha)) {
        MostraFalha(QStringLiteral("gravar o usuário"), m_tbUsers->lastError().text, this);
        return false;
    }
    return true;
}

void TFormUsr::grantEveryOption(const QString &codUser)
{
    // The codes first: the access grid looks its descriptions up in the same option table.
    QStringList options;
    // walked turns false when first() or next() fails, and that failure is reported below.
    bool walked = m_tbOpcoes->first();
    while (walked && !m_tbOpcoes->isEmpty() && !m_tbOpcoes->eof()) {
        options.append(m_tbOpcoes->value(QStringLiteral("Opcao")).toString());
        walked = m_tbOpcoes->next();
    }
    if (!walked) {
        MostraFalha(QStringLiteral("ler as opções"), m_tbOpcoes->lastError().text, this);
        return;
    }
    for (const QString &opcao : std::as_const(options)) {
        // Each row is inserted, filled and posted in one chain that stops at the first failing
        // step. Example with three options where the second fails: the first row stays posted, the
        // second is cancelled and the third is never tried.
        const bool posted = m_tbAcessos->insert() && m_tbAcessos->setValue(QStringLiteral("CodUser"), codUser)
                            && m_tbAcessos->setValue(QStringLiteral("Opcao"), opcao)
                            && m_tbAcessos->setValue(QStringLiteral("Ativa"), true) && m_tbAcessos->post();
        if (!posted) {
            MostraFalha(QStringLiteral("gravar os acessos do usuário"), m_tbAcessos->lastError().text, this);
            m_tbAcessos->cancel();
            return;
        }
    }
}

bool TFormUsr::deleteCurrentUser()
{
    // Through the master link, Acessos shows only this user's rows, so deleting until it is empty
    // removes exactly those before the user row.
    while (!m_tbAcessos->isEmpty()) {
        if (!m_tbAcessos->deleteRecord()) {
            MostraFalha(QStringLiteral("excluir os acessos do usuário"), m_tbAcessos->lastError().text, this);
            return false;
        }
    }
    if (m_tbUsers->deleteRecord())
        return true;
    MostraFalha(QStringLiteral("excluir o usuário"), m_tbUsers->lastError().text, this);
    return false;
}

void TFormUsr::GridAcessosDblClick()
{
    // With an empty grid there is nothing to toggle.
    if (m_tbAcessos->isEmpty())
        return;
    if (!m_tbAcessos->edit()) {
        MostraFalha(QStringLiteral("alterar o acesso"), m_tbAcessos->lastError().text, this);
        return;
    }
    // An active row becomes inactive and turns grey, and an inactive row becomes active again.
    const bool ativa = m_tbAcessos->value(QStringLiteral("Ativa")).toBool();
    if (!m_tbAcessos->setValue(QStringLiteral("Ativa"), !ativa) || !m_tbAcessos->post()) {
        MostraFalha(QStringLiteral("gravar o acesso"), m_tbAcessos->lastError().text, this);
        m_tbAcessos->cancel();
    }
}

void TFormUsr::btTrocarSenhaClick()
{
    // The fields are cleared each time, so nothing from a previous attempt is left in the panel.
    for (QLineEdit *edit : {m_edAnterior, m_edNova, m_edConfirmar})
        edit->clear();
    m_groupSenha->show();
    m_edAnterior->setFocus();
}

bool TFormUsr::previousPasswordMatches() const
{
    // Taken exactly as typed: only new passwords are turned to capitals before they are stored.
    return PasswordHash::verify(m_tbUsers->value(QStringLiteral("Senha")).toString(), m_edAnterior->text());
}

void TFormUsr::refusePassword(const QString &message, QLineEdit *focus)
{
    // The focus moves while the box is up and back afterwards; none of that is the user's doing.
    m_checkingPassword = true;
    Mensagem(message, this);
    focus->setFocus();
    m_checkingPassword = false;
}

void TFormUsr::passwordFocusChanged(QWidget *old, QWidget *now)
{
    // Ignored while refusePassword is moving focus itself, while the panel is hidden, when focus
    // leaves the application, and when the new widget lies outside this window.
    if (m_checkingPassword || !m_groupSenha->isVisible() || !now || !isAncestorOf(now))
        return;
    // Giving up is always possible, whatever the fields hold.
    if (now == m_btCancelaSenha)
        return;
    // The check depends on the field left and the field entered. Leaving Anterior or Nova empty is
    // refused, and entering Nova checks the previous password. Example: Anterior holds a wrong
    // value and the user tabs to Nova, so focus goes back to Anterior.
    if (old == m_edAnterior && m_edAnterior->text().isEmpty())
        refusePassword(InvalidPassword, m_edAnterior);
    else if (old == m_edNova && m_edNova->text().isEmpty())
        refusePassword(InvalidPassword, m_edNova);
    else if (now == m_edNova && !previousPasswordMatches())
        refusePassword(PreviousPasswordDiffers, m_edAnterior);
}

void TFormUsr::btConfirmarClick()
{
    // The checks made on the way through the fields again: the mouse can skip them.
    if (m_edAnterior->text().isEmpty())
        return refusePassword(InvalidPassword, m_edAnterior);
    if (!previousPasswordMatches())
        return refusePassword(PreviousPasswordDiffers, m_edAnterior);
    if (m_edNova->text().isEmpty())
        return refusePassword(InvalidPassword, m_edNova);
    if (m_edNova->text() != m_edConfirmar->text())
        return refusePassword(QStringLiteral("As senhas não conferem !"), m_edNova);

    // Nothing is written unless editGuarded succeeds on the current user row.
    if (!editGuarded(*m_tbUsers, RecordInUse, this))
        return;
    // Stored in capitals, the form the login window compares against.
    const QString senha = PasswordHash::make(m_edNova->text().toUpper());
    if (senha.isEmpty() || !m_tbUsers->setValue(QStringLiteral("Senha"), senha) || !m_tbUsers->post()) {
        if (senha.isEmpty())
            MostraErro(QStringLiteral("Não foi possível gerar a senha."), this);
        else
            MostraFalha(QStringLiteral("gravar a nova senha"), m_tbUsers->lastError().text, this);
        // cancel takes the row out of edit mode with its old hash kept.
        m_tbUsers->cancel();
        return;
    }
    // On success the panel is closed the same way Cancelar closes it.
    btCancelaSenhaClick();
}

void TFormUsr::btCancelaSenhaClick()
{
    m_groupSenha->hide();
    m_codUser->setFocus();
}

void TFormUsr::closeEvent(QCloseEvent *event)
{
    // The tables are closed before the base close handling runs.
    m_tables.close();
    m_mainToolBar.restore();
    QWidget::closeEvent(event);
}
