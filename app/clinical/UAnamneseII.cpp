/*
 * Builds the Anamnese II window of the current patient, with six tabs: blood pressure, glucose,
 * cholesterol, uric acid, stool/urine and medications. openTables creates one patient-linked
 * cursor and one FieldBinder per tab, in the order of Tables, so each create*Tab method can reach
 * its own cursor and binder by its Tab value. Each tab's RecordTab toolbar drives include, alter,
 * save, cancel, delete and print. addRecord gives every tab the same insert and print steps, and
 * each tab then adds its own focus and redraw steps. The glucose tab also edits the ideal range
 * stored on the patient row. Closing the window abandons pending edits and closes every cursor.
 */
#include "clinical/UAnamneseII.h"

#include "clinical/ClinicalCharts.h"
#include "clinical/ClinicalControls.h"
#include "clinical/ClinicalGrid.h"
#include "clinical/PatientHeader.h"
#include "clinical/ProfessionalGroup.h"
#include "clinical/URef.h"
#include "clinical/UProcuraProfSaude.h"
#include "data/TableCursor.h"
#include "forms/FieldBinder.h"
#include "forms/RecordTab.h"
#include "frame/AppContext.h"
#include "kit/Accessibility.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/RotinasGerais.h"
#include "kit/UpperLineEdit.h"
#include "reports/ClinicalReports.h"

#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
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

// Per-tab names: the table to open, its date field, and the object name of the date picker that
// addRecord creates. Tables is indexed by Tab values, so its rows must follow that enum's order.
struct TableOfTab
{
    const char *table;
    const char *dateField;
    // Becomes the object name of the tab's date picker, for example "dbDataPressao" for the
    // pressure tab.
    const char *picker;
};

// In the order of TFormAnamII::Tab.
const TableOfTab Tables[] = {
    {"Pressao", "DataPressao", "dbDataPressao"},
    {"Glicose", "DataGlicose", "dbDataGlicose"},
    {"Colesterol", "DataColesterol", "dbDataColesterol"},
    {"AcidoUrico", "DataAcido", "dbDataAcido"},
    {"FezesUrina", "DataFezesUrina", "dbDataFU"},
    {"Medicamentos", "DataMedicamentos", "dbDataMed"},
};

// Builds the six toolbar button names in the order addRecord reads them: include, delete, alter,
// save, cancel, print. The suffix goes on the first five only. For example, ("FU", "btImprimirFU")
// gives btIncluirFU, btExcluirFU, btAlterarFU, btGravarFU, btCancelarFU, btImprimirFU.
QStringList buttonNames(const QString &suffix, const QString &imprimir)
{
    return {"btIncluir" + suffix, "btExcluir" + suffix, "btAlterar" + suffix, "btGravar" + suffix,
            "btCancelar" + suffix, imprimir};
}

} // namespace

