/*
 * Patient registry widget that edits the current row of a Clientes TableCursor given to it by its
 * opener; the cursor may be null. The constructor runs a fixed sequence: it opens the lookup
 * tables and creates the toolbars, with a RecordTab for the include, delete, alter, save and
 * cancel buttons and the navigator. It then creates the fields, binds them through FieldBinder,
 * lays them out, sets up the keys and installs RecordTab's step hooks. The exit checks for CEP,
 * Tel1 and CPF run from the application-wide focusChanged signal, and m_checkingField keeps the
 * focus moves those checks make from starting them again. On first show it starts an inclusion or
 * shows the patient; on close it abandons pending edits and closes the lookup tables.
 */
#include "patients/Unit2.h"

#include "patients/RegistryOpeners.h"

#include "kit/Accessibility.h"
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
#include "forms/RecordNavigator.h"
#include "forms/RecordTab.h"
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

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

// Given to RecordTab through setRowInUseText.
const QString RecordInUse = QStringLiteral("Registro está sendo usado no momento...!");

// The eleven digit positions of the masked CPF, blanks dropped.
QString cpfDigits(const QString &maskedText)
{
    // The mask "000.000.000-00" puts digits at positions 0-2, 4-6, 8-10 and 12-13. A full
    // "123.456.789-01" gives "12345678901", while a partly typed CPF, whose empty positions show
    // as blanks, gives fewer than eleven digits.
    const QString digits = maskedText.mid(0, 3) + maskedText.mid(4, 3) + maskedText.mid(8, 3) + maskedText.mid(12, 2);
    return QString(digits).remove(QLatin1Char(' ')).left(11);
}

} // namespace

// The steps run in dependency order: the lookup cursors exist before their combos are bound, and
// the binder is created in createToolBars before bindFields uses it. The buttons and m_record
// exist before setUpKeys binds keys to them.
TFormCli::TFormCli(Database &database, TableCursor *clientes, Opening opening, QWidget *parent)
    : QWidget(parent)
    , m_database(database)
    , m_tbClientes(clientes)
    , m_opening(opening)
    , m_tables(database, this)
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
    setUpRecordSteps();
    // Connected to the application, not to each field, so leaving any field is seen in one place;
    // using this as the context disconnects it when the widget is destroyed.
    connect(qApp, &QApplication::focusChanged, this, &TFormCli::fieldLeft);
}

void TFormCli::openTables()
{
    m_tbSexo = m_tables.add(QStringLiteral("Sexo"));
    m_tbEstCivil = m_tables.add(QStringLiteral("EstCivil"));
    // Opened with the window like the two lists, though nothing of it is read.
    m_tbTipos = m_tables.add(QStringLiteral("Tipos"));
    m_tables.open(this);
}

