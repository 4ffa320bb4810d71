/*
 * Drives the "Anamnese II" patient window through its six record tabs, each editing rows of one
 * table that belong to the current patient, and checks what reaches the database and the charts.
 * The table `Tabs` describes each tab once, so one data-driven test walks include, cancel, alter,
 * save, delete and close on every tab and every backend. The local `Window` wraps the fixture's
 * window and reaches each tab's `RecordTab` buttons by tab value. Other tests cover the glucose
 * ideal range on the patient row and its lock, the reference dialogs, the professional picker, the
 * pressure chart, printing and memo columns.
 */
#include "ClinicalFixture.h"

#include "clinical/UAnamneseII.h"
#include "clinical/UProcuraProfSaude.h"
#include "clinical/URef.h"
#include "forms/RecordTab.h"
#include "reports/PrintProcedure.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"

#include <QAreaSeries>
#include <QToolButton>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

// One tab's test data: its table and date column, the date picker, one field to type into and the
// value expected back once stored. For example, typed "32,5" must read back as 32.5, and "normal"
// as "NORMAL".
struct TabCase
{
    TFormAnamII::Tab tab;
    QString table;
    QString dateField;
    QString picker;
    QString suffix;     // of the button names
    QString field;      // a field typed in the test
    QString edit;       // its control
    QString typed;
    QVariant stored;
    QString editFocus;  // focused after "Alterar"
};

// The rows follow the order of the `TFormAnamII::Tab` values, because tests index this list and
// the tab pages by the same number.
const QList<TabCase> Tabs = {
    {TFormAnamII::Pressao, "Pressao", "DataPressao", "dbDataPressao", "", "Sistolica", "dbSistolica", "120", 120,
     "dbHoraPressao"},
    {TFormAnamII::Glicose, "Glicose", "DataGlicose", "dbDataGlicose", "Glicose", "Valor", "dbValor", "98", 98,
     "dbHoraGlicose"},
    {TFormAnamII::Colesterol, "Colesterol", "DataColesterol", "dbDataColesterol", "Colesterol", "Hdl", "dbHdl", "45",
     45, "dbColesterol"},
    {TFormAnamII::Acido, "AcidoUrico", "DataAcido", "dbDataAcido", "Acido", "Ureia", "dbUreia", "32,5", 32.5,
     "dbAcidoUrico"},
    {TFormAnamII::FezesUrina, "FezesUrina", "DataFezesUrina", "dbDataFU", "FU", "Fezes", "dbFezes", "normal",
     "NORMAL", "dbUrina"},
    {TFormAnamII::Medicamentos, "Medicamentos", "DataMedicamentos", "dbDataMed", "Med", "Posologia", "dbPosologia",
     "1 comp", "1 COMP", "dbMedicamento"},
};

// The optional patient map gives column values for the patient row the window opens on, such as
// the glucose limits read back through `patientValue`.
class Window : public ClinicalWindow<TFormAnamII>
{
public:
    explicit Window(ClinicalFixture &fixture, const QVariantMap &patient = {})
        : ClinicalWindow(fixture, QStringLiteral("ANTÔNIO CARLOS"), QStringLiteral("Controle"), patient)
    {
    }

    // Uses the tab value directly as the page index, so the enum order must match the page order.
    void showPage(TFormAnamII::Tab tab) const { find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(tab); }
    QAbstractButton *button(TFormAnamII::Tab tab, RecordTab::Button which) const
    {
        return window->record(tab)->button(which);
    }
    using ClinicalWindow::click;
    void click(TFormAnamII::Tab tab, RecordTab::Button which) const
    {
        QTest::mouseClick(button(tab, which), Qt::LeftButton);
    }
};

// Returns the points of the first line series with that name. Area series fail the cast and are
// skipped, and a missing series gives an empty list, so "no such series" and "no points" read the
// same.
QList<QPointF> pointsOf(QChartView *view, const QString &name)
{
    for (QAbstractSeries *series : view->chart()->series()) {
        auto line = qobject_cast<QLineSeries *>(series);
        if (line && line->name() == name)
            return line->points();
    }
    return {};
}

