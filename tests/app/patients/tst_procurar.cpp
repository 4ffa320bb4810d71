/*
 * Checks the patient search window on each database backend. It covers the grid of patients, the
 * searches by telephone, code, name and address, the total label, and the keys that open, clear
 * and delete. Tests that only read share a database seeded with SamplePatients through
 * addPatients, while tests that write or need an empty table create their own. SearchWindow makes
 * the database the current session while the window lives, and cleanup checks after every test
 * that no window still publishes its patient cursor in AppContext. The last tests run the window
 * inside the main frame, opened from its menu item and toolbar button, to check the sub-windows,
 * the toolbar and the registry it opens.
 */
#include "frame/AppContext.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"
#include "support/WindowDriver.h"
#include "kit/MessageBoxes.h"
#include "patients/PatientWindows.h"
#include "data/TableCursor.h"
#include "frame/UTervane.h"
#include "patients/Unit2.h"
#include "patients/Unit3.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace Kit;
using namespace Data;

namespace {

// One row for the Clientes table: the name and the three searched fields, where an empty QString
// sets Tel2 to an empty value.
struct Patient
{
    QString cliente;
    QString tel1;
    QString tel2;
    QString endereco;
};

// Posted in this order, so codes follow the list and name order differs from code order.
const QList<Patient> SamplePatients = {
    {QStringLiteral("MARIA DA SILVA"), QStringLiteral("2222-0001"), QStringLiteral("1111-0000"), QStringLiteral("RUA DAS FLORES")},
    {QStringLiteral("ANA PAULA SOUZA"), QStringLiteral("1111-0000"), QString(), QStringLiteral("AVENIDA BRASIL")},
    {QStringLiteral("CARLOS ALBERTO"), QStringLiteral("2222-0003"), QStringLiteral("3333-0003"), QStringLiteral("TRAVESSA SÃO JOSÉ")},
    {QStringLiteral("BRUNO COSTA"), QStringLiteral("2222-0004"), QString(), QStringLiteral("PRAÇA XV")},
};

// Posts each patient with one cursor and stops at the first failure, putting the table's error
// text in *error; rows posted before it stay in the table.
bool addPatients(Database &database, const QList<Patient> &patients, QString *error)
{
    TableCursor clientes(database, QStringLiteral("Clientes"));
    if (!clientes.open()) {
        *error = clientes.lastError().text;
        return false;
    }
    for (const Patient &patient : patients) {
        // Each step runs only if the one before succeeded; post assigns the code, so codes follow
        // the list order.
        const bool posted = clientes.insert() && clientes.setValue(QStringLiteral("Cliente"), patient.cliente)
                            && clientes.setValue(QStringLiteral("Tel1"), patient.tel1)
                            && clientes.setValue(QStringLiteral("Tel2"), patient.tel2)
                            && clientes.setValue(QStringLiteral("Endereco"), patient.endereco) && clientes.post();
        if (!posted) {
            *error = clientes.lastError().text;
            return false;
        }
    }
    return true;
}

// The search window on the database, shown and active, freed before the database goes.
class SearchWindow : public WindowDriver<TFormProcurar>
{
public:
    explicit SearchWindow(Database &database)
        : WindowDriver(new TFormProcurar(database))
    {
        // The windows the registry opens come from the program's openers, which read the session.
        Database::setCurrent(&database);
    }
    // The window is destroyed while the session is still set, and only then is the session
    // cleared, so the next test starts without one.
    ~SearchWindow()
    {
        destroy();
        Database::setCurrent(nullptr);
    }

