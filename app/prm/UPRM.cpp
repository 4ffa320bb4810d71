/*
 * The PRM window of one patient: a header cursor PRM filtered to the patient and six page cursors
 * that follow it through Questionario, each shown on its own tab. The "Estudos" tab manages
 * headers through RecordTab, whose steps hand a new questionnaire to PrmStore::createQuestionnaire
 * and a deletion to deleteQuestionnaire, while the page tabs stay disabled during an inclusion.
 * Switching tabs stores the page being left and puts the newly shown page's row in edit; when
 * storing fails the old tab is brought back. Closing stores the shown page, cancels any
 * unconfirmed header change and closes the tables.
 */
#include "prm/UPRM.h"

#include "data/Database.h"
#include "data/TableCursor.h"
#include "forms/CursorGridModel.h"
#include "forms/FieldBinder.h"
#include "forms/RecordNavigator.h"
#include "forms/RecordTab.h"
#include "kit/Accessibility.h"
#include "kit/Clock.h"
#include "kit/FormLayout.h"
#include "kit/GridWidth.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "kit/RecordButtons.h"
#include "kit/RotinasGerais.h"
#include "prm/PrmPages.h"
#include "prm/PrmPrint.h"
#include "prm/UProgresso.h"
#include "prm/UStatus.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

const QString Questionario = QStringLiteral("Questionario");
const QString CodCliente = QStringLiteral("CodCliente");
const QString DataEstudo = QStringLiteral("DataEstudo");

// Shown for a questionnaire without a date: the picker's lowest date stands for "no date".
const QDate NoDate(1900, 1, 1);

// The edit is read-only and never takes focus; widthChars > 0 sets a minimum width of that many
// 'M's plus 12 pixels (30 gives the width of thirty M's + 12), and 0 leaves the default.
QLineEdit *stripEdit(const char *name, const QString &accessibleName, int widthChars, QWidget *parent)
{
    auto edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAccessibleName(accessibleName);
    if (widthChars > 0)
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(widthChars, QLatin1Char('M'))) + 12);
    return edit;
}

} // namespace

