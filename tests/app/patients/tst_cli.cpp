/*
 * Drives the patient registry window (TFormCli) by clicks, key presses and typing, and checks its
 * fields, button states, message boxes and what ends up stored in Clientes. Registry plays the
 * search window's part: it makes its database current, opens a Clientes cursor, publishes it in
 * AppContext and hands it to every TFormCli it creates, then undoes all three in reverse when
 * destroyed. addPatient, storedPatient and patientCount each use a cursor of their own, so they
 * see only posted rows. init pins the Clock to a fixed moment and cleanup resets it, so
 * registration dates and age texts are predictable.
 */
#include "data/Alias.h"
#include "frame/AppContext.h"
#include "kit/Clock.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"
#include "support/WindowDriver.h"
#include "kit/MessageBoxes.h"
#include "data/PostalCodes.h"
#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"
#include "frame/UTervane.h"
#include "patients/Unit2.h"
#include "patients/Unit3.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>

using namespace Kit;
using namespace Data;

namespace {

// Buttons enabled while browsing and disabled while editing; buttonsAre checks both directions.
const QStringList BrowsingButtons = {"btIncluir", "btExcluir", "btAlterar", "btAgenda", "btAnamI", "btAnamII",
                                     "btPRM", "btCRM", "btImprimir", "btFechar", "DBNavigator1"};
// Only save and cancel are enabled while editing.
const QStringList EditingButtons = {"btSalvar", "btCancelar"};
// Enabled in both states, so buttonsAre adds them to the enabled set either way.
const QStringList SmallButtons = {"btCalendario", "btCalculadora", "btAvisos", "btCEP"};

// Box texts compared whole: NameMissing and TelephoneMissing come from saving, FieldRequired from
// leaving an empty first telephone, RecordInUse from altering a row locked elsewhere,
// Hypersensitive from opening on an allergic patient.
const QString NameMissing = QStringLiteral("Preencha o campo NOME !");
const QString TelephoneMissing = QStringLiteral("Preencha ao menos um telefone de contato !");
const QString FieldRequired = QStringLiteral("Campo obrigatório!");
const QString RecordInUse = QStringLiteral("Registro está sendo usado no momento...!");
const QString Hypersensitive = QStringLiteral("Atenção! Paciente com hipersensibilidade.");

// Inserts and posts one Clientes row through its own cursor and returns the CodCliente it was
// given, or -1 at the first failing open, insert, setValue or post; columns not in the map are not
// set.
int addPatient(Database &database, const QVariantMap &fields)
{
    TableCursor clientes(database, QStringLiteral("Clientes"));
    if (!clientes.open() || !clientes.insert())
        return -1;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!clientes.setValue(it.key(), it.value()))
            return -1;
    }
    return clientes.post() ? clientes.value(QStringLiteral("CodCliente")).toInt() : -1;
}

// Copies every column of the row keyed by codCliente into a map by field name; an empty map means
// the table did not open or the row was not found, which the delete test relies on.
QVariantMap storedPatient(Database &database, int codCliente)
{
    TableCursor clientes(database, QStringLiteral("Clientes"));
    QVariantMap row;
    if (!clientes.open() || !clientes.findKey({codCliente}))
        return row;
    for (const FieldDef &field : clientes.fieldDefs())
        row.insert(field.name, clientes.value(field.name));
    return row;
}

// -1 marks a table that would not open, so it can never match a real count.
int patientCount(Database &database)
{
    TableCursor clientes(database, QStringLiteral("Clientes"));
    return clientes.open() ? clientes.recordCount() : -1;
}

// The search window's part: the current-patient cursor in the application context, and the registry
// on it, shown and active. Everything goes before the database does.
class Registry : public WindowDriver<TFormCli>
{
public:
    explicit Registry(Database &database)
        : m_database(database)
        , m_clientes(database, QStringLiteral("Clientes"))
    {
        // The database is made current before anything else, and the cursor is opened and
        // published so every registry created later starts on it.
        Database::setCurrent(&database);
        m_clientes.open();
        AppContext::instance().setTbClientes(&m_clientes);
    }
    ~Registry()
    {
        // The window goes first, while its cursor and the current database still exist; then both
        // context entries are cleared, in reverse of the constructor.
        destroy();
        AppContext::instance().setTbClientes(nullptr);
        Database::setCurrent(nullptr);
    }

    TableCursor &clientes() { return m_clientes; }

    bool open(bool newPatient = false)
    {
        // newPatient opens the form straight into an insert; otherwise it browses the cursor's
        // current patient.
        return show(create(newPatient ? TFormCli::Opening::NewPatient : TFormCli::Opening::CurrentPatient));
    }
    // As the search window opens it inside the main frame.
    QMdiSubWindow *openIn(QMdiArea *area)
    {
        // The frame deletes itself on close, and is first moved to 200,150 so the test can see the
        // registry move it to the top left once shown.
        TFormCli *registry = create(TFormCli::Opening::CurrentPatient);
        QMdiSubWindow *frame = area->addSubWindow(registry);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->move(200, 150);
        show(registry);
        return frame;
    }

    // The masked CPF is reached as the user does, from the field before it, so typing starts at its
    // first blank.
    void typeIntoCpf(const QString &text) const
    {
        // Focus on the field before the CPF and Enter, as a user would arrive; arriving this way
        // puts the input cursor at the mask's first blank, so typed digits fill from the start.
        edit("dbTel2")->setFocus();
        key(Qt::Key_Return);
        typeText(edit("dbCPF"), text);
    }

