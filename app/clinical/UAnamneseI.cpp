/*
 * The first anamnesis window for one patient has five tabs. A weight/height tab has three charts,
 * and a diseases tab shows the professional named by the current row. Three more tabs edit memo
 * and blood-type fields of the patient row itself. Clinical rows live in PesoAltura and Doencas
 * cursors linked to the patient and driven by RecordTab toolbars. The patient fields go through
 * one FieldBinder on tbClientes, and the window keeps that row in edit. It takes the row on first
 * show and after each save, commits the controls when a patient tab is left, and posts on close.
 * The charts are redrawn when PesoAltura rows change while browsing, or are written or deleted.
 */
#include "clinical/UAnamneseI.h"

#include "clinical/ClinicalCharts.h"
#include "clinical/ClinicalControls.h"
#include "clinical/ClinicalGrid.h"
#include "clinical/PatientHeader.h"
#include "clinical/ProfessionalGroup.h"
#include "clinical/UProcuraProfSaude.h"
#include "data/TableCursor.h"
#include "forms/FieldBinder.h"
#include "forms/FieldText.h"
#include "forms/RecordTab.h"
#include "frame/AppContext.h"
#include "kit/Accessibility.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "kit/RotinasGerais.h"
#include "kit/UpperLineEdit.h"
#include "reports/ClinicalReports.h"

#include <QBoxLayout>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

const QStringList Doencas = {"DIABETES", "HIPERTENSÃO", "HIPERLIPIDEMIA (COLESTEROL ALTO)", "ÁCIDO ÚRICO (GOTA)",
                             "OUTRA"};
const QStringList TiposSangue = {"A+", "A-", "B+", "B-", "AB+", "AB-", "O+", "O-"};
// The longest disease offered: the patient list filters on these texts exactly.
constexpr int DoencaLength = 32;

// The combo accepts typing, but typed text never becomes a new item, so the offered list stays
// fixed.
QComboBox *createTypeableList(const char *name, const QStringList &items, QWidget *parent)
{
    auto combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    setUpperCaseTyping(combo);
    return combo;
}

} // namespace

