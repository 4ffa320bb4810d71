/*
 * Tests the PRM questionnaire window against a test database, driving it as a user does and
 * reading the tables back. Each test builds a database, adds a patient with addPatient and opens
 * the window on that patient through PrmWindow. It then clicks buttons, switches tabs and types
 * into fields, and checks what the header table PRM and the six page tables in PageTables hold,
 * using rowsOf. A fixed Clock and the Brazilian locale give every run the same dates, times and
 * texts. Failures are forced in three ways: refuseInserts adds a trigger, a second cursor holds a
 * row in editing, or the tervane-prmprobe process holds a page row.
 */
#include "data/Query.h"
#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"
#include "forms/CursorGridModel.h"
#include "kit/Clock.h"
#include "kit/MessageBoxes.h"
#include "frame/AppContext.h"
#include "frame/UTervane.h"
#include "patients/Unit2.h"
#include "prm/PrmWindows.h"
#include "prm/UPRM.h"
#include "support/WindowDriver.h"
#include "prm/UStatus.h"
#include "reports/PrintProcedure.h"
#include "reportengine/PreviewWindow.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"
#include "support/PrintedText.h"
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Kit;
using namespace Data;

namespace {

// buttonsAre hands these two lists to enabledAre and swaps their order between editing and
// browsing, so a button that belongs to neither list is never checked.
const QStringList BrowsingButtons = {"btNav", "btIncluir", "btExcluir", "btAlterar", "btImprimir", "btStatus"};
const QStringList EditingButtons = {"btGravar", "btCancelar"};
// Each questionnaire has one row in each of these tables, keyed by Questionario and CodCliente,
// next to its header row in PRM.
const QStringList PageTables = {"PRM001", "PRM002", "PRM003", "PRM004", "PRM005", "PRM006"};

// Indexes of the tabs of PageControl1, in the order of the titles checked in
// opensOnStudiesWithThePatient. Pagina2 and Pagina3 equal 2 and 3, the same numbers the tests pass
// to the window's page(). The range from Pagina1 to Intervencao covers the six tabs that have page
// tables.
enum Tab { Estudos, Pagina1, Pagina2, Pagina3, Pagina4, Pagina5, Intervencao, Informacoes };

// Returns the new patient's CodCliente, or -1 if open, insert, any setValue or post fails. The &&
// chain stops at the first step that fails. The birth date is the one opensOnStudiesWithThePatient
// passes to IdadeExtenso.
int addPatient(Database &database, const QString &name)
{
    TableCursor clientes(database, QStringLiteral("Clientes"));
    const bool posted = clientes.open() && clientes.insert() && clientes.setValue(QStringLiteral("Cliente"), name)
                        && clientes.setValue(QStringLiteral("Nascimento"), QDate(1960, 5, 1))
                        && clientes.setValue(QStringLiteral("Tel1"), QStringLiteral("2133334444")) && clientes.post();
    // CodCliente is never set here, only read back from the cursor after post, so the value is
    // whatever the posted row carries.
    return posted ? clientes.value(QStringLiteral("CodCliente")).toInt() : -1;
}

// The rows of a table, each as a map of its fields.
QList<QVariantMap> rowsOf(Database &database, const QString &table)
{
    // The query has no filter and reads every row. If exec fails, the result is an empty list,
    // which looks the same as an empty table to callers that test isEmpty or size.
    Query query(database, table);
    QList<QVariantMap> rows;
    if (!query.exec())
        return rows;
    while (query.next())
        rows.append(query.values());
    return rows;
}

// The PRM window of one patient, as the registry opens it, shown and active.
class PrmWindow : public WindowDriver<TFormPRM>
{
public:
    // The window gets the address of m_patient, positioned on the patient by findKey, so the
    // cursor must stay alive as long as the window. The results of open and findKey are not
    // checked.
    PrmWindow(Database &database, int codCliente)
        : m_patient(database, QStringLiteral("Clientes"))
    {
        m_patient.open();
        m_patient.findKey({codCliente});
        show(new TFormPRM(database, &m_patient));
    }
    // destroy runs in the destructor body, and members are destroyed only after it. The window
    // therefore goes before the cursor it was given.
    ~PrmWindow() { destroy(); }

