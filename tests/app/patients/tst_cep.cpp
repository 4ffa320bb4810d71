/*
 * Drives the postal-code lookup window (TFormCEP) by key presses and mouse clicks, and checks what
 * it shows and what it writes back into the current patient. Searches that only read share one
 * database per backend, filled once by fillPostalCodes; tests that take an address get a database
 * of their own through TEST_DATABASE_WITH_STREETS. CurrentPatient must be created before
 * CepWindow, because CepWindow's constructor reads AppContext's tbClientes at that moment;
 * declared first, it is also destroyed last. MessageBoxResponder captures every box, so each test
 * compares their texts instead of a user answering them.
 */
#include "data/Alias.h"
#include "frame/AppContext.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"
#include "support/WindowDriver.h"
#include "kit/MessageBoxes.h"
#include "data/PostalCodes.h"
#include "data/TableCursor.h"
#include "patients/UCEP.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace Kit;
using namespace Data;

namespace {

// Text of the box raised when a street is taken while the current patient is neither being
// included nor altered; it is compared whole, line break included.
const QString NotEditing = QStringLiteral("Você deve estar alterando ou incluindo um cliente\npara poder atualizar o CEP!");

// Three streets in two districts of one city, in place of the installation's sample.
bool fillPostalCodes(Database &database, QString *error)
{
    // The district keys 10 and 20 are the ones the streets below refer to, and both districts
    // refer to the single city key.
    PostalCodeList list;
    list.state = QStringLiteral("RJ");
    list.cities.insert(3303302, QStringLiteral("NITERÓI"));
    list.districts.insert(10, {3303302, QStringLiteral("CENTRO")});
    list.districts.insert(20, {3303302, QStringLiteral("ICARAÍ")});
    // Builds one street; fullName joins type and name with a space, so "AVENIDA" and "BETA" give
    // "AVENIDA BETA", the text the grid's first column is expected to show.
    const auto street = [](qint64 code, qint64 district, const char *cep, const char *type, const char *name,
                           const char *complement) {
        PostalCodeList::Street s;
        s.code = code;
        s.district = district;
        s.cep = QString::fromUtf8(cep);
        s.type = QString::fromUtf8(type);
        s.name = QString::fromUtf8(name);
        s.fullName = s.type + QLatin1Char(' ') + s.name;
        s.complement = QString::fromUtf8(complement);
        return s;
    };
    // CEPs are stored as eight bare digits, which searchByCep relies on when it expects
    // "24.220-031" not to be found; two streets share district 20, so a search for 24220031 must
    // single out BETA by its CEP alone.
    list.streets = {street(1, 10, "24020011", "RUA", "ALFA", ""),
                    street(2, 20, "24220031", "AVENIDA", "BETA", "LADO PAR"),
                    street(3, 20, "24230000", "RUA", "GAMA", "")};
    // Clears before inserting so the list is the whole content; the && stops at the first failing
    // step, whose text is left in *error.
    return PostalCodes::clear(database, error) && PostalCodes::insert(database, list, error);
}

// The seven address fields of a patient row, read as text, so that one QCOMPARE checks all of them
// at once.
struct Address
{
    QString endereco, numero, complemento, bairro, cidade, uf, cep;

    // Reads each column from the cursor's current record by name and converts it with toString, so
    // a null value becomes an empty string.
    static Address of(const TableCursor &patient)
    {
        const auto text = [&patient](const char *field) { return patient.value(QLatin1String(field)).toString(); };
        return {text("Endereco"), text("Numero"), text("Complemento"), text("Bairro"), text("Cidade"), text("UF"),
                text("CEP")};
    }
    // The defaulted equality compares all seven strings member by member, which QCOMPARE needs for
    // the whole-address checks.
    bool operator==(const Address &) const = default;
};

// The address every CurrentPatient is written with; its state, district, city and punctuated CEP
// differ from every street in fillPostalCodes, so a taken address shows field by field, while
// Numero and Complemento are expected to survive a taken street unchanged even though BETA carries
// its own complement.
const Address OldAddress = {QStringLiteral("RUA VELHA"), QStringLiteral("123"), QStringLiteral("APTO 1"),
                            QStringLiteral("FONSECA"),   QStringLiteral("SÃO GONÇALO"), QStringLiteral("SP"),
                            QStringLiteral("01.001-000")};

// The current patient as the search window offers it: a patient with an address, posted, then
// included again, altered or only browsed.
class CurrentPatient
{
public:
    // Browsing leaves the posted first patient current; Altering puts that patient into edit;
    // Including starts a second, unposted record on top of it.
    enum class Mode { Browsing, Including, Altering };