// The order of the steps matters. openTables must run before the tabs are built, because each
// create*Tab indexes m_tables and m_binders. The memo capitals need m_memos, which boundMemo fills
// while the tabs are built. The two initial draws need the chart views that the tabs create.
TFormAnamII::TFormAnamII(TableCursor *tbClientes, QWidget *parent)
    : QWidget(parent)
    , m_tbClientes(tbClientes)
{
    setObjectName(QStringLiteral("FormAnamII"));
    // Closing the window deletes it, so closeEvent is the last chance to release the tables.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Anamnese II"));
    openTables();
    m_keys = new KeyPreview(this);

    m_header = new PatientHeader(tbClientes, this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(createPressaoTab(), QStringLiteral("Pressão"));
    m_pages->addTab(createGlicoseTab(), QStringLiteral("Glicose"));
    m_pages->addTab(createColesterolTab(), QStringLiteral("Colesterol"));
    m_pages->addTab(createAcidoTab(), QStringLiteral("Ácido Úrico"));
    m_pages->addTab(createFezesUrinaTab(), QStringLiteral("Fezes/Urina"));
    m_pages->addTab(createMedicamentosTab(), QStringLiteral("Medicamentos"));
    Layouting::Column{m_header, m_pages}.attachTo(this);
    // Runs after every tab exists, so the controls on every page are covered.
    Accessibility::nameControls(this);

    // Passes every memo collected by boundMemo across all six tabs.
    m_keys->setMemoCapitals(m_memos);
    // The header's close button goes through the key preview's closeWindow rather than closing the
    // widget directly.
    connect(m_header->closeButton(), &QPushButton::clicked, m_keys, &KeyPreview::closeWindow);
    resize(1040, 720);
    // Only the pressure and glucose tabs have charts, so these are the only two initial draws.
    drawPressao();
    drawGlicose();
}

// Creates one cursor per Tables row, opens it for the current patient through the "Controle"
// field, and pairs it with a binder. Appending to m_tables and m_binders in the same loop keeps
// both lists indexed by Tab.
void TFormAnamII::openTables()
{
    Database &database = m_tbClientes->database();
    for (const TableOfTab &tab : Tables) {
        auto table = new TableCursor(database, QLatin1String(tab.table), this);
        // For example, the table "Pressao" gives the object name "tbPressao".
        table->setObjectName(QStringLiteral("tb") + QLatin1String(tab.table));
        ClinicalControls::openForPatient(table, m_tbClientes, QStringLiteral("Controle"), this);
        m_tables << table;
        m_binders << new FieldBinder(table, this);
    }
}

// Creates a line edit on the page, names it and binds it to `field` of the binder's table. The
// caller lays it out.
QLineEdit *TFormAnamII::boundEdit(FieldBinder *binder, const char *name, const QString &field, QWidget *page)
{
    auto edit = new QLineEdit(page);
    edit->setObjectName(QLatin1String(name));
    binder->bindLineEdit(edit, field);
    return edit;
}

// Works like boundEdit, but also records the memo in m_memos so the constructor can hand every
// memo to the key preview.
QPlainTextEdit *TFormAnamII::boundMemo(FieldBinder *binder, const char *name, const QString &field, QWidget *page)
{
    auto memo = new QPlainTextEdit(page);
    memo->setObjectName(QLatin1String(name));
    binder->bindMemo(memo, field);
    m_memos << memo;
    return memo;
}

// Builds the tab's record toolbar over the tab's cursor and binder. `buttons` needs at least six
// names, in the order produced by buttonNames. The steps set here are defaults; tabs later
// reassign single members through record->steps().
RecordTab *TFormAnamII::addRecord(Tab tab, QWidget *page, FieldBinder *binder, const QStringList &buttons,
                                  int document)
{
    TableCursor *table = m_tables.at(tab);
    auto record = new RecordTab(table, binder,
                                {buttons.at(0), buttons.at(1), buttons.at(2), buttons.at(3), buttons.at(4),
                                 buttons.at(5)},
                                page);
    // The date picker takes its object name and bound field from the tab's Tables row, for example
    // "dbDataGlicose" bound to "DataGlicose".
    record->setDatePicker(ClinicalControls::createDatePicker(Tables[tab].picker, page), QLatin1String(Tables[tab].dateField));
    RecordTab::Steps steps;
    // A new row is stamped with the patient's CodCliente in "Controle", which ties it to the
    // patient the cursor is opened for. The step's result is the setValue result.
    steps.inserted = [this, table] {
        return table->setValue(QStringLiteral("Controle"), m_tbClientes->value(QStringLiteral("CodCliente")));
    };
    steps.print = [this, document] {
        // The report result is tested before it is dereferenced, so TotalPaginas changes only when
        // print gives back a page total.
        if (const PrintProcedure::PageTotal total =
                ClinicalReports::print(ClinicalReports::Document(document), m_tbClientes->database(),
                                       m_tbClientes->value(QStringLiteral("CodCliente")), this))
            TotalPaginas = *total;
    };
    // Installed before the caller edits individual steps, so the caller's assignments replace
    // these defaults.
    record->setSteps(steps);
    // closeEvent walks m_records to abandon unsaved edits.
    m_records << record;
    return record;
}

QWidget *TFormAnamII::createPressaoTab()
{
    auto page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabPressao"));
    FieldBinder *binder = m_binders.at(Pressao);
    QLineEdit *diastolica = boundEdit(binder, "dbDiastolica", "Diastolica", page);
    QLineEdit *sistolica = boundEdit(binder, "dbSistolica", "Sistolica", page);
    // The pressure tab's button names carry no suffix, so it lists them directly instead of
    // calling buttonNames.
    RecordTab *record = addRecord(Pressao, page, binder,
                                  {"btIncluir", "btExcluir", "btAlterar", "btGravar", "btCancelar", "btImprimirPressao"},
                                  int(ClinicalReports::Document::Pressao));
    QLineEdit *hora = boundEdit(binder, "dbHoraPressao", "HoraPressao", page);
    // Two required digits, a colon and two required digits, with '_' shown for blanks, for example
    // "08:30".
    hora->setInputMask(QStringLiteral("99:99;_"));
    QPlainTextEdit *observacao = boundMemo(binder, "dbObsPressao", "Observacao", page);
    // The widths {10, 5, 9, 9} pair one to one with the four columns.
    m_gridPressao = createClinicalGrid("GridPressao", m_tables.at(Pressao),
                                       {{"DataPressao", "Data"}, {"HoraPressao", "Hora"},
                                        {"Diastolica", "Diastólica"}, {"Sistolica", "Sistólica"}},
                                       {10, 5, 9, 9}, page);
    m_graficoPressao = ClinicalCharts::createView(QStringLiteral("GraficoPressao"),
                                                  QStringLiteral("Gráfico de Acompanhamento da Pressão"), page);
    record->setFocusAfterEdit(hora);
    // After a save or a cancel the list takes the focus.
    record->steps().saved = [this] { m_gridPressao->setFocus(); };
    record->steps().cancelled = [this] { m_gridPressao->setFocus(); };
    // A deletion removes a point, so the chart is redrawn.
    record->steps().deleted = [this] { drawPressao(); };
    // Rows written by the toolbar also trigger a redraw.
    connect(record, &RecordTab::rowsWritten, this, &TFormAnamII::drawPressao);
    // Rows can change while a row is being included or altered. The redraw waits until the cursor
    // is back in Browse, so the chart shows only stored rows.
    connect(m_tables.at(Pressao), &TableCursor::rowsChanged, this, [this] {
        if (m_tables.at(Pressao)->state() == TableCursor::State::Browse)
            drawPressao();
    });

    using namespace Layouting;
    Column{record->toolBar(),
           Row{group(QStringLiteral(" Medição "),
                     Form{"&Diastólica (mmHg):", diastolica, "&Sistólica (mmHg):", sistolica, "&Data:",
                          record->datePicker(), "&Hora:", hora},
                     QStringLiteral("GroupMedicaoPressao")),
               group(QStringLiteral(" Observações "), Column{observacao}, QStringLiteral("GroupObsPressao"))},
           Row{m_gridPressao, m_graficoPressao}}
        .attachTo(page);
    return page;
}

// Besides the reading, this tab edits the patient's ideal glucose range, which is drawn as a band
// on the glucose chart.
QWidget *TFormAnamII::createGlicoseTab()
{
    auto page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabGlicose"));
    FieldBinder *binder = m_binders.at(Glicose);
    RecordTab *record = addRecord(Glicose, page, binder, buttonNames("Glicose", "btImprimirGlicose"),
                                  int(ClinicalReports::Document::Glicose));
    QLineEdit *hora = boundEdit(binder, "dbHoraGlicose", "HoraGlicose", page);
    hora->setInputMask(QStringLiteral("99:99;_"));
    QLineEdit *valor = boundEdit(binder, "dbValor", "Valor", page);
    auto tipo = new QComboBox(page);
    tipo->setObjectName(QStringLiteral("dbTipo"));
    tipo->setEditable(true);
    tipo->setInsertPolicy(QComboBox::NoInsert);
    tipo->addItems({QStringLiteral("JEJUM"), QStringLiteral("PRANDIAL")});
    binder->bindComboBox(tipo, QStringLiteral("Tipo"));
    // The combo box is editable, so typing in it is also forced to upper case, matching its items.
    setUpperCaseTyping(tipo);
    QLineEdit *glicosada = boundEdit(binder, "dbGlicosada", "Glicosada", page);

    // The ideal range is the patient's: the patient row is edited with the tab.
    m_patientBinder = new FieldBinder(m_tbClientes, this);
    auto minima = new QLineEdit(page);
    minima->setObjectName(QStringLiteral("dbGliMinima"));
    auto maxima = new QLineEdit(page);
    maxima->setObjectName(QStringLiteral("dbGliMaxima"));
    // These edits are bound to the patient cursor rather than to the glucose table.
    m_patientBinder->bindLineEdit(minima, QStringLiteral("GliMinima"));
    m_patientBinder->bindLineEdit(maxima, QStringLiteral("GliMaxima"));
    // The patient cursor joins this record's edit, so the range fields are saved or given back
    // together with the glucose row. openReference also relies on m_patientBinder, which is
    // created only here.
    record->addCompanion(m_tbClientes, m_patientBinder);
    QPlainTextEdit *observacao = boundMemo(binder, "dbObsGlicose", "Observacao", page);

    record->setFocusAfterEdit(hora);
    TableCursor *table = m_tables.at(Glicose);
    // A new reading starts as fasting, the first choice of the list.
    record->steps().inserted = [this, table] {
        // This replaces addRecord's default. The && stops the step: if setting "Controle" fails,
        // "Tipo" is not set and the step returns false.
        return table->setValue(QStringLiteral("Controle"), m_tbClientes->value(QStringLiteral("CodCliente")))
               && table->setValue(QStringLiteral("Tipo"), QStringLiteral("JEJUM"));
    };
    // Save, cancel and delete all redraw, because the patient's range band can change with the
    // row.
    record->steps().saved = [this] { drawGlicose(); };
    record->steps().cancelled = [this] { drawGlicose(); };
    record->steps().deleted = [this] { drawGlicose(); };
    // The same Browse-only redraw as the pressure tab.
    connect(table, &TableCursor::rowsChanged, this, [this, table] {
        if (table->state() == TableCursor::State::Browse)
            drawGlicose();
    });

    m_grafGlicose = ClinicalCharts::createView(QStringLiteral("GrafGlicose"),
                                               QStringLiteral("Gráfico de Acompanhamento dos Níveis de Glicose"), page);
    // Only the Glicosada column is shown with two decimals.
    QTableView *grid = createClinicalGrid("GridGlicose", table,
                                          {{"DataGlicose", "Data"}, {"HoraGlicose", "Hora"}, {"Tipo", "Tipo"},
                                           {"Valor", "Valor"}, {"Glicosada", "Glicosada", ColumnText::decimals(2)}},
                                          {10, 5, 8, 5, 8}, page);
    using namespace Layouting;
    Column{record->toolBar(),
           Row{group(QStringLiteral(" Medição "),
                     Form{"&Data:", record->datePicker(), "&Hora:", hora, "&Valor (mg/dL):", valor, "&Tipo:", tipo,
                          "Hemoglobina glicosada - Hb1Ac (%):", glicosada},
                     QStringLiteral("GroupMedicaoGlicose")),
               Column{group(QStringLiteral(" Faixa de Glicose Ideal "),
                            Form{"&Mínima (mg/dL):", minima, "Má&xima (mg/dL):", maxima},
                            QStringLiteral("GroupFaixaGlicose")),
                      group(QStringLiteral(" Observações "), Column{observacao}, QStringLiteral("GroupObsGlicose"))}},
           Row{grid, m_grafGlicose}}
        .attachTo(page);
    return page;
}

QWidget *TFormAnamII::createColesterolTab()
{
    auto page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabColesterol"));
    FieldBinder *binder = m_binders.at(Colesterol);
    RecordTab *record = addRecord(Colesterol, page, binder, buttonNames("Colesterol", "btImprimirColesterol"),
                                  int(ClinicalReports::Document::Colesterol));
    // Each analyte's line with its reference button; the buttons open the windows of their line's analyte.
    const struct
    {
        const char *caption;
        const char *edit;
        const char *field;
        // The analyte number passed to openReference. The numbers do not follow the row order: the
        // Lipídeos row, which is the fourth, uses 6.
        int reference;
    } lines[] = {{"Colesterol total (mg/dL):", "dbColesterol", "Colesterol", 1},
                 {"Triglicerídeos (mg/dL):", "dbTriglicerideos", "Triglicerideos", 2},
                 {"HDL (colesterol) (mg/dL):", "dbHdl", "Hdl", 3},
                 {"Lipídeos (mg/dL):", "dbLipideos", "Lipideos", 6},
                 {"VLDL (colesterol) (mg/dL):", "dbVldl", "Vldl", 4},
                 {"LDL (colesterol) (mg/dL):", "dbLdl", "Ldl", 5}};
    auto results = new QGroupBox(QStringLiteral(" Resultados "), page);
    results->setObjectName(QStringLiteral("GroupResultados"));
    auto grid = new QGridLayout(results);
    grid->addWidget(new QLabel(QStringLiteral("Data:"), results), 0, 0);
    grid->addWidget(record->datePicker(), 0, 1);
    // Row 0 holds the date. Analyte rows start at 1, and the row number also names each button,
    // btRef1 to btRef6.
    int row = 1;
    for (const auto &line : lines) {
        QLineEdit *edit = boundEdit(binder, line.edit, QLatin1String(line.field), results);
        auto label = new QLabel(QString::fromUtf8(line.caption), results);
        label->setBuddy(edit);
        QPushButton *button = Layouting::pushButton(qPrintable(QStringLiteral("btRef%1").arg(row)),
                                                    QStringLiteral("Valores de Referência"), results);
        // Copied into a local int so the lambda captures the number by value rather than the
        // loop's element.
        const int reference = line.reference;
        connect(button, &QPushButton::clicked, this, [this, reference] { openReference(reference); });
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
        // The total cholesterol edit, on the first analyte row, takes the focus when editing
        // starts.
        if (row == 1)
            record->setFocusAfterEdit(edit);
        ++row;
    }
    QLineEdit *aspecto = boundEdit(binder, "dbAspecto", "Aspecto", page);
    QPlainTextEdit *observacao = boundMemo(binder, "dbObsColesterol", "Observacao", page);
    QLineEdit *responsavel = boundEdit(binder, "dbResponsavel", "Responsavel", page);
    QLineEdit *laboratorio = boundEdit(binder, "dbLaboratorio", "Laboratorio", page);
    // These free-text fields are typed in upper case.
    for (QLineEdit *edit : {aspecto, responsavel, laboratorio})
        setUpperCaseTyping(edit);
    // The eleven widths pair one to one with the eleven columns.
    QTableView *list = createClinicalGrid(
        "GridColesterol", m_tables.at(Colesterol),
        {{"DataColesterol", "Data"}, {"Colesterol", "Colesterol Total"}, {"Triglicerideos", "Triglicerídeos"},
         {"Hdl", "HDL"}, {"Lipideos", "Lipídeos"}, {"Vldl", "VLDL"}, {"Ldl", "LDL"}, {"Aspecto", "Aspecto"},
         {"Observacao", "Observação", ColumnText::leading(50)}, {"Responsavel", "Responsável"},
         {"Laboratorio", "Laboratório"}},
        {10, 5, 5, 5, 5, 5, 5, 16, 30, 20, 20}, page);
    using namespace Layouting;
    Column{record->toolBar(),
           Row{results, Form{"&Aspecto do soro:", aspecto, "&Observações", observacao, "&Responsável pelo exame:",
                             responsavel, "&Laboratório:", laboratorio}},
           list}
        .attachTo(page);
    return page;
}

QWidget *TFormAnamII::createAcidoTab()
{
    auto page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabAcido"));
    FieldBinder *binder = m_binders.at(Acido);
    // The same default insert and print steps as the other tabs, with no extra steps or chart on
    // this tab.
    RecordTab *record = addRecord(Acido, page, binder, buttonNames("Acido", "btImprimirAU"),
                                  int(ClinicalReports::Document::Acid));
    QLineEdit *acido = boundEdit(binder, "dbAcidoUrico", "AcidoUrico", page);
    QLineEdit *creatinina = boundEdit(binder, "dbCreatinina", "Creatinina", page);
    QLineEdit *ureia = boundEdit(binder, "dbUreia", "Ureia", page);
    QPlainTextEdit *observacao = boundMemo(binder, "dbObsAcido", "Observacao", page);
    record->setFocusAfterEdit(acido);
    // The three results are shown with two decimals.
    QTableView *list = createClinicalGrid("GridAcido", m_tables.at(Acido),
                                          {{"DataAcido", "Data"},
                                           {"AcidoUrico", "Ácido Úrico", ColumnText::decimals(2)},
                                           {"Creatinina", "Creatinina", ColumnText::decimals(2)},
                                           {"Ureia", "Uréia", ColumnText::decimals(2)}},
                                          {10, 8, 8, 8}, page);
    using namespace Layouting;
    Column{record->toolBar(),
           group(QStringLiteral(" Resultados "),
                 Form{"&Data:", record->datePicker(), "Ácido ú&rico (mg/dL):", acido, "&Creatinina (mg/dL):",
                      creatinina, "&Uréia (mg/dL):", ureia, "&Observações:", observacao},
                 QStringLiteral("GroupResultadosAcido")),
           list}
        .attachTo(page);
    return page;
}

// This tab holds two memos and a date, with no chart.
QWidget *TFormAnamII::createFezesUrinaTab()
{
    auto page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabFezesUrina"));
    FieldBinder *binder = m_binders.at(FezesUrina);
    // Both memos join m_memos through boundMemo.
    QPlainTextEdit *urina = boundMemo(binder, "dbUrina", "Urina", page);
    QPlainTextEdit *fezes = boundMemo(binder, "dbFezes", "Fezes", page);
    RecordTab *record = addRecord(FezesUrina, page, binder, buttonNames("FU", "btImprimirFU"),
                                  int(ClinicalReports::Document::FezesUrina));
    record->setFocusAfterEdit(urina);
    // The widths {10, 40, 40} pair with the date, urine and stool columns.
    QTableView *list = createClinicalGrid("GridFU", m_tables.at(FezesUrina),
                                          {{"DataFezesUrina", "Data"},
                                           {"Urina", "Urina", ColumnText::leading(50)},
                                           {"Fezes", "Fezes", ColumnText::leading(50)}},
                                          {10, 40, 40}, page);
    urina->setAccessibleName(QStringLiteral("Urina"));
    fezes->setAccessibleName(QStringLiteral("Fezes"));
    using namespace Layouting;
    Column{record->toolBar(),
           Row{group(QStringLiteral(" Urina "), Column{urina}, QStringLiteral("GroupUrina")),
               group(QStringLiteral(" Fezes "), Column{fezes}, QStringLiteral("GroupFezes")),
               group(QStringLiteral(" Data "), Column{record->datePicker(), Stretch()}, QStringLiteral("GroupData"))},
           list}
        .attachTo(page);
    return page;
}

// Beside the medication row, this tab shows the registered health professional that matches the
// row's CRM, UF and Tipo, and lets the user pick one through a search window.
QWidget *TFormAnamII::createMedicamentosTab()
{
    auto page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabMedicamentos"));
    FieldBinder *binder = m_binders.at(Medicamentos);
    QLineEdit *medicamento = boundEdit(binder, "dbMedicamento", "Medicamento", page);
    RecordTab *record = addRecord(Medicamentos, page, binder, buttonNames("Med", "btImprimirMed"),
                                  int(ClinicalReports::Document::Medic));
    QLineEdit *posologia = boundEdit(binder, "dbPosologia", "Posologia", page);
    QLineEdit *comoUsa = boundEdit(binder, "dbComoUsa", "ComoUsa", page);
    QPlainTextEdit *observacao = boundMemo(binder, "dbObsMed", "Observacao", page);
    // Kept as a member because btProcurarMedClick seeds its search with this edit's text.
    m_dbCRM = boundEdit(binder, "dbCRM", "CRM", page);
    QLineEdit *uf = boundEdit(binder, "dbUFMed", "UF", page);
    QLineEdit *tipo = boundEdit(binder, "dbTipoMed", "Tipo", page);
    tipo->setAccessibleName(QStringLiteral("Conselho"));
    for (QLineEdit *edit : {medicamento, posologia, comoUsa, m_dbCRM, uf, tipo})
        setUpperCaseTyping(edit);
    QPushButton *procurar = Layouting::pushButton("btProcurarMed", QStringLiteral("&Procurar"), page);
    connect(procurar, &QPushButton::clicked, this, &TFormAnamII::btProcurarMedClick);
    record->setFocusAfterEdit(medicamento);

    // The group is built over the database with the key fields "Numero;UFTipo;Tipo".
    // showProfessional supplies the row's CRM, UF and Tipo, in that order.
    m_professional = new ProfessionalGroup(m_tbClientes->database(), QStringLiteral("Numero;UFTipo;Tipo"), page);
    TableCursor *table = m_tables.at(Medicamentos);
    // The shown professional follows both a change of the current row and a change of the row's
    // data.
    connect(table, &TableCursor::currentRowChanged, this, &TFormAnamII::showProfessional);
    connect(table, &TableCursor::dataChanged, this, &TFormAnamII::showProfessional);
    QTableView *list = createClinicalGrid("GridMed", table,
                                          {{"DataMedicamentos", "Data"}, {"Medicamento", "Medicamento"},
                                           {"Posologia", "Posologia"}, {"ComoUsa", "Como usa"}},
                                          {10, 30, 30, 30}, page);
    // A shorthand for the professional group's edit bound to a given field. It is used both for
    // accessible names and for the layout.
    auto edit = [this](const char *field) { return m_professional->edit(QLatin1String(field)); };
    edit("UF")->setAccessibleName(QStringLiteral("UF do endereço"));
    edit("Telefone1")->setAccessibleName(QStringLiteral("Telefone 1"));
    edit("Telefone2")->setAccessibleName(QStringLiteral("Telefone 2"));
    using namespace Layouting;
    Column{record->toolBar(),
           Row{Form{"&Medicamento:", medicamento, "&Data:", record->datePicker(), "&Posologia:", posologia,
                    "Como &usa?", comoUsa, "&Observações:", observacao},
               group(QStringLiteral(" Profissional de saúde responsável "),
                     Column{Row{"Nº Doc.:", m_dbCRM, "UF:", uf, tipo, procurar},
                            Form{"Nome:", edit("Nome"), "Endereço:", edit("Endereco"), "Bairro:", edit("Bairro"),
                                 "Cidade:", edit("Cidade"), "UF:", edit("UF")},
                            group(QStringLiteral(" Telefones "), Row{edit("Telefone1"), edit("Telefone2")},
                                  QStringLiteral("GroupTelefonesMed"))},
                     QStringLiteral("GroupProfissionalMed"))},
           list}
        .attachTo(page);
    return page;
}

// Only the first show selects the pressure tab and fills the header. Every show moves the focus to
// the pressure list.
void TFormAnamII::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        m_pages->setCurrentIndex(Pressao);
        m_header->fill(true);
    }
    m_gridPressao->setFocus();
}