    bool buttonsAre(bool editing) const
    {
        // Checks the enabled set and its complement together: editing means save and cancel on and
        // every browsing button off, browsing the reverse, with the small buttons on in both.
        const QStringList &on = editing ? EditingButtons : BrowsingButtons;
        const QStringList &off = editing ? BrowsingButtons : EditingButtons;
        return enabledAre(on + SmallButtons, off);
    }
    bool isBrowsing() const { return buttonsAre(false); }
    bool isEditing() const { return buttonsAre(true); }

private:
    // Each form gets the same shared cursor, so the state it leaves is seen through clientes().
    TFormCli *create(TFormCli::Opening opening) { return new TFormCli(m_database, &m_clientes, opening); }

    Database &m_database;
    TableCursor m_clientes;
};

// One street, the one the lookup test finds by 24220031, with type and name already joined in
// fullName; the postal-code tables are cleared first.
bool addStreet(Database &database, QString *error)
{
    PostalCodeList list;
    list.state = QStringLiteral("RJ");
    list.cities.insert(3303302, QStringLiteral("NITERÓI"));
    list.districts.insert(20, {3303302, QStringLiteral("ICARAÍ")});
    PostalCodeList::Street street;
    street.code = 2;
    street.district = 20;
    street.cep = QStringLiteral("24220031");
    street.type = QStringLiteral("AVENIDA");
    street.name = QStringLiteral("BETA");
    street.fullName = QStringLiteral("AVENIDA BETA");
    list.streets = {street};
    return PostalCodes::clear(database, error) && PostalCodes::insert(database, list, error);
}

// Baseline patient with name, birth date, sex code F, address, punctuated CEP, first telephone and
// registration date; tests copy it and change single fields per case.
QVariantMap maria()
{
    return {{"Cliente", "MARIA DA SILVA"},
            {"Nascimento", QDate(1950, 3, 20)},
            {"Sexo", "F"},
            {"Endereco", "RUA DAS FLORES"},
            {"Numero", "12"},
            {"CEP", "24.230-150"},
            {"Tel1", "2622-1234"},
            {"DataCadastro", QDate(2020, 5, 4)}};
}

} // namespace

// Tests without a _data function run on sqlite only, building their own TestDatabase; the others
// get one row per backend.
class tst_Cli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensBrowsingOnTheCurrentPatient_data() { DataTestSupport::addBackendRows(); }
    void opensBrowsingOnTheCurrentPatient();
    void unknownLookupCodesShowEmptyDropDowns();
    void hypersensitivityWarnedOnceOnOpening_data() { DataTestSupport::addBackendRows(); }
    void hypersensitivityWarnedOnceOnOpening();
    void newPatientStartsInsertOnTheName_data() { DataTestSupport::addBackendRows(); }
    void newPatientStartsInsertOnTheName();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void registrationDateSetOnlyOnFirstSave_data() { DataTestSupport::addBackendRows(); }
    void registrationDateSetOnlyOnFirstSave();
    void postalCodeRewrittenOnExit_data();
    void postalCodeRewrittenOnExit();
    void cpfCheckedOnExit_data();
    void cpfCheckedOnExit();
    void wrongCpfIsSavedAnyway_data() { DataTestSupport::addBackendRows(); }
    void wrongCpfIsSavedAnyway();
    void firstTelephoneRequiredOnExit();
    void birthDateCheckedOnExit();
    void f8WhileEditingDoesNothing();
    void functionKeysActOnlyOnEnabledButtons();
    void postalCodeLookupFillsTheAddressBeingEdited_data() { DataTestSupport::addBackendRows(); }
    void postalCodeLookupFillsTheAddressBeingEdited();
    void arrowKeysJumpBetweenAddressAndTelephones_data();
    void arrowKeysJumpBetweenAddressAndTelephones();
    void notesTypedInCapitalsAndEnterStartsALine();
    void deleteAsksAndRemovesOnlyThePatient_data() { DataTestSupport::addBackendRows(); }
    void deleteAsksAndRemovesOnlyThePatient();
    void escapeCancelsAPendingChange();
    void opensAtTheTopLeftWithTheMainToolbarHidden_data();
    void opensAtTheTopLeftWithTheMainToolbarHidden();
    void newPatientFromTheSearchWindow();
    void patientHeldByAnotherProcessStaysBrowsing_data() { DataTestSupport::addBackendRows(); }
    void patientHeldByAnotherProcessStaysBrowsing();
    void refusedSaveSaysWhatFailed();
};

void tst_Cli::init()
{
    // A fixed clock so the registration date set on saving and the age text do not depend on when
    // the test runs.
    Clock::setNow(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
}

void tst_Cli::cleanup()
{
    // Restores the real clock so no later test sees the fixed time.
    Clock::reset();
}

void tst_Cli::opensBrowsingOnTheCurrentPatient()
{
    TERVANE_TEST_DATABASE(db);
    const int cod = addPatient(db.database(), maria());
    QVERIFY(cod > 0);
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());

    QCOMPARE(registry.window()->windowTitle(), QStringLiteral("Cadastro de pacientes"));
    QVERIFY(registry.isBrowsing());
    QVERIFY(boxes.boxes().isEmpty());
    // Stored values are shown with dates as day/month/year; the age must match IdadeExtenso for
    // the birth date and also be non-empty, so an empty result cannot pass by matching an empty
    // expectation.
    QCOMPARE(registry.edit("dbCliente")->text(), QStringLiteral("MARIA DA SILVA"));
    QCOMPARE(registry.edit("dbCodCliente")->text(), QString::number(cod));
    QCOMPARE(registry.edit("dbNascimento")->text(), QStringLiteral("20/03/1950"));
    QCOMPARE(registry.edit("edIdade")->text(), IdadeExtenso(QDate(1950, 3, 20)));
    QVERIFY(!registry.edit("edIdade")->text().isEmpty());
    QCOMPARE(registry.edit("dbDataCadastro")->text(), QStringLiteral("04/05/2020"));
    // The sex drop-down shows the text of the stored code, from the installation's list.
    TableCursor sexo(db.database(), QStringLiteral("Sexo"));
    // The expected text is read from the Sexo table by key F instead of written here, so it
    // follows the installation's own list.
    QVERIFY(sexo.open() && sexo.findKey({QStringLiteral("F")}));
    QCOMPARE(registry.find<QComboBox>("dbSexo")->currentText(), sexo.value(QStringLiteral("Sexo")).toString());
    // No civil-state code is stored, so that drop-down has no selection.
    QCOMPARE(registry.find<QComboBox>("dbCodEstCivil")->currentIndex(), -1);
    // Name, address and reference are kept shorter than their fields; the rest take their field's width.
    const QList<std::pair<const char *, int>> widths = {
        {"dbCliente", 40}, {"dbEndereco", 40}, {"dbReferencia", 40}, {"dbProfissao", 60}, {"dbBairro", 30},
        {"dbTel1", 12}, {"dbEmail", 60}, {"dbCPF", 14}};
    // The field name is printed as the message when a width differs.
    for (const auto &[name, width] : widths)
        QVERIFY2(registry.edit(name)->maxLength() == width, name);
    // Typing while browsing changes nothing.
    registry.typeIn("dbCliente", QStringLiteral("X"));
    // While browsing the typed X is refused and the cursor never leaves Browse.
    QCOMPARE(registry.edit("dbCliente")->text(), QStringLiteral("MARIA DA SILVA"));
    QCOMPARE(registry.clientes().state(), TableCursor::State::Browse);

    registry.key(Qt::Key_Escape);
    // Escape closes the registry; QTRY waits until the window's deletion has cleared window().
    QTRY_VERIFY(!registry.window());
}