    explicit CurrentPatient(Database &database)
        : m_cursor(database, QStringLiteral("Clientes"))
    {}

    // Chains the steps with && so the first failing step skips the rest; for Including the order
    // is open, insert, write, post, insert, write, leaving the cursor in Insert.
    bool start(Mode mode)
    {
        const bool ready = m_cursor.open() && m_cursor.insert() && write(QStringLiteral("JOSÉ")) && m_cursor.post()
                           && (mode != Mode::Altering || m_cursor.edit())
                           && (mode != Mode::Including || (m_cursor.insert() && write(QStringLiteral("MARIA"))));
        // Published even when a step failed, and before any CepWindow is built, since that
        // constructor reads tbClientes only once.
        AppContext::instance().setTbClientes(&m_cursor);
        return ready;
    }
    // Clears the context pointer so no window created later can reach this cursor after it is
    // gone.
    ~CurrentPatient() { AppContext::instance().setTbClientes(nullptr); }

    TableCursor &cursor() { return m_cursor; }
    // Text of the cursor's last error, used as the QVERIFY2 message when start fails.
    QString error() const { return m_cursor.lastError().text; }

private:
    // Sets the given name and every OldAddress field on the current record, returning false at the
    // first field the cursor refuses.
    bool write(const QString &name)
    {
        const QList<std::pair<const char *, QString>> values = {
            {"Cliente", name},           {"Endereco", OldAddress.endereco}, {"Numero", OldAddress.numero},
            {"Complemento", OldAddress.complemento}, {"Bairro", OldAddress.bairro},
            {"Cidade", OldAddress.cidade}, {"UF", OldAddress.uf},           {"CEP", OldAddress.cep}};
        for (const auto &[field, value] : values) {
            if (!m_cursor.setValue(QLatin1String(field), value))
                return false;
        }
        return true;
    }

    // Owned here, so this object must outlive any window that was given its address.
    TableCursor m_cursor;
};

// The lookup window on the database for the current patient (the search window's, if one is open), shown
// and active; freed (if it has not closed itself) before the database goes.
class CepWindow : public WindowDriver<TFormCEP>
{
public:
    // Hands the window the context's current-patient cursor as it is at construction time, which
    // may be null.
    explicit CepWindow(Database &database)
        : WindowDriver(new TFormCEP(database, AppContext::instance().tbClientes()))
    {}

    bool isOpen()
    {
        // Deferred deletions are flushed first, so a window that closed itself through deleteLater
        // is really gone before window() is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window() && window()->isVisible();
    }
    TableCursor *streets() const { return find<TableCursor>(QStringLiteral("tbLogradouros")); }
    QTableView *grid() const { return find<QTableView>(QStringLiteral("GridLogradouros")); }
    // Text shown in a column of the grid's current row.
    QString gridText(int column) const
    {
        // Reads through the grid's model at its current row, so it returns what the user sees; the
        // tests read column 0 as the full street name, 1 district, 2 CEP, 3 complement and 4 city.
        return grid()->model()->index(grid()->currentIndex().row(), column).data().toString();
    }
};

// Declares the window in the caller's scope, so it lives until the test returns, and checks that
// it starts active with the CEP field focused.
#define OPEN_CEP_WINDOW(window, database)                                                            \
    CepWindow window(database);                                                                  \
    QVERIFY(window.isActive());                                                                  \
    QCOMPARE(window.focusName(), QStringLiteral("edCEP"))

// A database of its own for a test that writes patients.
#define TEST_DATABASE_WITH_STREETS(db)                                                           \
    TERVANE_TEST_DATABASE(db);                                                                   \
    do {                                                                                         \
        QString error_;                                                                          \
        QVERIFY2(fillPostalCodes(db.database(), &error_), qPrintable(error_));                   \
    } while (false)

} // namespace