TFormAnamneseI::TFormAnamneseI(TableCursor *tbClientes, QWidget *parent)
    : QWidget(parent)
    , m_tbClientes(tbClientes)
{
    setObjectName(QStringLiteral("FormAnamneseI"));
    // The window deletes itself after closing, and the cursors created in openTables go with it as
    // its children.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Anamnese I"));
    // Tables come first because the tab builders bind to these cursors, and the Médico column
    // looks names up in m_tbNomeMedico.
    openTables();

    m_header = new PatientHeader(tbClientes, this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(createPesoTab(), QStringLiteral("Peso/altura"));

    // One binder serves all the patient-row controls of the three memo tabs, so a single commit
    // moves all of them into the row.
    m_patientBinder = new FieldBinder(tbClientes, this);
    m_dbHipersensibilidade = Layouting::named<QPlainTextEdit>("dbHipersensibilidade", this);
    m_patientBinder->bindMemo(m_dbHipersensibilidade, QStringLiteral("Hipersensibilidade"));
    // The memo is created with the window as parent; createPatientMemoTab reparents it into its
    // tab.
    m_pages->addTab(createPatientMemoTab("TabHipersensibilidade", {m_dbHipersensibilidade}, "btImprimirHiper",
                                         "btSalvarHiper", int(ClinicalReports::Document::Hiper)),
                    QStringLiteral("Hipersensibilidade"));
    m_pages->addTab(createDoencasTab(), QStringLiteral("Doenças"));
    m_dbObservacoes = Layouting::named<QPlainTextEdit>("dbObservacoes", this);
    m_patientBinder->bindMemo(m_dbObservacoes, QStringLiteral("Observacoes"));
    m_pages->addTab(createPatientMemoTab("TabObservacoes", {m_dbObservacoes}, "btImprimirObs", "btSalvarObs",
                                         int(ClinicalReports::Document::Obs)),
                    QStringLiteral("Observações"));
    // The blood type offers the eight listed types but still accepts typed text.
    m_dbTipoSangue = createTypeableList("dbTipoSangue", TiposSangue, this);
    m_patientBinder->bindComboBox(m_dbTipoSangue, QStringLiteral("TipoSangue"));
    m_dbObsTipoSangue = Layouting::named<QPlainTextEdit>("dbObsTipoSangue", this);
    m_patientBinder->bindMemo(m_dbObsTipoSangue, QStringLiteral("ObsTipoSangue"));
    auto sangue = new QWidget(this);
    Layouting::Form{"&Sangue tipo:", m_dbTipoSangue, "&Observação:", m_dbObsTipoSangue}.attachTo(sangue);
    m_pages->addTab(createPatientMemoTab("TabTipoSangue", {sangue}, "btImprimirSangue", "btSalvarSangue",
                                         int(ClinicalReports::Document::TipoSangue)),
                    QStringLiteral("Tipo sanguíneo"));
    // This is connected after all tabs are added, so filling the tab widget does not call
    // tabChanged before m_previousPage is set.
    connect(m_pages, &QTabWidget::currentChanged, this, &TFormAnamneseI::tabChanged);

    Layouting::Column{m_header, m_pages}.attachTo(this);
    // Runs after the layout, so every named control already exists.
    Accessibility::nameControls(this);
    setUpKeys();
    resize(1040, 760);
    // The first drawing uses the rows as opened; later ones follow row changes.
    drawCharts();
}

void TFormAnamneseI::openTables()
{
    // Every cursor here works on the patient table's database.
    Database &database = m_tbClientes->database();
    m_tbPesoAltura = new TableCursor(database, QStringLiteral("PesoAltura"), this);
    m_tbPesoAltura->setObjectName(QStringLiteral("tbPesoAltura"));
    m_tbDoencas = new TableCursor(database, QStringLiteral("Doencas"), this);
    m_tbDoencas->setObjectName(QStringLiteral("tbDoencas"));
    // Each table opens restricted to the current patient through CodCliente. A failure is
    // reported, and the window is still built.
    for (TableCursor *table : {m_tbPesoAltura, m_tbDoencas})
        ClinicalControls::openForPatient(table, m_tbClientes, QStringLiteral("CodCliente"), this);
    m_tbNomeMedico = new TableCursor(database, QStringLiteral("Medicos"), this);
    // Ordered by Numero alone, the key that the Médico column looks up with findKey({crm}).
    m_tbNomeMedico->setOrderByFields(QStringLiteral("Numero"));
    m_tbNomeMedico->open();
}

QWidget *TFormAnamneseI::createPesoTab()
{
    auto page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabPeso"));
    m_dbPeso = Layouting::named<QLineEdit>("dbPeso", page);
    m_dbAltura = Layouting::named<QLineEdit>("dbAltura", page);
    m_dbData = ClinicalControls::createDatePicker("dbData", page);
    // The binder covers weight and height only; the date goes through RecordTab's date picker.
    m_pesoBinder = new FieldBinder(m_tbPesoAltura, this);
    m_pesoBinder->bindLineEdit(m_dbPeso, QStringLiteral("Peso"));
    m_pesoBinder->bindLineEdit(m_dbAltura, QStringLiteral("Altura"));

    m_pesoAltura = new RecordTab(m_tbPesoAltura, m_pesoBinder,
                                 {"btIncluir", "btExcluir", "btAlterar", "btGravar", "btCancelar", "btImprimir"}, page);
    m_pesoAltura->setDatePicker(m_dbData, QStringLiteral("DataMedicao"));
    m_pesoAltura->setFocusAfterInsert(m_dbPeso);
    m_pesoAltura->setFocusAfterEdit(m_dbPeso);
    RecordTab::Steps steps;
    // A new row gets the patient's code, so it belongs to the linked patient.
    steps.inserted = [this] {
        return m_tbPesoAltura->setValue(QStringLiteral("CodCliente"), m_tbClientes->value(QStringLiteral("CodCliente")));
    };
    steps.check = [this] { return checkPesoAltura(); };
    // check validates the typed text, and beforePost then computes IMC from the values in the row.
    steps.beforePost = [this] { return computeImc(); };
    steps.deleted = [this] {
        // After a deletion the cursor is refreshed before redrawing, so the deleted row's point
        // disappears.
        m_tbPesoAltura->refresh();
        drawCharts();
    };
    steps.print = [this] { printDocument(int(ClinicalReports::Document::PesoAltura)); };
    m_pesoAltura->setSteps(std::move(steps));

    m_gridPeso = createClinicalGrid("GridPeso", m_tbPesoAltura,
                                    {{"DataMedicao", "Data"},
                                     {"Peso", "Peso"},
                                     {"Altura", "Altura"},
                                     {"IMC", "IMC", ColumnText::decimals(2)}},
                                    {10, 7, 6, 6}, page);
    m_graficoAltura = ClinicalCharts::createView(QStringLiteral("GraficoAltura"), QStringLiteral("Altura"), page);
    m_graficoPeso = ClinicalCharts::createView(QStringLiteral("GraficoPeso"), QStringLiteral("Peso"), page);
    m_graficoIMC = ClinicalCharts::createView(QStringLiteral("GraficoIMC"),
                                              QStringLiteral("IMC - Índice de Massa Corporal"), page);
    // Changes made while a row is being inserted or edited are not charted; only the browse state
    // redraws.
    connect(m_tbPesoAltura, &TableCursor::rowsChanged, this, [this] {
        if (m_tbPesoAltura->state() == TableCursor::State::Browse)
            drawCharts();
    });
    connect(m_pesoAltura, &RecordTab::rowsWritten, this, &TFormAnamneseI::drawCharts);

    using namespace Layouting;
    Column{m_pesoAltura->toolBar(),
           Row{Column{Form{"&Peso:", m_dbPeso, "&Altura:", m_dbAltura, "&Data:", m_dbData}, m_gridPeso},
               m_graficoAltura},
           Row{m_graficoPeso, m_graficoIMC}}
        .attachTo(page);
    return page;
}

QWidget *TFormAnamneseI::createDoencasTab()
{
    auto page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabDoencas"));
    // The key order "Numero;UFTipo" matches the pair (Crm, UF) that showProfessional passes.
    m_professional = new ProfessionalGroup(m_tbClientes->database(), QStringLiteral("Numero;UFTipo"), page);
    m_dbCrm = Layouting::named<QLineEdit>("dbCrm", page);
    m_dbUF = Layouting::named<QLineEdit>("dbUF", page);
    setUpperCaseTyping(m_dbUF);
    setUpperCaseTyping(m_dbCrm);
    m_btProcurarMedico = Layouting::pushButton("btProcurarMedico", QStringLiteral("&Procurar"), page);
    connect(m_btProcurarMedico, &QPushButton::clicked, this, &TFormAnamneseI::btProcurarMedicoClick);
    m_dbDataDoenca = ClinicalControls::createDatePicker("dbDataDoenca", page);
    m_dbDoenca = createTypeableList("dbDoenca", Doencas, page);
    m_dbObs = Layouting::named<QPlainTextEdit>("dbObs", page);

    m_doencasBinder = new FieldBinder(m_tbDoencas, this);
    m_doencasBinder->bindLineEdit(m_dbCrm, QStringLiteral("Crm"));
    m_doencasBinder->bindLineEdit(m_dbUF, QStringLiteral("UF"));
    m_doencasBinder->bindComboBox(m_dbDoenca, QStringLiteral("Doenca"));
    m_doencasBinder->bindMemo(m_dbObs, QStringLiteral("Obs"));
    // Typed diseases are capped at the length of the longest offered text.
    m_dbDoenca->lineEdit()->setMaxLength(DoencaLength);

    m_doencas = new RecordTab(m_tbDoencas, m_doencasBinder,
                              {"btincluirDoencas", "btExcluirDoencas", "btAlterarDoencas", "btGravarDoencas",
                               "btCancelarDoencas", "btImprimirDoencas"},
                              page);
    m_doencas->setDatePicker(m_dbDataDoenca, QStringLiteral("DataDoenca"));
    m_doencas->setFocusAfterEdit(m_dbDoenca);
    RecordTab::Steps steps;
    steps.inserted = [this] {
        return m_tbDoencas->setValue(QStringLiteral("CodCliente"), m_tbClientes->value(QStringLiteral("CodCliente")));
    };
    // Only an insertion clears the professional display, so the previous row's professional does
    // not show over a blank row.
    steps.editing = [this](bool including) {
        if (including)
            m_professional->clear();
    };
    steps.print = [this] { printDocument(int(ClinicalReports::Document::Doencas)); };
    m_doencas->setSteps(std::move(steps));
    // Both a move to another row and a change to the row refresh the professional display.
    connect(m_tbDoencas, &TableCursor::currentRowChanged, this, &TFormAnamneseI::showProfessional);
    connect(m_tbDoencas, &TableCursor::dataChanged, this, &TFormAnamneseI::showProfessional);

    // The QPointer lets the Médico column show blanks once m_tbNomeMedico is gone.
    const QPointer<TableCursor> nomes = m_tbNomeMedico;
    m_gridDoencas = createClinicalGrid("GridDoencas", m_tbDoencas,
                                       {{"DataDoenca", "Data"},
                                        {"Doenca", "Doença"},
                                        {"Crm", "Médico",
                                         [nomes](const QVariant &crm) {
                                             // An empty Crm or an unknown one shows blank. findKey
                                             // moves m_tbNomeMedico, not m_tbDoencas, so drawing
                                             // the list leaves the disease row alone.
                                             if (!nomes || crm.toString().isEmpty() || !nomes->findKey({crm}))
                                                 return QString();
                                             return nomes->value(QStringLiteral("Nome")).toString();
                                         }}},
                                       {10, 32, 30}, page);

    using namespace Layouting;
    auto edit = [this](const char *field) { return m_professional->edit(QLatin1String(field)); };
    Column{m_doencas->toolBar(),
           group(QStringLiteral(" Profissional de saúde "),
                 Column{Form{"Nome:", edit("Nome"), "Nº doc.:", m_dbCrm, "Endereço:", edit("Endereco"), "Bairro:",
                             edit("Bairro"), "Cidade:", edit("Cidade"), "UF:", m_dbUF},
                        Row{"Telefones:", edit("Telefone1"), edit("Telefone2"), Stretch(), m_btProcurarMedico}},
                 QStringLiteral("GroupProfissional")),
           group(QString(), Form{"&Data:", m_dbDataDoenca, "D&oença:", m_dbDoenca, "Ou&tras:", m_dbObs},
                 QStringLiteral("GroupDoenca")),
           m_gridDoencas}
        .attachTo(page);
    // The UF edit is just wide enough for three capitals plus 16 px.
    m_dbUF->setMaximumWidth(m_dbUF->fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 16);
    edit("Telefone1")->setAccessibleName(QStringLiteral("Telefone 1"));
    edit("Telefone2")->setAccessibleName(QStringLiteral("Telefone 2"));
    return page;
}

QWidget *TFormAnamneseI::createPatientMemoTab(const char *name, const QList<QWidget *> &fields,
                                              const char *printName, const char *saveName, int document)
{
    auto page = new QWidget(this);
    page->setObjectName(QLatin1String(name));
    QPushButton *print = Layouting::pushButton(printName, QStringLiteral("&Imprimir"), page);
    QPushButton *save = Layouting::pushButton(saveName, QStringLiteral("F12 - Salvar"), page);
    // document is captured by value, so each tab's button prints its own document.
    connect(print, &QPushButton::clicked, this, [this, document] { printDocument(document); });
    connect(save, &QPushButton::clicked, this, &TFormAnamneseI::savePatient);
    auto layout = new QVBoxLayout(page);
    auto strip = new QHBoxLayout;
    strip->addWidget(print);
    strip->addWidget(save);
    strip->addStretch();
    layout->addLayout(strip);
    for (QWidget *field : fields) {
        // Controls created with the window as parent move into this tab's layout.
        field->setParent(page);
        layout->addWidget(field);
    }
    return page;
}

void TFormAnamneseI::setUpKeys()
{
    m_keys = new KeyPreview(this);
    m_keys->setMemoCapitals({m_dbHipersensibilidade, m_dbObservacoes, m_dbObs, m_dbObsTipoSangue});
    // All three save buttons share F12, and each of them calls savePatient.
    for (const char *save : {"btSalvarHiper", "btSalvarObs", "btSalvarSangue"})
        m_keys->bindKey(Qt::Key_F12, findChild<QPushButton *>(QLatin1String(save)));
    // The header's close button closes through the key handler rather than calling close directly.
    connect(m_header->closeButton(), &QPushButton::clicked, m_keys, &KeyPreview::closeWindow);
}

void TFormAnamneseI::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows only move the focus; taking the patient row and choosing the first tab happen
    // once.
    if (m_shown)
        return m_gridPeso->setFocus();
    m_shown = true;
    // editPatient runs before fill, so the age is shown only when the patient row was actually
    // taken.
    editPatient();
    m_pages->setCurrentIndex(0);
    // tabChanged compares against this page the first time the user switches tabs.
    m_previousPage = m_pages->currentWidget();
    m_header->fill(m_patientTaken);
    m_gridPeso->setFocus();
}