void tst_Cli::unknownLookupCodesShowEmptyDropDowns()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    QVariantMap patient = maria();
    // Codes X and Z match no row of their lookup tables: the drop-downs still list their rows but
    // select none.
    patient.insert("Sexo", "X");
    patient.insert("CodEstCivil", "Z");
    QVERIFY(addPatient(db.database(), patient) > 0);
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    QVERIFY(registry.find<QComboBox>("dbSexo")->count() > 0);
    QVERIFY(registry.find<QComboBox>("dbCodEstCivil")->count() > 0);
    QCOMPARE(registry.find<QComboBox>("dbSexo")->currentIndex(), -1);
    QCOMPARE(registry.find<QComboBox>("dbCodEstCivil")->currentIndex(), -1);
}

void tst_Cli::hypersensitivityWarnedOnceOnOpening()
{
    TERVANE_TEST_DATABASE(db);
    // Three patients in insertion order: allergic, one with no birth date, then allergic again.
    QVariantMap allergic = maria();
    allergic.insert("Hipersensibilidade", "DIPIRONA");
    QVERIFY(addPatient(db.database(), allergic) > 0);
    QVariantMap other = maria();
    other.insert("Cliente", "JOSE");
    other.remove("Nascimento");
    QVERIFY(addPatient(db.database(), other) > 0);
    QVERIFY(addPatient(db.database(), allergic) > 0);

    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    // Opening on the first, allergic, patient raises the warning exactly once.
    QCOMPARE(boxes.texts(), QStringList{Hypersensitive});

    // Navigating recomputes the age but does not warn again, not even on another allergic patient.
    registry.click("btProximo");
    // The next patient has no birth date, so its age field is empty.
    QCOMPARE(registry.edit("dbCliente")->text(), QStringLiteral("JOSE"));
    QVERIFY(registry.edit("edIdade")->text().isEmpty());
    // The last patient is the second allergic one; the age comes back, but no second warning
    // appears.
    registry.click("btUltimo");
    QCOMPARE(registry.edit("edIdade")->text(), IdadeExtenso(QDate(1950, 3, 20)));
    QCOMPARE(boxes.texts(), QStringList{Hypersensitive});
}

void tst_Cli::newPatientStartsInsertOnTheName()
{
    TERVANE_TEST_DATABASE(db);
    QVERIFY(addPatient(db.database(), maria()) > 0);
    QVariantMap second = maria();
    second.insert("Cliente", "PEDRO");
    const int pedro = addPatient(db.database(), second);
    QVERIFY(pedro > 0);

    Registry registry(db.database());
    // Moves to the last patient, so cancelling the new patient can be shown to return there.
    QVERIFY(registry.clientes().last());
    MessageBoxResponder boxes;
    // Opening as a new patient starts an insert, with focus on an empty name, an empty age and no
    // box.
    QVERIFY(registry.open(true));
    QCOMPARE(registry.clientes().state(), TableCursor::State::Insert);
    QVERIFY(registry.isEditing());
    QCOMPARE(registry.focusName(), QStringLiteral("dbCliente"));
    QVERIFY(registry.edit("dbCliente")->text().isEmpty());
    QVERIFY(registry.edit("edIdade")->text().isEmpty());
    QVERIFY(boxes.boxes().isEmpty());

    // F7 cancels the insert: the cursor returns to the last patient and the table still holds two
    // rows.
    registry.key(Qt::Key_F7);
    QCOMPARE(registry.clientes().state(), TableCursor::State::Browse);
    QVERIFY(registry.isBrowsing());
    QCOMPARE(registry.clientes().value("CodCliente").toInt(), pedro);
    QCOMPARE(registry.edit("dbCliente")->text(), QStringLiteral("PEDRO"));
    QCOMPARE(patientCount(db.database()), 2);
}