    // On its round mark: a radio button takes clicks on its mark and caption only.
    void clickRadio(const QString &name) const
    {
        QWidget *button = find(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    QTabWidget *pages() const { return find<QTabWidget>(QStringLiteral("PageControl1")); }
    void showTab(int tab) const { pages()->setCurrentIndex(tab); }
    bool buttonsAre(bool editing) const
    {
        return editing ? enabledAre(EditingButtons, BrowsingButtons) : enabledAre(BrowsingButtons, EditingButtons);
    }
    // Include and save: the new questionnaire's number.
    int includeOne() const
    {
        click(QStringLiteral("btIncluir"));
        click(QStringLiteral("btGravar"));
        return window()->tbPRM()->value(QStringLiteral("Questionario")).toInt();
    }

private:
    // The patient cursor that TFormPRM works on. It is a member so that it lasts exactly as long
    // as this driver.
    TableCursor m_patient;
};

// Makes inserts into one table fail, as a table that refuses writes does.
bool refuseInserts(Database &database, const QString &table, bool postgres, QString *error)
{
    // The trigger is created on the lowercased table name. The message 'tabela somente leitura' is
    // what failedPageLeavesNoHalfQuestionnaire looks for in the error box.
    QSqlQuery query(database.connection());
    const QString physical = table.toLower();
    QStringList statements;
    // PostgreSQL triggers need a function that raises, so the function is created first. The
    // SQLite branch raises inside the trigger body.
    if (postgres) {
        statements << QStringLiteral("CREATE FUNCTION tv_test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                     "$$ BEGIN RAISE EXCEPTION 'tabela somente leitura'; END $$")
                   << QStringLiteral("CREATE TRIGGER tv_test_refuse BEFORE INSERT ON \"%1\" FOR EACH ROW "
                                     "EXECUTE FUNCTION tv_test_refuse()").arg(physical);
    } else {
        statements << QStringLiteral("CREATE TRIGGER tv_test_refuse BEFORE INSERT ON \"%1\" BEGIN "
                                     "SELECT RAISE(ABORT, 'tabela somente leitura'); END").arg(physical);
    }
    // Runs the statements in order and stops at the first failure, writing its text through error,
    // so error must not be null.
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

bool allowInserts(Database &database, const QString &table, bool postgres)
{
    QSqlQuery query(database.connection());
    // On PostgreSQL a trigger name belongs to its table, so the statement needs ON and the table
    // name. In SQLite the name alone is enough. Only the trigger is dropped.
    return query.exec(postgres ? QStringLiteral("DROP TRIGGER tv_test_refuse ON \"%1\"").arg(table.toLower())
                               : QStringLiteral("DROP TRIGGER tv_test_refuse"));
}

} // namespace

// QTest runs the private slots as tests. A slot named with _data supplies rows, and its test runs
// once per row, with init before and cleanup after each run.
class tst_PRM : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set once for the whole run. The long date text of dbDataEstudo and the date printed by
    // printsTheQuestionnaireOfTheGrid are in this locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    // Each test starts at the same instant, so a new questionnaire's hour field reads "09:30": the
    // seconds of 09:30:15 are not shown or stored. cleanup undoes this, including the later setNow
    // in printsTheQuestionnaireOfTheGrid.
    void init() { Clock::setNow(QDateTime(QDate(2026, 3, 4), QTime(9, 30, 15))); }
    void cleanup() { Clock::reset(); }

    void opensOnStudiesWithThePatient();
    void registryButtonOpensItAndGetsShownAgain();
    void insideTheMainWindowNothingIsCut();
    // Tests fed by addBackendRows open their database with TERVANE_TEST_DATABASE, one run per
    // backend. The others build an sqlite TestDatabase themselves.
    void includeSaveCreatesHeaderAndSixPages_data() { DataTestSupport::addBackendRows(); }
    void includeSaveCreatesHeaderAndSixPages();
    void includeCancelLeavesNothing_data() { DataTestSupport::addBackendRows(); }
    void includeCancelLeavesNothing();
    void alterSaveKeepsStatusNumberAndPages_data() { DataTestSupport::addBackendRows(); }
    void alterSaveKeepsStatusNumberAndPages();
    void failedPageLeavesNoHalfQuestionnaire_data() { DataTestSupport::addBackendRows(); }
    void failedPageLeavesNoHalfQuestionnaire();
    void numbersAreUniqueAndNeverReused_data() { DataTestSupport::addBackendRows(); }
    void numbersAreUniqueAndNeverReused();
    void deleteAsksFirst();
    void typingRules_data();
    void typingRules();
    void monthCountOutOfRangeKeepsThePage();
    void interventionChoicesAreStoredAsDigits();
    void pageLeftOrWindowClosedIsStored_data();
    void pageLeftOrWindowClosedIsStored();
    void patientWithoutQuestionnaireStoresNothing();
    void otherWorkstationOnThePageKeepsItReadOnly_data() { DataTestSupport::addBackendRows(); }
    void otherWorkstationOnThePageKeepsItReadOnly();
    void statusWindow_data();
    void statusWindow();
    void statusOfAQuestionnaireInUseElsewhere();
    void printsTheQuestionnaireOfTheGrid();
};

void tst_PRM::opensOnStudiesWithThePatient()
{
    // Nothing is included here, so everything checked is the window's state on opening for a
    // patient who has no questionnaire yet.
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    const int code = addPatient(database.database(), QStringLiteral("MARIA DA SILVA"));
    PrmWindow prm(database.database(), code);
    QVERIFY(prm.isActive());
    QCOMPARE(prm.window()->windowTitle(), QStringLiteral("PRM - Problemas Relacionados a Medicamentos"));
    QCOMPARE(prm.pages()->currentIndex(), int(Estudos));
    const QStringList titles = {"Estudos", "Página 1", "Página 2", "Página 3", "Página 4", "Página 5",
                                "Fase Intervenção", "Informações ao paciente"};
    QCOMPARE(prm.pages()->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        QCOMPARE(prm.pages()->tabText(i), titles.at(i));
    QCOMPARE(prm.find<QLineEdit>("edCliente")->text(), QStringLiteral("MARIA DA SILVA"));
    QCOMPARE(prm.find<QLineEdit>("edIdade")->text(), IdadeExtenso(QDate(1960, 5, 1)));
    QCOMPARE(prm.find<QLineEdit>("edCodCliente")->text(), QString::number(code));
    // On opening, focus goes to the questionnaire number field of the Estudos tab.
    QCOMPARE(QApplication::focusWidget(), prm.find("dbQuestionario"));
    QVERIFY(prm.buttonsAre(false));
    // Each tab is brought to front before cutTexts runs, because only the widgets shown are
    // checked. The loop ends on the last tab, so Estudos is shown again before the grid is read.
    for (int tab = 0; tab < titles.size(); ++tab) {
        prm.showTab(tab);
        const QStringList cut = WindowChecks::cutTexts(prm.window());
        QVERIFY2(cut.isEmpty(), qPrintable(titles.at(tab) + ": " + cut.join("; ")));
    }
    prm.showTab(Estudos);
    const QAbstractItemModel *grid = prm.find<QTableView>("DBGrid1")->model();
    QCOMPARE(grid->rowCount(), 0);
    QStringList headers;
    for (int column = 0; column < grid->columnCount(); ++column)
        headers << grid->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Questionário", "Data", "Hora", "Status"}));
    // Nothing to alter, delete or change the status of.
    MessageBoxResponder boxes;
    prm.click("btAlterar");
    prm.click("btExcluir");
    prm.click("btStatus");
    QVERIFY(prm.buttonsAre(false));
    // With an empty grid none of the three buttons asks anything or starts editing.
    QVERIFY(boxes.boxes().isEmpty());
}

void tst_PRM::registryButtonOpensItAndGetsShownAgain()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    const int code = addPatient(database.database(), QStringLiteral("MARIA DA SILVA"));
    TableCursor clientes(database.database(), QStringLiteral("Clientes"));
    QVERIFY(clientes.open() && clientes.findKey({code}));
    // Global state that the registry's path uses. Everything set here is cleared at the end of the
    // test, because clientes and the database are locals that go away with it.
    Database::setCurrent(&database.database());
    AppContext::instance().setTbClientes(&clientes);
    PrmWindows::install(nullptr);
    QPointer<TFormCli> registry = new TFormCli(database.database(), &clientes, TFormCli::Opening::CurrentPatient);
    registry->show();
    QVERIFY(QTest::qWaitForWindowActive(registry));

    // Clicking btPRM hides the registry and opens the PRM window as a separate top-level window,
    // which the loop below finds. If there were several, the last one found would win.
    QTest::mouseClick(registry->findChild<QAbstractButton *>("btPRM"), Qt::LeftButton);
    QVERIFY(!registry->isVisible());
    QPointer<TFormPRM> prm;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto window = qobject_cast<TFormPRM *>(widget))
            prm = window;
    }
    QVERIFY(prm);
    QVERIFY(prm->isVisible());
    QCOMPARE(prm->findChild<QLineEdit *>("edCliente")->text(), QStringLiteral("MARIA DA SILVA"));
    // BitBtn3 closes the window. QTRY_VERIFY keeps polling until the QPointer turns null, that is,
    // until the window has been deleted and not merely hidden.
    QTest::mouseClick(prm->findChild<QAbstractButton *>("BitBtn3"), Qt::LeftButton);
    QTRY_VERIFY(!prm);
    QVERIFY(registry->isVisible());
    // The patient stays where it was.
    QCOMPARE(clientes.value("CodCliente").toInt(), code);
    delete registry;
    AppContext::instance().setTbClientes(nullptr);
    Database::setCurrent(nullptr);
}

void tst_PRM::insideTheMainWindowNothingIsCut()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    const int code = addPatient(database.database(), QStringLiteral("MARIA DA SILVA"));
    TableCursor clientes(database.database(), QStringLiteral("Clientes"));
    QVERIFY(clientes.open() && clientes.findKey({code}));
    Database::setCurrent(&database.database());
    AppContext::instance().setTbClientes(&clientes);
    PrmWindows::install(nullptr);
    // Same path as above, but the registry lives in a subwindow of the main window's MDI area, so
    // the PRM window should open as the MDI area's active subwindow.
    auto mainWindow = std::make_unique<TFormTervane>();
    AppContext::instance().setMainWindow(mainWindow.get());
    mainWindow->resize(1280, 900);
    mainWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
    auto registry = new TFormCli(database.database(), &clientes, TFormCli::Opening::CurrentPatient);
    QPointer<QMdiSubWindow> registryFrame = mainWindow->mdiArea()->addSubWindow(registry);
    // The frame deletes itself when it closes, so registryFrame would turn null if the registry
    // window were closed instead of hidden.
    registryFrame->setAttribute(Qt::WA_DeleteOnClose);
    registry->show();