    QTableView *grid() const { return find<QTableView>(QStringLiteral("GridClientes")); }
    // Reads the field from the window's patient cursor, not from the grid.
    QString current(const QString &field) const { return window()->tbClientes()->value(field).toString(); }
    // The grid's text at a row and column, as the user reads it.
    QString cell(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
};

// Opens the registry on the grid's current patient as the user does: Enter, or a double-click on the cell
// (the second click of a pair).
void openFromGrid(QTableView *grid, bool byDoubleClick)
{
    if (byDoubleClick) {
        // The rectangle of the current index, so both clicks land on the current patient's cell.
        const QRect cell = grid->visualRect(grid->currentIndex());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    } else {
        QTest::keyClick(grid, Qt::Key_Return);
    }
}

// Positions in the grid's titles: Prontuário is the first column and Paciente the fourth.
constexpr int ProntuarioColumn = 0;
constexpr int PacienteColumn = 3;

} // namespace

class tst_Procurar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void gridColumnsAndModel();
    void phoneSearch_data();
    void phoneSearch();
    void notFound_data();
    void notFound();
    void nameSearchIncremental_data();
    void nameSearchIncremental();
    void addressSearchIncremental_data();
    void addressSearchIncremental();
    void countLabel_data();
    void countLabel();
    void codeSearchAfterNameSwitchesOrder_data();
    void codeSearchAfterNameSwitchesOrder();
    void fieldsClearedAfterRegistryCloses_data();
    void fieldsClearedAfterRegistryCloses();
    void newPatientStartsAnInclusion();
    void novaProcuraKeepsRowAndOrder();
    void arrowRing_data();
    void arrowRing();
    void ctrlDeleteAsks_data();
    void ctrlDeleteAsks();
    void menuItemOpensInFrameAndToolbarComesBack_data();
    void menuItemOpensInFrameAndToolbarComesBack();
    void anotherProgramWindowKeepsTheFields();
    void registryTakesKeysAtOnce_data();
    void registryTakesKeysAtOnce();

private:
    // The sample patients, for the tests that only read them.
    SharedTestDatabases m_samples{
        [](Database &database, QString *error) { return addPatients(database, SamplePatients, error); }};
};

void tst_Procurar::cleanup()
{
    // Every window that published its cursor as the current patient's must have withdrawn it by
    // the end of a test.
    QVERIFY(!AppContext::instance().tbClientes());
}

void tst_Procurar::gridColumnsAndModel()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    QVERIFY2(addPatients(db.database(), SamplePatients, &error), qPrintable(error));
    SearchWindow search(db.database());
    QVERIFY(search.isActive());
    QCOMPARE(search.window()->windowTitle(), QStringLiteral("Procurar pacientes"));
    // Opening the window publishes its cursor as the current patient's in AppContext.
    QCOMPARE(AppContext::instance().tbClientes(), search.window()->tbClientes());

    QAbstractItemModel *model = search.grid()->model();
    // Checks the grid's model against the item-model rules while this test runs, reporting
    // failures through QtTest.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QStringList titles = {"Prontuário", "Telefone 1", "Telefone 2", "Paciente", "Endereço", "Número",
                                "Complemento", "Bairro"};
    // Eight columns in this order; ProntuarioColumn and PacienteColumn index into them.
    QCOMPARE(model->columnCount(), titles.size());
    for (int column = 0; column < titles.size(); ++column)
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), titles.at(column));
    // Opened in code order, on the first patient, with the focus on "Telefone:".
    QCOMPARE(model->rowCount(), SamplePatients.size());
    QCOMPARE(search.cell(0, PacienteColumn), SamplePatients.first().cliente);
    QCOMPARE(search.current(QStringLiteral("Cliente")), SamplePatients.first().cliente);
    QCOMPARE(search.focusName(), QStringLiteral("edProcTel"));
    // Codes take at most six characters, so 999999 in notFound is the largest code that can be
    // typed.
    QCOMPARE(search.edit(QStringLiteral("edProcCod"))->maxLength(), 6);
}

void tst_Procurar::phoneSearch_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    for (const QString &backend : DataTestSupport::backends) {
        const QByteArray prefix = backend.toLatin1() + '/';
        // 1111-0000 is ANA's first telephone and MARIA's second; ANA is expected, so first
        // telephones are tried before second ones.
        QTest::newRow(QByteArray(prefix + "first telephone of one wins over the second of another").constData())
            << backend << QStringLiteral("1111-0000") << QStringLiteral("ANA PAULA SOUZA");
        QTest::newRow(QByteArray(prefix + "second telephone when no first one matches").constData())
            << backend << QStringLiteral("3333-0003") << QStringLiteral("CARLOS ALBERTO");
        QTest::newRow(QByteArray(prefix + "first telephone of a patient without a second one").constData())
            << backend << QStringLiteral("2222-0004") << QStringLiteral("BRUNO COSTA");
    }
}