TFormPRM::TFormPRM(Database &database, TableCursor *patient, QWidget *parent)
    : QWidget(parent)
    , m_database(database)
    , m_patient(patient)
    , m_tables(database, this)
{
    setObjectName(QStringLiteral("FormPRM"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("PRM - Problemas Relacionados a Medicamentos"));

    // m_pages[0] .. m_pages[5] hold PRM001 .. PRM006, the order tabCursor relies on.
    m_tbPRM = m_tables.add(QStringLiteral("PRM"));
    for (int page = 1; page <= PrmStore::PageCount; ++page)
        m_pages[page - 1] = m_tables.add(PrmStore::pageTable(page));
    // The tables are opened before the controls, binders and grid model that use them are built;
    // headerRowChanged at the end fills the date picker from the first header row.
    openTables();
    createControls();
    createPages();
    createLayout();
    showPatient();
    headerRowChanged();
    resize(sizeHint().expandedTo(QSize(1000, 660)));
}

void TFormPRM::openTables()
{
    // Without a patient the header filter is "CodCliente = 0".
    const int code = m_patient ? m_patient->value(CodCliente).toInt() : 0;
    m_tbPRM->setFilter(QStringLiteral("CodCliente = %1").arg(code));
    m_tbPRM->setFiltered(true);
    for (TableCursor *page : m_pages) {
        page->setOrderByFields(Questionario);
        // Each page follows the current header's Questionario, so moving to another header row
        // moves all six pages to that questionnaire.
        page->setMasterLink(m_tbPRM, Questionario, Questionario);
    }
    m_tables.open(this);
    connect(m_tbPRM, &TableCursor::currentRowChanged, this, &TFormPRM::headerRowChanged);
}

void TFormPRM::createControls()
{
    m_edCliente = stripEdit("edCliente", QStringLiteral("Paciente"), 30, this);
    m_edIdade = stripEdit("edIdade", QStringLiteral("Idade"), 0, this);
    // Sized for the longest age phrase the box is expected to show.
    m_edIdade->setMinimumWidth(
        m_edIdade->fontMetrics().horizontalAdvance(QStringLiteral("100 Anos, 11 Meses e 30 Dias")) + 12);
    m_edTel1 = stripEdit("edTel1", QStringLiteral("Telefone 1"), 9, this);
    m_edTel2 = stripEdit("edTel2", QStringLiteral("Telefone 2"), 9, this);
    m_edCodCliente = stripEdit("edCodCliente", QStringLiteral("Prontuário"), 6, this);
    m_BitBtn3 = Layouting::pushButton("BitBtn3", QStringLiteral("Esc-Fechar"), this);
    m_BitBtn3->setFocusPolicy(Qt::NoFocus);

    m_PageControl1 = new QTabWidget(this);
    m_PageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_estudos = new QWidget(this);
    m_estudos->setObjectName(QStringLiteral("TabSheet1"));

    m_headerBinder = new FieldBinder(m_tbPRM, this);
    m_dbQuestionario = new QLineEdit(m_estudos);
    m_dbQuestionario->setObjectName(QStringLiteral("dbQuestionario"));
    // Always read-only: the table numbers Questionario when the header is stored.
    m_headerBinder->bindLineEdit(m_dbQuestionario, Questionario)->setAlwaysReadOnly(true);
    // The date picker is not bound through the binder: headerRowChanged fills it from DataEstudo
    // and storeHeader writes it back, mapping NoDate to and from null.
    m_dbDataEstudo = new QDateEdit(m_estudos);
    m_dbDataEstudo->setObjectName(QStringLiteral("dbDataEstudo"));
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    m_dbDataEstudo->setLocale(brazil);
    m_dbDataEstudo->setDisplayFormat(brazil.dateFormat(QLocale::LongFormat));
    m_dbDataEstudo->setCalendarPopup(true);
    m_dbDataEstudo->setMinimumDate(NoDate);
    // At the minimum date the picker shows the special text " ", so a questionnaire without a date
    // appears blank.
    m_dbDataEstudo->setSpecialValueText(QStringLiteral(" "));
    m_dbDataEstudo->setMinimumWidth(
        m_dbDataEstudo->fontMetrics().horizontalAdvance(QStringLiteral("quarta-feira, 30 de setembro de 2026")) + 40);
    m_dbHoraQuestionario = new QLineEdit(m_estudos);
    m_dbHoraQuestionario->setObjectName(QStringLiteral("dbHoraQuestionario"));
    // The mask takes digits only, in the form hh:mm.
    m_dbHoraQuestionario->setInputMask(QStringLiteral("##:##"));
    m_dbHoraQuestionario->setMaximumWidth(m_dbHoraQuestionario->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 16);
    m_headerBinder->bindLineEdit(m_dbHoraQuestionario, QStringLiteral("HoraEstudo"));

    m_grid = Layouting::browseGrid("DBGrid1", m_estudos);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_gridModel = new CursorGridModel(m_tbPRM,
                                      {{Questionario, QStringLiteral("Questionário")},
                                       {DataEstudo, QStringLiteral("Data")},
                                       {QStringLiteral("HoraEstudo"), QStringLiteral("Hora")},
                                       {QStringLiteral("Status"), QStringLiteral("Status")}},
                                      this);
    m_gridModel->bindView(m_grid);
    const int columnWidth = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("Questionário")) + 40;
    // Columns 0 to 2 share the width of the "Questionário" caption; column 3, Status, is sized for
    // "Em andamento".
    for (int column = 0; column < 3; ++column)
        m_grid->setColumnWidth(column, columnWidth);
    m_grid->setColumnWidth(3, m_grid->fontMetrics().horizontalAdvance(QStringLiteral("Em andamento")) + 40);
    GridWidth::showAllColumns(m_grid);

    m_record = new RecordTab(m_tbPRM, m_headerBinder,
                             {{{QStringLiteral("btIncluir"), QStringLiteral("Incluir"), QStringLiteral("Incluir")},
                               {QStringLiteral("btExcluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir")},
                               {QStringLiteral("btAlterar"), QStringLiteral("Alterar"), QStringLiteral("Alterar")},
                               {QStringLiteral("btGravar"), QStringLiteral("Gravar"), QStringLiteral("Gravar")},
                               {QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar")},
                               {}}},
                             this);
    m_record->toolBar()->setObjectName(QStringLiteral("ToolBar1"));
    m_record->navigator()->setObjectName(QStringLiteral("btNav"));
    m_record->setRowName(QStringLiteral("o questionário"));
    m_record->addSeparator();
    m_record->addButton(QStringLiteral("btImprimir"), QStringLiteral("Imprimir"),
                        QStringLiteral("Imprimir questionário"), [this] { printQuestionnaire(); });
    m_record->addButton(QStringLiteral("btStatus"), QStringLiteral("Status"),
                        QStringLiteral("Trocar status do questionário"), [this] { btStatusClick(); });
    // Moving to another row would store the header on its own, without its pages.
    m_record->states()->addBrowsing({m_grid});
    // The date picker can be changed only while a header is being included or altered.
    connect(m_record->states(), &RecordButtons::stateChanged, this,
            [this](RecordButtons::State state) { m_dbDataEstudo->setReadOnly(state == RecordButtons::Browsing); });
    // Matches the browsing state until the first stateChanged.
    m_dbDataEstudo->setReadOnly(true);
    setUpRecordSteps();

    m_keys = new KeyPreview(this);
    connect(m_BitBtn3, &QPushButton::clicked, m_keys, &KeyPreview::closeWindow);
    connect(m_PageControl1, &QTabWidget::currentChanged, this, &TFormPRM::PageControl1Change);
}

void TFormPRM::createPages()
{
    // typing gathers the capitalising controls of every page, handed to the key preview once all
    // pages exist.
    PrmPages::Typing typing;
    for (int page = 1; page <= 5; ++page) {
        auto binder = new FieldBinder(m_pages[page - 1], this);
        m_pageBinders.append(binder);
        // The returned page is not kept; the loop below finds each one by its object name
        // TabSheet2 .. TabSheet6 among this window's descendants.
        PrmPages::interviewPage(page, binder, typing);
    }
    // m_pages[5] is PRM006, the intervention page.
    auto interventionBinder = new FieldBinder(m_pages[5], this);
    m_pageBinders.append(interventionBinder);
    const PrmPages::InterventionPage intervention = PrmPages::interventionPage(interventionBinder, typing);
    m_SpeedButton1 = intervention.SpeedButton1;
    m_radioGroups = intervention.radioGroups;
    connect(m_SpeedButton1, &QPushButton::clicked, this, &TFormPRM::SpeedButton1Click);
    QWidget *information = PrmPages::informationPage(m_headerBinder, typing);

    // Tabs are added in the order Estudos, pages 1 to 5, intervention, information; tabCursor and
    // tabBinder index by tab - Pagina1, so this order must match m_pages and m_pageBinders.
    m_PageControl1->addTab(m_estudos, QStringLiteral("Estudos"));
    for (int page = 1; page <= 5; ++page)
        m_PageControl1->addTab(findChild<QWidget *>(QStringLiteral("TabSheet%1").arg(page + 1)),
                               QStringLiteral("Página %1").arg(page));
    m_PageControl1->addTab(intervention.widget, QStringLiteral("Fase Intervenção"));
    m_PageControl1->addTab(information, QStringLiteral("Informações ao paciente"));

    m_keys->setUpperCase(typing.upperCase);
    m_keys->setMemoCapitals(typing.memoCapitals);
}

void TFormPRM::createLayout()
{
    using namespace Layouting;
    Column{
        Row{m_record->toolBar(), Stretch()},
        Row{"Questionário:", m_dbQuestionario, "Data:", m_dbDataEstudo, "Hora:", m_dbHoraQuestionario, Stretch()},
        m_grid,
    }.attachTo(m_estudos);
    Column{
        Row{"Paciente", m_edCliente, "Idade", m_edIdade},
        Row{"Telefones", m_edTel1, m_edTel2, "Prontuário", m_edCodCliente, Stretch(), m_BitBtn3},
        m_PageControl1,
    }.attachTo(this);
    Accessibility::nameControls(this);
}

void TFormPRM::showPatient()
{
    if (!m_patient)
        return;
    m_edCliente->setText(m_patient->value(QStringLiteral("Cliente")).toString());
    m_edTel1->setText(m_patient->value(QStringLiteral("Tel1")).toString());
    m_edTel2->setText(m_patient->value(QStringLiteral("Tel2")).toString());
    m_edCodCliente->setText(m_patient->value(CodCliente).toString());
}

void TFormPRM::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every time it is shown the window opens on Estudos, and the age is worked out again from
    // Nascimento.
    m_PageControl1->setCurrentIndex(Estudos);
    if (m_patient)
        m_edIdade->setText(IdadeExtenso(m_patient->value(QStringLiteral("Nascimento")).toDate()));
    m_dbQuestionario->setFocus();
}