    QTest::mouseClick(registry->findChild<QAbstractButton *>("btPRM"), Qt::LeftButton);
    QVERIFY(!registryFrame->isVisible());
    QMdiSubWindow *frame = mainWindow->mdiArea()->activeSubWindow();
    QVERIFY(frame);
    QPointer<TFormPRM> prm = qobject_cast<TFormPRM *>(frame->widget());
    QVERIFY(prm);
    QVERIFY2(!(frame->windowFlags() & Qt::WindowCloseButtonHint), "no system buttons");
    QCOMPARE(QApplication::focusWidget(), prm->findChild<QWidget *>("dbQuestionario"));
    const QStringList cut = WindowChecks::cutTexts(prm);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // Escape on the focused field closes the PRM window. The registry frame must be visible again
    // afterwards.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!prm);
    QVERIFY(registryFrame->isVisible());
    // The main window goes before the globals are cleared, so nothing owned by it outlives the
    // patient cursor or the database it points at.
    mainWindow.reset();
    AppContext::instance().setTbClientes(nullptr);
    Database::setCurrent(nullptr);
}

void tst_PRM::includeSaveCreatesHeaderAndSixPages()
{
    TERVANE_TEST_DATABASE(database);
    const int code = addPatient(database.database(), QStringLiteral("JOSE"));
    PrmWindow prm(database.database(), code);
    prm.click("btIncluir");
    QVERIFY(prm.buttonsAre(true));
    // While including, the number field and the pages are disabled. No number exists until the
    // save, and a page row has nothing to attach to yet.
    QVERIFY(!prm.find("dbQuestionario")->isEnabled());
    QVERIFY2(!prm.find("DBGrid1")->isEnabled(), "another row chosen would store the header alone");
    for (int tab = Pagina1; tab <= Intervencao; ++tab)
        QVERIFY2(!prm.pages()->isTabEnabled(tab), "pages of a questionnaire without a number");
    QCOMPARE(prm.find<QDateEdit>("dbDataEstudo")->date(), QDate(2026, 3, 4));
    // The long date of Brazilian settings.
    QVERIFY2(prm.find<QDateEdit>("dbDataEstudo")->text().contains(QStringLiteral("4 de março de 2026")),
             qPrintable(prm.find<QDateEdit>("dbDataEstudo")->text()));
    // The hour comes from the fixed clock, cut to hours and minutes.
    QCOMPARE(prm.find<QLineEdit>("dbHoraQuestionario")->text(), QStringLiteral("09:30"));
    // The date is changed before saving, so the stored DataEstudo must be the edited date and not
    // the clock's day.
    prm.find<QDateEdit>("dbDataEstudo")->setDate(QDate(2026, 3, 2));
    prm.click("btGravar");
    QVERIFY(prm.buttonsAre(false));
    QVERIFY(prm.find("dbQuestionario")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), prm.find("dbQuestionario"));
    QVERIFY(prm.pages()->isTabEnabled(Pagina1));

    // One save must write exactly one header row plus one row in each page table, all with the
    // same number and patient. The new header starts as "Em andamento".
    const QList<QVariantMap> headers = rowsOf(database.database(), "PRM");
    QCOMPARE(headers.size(), 1);
    const QVariantMap header = headers.first();
    const int number = header.value("Questionario").toInt();
    QVERIFY(number > 0);
    QCOMPARE(header.value("CodCliente").toInt(), code);
    QCOMPARE(header.value("Status").toString(), QStringLiteral("Em andamento"));
    QCOMPARE(header.value("DataEstudo").toDate(), QDate(2026, 3, 2));
    QCOMPARE(header.value("HoraEstudo").toString(), QStringLiteral("09:30"));
    for (const QString &table : PageTables) {
        const QList<QVariantMap> rows = rowsOf(database.database(), table);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("Questionario").toInt(), number);
        QCOMPARE(rows.first().value("CodCliente").toInt(), code);
    }
    QCOMPARE(prm.find<QLineEdit>("dbQuestionario")->text(), QString::number(number));
    const QAbstractItemModel *grid = prm.find<QTableView>("DBGrid1")->model();
    QCOMPARE(grid->rowCount(), 1);
    // Column 0 of the grid is the number and column 3 the status, in the order of the headers
    // checked in opensOnStudiesWithThePatient.
    QCOMPARE(grid->index(0, 0).data().toInt(), number);
    QCOMPARE(grid->index(0, 3).data().toString(), QStringLiteral("Em andamento"));
}

