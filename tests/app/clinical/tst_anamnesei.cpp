#include "ClinicalFixture.h"

#include "clinical/ClinicalWindows.h"
#include "clinical/UAnamneseI.h"
#include "clinical/UProcuraProfSaude.h"
#include "forms/RecordTab.h"
#include "frame/UTervane.h"
#include "patients/RegistryOpeners.h"
#include "reports/PrintProcedure.h"
#include "patients/Unit2.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"

#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableView>

using namespace Kit;
using namespace Data;

namespace {

// The object names of one record tab's widgets, together with the table and date field that tab
// writes, so the same steps can run on both the Peso/altura tab and the Doenças tab.
struct TabNames
{
    QString page;
    QString table;
    QString dateField;
    QString picker;
    QString incluir, alterar, gravar, cancelar, excluir;
};

// The values follow member order: page, table, dateField, picker, then incluir, alterar, gravar,
// cancelar, excluir. They go to findChild as written, so their case must match the widgets
// exactly, as with "btincluirDoencas".
const TabNames PesoTab = {"TabPeso",   "PesoAltura", "DataMedicao",  "dbData",     "btIncluir",
                          "btAlterar", "btGravar",   "btCancelar",   "btExcluir"};
const TabNames DoencasTab = {"TabDoencas",       "Doencas",         "DataDoenca",        "dbDataDoenca",    "btincluirDoencas",
                             "btAlterarDoencas", "btGravarDoencas", "btCancelarDoencas", "btExcluirDoencas"};

// Anamnesis I opened for a new patient of the fixture.
class Window : public ClinicalWindow<TFormAnamneseI>
{
public:
    // The birth date gives the age box something to show, which bodyMassIndex checks. Clinical
    // rows point back to the patient through CodCliente.
    explicit Window(ClinicalFixture &fixture)
        : ClinicalWindow(fixture, QStringLiteral("MARIA DAS DORES"), QStringLiteral("CodCliente"),
                         {{"Nascimento", QDate(1950, 3, 10)}})
    {
    }

    QWidget *page(const TabNames &tab) const { return find(tab.page); }
    // Making the page current lets its widgets be shown and take focus before keys are typed into
    // them.
    void showPage(const TabNames &tab) const { find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentWidget(page(tab)); }
    // Both conditions are required, so a tab whose save and include buttons are both enabled does
    // not count as editing.
    bool editing(const TabNames &tab) const { return find(tab.gravar)->isEnabled() && !find(tab.incluir)->isEnabled(); }
    using ClinicalWindow::stored;
    // This overload would hide the base's stored(table, fields), so the using declaration above
    // keeps that one callable. This one passes on the tab's table.
    QList<QVariantMap> stored(const TabNames &tab, const QStringList &fields) const
    {
        return stored(tab.table, fields);
    }
};

// Returns the points of the first line series in the chart, or an empty list when the chart has
// none. That is why an empty chart counts as zero points.
QList<QPointF> linePoints(QChartView *view)
{
    for (QAbstractSeries *series : view->chart()->series()) {
        if (auto line = qobject_cast<QLineSeries *>(series))
            return line->points();
    }
    return {};
}

// Chart x values are milliseconds since the epoch held as qreal. They are turned back into a local
// date here.
QDate dayOf(qreal msecs)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs)).date();
}

} // namespace