void tst_Cli::saveChecksInOrder_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tel1");
    QTest::addColumn<QString>("tel2");
    QTest::addColumn<QStringList>("messages");
    // The rows show the order of the save checks: the name is checked first and alone, so a
    // missing name hides missing telephones; given a name, either telephone is enough.
    for (const QString &backend : DataTestSupport::backends) {
        const QByteArray b = backend.toLatin1();
        QTest::addRow("%s, nothing typed: the name first", b.constData())
            << backend << QString() << QString() << QString() << QStringList{NameMissing};
        QTest::addRow("%s, telephones without a name", b.constData())
            << backend << QString() << "2622-1234" << "9999-0000" << QStringList{NameMissing};
        QTest::addRow("%s, name without telephones", b.constData())
            << backend << "ANA" << QString() << QString() << QStringList{TelephoneMissing};
        QTest::addRow("%s, name and second telephone", b.constData())
            << backend << "ANA" << QString() << "9999-0000" << QStringList();
        QTest::addRow("%s, name and first telephone", b.constData())
            << backend << "ANA" << "2622-1234" << QString() << QStringList();
    }
}

void tst_Cli::saveChecksInOrder()
{
    TERVANE_TEST_DATABASE(db);
    QFETCH(QString, name);
    QFETCH(QString, tel1);
    QFETCH(QString, tel2);
    QFETCH(QStringList, messages);

    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    // F8 while browsing starts a new patient with focus on the name.
    registry.key(Qt::Key_F8);
    QCOMPARE(registry.focusName(), QStringLiteral("dbCliente"));
    typeText(registry.edit("dbCliente"), name);
    registry.typeIn("dbTel2", tel2);
    registry.typeIn("dbTel1", tel1);
    registry.typeIn("dbEmail", QStringLiteral("ana@exemplo.com.br"));
    boxes.clear(); // leaving an empty first telephone has its own box
    // F12 saves.
    registry.key(Qt::Key_F12);

    QCOMPARE(boxes.texts(), messages);
    // Refused: still inserting, the typed text kept on screen, and no row stored.
    if (!messages.isEmpty()) {
        QCOMPARE(registry.clientes().state(), TableCursor::State::Insert);
        QVERIFY(registry.isEditing());
        QCOMPARE(registry.edit("dbCliente")->text(), name);
        QCOMPARE(registry.edit("dbTel2")->text(), tel2);
        QCOMPARE(patientCount(db.database()), 0);
        return;
    }
    // Accepted: browsing on the new row, whose code is shown and whose stored values match what
    // was typed.
    QCOMPARE(registry.clientes().state(), TableCursor::State::Browse);
    QVERIFY(registry.isBrowsing());
    const int cod = registry.clientes().value("CodCliente").toInt();
    QCOMPARE(registry.edit("dbCodCliente")->text(), QString::number(cod));
    const QVariantMap stored = storedPatient(db.database(), cod);
    QCOMPARE(stored.value("Cliente").toString(), name);
    QCOMPARE(stored.value("Tel1").toString(), tel1);
    QCOMPARE(stored.value("Tel2").toString(), tel2);
    QCOMPARE(stored.value("Email").toString(), QStringLiteral("ana@exemplo.com.br"));
}

void tst_Cli::registrationDateSetOnlyOnFirstSave()
{
    TERVANE_TEST_DATABASE(db);
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open(true));
    typeText(registry.edit("dbCliente"), QStringLiteral("ANA"));
    registry.typeIn("dbTel1", QStringLiteral("2622-1234"));
    registry.click("btSalvar");
    QVERIFY(registry.isBrowsing());
    const int cod = registry.clientes().value("CodCliente").toInt();
    // The stored registration date is the fixed clock's date, shown as day/month/year.
    QCOMPARE(storedPatient(db.database(), cod).value("DataCadastro").toDate(), QDate(2024, 6, 15));
    QCOMPARE(registry.edit("dbDataCadastro")->text(), QStringLiteral("15/06/2024"));

    // The clock moves before altering, so a later save can be shown to keep the first registration
    // date.
    Clock::setNow(QDateTime(QDate(2025, 1, 2), QTime(9, 0)));
    registry.click("btAlterar");
    QVERIFY(registry.isEditing());
    // typeIn adds to the existing text, as the stored name afterwards shows.
    registry.typeIn("dbCliente", QStringLiteral(" SOUZA"));
    registry.key(Qt::Key_F12);
    QVERIFY(registry.isBrowsing());
    const QVariantMap stored = storedPatient(db.database(), cod);
    QCOMPARE(stored.value("Cliente").toString(), QStringLiteral("ANA SOUZA"));
    QCOMPARE(stored.value("DataCadastro").toDate(), QDate(2024, 6, 15));
    QVERIFY(boxes.boxes().isEmpty());
}

void tst_Cli::postalCodeRewrittenOnExit_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Leaving the CEP field rewrites eight characters as xx.xxx-xxx in capitals, whatever the
    // characters are, and leaves the other lengths in these rows as typed: ab12cd34 becomes
    // AB.12C-D34.
    for (const QString &backend : DataTestSupport::backends) {
        const QByteArray b = backend.toLatin1();
        QTest::addRow("%s, eight digits", b.constData()) << backend << "24230150" << "24.230-150";
        QTest::addRow("%s, eight characters of any kind", b.constData()) << backend << "ab12cd34" << "AB.12C-D34";
        QTest::addRow("%s, typed with its punctuation", b.constData()) << backend << "24.230-150" << "24.230-150";
        QTest::addRow("%s, seven digits", b.constData()) << backend << "2423015" << "2423015";
    }
}

void tst_Cli::postalCodeRewrittenOnExit()
{
    TERVANE_TEST_DATABASE(db);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QVariantMap patient = maria();
    // The stored CEP is removed so the typed text is all the field holds.
    patient.remove("CEP");
    const int cod = addPatient(db.database(), patient);
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    registry.click("btAlterar");
    registry.typeIn("dbCEP", typed);
    // Enter leaves the CEP field, which triggers the rewrite and moves focus to UF.
    registry.key(Qt::Key_Return);
    QCOMPARE(registry.focusName(), QStringLiteral("dbUF"));
    QCOMPARE(registry.edit("dbCEP")->text(), kept);
    registry.click("btSalvar");
    QVERIFY(boxes.boxes().isEmpty());
    // The rewritten text is what gets stored.
    QCOMPARE(storedPatient(db.database(), cod).value("CEP").toString(), kept);
}