void tst_PRM::includeCancelLeavesNothing()
{
    TERVANE_TEST_DATABASE(database);
    const int code = addPatient(database.database(), QStringLiteral("JOSE"));
    PrmWindow prm(database.database(), code);
    prm.click("btIncluir");
    // The Informacoes tab stays usable while including, and its memo is a field of the PRM header
    // (see typingRules). Cancel must discard it along with the header.
    prm.showTab(Informacoes);
    prm.typeIn("DBMemo1", "nada");
    prm.showTab(Estudos);
    prm.click("btCancelar");
    QVERIFY(prm.buttonsAre(false));
    QVERIFY(prm.find("dbQuestionario")->isEnabled());
    QVERIFY(prm.pages()->isTabEnabled(Pagina1));
    // Cancel writes nothing: the header and all six page tables stay empty.
    for (const QString &table : QStringList{"PRM"} + PageTables)
        QCOMPARE(rowsOf(database.database(), table).size(), 0);
    QCOMPARE(prm.find<QTableView>("DBGrid1")->model()->rowCount(), 0);
}

void tst_PRM::alterSaveKeepsStatusNumberAndPages()
{
    TERVANE_TEST_DATABASE(database);
    const int code = addPatient(database.database(), QStringLiteral("JOSE"));
    PrmWindow prm(database.database(), code);
    const int number = prm.includeOne();
    {
        // The status window's doing, from another cursor.
        TableCursor header(database.database(), QStringLiteral("PRM"));
        QVERIFY(header.open() && header.findKey({number}) && header.edit());
        // The status now changes underneath the open window. Alter and save must keep the stored
        // "Finalizado" and must not write back "Em andamento" from the window's own copy.
        QVERIFY(header.setValue("Status", "Finalizado") && header.post());
    }
    prm.click("btAlterar");
    QVERIFY(prm.buttonsAre(true));
    QCOMPARE(QApplication::focusWidget(), prm.find("dbQuestionario"));
    // Only the date is changed, so the test shows that the alter path stores edits while leaving
    // the status, the number and the six page rows as they were.
    prm.find<QDateEdit>("dbDataEstudo")->setDate(QDate(2026, 4, 10));
    prm.click("btGravar");
    QVERIFY(prm.buttonsAre(false));

    const QList<QVariantMap> headers = rowsOf(database.database(), "PRM");
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.first().value("Questionario").toInt(), number);
    QCOMPARE(headers.first().value("Status").toString(), QStringLiteral("Finalizado"));
    QCOMPARE(headers.first().value("DataEstudo").toDate(), QDate(2026, 4, 10));
    for (const QString &table : PageTables) {
        const QList<QVariantMap> rows = rowsOf(database.database(), table);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("Questionario").toInt(), number);
    }
}