void TFormAnamneseI::editPatient()
{
    // Only a browsing row is taken. A row already in edit or insert is left as is, and
    // m_patientTaken keeps its value.
    if (!m_tbClientes || m_tbClientes->state() != TableCursor::State::Browse)
        return;
    m_patientTaken = m_tbClientes->edit();
    if (!m_patientTaken)
        MostraErro(m_tbClientes->lastError().text, this);
}

bool TFormAnamneseI::savePatient()
{
    // A commit refused by the binder stops the save before anything is posted.
    if (!m_tbClientes || !m_patientBinder->commit())
        return false;
    // Posting happens only when the row is being edited. The row is then taken again so the window
    // stays in edit.
    if (m_tbClientes->state() != TableCursor::State::Browse && !m_tbClientes->post()) {
        MostraFalha(QStringLiteral("gravar os dados do paciente"), m_tbClientes->lastError().text, this);
        return false;
    }
    editPatient();
    return true;
}

void TFormAnamneseI::tabChanged()
{
    // Leaving a patient-record tab moves its typed text into the patient row; showing one takes the row.
    QWidget *page = m_pages->currentWidget();
    const auto isPatientPage = [this](QWidget *widget) {
        // Tabs 0 and 2 are weight/height and diseases; tabs 1, 3 and 4 edit the patient row,
        // following the addTab order in the constructor.
        return widget && widget != m_pages->widget(0) && widget != m_pages->widget(2);
    };
    // The old page is committed before the new one is handled. Between two patient tabs the row
    // stays in edit, and editPatient then does nothing.
    if (isPatientPage(m_previousPage))
        m_patientBinder->commit();
    m_previousPage = page;
    if (isPatientPage(page))
        editPatient();
}