// Each test runs once per backend from DataTestSupport::backends, one data row per backend.
class tst_Cep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchByCep_data();
    void searchByCep();
    void emptyCepGoesToStreetSearch_data();
    void emptyCepGoesToStreetSearch();
    void arrowsNewSearchAndEscape_data();
    void arrowsNewSearchAndEscape();
    void takingAnAddressKeepsNumberAndComplement_data();
    void takingAnAddressKeepsNumberAndComplement();
    void takingAnAddressIsRefusedWhileNotEditing_data();
    void takingAnAddressIsRefusedWhileNotEditing();

private:
    // Searches only read, so they share one database per backend.
    SharedTestDatabases m_streets{fillPostalCodes};
};

// Three rows per backend; street is the grid's first-column text expected after the search, or
// empty when the not-registered box is expected instead.
void tst_Cep::searchByCep_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("street"); // empty: not found
    for (const QString &backend : DataTestSupport::backends) {
        // Starts a row named after the backend and the case and streams the backend column,
        // returning the row so the caller appends the other two columns.
        const auto row = [&backend](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", qPrintable(backend), name) << backend;
        };
        row("registered") << QStringLiteral("24220031") << QStringLiteral("AVENIDA BETA");
        row("unknown") << QStringLiteral("99999999") << QString();
        // The stored CEP has no punctuation, so the punctuated text finds nothing: the search
        // compares the typed text as it is.
        row("typed with punctuation is not the stored text") << QStringLiteral("24.220-031") << QString();
    }
}

void tst_Cep::searchByCep()
{
    QFETCH(QString, cep);
    QFETCH(QString, street);
    // The shared database is only read here, so what other rows see never changes.
    TERVANE_SHARED_DATABASE(database, m_streets);
    MessageBoxResponder boxes;
    OPEN_CEP_WINDOW(window, *database);

    window.type(cep);
    // Enter on the CEP field runs the search.
    window.key(Qt::Key_Return);

    // Not found: exactly one box, and focus stays on the CEP field for another try.
    if (street.isEmpty()) {
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Este CEP não está cadastrado !")});
        QCOMPARE(window.focusName(), QStringLiteral("edCEP"));
        return;
    }
    QVERIFY(boxes.texts().isEmpty());
    // Found: focus moves to the grid, and the street cursor is ordered by iCEP and positioned on
    // the matching row.
    QCOMPARE(window.focusName(), QStringLiteral("GridLogradouros"));
    QCOMPARE(window.streets()->indexName(), QStringLiteral("iCEP"));
    QCOMPARE(window.streets()->value(QStringLiteral("CEP")).toString(), cep);
    // Traced for 24220031: the BETA street of district 20, its CEP, complement LADO PAR, and the
    // city that district 20 refers to.
    QCOMPARE(window.gridText(0), street);
    QCOMPARE(window.gridText(1), QStringLiteral("ICARAÍ"));
    QCOMPARE(window.gridText(2), cep);
    QCOMPARE(window.gridText(3), QStringLiteral("LADO PAR"));
    QCOMPARE(window.gridText(4), QStringLiteral("NITERÓI"));
}

void tst_Cep::emptyCepGoesToStreetSearch_data()
{
    DataTestSupport::addBackendRows();
}