void tst_Procurar::phoneSearch()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TERVANE_SHARED_DATABASE(database, m_samples);
    SearchWindow search(*database);
    QVERIFY(search.isActive());
    MessageBoxResponder boxes;

    search.typeIn(QStringLiteral("edProcTel"), typed);
    // Enter runs the telephone search; a match moves the focus to the grid.
    search.key(Qt::Key_Return);

    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u'|')));
    QCOMPARE(search.focusName(), QStringLiteral("GridClientes"));
    QCOMPARE(search.current(QStringLiteral("Cliente")), expected);
    // The grid's current row and the cursor's position must agree after the move.
    QCOMPARE(search.grid()->currentIndex().row(), search.window()->tbClientes()->currentIndex());
}

void tst_Procurar::notFound_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    for (const QString &backend : DataTestSupport::backends) {
        const QByteArray prefix = backend.toLatin1() + '/';
        QTest::newRow(QByteArray(prefix + "telephone nobody has").constData()) << backend << QStringLiteral("edProcTel")
                                                       << QStringLiteral("9999-9999")
                                                       << QStringLiteral("Este telefone não está cadastrado !");
        // The first digits of a telephone alone are not found, so the telephone search matches
        // whole numbers.
        QTest::newRow(QByteArray(prefix + "telephone only part of one").constData()) << backend << QStringLiteral("edProcTel")
                                                             << QStringLiteral("1111")
                                                             << QStringLiteral("Este telefone não está cadastrado !");
        QTest::newRow(QByteArray(prefix + "code beyond the last patient").constData()) << backend << QStringLiteral("edProcCod")
                                                               << QStringLiteral("999999")
                                                               << QStringLiteral("Este código não está cadastrado !");
        // The message quotes the text in upper case, as the code field holds it, and comes from
        // converting it to an integer.
        QTest::newRow(QByteArray(prefix + "code that is not a number: the table's conversion error").constData())
            << backend << QStringLiteral("edProcCod") << QStringLiteral("12a")
            << QStringLiteral("'12A' não é um valor inteiro válido.");
    }
}

void tst_Procurar::notFound()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TERVANE_SHARED_DATABASE(database, m_samples);
    SearchWindow search(*database);
    QVERIFY(search.isActive());
    // Somewhere in the middle first, to see that a failed search does not move.
    search.typeIn(QStringLiteral("edProcNome"), QStringLiteral("CARLOS"));
    QCOMPARE(search.current(QStringLiteral("Cliente")), QStringLiteral("CARLOS ALBERTO"));
    // Created after the name search, so only the boxes of the failed search are counted.
    MessageBoxResponder boxes;

    search.typeIn(field, typed);
    // Tab leaves the field and runs its search, for the telephone as well as the code.
    search.key(Qt::Key_Tab);

    QCOMPARE(boxes.texts(), QStringList{message});
    // On failure the focus stays in the field and the current patient stays CARLOS ALBERTO.
    QCOMPARE(search.focusName(), field);
    QCOMPARE(search.current(QStringLiteral("Cliente")), QStringLiteral("CARLOS ALBERTO"));
}

void tst_Procurar::nameSearchIncremental_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("currentAfterEachKey");
    QTest::addColumn<bool>("atEnd");
    for (const QString &backend : DataTestSupport::backends) {
        const QByteArray prefix = backend.toLatin1() + '/';
        // Name order is ANA, BRUNO, CARLOS, MARIA; each list holds the current patient after each
        // typed letter.
        QTest::newRow(QByteArray(prefix + "first letters of a name").constData())
            << backend << QStringLiteral("br")
            << QStringList{"BRUNO COSTA", "BRUNO COSTA"} << false;
        // B reaches BRUNO; BZ sorts after BRUNO and before CARLOS, so the search lands on CARLOS.
        QTest::newRow(QByteArray(prefix + "letters between two names go to the next one").constData())
            << backend << QStringLiteral("bz")
            << QStringList{"BRUNO COSTA", "CARLOS ALBERTO"} << false;
        // Z and ZZ sort after MARIA: the cursor reaches its end, while the current record still
        // reads MARIA.
        QTest::newRow(QByteArray(prefix + "text beyond the last name leaves the grid at the end").constData())
            << backend << QStringLiteral("zz")
            << QStringList{"MARIA DA SILVA", "MARIA DA SILVA"} << true;
    }
}

