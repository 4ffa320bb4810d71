#include "patients/Unit2.h"

#include "patients/RegistryOpeners.h"

#include "kit/Accessibility.h"
#include "frame/AppContext.h"
#include "kit/CPF_CGC.h"
#include "kit/Clock.h"
#include "data/Database.h"
#include "kit/ExternalPrograms.h"
#include "forms/FieldBinder.h"
#include "kit/FormLayout.h"
#include "patients/FormataCEP.h"
#include "forms/GuardedEdit.h"
#include "kit/KeyPreview.h"
#include "kit/MessageBoxes.h"
#include "kit/MostraFalha.h"
#include "kit/RecordButtons.h"
#include "forms/RecordNavigator.h"
#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"
#include "patients/UCEP.h"
#include "frame/UCalendario.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

const QString RecordInUse = QStringLiteral("Registro está sendo usado no momento...!");

QLineEdit *createEdit(const char *name, QWidget *parent)
{
    auto edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QComboBox *createCombo(const char *name, QWidget *parent)
{
    auto combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    return combo;
}

// The eleven digit positions of the masked CPF, blanks dropped.
QString cpfDigits(const QString &maskedText)
{
    const QString digits = maskedText.mid(0, 3) + maskedText.mid(4, 3) + maskedText.mid(8, 3) + maskedText.mid(12, 2);
    return QString(digits).remove(QLatin1Char(' ')).left(11);
}

// A row of buttons that always shows all of them, so the window is never narrower than its buttons.
QWidget *createToolBar(const char *name, QWidget *parent)
{
    auto bar = new QWidget(parent);
    bar->setObjectName(QLatin1String(name));
    auto row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignLeft);
    return bar;
}

} // namespace