void TFormPRM::headerRowChanged()
{
    const QDate date = m_tbPRM->value(DataEstudo).toDate();
    // An invalid (for example null) or pre-1900 DataEstudo shows as NoDate, which the picker
    // displays blank.
    m_dbDataEstudo->setDate(date.isValid() && date >= NoDate ? date : NoDate);
}

void TFormPRM::setIncluding(bool including)
{
    // The pages of a questionnaire that has no number yet have no rows to fill.
    for (int tab = Pagina1; tab <= Intervencao; ++tab)
        m_PageControl1->setTabEnabled(tab, !including);
    m_dbQuestionario->setEnabled(!including);
}

void TFormPRM::setUpRecordSteps()
{
    RecordTab::Steps &steps = m_record->steps();
    steps.inserted = [this] {
        // A new header gets the patient's code and the current time as hh:mm, for example "14:05".
        return m_tbPRM->setValue(CodCliente, m_patient ? m_patient->value(CodCliente) : QVariant())
               && m_tbPRM->setValue(QStringLiteral("HoraEstudo"), Clock::now().time().toString(QStringLiteral("hh:mm")));
    };
    steps.editing = [this](bool including) {
        setIncluding(including);
        if (!including) {
            m_dbQuestionario->setFocus();
            return;
        }
        // A new questionnaire starts with today's date.
        m_dbDataEstudo->setDate(Clock::today());
        m_dbDataEstudo->setFocus();
    };
    steps.post = [this] { return storeHeader(); };
    steps.saved = [this] {
        setIncluding(false);
        m_dbQuestionario->setFocus();
    };
    steps.cancelled = [this] {
        // The picker is reset from the row current after the cancel.
        headerRowChanged();
        setIncluding(false);
        m_dbQuestionario->setFocus();
    };
    steps.emptyEdit = [] {};
    steps.emptyDelete = [] {};
    steps.remove = [this] {
        QString why;
        if (PrmStore::deleteQuestionnaire(m_database, *m_tbPRM, m_pages, &why))
            return true;
        MostraFalha(QStringLiteral("excluir o questionário"), why, this);
        return false;
    };
}

