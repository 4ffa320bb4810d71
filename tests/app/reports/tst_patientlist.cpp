/*
 * Checks the patient list and label reports for each disease choice, tipo 0 to 5, against a shared
 * database of seven named patients, sixty fillers and twelve disease records. insertPatients and
 * insertDiseases run in two separate transactions, the second reading the codes the first
 * produced. codesByName maps names back to codes, so printed rows can be checked code by code.
 * Each test opens a preview through a ScopedModalShow hook that captures the pages, then parses
 * the printed text: listedRows picks the detail lines and totals the summary lines. The last test
 * drops a table in a private database and expects critical boxes and no preview.
 */
#include "support/DataTestSupport.h"
#include "data/Database.h"
#include "kit/MessageBoxes.h"
#include "reportengine/PreviewWindow.h"
#include "reports/PrintProcedure.h"
#include "support/PrintedText.h"
#include "data/Query.h"
#include "reports/UETQPac.h"
#include "reports/UQRPac.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace Kit;
using namespace Data;

using namespace Reports;

namespace {

// Stands for a disease record whose patient code has no patient; listed rows with no name are
// mapped back to it.
const QString Missing = QStringLiteral("<sem paciente>");
// The code written into those records, and mapped to Missing by codesByName; printed, it reads
// 09999.
constexpr int MissingCode = 9999;
// Enough extra patients that the full list of 67 names spills onto a second page, and the labels
// onto three pages of 30.
constexpr int Fillers = 60;

// Patients in the order they are saved (so in patient-code order).
const QStringList Named = {QStringLiteral("MARIA SOUZA"),   QStringLiteral("ÁLVARO PEREIRA"),
                           QStringLiteral("CARLOS LIMA"),   QStringLiteral("BEATRIZ ROCHA"),
                           QStringLiteral("ZÉLIA NUNES"),   QStringLiteral("PEDRO ALVES"),
                           QStringLiteral("ANA COSTA")};

QString filler(int number)
{
    // Two zero-padded digits, as in ZZ PACIENTE 07, so the fillers sort by number and after every
    // named patient.
    return QStringLiteral("ZZ PACIENTE %1").arg(number, 2, 10, QLatin1Char('0'));
}

// Disease records, saved in this order; the diseases of the last three never match a choice exactly.
const QList<std::pair<QString, QString>> Diseases = {
    {QStringLiteral("DIABETES"), QStringLiteral("ZÉLIA NUNES")},
    {QStringLiteral("DIABETES"), QStringLiteral("ÁLVARO PEREIRA")},
    {QStringLiteral("DIABETES"), QStringLiteral("ZÉLIA NUNES")},
    {QStringLiteral("DIABETES"), Missing},
    {QStringLiteral("HIPERTENSÃO"), QStringLiteral("CARLOS LIMA")},
    {QStringLiteral("HIPERTENSÃO"), QStringLiteral("MARIA SOUZA")},
    {QStringLiteral("HIPERLIPIDEMIA (COLESTEROL ALTO)"), QStringLiteral("BEATRIZ ROCHA")},
    {QStringLiteral("OUTRA"), QStringLiteral("ANA COSTA")},
    {QStringLiteral("OUTRA"), QStringLiteral("PEDRO ALVES")},
    {QStringLiteral("OUTRAS"), QStringLiteral("MARIA SOUZA")},
    {QStringLiteral("diabetes"), QStringLiteral("CARLOS LIMA")},
    {QStringLiteral("Outra"), QStringLiteral("BEATRIZ ROCHA")},
};

QHash<QString, int> codesByName(Database &database)
{
    QHash<QString, int> codes;
    // Reads every patient row and keys its code by name; a failed query leaves only the Missing
    // entry.
    Query query(database, QStringLiteral("Clientes"));
    if (query.exec())
        while (query.next())
            codes.insert(query.value(QStringLiteral("Cliente")).toString(), query.value(QStringLiteral("CodCliente")).toInt());
    codes.insert(Missing, MissingCode);
    return codes;
}

bool insertPatients(Database &database, QString *error)
{
    QStringList names = Named;
    for (int number = 1; number <= Fillers; ++number)
        names.append(filler(number));
    for (const QString &name : names) {
        // Tel1 is 2610- plus the name's first letter, a prefix listedRows uses to spot a row with
        // no name cell. The state is RJ while disease records say SP, so the labels show which of
        // the two gets printed.
        const QVariantMap row{{QStringLiteral("Cliente"), name},
                              {QStringLiteral("Tel1"), QString(QStringLiteral("2610-") + name.left(1))},
                              {QStringLiteral("Tel2"), QStringLiteral("9999-0000")},
                              {QStringLiteral("DataCadastro"), QVariant(QDate(2024, 3, 5))},
                              {QStringLiteral("Endereco"), QStringLiteral("RUA DAS FLORES")},
                              {QStringLiteral("Numero"), QStringLiteral("12")},
                              {QStringLiteral("Bairro"), QStringLiteral("ICARAÍ")},
                              {QStringLiteral("Cidade"), QStringLiteral("NITERÓI")},
                              {QStringLiteral("UF"), QStringLiteral("RJ")},
                              {QStringLiteral("CEP"), QStringLiteral("24.220-000")}};
        // Stops at the first failed insert; inTransaction then rolls back.
        if (!database.insertRow(QStringLiteral("Clientes"), row, error))
            return false;
    }
    return true;
}

// Reads the patients' codes, so it runs after their transaction.
bool insertDiseases(Database &database, QString *error)
{
    // Codes are read once, and Missing gets MissingCode.
    const QHash<QString, int> codes = codesByName(database);
    for (const auto &[disease, name] : Diseases) {
        // Every name in Diseases is either in Named or Missing, so each lookup finds a code.
        const QVariantMap row{{QStringLiteral("CodCliente"), QVariant(codes.value(name))},
                              {QStringLiteral("Doenca"), QVariant(disease)},
                              {QStringLiteral("DataDoenca"), QVariant(QDate(2025, 1, 10))},
                              {QStringLiteral("UF"), QStringLiteral("SP")}};
        if (!database.insertRow(QStringLiteral("Doencas"), row, error))
            return false;
    }
    return true;
}

// A commit per row would wait for the disk each time.
bool inTransaction(Database &database, QString *error, bool (*insert)(Database &, QString *))
{
    QSqlDatabase connection = database.connection();
    // If no transaction can be started, nothing is inserted and the connection's error is
    // reported.
    if (!connection.transaction()) {
        *error = connection.lastError().text();
        return false;
    }
    // Commits only after every insert has succeeded.
    if (insert(database, error) && connection.commit())
        return true;
    // A failed insert keeps its own message; only a failed commit takes the connection's error.
    if (error->isEmpty())
        *error = connection.lastError().text();
    connection.rollback();
    return false;
}

bool fill(Database &database, QString *error)
{
    // Patients come first and are committed, since insertDiseases reads their codes; && skips the
    // diseases if the patients failed.
    return inTransaction(database, error, insertPatients) && inTransaction(database, error, insertDiseases);
}

// One detail row as printed: the code text and the name, which is empty for a deleted patient.
struct Listed
{
    QString code;
    QString name;
};

// The detail lines of the list, page after page: the lines that start with a patient code.
QList<Listed> listedRows(const PageStore &pages)
{
    // A cell of five or more digits: codes print zero-padded to five, so 3 prints as 00003 and
    // 9999 as 09999.
    static const QRegularExpression code(QStringLiteral("^\\d{5,}$"));
    QList<Listed> rows;
    for (const Page &page : pages.pages()) {
        for (const QStringList &line : PrintedText::lines(page)) {
            if (!line.isEmpty() && code.match(line.first()).hasMatch()) {
                // A deleted patient's row prints its code alone.
                const QString name = line.value(1);
                // When the second cell is the 2610- phone, no name was printed and the name is
                // left empty.
                rows.append({line.first(), name.startsWith(QLatin1String("2610-")) ? QString() : name});
            }
        }
    }
    return rows;
}

QStringList totals(const PageStore &pages)
{
    QStringList found;
    for (const Page &page : pages.pages())
        found += PrintedText::plain(page).filter(QStringLiteral("Total de pacientes listados: "));
    return found;
}

} // namespace