void tst_PRM::failedPageLeavesNoHalfQuestionnaire()
{
    TERVANE_TEST_DATABASE(database);
    const int code = addPatient(database.database(), QStringLiteral("JOSE"));
    PrmWindow prm(database.database(), code);
    QString error;
    // The trigger makes the fourth page table refuse inserts. At that point the header and some
    // other page rows may already have been written in the same save.
    QVERIFY2(refuseInserts(database.database(), "PRM004", database.isPostgres(), &error), qPrintable(error));
    MessageBoxResponder boxes;
    prm.click("btIncluir");
    prm.click("btGravar");
    // Exactly one critical box appears, carrying the save prefix and the database's own message.
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QVERIFY2(boxes.last().text.startsWith("Não foi possível gravar o questionário: "), qPrintable(boxes.last().text));
    QVERIFY2(boxes.last().text.contains("somente leitura"), qPrintable(boxes.last().text));
    // All or nothing: after the failure neither the header nor any page table holds a row.
    for (const QString &table : QStringList{"PRM"} + PageTables)
        QVERIFY2(rowsOf(database.database(), table).isEmpty(), qPrintable(table));
    // Still including, with what was there, so it can be tried again.
    QVERIFY(prm.buttonsAre(true));
    // The window stays in insert mode with the patient and hour it already had, so btGravar can be
    // pressed again unchanged.
    QCOMPARE(prm.window()->tbPRM()->state(), TableCursor::State::Insert);
    QCOMPARE(prm.window()->tbPRM()->value("CodCliente").toInt(), code);
    QCOMPARE(prm.window()->tbPRM()->value("HoraEstudo").toString(), QStringLiteral("09:30"));

    QVERIFY(allowInserts(database.database(), "PRM004", database.isPostgres()));
    prm.click("btGravar");
    // The second save succeeds without a new box; the count stays at the 1 from the failure.
    QCOMPARE(boxes.boxes().size(), 1);
    QVERIFY(prm.buttonsAre(false));
    QCOMPARE(rowsOf(database.database(), "PRM").size(), 1);
    const int number = rowsOf(database.database(), "PRM").first().value("Questionario").toInt();
    for (const QString &table : PageTables) {
        const QList<QVariantMap> rows = rowsOf(database.database(), table);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("Questionario").toInt(), number);
    }
}

void tst_PRM::numbersAreUniqueAndNeverReused()
{
    TERVANE_TEST_DATABASE(database);
    const int ana = addPatient(database.database(), QStringLiteral("ANA"));
    const int bia = addPatient(database.database(), QStringLiteral("BIA"));
    int first = 0;
    int second = 0;
    {
        PrmWindow prm(database.database(), ana);
        first = prm.includeOne();
    }
    {
        PrmWindow prm(database.database(), bia);
        QCOMPARE(prm.find<QTableView>("DBGrid1")->model()->rowCount(), 0);
        second = prm.includeOne();
        // Numbers run across all patients, not per patient: with first at 1, second must be at
        // least 2.
        QVERIFY2(second > first, "the first questionnaire of a new patient does not start again");
        MessageBoxResponder boxes;
        boxes.enqueue(QMessageBox::Yes);
        prm.click("btExcluir");
        QCOMPARE(boxes.last().text, QStringLiteral("Deseja excluir esse registro ?"));
        // Deleting the second questionnaire removes its header and its six page rows, so each
        // table is left with only the first patient's row.
        for (const QString &table : QStringList{"PRM"} + PageTables) {
            const QList<QVariantMap> rows = rowsOf(database.database(), table);
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first().value("Questionario").toInt(), first);
        }
        const int third = prm.includeOne();
        // If first and second were 1 and 2, deleting 2 and including again must give 3 or more,
        // never 2 again.
        QVERIFY2(third > second, "a deleted number is not given again");
    }
}

void tst_PRM::deleteAsksFirst()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    PrmWindow prm(database.database(), addPatient(database.database(), QStringLiteral("ANA")));
    prm.includeOne();
    MessageBoxResponder boxes;
    // Answering No must leave the header and all six page rows in place.
    boxes.enqueue(QMessageBox::No);
    prm.click("btExcluir");
    QCOMPARE(boxes.last().caption, QStringLiteral("Exclusão"));
    for (const QString &table : QStringList{"PRM"} + PageTables)
        QCOMPARE(rowsOf(database.database(), table).size(), 1);
}