void tst_Cli::cpfCheckedOnExit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // sqlite only; empty passes, fewer than eleven digits is incomplete, eleven digits with
    // disagreeing check digits is wrong, and the last row's check digits agree.
    QTest::newRow("left empty") << QString() << QString();
    QTest::newRow("ten digits") << "1234567890" << "O CPF está incompleto !";
    QTest::newRow("one digit") << "1" << "O CPF está incompleto !";
    QTest::newRow("wrong check digits") << "12345678900" << "O CPF está errado !";
    QTest::newRow("right check digits") << "12345678909" << QString();
}

void tst_Cli::cpfCheckedOnExit()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    QVERIFY(addPatient(db.database(), maria()) > 0);
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    registry.click("btAlterar");
    registry.typeIntoCpf(typed);
    // The mask adds dots and a dash; stripping them must give back the typed digits, showing
    // typing began at the first blank.
    QCOMPARE(registry.edit("dbCPF")->text().remove('.').remove('-'), typed);
    // Tab leaves the field, which runs the check.
    registry.key(Qt::Key_Tab);

    // Accepted: no box, and focus moves on to the next field.
    if (message.isEmpty()) {
        QVERIFY(boxes.boxes().isEmpty());
        QCOMPARE(registry.focusName(), QStringLiteral("dbIdentidade"));
        return;
    }
    QCOMPARE(boxes.texts(), QStringList{message});
    // The box is critical with only OK, titled for the CPF check and owned by the registry; focus
    // goes back to the CPF with its whole text selected for retyping.
    const MessageBoxRequest box = boxes.last();
    QCOMPARE(box.caption, QStringLiteral("Verificação do CPF"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.owner.data(), registry.window());
    QCOMPARE(registry.focusName(), QStringLiteral("dbCPF"));
    QCOMPARE(registry.edit("dbCPF")->selectedText(), registry.edit("dbCPF")->displayText());
}

void tst_Cli::wrongCpfIsSavedAnyway()
{
    TERVANE_TEST_DATABASE(db);
    const int cod = addPatient(db.database(), maria());
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    registry.click("btAlterar");
    // The exit check only warns: saving after the wrong CPF raises no further box and stores the
    // masked text.
    registry.typeIntoCpf(QStringLiteral("12345678900"));
    registry.key(Qt::Key_Return);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("O CPF está errado !")});
    registry.key(Qt::Key_F12);
    QCOMPARE(boxes.boxes().size(), 1);
    QVERIFY(registry.isBrowsing());
    QCOMPARE(storedPatient(db.database(), cod).value("CPF").toString(), QStringLiteral("123.456.789-00"));
}

void tst_Cli::firstTelephoneRequiredOnExit()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    QVariantMap patient = maria();
    patient.remove("Tel1");
    patient.insert("Tel2", "9999-0000");
    QVERIFY(addPatient(db.database(), patient) > 0);
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());

    // Passing through while browsing takes no input, so it asks for none.
    registry.edit("dbTel1")->setFocus();
    // While browsing, Enter from the empty first telephone moves on silently.
    registry.key(Qt::Key_Return);
    QCOMPARE(registry.focusName(), QStringLiteral("dbTel2"));
    QVERIFY(boxes.boxes().isEmpty());

    registry.click("btAlterar");
    registry.edit("dbTel1")->setFocus();
    // While editing, leaving it empty is refused with one box and focus stays.
    registry.key(Qt::Key_Return);
    QCOMPARE(boxes.texts(), QStringList{FieldRequired});
    QCOMPARE(registry.focusName(), QStringLiteral("dbTel1"));

    // Once filled, Enter moves on with no new box.
    typeText(registry.edit("dbTel1"), QStringLiteral("2622-1234"));
    registry.key(Qt::Key_Return);
    QCOMPARE(registry.focusName(), QStringLiteral("dbTel2"));
    QCOMPARE(boxes.boxes().size(), 1);
}

void tst_Cli::birthDateCheckedOnExit()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    QVERIFY(addPatient(db.database(), maria()) > 0);
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    registry.click("btAlterar");
    QLineEdit *date = registry.edit("dbNascimento");

    date->setFocus();
    date->selectAll();
    // Typed into the masked field as 31/02/2001, a day February lacks, so leaving it raises the
    // invalid-date box; QTRY because focus may come back only after events are processed.
    typeText(date, QStringLiteral("31022001"));
    registry.key(Qt::Key_Return);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Data Inválida!")});
    QTRY_COMPARE(registry.focusName(), QStringLiteral("dbNascimento"));
    // The age stays that of the stored birth date.
    QCOMPARE(registry.edit("edIdade")->text(), IdadeExtenso(QDate(1950, 3, 20)));

    date->selectAll();
    typeText(date, QStringLiteral("01062001"));
    // A valid date is accepted and the age recomputed from it.
    registry.key(Qt::Key_Return);
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(registry.edit("edIdade")->text(), IdadeExtenso(QDate(2001, 6, 1)));
    QVERIFY(registry.edit("edIdade")->text() != IdadeExtenso(QDate(1950, 3, 20)));

    // An emptied date is accepted and leaves the age as it was.
    date->setFocus();
    date->selectAll();
    registry.key(Qt::Key_Delete);
    registry.key(Qt::Key_Return);
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(registry.edit("edIdade")->text(), IdadeExtenso(QDate(2001, 6, 1)));
    // The cursor's field is now invalid as a date, so the emptied date is written through while
    // the age text stays.
    QVERIFY(!registry.clientes().value("Nascimento").toDate().isValid());
}