class TestPatientList : public QObject
{
    Q_OBJECT
private:
    SharedTestDatabases m_databases{fill};

    // Shared by both report tests: for each backend, one row per disease choice with its title and
    // the expected names.
    static void addSelectionRows()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("names");

        // Name order puts ÁLVARO before ANA, so the accented letter sorts as its plain one, and
        // the ZZ fillers come last.
        QStringList everybody = {QStringLiteral("ÁLVARO PEREIRA"), QStringLiteral("ANA COSTA"),
                                 QStringLiteral("BEATRIZ ROCHA"),  QStringLiteral("CARLOS LIMA"),
                                 QStringLiteral("MARIA SOUZA"),    QStringLiteral("PEDRO ALVES"),
                                 QStringLiteral("ZÉLIA NUNES")};
        for (int number = 1; number <= Fillers; ++number)
            everybody.append(filler(number));

        // Tipo 0 is in name order, the others in patient-code order. Diabetes gives ÁLVARO (saved
        // second), then ZÉLIA twice for her two records, then Missing at 9999. Lowercase diabetes
        // and mixed-case Outra never match, and tipo 5 matches OUTRA but not OUTRAS.
        const struct
        {
            const char *name;
            int tipo;
            const char *title;
            QStringList names;
        } selections[] = {
            {"Todas, in name order over two pages", 0, "TODOS", everybody},
            {"Diabetes, in code order with a repeated patient and a deleted one", 1, "DIABETES",
             {QStringLiteral("ÁLVARO PEREIRA"), QStringLiteral("ZÉLIA NUNES"), QStringLiteral("ZÉLIA NUNES"), Missing}},
            {"Hipertensão", 2, "HIPERTENSÃO", {QStringLiteral("MARIA SOUZA"), QStringLiteral("CARLOS LIMA")}},
            {"Hiperlipidemia", 3, "HIPERLIPIDEMIA (COLESTEROL ALTO)", {QStringLiteral("BEATRIZ ROCHA")}},
            {"Ácido úrico, nobody", 4, "ÁCIDO ÚRICO (GOTA)", {}},
            {"Outras selects OUTRA only", 5, "OUTRAS", {QStringLiteral("PEDRO ALVES"), QStringLiteral("ANA COSTA")}},
        };
        for (const QString &backend : DataTestSupport::backends) {
            for (const auto &selection : selections) {
                QTest::addRow("%s: %s", qPrintable(backend), selection.name)
                    << backend << selection.tipo << QString::fromUtf8(selection.title) << selection.names;
            }
        }
    }