class TestAnamneseI : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bodyMassIndex_data() { DataTestSupport::addBackendRows(); }
    // Worked value: 70 / (1.75 × 1.75) = 70 / 3.0625 = 22.857…, which the grid shows as "22,86".
    void bodyMassIndex()
    {
        TERVANE_TEST_DATABASE(database);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        QCOMPARE(w.find<QLineEdit>("edIdade")->text().isEmpty(), false);
        w.click(PesoTab.incluir);
        QVERIFY(w.editing(PesoTab));
        // Pressing Incluir puts the focus in the weight box first.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dbPeso"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("70"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dbAltura"));
        QVERIFY(w.editing(PesoTab)); // Enter moved on, it did not save
        // The decimal separator the window accepts is a comma.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1,75"));
        w.click(PesoTab.gravar);
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(!w.editing(PesoTab));

        const QList<QVariantMap> rows = w.stored(PesoTab, {"IMC", "DataMedicao"});
        QCOMPARE(rows.size(), 1);
        QVERIFY(qAbs(rows.first().value("IMC").toDouble() - 70.0 / (1.75 * 1.75)) < 1e-9);
        // The measurement date defaults to today when the user does not change it.
        QCOMPARE(rows.first().value("DataMedicao").toDate(), QDate::currentDate());
        auto grid = w.find<QTableView>("GridPeso");
        // Column 3 of GridPeso shows the IMC with two decimals and a comma.
        QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("22,86"));
    }

    void weightAndHeightRefused_data()
    {
        QTest::addColumn<QString>("peso");
        QTest::addColumn<QString>("altura");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("focused");
        // named is text the refusal message must contain. focused is the box expected to get the
        // focus back.
        QTest::newRow("height zero") << "70" << "0" << "Altura:" << "dbAltura";
        QTest::newRow("height not a number") << "70" << "abc" << "Altura:" << "dbAltura";
        QTest::newRow("weight empty") << "" << "1,7" << "Peso:" << "dbPeso";
        QTest::newRow("weight not a number") << "7o" << "1,7" << "Peso:" << "dbPeso";
    }
    void weightAndHeightRefused()
    {
        QFETCH(QString, peso);
        QFETCH(QString, altura);
        QFETCH(QString, named);
        QFETCH(QString, focused);
        CLINICAL_SQLITE_DATABASE(database);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        w.click(PesoTab.incluir);
        // The wrong value is typed last: leaving a box with it would already refuse it there.
        if (focused == QLatin1String("dbPeso")) {
            w.type("dbAltura", altura);
            w.type("dbPeso", peso);
        } else {
            w.type("dbPeso", peso);
            w.type("dbAltura", altura);
        }
        w.click(PesoTab.gravar);
        // A single box shows that only the save refused the value.
        QCOMPARE(boxes.boxes().size(), 1);
        QVERIFY2(boxes.last().text.contains(named), qPrintable(boxes.last().text));
        QVERIFY(w.editing(PesoTab));
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(w.find<QLineEdit>("dbPeso")->text(), peso);
        QCOMPARE(w.find<QLineEdit>("dbAltura")->text(), altura);
        // The refused row is still being inserted, and what the user typed is kept.
        QCOMPARE(w.window->tbPesoAltura()->state(), TableCursor::State::Insert);
        // Closing while the row is still in Insert must drop it, and the count of 0 below confirms
        // that.
        w.window->close();
        QCOMPARE(w.stored(PesoTab, {"Peso"}).size(), 0);
    }

    void recordTabStates_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("tab");
        // Two rows per backend: tab 0 is Peso/altura and tab 1 is Doenças.
        for (const QString &backend : DataTestSupport::backends) {
            QTest::newRow(qPrintable(backend + " peso/altura")) << backend << 0;
            QTest::newRow(qPrintable(backend + " doenças")) << backend << 1;
        }
    }
    void recordTabStates()
    {
        QFETCH(int, tab);
        TERVANE_TEST_DATABASE(database);
        const TabNames names = tab == 0 ? PesoTab : DoencasTab;
        const QString valueField = tab == 0 ? QStringLiteral("Peso") : QStringLiteral("Doenca");
        const QString valueEdit = tab == 0 ? QStringLiteral("dbPeso") : QStringLiteral("dbDoenca");
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        const QDate earlier(2023, 5, 17);
        // This row is written straight to the table after the window was built, so open() below
        // reopens the window to load it.
        QVERIFY(ClinicalTest::addRow(database.database(), names.table,
                                     {{"CodCliente", w.codCliente}, {names.dateField, earlier},
                                      {valueField, tab == 0 ? QVariant(80.0) : QVariant("DIABETES")}}));
        w.open();
        w.showPage(names);
        auto picker = w.find<QDateEdit>(names.picker);
        // While browsing, the picker shows the current row's date and cannot be changed.
        QCOMPARE(picker->date(), earlier);
        QVERIFY(!picker->isEnabled());

        // Include, then cancel: browsing again, no new row.
        w.click(names.incluir);
        QVERIFY(w.editing(names));
        QVERIFY(picker->isEnabled());
        // Incluir enables the picker and resets it to today. Cancelar brings back the row's date.
        QCOMPARE(picker->date(), QDate::currentDate());
        w.click(names.cancelar);
        QVERIFY(!w.editing(names));
        QVERIFY(!picker->isEnabled());
        QCOMPARE(picker->date(), earlier);
        QCOMPARE(w.stored(names, {valueField}).size(), 1);

        // Alter keeps the row's date: the picker stays disabled.
        w.click(names.alterar);
        QVERIFY(w.editing(names));
        QVERIFY(!picker->isEnabled());
        if (tab == 0) {
            auto edit = w.find<QLineEdit>(valueEdit);
            // Clearing first makes the typed "81,5" replace the old 80 instead of being appended
            // to it.
            edit->clear();
            w.type(valueEdit, QStringLiteral("81,5"));
            w.type("dbAltura", QStringLiteral("1,8"));
        } else {
            auto combo = w.find<QComboBox>(valueEdit);
            combo->lineEdit()->clear();
            w.type(valueEdit, QStringLiteral("outra"));
        }
        w.click(names.gravar);
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(!w.editing(names));
        const QList<QVariantMap> rows = w.stored(names, {valueField, names.dateField});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(names.dateField).toDate(), earlier);
        // The weight is stored as the number 81.5. The disease is stored in upper case, so "outra"
        // becomes "OUTRA".
        QCOMPARE(rows.first().value(valueField), tab == 0 ? QVariant(81.5) : QVariant("OUTRA"));

        // Closing while including leaves no row.
        w.click(names.incluir);
        if (tab == 0) {
            w.type("dbPeso", QStringLiteral("60"));
            w.type("dbAltura", QStringLiteral("1,6"));
        }
        // Escape on the focused box closes the window. QTRY_VERIFY then polls until the QPointer
        // turns null, which means the window object was destroyed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!w.window);
        QCOMPARE(w.stored(names, {valueField}).size(), 1);
        // The row being included is not stored, and the patient cursor is back in Browse.
        QCOMPARE(fixture.clientes().state(), TableCursor::State::Browse);
    }

    void deleteAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("left");
        // Answering No leaves both rows. Answering Yes leaves one.
        QTest::newRow("no") << false << 2;
        QTest::newRow("yes") << true << 1;
    }
    void deleteAsks()
    {
        QFETCH(bool, yes);
        QFETCH(int, left);
        CLINICAL_SQLITE_DATABASE(database);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        // The dates come out as 2024-01-10 and 2024-01-12. The IMC is peso / 2.89 because 1.7² =
        // 2.89.
        for (int peso : {70, 72}) {
            QVERIFY(ClinicalTest::addRow(database.database(), "PesoAltura",
                                         {{"CodCliente", w.codCliente}, {"DataMedicao", QDate(2024, 1, peso - 60)},
                                          {"Peso", peso}, {"Altura", 1.7}, {"IMC", peso / 2.89}}));
        }
        // These rows were written outside the window's cursor, which has to be refreshed to see
        // them.
        w.window->tbPesoAltura()->refresh();
        // The answer is queued before the click because the question box comes up during the
        // click.
        boxes.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);
        w.click(PesoTab.excluir);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Deseja excluir esse registro ?")});
        QCOMPARE(w.stored(PesoTab, {"Peso"}).size(), left);
        // The IMC chart has one point per stored row, so it follows the deletion.
        QCOMPARE(linePoints(w.find<QChartView>("GraficoIMC")).size(), left);
    }

    void chartsFollowTheRows_data() { DataTestSupport::addBackendRows(); }
    // Worked values: 64 / 1.6² = 64 / 2.56 = 25.0 and 80 / 2.56 = 31.25. The June entry is made
    // first, yet the February point comes first.
    void chartsFollowTheRows()
    {
        TERVANE_TEST_DATABASE(database);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        auto altura = w.find<QChartView>("GraficoAltura");
        auto imc = w.find<QChartView>("GraficoIMC");
        auto peso = w.find<QChartView>("GraficoPeso");
        QCOMPARE(linePoints(altura).size(), 0);

        // Two rows entered out of date order: the charts show them by date.
        const struct
        {
            QDate date;
            QString peso;
            QString altura;
        } entries[] = {{QDate(2024, 6, 1), "80", "1,6"}, {QDate(2024, 2, 1), "64", "1,6"}};
        for (const auto &entry : entries) {
            w.click(PesoTab.incluir);
            // The picker is enabled while including, so the date can be set before the values are
            // typed.
            w.find<QDateEdit>("dbData")->setDate(entry.date);
            w.type("dbPeso", entry.peso);
            w.type("dbAltura", entry.altura);
            w.click(PesoTab.gravar);
        }
        QCOMPARE(boxes.texts(), QStringList());
        const QList<QPointF> points = linePoints(imc);
        QCOMPARE(points.size(), 2);
        QCOMPARE(dayOf(points.at(0).x()), QDate(2024, 2, 1));
        QCOMPARE(dayOf(points.at(1).x()), QDate(2024, 6, 1));
        QVERIFY(qAbs(points.at(0).y() - 25.0) < 1e-9);
        QVERIFY(qAbs(points.at(1).y() - 31.25) < 1e-9);
        QCOMPARE(linePoints(altura).size(), 2);
        auto bars = qobject_cast<QStackedBarSeries *>(peso->chart()->series().value(0));
        QVERIFY(bars);
        QCOMPARE(bars->count(), 2);
        // Each row gets its own bar set at its own date position: set 0 holds 64 at position 0 and
        // set 1 holds 80 at position 1, and the two sets use different brushes.
        QCOMPARE(bars->barSets().at(0)->at(0), 64.0);
        QCOMPARE(bars->barSets().at(1)->at(1), 80.0);
        QVERIFY(bars->barSets().at(0)->brush() != bars->barSets().at(1)->brush());

        // After one deletion, one point and one bar set remain.
        boxes.enqueue(QMessageBox::Yes);
        w.click(PesoTab.excluir);
        QCOMPARE(linePoints(imc).size(), 1);
        QCOMPARE(qobject_cast<QStackedBarSeries *>(peso->chart()->series().value(0))->count(), 1);
    }

    void professionalPicker_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("listed");
        for (const QString &backend : DataTestSupport::backends) {
            // Two professionals share number 200, so typing 200 lists 2. An empty box lists all 3.
            // "2'00" matches nobody, but the picker still opens.
            QTest::newRow(qPrintable(backend + " number typed")) << backend << "200" << 2;
            QTest::newRow(qPrintable(backend + " box empty")) << backend << "" << 3;
            QTest::newRow(qPrintable(backend + " number with a quote")) << backend << "2'00" << 0;
        }
    }
    void professionalPicker()
    {
        QFETCH(QString, typed);
        QFETCH(int, listed);
        TERVANE_TEST_DATABASE(database);
        // Sorted by name, the list for "200" is BEATRIZ, ZULMIRA and the list for an empty box is
        // BEATRIZ, CARLOS, ZULMIRA. So row 0 is BEATRIZ and the last row is ZULMIRA in both cases.
        for (const auto &[nome, numero, uf] : {std::tuple{"ZULMIRA", "200", "SP"}, std::tuple{"BEATRIZ", "200", "RJ"},
                                              std::tuple{"CARLOS", "300", "RJ"}}) {
            QVERIFY(ClinicalTest::addRow(database.database(), "Medicos",
                                         {{"Nome", nome}, {"Numero", numero}, {"UFTipo", uf}, {"Tipo", "CRM"},
                                          {"Cidade", QString(QStringLiteral("CIDADE DE ") + nome)}}));
        }
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        w.showPage(DoencasTab);

        // While browsing, a double-click changes nothing and the picker stays open.
        w.find<QLineEdit>("dbCrm")->setText(typed);
        bool checked = false;
        // The click below opens the picker modally and does not return until the picker closes.
        // The callback has to be armed first, and it runs from a timer inside that modal wait. The
        // checked flag proves that the callback ran.
        ClinicalTest::whenModal([&](QWidget *modal) {
            auto picker = qobject_cast<TFormProcProfSaude *>(modal);
            QVERIFY(picker);
            QCOMPARE(picker->origem(), 1);
            QCOMPARE(picker->rowCount(), listed);
            if (listed > 1)
                QCOMPARE(picker->professional(0).value("Nome").toString(), QStringLiteral("BEATRIZ"));
            if (listed > 0) {
                auto grid = picker->findChild<QTableView *>("GridProf");
                ClinicalTest::doubleClickRow(grid, 0);
                QVERIFY(picker->isVisible());
            }
            checked = true;
            // Rejecting the picker ends the modal wait so the click can return.
            picker->reject();
        });
        w.click("btProcurarMedico");
        QVERIFY(checked);
        // The double-click made while browsing did not start an edit of the disease row.
        QCOMPARE(w.window->tbDoencas()->state(), TableCursor::State::Browse);
        if (listed == 0)
            return;

        // While including, the chosen professional fills the row and the group.
        w.click(DoencasTab.incluir);
        w.find<QLineEdit>("dbCrm")->setText(typed);
        checked = false;
        ClinicalTest::whenModal([&](QWidget *modal) {
            auto picker = qobject_cast<TFormProcProfSaude *>(modal);
            QVERIFY(picker);
            auto grid = picker->findChild<QTableView *>("GridProf");
            // The last row is ZULMIRA in both listings. While including, a double-click chooses
            // the professional and closes the picker by itself.
            ClinicalTest::doubleClickRow(grid, listed - 1);
            checked = !picker->isVisible();
        });
        w.click("btProcurarMedico");
        QVERIFY(checked);
        QCOMPARE(w.find<QLineEdit>("edMedicoNome")->text(), QStringLiteral("ZULMIRA"));
        QCOMPARE(w.find<QLineEdit>("edMedicoCidade")->text(), QStringLiteral("CIDADE DE ZULMIRA"));
        w.type("dbDoenca", QStringLiteral("hipertensão"));
        w.click(DoencasTab.gravar);
        QCOMPARE(boxes.texts(), QStringList());
        const QList<QVariantMap> rows = w.stored(DoencasTab, {"Crm", "UF", "Doenca"});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("Crm").toString(), QStringLiteral("200"));
        // Crm and UF are taken from the chosen professional's Numero and UFTipo. The disease text
        // is upper-cased, accents included.
        QCOMPARE(rows.first().value("UF").toString(), QStringLiteral("SP"));
        QCOMPARE(rows.first().value("Doenca").toString(), QStringLiteral("HIPERTENSÃO"));
        auto grid = w.find<QTableView>("GridDoencas");
        // Column 2 of GridDoencas shows the professional's name.
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("ZULMIRA"));
    }

    void diseaseIsCutToTheLongestChoice()
    {
        CLINICAL_SQLITE_DATABASE(database);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        w.showPage(DoencasTab);
        w.click(DoencasTab.incluir);
        w.type("dbDoenca", QString(40, QLatin1Char('x')));
        w.click(DoencasTab.gravar);
        const QList<QVariantMap> rows = w.stored(DoencasTab, {"Doenca"});
        QCOMPARE(rows.size(), 1);
        // Worked value: 40 x's are typed and 32 upper-case X's are stored.
        QCOMPARE(rows.first().value("Doenca").toString(), QString(32, QLatin1Char('X')));
    }

    void patientRecordTabs()
    {
        CLINICAL_SQLITE_DATABASE(database);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        // Opening the window already puts the patient row in Edit.
        QCOMPARE(fixture.clientes().state(), TableCursor::State::Edit);
        auto pages = w.find<QTabWidget>("PageControl1");
        QStringList titles;
        for (int i = 0; i < pages->count(); ++i)
            titles << pages->tabText(i);
        QCOMPARE(titles, (QStringList{"Peso/altura", "Hipersensibilidade", "Doenças", "Observações", "Tipo sanguíneo"}));
        pages->setCurrentIndex(1);
        // Only the "ação" part is expected to be upper-cased on storage, giving "AÇÃO ü".
        w.type("dbHipersensibilidade", QStringLiteral("ação ü"));
        pages->setCurrentIndex(3);
        w.type("dbObservacoes", QStringLiteral("obs"));
        // Printing writes the row first and takes it again; the document is shown (or said to be missing).
        int previews = 0;
        {
            PrintProcedure::ScopedModalShow shown([&previews](Reports::PreviewWindow &) { ++previews; });
            w.click("btImprimirObs");
        }
        // Exactly one of the two happened: a preview passed to the counting handler installed for
        // that scope, or a single message box.
        QCOMPARE(previews + boxes.boxes().size(), 1);
        // The observation is already stored while the patient row stays in Edit.
        QCOMPARE(w.patientValue("Observacoes").toString(), QStringLiteral("OBS"));
        QCOMPARE(fixture.clientes().state(), TableCursor::State::Edit);
        pages->setCurrentIndex(4);
        w.type("dbTipoSangue", QStringLiteral("ab+"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!w.window);
        QCOMPARE(fixture.clientes().state(), TableCursor::State::Browse);
        // A separate cursor reads what was stored, not the fixture's record buffer. Closing the
        // window saved the blood type typed just before Escape.
        TableCursor stored(database.database(), QStringLiteral("Clientes"));
        QVERIFY(stored.open());
        QVERIFY(stored.findKey({w.codCliente}));
        QCOMPARE(stored.value("Hipersensibilidade").toString(), QStringLiteral("AÇÃO ü"));
        QCOMPARE(stored.value("Observacoes").toString(), QStringLiteral("OBS"));
        QCOMPARE(stored.value("TipoSangue").toString(), QStringLiteral("AB+"));
    }

    void registryStepsAside()
    {
        CLINICAL_SQLITE_DATABASE(database);
        ClinicalFixture fixture(database.database());
        QVERIFY(fixture.addPatient(QStringLiteral("JOSÉ")) > 0);
        TFormTervane mainWindow;
        ClinicalWindows::install(&mainWindow);
        TFormCli registry(database.database(), &fixture.clientes(), TFormCli::Opening::CurrentPatient);
        registry.show();
        const RegistryOpeners::Opener opener = RegistryOpeners::get(QStringLiteral("btAnamI"));
        QVERIFY(opener);
        opener(&registry);
        QVERIFY(!registry.isVisible());
        QPointer<TFormAnamneseI> opened;
        // The opener returns nothing, so the new window is found by scanning every widget. The
        // last match is kept.
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto anamnese = qobject_cast<TFormAnamneseI *>(widget))
                opened = anamnese;
        }
        QVERIFY(opened);
        QCOMPARE(opened->windowTitle(), QStringLiteral("Anamnese I"));
        auto frame = qobject_cast<QMdiSubWindow *>(opened->parentWidget());
        QVERIFY(frame);
        QVERIFY(mainWindow.mdiArea()->subWindowList().contains(frame));
        QVERIFY(!(frame->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        ClinicalTest::click(opened, QStringLiteral("btFechar"));
        QTRY_VERIFY(!opened);
        QVERIFY(registry.isVisible());
    }

    void secondWorkstationIsKeptOut_data() { DataTestSupport::addBackendRows(); }
    // While this process holds the patient row in Edit, the probe shows one message box and
    // reports "browsing". After this window closes, the probe prints only "editing".
    void secondWorkstationIsKeptOut()
    {
        TERVANE_TEST_DATABASE(database);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        QCOMPARE(fixture.clientes().state(), TableCursor::State::Edit);
        const auto runProbe = [&] {
            QProcess probe;
            // The probe receives the same location arguments as this database, followed by the
            // patient's code.
            probe.start(builtProgram(QStringLiteral("tests/app/clinical/tervane-anamneseprobe")),
                        DataTestSupport::locationArguments(database.settings()) << QString::number(w.codCliente));
            // The wait lasts at most 60 s. SkipEmptyParts drops the empty piece after the final
            // newline.
            probe.waitForFinished(60000);
            return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        QStringList lines = runProbe();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.first().startsWith(QLatin1String("box: ")), qPrintable(lines.join('|')));
        QCOMPARE(lines.last(), QStringLiteral("browsing"));

        w.window->close();
        QTRY_VERIFY(!w.window);
        lines = runProbe();
        QCOMPARE(lines, QStringList{QStringLiteral("editing")});
    }
};

// Generates main() to run every private slot. The class is declared in this .cpp file, so its moc
// output is included here.
QTEST_MAIN(TestAnamneseI)
#include "tst_anamnesei.moc"