void TFormCli::createToolBars()
{
    using Layouting::toolButton;
    m_toolBar = Layouting::buttonRow("ToolBar1", this);
    // With no cursor there is no binder, and bindFields does nothing, so the fields stay unbound.
    if (m_tbClientes)
        m_binder = new FieldBinder(m_tbClientes, this);
    m_record = new RecordTab(
        m_tbClientes, m_binder,
        {{{QStringLiteral("btIncluir"), QStringLiteral("F8 - Incluir"), QStringLiteral("Incluir paciente")},
          {QStringLiteral("btExcluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir paciente")},
          {QStringLiteral("btAlterar"), QStringLiteral("Alterar"), QStringLiteral("Alterar dados do paciente")},
          {QStringLiteral("btSalvar"), QStringLiteral("F12 - Salvar"), QStringLiteral("Gravar dados do paciente")},
          {QStringLiteral("btCancelar"), QStringLiteral("F7 - Cancelar"),
           QStringLiteral("Cancelar inclusão/alteração de dados do paciente")},
          {}}},
        this, m_toolBar);
    m_record->navigator()->setObjectName(QStringLiteral("DBNavigator1"));
    m_record->setRowName(QStringLiteral("o paciente"));
    m_record->setRowInUseText(RecordInUse);
    const auto opens = [this](const QString &name, const QString &caption, const QString &hint) {
        // The opener is looked up by the button's object name on each click, not when the button
        // is created.
        return m_record->addButton(name, caption, hint, [this, name] { openFromButton(name); });
    };
    opens(QStringLiteral("btAgenda"), QStringLiteral("Agenda"), QStringLiteral("Agenda de visitas"));
    m_btAnamI = opens(QStringLiteral("btAnamI"), QStringLiteral("F5 - Anamnese I"), QStringLiteral("Anamnese I"));
    m_btAnamII = opens(QStringLiteral("btAnamII"), QStringLiteral("F6 - Anamnese II"), QStringLiteral("Anamnese II"));
    opens(QStringLiteral("btPRM"), QStringLiteral("PRM"), QStringLiteral("PRM"));
    m_btCRM = opens(QStringLiteral("btCRM"), QStringLiteral("F11 - CRM"), QStringLiteral("CRM"));
    opens(QStringLiteral("btImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Impressão de relatórios"));
    // m_keys is created later, in setUpKeys; the lambda reads it only when clicked, after
    // construction is done.
    m_record->addButton(QStringLiteral("btFechar"), QStringLiteral("Fechar"), QStringLiteral("Fechar janela"),
                        [this] { m_keys->closeWindow(); });

    m_smallButtons = Layouting::buttonRow("ToolBar2", this);
    m_btCalendario = toolButton(QStringLiteral("btCalendario"), QStringLiteral("(F2)"), QStringLiteral("Calendário"),
                                m_smallButtons);
    m_btCalculadora = toolButton(QStringLiteral("btCalculadora"), QStringLiteral("(F3)"),
                                 QStringLiteral("Calculadora"), m_smallButtons);
    m_btAvisos = toolButton(QStringLiteral("btAvisos"), QStringLiteral("(F4)"), QStringLiteral("Quadro de avisos"),
                            m_smallButtons);
    m_btCEP = toolButton(QStringLiteral("btCEP"), QStringLiteral("CEP's (F9)"), QStringLiteral("Procurar CEP"),
                         m_smallButtons);
    connect(m_btCalendario, &QToolButton::clicked, this, &TFormCli::btCalendarioClick);
    // The calculator is an external program, not a window of this application.
    connect(m_btCalculadora, &QToolButton::clicked, this, [] { ExternalPrograms::startCalculator(); });
    connect(m_btCEP, &QToolButton::clicked, this, &TFormCli::btCEPClick);
    // Quadro de avisos is opened through the same name lookup as the record-bar buttons.
    connect(m_btAvisos, &QToolButton::clicked, this, [this] { openFromButton(QStringLiteral("btAvisos")); });
}

void TFormCli::openFromButton(const QString &buttonObjectName)
{
    // A null opener means no window is registered for that button's name.
    if (const RegistryOpeners::Opener opener = RegistryOpeners::get(buttonObjectName))
        opener(this);
    else
        Mensagem(QStringLiteral("Esta janela ainda não está disponível nesta versão."), this);
}

void TFormCli::createFields()
{
    // Created in tab order.
    m_dbCliente = Layouting::named<QLineEdit>("dbCliente", this);
    m_dbCodCliente = Layouting::named<QLineEdit>("dbCodCliente", this);
    m_dbNascimento = Layouting::named<QLineEdit>("dbNascimento", this);
    m_dbNascimento->setAccessibleName(QStringLiteral("Data Nasc."));
    m_edIdade = Layouting::named<QLineEdit>("edIdade", this);
    m_edIdade->setReadOnly(true);
    m_edIdade->setAccessibleName(QStringLiteral("Idade"));
    const QFontMetrics metrics(font());
    // The widths are measured on sample texts in the widget's font, plus 12 pixels, so a date and
    // the longest age text fit at any font size.
    m_dbNascimento->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    m_edIdade->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("100 Anos, 11 Meses e 30 Dias")) + 12);
    m_dbSexo = Layouting::named<QComboBox>("dbSexo", this);
    m_dbCodEstCivil = Layouting::named<QComboBox>("dbCodEstCivil", this);
    m_dbProfissao = Layouting::named<QLineEdit>("dbProfissao", this);
    m_dbEndereco = Layouting::named<QLineEdit>("dbEndereco", this);
    m_dbNumero = Layouting::named<QLineEdit>("dbNumero", this);
    m_dbComplemento = Layouting::named<QLineEdit>("dbComplemento", this);
    m_dbCEP = Layouting::named<QLineEdit>("dbCEP", this);
    m_dbUF = Layouting::named<QLineEdit>("dbUF", this);
    m_dbBairro = Layouting::named<QLineEdit>("dbBairro", this);
    m_dbCidade = Layouting::named<QLineEdit>("dbCidade", this);
    m_dbReferencia = Layouting::named<QLineEdit>("dbReferencia", this);
    m_dbTel1 = Layouting::named<QLineEdit>("dbTel1", this);
    m_dbTel1->setAccessibleName(QStringLiteral("Telefone 1"));
    m_dbTel2 = Layouting::named<QLineEdit>("dbTel2", this);
    m_dbTel2->setAccessibleName(QStringLiteral("Telefone 2"));
    m_dbCPF = Layouting::named<QLineEdit>("dbCPF", this);
    // Optional digits: an empty or short CPF still leaves the field and is judged by its own check.
    m_dbCPF->setInputMask(QStringLiteral("000.000.000-00"));
    m_dbIdentidade = Layouting::named<QLineEdit>("dbIdentidade", this);
    m_dbEmail = Layouting::named<QLineEdit>("dbEmail", this);
    m_dbReceberEmail = new QCheckBox(QStringLiteral("Receber"), this);
    m_dbReceberEmail->setObjectName(QStringLiteral("dbReceberEmail"));
    m_dbInformacoesAdicionais = new QPlainTextEdit(this);
    m_dbInformacoesAdicionais->setObjectName(QStringLiteral("dbInformacoesAdicionais"));
    // Tab moves to the next control instead of inserting a tab character into the notes.
    m_dbInformacoesAdicionais->setTabChangesFocus(true);
    m_dbDataCadastro = Layouting::named<QLineEdit>("dbDataCadastro", this);
    m_dbUltimaVisita = Layouting::named<QLineEdit>("dbUltimaVisita", this);
    m_dbProximaVisita = Layouting::named<QLineEdit>("dbProximaVisita", this);
}