void tst_Cep::emptyCepGoesToStreetSearch()
{
    TERVANE_SHARED_DATABASE(database, m_streets);
    MessageBoxResponder boxes;
    OPEN_CEP_WINDOW(window, *database);

    // The window opens with the street cursor on the street-name index, before any key is pressed.
    QCOMPARE(window.streets()->indexName(), QStringLiteral("iLogradouro"));
    // Enter with an empty CEP moves focus to the street field and orders the cursor by Logradouro.
    window.key(Qt::Key_Return);
    QCOMPARE(window.focusName(), QStringLiteral("edLogradouro"));
    QCOMPARE(window.streets()->orderFields(), QStringList{QStringLiteral("Logradouro")});

    // Typed text is shown in capitals and positions the cursor as it grows: GA lands on GAMA;
    // after backspacing to empty, B lands on BETA, the first name from B.
    window.type(QStringLiteral("ga"));
    QCOMPARE(window.find<QLineEdit>("edLogradouro")->text(), QStringLiteral("GA"));
    QCOMPARE(window.gridText(0), QStringLiteral("RUA GAMA"));
    window.key(Qt::Key_Backspace);
    window.key(Qt::Key_Backspace);
    window.type(QStringLiteral("B"));
    QCOMPARE(window.gridText(0), QStringLiteral("AVENIDA BETA"));

    // Beyond the last name the grid stays at the end.
    window.key(Qt::Key_Backspace);
    // Z sorts after GAMA, the last of the three names, so the cursor reaches eof while the grid
    // stays on row 2, the last row.
    window.type(QStringLiteral("Z"));
    QVERIFY(window.streets()->eof());
    QCOMPARE(window.grid()->currentIndex().row(), 2);
    QCOMPARE(window.gridText(0), QStringLiteral("RUA GAMA"));

    // Enter in the street field hands focus to the grid without any box.
    window.key(Qt::Key_Return);
    QCOMPARE(window.focusName(), QStringLiteral("GridLogradouros"));
    QVERIFY(boxes.texts().isEmpty());
}

void tst_Cep::arrowsNewSearchAndEscape_data()
{
    DataTestSupport::addBackendRows();
}

void tst_Cep::arrowsNewSearchAndEscape()
{
    TERVANE_SHARED_DATABASE(database, m_streets);
    MessageBoxResponder boxes;
    OPEN_CEP_WINDOW(window, *database);

    // A partial CEP followed by Down switches to street search and Logradouro order; Down from the
    // street field switches back to the CEP field and CEP order.
    window.type(QStringLiteral("2402"));
    window.key(Qt::Key_Down);
    QCOMPARE(window.focusName(), QStringLiteral("edLogradouro"));
    QCOMPARE(window.streets()->orderFields(), QStringList{QStringLiteral("Logradouro")});

    window.type(QStringLiteral("ALFA"));
    window.key(Qt::Key_Down);
    QCOMPARE(window.focusName(), QStringLiteral("edCEP"));
    QCOMPARE(window.streets()->orderFields(), QStringList{QStringLiteral("CEP")});

    // F9 starts a new search: both fields are emptied and focus returns to the CEP field.
    window.key(Qt::Key_F9);
    QCOMPARE(window.focusName(), QStringLiteral("edCEP"));
    QVERIFY(window.find<QLineEdit>("edCEP")->text().isEmpty());
    QVERIFY(window.find<QLineEdit>("edLogradouro")->text().isEmpty());

    // Escape closes the window; isOpen flushes the deferred deletion before checking.
    window.key(Qt::Key_Escape);
    QVERIFY(!window.isOpen());
    QVERIFY(boxes.texts().isEmpty());
}

void tst_Cep::takingAnAddressKeepsNumberAndComplement_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("mode");
    for (const QString &backend : DataTestSupport::backends) {
        // Each backend gets an altered patient and a new, unposted patient being included.
        QTest::addRow("%s: altering", qPrintable(backend)) << backend << int(CurrentPatient::Mode::Altering);
        QTest::addRow("%s: including", qPrintable(backend)) << backend << int(CurrentPatient::Mode::Including);
    }
}