TFormCli::TFormCli(QWidget *parent)
    : QWidget(parent)
    , m_tbClientes(AppContext::instance().tbClientes())
{
    setObjectName(QStringLiteral("FormCli"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Cadastro de pacientes"));

    openTables();
    createToolBars();
    createFields();
    bindFields();
    createLayout();
    setUpKeys();
    connect(qApp, &QApplication::focusChanged, this, &TFormCli::fieldLeft);

}

void TFormCli::openTables()
{
    Database *database = Database::current();
    Q_ASSERT(database);
    m_tbSexo = new TableCursor(*database, QStringLiteral("Sexo"), this);
    m_tbSexo->setObjectName(QStringLiteral("tbSexo"));
    m_tbEstCivil = new TableCursor(*database, QStringLiteral("EstCivil"), this);
    m_tbEstCivil->setObjectName(QStringLiteral("tbEstCivil"));
    // Opened with the window like the two lists, though nothing of it is read.
    m_tbTipos = new TableCursor(*database, QStringLiteral("Tipos"), this);
    m_tbTipos->setObjectName(QStringLiteral("tbTipos"));
    for (TableCursor *table : {m_tbSexo, m_tbEstCivil, m_tbTipos}) {
        if (!table->open()) {
            MostraFalha(QStringLiteral("abrir a tabela %1").arg(table->tableName()), table->lastError().text, this);
            return;
        }
    }
}

QToolButton *TFormCli::addToolButton(QWidget *toolBar, const char *name, const QString &caption,
                                     const QString &hint)
{
    auto button = new QToolButton(toolBar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // The fields keep the focus, so their exit checks run only when the user really leaves them.
    button->setFocusPolicy(Qt::NoFocus);
    toolBar->layout()->addWidget(button);
    return button;
}

void TFormCli::createToolBars()
{
    m_toolBar = createToolBar("ToolBar1", this);
    m_navigator = new RecordNavigator(m_tbClientes, this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setHints({QStringLiteral("Primeiro"), QStringLiteral("Anterior"), QStringLiteral("Próximo"),
                           QStringLiteral("Último")});
    m_toolBar->layout()->addWidget(m_navigator);
    m_btIncluir = addToolButton(m_toolBar, "btIncluir", QStringLiteral("F8 - Incluir"),
                                QStringLiteral("Incluir paciente"));
    m_btExcluir = addToolButton(m_toolBar, "btExcluir", QStringLiteral("Excluir"), QStringLiteral("Excluir paciente"));
    m_btAlterar = addToolButton(m_toolBar, "btAlterar", QStringLiteral("Alterar"),
                                QStringLiteral("Alterar dados do paciente"));
    m_btSalvar = addToolButton(m_toolBar, "btSalvar", QStringLiteral("F12 - Salvar"),
                               QStringLiteral("Gravar dados do paciente"));
    m_btCancelar = addToolButton(m_toolBar, "btCancelar", QStringLiteral("F7 - Cancelar"),
                                 QStringLiteral("Cancelar inclusão/alteração de dados do paciente"));
    m_btAgenda = addToolButton(m_toolBar, "btAgenda", QStringLiteral("Agenda"), QStringLiteral("Agenda de visitas"));
    m_btAnamI = addToolButton(m_toolBar, "btAnamI", QStringLiteral("F5 - Anamnese I"), QStringLiteral("Anamnese I"));
    m_btAnamII = addToolButton(m_toolBar, "btAnamII", QStringLiteral("F6 - Anamnese II"),
                               QStringLiteral("Anamnese II"));
    m_btPRM = addToolButton(m_toolBar, "btPRM", QStringLiteral("PRM"), QStringLiteral("PRM"));
    m_btCRM = addToolButton(m_toolBar, "btCRM", QStringLiteral("F11 - CRM"), QStringLiteral("CRM"));
    m_btImprimir = addToolButton(m_toolBar, "btImprimir", QStringLiteral("Imprimir"),
                                 QStringLiteral("Impressão de relatórios"));
    m_btFechar = addToolButton(m_toolBar, "btFechar", QStringLiteral("Fechar"), QStringLiteral("Fechar janela"));

    m_smallButtons = createToolBar("ToolBar2", this);
    m_btCalendario = addToolButton(m_smallButtons, "btCalendario", QStringLiteral("(F2)"), QStringLiteral("Calendário"));
    m_btCalculadora = addToolButton(m_smallButtons, "btCalculadora", QStringLiteral("(F3)"),
                                    QStringLiteral("Calculadora"));
    m_btAvisos = addToolButton(m_smallButtons, "btAvisos", QStringLiteral("(F4)"), QStringLiteral("Quadro de avisos"));
    m_btCEP = addToolButton(m_smallButtons, "btCEP", QStringLiteral("CEP's (F9)"), QStringLiteral("Procurar CEP"));

    connect(m_btIncluir, &QToolButton::clicked, this, &TFormCli::btIncluirClick);
    connect(m_btExcluir, &QToolButton::clicked, this, &TFormCli::btExcluirClick);
    connect(m_btAlterar, &QToolButton::clicked, this, &TFormCli::btAlterarClick);
    connect(m_btSalvar, &QToolButton::clicked, this, &TFormCli::btSalvarClick);
    connect(m_btCancelar, &QToolButton::clicked, this, &TFormCli::btCancelarClick);
    connect(m_btFechar, &QToolButton::clicked, this, [this] { m_keys->closeWindow(); });
    connect(m_btCalendario, &QToolButton::clicked, this, &TFormCli::btCalendarioClick);
    connect(m_btCalculadora, &QToolButton::clicked, this, [] { ExternalPrograms::startCalculator(); });
    connect(m_btCEP, &QToolButton::clicked, this, &TFormCli::btCEPClick);
    for (QToolButton *button : {m_btAgenda, m_btAnamI, m_btAnamII, m_btPRM, m_btCRM, m_btImprimir, m_btAvisos})
        connect(button, &QToolButton::clicked, this, [this, button] { openFromButton(button->objectName()); });

    m_states = new RecordButtons(this);
    m_states->addBrowsing({m_navigator, m_btIncluir, m_btExcluir, m_btAlterar, m_btAgenda, m_btAnamI, m_btAnamII,
                           m_btPRM, m_btCRM, m_btImprimir, m_btFechar});
    m_states->addEditing({m_btSalvar, m_btCancelar});
}

void TFormCli::openFromButton(const QString &buttonObjectName)
{
    if (const RegistryOpeners::Opener opener = RegistryOpeners::get(buttonObjectName))
        opener(this);
    else
        Mensagem(QStringLiteral("Esta janela ainda não está disponível nesta versão."), this);
}

void TFormCli::createFields()
{
    // Created in tab order.
    m_dbCliente = createEdit("dbCliente", this);
    m_dbCodCliente = createEdit("dbCodCliente", this);
    m_dbNascimento = createEdit("dbNascimento", this);
    m_dbNascimento->setAccessibleName(QStringLiteral("Data Nasc."));
    m_edIdade = createEdit("edIdade", this);
    m_edIdade->setReadOnly(true);
    m_edIdade->setAccessibleName(QStringLiteral("Idade"));
    const QFontMetrics metrics(font());
    m_dbNascimento->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    m_edIdade->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("100 Anos, 11 Meses e 30 Dias")) + 12);
    m_dbSexo = createCombo("dbSexo", this);
    m_dbCodEstCivil = createCombo("dbCodEstCivil", this);
    m_dbProfissao = createEdit("dbProfissao", this);
    m_dbEndereco = createEdit("dbEndereco", this);
    m_dbNumero = createEdit("dbNumero", this);
    m_dbComplemento = createEdit("dbComplemento", this);
    m_dbCEP = createEdit("dbCEP", this);
    m_dbUF = createEdit("dbUF", this);
    m_dbBairro = createEdit("dbBairro", this);
    m_dbCidade = createEdit("dbCidade", this);
    m_dbReferencia = createEdit("dbReferencia", this);
    m_dbTel1 = createEdit("dbTel1", this);
    m_dbTel1->setAccessibleName(QStringLiteral("Telefone 1"));
    m_dbTel2 = createEdit("dbTel2", this);
    m_dbTel2->setAccessibleName(QStringLiteral("Telefone 2"));
    m_dbCPF = createEdit("dbCPF", this);
    // Optional digits: an empty or short CPF still leaves the field and is judged by its own check.
    m_dbCPF->setInputMask(QStringLiteral("000.000.000-00"));
    m_dbIdentidade = createEdit("dbIdentidade", this);
    m_dbEmail = createEdit("dbEmail", this);
    m_dbReceberEmail = new QCheckBox(QStringLiteral("Receber"), this);
    m_dbReceberEmail->setObjectName(QStringLiteral("dbReceberEmail"));
    m_dbInformacoesAdicionais = new QPlainTextEdit(this);
    m_dbInformacoesAdicionais->setObjectName(QStringLiteral("dbInformacoesAdicionais"));
    m_dbInformacoesAdicionais->setTabChangesFocus(true);
    m_dbDataCadastro = createEdit("dbDataCadastro", this);
    m_dbUltimaVisita = createEdit("dbUltimaVisita", this);
    m_dbProximaVisita = createEdit("dbProximaVisita", this);
}

void TFormCli::bindFields()
{
    if (!m_tbClientes)
        return;
    m_binder = new FieldBinder(m_tbClientes, this);
    m_binder->bindLineEdit(m_dbCliente, QStringLiteral("Cliente"));
    m_binder->bindLineEdit(m_dbCodCliente, QStringLiteral("CodCliente"))->setAlwaysReadOnly(true);
    m_binder->bindDateEdit(m_dbNascimento, QStringLiteral("Nascimento"));
    m_binder->bindLookupCombo(m_dbSexo, QStringLiteral("Sexo"), m_tbSexo, QStringLiteral("Sexo"),
                              QStringLiteral("CodSexo"));
    m_binder->bindLookupCombo(m_dbCodEstCivil, QStringLiteral("CodEstCivil"), m_tbEstCivil,
                              QStringLiteral("EstCivil"), QStringLiteral("CodEstCivil"));
    m_binder->bindLineEdit(m_dbProfissao, QStringLiteral("Profissao"));
    m_binder->bindLineEdit(m_dbEndereco, QStringLiteral("Endereco"));
    m_binder->bindLineEdit(m_dbNumero, QStringLiteral("Numero"));
    m_binder->bindLineEdit(m_dbComplemento, QStringLiteral("Complemento"));
    m_binder->bindLineEdit(m_dbCEP, QStringLiteral("CEP"));
    m_binder->bindLineEdit(m_dbUF, QStringLiteral("UF"));
    m_binder->bindLineEdit(m_dbBairro, QStringLiteral("Bairro"));
    m_binder->bindLineEdit(m_dbCidade, QStringLiteral("Cidade"));
    m_binder->bindLineEdit(m_dbReferencia, QStringLiteral("Referencia"));
    m_binder->bindLineEdit(m_dbTel1, QStringLiteral("Tel1"));
    m_binder->bindLineEdit(m_dbTel2, QStringLiteral("Tel2"));
    m_binder->bindLineEdit(m_dbCPF, QStringLiteral("CPF"));
    m_binder->bindLineEdit(m_dbIdentidade, QStringLiteral("Identidade"));
    m_binder->bindLineEdit(m_dbEmail, QStringLiteral("Email"));
    m_binder->bindCheckBox(m_dbReceberEmail, QStringLiteral("ReceberEmail"));
    m_binder->bindMemo(m_dbInformacoesAdicionais, QStringLiteral("InformacoesAdicionais"));
    m_binder->bindLineEdit(m_dbDataCadastro, QStringLiteral("DataCadastro"))->setAlwaysReadOnly(true);
    m_binder->bindLineEdit(m_dbUltimaVisita, QStringLiteral("UltimaVisita"))->setAlwaysReadOnly(true);
    m_binder->bindLineEdit(m_dbProximaVisita, QStringLiteral("ProximaVisita"))->setAlwaysReadOnly(true);
    // Shorter than their fields.
    m_dbCliente->setMaxLength(40);
    m_dbEndereco->setMaxLength(40);
    m_dbReferencia->setMaxLength(40);

    connect(m_binder, &FieldBinder::fieldWritten, this, [this](const QString &field) {
        // An emptied date leaves the age as it was.
        const QDate nascimento = m_tbClientes->value(QStringLiteral("Nascimento")).toDate();
        if (field == QLatin1String("Nascimento") && nascimento.isValid())
            m_edIdade->setText(IdadeExtenso(nascimento));
    });
    connect(m_tbClientes, &TableCursor::currentRowChanged, this, &TFormCli::showAge);
    connect(m_tbClientes, &TableCursor::stateChanged, this, [this](TableCursor::State state) {
        if (state == TableCursor::State::Browse)
            showAge();
    });
}

void TFormCli::createLayout()
{
    using namespace Layouting;
    Column{
        m_toolBar,
        m_smallButtons,
        Row{
            Column{
                group(QStringLiteral(" Identificação "),
                      Form{"&Paciente:", m_dbCliente, "Prontuário:", m_dbCodCliente, "Data Nasc.:",
                           Row{m_dbNascimento, m_edIdade}, "Sexo:", m_dbSexo, "Estado civil:", m_dbCodEstCivil,
                           "Profissão:", m_dbProfissao},
                      QStringLiteral("GroupIdentificacao")),
                group(QStringLiteral(" Logradouro "),
                      Form{"Endereço:", m_dbEndereco, "Nº:", m_dbNumero, "Complem.:", m_dbComplemento, "CEP:",
                           m_dbCEP, "UF:", m_dbUF, "Bairro:", m_dbBairro, "Cidade:", m_dbCidade, "Ref.:",
                           m_dbReferencia},
                      QStringLiteral("GroupLogradouro")),
                Stretch(),
            },
            Column{
                group(QStringLiteral(" Telefones "), Row{m_dbTel1, m_dbTel2}, QStringLiteral("GroupTelefones")),
                group(QStringLiteral(" Documentação "), Form{"CPF:", m_dbCPF, "RG:", m_dbIdentidade},
                      QStringLiteral("GroupDocumentacao")),
                group(QStringLiteral(" Informações Adicionais "),
                      Form{"e-mail:", m_dbEmail, m_dbReceberEmail, "Observações:", m_dbInformacoesAdicionais},
                      QStringLiteral("GroupInformacoes")),
                group(QStringLiteral(" Datas "),
                      Form{"Cadastro:", m_dbDataCadastro, "Última visita:", m_dbUltimaVisita, "Próxima Visita:",
                           m_dbProximaVisita},
                      QStringLiteral("GroupDatas")),
            },
        },
    }.attachTo(this);
    Accessibility::nameControls(this);
}

void TFormCli::setUpKeys()
{
    m_keys = new KeyPreview(this);
    m_keys->addMemo(m_dbInformacoesAdicionais);
    m_keys->setMemoCapitals({m_dbInformacoesAdicionais});
    m_keys->setUpperCase({m_dbCliente, m_dbProfissao, m_dbEndereco, m_dbComplemento, m_dbCEP, m_dbUF, m_dbBairro,
                          m_dbCidade, m_dbReferencia});
    m_keys->setArrowTargets(m_dbEndereco, m_dbNumero, m_dbSexo);
    m_keys->setArrowTargets(m_dbNumero, m_dbComplemento, m_dbEndereco);
    m_keys->setArrowTargets(m_dbCEP, m_dbBairro, m_dbComplemento);
    m_keys->setArrowTargets(m_dbTel1, m_dbTel2, nullptr);
    m_keys->setArrowTargets(m_dbTel2, m_dbInformacoesAdicionais, m_dbTel1);
    m_keys->bindKey(Qt::Key_F2, m_btCalendario);
    m_keys->bindKey(Qt::Key_F3, m_btCalculadora);
    m_keys->bindKey(Qt::Key_F4, m_btAvisos);
    m_keys->bindKey(Qt::Key_F9, m_btCEP);
    m_keys->bindKey(Qt::Key_F5, m_btAnamI);
    m_keys->bindKey(Qt::Key_F6, m_btAnamII);
    m_keys->bindKey(Qt::Key_F7, m_btCancelar);
    m_keys->bindKey(Qt::Key_F8, m_btIncluir);
    m_keys->bindKey(Qt::Key_F11, m_btCRM);
    m_keys->bindKey(Qt::Key_F12, m_btSalvar);
}

void TFormCli::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        firstShow();
    }
    // Shown again after the windows it opened: the keys work at once, from the first field.
    if (!isEditing() && !event->spontaneous())
        m_dbCliente->setFocus();
}