// A new questionnaire is stored with its six pages at once; an altered one is its header row alone.
bool TFormPRM::storeHeader()
{
    const QDate date = m_dbDataEstudo->date();
    // The blank picker value NoDate is stored as null.
    const QVariant dataEstudo = date == NoDate ? QVariant() : QVariant(date);
    if (m_tbPRM->state() == TableCursor::State::Insert) {
        QString why;
        // Status is set to "Em andamento" only for a new questionnaire.
        if (!m_tbPRM->setValue(QStringLiteral("Status"), QStringLiteral("Em andamento"))
            || !m_tbPRM->setValue(DataEstudo, dataEstudo)
            || !PrmStore::createQuestionnaire(m_database, *m_tbPRM, m_pages, &why)) {
            // why is empty when a setValue failed before createQuestionnaire ran, so the cursor's
            // error is shown instead.
            MostraFalha(QStringLiteral("gravar o questionário"), why.isEmpty() ? m_tbPRM->lastError().text : why, this);
            // createQuestionnaire rereads and reopens the header, which may leave the picker
            // showing another date; it is put back to what the user chose.
            m_dbDataEstudo->setDate(date);
            return false;
        }
        return true;
    }
    if (!m_tbPRM->setValue(DataEstudo, dataEstudo) || !m_tbPRM->post()) {
        MostraFalha(QStringLiteral("gravar o questionário"), m_tbPRM->lastError().text, this);
        return false;
    }
    return true;
}

void TFormPRM::printQuestionnaire()
{
    PrmPrint::Questionnaire questionnaire;
    // currentRow is empty when the patient has no questionnaire, so CodCliente then comes from the
    // window's patient.
    questionnaire.header = PrmPrint::currentRow(*m_tbPRM);
    // Without a questionnaire the pages print blank, for the patient of the window.
    if (questionnaire.header.value(CodCliente).isNull() && m_patient)
        questionnaire.header.insert(CodCliente, m_patient->value(CodCliente));
    for (int page = 0; page < PrmStore::PageCount; ++page)
        questionnaire.pages[page] = PrmPrint::currentRow(*m_pages[page]);
    PrmPrint::print(m_database, questionnaire, this);
}