bool TFormAnamneseI::checkPesoAltura()
{
    double values[2] = {0, 0};
    const std::pair<QLineEdit *, QString> fields[] = {{m_dbPeso, QStringLiteral("Peso:")},
                                                      {m_dbAltura, QStringLiteral("Altura:")}};
    for (int i = 0; i < 2; ++i) {
        const QString text = fields[i].first->text().trimmed();
        const QVariant value = FieldText::fromText(FieldType::Number, text);
        // Empty text and text that is not a number both fail. The message tells which, and focus
        // goes to the field at fault.
        if (value.typeId() != QMetaType::Double) {
            Mensagem(text.isEmpty() ? QStringLiteral("Preencha o campo \"%1\"").arg(fields[i].second)
                                    : QStringLiteral("\"%1\" não é um número válido para o campo \"%2\"")
                                          .arg(text, fields[i].second),
                     this);
            fields[i].first->setFocus();
            return false;
        }
        values[i] = value.toDouble();
    }
    // A zero height is refused here because IMC divides by its square.
    if (values[1] == 0) {
        Mensagem(QStringLiteral("O campo \"Altura:\" não pode ser zero: o IMC divide o peso pela altura ao quadrado."),
                 this);
        m_dbAltura->setFocus();
        return false;
    }
    return true;
}