void tst_PRM::typingRules_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");

    // Each row names the tab to show, the control to type into, the table and field to read back
    // and the value expected there.
    QTest::newRow("memo: accented small letters become capitals")
        << int(Pagina1) << "dbCampo6" << "ação" << "PRM001" << "QuaisMedicamentos" << QVariant("AÇÃO");
    // ü is not turned into a capital, while ç is, so the stored text mixes both cases.
    QTest::newRow("memo: the diaeresis stays small")
        << int(Pagina1) << "dbCampo6" << "lingüiça" << "PRM001" << "QuaisMedicamentos" << QVariant("LINGüIÇA");
    QTest::newRow("information memo")
        << int(Informacoes) << "DBMemo1" << "tomar às 8h" << "PRM" << "Informacoes" << QVariant("TOMAR ÀS 8H");
    QTest::newRow("intervention memo")
        << int(Intervencao) << "dbCampo65" << "orientação" << "PRM006" << "ObsIntervencao" << QVariant("ORIENTAÇÃO");
    QTest::newRow("page 1 edit in capitals")
        << int(Pagina1) << "dbSintoma1" << "dor de cabeça" << "PRM001" << "Sintoma1" << QVariant("DOR DE CABEÇA");
    QTest::newRow("page 4 edit keeps the case")
        << int(Pagina4) << "dbMed1" << "Dipirona 500mg" << "PRM004" << "Med1" << QVariant("Dipirona 500mg");
    QTest::newRow("page 4 pathology keeps the case")
        << int(Pagina4) << "dbPatologia1" << "Asma" << "PRM004" << "Patologia1" << QVariant("Asma");
    // The yes/no list takes at most 3 characters: "simples" is cut to "sim" and put in capitals.
    QTest::newRow("yes/no list cut to 3 characters")
        << int(Pagina1) << "dbTomaMedicamento" << "simples" << "PRM001" << "TomaMedicamento" << QVariant("SIM");
    // "solteiro(a) x" has 13 characters and is cut to the 11 of "solteiro(a)", the longest choice,
    // then put in capitals.
    QTest::newRow("list as wide as its longest choice")
        << int(Pagina3) << "dbEstCivil" << "solteiro(a) x" << "PRM003" << "EstCivil" << QVariant("SOLTEIRO(A)");
    // Same 3-character cut as the yes/no list, but the case stays as typed.
    QTest::newRow("heart list keeps the case")
        << int(Pagina5) << "dbCoracao" << "talvez" << "PRM005" << "Coracao" << QVariant("tal");
    QTest::newRow("page 5 edit in capitals")
        << int(Pagina5) << "dbQuaisDiabetes" << "metformina" << "PRM005" << "QuaisDiabetes" << QVariant("METFORMINA");
    QTest::newRow("intervention list keeps the case")
        << int(Intervencao) << "dbPRMDetectado" << "talvez" << "PRM006" << "PRMDetectado" << QVariant("tal");
    // Only the digits of "7a" get in, and the field stores the number 7.
    QTest::newRow("month count takes digits only")
        << int(Pagina2) << "dbMesesGravida" << "7a" << "PRM002" << "MesesGravida" << QVariant(7);
}

void tst_PRM::typingRules()
{
    QFETCH(int, tab);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QVariant, stored);

    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    PrmWindow prm(database.database(), addPatient(database.database(), QStringLiteral("ANA")));
    // Each row gets a fresh sqlite database with one questionnaire, so each table read back has
    // exactly one row. Going back to Estudos leaves the tab, and leaving the tab stores the page.
    prm.includeOne();
    prm.showTab(tab);
    prm.typeIn(control, typed);
    prm.showTab(Estudos);
    const QList<QVariantMap> rows = rowsOf(database.database(), table);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(field), stored);
}

void tst_PRM::monthCountOutOfRangeKeepsThePage()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    PrmWindow prm(database.database(), addPatient(database.database(), QStringLiteral("ANA")));
    prm.includeOne();
    prm.showTab(Pagina2);
    MessageBoxResponder boxes;
    prm.typeIn("dbMesesAmamentando", "99999");
    prm.showTab(Pagina3);
    // The table refuses the number; the page stays in front, still being edited, and nothing is stored.
    QVERIFY(!boxes.boxes().isEmpty());
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(prm.pages()->currentIndex(), int(Pagina2));
    QCOMPARE(prm.window()->page(2)->state(), TableCursor::State::Edit);
    // The refused 99999 never reaches the row: the stored field is still null.
    QVERIFY(rowsOf(database.database(), "PRM002").first().value("MesesAmamentando").isNull());

    QLineEdit *months = prm.find<QLineEdit>("dbMesesAmamentando");
    // Typing over the whole text replaces 99999 with 6. Leaving the tab then succeeds, and the
    // page switch and the store both happen.
    months->selectAll();
    typeText(months, "6");
    prm.showTab(Pagina3);
    QCOMPARE(prm.pages()->currentIndex(), int(Pagina3));
    QCOMPARE(rowsOf(database.database(), "PRM002").first().value("MesesAmamentando"), QVariant(6));
}

void tst_PRM::interventionChoicesAreStoredAsDigits()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    PrmWindow prm(database.database(), addPatient(database.database(), QStringLiteral("ANA")));
    prm.includeOne();
    prm.showTab(Intervencao);
    // Aceita1 is clicked and then Aceita0, so only the last choice in a group should stay.
    prm.clickRadio("dbTipoIntervencao1");
    prm.clickRadio("dbAceita1");
    prm.clickRadio("dbAceita0");
    prm.clickRadio("dbResultado1");
    QVERIFY(!prm.find<QAbstractButton>("dbAceita1")->isChecked());
    prm.showTab(Estudos);
    const QVariantMap row = rowsOf(database.database(), "PRM006").first();
    // Each group stores the trailing digit of the button that was clicked, as text:
    // TipoIntervencao1 gives "1", Aceita0 gives "0".
    QCOMPARE(row.value("TipoIntervencao").toString(), QStringLiteral("1"));
    QCOMPARE(row.value("Aceita").toString(), QStringLiteral("0"));
    QCOMPARE(row.value("Resultado").toString(), QStringLiteral("1"));
    QCOMPARE(prm.find<QAbstractButton>("dbTipoIntervencao0")->text(), QStringLiteral("Farmacêutico - paciente"));
    QCOMPARE(prm.find<QAbstractButton>("dbTipoIntervencao1")->text(), QStringLiteral("Farmacêutico - paciente - médico"));
    QCOMPARE(prm.find<QAbstractButton>("dbResultado0")->text(), QStringLiteral("Problema de saúde resolvido"));
    // Shown again from the stored row.
    QVERIFY(prm.find<QAbstractButton>("dbTipoIntervencao1")->isChecked());
    QVERIFY(prm.find<QAbstractButton>("dbAceita0")->isChecked());
}

