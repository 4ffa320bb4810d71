/*
 * Builds the maintenance window for the Medicos table: a TableCursor ordered by name, a
 * FieldBinder tying twelve controls to its fields, and a RecordTab whose toolbar drives include,
 * delete, alter, post and cancel. The search button opens a floating TFormProcMedicos over the
 * same cursor. Closing the window abandons any open edit, closes the cursor and calls restore on
 * the main toolbar suspender.
 */
#include "clinical/Unit8.h"

#include "clinical/UProcMedicos.h"
#include "data/TableCursor.h"
#include "forms/FieldBinder.h"
#include "forms/RecordTab.h"
#include "kit/Accessibility.h"
#include "kit/EstadosBrasileiros.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/RecordButtons.h"
#include "kit/RotinasGerais.h"
#include "kit/UpperLineEdit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {
// Council kinds offered in the Tipo combo; other text can still be typed because the combo is
// editable.
const QStringList Conselhos = {"CRM", "CRO", "CRF", "CRMV", "COREN", "CRN"};
}

TFormMedicos::TFormMedicos(Database &database, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormMedicos"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Cadastro de profissionais de saúde"));

    m_tbMedicos = new TableCursor(database, QStringLiteral("Medicos"), this);
    m_tbMedicos->setObjectName(QStringLiteral("tbMedicos"));
    // Ordering is set before open; a failure of either is reported, and the window is still built.
    if (!m_tbMedicos->setOrderByFields(QStringLiteral("Nome")) || !m_tbMedicos->open())
        MostraErro(QStringLiteral("Não foi possível abrir a tabela de profissionais de saúde: ")
                       + m_tbMedicos->lastError().text,
                   this);

    createControls();
    createLayout();
}

QLineEdit *TFormMedicos::addEdit(const char *name, const QString &field)
{
    auto edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    m_binder->bindLineEdit(edit, field);
    // Upper-case typing applies to every edit made here; the e-mail edit is switched to lower case
    // afterwards.
    setUpperCaseTyping(edit);
    return edit;
}

QComboBox *TFormMedicos::addCombo(const char *name, const QString &field, const QStringList &items)
{
    auto combo = new QComboBox(this);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->addItems(items);
    // NoInsert keeps typed text from being added to the list as a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    m_binder->bindComboBox(combo, field);
    setUpperCaseTyping(combo);
    return combo;
}

void TFormMedicos::createControls()
{
    m_binder = new FieldBinder(m_tbMedicos, this);
    m_record = new RecordTab(m_tbMedicos, m_binder,
                             {"btIncluir", "btExcluir", "btAlterar", "btGravar", "btCancelar", "btImprimir"}, this);
    m_record->setHint(RecordTab::Incluir, QStringLiteral("Incluir profissional de saúde"));
    m_record->setHint(RecordTab::Excluir, QStringLiteral("Excluir profissional de saúde"));
    m_record->setHint(RecordTab::Alterar, QStringLiteral("Alterar profissional de saúde"));
    m_record->setHint(RecordTab::Gravar, QStringLiteral("Gravar dados"));
    m_record->setHint(RecordTab::Cancelar, QStringLiteral("Cancelar inclusão/alteração de dados"));
    // This window prints nothing: its picture buttons end with search and close instead.
    m_record->button(RecordTab::Imprimir)->hide();

    m_btProcurar = m_record->addButton(QStringLiteral("btProcurar"), QString(),
                                       QStringLiteral("Procurar profissional de saúde"), [this] { btProcurarClick(); },
                                       QStyle::SP_FileDialogContentsView);
    // The lambda reads m_keys only when clicked; m_keys is created at the end of this method,
    // before any click can happen.
    m_btFechar = m_record->addButton(QStringLiteral("btFechar"), QString(), QStringLiteral("Fechar janela"),
                                     [this] { m_keys->closeWindow(); }, QStyle::SP_DialogCloseButton);

    m_nome = addEdit("dbNome", QStringLiteral("Nome"));
    m_numero = addEdit("dbNumero", QStringLiteral("Numero"));
    m_tipo = addCombo("dbTipo", QStringLiteral("Tipo"), Conselhos);
    m_ufTipo = addCombo("dbUFTipo", QStringLiteral("UFTipo"), EstadosBrasileiros());
    m_especialidade = addEdit("dbEspecialidade", QStringLiteral("Especialidade"));
    m_endereco = addEdit("dbEndereco", QStringLiteral("Endereco"));
    m_bairro = addEdit("dbBairro", QStringLiteral("Bairro"));
    m_cidade = addEdit("dbCidade", QStringLiteral("Cidade"));
    m_uf = addCombo("dbUF", QStringLiteral("UF"), EstadosBrasileiros());
    m_telefone1 = addEdit("dbTelefone1", QStringLiteral("Telefone1"));
    m_telefone2 = addEdit("dbTelefone2", QStringLiteral("Telefone2"));
    m_email = addEdit("dbEmail", QStringLiteral("Email"));
    setLowerCaseTyping(m_email);
    // After Incluir or Alterar the focus goes to the council number, not the name.
    m_record->setFocusAfterInsert(m_numero);
    m_record->setFocusAfterEdit(m_numero);

    m_keys = new KeyPreview(this);
}

void TFormMedicos::createLayout()
{
    using namespace Layouting;
    Column{
        m_record->toolBar(),
        group(QStringLiteral(" Identificação "),
              Form{"&Nome:", m_nome, "Nú&mero:", m_numero, "&Tipo:", m_tipo, "U&F:", m_ufTipo,
                   "&Especialidade:", m_especialidade},
              QStringLiteral("GroupIdentificacao")),
        group(QStringLiteral(" Endereço "),
              Form{"&Logradouro:", m_endereco, "&Bairro:", m_bairro, "&Cidade:", m_cidade, "UF:", m_uf},
              QStringLiteral("GroupEndereco")),
        Row{group(QStringLiteral(" Telefones "), Row{m_telefone1, m_telefone2}, QStringLiteral("GroupTelefones")),
            group(QStringLiteral(" Internet "), Form{"E-&mail:", m_email}, QStringLiteral("GroupInternet"))},
        Stretch(),
    }.attachTo(this);
    // The two phone edits sit in a row without labels, so their accessible names are set by hand
    // before nameControls runs.
    m_telefone1->setAccessibleName(QStringLiteral("Telefone 1"));
    m_telefone2->setAccessibleName(QStringLiteral("Telefone 2"));
    Accessibility::nameControls(this);
    // The name edit is at least fifty M widths wide: with an M of 10 pixels, 500 pixels.
    const int wide = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 50;
    m_nome->setMinimumWidth(wide);
    resize(sizeHint());
}

void TFormMedicos::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_nome->setFocus();
}

void TFormMedicos::btProcurarClick()
{
    // Each click opens a new box parented to this window; it deletes itself on close and moves the
    // cursor only while the cursor browses.
    auto search = new TFormProcMedicos(m_tbMedicos, this);
    search->show();
}

void TFormMedicos::closeEvent(QCloseEvent *event)
{
    // A row being included or altered is abandoned unsaved.
    m_record->abandon();
    // The cursor is closed only after the abandon, so the discarded edit is dropped while the
    // table is still open.
    m_tbMedicos->close();
    m_mainToolBar.restore();
    QWidget::closeEvent(event);
}