bool TFormAnamneseI::computeImc()
{
    const double peso = m_tbPesoAltura->value(QStringLiteral("Peso")).toDouble();
    const double altura = m_tbPesoAltura->value(QStringLiteral("Altura")).toDouble();
    // Worked example: weight 70 and height 1.75 give 70 / 3.0625, about 22.86.
    if (altura == 0 || !m_tbPesoAltura->setValue(QStringLiteral("IMC"), peso / (altura * altura))) {
        MostraErro(QStringLiteral("Não foi possível calcular o IMC: ") + m_tbPesoAltura->lastError().text, this);
        return false;
    }
    return true;
}

void TFormAnamneseI::drawCharts()
{
    using namespace ClinicalCharts;
    const QString data = QStringLiteral("DataMedicao");
    // The height is a thin red line without markers, on an automatic axis.
    drawLines(m_graficoAltura, {{QStringLiteral("Altura"), Qt::red, 1, false,
                                 points(*m_tbPesoAltura, data, QStringLiteral("Altura"), true)}},
              {});
    // The weight is drawn as one bar per measurement.
    drawBars(m_graficoPeso, points(*m_tbPesoAltura, data, QStringLiteral("Peso"), true));
    ValueAxis fromZero;
    fromZero.min = 0;
    // The IMC axis starts at zero, and the 18.5..24.9 band is drawn behind the line.
    drawLines(m_graficoIMC, {{QStringLiteral("IMC"), Qt::red, 2, true,
                              points(*m_tbPesoAltura, data, QStringLiteral("IMC"), true)}},
              fromZero, Band{18.5, 24.9, QColor(200, 240, 200, 120)});
}