void tst_Procurar::nameSearchIncremental()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, currentAfterEachKey);
    QFETCH(bool, atEnd);
    TERVANE_SHARED_DATABASE(database, m_samples);
    SearchWindow search(*database);
    QVERIFY(search.isActive());
    QLineEdit *nome = search.edit(QStringLiteral("edProcNome"));
    nome->setFocus();

    for (int i = 0; i < typed.size(); ++i) {
        // One letter at a time, so the search runs after each key.
        typeText(nome, typed.mid(i, 1));
        QCOMPARE(search.current(QStringLiteral("Cliente")), currentAfterEachKey.at(i));
        QCOMPARE(search.grid()->currentIndex().row(), search.window()->tbClientes()->currentIndex());
    }
    // Typed in lower case, the field holds upper case.
    QCOMPARE(nome->text(), typed.toUpper());
    // The end is reached only in the ZZ row, where the search ran past MARIA.
    QCOMPARE(search.window()->tbClientes()->eof(), atEnd);
    // The grid is in name order now.
    QCOMPARE(search.cell(0, PacienteColumn), QStringLiteral("ANA PAULA SOUZA"));

    // Taking every letter back goes to the first name.
    for (int i = 0; i < typed.size(); ++i)
        QTest::keyClick(nome, Qt::Key_Backspace);
    QCOMPARE(search.current(QStringLiteral("Cliente")), QStringLiteral("ANA PAULA SOUZA"));
}

void tst_Procurar::addressSearchIncremental_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    for (const QString &backend : DataTestSupport::backends) {
        const QByteArray prefix = backend.toLatin1() + '/';
        // Address order: AVENIDA BRASIL (ANA), PRAÇA XV (BRUNO), RUA DAS FLORES (MARIA), TRAVESSA
        // SÃO JOSÉ (CARLOS); PRA reaches BRUNO.
        QTest::newRow(QByteArray(prefix + "first letters of a street").constData()) << backend << QStringLiteral("pra")
                                                            << QStringLiteral("BRUNO COSTA");
        // Typed without the tilde, the text still reaches TRAVESSA SÃO JOSÉ, so the search does
        // not tell SAO from SÃO.
        QTest::newRow(QByteArray(prefix + "accented street typed without accents").constData()) << backend << QStringLiteral("travessa sao")
                                                                        << QStringLiteral("CARLOS ALBERTO");
    }
}

void tst_Procurar::addressSearchIncremental()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TERVANE_SHARED_DATABASE(database, m_samples);
    SearchWindow search(*database);
    QVERIFY(search.isActive());

    search.typeIn(QStringLiteral("edProcEnd"), typed);

    QCOMPARE(search.current(QStringLiteral("Cliente")), expected);
    QCOMPARE(search.cell(0, PacienteColumn), QStringLiteral("ANA PAULA SOUZA")); // AVENIDA BRASIL first
}

void tst_Procurar::countLabel_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("patients");
    QTest::addColumn<QString>("text");
    for (const QString &backend : DataTestSupport::backends) {
        const QByteArray prefix = backend.toLatin1() + '/';
        QTest::newRow(QByteArray(prefix + "empty table: no number").constData()) << backend << 0
                                                         << QStringLiteral("Total de pacientes cadastrados: ");
        QTest::newRow(QByteArray(prefix + "some patients").constData()) << backend << 4 << QStringLiteral("Total de pacientes cadastrados: 4");
    }
}

void tst_Procurar::countLabel()
{
    QFETCH(int, patients);
    QFETCH(QString, text);
    TERVANE_TEST_DATABASE(db);
    QString error;
    // mid(0, 0) seeds nothing and mid(0, 4) all four samples.
    QVERIFY2(addPatients(db.database(), SamplePatients.mid(0, patients), &error), qPrintable(error));
    SearchWindow search(db.database());
    QVERIFY(search.isActive());
    // An empty table leaves the number off entirely rather than showing 0.
    QCOMPARE(search.find<QLabel>(QStringLiteral("lbTotal"))->text(), text);
    // The formatter is also checked directly, with a number beyond the sample count.
    QCOMPARE(TFormProcurar::totalText(1234), QStringLiteral("Total de pacientes cadastrados: 1234"));
}

void tst_Procurar::codeSearchAfterNameSwitchesOrder_data()
{
    DataTestSupport::addBackendRows();
}