void tst_Cep::takingAnAddressKeepsNumberAndComplement()
{
    QFETCH(int, mode);
    TEST_DATABASE_WITH_STREETS(db);
    // ES differs from the RJ of the street list, so the UF written back is shown to come from this
    // workstation setting and not from the street data.
    QVERIFY(WorkstationSettings::setPostalCodeState(QStringLiteral("ES")));
    CurrentPatient patient(db.database());
    QVERIFY2(patient.start(CurrentPatient::Mode(mode)), qPrintable(patient.error()));
    // Kept so the test can show that taking an address leaves the patient in Edit or Insert
    // instead of posting or cancelling it.
    const TableCursor::State editing = patient.cursor().state();
    MessageBoxResponder boxes;
    OPEN_CEP_WINDOW(window, db.database());

    window.type(QStringLiteral("24220031"));
    // The first Enter searches and moves focus to the grid; the second, on the grid, takes the
    // street and closes the window.
    window.key(Qt::Key_Return);
    QCOMPARE(window.focusName(), QStringLiteral("GridLogradouros"));
    window.key(Qt::Key_Return);

    QVERIFY(boxes.texts().isEmpty());
    QVERIFY(!window.isOpen());
    QCOMPARE(patient.cursor().state(), editing);
    // Street, district, city and UF are replaced, Numero and Complemento stay as in OldAddress,
    // and the CEP comes back punctuated: stored 24220031 is written as 24.220-031.
    const Address expected = {QStringLiteral("AVENIDA BETA"), OldAddress.numero, OldAddress.complemento,
                              QStringLiteral("ICARAÍ"),       QStringLiteral("NITERÓI"), QStringLiteral("ES"),
                              QStringLiteral("24.220-031")};
    QCOMPARE(Address::of(patient.cursor()), expected);
}

void tst_Cep::takingAnAddressIsRefusedWhileNotEditing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("searchWindowOpen");
    // The browsed case keeps the published cursor; the other clears tbClientes, so the window is
    // built with no patient at all.
    for (const QString &backend : DataTestSupport::backends) {
        QTest::addRow("%s: patient browsed", qPrintable(backend)) << backend << true;
        QTest::addRow("%s: no current patient", qPrintable(backend)) << backend << false;
    }
}

void tst_Cep::takingAnAddressIsRefusedWhileNotEditing()
{
    QFETCH(bool, searchWindowOpen);
    TEST_DATABASE_WITH_STREETS(db);
    CurrentPatient patient(db.database());
    QVERIFY2(patient.start(CurrentPatient::Mode::Browsing), qPrintable(patient.error()));
    // Cleared after start so CepWindow gets a null cursor; CurrentPatient's destructor clears it
    // again regardless.
    if (!searchWindowOpen)
        AppContext::instance().setTbClientes(nullptr);
    MessageBoxResponder boxes;
    OPEN_CEP_WINDOW(window, db.database());

    window.type(QStringLiteral("24220031"));
    window.key(Qt::Key_Return);
    // Search, then Enter on the grid tries to take the street; it is refused with a box and the
    // window stays open.
    window.key(Qt::Key_Return);
    QCOMPARE(boxes.texts(), QStringList{NotEditing});
    QVERIFY(window.isOpen());

    QTableView *grid = window.grid();
    const QModelIndex cell = grid->model()->index(0, 1);
    // Clicking a cell is a second way to take the street, refused with the same text, so the box
    // list grows to two.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QCOMPARE(boxes.texts(), (QStringList{NotEditing, NotEditing}));
    QVERIFY(window.isOpen());

    // The patient is untouched: still browsing, with the address exactly as written.
    QCOMPARE(patient.cursor().state(), TableCursor::State::Browse);
    QCOMPARE(Address::of(patient.cursor()), OldAddress);
}

// Expands to a main function that creates the QApplication the windows need and runs every slot.
QTEST_MAIN(tst_Cep)
#include "tst_cep.moc"