void TFormAnamneseI::showProfessional()
{
    // The values are passed in the order Crm, UF, matching the "Numero;UFTipo" order of the
    // professional cursor.
    m_professional->showFor({m_tbDoencas->value(QStringLiteral("Crm")), m_tbDoencas->value(QStringLiteral("UF"))});
}

void TFormAnamneseI::btProcurarMedicoClick()
{
    TFormProcProfSaude picker(m_tbClientes->database(), 1, m_dbCrm->text(),
                              [this](const QVariantMap &professional) { return takeProfessional(professional); },
                              this);
    // The picker runs modally; a choice reaches the row through takeProfessional.
    picker.exec();
}

bool TFormAnamneseI::takeProfessional(const QVariantMap &professional)
{
    // A choice is refused while the disease row is only being browsed.
    if (m_tbDoencas->state() == TableCursor::State::Browse)
        return false;
    // What was typed goes to the row first, so the chosen number is not overwritten by it afterwards.
    if (!m_doencasBinder->commit())
        return false;
    const QVariant numero = professional.value(QStringLiteral("Numero"));
    const QVariant ufTipo = professional.value(QStringLiteral("UFTipo"));
    if (!m_tbDoencas->setValue(QStringLiteral("Crm"), numero) || !m_tbDoencas->setValue(QStringLiteral("UF"), ufTipo)) {
        MostraErro(m_tbDoencas->lastError().text, this);
        return false;
    }
    // The controls are brought back in line with the row, which now holds the chosen number and
    // UF.
    m_doencasBinder->revert();
    m_professional->showFor({numero, ufTipo});
    return true;
}

void TFormAnamneseI::printDocument(int document)
{
    const auto which = ClinicalReports::Document(document);
    // Weight/height and diseases print their own tables; every other document prints fields of the
    // patient row.
    const bool patientDocument = which != ClinicalReports::Document::PesoAltura
                                 && which != ClinicalReports::Document::Doencas;
    // The patient-record documents print what was typed: the row is written first and taken again.
    if (patientDocument && !savePatient())
        return;
    // The page total is kept in TotalPaginas only when print returns one.
    if (const PrintProcedure::PageTotal total = ClinicalReports::print(
            which, m_tbClientes->database(), m_tbClientes->value(QStringLiteral("CodCliente")), this))
        TotalPaginas = *total;
}

void TFormAnamneseI::closeEvent(QCloseEvent *event)
{
    // A clinical row being included or altered is abandoned; the patient row is written and so released.
    m_pesoAltura->abandon();
    m_doencas->abandon();
    if (m_tbClientes && m_tbClientes->state() != TableCursor::State::Browse) {
        m_patientBinder->commit();
        // When the post fails, the error is shown and the edit is cancelled, which discards the
        // typed patient fields rather than leaving the row in edit.
        if (!m_tbClientes->post()) {
            MostraErro(QStringLiteral("Não foi possível gravar os dados do paciente: ") + m_tbClientes->lastError().text,
                       this);
            m_tbClientes->cancel();
        }
    }
    // The clinical cursors and the name lookup are closed before the window goes.
    for (TableCursor *table : {m_tbPesoAltura, m_tbDoencas, m_tbNomeMedico})
        table->close();
    QWidget::closeEvent(event);
}