void tst_Procurar::codeSearchAfterNameSwitchesOrder()
{
    TERVANE_SHARED_DATABASE(database, m_samples);
    SearchWindow search(*database);
    QVERIFY(search.isActive());
    MessageBoxResponder boxes;

    search.typeIn(QStringLiteral("edProcNome"), QStringLiteral("MARIA"));
    // Typing a name puts the grid in name order, with ANA on the first row.
    QCOMPARE(search.cell(0, PacienteColumn), QStringLiteral("ANA PAULA SOUZA"));
    const QString mariaCode = search.current(QStringLiteral("CodCliente"));
    // ANA's code is read from the grid's first cell while the name order holds.
    const QString anaCode = search.cell(0, ProntuarioColumn);

    search.typeIn(QStringLiteral("edProcCod"), anaCode);
    // Tab runs the code search.
    search.key(Qt::Key_Tab);

    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u'|')));
    QCOMPARE(search.current(QStringLiteral("Cliente")), QStringLiteral("ANA PAULA SOUZA"));
    // Code order: MARIA, posted first, leads the grid again.
    QCOMPARE(search.cell(0, ProntuarioColumn), mariaCode);
    QCOMPARE(search.cell(0, PacienteColumn), QStringLiteral("MARIA DA SILVA"));
    // ANA, posted second, is now on row 1 and still current.
    QCOMPARE(search.grid()->currentIndex().row(), 1);
    // No order fields means code order.
    QVERIFY(search.window()->tbClientes()->orderFields().isEmpty());
    // After a code search the focus goes to the new-patient button.
    QCOMPARE(search.focusName(), QStringLiteral("btNovoPaciente"));
}

void tst_Procurar::fieldsClearedAfterRegistryCloses_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("byDoubleClick");
    for (const QString &backend : DataTestSupport::backends) {
        // The same rows serve registryTakesKeysAtOnce, which calls this function.
        QTest::newRow(qPrintable(backend + QStringLiteral("/Enter in the grid"))) << backend << false;
        QTest::newRow(qPrintable(backend + QStringLiteral("/double-click in the grid"))) << backend << true;
    }
}

void tst_Procurar::fieldsClearedAfterRegistryCloses()
{
    QFETCH(bool, byDoubleClick);
    TERVANE_SHARED_DATABASE(database, m_samples);
    SearchWindow search(*database);
    QVERIFY(search.isActive());
    MessageBoxResponder boxes;

    // 2222-0003 is CARLOS's first telephone, and CAR and TRAV also reach him, so three fields hold
    // text before the registry opens.
    search.typeIn(QStringLiteral("edProcTel"), QStringLiteral("2222-0003"));
    search.typeIn(QStringLiteral("edProcNome"), QStringLiteral("CAR"));
    search.typeIn(QStringLiteral("edProcEnd"), QStringLiteral("TRAV"));
    search.key(Qt::Key_Return);
    QCOMPARE(search.focusName(), QStringLiteral("GridClientes"));
    QCOMPARE(search.current(QStringLiteral("Cliente")), QStringLiteral("CARLOS ALBERTO"));

    openFromGrid(search.grid(), byDoubleClick);
    // The registry is a child of the search window, so findChild reaches it; the QPointer turns
    // null once it is deleted.
    QPointer<TFormCli> registry = search.window()->findChild<TFormCli *>();
    QVERIFY(registry);
    QVERIFY(registry->isVisible());
    QVERIFY(!search.window()->isVisible());
    // Opened on an existing patient, the cursor stays in Browse, unlike the Insert state that F8
    // gives.
    QCOMPARE(search.window()->tbClientes()->state(), TableCursor::State::Browse);
    QCOMPARE(AppContext::instance().tbClientes(), search.window()->tbClientes());

    registry->close();
    // Closing deletes the registry later, so the test waits for the pointer to clear.
    QTRY_VERIFY(!registry);

    QVERIFY(search.window()->isVisible());
    // All four search fields are emptied, but the current patient and the grid row stay on CARLOS.
    for (const char *field : {"edProcTel", "edProcNome", "edProcEnd", "edProcCod"})
        QVERIFY2(search.edit(QLatin1String(field))->text().isEmpty(), field);
    QCOMPARE(search.current(QStringLiteral("Cliente")), QStringLiteral("CARLOS ALBERTO"));
    QCOMPARE(search.grid()->currentIndex().row(), search.window()->tbClientes()->currentIndex());
    // The focus returns to the telephone field only after the window is shown again, hence the
    // wait.
    QTRY_COMPARE(search.focusName(), QStringLiteral("edProcTel"));
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u'|')));
}