void tst_Cli::f8WhileEditingDoesNothing()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    const int cod = addPatient(db.database(), maria());
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    registry.click("btAlterar");
    // Typed in lower case and shown in capitals.
    registry.typeIn("dbProfissao", QStringLiteral("professora"));
    // F8 starts a new patient only while browsing; while altering it leaves the edit and its typed
    // text as they are.
    registry.key(Qt::Key_F8);
    QCOMPARE(registry.clientes().state(), TableCursor::State::Edit);
    QVERIFY(registry.isEditing());
    QCOMPARE(registry.edit("dbCliente")->text(), QStringLiteral("MARIA DA SILVA"));
    QCOMPARE(registry.edit("dbProfissao")->text(), QStringLiteral("PROFESSORA"));
    registry.key(Qt::Key_F12);
    QVERIFY(boxes.boxes().isEmpty());
    // Still one patient, so no insert happened, and the profession was saved in capitals.
    QCOMPARE(patientCount(db.database()), 1);
    QCOMPARE(storedPatient(db.database(), cod).value("Profissao").toString(), QStringLiteral("PROFESSORA"));
}

void tst_Cli::functionKeysActOnlyOnEnabledButtons()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    QVERIFY(addPatient(db.database(), maria()) > 0);
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    registry.edit("dbCliente")->setFocus();

    // Save and cancel are off while browsing.
    registry.key(Qt::Key_F12);
    registry.key(Qt::Key_F7);
    QVERIFY(registry.isBrowsing());
    QVERIFY(boxes.boxes().isEmpty());

    // F2 opens the calendar, found as a child of the registry.
    registry.key(Qt::Key_F2);
    QTRY_VERIFY(registry.find("FormCalendario"));
    QVERIFY(registry.find("FormCalendario")->isVisible());
    registry.find("FormCalendario")->close();

    // The postal-code lookup opens on top; the registry stays shown.
    registry.edit("dbCliente")->setFocus();
    registry.key(Qt::Key_F9);
    QTRY_VERIFY(registry.find("FormCEP"));
    QVERIFY(registry.find("FormCEP")->isVisible());
    QVERIFY(registry.window()->isVisible());
    registry.find("FormCEP")->close();
    // Waits for the lookup to be gone, then reactivates the registry so later keys reach it.
    QTRY_VERIFY(!registry.find("FormCEP"));
    registry.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(registry.window()));
    registry.edit("dbCliente")->setFocus();

    // F8 inserts from browsing and F7 cancels back to the same patient.
    registry.key(Qt::Key_F8);
    QCOMPARE(registry.clientes().state(), TableCursor::State::Insert);
    registry.key(Qt::Key_F7);
    QCOMPARE(registry.clientes().state(), TableCursor::State::Browse);
    QCOMPARE(registry.edit("dbCliente")->text(), QStringLiteral("MARIA DA SILVA"));
}

void tst_Cli::postalCodeLookupFillsTheAddressBeingEdited()
{
    TERVANE_TEST_DATABASE(db);
    QString error;
    QVERIFY2(addStreet(db.database(), &error), qPrintable(error));
    // RJ is the UF expected on the taken address, coming from this setting.
    QVERIFY(WorkstationSettings::setPostalCodeState(QStringLiteral("RJ")));
    const int cod = addPatient(db.database(), maria());
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    registry.click("btAlterar");
    registry.edit("dbNumero")->setFocus();
    registry.edit("dbNumero")->selectAll();
    // The number changes before the lookup, to show that the lookup keeps the number being edited,
    // not the stored one.
    typeText(registry.edit("dbNumero"), QStringLiteral("301"));

    // F9 opens the lookup as a child of the registry; it must be active before typing, and its CEP
    // field gets focus.
    registry.key(Qt::Key_F9);
    QWidget *lookup = registry.find("FormCEP");
    QVERIFY(lookup);
    lookup->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(lookup));
    QTRY_COMPARE(registry.focusName(), QStringLiteral("edCEP"));
    // Types into whatever has focus, which is the lookup's CEP field.
    typeText(QApplication::focusWidget(), QStringLiteral("24220031"));
    // Enter searches; Enter again on the grid takes the street and closes the lookup.
    registry.key(Qt::Key_Return);
    QCOMPARE(registry.focusName(), QStringLiteral("GridLogradouros"));
    registry.key(Qt::Key_Return);
    QTRY_VERIFY(!registry.find("FormCEP"));
    QVERIFY(boxes.boxes().isEmpty());

    // The edits show the taken street, its district and city, the UF from the setting and the
    // punctuated CEP, while the typed number 301 stays.
    QCOMPARE(registry.edit("dbEndereco")->text(), QStringLiteral("AVENIDA BETA"));
    QCOMPARE(registry.edit("dbNumero")->text(), QStringLiteral("301"));
    QCOMPARE(registry.edit("dbBairro")->text(), QStringLiteral("ICARAÍ"));
    QCOMPARE(registry.edit("dbCidade")->text(), QStringLiteral("NITERÓI"));
    QCOMPARE(registry.edit("dbUF")->text(), QStringLiteral("RJ"));
    QCOMPARE(registry.edit("dbCEP")->text(), QStringLiteral("24.220-031"));
    // Saving stores the filled address together with the typed number.
    registry.click("btSalvar");
    QVERIFY(registry.isBrowsing());
    const QVariantMap stored = storedPatient(db.database(), cod);
    QCOMPARE(stored.value("Endereco").toString(), QStringLiteral("AVENIDA BETA"));
    QCOMPARE(stored.value("Numero").toString(), QStringLiteral("301"));
    QCOMPARE(stored.value("CEP").toString(), QStringLiteral("24.220-031"));
}