void TFormCli::firstShow()
{
    if (auto frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->move(0, 0);
    if (!m_tbClientes)
        return;
    if (AppContext::instance().NovoPaciente) {
        btIncluirClick();
        return;
    }
    if (!m_tbClientes->value(QStringLiteral("Hipersensibilidade")).toString().trimmed().isEmpty())
        Mensagem(QStringLiteral("Atenção! Paciente com hipersensibilidade."), this);
    showAge();
}

void TFormCli::showAge()
{
    const QDate nascimento = m_tbClientes ? m_tbClientes->value(QStringLiteral("Nascimento")).toDate() : QDate();
    if (nascimento.isValid())
        m_edIdade->setText(IdadeExtenso(nascimento));
    else
        m_edIdade->clear();
}

bool TFormCli::isEditing() const
{
    return m_tbClientes && m_tbClientes->state() != TableCursor::State::Browse;
}

// The exit checks judge what the user typed, so they run only while the patient takes input and only
// when the focus moves to another control of this window (not to a box or another window).
void TFormCli::fieldLeft(QWidget *old, QWidget *now)
{
    if (m_checkingField || !old || !now || !isAncestorOf(now) || !isEditing())
        return;
    if (old == m_dbCEP)
        dbCEPExit();
    else if (old == m_dbTel1)
        dbTel1Exit();
    else if (old == m_dbCPF)
        dbCPFExit();
}

void TFormCli::dbCEPExit()
{
    const QString cep = m_tbClientes->value(QStringLiteral("CEP")).toString();
    const QString formatted = FormataCEP(cep);
    if (formatted != cep && !m_tbClientes->setValue(QStringLiteral("CEP"), formatted))
        MostraFalha(QStringLiteral("formatar o CEP"), m_tbClientes->lastError().text, this);
}

void TFormCli::dbTel1Exit()
{
    if (!m_dbTel1->text().isEmpty())
        return;
    m_checkingField = true;
    Mensagem(QStringLiteral("Campo obrigatório!"), this);
    m_dbTel1->setFocus();
    m_checkingField = false;
}

void TFormCli::dbCPFExit()
{
    const QString digits = cpfDigits(m_dbCPF->displayText());
    if (digits.isEmpty())
        return;
    if (digits.size() < 11)
        refuseCpf(QStringLiteral("O CPF está incompleto !"));
    else if (!ValidaCPF(digits))
        refuseCpf(QStringLiteral("O CPF está errado !"));
}

void TFormCli::refuseCpf(const QString &message)
{
    m_checkingField = true;
    MessageBoxRequest box;
    box.caption = QStringLiteral("Verificação do CPF");
    box.text = message;
    box.icon = QMessageBox::Critical;
    box.buttons = QMessageBox::Ok;
    box.owner = this;
    MessageBoxes::show(box);
    m_dbCPF->setFocus();
    m_dbCPF->selectAll();
    m_checkingField = false;
}

void TFormCli::btIncluirClick()
{
    if (!m_tbClientes)
        return;
    m_states->setState(RecordButtons::Editing);
    m_dbCliente->setFocus();
    if (!m_tbClientes->insert()) {
        MostraFalha(QStringLiteral("incluir o paciente"), m_tbClientes->lastError().text, this);
        m_states->setState(RecordButtons::Browsing);
    }
}

void TFormCli::btAlterarClick()
{
    if (!m_tbClientes || !editGuarded(*m_tbClientes, RecordInUse, this))
        return;
    m_states->setState(RecordButtons::Editing);
}

void TFormCli::btSalvarClick()
{
    if (!isEditing() || !m_binder->commit())
        return;
    if (m_tbClientes->value(QStringLiteral("Cliente")).toString().trimmed().isEmpty()) {
        Mensagem(QStringLiteral("Preencha o campo NOME !"), this);
        return;
    }
    if (m_tbClientes->value(QStringLiteral("Tel1")).toString().trimmed().isEmpty()
        && m_tbClientes->value(QStringLiteral("Tel2")).toString().trimmed().isEmpty()) {
        Mensagem(QStringLiteral("Preencha ao menos um telefone de contato !"), this);
        return;
    }
    if (m_tbClientes->state() == TableCursor::State::Insert
        && !m_tbClientes->setValue(QStringLiteral("DataCadastro"), Clock::today())) {
        MostraFalha(QStringLiteral("gravar a data de cadastro"), m_tbClientes->lastError().text, this);
        return;
    }
    if (!m_tbClientes->post()) {
        MostraFalha(QStringLiteral("gravar o paciente"), m_tbClientes->lastError().text, this);
        return;
    }
    m_states->setState(RecordButtons::Browsing);
    AppContext::instance().NovoPaciente = false;
}

void TFormCli::btCancelarClick()
{
    if (m_tbClientes)
        m_tbClientes->cancel();
    m_states->setState(RecordButtons::Browsing);
    AppContext::instance().NovoPaciente = false;
}

void TFormCli::btExcluirClick()
{
    if (!m_tbClientes || ConfirmaExclusao(this) != QMessageBox::Yes)
        return;
    if (!m_tbClientes->deleteRecord())
        MostraFalha(QStringLiteral("excluir o paciente"), m_tbClientes->lastError().text, this);
}

void TFormCli::btCalendarioClick()
{
    (new TFormCalendario(this))->show();
}

void TFormCli::btCEPClick()
{
    (new TFormCEP(this))->show();
}

void TFormCli::closeEvent(QCloseEvent *event)
{
    if (isEditing())
        m_tbClientes->cancel();
    AppContext::instance().NovoPaciente = false;
    for (TableCursor *table : {m_tbSexo, m_tbEstCivil, m_tbTipos})
        table->close();
    m_mainToolBar.restore();
    QWidget::closeEvent(event);
}