void tst_Procurar::newPatientStartsAnInclusion()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    SearchWindow search(db.database());
    QVERIFY(search.isActive());
    MessageBoxResponder boxes;

    // F8 opens the registry on a new record, so the cursor is in Insert.
    search.key(Qt::Key_F8);

    QPointer<TFormCli> registry = search.window()->findChild<TFormCli *>();
    QVERIFY(registry);
    QCOMPARE(search.window()->tbClientes()->state(), TableCursor::State::Insert);
    QVERIFY(!search.window()->isVisible());
    // While the registry is open, the hidden window's keys are not there to open another one.
    registry->close();
    QTRY_VERIFY(!registry);
    QVERIFY(search.window()->isVisible());
}

void tst_Procurar::novaProcuraKeepsRowAndOrder()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    QVERIFY2(addPatients(db.database(), SamplePatients, &error), qPrintable(error));
    SearchWindow search(db.database());
    QVERIFY(search.isActive());

    // Address first, then name: the last search sets the order, by name.
    search.typeIn(QStringLiteral("edProcEnd"), QStringLiteral("RUA"));
    search.typeIn(QStringLiteral("edProcNome"), QStringLiteral("BRU"));
    QCOMPARE(search.current(QStringLiteral("Cliente")), QStringLiteral("BRUNO COSTA"));

    // F9 starts a new search: the fields are emptied and the focus goes to the telephone field,
    // but the current patient and the name order are kept.
    search.key(Qt::Key_F9);

    for (const char *field : {"edProcTel", "edProcNome", "edProcEnd", "edProcCod"})
        QVERIFY2(search.edit(QLatin1String(field))->text().isEmpty(), field);
    QCOMPARE(search.focusName(), QStringLiteral("edProcTel"));
    QCOMPARE(search.current(QStringLiteral("Cliente")), QStringLiteral("BRUNO COSTA"));
    QCOMPARE(search.window()->tbClientes()->orderFields(), QStringList{QStringLiteral("Cliente")});
}

void tst_Procurar::arrowRing_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QStringList>("path");
    // Down goes telephone, code, name, address and back; Up goes the reverse, both ending on the
    // telephone field.
    QTest::newRow("down: telephone, code, name, address, telephone")
        << Qt::Key_Down << QStringList{"edProcCod", "edProcNome", "edProcEnd", "edProcTel"};
    QTest::newRow("up: the other way round")
        << Qt::Key_Up << QStringList{"edProcEnd", "edProcNome", "edProcCod", "edProcTel"};
}

void tst_Procurar::arrowRing()
{
    QFETCH(Qt::Key, key);
    QFETCH(QStringList, path);
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    SearchWindow search(db.database());
    QVERIFY(search.isActive());
    QCOMPARE(search.focusName(), QStringLiteral("edProcTel"));
    for (const QString &expected : path) {
        search.key(key);
        QCOMPARE(search.focusName(), expected);
    }
}

void tst_Procurar::ctrlDeleteAsks_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("patientsLeft");
    for (const QString &backend : DataTestSupport::backends) {
        const QByteArray prefix = backend.toLatin1() + '/';
        // OK removes CARLOS, leaving 3 of the 4 samples; Cancel leaves all 4.
        QTest::newRow(QByteArray(prefix + "OK deletes").constData()) << backend << QMessageBox::Ok << 3;
        QTest::newRow(QByteArray(prefix + "Cancel keeps").constData()) << backend << QMessageBox::Cancel << 4;
    }
}