void TFormPRM::btStatusClick()
{
    // Without a header row there is no status to change.
    if (m_tbPRM->isEmpty())
        return;
    auto status = new TFormStatus(m_tbPRM, this);
    status->exec();
}

void TFormPRM::SpeedButton1Click()
{
    auto chart = new TFormTipoPRM(this);
    chart->exec();
}

TableCursor *TFormPRM::tabCursor(int tab) const
{
    // Tab Pagina1 + 2 maps to m_pages[2] (PRM003), Informacoes to the header cursor, and Estudos
    // to nullptr.
    if (tab >= Pagina1 && tab <= Intervencao)
        return m_pages[tab - Pagina1];
    return tab == Informacoes ? m_tbPRM : nullptr;
}

FieldBinder *TFormPRM::tabBinder(int tab) const
{
    if (tab >= Pagina1 && tab <= Intervencao)
        return m_pageBinders.at(tab - Pagina1);
    return tab == Informacoes ? m_headerBinder : nullptr;
}

void TFormPRM::PageControl1Change(int index)
{
    // Going back with setCurrentIndex below emits currentChanged again; this guard keeps that call
    // from storing and switching once more.
    if (m_switchingBack)
        return;
    // m_shownTab is still the tab being left; index is the one being shown.
    if (!leaveTab(m_shownTab)) {
        // The page that could not be stored stays in front, still being edited.
        m_switchingBack = true;
        m_PageControl1->setCurrentIndex(m_shownTab);
        m_switchingBack = false;
        return;
    }
    m_shownTab = index;
    showTab(index);
}

void TFormPRM::showTab(int tab)
{
    TableCursor *cursor = tabCursor(tab);
    // Focus moves to the page's first field even when its row stays read-only.
    if (cursor)
        focusFirstField(m_PageControl1->widget(tab));
    // A page without a row (no questionnaire) stays read-only; the information page of a header being
    // included or altered is stored with "Gravar".
    if (!cursor || cursor->isEmpty() || cursor->state() != TableCursor::State::Browse)
        return;
    // Another workstation on the same page holds the row: it stays read-only here.
    if (cursor->edit())
        return;
    // A lock is reported with its own text; any other failure through MostraFalha with the action
    // attempted.
    if (cursor->lastError().kind == DataError::Kind::Locked)
        MostraErro(cursor->lastError().text, this);
    else
        MostraFalha(QStringLiteral("editar a página"), cursor->lastError().text, this);
}

void TFormPRM::focusFirstField(QWidget *page)
{
    // Follows the focus chain from the page until it wraps back to it, taking the first descendant
    // that accepts Tab focus and is enabled and visible within the page.
    for (QWidget *widget = page->nextInFocusChain(); widget && widget != page; widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled()
            && widget->isVisibleTo(page)) {
            widget->setFocus();
            return;
        }
    }
}

bool TFormPRM::leaveTab(int tab)
{
    // While the header is being included or altered, the information memo is stored with "Gravar",
    // not by leaving the tab.
    if (tab == Informacoes && m_record->isEditing())
        return true;
    return storeTab(tab);
}

bool TFormPRM::storeTab(int tab)
{
    TableCursor *cursor = tabCursor(tab);
    // Only a row in Edit has changes to post; Estudos, with no cursor, and rows in Browse or
    // Insert pass straight through.
    if (!cursor || cursor->state() != TableCursor::State::Edit)
        return true;
    // When the binder's commit fails nothing is posted and the caller keeps the tab in front.
    if (!tabBinder(tab)->commit())
        return false;
    if (!cursor->post()) {
        MostraFalha(QStringLiteral("gravar a página"), cursor->lastError().text, this);
        return false;
    }
    return true;
}

void TFormPRM::closeEvent(QCloseEvent *event)
{
    if (!leaveTab(m_shownTab)) {
        event->ignore();
        return;
    }
    // An inclusion or alteration not confirmed with "Gravar" is not stored.
    m_tbPRM->cancel();
    m_tables.close();
    m_mainToolBar.restore();
    QWidget::closeEvent(event);
}