void tst_PRM::pageLeftOrWindowClosedIsStored_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("page left") << false;
    QTest::newRow("window closed") << true;
}

void tst_PRM::pageLeftOrWindowClosedIsStored()
{
    QFETCH(bool, closeWindow);
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    // The driver is held by pointer so the window-closed row can lose its window while the driver
    // lives on. The driver's destructor runs at the end either way.
    auto prm = std::make_unique<PrmWindow>(database.database(), addPatient(database.database(), QStringLiteral("ANA")));
    prm->includeOne();
    prm->showTab(Pagina2);
    // Entering a page tab puts that page's row into editing and gives focus to its first field.
    QCOMPARE(prm->window()->page(2)->state(), TableCursor::State::Edit);
    QCOMPARE(QApplication::focusWidget(), prm->find("dbCampo21"));
    prm->typeIn("dbCampo21", "na geladeira");
    // Enter breaks the line in a memo and moves on in an edit.
    QTest::keyClick(prm->find("dbCampo21"), Qt::Key_Return);
    // Typing "na geladeira", Enter and "x" is stored as "NA GELADEIRA\nX": the Enter stays in the
    // memo as a line break, and the text is put in capitals.
    typeText(prm->find("dbCampo21"), "x");
    prm->find("dbQualFrequencia")->setFocus();
    QTest::keyClick(prm->find("dbQualFrequencia"), Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != prm->find("dbQualFrequencia"));
    if (closeWindow) {
        // Closing with Escape must store the page being edited, just as leaving the tab does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!prm->window());
    } else {
        prm->showTab(Pagina3);
        // Leaving Pagina2 posts its row and leaves it browsing, while the newly shown Pagina3
        // enters editing.
        QCOMPARE(prm->window()->page(2)->state(), TableCursor::State::Browse);
        QCOMPARE(prm->window()->page(3)->state(), TableCursor::State::Edit);
    }
    QCOMPARE(rowsOf(database.database(), "PRM002").first().value("ComoArmazena").toString(),
             QStringLiteral("NA GELADEIRA\nX"));
}

void tst_PRM::patientWithoutQuestionnaireStoresNothing()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    PrmWindow prm(database.database(), addPatient(database.database(), QStringLiteral("ANA")));
    prm.showTab(Pagina1);
    // With no questionnaire there is no page row, so the page fields are read-only and typing into
    // them is lost.
    QVERIFY(prm.find<QLineEdit>("dbSintoma1")->isReadOnly());
    prm.typeIn("dbSintoma1", "febre");
    prm.showTab(Intervencao);
    // No row to edit: a choice clicked does not stay.
    prm.clickRadio("dbAceita0");
    QVERIFY(!prm.find<QAbstractButton>("dbAceita0")->isChecked());
    prm.showTab(Informacoes);
    prm.typeIn("DBMemo1", "nada");
    prm.showTab(Estudos);
    // Nothing was included, so no table gets a row from the typing or the clicks above.
    for (const QString &table : QStringList{"PRM"} + PageTables)
        QCOMPARE(rowsOf(database.database(), table).size(), 0);
}

void tst_PRM::otherWorkstationOnThePageKeepsItReadOnly()
{
    TERVANE_TEST_DATABASE(database);
    PrmWindow prm(database.database(), addPatient(database.database(), QStringLiteral("ANA")));
    const int number = prm.includeOne();

    QProcess probe;
    // The probe gets the database location, the table PRM002 and this questionnaire's number. It
    // holds that page row in editing and prints "locked".
    probe.start(builtProgram(QStringLiteral("tests/app/prm/tervane-prmprobe")),
                DataTestSupport::locationArguments(database.settings()) << "PRM002" << QString::number(number));
    QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
    const QDeadlineTimer deadline(30000);
    // Waits up to 30 seconds for the probe's first line. If the probe exits first, the loop ends
    // and the comparison fails with its standard error shown.
    while (!probe.canReadLine() && probe.state() == QProcess::Running && !deadline.hasExpired())
        probe.waitForReadyRead(int(deadline.remainingTime()));
    QVERIFY2(probe.readLine().trimmed() == "locked", probe.readAllStandardError().constData());

    MessageBoxResponder boxes;
    prm.showTab(Pagina2);
    // Entering the locked page gives one critical box saying it is locked. The page stays browsing
    // and its memo read-only.
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QVERIFY2(boxes.last().text.contains("bloqueado"), qPrintable(boxes.last().text));
    QCOMPARE(prm.window()->page(2)->state(), TableCursor::State::Browse);
    QVERIFY(prm.find<QPlainTextEdit>("dbCampo21")->isReadOnly());
    prm.typeIn("dbCampo21", "x");
    prm.showTab(Pagina3);
    // Typing while read-only and leaving the tab store nothing and add no second box.
    QCOMPARE(boxes.boxes().size(), 1);
    prm.showTab(Estudos);
    QVERIFY(rowsOf(database.database(), "PRM002").first().value("ComoArmazena").toString().isEmpty());

    probe.kill();
    QVERIFY(probe.waitForFinished());
    // The other workstation's lock goes with its process (on a server, once the session ends).
    bool editing = false;
    const QDeadlineTimer wait(10000);
    // Polls for up to 10 seconds, 100 ms apart. Each pass leaves and re-enters Pagina2 so the
    // window tries to edit again, until the page enters editing.
    while (!editing && !wait.hasExpired()) {
        prm.showTab(Estudos);
        prm.showTab(Pagina2);
        editing = prm.window()->page(2)->state() == TableCursor::State::Edit;
        if (!editing)
            QTest::qWait(100);
    }
    QVERIFY(editing);
    QVERIFY(!prm.find<QPlainTextEdit>("dbCampo21")->isReadOnly());
}