void tst_Procurar::ctrlDeleteAsks()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, patientsLeft);
    TERVANE_TEST_DATABASE(db);
    QString error;
    QVERIFY2(addPatients(db.database(), SamplePatients, &error), qPrintable(error));
    SearchWindow search(db.database());
    QVERIFY(search.isActive());
    MessageBoxResponder boxes;
    // The answer is queued for the confirmation box that the key raises.
    boxes.enqueue(answer);

    search.typeIn(QStringLiteral("edProcNome"), QStringLiteral("CARLOS"));
    // Ctrl+Delete is sent with the grid focused and CARLOS current.
    search.grid()->setFocus();
    search.key(Qt::Key_Delete, Qt::ControlModifier);

    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Delete record?")});
    QCOMPARE(boxes.last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(search.grid()->model()->rowCount(), patientsLeft);
    // A separate cursor reads the table itself, so the result does not rest on the window's own
    // cursor.
    TableCursor clientes(db.database(), QStringLiteral("Clientes"));
    QVERIFY(clientes.open());
    QCOMPARE(clientes.recordCount(), patientsLeft);
    // The lookup by name succeeds only when CARLOS was kept; a failed switch to name order also
    // counts as not found.
    QCOMPARE(clientes.setOrderByFields(QStringLiteral("Cliente")) && clientes.findKey({QStringLiteral("CARLOS ALBERTO")}),
             answer == QMessageBox::Cancel);
}

void tst_Procurar::menuItemOpensInFrameAndToolbarComesBack_data()
{
    QTest::addColumn<bool>("toolbarVisible");
    QTest::newRow("toolbar shown before") << true;
    QTest::newRow("toolbar hidden before") << false;
}