void TFormCli::bindFields()
{
    if (!m_binder)
        return;
    m_binder->bindLineEdit(m_dbCliente, QStringLiteral("Cliente"));
    // The code and the three dates stay read-only even while a patient is being included or
    // altered.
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

    // Updates the age as soon as a new birth date is written, without waiting for a save.
    connect(m_binder, &FieldBinder::fieldWritten, this, [this](const QString &field) {
        // An emptied date leaves the age as it was.
        const QDate nascimento = m_tbClientes->value(QStringLiteral("Nascimento")).toDate();
        if (field == QLatin1String("Nascimento") && nascimento.isValid())
            m_edIdade->setText(IdadeExtenso(nascimento));
    });
    // Moving to another patient, here or through the search window's shared cursor, shows that
    // patient's age.
    connect(m_tbClientes, &TableCursor::currentRowChanged, this, &TFormCli::showAge);
    connect(m_tbClientes, &TableCursor::stateChanged, this, [this](TableCursor::State state) {
        // Returning to Browse after a save or cancel recomputes the age, so a cancelled birth date
        // does not leave a stale age.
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
    // F7, F8 and F12 go through RecordTab to its own actions, while the other function keys click
    // the tool buttons.
    m_record->bindKey(m_keys, RecordTab::Cancelar, Qt::Key_F7);
    m_record->bindKey(m_keys, RecordTab::Incluir, Qt::Key_F8);
    m_keys->bindKey(Qt::Key_F11, m_btCRM);
    m_record->bindKey(m_keys, RecordTab::Gravar, Qt::Key_F12);
}

void TFormCli::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // firstShow runs only on the first show, not when the window is shown again after the windows
    // it opened.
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
    // Inside an MDI area the frame goes to the top-left corner.
    if (auto frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->move(0, 0);
    if (!m_tbClientes)
        return;
    // A new patient starts the inclusion at once, skipping the hypersensitivity warning and the
    // age, which an empty row does not have.
    if (m_opening == Opening::NewPatient) {
        m_record->incluir();
        return;
    }
    // A Hipersensibilidade text made only of spaces counts as empty and gives no warning.
    if (!m_tbClientes->value(QStringLiteral("Hipersensibilidade")).toString().trimmed().isEmpty())
        Mensagem(QStringLiteral("Atenção! Paciente com hipersensibilidade."), this);
    showAge();
}

void TFormCli::showAge()
{
    // With no cursor, or no valid birth date, the age box is cleared.
    const QDate nascimento = m_tbClientes ? m_tbClientes->value(QStringLiteral("Nascimento")).toDate() : QDate();
    if (nascimento.isValid())
        m_edIdade->setText(IdadeExtenso(nascimento));
    else
        m_edIdade->clear();
}

bool TFormCli::isEditing() const
{
    // Any state other than Browse counts as editing; with no cursor the window is never editing.
    return m_tbClientes && m_tbClientes->state() != TableCursor::State::Browse;
}

// The exit checks judge what the user typed, so they run only while the patient takes input and only
// when the focus moves to another control of this window (not to a box or another window).
void TFormCli::fieldLeft(QWidget *old, QWidget *now)
{
    // m_checkingField is set while a check shows a message or moves the focus back; without it,
    // those focus changes would start the checks again.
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
    // The check reads the cursor's value and writes it back only when formatting changed it, so an
    // already formatted CEP causes no write.
    const QString cep = m_tbClientes->value(QStringLiteral("CEP")).toString();
    const QString formatted = FormataCEP(cep);
    if (formatted != cep && !m_tbClientes->setValue(QStringLiteral("CEP"), formatted))
        MostraFalha(QStringLiteral("formatar o CEP"), m_tbClientes->lastError().text, this);
}

void TFormCli::dbTel1Exit()
{
    // This check reads the widget's text, not the stored value.
    if (!m_dbTel1->text().isEmpty())
        return;
    // The message box and setFocus both change focus; the guard keeps fieldLeft from reacting to
    // them.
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
    // An empty CPF is accepted; a partly typed one is refused before ValidaCPF is called.
    if (digits.size() < 11)
        refuseCpf(QStringLiteral("O CPF está incompleto !"));
    else if (!ValidaCPF(digits))
        refuseCpf(QStringLiteral("O CPF está errado !"));
}

void TFormCli::refuseCpf(const QString &message)
{
    // Same guard as in dbTel1Exit, because the box and the refocus both move the focus.
    m_checkingField = true;
    MessageBoxRequest box;
    box.caption = QStringLiteral("Verificação do CPF");
    box.text = message;
    box.icon = QMessageBox::Critical;
    box.buttons = QMessageBox::Ok;
    box.owner = this;
    MessageBoxes::show(box);
    m_dbCPF->setFocus();
    // The whole CPF is selected, so the user can type over it.
    m_dbCPF->selectAll();
    m_checkingField = false;
}

void TFormCli::setUpRecordSteps()
{
    RecordTab::Steps &steps = m_record->steps();
    steps.editing = [this](bool including) {
        // Only an inclusion moves the focus; an alteration leaves it where the user was.
        if (!including)
            return;
        // Not a field the user left: the new patient starts at the name.
        m_checkingField = true;
        m_dbCliente->setFocus();
        m_checkingField = false;
    };
    // RecordTab gets checkBeforeSave's answer as the result of its beforePost step.
    steps.beforePost = [this] { return checkBeforeSave(); };
}

bool TFormCli::checkBeforeSave()
{
    // Checks the cursor's values, trimmed, so a name made only of spaces fails.
    if (m_tbClientes->value(QStringLiteral("Cliente")).toString().trimmed().isEmpty()) {
        Mensagem(QStringLiteral("Preencha o campo NOME !"), this);
        return false;
    }
    // Either phone is enough here, even though leaving an empty Tel1 field is refused.
    if (m_tbClientes->value(QStringLiteral("Tel1")).toString().trimmed().isEmpty()
        && m_tbClientes->value(QStringLiteral("Tel2")).toString().trimmed().isEmpty()) {
        Mensagem(QStringLiteral("Preencha ao menos um telefone de contato !"), this);
        return false;
    }
    // Only an insert stamps today's date, so an alteration keeps the original registration date.
    if (m_tbClientes->state() == TableCursor::State::Insert
        && !m_tbClientes->setValue(QStringLiteral("DataCadastro"), Clock::today())) {
        // The stamp is the last check, so it is written only once the name and phone checks have
        // passed.
        MostraFalha(QStringLiteral("gravar a data de cadastro"), m_tbClientes->lastError().text, this);
        return false;
    }
    return true;
}

void TFormCli::btCalendarioClick()
{
    (new TFormCalendario(this))->show();
}

void TFormCli::btCEPClick()
{
    (new TFormCEP(m_database, m_tbClientes, this))->show();
}

void TFormCli::closeEvent(QCloseEvent *event)
{
    // A patient being included or altered is not stored.
    if (isEditing())
        m_record->abandon();
    m_tables.close();
    // Restores the main toolbar through the m_mainToolBar member.
    m_mainToolBar.restore();
    QWidget::closeEvent(event);
}