private Q_SLOTS:
    void listShowsTheSelectionAndItsTotal_data() { addSelectionRows(); }
    void listShowsTheSelectionAndItsTotal()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        QFETCH(int, tipo);
        QFETCH(QString, title);
        QFETCH(QStringList, names);
        const QHash<QString, int> codes = codesByName(*database);

        TFormQRPac list(*database, tipo);
        PrintProcedure::PageTotal TotalPaginas;
        PageStore shown;
        bool previewed = false;
        {
            // The hook runs when the preview opens; it records that it ran, keeps the pages and
            // checks that the caption is the default one.
            const PrintProcedure::ScopedModalShow show([&](PreviewWindow &preview) {
                previewed = true;
                shown = preview.pageStore();
                QCOMPARE(preview.windowTitle(), QString::fromUtf8(PreviewWindow::DefaultCaption));
            });
            // The returned total is empty when nothing could be previewed, which the last test
            // relies on.
            TotalPaginas = list.preview(nullptr);
        }
        QVERIFY(previewed);
        QVERIFY(TotalPaginas);
        // The returned page total must equal the number of pages actually shown.
        QCOMPARE(int(*TotalPaginas), shown.pageCount());
        QVERIFY(shown.pageCount() >= 1);
        QVERIFY(PrintedText::plain(shown.page(0)).contains(QStringLiteral("Relação de pacientes cadastrados :: ") + title));

        const QList<Listed> rows = listedRows(shown);
        QStringList listedNames;
        for (const Listed &row : rows) {
            // An empty name stands for Missing, so that row's code must be 09999.
            listedNames.append(row.name.isEmpty() ? Missing : row.name);
            const QString expectedName = listedNames.last();
            QCOMPARE(row.code, QStringLiteral("%1").arg(codes.value(expectedName), 5, 10, QLatin1Char('0')));
        }
        QCOMPARE(listedNames, names);
        // Exactly one total line across all pages, for the number of rows listed, duplicates and
        // Missing included.
        QCOMPARE(totals(shown), QStringList{TFormQRPac::resumo(names.size())});
        // Worked example of the summary: 37 becomes 00037.
        QCOMPARE(TFormQRPac::resumo(37), QStringLiteral("Total de pacientes listados: 00037"));
        // 67 rows take two list pages.
        if (tipo == 0)
            QCOMPARE(shown.pageCount(), 2);
    }

    void labelsFollowTheSelection_data() { addSelectionRows(); }
    void labelsFollowTheSelection()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        QFETCH(int, tipo);
        QFETCH(QString, title);
        QFETCH(QStringList, names);

        TFormETQPac labels(*database, tipo);
        PrintProcedure::PageTotal TotalPaginas;
        PageStore shown;
        QString caption;
        {
            const PrintProcedure::ScopedModalShow show([&](PreviewWindow &preview) {
                shown = preview.pageStore();
                caption = preview.windowTitle();
            });
            TotalPaginas = labels.preview(nullptr);
        }
        const QString labelTitle = QStringLiteral("Impressão de etiquetas :: ")
                                   + (tipo == 0 ? QStringLiteral("TODAS AS DOENÇAS") : title);
        QCOMPARE(caption, labelTitle);
        QCOMPARE(shown.title, labelTitle);
        QVERIFY(TotalPaginas);
        QCOMPARE(int(*TotalPaginas), shown.pageCount());
        // Thirty labels a page, rounded up: 67 names give 3 pages, 4 names give 1 and none give 0.
        QCOMPARE(shown.pageCount(), (names.size() + 29) / 30);

        QStringList labelled;
        QStringList states;
        for (const Page &page : shown.pages()) {
            const QStringList printed = PrintedText::plain(page);
            for (const QString &name : names) {
                // Each patient is counted once, in the order of names; Missing has no name to
                // print.
                if (name != Missing && printed.contains(name) && !labelled.contains(name))
                    labelled.append(name);
            }
            // A patient's empty city and state leave the hyphen alone, with or without its blanks.
            for (const QString &line : printed) {
                // Lines with a spaced hyphen are the city-state lines, such as NITERÓI - RJ, one
                // per label.
                if (line.contains(QLatin1String(" - ")) || line.trimmed() == QLatin1String("-"))
                    states.append(line);
            }
        }
        QStringList distinct = names;
        distinct.removeDuplicates();
        distinct.removeAll(Missing);
        QCOMPARE(labelled, distinct);
        // One label per row; the patient's own state, never the one of the disease record.
        QCOMPARE(states.size(), names.size());
        // Patients were saved with RJ and disease records with SP, so an SP ending would mean the
        // record's state was printed.
        for (const QString &state : std::as_const(states))
            QVERIFY2(!state.endsWith(QLatin1String("SP")), qPrintable(state));
        // The Missing row has no patient, so its label's state line is only the hyphen.
        if (names.contains(Missing))
            QVERIFY(std::any_of(states.cbegin(), states.cend(),
                                [](const QString &state) { return state.trimmed() == QLatin1String("-"); }));
    }

    void unreadableSelectionIsToldAndNothingShown_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("tipos");
        for (const QString &backend : DataTestSupport::backends) {
            // Dropping the disease table breaks tipo 1; dropping the patient table breaks tipos 0
            // and 5.
            QTest::addRow("%s: no disease table", qPrintable(backend)) << backend << "doencas" << QList<int>{1};
            QTest::addRow("%s: no patient table", qPrintable(backend)) << backend << "clientes" << QList<int>{0, 5};
        }
    }
    void unreadableSelectionIsToldAndNothingShown()
    {
        // A private database, since this test drops a table.
        TERVANE_TEST_DATABASE(test);
        QFETCH(QString, table);
        QFETCH(QList<int>, tipos);
        QString error;
        QVERIFY2(test.database().insertRow(QStringLiteral("Doencas"),
                                           {{QStringLiteral("CodCliente"), 1}, {QStringLiteral("Doenca"), QStringLiteral("OUTRA")}},
                                           &error),
                 qPrintable(error));
        QSqlQuery drop(test.database().connection());
        TERVANE_VERIFY_SQL(drop, exec(QStringLiteral("DROP TABLE \"%1\"").arg(table)));

        MessageBoxResponder boxes;
        int previews = 0;
        // Counts previews for the whole loop; none may open.
        const PrintProcedure::ScopedModalShow show([&](PreviewWindow &) { ++previews; });
        for (int tipo : tipos) {
            // Both reports return an empty total when their selection cannot be read.
            QVERIFY(!TFormQRPac(test.database(), tipo).preview(nullptr));
            QVERIFY(!TFormETQPac(test.database(), tipo).preview(nullptr));
        }
        QCOMPARE(previews, 0);
        // One critical box per report call, so two per tipo.
        QCOMPARE(boxes.boxes().size(), 2 * tipos.size());
        for (const MessageBoxRequest &box : boxes.boxes()) {
            QCOMPARE(box.icon, QMessageBox::Critical);
            QVERIFY(!box.text.isEmpty());
        }
    }
};

QTEST_MAIN(TestPatientList)
#include "tst_patientlist.moc"