void tst_Procurar::menuItemOpensInFrameAndToolbarComesBack()
{
    QFETCH(bool, toolbarVisible);
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    QVERIFY2(addPatients(db.database(), SamplePatients, &error), qPrintable(error));
    // The frame's openers read the session, so it is set before the main window exists.
    Database::setCurrent(&db.database());
    auto mainWindow = std::make_unique<TFormTervane>();
    PatientWindows::install(mainWindow.get());
    // Item path {0, 0} is enabled here and triggered below.
    mainWindow->enableItemPath({0, 0});
    mainWindow->show();
    QVERIFY(QTest::qWaitForWindowActive(mainWindow.get()));
    // The starting visibility that must come back once every search window is closed.
    mainWindow->barra()->setVisible(toolbarVisible);

    mainWindow->itemAt({0, 0})->trigger();
    // The toolbar button does the same, and each use opens another window.
    mainWindow->syncToolbarWithMenu();
    mainWindow->findChild<QAction *>(QStringLiteral("btBarra1"))->trigger();

    const QList<QMdiSubWindow *> frames = mainWindow->mdiArea()->subWindowList();
    // The menu item and the toolbar button each gave one frame.
    QCOMPARE(frames.size(), 2);
    QPointer<TFormProcurar> search = qobject_cast<TFormProcurar *>(frames.last()->widget());
    QVERIFY(search);
    // The toolbar is hidden while a search frame is open, in both rows whatever it was before.
    QVERIFY(mainWindow->barra()->isHidden());
    // The frame sits at the top left, can be minimized and has no close button; btFechar and Esc
    // close it instead.
    QCOMPARE(frames.last()->pos(), QPoint(0, 0));
    QVERIFY(frames.last()->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(frames.last()->windowFlags() & Qt::WindowCloseButtonHint));
    // The newest search window publishes its cursor as the current patient's.
    QCOMPARE(AppContext::instance().tbClientes(), search->tbClientes());

    // Opening the registry hides the frame; closing the registry brings it back, active.
    mainWindow->mdiArea()->setActiveSubWindow(frames.last());
    search->findChild<QTableView *>(QStringLiteral("GridClientes"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QPointer<TFormCli> registry = mainWindow->findChild<TFormCli *>();
    QVERIFY(registry);
    // The registry opens in a sub-window of its own, and the search frame hides meanwhile.
    QVERIFY(qobject_cast<QMdiSubWindow *>(registry->parentWidget()));
    QVERIFY(!frames.last()->isVisible());
    // The registry's frame is closed, as the user closes it, rather than the registry widget.
    registry->parentWidget()->close();
    QTRY_VERIFY(!registry);
    QVERIFY(frames.last()->isVisible());
    QCOMPARE(mainWindow->mdiArea()->activeSubWindow(), frames.last());

    // The last one opened goes first, by its button; then the first one, which found the toolbar as it
    // was, by Esc.
    QTest::mouseClick(search->findChild<QAbstractButton *>(QStringLiteral("btFechar")), Qt::LeftButton);
    QTRY_COMPARE(mainWindow->mdiArea()->subWindowList().size(), 1);
    // The window still open holds the current patient again.
    QCOMPARE(AppContext::instance().tbClientes(),
             qobject_cast<TFormProcurar *>(frames.first()->widget())->tbClientes());
    // Esc on the first frame's window closes it; with no frame left, the toolbar shows as before
    // and no cursor is published.
    QTest::keyClick(frames.first()->widget(), Qt::Key_Escape);
    QTRY_VERIFY(mainWindow->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(mainWindow->barra()->isVisible(), toolbarVisible);
    QVERIFY(!AppContext::instance().tbClientes());
    // The frame goes before the session is cleared.
    mainWindow.reset();
    Database::setCurrent(nullptr);
}

void tst_Procurar::anotherProgramWindowKeepsTheFields()
{
    // Like a message box over the frame: the main window loses and regains the focus, but the search
    // window stays the active one inside it and is not "activated" again.
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    Database::setCurrent(&db.database());
    auto mainWindow = std::make_unique<TFormTervane>();
    PatientWindows::install(mainWindow.get());
    mainWindow->enableItemPath({0, 0});
    mainWindow->show();
    QVERIFY(QTest::qWaitForWindowActive(mainWindow.get()));
    mainWindow->itemAt({0, 0})->trigger();
    auto search = qobject_cast<TFormProcurar *>(mainWindow->mdiArea()->activeSubWindow()->widget());
    QVERIFY(search);
    auto telefone = search->findChild<QLineEdit *>(QStringLiteral("edProcTel"));
    // The focus reaches the telephone field only after activation, hence the wait.
    QTRY_COMPARE(QApplication::focusWidget(), telefone);
    typeText(telefone, QStringLiteral("2222"));

    QWidget other;
    other.show();
    other.activateWindow();
    // Another top-level window takes the activation, then gives it back.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.hide();
    mainWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mainWindow.get()));

    // The typed digits survive losing and regaining the focus.
    QCOMPARE(telefone->text(), QStringLiteral("2222"));
    mainWindow.reset();
    Database::setCurrent(nullptr);
}

void tst_Procurar::registryTakesKeysAtOnce_data()
{
    // Same rows: each backend, opened by Enter or by a double-click.
    fieldsClearedAfterRegistryCloses_data();
}

// Opened from the grid inside the main frame, the registry has its first field focused, so the very
// first key (Esc here) acts without a click into the window; so again when it is shown once more.
void tst_Procurar::registryTakesKeysAtOnce()
{
    QFETCH(bool, byDoubleClick);
    TERVANE_SHARED_DATABASE(database, m_samples);
    // The shared database is a pointer here, set as the session for the frame's openers.
    Database::setCurrent(database);
    auto mainWindow = std::make_unique<TFormTervane>();
    PatientWindows::install(mainWindow.get());
    mainWindow->enableItemPath({0, 0});
    mainWindow->show();
    QVERIFY(QTest::qWaitForWindowActive(mainWindow.get()));
    MessageBoxResponder boxes;
    mainWindow->itemAt({0, 0})->trigger();
    auto search = qobject_cast<TFormProcurar *>(mainWindow->mdiArea()->activeSubWindow()->widget());
    QVERIFY(search);
    auto grid = search->findChild<QTableView *>(QStringLiteral("GridClientes"));
    grid->setFocus();
    openFromGrid(grid, byDoubleClick);
    QPointer<TFormCli> registry = mainWindow->findChild<TFormCli *>();
    QVERIFY(registry);
    // The focus arrives after the registry is shown, hence the wait before reading its name.
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dbCliente"));

    // Hidden while a window it opened is up, and shown again when that one closes.
    registry->hide();
    // Hidden, the registry holds no focus; shown again, its first field dbCliente gets it back.
    QVERIFY(!registry->isAncestorOf(QApplication::focusWidget()));
    registry->show();
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dbCliente"));

    // The first key, Esc, closes the registry without a click into it, and the search window shows
    // again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!registry);
    QVERIFY(search->isVisible());
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u'|')));
    mainWindow.reset();
    Database::setCurrent(nullptr);
}

QTEST_MAIN(tst_Procurar)
#include "tst_procurar.moc"