// The vertical axis runs from 0 to 300 with 31 ticks, that is, a tick every 10 units. The "Maxima"
// series has an empty point list, so only the systolic and diastolic series carry the table's
// readings.
void TFormAnamII::drawPressao()
{
    using namespace ClinicalCharts;
    TableCursor *table = m_tables.at(Pressao);
    const QString data = QStringLiteral("DataPressao");
    ValueAxis axis;
    axis.title = QStringLiteral("Pressão");
    axis.min = 0;
    axis.max = 300;
    axis.tickCount = 31;
    drawLines(m_graficoPressao,
              {{QStringLiteral("Maxima"), Qt::red, 2, false, {}},
               {QStringLiteral("Sistólica"), QColor(144, 238, 144), 2, true,
                points(*table, data, QStringLiteral("Sistolica"), true)},
               {QStringLiteral("Diastólica"), Qt::yellow, 2, true,
                points(*table, data, QStringLiteral("Diastolica"), true)}},
              axis);
}

// The axis runs from 0 to 400 with 41 ticks, a tick every 10 units. The translucent band is added
// only when the patient row has both GliMinima and GliMaxima. For example, 70 and 110 shade 70 to
// 110, and a missing bound gives no band.
void TFormAnamII::drawGlicose()
{
    using namespace ClinicalCharts;
    ValueAxis axis;
    axis.min = 0;
    axis.max = 400;
    axis.tickCount = 41;
    std::optional<Band> ideal;
    const QVariant minima = m_tbClientes->value(QStringLiteral("GliMinima"));
    const QVariant maxima = m_tbClientes->value(QStringLiteral("GliMaxima"));
    if (!minima.isNull() && !maxima.isNull())
        ideal = Band{minima.toDouble(), maxima.toDouble(), QColor(200, 230, 255, 140)};
    drawLines(m_grafGlicose,
              {{QStringLiteral("Glicose"), Qt::red, 2, true,
                points(*m_tables.at(Glicose), QStringLiteral("DataGlicose"), QStringLiteral("Valor"), false)}},
              axis, ideal);
}