void tst_PRM::statusWindow_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("stored");
    QTest::newRow("finalised and saved") << "rbFinalizado" << "btGravar" << "Finalizado";
    // Cancelling the status window keeps the "Em andamento" the header had when it was included.
    QTest::newRow("finalised and cancelled") << "rbFinalizado" << "btCancelar" << "Em andamento";
    QTest::newRow("kept in progress") << "rbEmAndamento" << "btGravar" << "Em andamento";
}

void tst_PRM::statusWindow()
{
    QFETCH(QString, choice);
    QFETCH(QString, button);
    QFETCH(QString, stored);
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    PrmWindow prm(database.database(), addPatient(database.database(), QStringLiteral("ANA")));
    prm.includeOne();
    QString caption;
    QStringList cut;
    bool wasChecked = false;
    // btStatus opens a modal window and the click returns only after it closes. This timer, queued
    // first, runs inside the modal's event loop. It records what is shown and clicks the choice,
    // then the button. If no modal is active, nothing is recorded and the caption check fails.
    QTimer::singleShot(0, [&] {
        auto status = qobject_cast<TFormStatus *>(QApplication::activeModalWidget());
        if (!status)
            return;
        caption = status->windowTitle();
        cut = WindowChecks::cutTexts(status);
        wasChecked = status->findChild<QAbstractButton *>("rbEmAndamento")->isChecked();
        QTest::mouseClick(status->findChild<QAbstractButton *>(choice), Qt::LeftButton);
        QTest::mouseClick(status->findChild<QAbstractButton *>(button), Qt::LeftButton);
    });
    prm.click("btStatus");
    QCOMPARE(caption, QStringLiteral("Trocar status"));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // The status window opens with "Em andamento" checked, the status the questionnaire had.
    QVERIFY(wasChecked);
    // Whichever button closed it, the header cursor is back in browse, and the grid shows the same
    // status as the table.
    QCOMPARE(prm.window()->tbPRM()->state(), TableCursor::State::Browse);
    QCOMPARE(rowsOf(database.database(), "PRM").first().value("Status").toString(), stored);
    QCOMPARE(prm.find<QTableView>("DBGrid1")->model()->index(0, 3).data().toString(), stored);
}

void tst_PRM::statusOfAQuestionnaireInUseElsewhere()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    PrmWindow prm(database.database(), addPatient(database.database(), QStringLiteral("ANA")));
    const int number = prm.includeOne();
    TableCursor elsewhere(database.database(), QStringLiteral("PRM"));
    // A second cursor holds the header row in editing, standing for another user.
    QVERIFY(elsewhere.open() && elsewhere.findKey({number}) && elsewhere.edit());
    MessageBoxResponder boxes;
    prm.click("btStatus");
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Registro bloqueado por outro usuário."));
    // The status window is not opened at all: there is only the message box, and the header stays
    // browsing.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(prm.window()->tbPRM()->state(), TableCursor::State::Browse);
    QVERIFY(elsewhere.cancel());
}

void tst_PRM::printsTheQuestionnaireOfTheGrid()
{
    TestDatabase database(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(database.create(&error), qPrintable(error));
    PrmWindow prm(database.database(), addPatient(database.database(), QStringLiteral("ANA")));
    const int first = prm.includeOne();
    // The second questionnaire gets a different clock time, so the printed time shows which
    // questionnaire was printed.
    Clock::setNow(QDateTime(QDate(2026, 5, 6), QTime(14, 5)));
    prm.includeOne();
    prm.showTab(Pagina1);
    prm.typeIn("dbSintoma1", "tosse");
    prm.showTab(Estudos);
    // The grid goes back to the first questionnaire, and printing must follow the grid's row, not
    // the last one included or edited.
    QVERIFY(prm.window()->tbPRM()->first());

    QList<Reports::PageStore> shown;
    // The capture takes each preview's pages instead of showing it modally, so the test can read
    // the printed text.
    const PrintProcedure::ScopedModalShow capture(
        [&shown](Reports::PreviewWindow &preview) { shown.append(preview.pageStore()); });
    prm.click("btImprimir");
    QCOMPARE(shown.size(), 1);
    const Reports::PageStore &pages = shown.first();
    QCOMPARE(pages.pageCount(), 6);
    // The number is padded to at least three digits after "000.": 7 prints as "000.007". The date
    // and hour are those of the first questionnaire.
    const QString line = QStringLiteral("Questionário nº 000.%1          Data: 04/03/2026          Hora: 09:30")
                             .arg(first, 3, 10, QLatin1Char('0'));
    for (int page = 0; page < 6; ++page) {
        const QStringList texts = PrintedText::plain(pages.page(page));
        QVERIFY2(texts.contains(QStringLiteral("%1/6").arg(page + 1)), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(line), qPrintable(texts.join('|')));
        QVERIFY(texts.contains(QStringLiteral("ANA")));
        // Each of the six pages is numbered "n/6", carries the patient's name and the first
        // questionnaire's line, and lacks TOSSE, which was typed only into the second
        // questionnaire.
        QVERIFY(!texts.contains(QStringLiteral("TOSSE")));
    }
}

QTEST_MAIN(tst_PRM)
#include "tst_prm.moc"