// Chart x values hold milliseconds since the epoch. They are truncated to an integer and turned
// into a local date.
QDate dayOf(qreal msecs)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs)).date();
}

} // namespace

class TestAnamneseII : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabsInOrder()
    {
        CLINICAL_SQLITE_DATABASE(database);
        ClinicalFixture fixture(database.database());
        Window w(fixture);
        auto pages = w.find<QTabWidget>("PageControl1");
        QStringList titles;
        for (int i = 0; i < pages->count(); ++i)
            titles << pages->tabText(i);
        QCOMPARE(titles, (QStringList{"Pressão", "Glicose", "Colesterol", "Ácido Úrico", "Fezes/Urina", "Medicamentos"}));
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Anamnese II"));
        // The age box may stay empty only when the patient has no birth date.
        QVERIFY(!w.find<QLineEdit>("edIdade")->text().isEmpty() || w.patientValue("Nascimento").isNull());
    }

    // One row per backend and tab, named like "<backend> Pressao". The test fetches only the
    // index.
    void recordTab_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("index");
        for (const QString &backend : DataTestSupport::backends) {
            for (int i = 0; i < Tabs.size(); ++i)
                QTest::newRow(qPrintable(backend + " " + Tabs.at(i).table)) << backend << i;
        }
    }
    void recordTab()
    {
        QFETCH(int, index);
        TERVANE_TEST_DATABASE(database);
        const TabCase &c = Tabs.at(index);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        const QDate earlier(2022, 11, 3);
        // Inserts a dated row for this patient before opening, so the tab has one row to show and
        // alter.
        QVERIFY(ClinicalTest::addRow(database.database(), c.table, {{"Controle", w.codCliente}, {c.dateField, earlier}}));
        w.open();
        w.showPage(c.tab);
        auto picker = w.find<QDateEdit>(c.picker);
        QCOMPARE(picker->date(), earlier);
        // While browsing, both the date picker and Gravar stay disabled.
        QVERIFY(!picker->isEnabled());
        QVERIFY(!w.button(c.tab, RecordTab::Gravar)->isEnabled());

        // Include and cancel: nothing new.
        w.click(c.tab, RecordTab::Incluir);
        QVERIFY(w.button(c.tab, RecordTab::Gravar)->isEnabled());
        QVERIFY(!w.button(c.tab, RecordTab::Incluir)->isEnabled());
        QVERIFY(!w.button(c.tab, RecordTab::Imprimir)->isEnabled());
        QVERIFY(picker->isEnabled());
        QCOMPARE(QApplication::focusWidget(), picker);
        // Incluir starts the new row on today's date, not on the shown row's date.
        QCOMPARE(picker->date(), QDate::currentDate());
        w.click(c.tab, RecordTab::Cancelar);
        QVERIFY(!picker->isEnabled());
        // Cancel brings back the row that was shown before Incluir.
        QCOMPARE(picker->date(), earlier);
        QCOMPARE(w.stored(c.table, {c.field}).size(), 1);

        // Alter keeps the day.
        w.click(c.tab, RecordTab::Alterar);
        QVERIFY(!picker->isEnabled());
        // Alterar skips the disabled date picker and focuses the tab's first editable control.
        QCOMPARE(QApplication::focusWidget()->objectName(), c.editFocus);
        w.type(c.edit, c.typed);
        w.click(c.tab, RecordTab::Gravar);
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(w.button(c.tab, RecordTab::Incluir)->isEnabled());
        QList<QVariantMap> rows = w.stored(c.table, {c.field, c.dateField});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(c.dateField).toDate(), earlier);
        // The typed text must come back converted, as in `TabCase::stored`.
        QCOMPARE(rows.first().value(c.field), c.stored);

        // Include and save: today's row of the patient.
        w.click(c.tab, RecordTab::Incluir);
        w.click(c.tab, RecordTab::Gravar);
        QCOMPARE(boxes.texts(), QStringList());
        rows = w.stored(c.table, {c.dateField});
        QCOMPARE(rows.size(), 2);

        // Delete asks first.
        boxes.enqueue(QMessageBox::Yes);
        w.click(c.tab, RecordTab::Excluir);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Deseja excluir esse registro ?")});
        QCOMPARE(w.stored(c.table, {c.dateField}).size(), 1);

        // Closing while including leaves no row.
        w.click(c.tab, RecordTab::Incluir);
        w.type(c.edit, c.typed);
        // Escape on the focused control closes the whole window. `QTRY_VERIFY` polls until the
        // window pointer is cleared.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!w.window);
        // The half-typed row was never posted, so only the row kept after the delete is left.
        QCOMPARE(w.stored(c.table, {c.dateField}).size(), 1);
    }

    void glucoseIdealRange_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("save");
        for (const QString &backend : DataTestSupport::backends) {
            QTest::newRow(qPrintable(backend + " Gravar")) << backend << true;
            QTest::newRow(qPrintable(backend + " Cancelar")) << backend << false;
        }
    }
    void glucoseIdealRange()
    {
        QFETCH(bool, save);
        TERVANE_TEST_DATABASE(database);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        // The patient starts with the ideal glucose range 70 to 110.
        Window w(fixture, {{"GliMinima", 70}, {"GliMaxima", 110}});
        w.showPage(TFormAnamII::Glicose);
        w.click(TFormAnamII::Glicose, RecordTab::Incluir);
        QCOMPARE(w.find<QComboBox>("dbTipo")->currentText(), QStringLiteral("JEJUM"));
        QCOMPARE(w.find<QDateEdit>("dbDataGlicose")->date(), QDate::currentDate());
        // Including a reading also puts the patient row into edit, so the range limits typed on
        // this tab belong to that same change.
        QCOMPARE(fixture.clientes().state(), TableCursor::State::Edit);
        w.find<QLineEdit>("dbGliMinima")->clear();
        w.type("dbGliMinima", QStringLiteral("80"));
        w.type("dbValor", QStringLiteral("150"));
        w.click(TFormAnamII::Glicose, save ? RecordTab::Gravar : RecordTab::Cancelar);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(fixture.clientes().state(), TableCursor::State::Browse);
        // Gravar commits the new lower limit, 80. Cancelar restores 70 together with dropping the
        // reading.
        QCOMPARE(w.patientValue("GliMinima").toInt(), save ? 80 : 70);
        const QList<QVariantMap> rows = w.stored("Glicose", {"Tipo", "Valor"});
        QCOMPARE(rows.size(), save ? 1 : 0);
        if (save) {
            QCOMPARE(rows.first().value("Tipo").toString(), QStringLiteral("JEJUM"));
            // The ideal range is shaded behind the readings.
            auto chart = w.find<QChartView>("GrafGlicose");
            QCOMPARE(pointsOf(chart, "Glicose").size(), 1);
            // The flag keeps only the result of the last area series, which must run from the
            // saved lower limit, 80, to the unchanged upper limit, 110.
            bool band = false;
            for (QAbstractSeries *series : chart->chart()->series()) {
                if (auto area = qobject_cast<QAreaSeries *>(series))
                    band = area->lowerSeries()->at(0).y() == 80 && area->upperSeries()->at(0).y() == 110;
            }
            QVERIFY(band);
        }
    }

    void glucoseRowLockedElsewhere_data() { DataTestSupport::addBackendRows(); }
    void glucoseRowLockedElsewhere()
    {
        TERVANE_TEST_DATABASE(database);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        QString error;
        // A second connection to the same database, used to hold the patient row from outside the
        // form.
        const std::unique_ptr<Database> other = database.openAnother(&error);
        QVERIFY2(other, qPrintable(error));
        TableCursor held(*other, QStringLiteral("Clientes"));
        QVERIFY(held.setOrderByFields(QStringLiteral("CodCliente")) && held.open() && held.findKey({w.codCliente}));
        // Keeps the patient row in edit on the other connection, so the form cannot take it.
        QVERIFY(held.edit());

        w.showPage(TFormAnamII::Glicose);
        w.click(TFormAnamII::Glicose, RecordTab::Incluir);
        // Incluir reports the failure in one box and leaves the tab browsing, with Incluir still
        // usable and Gravar off.
        QCOMPARE(boxes.boxes().size(), 1);
        QVERIFY(w.button(TFormAnamII::Glicose, RecordTab::Incluir)->isEnabled());
        QVERIFY(!w.button(TFormAnamII::Glicose, RecordTab::Gravar)->isEnabled());
        QCOMPARE(w.window->table(TFormAnamII::Glicose)->state(), TableCursor::State::Browse);
        // Releases the row so the next Incluir can succeed.
        held.cancel();

        // Closing while a reading is being included gives the patient row back unchanged.
        boxes.clear();
        w.click(TFormAnamII::Glicose, RecordTab::Incluir);
        QCOMPARE(boxes.texts(), QStringList());
        w.find<QLineEdit>("dbGliMaxima")->clear();
        w.type("dbGliMaxima", QStringLiteral("140"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!w.window);
        QCOMPARE(fixture.clientes().state(), TableCursor::State::Browse);
        // Editing from the other connection works again only if closing the form released the
        // patient row.
        QVERIFY(held.edit()); // the lock is gone
        // The 140 typed before Escape was discarded, not written.
        QVERIFY(held.value("GliMaxima").isNull());
        held.cancel();
    }

    void referenceWindows_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("onTop");
        // Columns: the button on the Colesterol page, the dialog caption, the patient column it
        // edits, and whether the dialog stays on top. The VLDL and LDL dialogs do not.
        QTest::newRow("btRef1") << "btRef1" << "Valores de referência :: Colesterol Total" << "CTToleravel1" << true;
        QTest::newRow("btRef2") << "btRef2" << "Valores de referência :: Triglicerídeos" << "TriToleravel1" << true;
        QTest::newRow("btRef3") << "btRef3" << "Valores de referência :: HDL" << "HDLToleravel1" << true;
        QTest::newRow("btRef4") << "btRef4" << "Valores de referência :: Lipídeos" << "LipToleravel1" << true;
        QTest::newRow("btRef5") << "btRef5" << "Valores de referência :: VLDL" << "VLDLToleravel1" << false;
        QTest::newRow("btRef6") << "btRef6" << "Valores de referência :: LDL" << "LDLToleravel1" << false;
    }
    void referenceWindows()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, field);
        QFETCH(bool, onTop);
        CLINICAL_SQLITE_DATABASE(database);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        w.showPage(TFormAnamII::Colesterol);
        // Each button is opened twice, first closed with btFechar and then with btGravar. The
        // order matters, because the null check must run before 60 is saved.
        for (const QString &closing : {QStringLiteral("btFechar"), QStringLiteral("btGravar")}) {
            bool seen = false;
            // The callback runs when the modal dialog opens, before the click below returns, so
            // `seen` can be checked right after it.
            ClinicalTest::whenModal([&](QWidget *modal) {
                auto reference = qobject_cast<TFormRef *>(modal);
                QVERIFY(reference);
                QCOMPARE(reference->windowTitle(), caption);
                QCOMPARE(bool(reference->windowFlags() & Qt::WindowStaysOnTopHint), onTop);
                auto from = reference->findChild<QLineEdit *>("edToleravel1");
                QCOMPARE(QApplication::focusWidget(), reference->findChild<QLineEdit *>("edDesejavel"));
                // Return moves focus from edDesejavel to edToleravel1.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), from);
                QTest::keyClicks(from, QStringLiteral("60"));
                QTest::keyClick(from, Qt::Key_Escape); // does nothing
                QVERIFY(reference->isVisible());
                seen = true;
                ClinicalTest::click(reference, closing);
            });
            ClinicalTest::click(w.window, button);
            QVERIFY(seen);
            // Whichever button closes the dialog, the patient row goes back to Browse.
            QCOMPARE(fixture.clientes().state(), TableCursor::State::Browse);
            const QVariant stored = w.patientValue(field);
            if (closing == QLatin1String("btGravar"))
                QCOMPARE(stored, QVariant(60));
            else
                QVERIFY(stored.isNull());
        }
        QCOMPARE(boxes.texts(), QStringList());
    }

    void medicationProfessional_data() { DataTestSupport::addBackendRows(); }
    void medicationProfessional()
    {
        TERVANE_TEST_DATABASE(database);
        // Two professionals share number 777 and state MG but differ in name and type. A third
        // with 888 must not match.
        for (const auto &[nome, tipo] : {std::pair{"ODONTO", "CRO"}, std::pair{"MEDICO", "CRM"}}) {
            QVERIFY(ClinicalTest::addRow(database.database(), "Medicos",
                                         {{"Nome", nome}, {"Numero", "777"}, {"UFTipo", "MG"}, {"Tipo", tipo},
                                          {"Bairro", QString(QStringLiteral("BAIRRO ") + nome)}}));
        }
        QVERIFY(ClinicalTest::addRow(database.database(), "Medicos",
                                     {{"Nome", "OUTRO"}, {"Numero", "888"}, {"UFTipo", "MG"}, {"Tipo", "CRM"}}));
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        w.showPage(TFormAnamII::Medicamentos);
        w.click(TFormAnamII::Medicamentos, RecordTab::Incluir);
        w.type("dbMedicamento", QStringLiteral("losartana"));
        w.type("dbCRM", QStringLiteral("777"));
        bool chosen = false;
        ClinicalTest::whenModal([&](QWidget *modal) {
            auto picker = qobject_cast<TFormProcProfSaude *>(modal);
            QVERIFY(picker);
            QCOMPARE(picker->origem(), 2);
            // Only the two rows with number 777 are listed.
            QCOMPARE(picker->rowCount(), 2);
            auto grid = picker->findChild<QTableView *>("GridProf");
            QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("777"));
            // Row 1 is the CRO professional, as the name, district and type checks after the
            // picker show.
            ClinicalTest::doubleClickRow(grid, 1);
            // True only if the double-click both chose the row and closed the picker.
            chosen = !picker->isVisible();
        });
        ClinicalTest::click(w.window, QStringLiteral("btProcurarMed"));
        QVERIFY(chosen);
        QCOMPARE(w.find<QLineEdit>("edMedicoNome")->text(), QStringLiteral("ODONTO"));
        QCOMPARE(w.find<QLineEdit>("edMedicoBairro")->text(), QStringLiteral("BAIRRO ODONTO"));
        w.click(TFormAnamII::Medicamentos, RecordTab::Gravar);
        QCOMPARE(boxes.texts(), QStringList());
        const QList<QVariantMap> rows = w.stored("Medicamentos", {"CRM", "UF", "Tipo", "Medicamento"});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("CRM").toString(), QStringLiteral("777"));
        QCOMPARE(rows.first().value("UF").toString(), QStringLiteral("MG"));
        // The professional's type is copied into the medication row, and the medicine name is
        // stored in capitals.
        QCOMPARE(rows.first().value("Tipo").toString(), QStringLiteral("CRO"));
        QCOMPARE(rows.first().value("Medicamento").toString(), QStringLiteral("LOSARTANA"));
    }

    void pressureChartFollowsTheRows_data() { DataTestSupport::addBackendRows(); }
    void pressureChartFollowsTheRows()
    {
        TERVANE_TEST_DATABASE(database);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        auto chart = w.find<QChartView>("GraficoPressao");
        // The chart has three series before any reading exists.
        QCOMPARE(chart->chart()->series().size(), 3);
        const struct
        {
            QDate date;
            QString diastolica;
            QString sistolica;
        } readings[] = {{QDate(2024, 3, 9), "90", "150"}, {QDate(2024, 1, 2), "80", "120"}};
        for (const auto &reading : readings) {
            w.click(TFormAnamII::Pressao, RecordTab::Incluir);
            w.find<QDateEdit>("dbDataPressao")->setDate(reading.date);
            w.type("dbDiastolica", reading.diastolica);
            w.type("dbSistolica", reading.sistolica);
            w.click(TFormAnamII::Pressao, RecordTab::Gravar);
            // After each Gravar, focus returns to the tab's grid.
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("GridPressao"));
        }
        QCOMPARE(boxes.texts(), QStringList());
        const QList<QPointF> sistolica = pointsOf(chart, "Sistólica");
        QCOMPARE(sistolica.size(), 2);
        // Points run by date, not by entry order: 2024-01-02 with 120 first, then 2024-03-09 with
        // 150.
        QCOMPARE(dayOf(sistolica.at(0).x()), QDate(2024, 1, 2));
        QCOMPARE(sistolica.at(0).y(), 120.0);
        QCOMPARE(dayOf(sistolica.at(1).x()), QDate(2024, 3, 9));
        QCOMPARE(sistolica.at(1).y(), 150.0);
        QCOMPARE(pointsOf(chart, "Diastólica").size(), 2);
        QCOMPARE(pointsOf(chart, "Maxima").size(), 0);

        boxes.enqueue(QMessageBox::Yes);
        w.click(TFormAnamII::Pressao, RecordTab::Excluir);
        // Deleting a row updates the chart at once.
        QCOMPARE(pointsOf(chart, "Sistólica").size(), 1);
    }

    void printButtons_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        const QStringList buttons = {"btImprimirPressao", "btImprimirGlicose", "btImprimirColesterol",
                                     "btImprimirAU",      "btImprimirFU",      "btImprimirMed"};
        // The list order follows the tab values, so the position in the list is the tab to show.
        for (int tab = 0; tab < buttons.size(); ++tab)
            QTest::newRow(qPrintable(buttons.at(tab))) << tab << buttons.at(tab);
    }
    void printButtons()
    {
        QFETCH(int, tab);
        QFETCH(QString, button);
        CLINICAL_SQLITE_DATABASE(database);
        ClinicalFixture fixture(database.database());
        MessageBoxResponder boxes;
        Window w(fixture);
        const auto which = TFormAnamII::Tab(tab);
        w.showPage(which);
        QCOMPARE(w.button(which, RecordTab::Imprimir)->objectName(), button);
        // With no rows the document still comes (its frame alone), or is said to be missing: never nothing.
        int previews = 0;
        {
            // While this scope lives, a shown preview is counted here. Leaving the braces ends the
            // interception.
            PrintProcedure::ScopedModalShow shown([&previews](Reports::PreviewWindow &) { ++previews; });
            w.click(which, RecordTab::Imprimir);
        }
        // Printing an empty tab gives exactly one outcome: a preview or a message box.
        QCOMPARE(previews + boxes.boxes().size(), 1);
        if (previews == 1)
            QVERIFY(w.window->TotalPaginas >= 1);
    }

    void memoColumnsShowFiftyCharacters()
    {
        CLINICAL_SQLITE_DATABASE(database);
        ClinicalFixture fixture(database.database());
        Window w(fixture);
        // 80 characters: 30 'A' followed by 50 'B'.
        const QString urina = QString(30, QLatin1Char('A')) + QString(50, QLatin1Char('B'));
        QVERIFY(ClinicalTest::addRow(database.database(), "FezesUrina",
                                     {{"Controle", w.codCliente}, {"DataFezesUrina", QDate(2024, 2, 2)}, {"Urina", urina}}));
        w.open();
        w.showPage(TFormAnamII::FezesUrina);
        auto grid = w.find<QTableView>("GridFU");
        // The grid's second column shows the first 50 characters (30 'A' and 20 'B'), while the
        // edit box holds all 80.
        QCOMPARE(grid->model()->index(0, 1).data().toString(), urina.left(50));
        QCOMPARE(w.find<QPlainTextEdit>("dbUrina")->toPlainText(), urina);
    }
};

QTEST_MAIN(TestAnamneseII)
#include "tst_anamneseii.moc"