// Opens the modal reference window for the analyte number. Afterwards, revert reloads the range
// edits from the patient row and the chart is redrawn, so both show what the patient row holds
// after the dialog.
void TFormAnamII::openReference(int analyte)
{
    TFormRef reference(analyte, m_tbClientes, this);
    reference.exec();
    m_patientBinder->revert();
    drawGlicose();
}

// Shows the professional matching the current medication row's CRM, UF and Tipo, in the order of
// the group's key fields.
void TFormAnamII::showProfessional()
{
    TableCursor *table = m_tables.at(Medicamentos);
    m_professional->showFor({table->value(QStringLiteral("CRM")), table->value(QStringLiteral("UF")),
                             table->value(QStringLiteral("Tipo"))});
}

// Opens the professional search seeded with the typed document number. A choice made there is
// handed to takeProfessional, whose result is returned to the search window.
void TFormAnamII::btProcurarMedClick()
{
    TFormProcProfSaude picker(m_tbClientes->database(), 2, m_dbCRM->text(),
                              [this](const QVariantMap &professional) { return takeProfessional(professional); },
                              this);
    picker.exec();
}

// Writes the chosen professional into the medication row. This works only while that row is being
// included or altered; in Browse it returns false.
bool TFormAnamII::takeProfessional(const QVariantMap &professional)
{
    TableCursor *table = m_tables.at(Medicamentos);
    FieldBinder *binder = m_binders.at(Medicamentos);
    // Pending typing is committed first, so the revert below does not discard the other fields.
    if (table->state() == TableCursor::State::Browse || !binder->commit())
        return false;
    // Fields map as CRM←Numero, UF←UFTipo and Tipo←Tipo. If one write fails, the error is shown
    // and the later fields are left unwritten.
    for (const auto &[field, from] : {std::pair{"CRM", "Numero"}, std::pair{"UF", "UFTipo"}, std::pair{"Tipo", "Tipo"}}) {
        if (!table->setValue(QLatin1String(field), professional.value(QLatin1String(from)))) {
            MostraErro(table->lastError().text, this);
            return false;
        }
    }
    // Reloads the editors from the row so they show the values just written.
    binder->revert();
    showProfessional();
    return true;
}

void TFormAnamII::closeEvent(QCloseEvent *event)
{
    // Rows being included or altered are abandoned; the glucose tab gives the patient row back unchanged.
    for (RecordTab *record : std::as_const(m_records))
        record->abandon();
    // The tables are closed only after every record has abandoned its edit, since abandoning works
    // on open cursors.
    for (TableCursor *table : std::as_const(m_tables))
        table->close();
    // With WA_DeleteOnClose set, the window is deleted once this close is accepted.
    QWidget::closeEvent(event);
}