void tst_Cli::arrowKeysJumpBetweenAddressAndTelephones_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    // Up and Down jump between fixed pairs of fields regardless of tab order, while Enter follows
    // the tab order; all rows run on sqlite while browsing.
    QTest::newRow("Endereço down") << "dbEndereco" << int(Qt::Key_Down) << "dbNumero";
    QTest::newRow("Endereço up") << "dbEndereco" << int(Qt::Key_Up) << "dbSexo";
    QTest::newRow("Nº down") << "dbNumero" << int(Qt::Key_Down) << "dbComplemento";
    QTest::newRow("Nº up") << "dbNumero" << int(Qt::Key_Up) << "dbEndereco";
    QTest::newRow("CEP down") << "dbCEP" << int(Qt::Key_Down) << "dbBairro";
    QTest::newRow("CEP up") << "dbCEP" << int(Qt::Key_Up) << "dbComplemento";
    QTest::newRow("first telephone down") << "dbTel1" << int(Qt::Key_Down) << "dbTel2";
    QTest::newRow("second telephone down") << "dbTel2" << int(Qt::Key_Down) << "dbInformacoesAdicionais";
    QTest::newRow("second telephone up") << "dbTel2" << int(Qt::Key_Up) << "dbTel1";
    QTest::newRow("Enter goes on in tab order") << "dbCliente" << int(Qt::Key_Return) << "dbCodCliente";
}

void tst_Cli::arrowKeysJumpBetweenAddressAndTelephones()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    QVERIFY(addPatient(db.database(), maria()) > 0);
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    // Found by object name only, since one of the targets is a combo box and not a line edit.
    registry.find(from)->setFocus();
    registry.key(key);
    QCOMPARE(registry.focusName(), to);
}

void tst_Cli::notesTypedInCapitalsAndEnterStartsALine()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    const int cod = addPatient(db.database(), maria());
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    registry.click("btAlterar");
    // Letters, accented ones included, are shown in capitals while the ordinal ª is kept as typed;
    // Enter in the notes starts a new line instead of moving focus.
    registry.typeIn("dbInformacoesAdicionais", QStringLiteral("ação é 1ª"));
    registry.key(Qt::Key_Return);
    typeText(registry.find("dbInformacoesAdicionais"), QStringLiteral("fim"));
    QCOMPARE(registry.focusName(), QStringLiteral("dbInformacoesAdicionais"));
    QCOMPARE(registry.find<QPlainTextEdit>("dbInformacoesAdicionais")->toPlainText(),
             QStringLiteral("AÇÃO É 1ª\nFIM"));
    registry.key(Qt::Key_F12);
    // The stored text keeps the line break.
    QCOMPARE(storedPatient(db.database(), cod).value("InformacoesAdicionais").toString(),
             QStringLiteral("AÇÃO É 1ª\nFIM"));
}

void tst_Cli::deleteAsksAndRemovesOnlyThePatient()
{
    TERVANE_TEST_DATABASE(db);
    const int first = addPatient(db.database(), maria());
    QVariantMap other = maria();
    other.insert("Cliente", "PEDRO");
    const int second = addPatient(db.database(), other);
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());

    // A queued No answers the confirmation: one box, and both patients stay.
    boxes.enqueue(QMessageBox::No);
    registry.click("btExcluir");
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(patientCount(db.database()), 2);

    // Yes removes the current patient only; the registry then shows the other one and keeps
    // browsing.
    boxes.enqueue(QMessageBox::Yes);
    registry.click("btExcluir");
    QCOMPARE(boxes.boxes().size(), 2);
    QCOMPARE(patientCount(db.database()), 1);
    QVERIFY(storedPatient(db.database(), first).isEmpty());
    QCOMPARE(storedPatient(db.database(), second).value("Cliente").toString(), QStringLiteral("PEDRO"));
    QCOMPARE(registry.edit("dbCliente")->text(), QStringLiteral("PEDRO"));
    QVERIFY(registry.isBrowsing());
}

void tst_Cli::escapeCancelsAPendingChange()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    const int cod = addPatient(db.database(), maria());
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    registry.click("btAlterar");
    registry.typeIn("dbCliente", QStringLiteral("X"));
    // Enter moves off the name with the change still pending, so Escape has to cancel an edit in
    // progress, not merely close the window.
    registry.key(Qt::Key_Return);
    registry.key(Qt::Key_Escape);
    // The window closes, the cursor is back in Browse and the stored name is unchanged.
    QTRY_VERIFY(!registry.window());
    QCOMPARE(registry.clientes().state(), TableCursor::State::Browse);
    QCOMPARE(storedPatient(db.database(), cod).value("Cliente").toString(), QStringLiteral("MARIA DA SILVA"));
    // The record lock went with the edit.
    QVERIFY(registry.clientes().edit());
    // Cancelling releases the lock taken by the check above before the database goes.
    registry.clientes().cancel();
}

void tst_Cli::opensAtTheTopLeftWithTheMainToolbarHidden_data()
{
    QTest::addColumn<bool>("visibleBefore");
    // Run with the main toolbar shown and already hidden, to check that it is restored to its
    // earlier state and not simply shown.
    QTest::newRow("toolbar shown") << true;
    QTest::newRow("toolbar already hidden") << false;
}

void tst_Cli::opensAtTheTopLeftWithTheMainToolbarHidden()
{
    QFETCH(bool, visibleBefore);
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    QVERIFY(addPatient(db.database(), maria()) > 0);
    // A real main window supplies the MDI area and toolbar; declared before registry, it is
    // destroyed after it.
    auto mainWindow = std::make_unique<TFormTervane>();
    mainWindow->show();
    mainWindow->barra()->setVisible(visibleBefore);
    Registry registry(db.database());
    MessageBoxResponder boxes;
    // openIn places the frame at 200,150; the registry moves it to 0,0 and hides the main toolbar.
    QPointer<QMdiSubWindow> frame = registry.openIn(mainWindow->mdiArea());
    QVERIFY(frame);
    QCOMPARE(frame->pos(), QPoint(0, 0));
    QVERIFY(!mainWindow->barra()->isVisible());
    // Closing deletes the frame, since it has WA_DeleteOnClose, and the registry with it; the
    // toolbar returns to its earlier visibility.
    registry.click("btFechar");
    QTRY_VERIFY(!frame);
    QVERIFY(!registry.window());
    QCOMPARE(mainWindow->barra()->isVisible(), visibleBefore);
}

void tst_Cli::newPatientFromTheSearchWindow()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    QVERIFY(addPatient(db.database(), maria()) > 0);
    // The search window is used here instead of Registry, so the current database is set and
    // cleared by hand.
    Database::setCurrent(&db.database());
    QPointer<TFormProcurar> search = new TFormProcurar(db.database());
    search->show();
    QVERIFY(QTest::qWaitForWindowActive(search));
    MessageBoxResponder boxes;

    // F8 in the search window opens a registry as its child in insert mode, hides the search
    // window and puts the search window's own cursor into Insert.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QPointer<TFormCli> registry = search->findChild<TFormCli *>();
    QVERIFY(registry);
    QVERIFY(QTest::qWaitForWindowActive(registry));
    QVERIFY(!search->isVisible());
    QCOMPARE(search->tbClientes()->state(), TableCursor::State::Insert);
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dbCliente"));
    // Typed in lower case; the stored name comes out in capitals.
    typeText(QApplication::focusWidget(), QStringLiteral("joão"));
    registry->findChild<QLineEdit *>("dbTel1")->setFocus();
    typeText(QApplication::focusWidget(), QStringLiteral("2622-9876"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QVERIFY(boxes.boxes().isEmpty());
    // The new code is read from the search window's cursor, which the registry saved through.
    const int cod = search->tbClientes()->value("CodCliente").toInt();
    QCOMPARE(storedPatient(db.database(), cod).value("Cliente").toString(), QStringLiteral("JOÃO"));

    // Escape closes the registry, and the search window comes back on the new patient.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!registry);
    QVERIFY(search->isVisible());
    QCOMPARE(search->tbClientes()->value("CodCliente").toInt(), cod);
    // Deleted explicitly before the current database is cleared.
    delete search.data();
    Database::setCurrent(nullptr);
}

void tst_Cli::patientHeldByAnotherProcessStaysBrowsing()
{
    TERVANE_TEST_DATABASE(db);
    const int cod = addPatient(db.database(), maria());

    // Another workstation editing the same patient holds the row's record lock.
    QProcess other;
    // The probe reaches the same database through its location arguments and takes a record lock
    // on this patient's row.
    QStringList arguments = DataTestSupport::locationArguments(db.settings());
    arguments << QStringLiteral("record") << QStringLiteral("clientes") << QString::number(cod);
    const QString probe = builtProgram(QStringLiteral("tests/libs/data/tervane-lockprobe"));
    QVERIFY2(QFile::exists(probe), "build tervane-lockprobe first");
    other.start(probe, arguments);
    QVERIFY2(other.waitForStarted(), qPrintable(other.errorString()));
    // Reads until a line arrives, the probe stops or 30 seconds pass; only a first line reading
    // locked counts.
    const QDeadlineTimer deadline(30000);
    while (!other.canReadLine() && other.state() == QProcess::Running && !deadline.hasExpired())
        other.waitForReadyRead(int(deadline.remainingTime()));
    QVERIFY2(other.readLine().trimmed() == "locked", other.readAllStandardError().constData());

    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open());
    // Altering a row held elsewhere shows the in-use box and stays browsing, and typed text is
    // refused.
    registry.click("btAlterar");
    QCOMPARE(boxes.texts(), QStringList{RecordInUse});
    QCOMPARE(registry.clientes().state(), TableCursor::State::Browse);
    QVERIFY(registry.isBrowsing());
    registry.typeIn("dbCliente", QStringLiteral("X"));
    QCOMPARE(registry.edit("dbCliente")->text(), QStringLiteral("MARIA DA SILVA"));

    // Once the other workstation lets go, the patient can be altered here.
    other.kill();
    QVERIFY(other.waitForFinished());
    // The lock may be released only a while after the kill, so the click is retried for up to 10
    // seconds until editing starts.
    QTRY_VERIFY_WITH_TIMEOUT((registry.click("btAlterar"), registry.isEditing()), 10000);
    QCOMPARE(registry.clientes().state(), TableCursor::State::Edit);
}

// The engine's refusal reaches the user inside a Portuguese sentence saying what failed.
void tst_Cli::refusedSaveSaysWhatFailed()
{
    // sqlite only, since the trigger below uses its RAISE syntax.
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    QVERIFY2(db.create(&error), qPrintable(error));
    // A trigger that aborts every insert into Clientes with a fixed message makes any save of a
    // new patient fail inside the engine.
    QSqlQuery refuse(db.database().connection());
    QVERIFY2(refuse.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON Clientes "
                                        "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")),
             qPrintable(refuse.lastError().text()));
    Registry registry(db.database());
    MessageBoxResponder boxes;
    QVERIFY(registry.open(true));
    typeText(registry.edit("dbCliente"), QStringLiteral("ANA"));
    registry.typeIn("dbTel1", QStringLiteral("2622-1234"));
    registry.key(Qt::Key_F12);

    // Exactly one box, whose text starts with the Portuguese lead-in and carries the engine's
    // message; the form stays editing and no row is stored.
    QCOMPARE(boxes.boxes().size(), 1);
    const QString text = boxes.last().text;
    QVERIFY2(text.startsWith(QStringLiteral("Não foi possível gravar o paciente: ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("disk I/O error")), qPrintable(text));
    QVERIFY(registry.isEditing());
    QCOMPARE(patientCount(db.database()), 0);
}

// Expands to a main function that creates the QApplication and runs every slot, with init and
// cleanup around each test.
QTEST_MAIN(tst_Cli)
#include "tst_cli.moc"
