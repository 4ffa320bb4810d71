/*
 * Tests TableCursor, the windowed, ordered view of one table: opening and positioning, changing
 * the order, exact and nearest searches, filter expressions, master-detail links, walking across
 * row windows, reading rows for a grid, counting, and reading only some fields. The read-only
 * tests share one database per backend that holds sixPeople(), built once by sharedSixPeople and
 * dropped in cleanupTestCase. Tests that write build their own database through
 * CURSOR_TEST_DATABASE. Rows receive Codigo values in insertion order, which the tests rely on
 * (CARLOS is 1, ALMIR is 2, AMANDA is 3). walkForward and walkBackward turn any order into a name
 * list, so one comparison checks a whole order at once.
 */
#include "CursorFixture.h"
#include "data/TableCursor.h"
#include "data/Transaction.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace Data;

using namespace CursorFixture;

namespace {

// Six people; by name: ALMIR, ÁLVARO, AMANDA, Beatriz, CARLOS, ZÉLIA.
QList<QVariantMap> sixPeople()
{
    // Codes follow this order: CARLOS 1, ALMIR 2, AMANDA 3, ÁLVARO 4, Beatriz 5, ZÉLIA 6. ÁLVARO
    // has a null city. AMANDA and ÁLVARO have no birth date, and ALMIR and ZÉLIA share one.
    return {
        pessoa(QStringLiteral("CARLOS"), QStringLiteral("RIO"), 30, true, QDate(1990, 5, 1)),
        pessoa(QStringLiteral("ALMIR"), QStringLiteral("NITERÓI"), 45, false, QDate(2006, 1, 5)),
        pessoa(QStringLiteral("AMANDA"), QStringLiteral("RIO"), 30, true),
        pessoa(QStringLiteral("ÁLVARO"), QString(), 22),
        pessoa(QStringLiteral("Beatriz"), QStringLiteral("SÃO GONÇALO"), 60, true, QDate(1899, 12, 30)),
        pessoa(QStringLiteral("ZÉLIA"), QStringLiteral("RIO"), 30, false, QDate(2006, 1, 5)),
    };
}

// The names from the first row to the end, as a window walks them.
QStringList walkForward(TableCursor &cursor)
{
    QStringList names;
    // A failed step returns a marker list instead of a partial one, so the comparison in the test
    // shows which step failed.
    if (!cursor.first())
        return {QStringLiteral("<first failed>")};
    // After the last row, next() succeeds and sets eof, which ends the loop. A next() that returns
    // false is treated as a failure, not as the end of the table.
    while (!cursor.eof()) {
        names.append(cursor.value(QStringLiteral("Nome")).toString());
        if (!cursor.next())
            return {QStringLiteral("<next failed>")};
    }
    return names;
}

QStringList walkBackward(TableCursor &cursor)
{
    QStringList names;
    if (!cursor.last())
        return {QStringLiteral("<last failed>")};
    while (!cursor.bof()) {
        // The names are prepended while stepping back, so the result is in forward order and can
        // be compared directly with walkForward's list.
        names.prepend(cursor.value(QStringLiteral("Nome")).toString());
        if (!cursor.prior())
            return {QStringLiteral("<prior failed>")};
    }
    return names;
}

// Declared here because openByName, defined first, calls it.
QList<QVariantMap> manyPeople(int count);

// Stores count people "P000", "P001", ... and opens the cursor in name order.
bool openByName(TableCursor &cursor, int count)
{
    QString error;
    if (!insertRows(cursor.database(), pessoas(), manyPeople(count), &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return cursor.setIndexName(QStringLiteral("iNome")) && cursor.open();
}

// n = (i * 7) % count runs over a permutation of 0..count-1 whenever 7 and count share no factor,
// as for 300: every name P000..P299 appears exactly once, in scrambled insertion order. Rows with
// n % 3 == 0 have no date, which is 100 of 300, and ages run over n % 90. Because the names are
// zero-padded to three digits, the row at position i in name order is "P" followed by i.
QList<QVariantMap> manyPeople(int count)
{
    QList<QVariantMap> rows;
    for (int i = 0; i < count; ++i) {
        // Inserted out of name order; every third person has no birth date.
        const int n = (i * 7) % count;
        const QDate birth = n % 3 == 0 ? QDate() : QDate(1950, 1, 1).addDays(n % 40);
        rows.append(pessoa(QStringLiteral("P%1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("RIO"), n % 90,
                           QVariant(), birth));
    }
    return rows;
}

} // namespace

// The read-only tests share one database with the six people per backend.
#define SIX_PEOPLE(name)                                                              \
    QFETCH(QString, backend);                                                         \
    if (backend == QLatin1String("postgres")) {                                       \
        PostgresTestServer server_;                                                   \
        TERVANE_REQUIRE_POSTGRES(server_);                                            \
    }                                                                                 \
    TestDatabase *name = sharedSixPeople(backend);                                    \
    QVERIFY2(name, qPrintable(m_sharedError))

class tst_TableCursor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase();
    void openPositionsOnFirstRow_data() { DataTestSupport::addBackendRows(); }
    void openPositionsOnFirstRow();
    void orderChangeKeepsCurrentRow_data() { DataTestSupport::addBackendRows(); }
    void orderChangeKeepsCurrentRow();
    void findKey_data();
    void findKey();
    void findNearest_data();
    void findNearest();
    void filter_data();
    void filter();
    void refusedFilter_data();
    void refusedFilter();
    void masterLinkFollowsMaster_data() { DataTestSupport::addBackendRows(); }
    void masterLinkFollowsMaster();
    void windowsAcrossBorders_data();
    void windowsAcrossBorders();
    void gridPositions_data() { DataTestSupport::addBackendRows(); }
    void gridPositions();
    void rangeReads_data() { DataTestSupport::addBackendRows(); }
    void rangeReads();
    void countSeesTheSessionsWrites_data() { DataTestSupport::addBackendRows(); }
    void countSeesTheSessionsWrites();
    void fieldsNotReadComeWhenAsked_data() { DataTestSupport::addBackendRows(); }
    void fieldsNotReadComeWhenAsked();
    void editingARowReadInPartKeepsTheRest_data() { DataTestSupport::addBackendRows(); }
    void editingARowReadInPartKeepsTheRest();

private:
    static void addBackendColumn();
    TestDatabase *sharedSixPeople(const QString &backend);

    // Each entry pairs a backend name with its shared database. The list is searched linearly and
    // filled only on a successful build.
    std::vector<std::pair<QString, std::unique_ptr<TestDatabase>>> m_shared;
    QString m_sharedError;
};

void tst_TableCursor::cleanupTestCase()
{
    // The shared databases are destroyed one at a time, in reverse order of creation.
    while (!m_shared.empty())
        m_shared.pop_back();
}

TestDatabase *tst_TableCursor::sharedSixPeople(const QString &backend)
{
    for (const auto &[name, database] : m_shared) {
        if (name == backend)
            return database.get();
    }
    auto database = std::make_unique<TestDatabase>(backend);
    // On failure, m_sharedError holds the reason, nullptr is returned and nothing is cached, so
    // the next test for this backend tries to build the database again.
    if (!database->create(&m_sharedError) || !create(database->database(), &m_sharedError)
        || !insertRows(database->database(), pessoas(), sixPeople(), &m_sharedError))
        return nullptr;
    m_shared.emplace_back(backend, std::move(database));
    return m_shared.back().second.get();
}

// The data functions that add their own columns call this first, because SIX_PEOPLE fetches
// "backend" from every row.
void tst_TableCursor::addBackendColumn()
{
    QTest::addColumn<QString>("backend");
}

void tst_TableCursor::openPositionsOnFirstRow()
{
    // An open cursor on an empty table is at bof and eof together, and its currentIndex is -1.
    CURSOR_TEST_DATABASE(db);
    TableCursor empty(db.database(), pessoas());
    QVERIFY2(empty.open(), qPrintable(empty.lastError().text));
    QVERIFY(empty.isEmpty());
    QVERIFY(empty.eof());
    QVERIFY(empty.bof());
    QCOMPARE(empty.recordCount(), 0);
    QCOMPARE(empty.currentIndex(), -1);
    empty.close();

    QString error;
    QVERIFY2(insertRows(db.database(), pessoas(), sixPeople(), &error), qPrintable(error));
    TableCursor byKey(db.database(), pessoas());
    // With no index named, the order is the primary key, so the first row is CARLOS (code 1).
    // Field names are matched in any case.
    QVERIFY(byKey.open());
    QCOMPARE(byKey.value(QStringLiteral("nome")).toString(), QStringLiteral("CARLOS"));
    QCOMPARE(byKey.value(QStringLiteral("CODIGO")).toInt(), 1);
    QVERIFY(byKey.bof());
    QVERIFY(!byKey.eof());
    QCOMPARE(byKey.recordCount(), 6);

    TableCursor byName(db.database(), pessoas());
    // Index names are matched in any case, but indexName() reports the name as it is declared.
    QVERIFY(byName.setIndexName(QStringLiteral("inome")));
    QVERIFY(byName.open());
    QCOMPARE(byName.value(QStringLiteral("Nome")).toString(), QStringLiteral("ALMIR"));
    QCOMPARE(byName.indexName(), QStringLiteral("iNome"));

    // Catalogue tables by their file name in any case; an unknown table does not open.
    TableCursor catalogued(db.database(), QStringLiteral("SEXO.db"));
    // A catalogue table found by its file name reports tableName() without the extension and in
    // its declared case.
    QVERIFY2(catalogued.open(), qPrintable(catalogued.lastError().text));
    QCOMPARE(catalogued.tableName(), QStringLiteral("Sexo"));
    TableCursor unknown(db.database(), QStringLiteral("Inexistente.DB"));
    QVERIFY(!unknown.open());
    QVERIFY(!unknown.isOpen());
    QCOMPARE(unknown.lastError().kind, DataError::Kind::Engine);
}

void tst_TableCursor::orderChangeKeepsCurrentRow()
{
    CURSOR_TEST_DATABASE(db);
    QString error;
    QVERIFY2(insertRows(db.database(), pessoas(), sixPeople(), &error), qPrintable(error));
    TableCursor cursor(db.database(), pessoas());
    QVERIFY(cursor.setIndexName(QStringLiteral("iNome")));
    QVERIFY(cursor.open());
    // The cursor is placed on AMANDA in name order, so the next steps can check that changing the
    // order keeps this row.
    QVERIFY(cursor.findKey({QStringLiteral("AMANDA")}));

    QSignalSpy moved(&cursor, &TableCursor::currentRowChanged);
    // The field list is matched in any case and ignores the space after the semicolon. It resolves
    // to the index that covers exactly those fields, and the current row stays where it is without
    // emitting currentRowChanged.
    QVERIFY(cursor.setOrderByFields(QStringLiteral("cidade; NOME")));
    QCOMPARE(cursor.indexName(), QStringLiteral("iCidadeNome"));
    QCOMPARE(cursor.orderFields(), (QStringList{QStringLiteral("Cidade"), QStringLiteral("Nome")}));
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), QStringLiteral("AMANDA"));
    QCOMPARE(moved.count(), 0);
    // In city-then-name order, the RIO rows are AMANDA, CARLOS and ZÉLIA, so next() after AMANDA
    // lands on CARLOS.
    QVERIFY(cursor.next());
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), QStringLiteral("CARLOS"));

    // An empty index name goes back to primary-key order while keeping CARLOS (code 1), so next()
    // reaches code 2.
    QVERIFY(cursor.setIndexName(QString()));
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), QStringLiteral("CARLOS"));
    QVERIFY(cursor.orderFields().isEmpty());
    QVERIFY(cursor.next());
    QCOMPARE(cursor.value(QStringLiteral("Codigo")).toInt(), 2);

    // A field list without an index of its own is ordered the same way.
    QVERIFY(cursor.setOrderByFields(QStringLiteral("Idade;Nome")));
    QVERIFY(cursor.indexName().isEmpty());
    // Ages are CARLOS 30, ALMIR 45, AMANDA 30, ÁLVARO 22, Beatriz 60 and ZÉLIA 30. Sorting by age
    // and then name gives ÁLVARO (22), then AMANDA, CARLOS and ZÉLIA (all 30), then ALMIR (45) and
    // Beatriz (60).
    QCOMPARE(walkForward(cursor), (QStringList{QStringLiteral("ÁLVARO"), QStringLiteral("AMANDA"),
                                               QStringLiteral("CARLOS"), QStringLiteral("ZÉLIA"),
                                               QStringLiteral("ALMIR"), QStringLiteral("Beatriz")}));

    // An unknown field or index name fails with an Engine error.
    QVERIFY(!cursor.setOrderByFields(QStringLiteral("Inexistente")));
    QCOMPARE(cursor.lastError().kind, DataError::Kind::Engine);
    QVERIFY(!cursor.setIndexName(QStringLiteral("iNada")));
    QCOMPARE(cursor.lastError().kind, DataError::Kind::Engine);
}

void tst_TableCursor::findKey_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("order");
    QTest::addColumn<QVariantList>("values");
    // An empty order means primary-key order. findKey matches exactly: case and accents count,
    // unlike findNearest. Giving fewer values than fields matches on the leading fields only.
    QTest::addColumn<QString>("expected"); // empty: not found, the cursor stays on the last row

    const QList<std::tuple<const char *, QString, QVariantList, QString>> cases = {
        {"primary key", QString(), {3}, QStringLiteral("AMANDA")},
        {"primary key missing", QString(), {99}, QString()},
        {"name exactly", QStringLiteral("Nome"), {QStringLiteral("Beatriz")}, QStringLiteral("Beatriz")},
        {"name in other case", QStringLiteral("Nome"), {QStringLiteral("BEATRIZ")}, QString()},
        {"name without its accent", QStringLiteral("Nome"), {QStringLiteral("ALVARO")}, QString()},
        {"name with its accent", QStringLiteral("Nome"), {QStringLiteral("ÁLVARO")}, QStringLiteral("ÁLVARO")},
        {"leading field of two", QStringLiteral("Cidade;Nome"), {QStringLiteral("RIO")}, QStringLiteral("AMANDA")},
        {"both fields", QStringLiteral("Cidade;Nome"), {QStringLiteral("RIO"), QStringLiteral("ZÉLIA")},
         QStringLiteral("ZÉLIA")},
        {"date, first of two by key", QStringLiteral("Nascimento"), {QDate(2006, 1, 5)}, QStringLiteral("ALMIR")},
        {"date missing", QStringLiteral("Nascimento"), {QDate(2006, 1, 6)}, QString()},
    };
    for (const QString &backend : DataTestSupport::backends) {
        for (const auto &[name, order, values, expected] : cases)
            QTest::addRow("%s: %s", qPrintable(backend), name) << backend << order << values << expected;
    }
}

void tst_TableCursor::findKey()
{
    QFETCH(QString, order);
    QFETCH(QVariantList, values);
    QFETCH(QString, expected);
    SIX_PEOPLE(db);
    TableCursor cursor(db->database(), pessoas());
    QVERIFY(cursor.setOrderByFields(order));
    QVERIFY(cursor.open());
    // The cursor starts on the last row so that a failed search can be seen to leave it there.
    QVERIFY(cursor.last());
    const QString lastName = cursor.value(QStringLiteral("Nome")).toString();

    QSignalSpy moved(&cursor, &TableCursor::currentRowChanged);
    const bool found = cursor.findKey(values);
    QCOMPARE(cursor.lastError().kind, DataError::Kind::None);
    QCOMPARE(found, !expected.isEmpty());
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), found ? expected : lastName);
    // currentRowChanged fires only when the cursor actually moves. A match on the row it already
    // stands on emits nothing.
    QCOMPARE(moved.count(), found && expected != lastName ? 1 : 0);
}

void tst_TableCursor::findNearest_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("order");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("atEnd");

    // findNearest lands on the first row whose fold is at or after the folded values. "ALMIS" lies
    // after ALMIR and before ALVARO, so it lands on ÁLVARO. "ZZ" lies past every name, so the
    // cursor stays on the last row, ZÉLIA, with eof set.
    const QList<std::tuple<const char *, QString, QVariantList, QString, bool>> cases = {
        {"before every name", QStringLiteral("Nome"), {QStringLiteral("A")}, QStringLiteral("ALMIR"), false},
        {"accent and case ignored", QStringLiteral("Nome"), {QStringLiteral("alv")}, QStringLiteral("ÁLVARO"), false},
        {"between ALMIR and AMANDA", QStringLiteral("Nome"), {QStringLiteral("ALMIS")}, QStringLiteral("ÁLVARO"), false},
        {"unaccented text finds the accented name", QStringLiteral("Nome"), {QStringLiteral("ALVARO")},
         QStringLiteral("ÁLVARO"), false},
        {"lower case", QStringLiteral("Nome"), {QStringLiteral("beat")}, QStringLiteral("Beatriz"), false},
        {"past the end", QStringLiteral("Nome"), {QStringLiteral("ZZ")}, QStringLiteral("ZÉLIA"), true},
        {"two fields", QStringLiteral("Cidade;Nome"), {QStringLiteral("rio"), QStringLiteral("B")},
         QStringLiteral("CARLOS"), false},
        {"date", QStringLiteral("Nascimento"), {QDate(2000, 1, 1)}, QStringLiteral("ALMIR"), false},
        {"number", QStringLiteral("Idade"), {31}, QStringLiteral("ALMIR"), false},
    };
    for (const QString &backend : DataTestSupport::backends) {
        for (const auto &[name, order, values, expected, atEnd] : cases)
            QTest::addRow("%s: %s", qPrintable(backend), name) << backend << order << values << expected << atEnd;
    }
}

void tst_TableCursor::findNearest()
{
    QFETCH(QString, order);
    QFETCH(QVariantList, values);
    QFETCH(QString, expected);
    QFETCH(bool, atEnd);
    SIX_PEOPLE(db);
    TableCursor cursor(db->database(), pessoas());
    QVERIFY(cursor.setOrderByFields(order));
    QVERIFY(cursor.open());
    QVERIFY2(cursor.findNearest(values), qPrintable(cursor.lastError().text));
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), expected);
    QCOMPARE(cursor.eof(), atEnd);
}

void tst_TableCursor::filter_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("expected"); // in name order

    const QString almir = QStringLiteral("ALMIR"), alvaro = QStringLiteral("ÁLVARO"),
                  amanda = QStringLiteral("AMANDA"), beatriz = QStringLiteral("Beatriz"),
                  carlos = QStringLiteral("CARLOS"), zelia = QStringLiteral("ZÉLIA");
    // A logical field alone means it is true. ÁLVARO's null city matches = '' and is the only row
    // left out by <> ''. '05/01/2006' read day first and '1/5/2006' read month first both name 5
    // January 2006. Keywords and field names are accepted in any case.
    const QList<std::tuple<const char *, QString, QStringList>> cases = {
        {"logical field alone", QStringLiteral("Ativo"), {amanda, beatriz, carlos}},
        {"logical equals True", QStringLiteral("Ativo = True"), {amanda, beatriz, carlos}},
        {"logical equals False", QStringLiteral("ativo = false"), {almir, zelia}},
        {"whole number", QStringLiteral("Idade = 30"), {amanda, carlos, zelia}},
        {"different number", QStringLiteral("Idade <> 30"), {almir, alvaro, beatriz}},
        {"text", QStringLiteral("Cidade = 'RIO'"), {amanda, carlos, zelia}},
        {"text with accents", QStringLiteral("Cidade = 'SÃO GONÇALO'"), {beatriz}},
        {"not an empty text", QStringLiteral("Cidade <> ''"), {almir, amanda, beatriz, carlos, zelia}},
        {"empty text", QStringLiteral("Cidade = ''"), {alvaro}},
        {"date day first", QStringLiteral("Nascimento = '05/01/2006'"), {almir, zelia}},
        {"date month first", QStringLiteral("Nascimento = '1/5/2006'"), {almir, zelia}},
        {"zero date", QStringLiteral("Nascimento = '30/12/1899'"), {beatriz}},
        {"two comparisons", QStringLiteral("(Cidade = 'RIO') and (Ativo = True)"), {amanda, carlos}},
        {"keywords in any case", QStringLiteral("(CIDADE <> '') AND (ativo = TRUE)"), {amanda, beatriz, carlos}},
        {"empty expression shows all", QString(), {almir, alvaro, amanda, beatriz, carlos, zelia}},
    };
    for (const QString &backend : DataTestSupport::backends) {
        for (const auto &[name, expression, expected] : cases)
            QTest::addRow("%s: %s", qPrintable(backend), name) << backend << expression << expected;
    }
}

void tst_TableCursor::filter()
{
    QFETCH(QString, expression);
    QFETCH(QStringList, expected);
    SIX_PEOPLE(db);
    TableCursor cursor(db->database(), pessoas());
    QVERIFY(cursor.setIndexName(QStringLiteral("iNome")));
    QVERIFY(cursor.open());
    // setFilter only stores the expression. The row set changes when setFiltered(true) applies it,
    // which is why the count is still 6 here.
    QVERIFY2(cursor.setFilter(expression), qPrintable(cursor.lastError().text));
    QCOMPARE(cursor.recordCount(), 6); // not filtered yet

    QSignalSpy rows(&cursor, &TableCursor::rowsChanged);
    QVERIFY(cursor.setFiltered(true));
    // Applying the filter changes the row set in a single step and emits rowsChanged exactly once.
    QCOMPARE(rows.count(), 1);
    QCOMPARE(cursor.recordCount(), expected.size());
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), expected.first());
    QCOMPARE(walkForward(cursor), expected);
    QCOMPARE(walkBackward(cursor), expected);

    QVERIFY(cursor.setFiltered(false));
    QCOMPARE(cursor.recordCount(), 6);
}

void tst_TableCursor::refusedFilter_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("expression");
    const QList<std::pair<const char *, QString>> cases = {
        {"or is not a form", QStringLiteral("Nome = 'A' or 1=1")},
        {"statement after the text", QStringLiteral("Nome = 'x'; DROP TABLE pessoas")},
        {"comment after the text", QStringLiteral("Nome = 'x' --")},
        {"quote closed early", QStringLiteral("Nome = 'x'' OR ''1''=''1")},
        {"unterminated text", QStringLiteral("Nome = 'x")},
        {"unknown field", QStringLiteral("Inexistente = 1")},
        {"text for a number", QStringLiteral("Idade = 'abc'")},
        {"number for a logical", QStringLiteral("Ativo = 1")},
        {"text field alone", QStringLiteral("Nome")},
        {"other operator", QStringLiteral("Idade > 3")},
        {"three comparisons", QStringLiteral("(Ativo) and (Ativo) and (Ativo)")},
        {"impossible date", QStringLiteral("Nascimento = '31/02/2006'")},
        {"subquery", QStringLiteral("Idade = (SELECT 1)")},
    };
    for (const QString &backend : DataTestSupport::backends) {
        for (const auto &[name, expression] : cases)
            QTest::addRow("%s: %s", qPrintable(backend), name) << backend << expression;
    }
}

void tst_TableCursor::refusedFilter()
{
    QFETCH(QString, expression);
    SIX_PEOPLE(db);
    TableCursor cursor(db->database(), pessoas());
    QVERIFY(cursor.open());
    // A valid filter (Ativo, which keeps 3 rows) is applied first, so the test can check that a
    // refused expression leaves it in place.
    QVERIFY(cursor.setFilter(QStringLiteral("Ativo")));
    QVERIFY(cursor.setFiltered(true));

    // A refusal leaves the previous expression and its filtered rows as they were, and records an
    // Engine error with a text.
    QVERIFY(!cursor.setFilter(expression));
    QCOMPARE(cursor.lastError().kind, DataError::Kind::Engine);
    QVERIFY(!cursor.lastError().text.isEmpty());
    QCOMPARE(cursor.filter(), QStringLiteral("Ativo"));
    QCOMPARE(cursor.recordCount(), 3);

    // A second cursor still sees all 6 rows, so no refused expression changed the stored data.
    TableCursor all(db->database(), pessoas());
    QVERIFY(all.open());
    QCOMPARE(all.recordCount(), 6);
}

void tst_TableCursor::masterLinkFollowsMaster()
{
    CURSOR_TEST_DATABASE(db);
    QString error;
    QVERIFY2(insertRows(db.database(), pessoas(), sixPeople(), &error), qPrintable(error));
    auto item = [](int codigo, const QString &descricao) {
        return QVariantMap{{QStringLiteral("CodPessoa"), codigo}, {QStringLiteral("Descricao"), descricao}};
    };
    // CARLOS (1) has three items, ALMIR (2) one, the others none.
    QVERIFY2(insertRows(db.database(), itens(),
                        {item(1, QStringLiteral("A")), item(2, QStringLiteral("X")), item(1, QStringLiteral("B")),
                         item(1, QStringLiteral("C"))},
                        &error),
             qPrintable(error));

    TableCursor master(db.database(), pessoas());
    QVERIFY(master.setIndexName(QStringLiteral("iNome")));
    QVERIFY(master.open());
    TableCursor detail(db.database(), itens());
    QVERIFY(detail.setIndexName(QStringLiteral("iCodPessoa")));
    QVERIFY(detail.open());
    QCOMPARE(detail.recordCount(), 4);
    // Field names are matched in any case. The link takes effect at once: master stands on ALMIR,
    // the first row by name, so the detail shows only ALMIR's single item.
    QVERIFY(detail.setMasterLink(&master, QStringLiteral("Codigo"), QStringLiteral("codpessoa")));
    QCOMPARE(detail.master(), &master);

    QCOMPARE(detail.recordCount(), 1); // ALMIR
    QCOMPARE(detail.value(QStringLiteral("Descricao")).toString(), QStringLiteral("X"));

    QSignalSpy followed(&detail, &TableCursor::currentRowChanged);
    // Moving the master moves the detail. ÁLVARO has no items, so the detail becomes empty.
    QVERIFY(master.next()); // ÁLVARO
    QVERIFY(followed.count() >= 1);
    QVERIFY(detail.isEmpty());
    QCOMPARE(detail.recordCount(), 0);

    QVERIFY(master.findKey({QStringLiteral("CARLOS")}));
    QCOMPARE(detail.recordCount(), 3);
    // CARLOS's items A, B and C come in that order under iCodPessoa, which first() and last()
    // confirm.
    QCOMPARE(walkForward(detail).size(), 3);
    QVERIFY(detail.first());
    QCOMPARE(detail.value(QStringLiteral("Descricao")).toString(), QStringLiteral("A"));
    QVERIFY(detail.last());
    QCOMPARE(detail.value(QStringLiteral("Descricao")).toString(), QStringLiteral("C"));

    // The filter and the link hold together.
    QVERIFY(detail.setFilter(QStringLiteral("Descricao <> 'B'")));
    QVERIFY(detail.setFiltered(true));
    QCOMPARE(detail.recordCount(), 2);

    // A new detail row does not take the link fields by itself.
    QVERIFY(detail.insert());
    QVERIFY(detail.value(QStringLiteral("CodPessoa")).isNull());
    QVERIFY(detail.cancel());

    // Clearing the link with a null master keeps the filter: 4 items minus B leaves 3.
    QVERIFY(detail.setMasterLink(nullptr, QString(), QString()));
    QCOMPARE(detail.recordCount(), 3); // only the filter remains
}

void tst_TableCursor::windowsAcrossBorders_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("order");
    for (const QString &backend : DataTestSupport::backends) {
        QTest::addRow("%s: by name", qPrintable(backend)) << backend << QStringLiteral("Nome");
        QTest::addRow("%s: by date with blanks", qPrintable(backend)) << backend << QStringLiteral("Nascimento");
        QTest::addRow("%s: by key", qPrintable(backend)) << backend << QString();
    }
}

void tst_TableCursor::windowsAcrossBorders()
{
    QFETCH(QString, order);
    CURSOR_TEST_DATABASE(db);
    // 300 rows span several windows, so walks and searches must cross window borders.
    const int rows = 300; // several windows of rows
    QString error;
    QVERIFY2(insertRows(db.database(), pessoas(), manyPeople(rows), &error), qPrintable(error));
    TableCursor cursor(db.database(), pessoas());
    QVERIFY(cursor.setOrderByFields(order));
    QVERIFY(cursor.open());

    const QStringList forward = walkForward(cursor);
    QCOMPARE(forward.size(), rows);
    // The set size shows that no row is read twice or skipped where two windows meet.
    QCOMPARE(QSet<QString>(forward.begin(), forward.end()).size(), rows);
    QCOMPARE(walkBackward(cursor), forward);

    if (order == QLatin1String("Nome")) {
        QStringList sorted = forward;
        // The names are ASCII and zero-padded, so a plain QString sort agrees with the fold order.
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(forward, sorted);
    } else if (order == QLatin1String("Nascimento")) {
        // The rows without a date come first (every third person), then dates never go back.
        QVERIFY(cursor.first());
        QDate previous;
        int blanks = 0;
        while (!cursor.eof()) {
            const QDate date = cursor.value(QStringLiteral("Nascimento")).toDate();
            if (date.isNull()) {
                QVERIFY2(!previous.isValid(), "a row without a date after a dated one");
                ++blanks;
            } else {
                QVERIFY(!previous.isValid() || previous <= date);
                previous = date;
            }
            QVERIFY(cursor.next());
        }
        // manyPeople leaves every third row without a date, which gives 300 / 3 = 100 blank dates.
        QCOMPARE(blanks, rows / 3);
    }

    // Back and forth over a window border.
    QVERIFY(cursor.first());
    // Seventy steps forward and five back cross into another window and return, ending at position
    // 65.
    for (int i = 0; i < 70; ++i)
        QVERIFY(cursor.next());
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), forward.at(70));
    for (int i = 0; i < 5; ++i)
        QVERIFY(cursor.prior());
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), forward.at(65));
    QVERIFY(cursor.last());
    // next() on the last row succeeds and sets eof while staying on that row, which is why value()
    // still gives the last name.
    QVERIFY(cursor.next());
    QVERIFY(cursor.eof());
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), forward.last());
}

void tst_TableCursor::rangeReads()
{
    CURSOR_TEST_DATABASE(db);
    const int rows = 300;
    TableCursor cursor(db.database(), pessoas());
    QVERIFY(openByName(cursor, rows));
    const QStringList nome{QStringLiteral("Nome")};
    auto names = [](int first, int count) {
        QList<QVariantList> expected;
        for (int i = first; i < first + count; ++i)
            expected.append(QVariantList{QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'))});
        return expected;
    };

    // valuesAt(first, count, fields) returns one value list per row and leaves the current row
    // where it is. A range past the end is shortened (290 + 20 gives 10 rows), and a range
    // starting at the row count is empty.
    QCOMPARE(cursor.valuesAt(200, 60, nome), names(200, 60)); // far from the current row
    QCOMPARE(cursor.valuesAt(40, 100, nome), names(40, 100)); // across the current row's window
    QCOMPARE(cursor.valuesAt(290, 20, nome), names(290, 10)); // fewer at the end
    QVERIFY(cursor.valuesAt(300, 5, nome).isEmpty());
    QCOMPARE(cursor.currentIndex(), 0);

    // A pending new row is read where it sits, the stored rows around it as they are shown.
    QVERIFY(cursor.moveTo(150));
    // The pending row takes position 150, and the stored rows from P150 on move down one place.
    // That is why the range 140..159 shows P140..P149, then P150A, then P150..P158.
    QVERIFY(cursor.insert());
    QVERIFY(cursor.setValue(QStringLiteral("Nome"), QStringLiteral("P150A")));
    QList<QVariantList> expected = names(140, 10) + QList<QVariantList>{{QStringLiteral("P150A")}} + names(150, 9);
    QCOMPARE(cursor.valuesAt(140, 20, nome), expected);
    QCOMPARE(cursor.valuesAt(10, 5, nome), names(10, 5));
    // Cancelling removes the pending row, and the stored rows return to their own positions.
    QVERIFY(cursor.cancel());
    QCOMPARE(cursor.valuesAt(140, 20, nome), names(140, 20));
}

// Row numbers are sampled in the background, where a server counts the rows too; a count asked for
// later still holds what the session wrote meanwhile, in a Transaction as well.
void tst_TableCursor::countSeesTheSessionsWrites()
{
    CURSOR_TEST_DATABASE(db);
    TableCursor sampled(db.database(), pessoas());
    QVERIFY(openByName(sampled, 300));
    TableCursor writer(db.database(), pessoas());
    QVERIFY(writer.open());
    const auto add = [&writer](const QString &name) {
        return writer.insert() && writer.setValue(QStringLiteral("Nome"), name) && writer.post();
    };
    QVERIFY(add(QStringLiteral("NOVA")));
    // The count sampled earlier is refreshed with the row another cursor of the same session has
    // just posted.
    QCOMPARE(sampled.recordCount(), 301);

    TableCursor later(db.database(), pessoas());
    QVERIFY(later.setIndexName(QStringLiteral("iNome")));
    Transaction transaction(db.database());
    QVERIFY(transaction.begin());
    // Opened inside the transaction, the cursor counts a row posted within that same transaction.
    // The rollback then discards that row.
    QVERIFY(later.open());
    QVERIFY(add(QStringLiteral("OUTRA")));
    QCOMPARE(later.recordCount(), 302);
    transaction.rollback();
}

void tst_TableCursor::gridPositions()
{
    CURSOR_TEST_DATABASE(db);
    const int rows = 300;
    TableCursor cursor(db.database(), pessoas());
    QVERIFY(openByName(cursor, rows));
    auto nameAt = [](int i) { return QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')); };

    // rowCount and currentIndex give grid positions in the current order. Since the names are
    // P000..P299, the row at position i holds name i.
    QCOMPARE(cursor.rowCount(), rows);
    QCOMPARE(cursor.currentIndex(), 0);
    QVERIFY(cursor.moveTo(150));
    QCOMPARE(cursor.currentIndex(), 150);
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), nameAt(150));
    QVERIFY(cursor.next());
    QCOMPARE(cursor.currentIndex(), 151);

    // Painting reads other rows and leaves the current one alone.
    QCOMPARE(cursor.valuesAt(10, {QStringLiteral("Nome"), QStringLiteral("Cidade")}),
             (QVariantList{nameAt(10), QStringLiteral("RIO")}));
    QCOMPARE(cursor.valuesAt(299, {QStringLiteral("nome")}), QVariantList{nameAt(299)});
    QVERIFY(cursor.valuesAt(300, {QStringLiteral("Nome")}).isEmpty());
    QCOMPARE(cursor.currentIndex(), 151);
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), nameAt(151));

    // The fold of "p2" is P2, which sorts before P200, so the nearest row is P200 at position 200.
    QVERIFY(cursor.findNearest({QStringLiteral("p2")}));
    QCOMPARE(cursor.currentIndex(), 200);
    QVERIFY(cursor.last());
    QCOMPARE(cursor.currentIndex(), 299);
    // The last valid position is 299, so moving to 300 fails.
    QVERIFY(!cursor.moveTo(300));

    // A pending new row sits at the current place and pushes the rest down.
    QVERIFY(cursor.moveTo(20));
    // The pending insert sits at position 20, and rowCount already includes it (301).
    QVERIFY(cursor.insert());
    QCOMPARE(cursor.rowCount(), rows + 1);
    QCOMPARE(cursor.currentIndex(), 20);
    QVERIFY(cursor.setValue(QStringLiteral("Nome"), QStringLiteral("P020A")));
    QCOMPARE(cursor.valuesAt(20, {QStringLiteral("Nome")}), QVariantList{QStringLiteral("P020A")});
    QCOMPARE(cursor.valuesAt(21, {QStringLiteral("Nome")}), QVariantList{nameAt(20)});
    QVERIFY2(cursor.post(), qPrintable(cursor.lastError().text));
    QCOMPARE(cursor.rowCount(), rows + 1);
    // Once posted, P020A is placed by its name: it sorts after P020, so it ends up at 21, the
    // cursor follows it there, and P021 moves to 22.
    QCOMPARE(cursor.currentIndex(), 21);
    QCOMPARE(cursor.valuesAt(22, {QStringLiteral("Nome")}), QVariantList{nameAt(21)});

    // Deleting P020A keeps position 21, which now holds P021, and brings rowCount back to 300.
    QVERIFY(cursor.deleteRecord());
    QCOMPARE(cursor.rowCount(), rows);
    QCOMPARE(cursor.currentIndex(), 21);
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), nameAt(21));
}

// A cursor that reads only the names gives every other field of a row as one that reads everything,
// in its current row and in the rows a grid asks for, without telling a change it did not see.
void tst_TableCursor::fieldsNotReadComeWhenAsked()
{
    SIX_PEOPLE(db);
    TableCursor whole(db->database(), pessoas());
    TableCursor narrow(db->database(), pessoas());
    // A field list naming Apelido is refused, and the error text names that field.
    QVERIFY(!narrow.setFieldsRead(QStringLiteral("Nome;Apelido")));
    QVERIFY(narrow.lastError().text.contains(QStringLiteral("Apelido")));
    QVERIFY(narrow.setFieldsRead(QStringLiteral("Nome")));
    for (TableCursor *cursor : {&whole, &narrow})
        QVERIFY(cursor->setOrderByFields(QStringLiteral("Nome")) && cursor->open());
    QStringList fields;
    for (const FieldDef &field : pessoas().fields)
        fields.append(field.name);

    // Fields outside the read list are still returned for ranges, and they equal the values a
    // cursor reading every field returns.
    QCOMPARE(narrow.valuesAt(0, 6, fields), whole.valuesAt(0, 6, fields));
    QSignalSpy changed(&narrow, &TableCursor::dataChanged);
    QVERIFY(whole.first() && narrow.first());
    while (!whole.eof()) {
        for (const QString &field : fields)
            QCOMPARE(narrow.value(field), whole.value(field));
        QVERIFY(whole.next() && narrow.next());
    }
    QVERIFY(narrow.eof());
    QVERIFY(narrow.findNearest({QStringLiteral("beat")}));
    QCOMPARE(narrow.value(QStringLiteral("Cidade")).toString(), QStringLiteral("SÃO GONÇALO"));
    QCOMPARE(narrow.value(QStringLiteral("Nascimento")).toDate(), QDate(1899, 12, 30));
    // A refresh that finds no outside change leaves the row as it is and emits no dataChanged.
    QVERIFY(narrow.refresh());
    QCOMPARE(narrow.value(QStringLiteral("Idade")).toInt(), 60);
    QCOMPARE(changed.count(), 0);
}

// Editing a row read in part writes back every field it did not read as it was.
void tst_TableCursor::editingARowReadInPartKeepsTheRest()
{
    CURSOR_TEST_DATABASE(db);
    QString error;
    QVERIFY2(insertRows(db.database(), pessoas(), sixPeople(), &error), qPrintable(error));
    {
        TableCursor narrow(db.database(), pessoas());
        // The narrow cursor reads only Nome, but edit() must make the other fields available, as
        // the Cidade check that follows shows.
        QVERIFY(narrow.setFieldsRead(QStringLiteral("Nome")) && narrow.setOrderByFields(QStringLiteral("Nome")));
        QVERIFY(narrow.open());
        QVERIFY(narrow.findKey({QStringLiteral("CARLOS")}));
        QVERIFY2(narrow.edit(), qPrintable(narrow.lastError().text));
        QCOMPARE(narrow.value(QStringLiteral("Cidade")).toString(), QStringLiteral("RIO"));
        QVERIFY(narrow.setValue(QStringLiteral("Idade"), 31));
        // post() writes the unread fields back unchanged, so Nascimento keeps 1990-05-01.
        QVERIFY2(narrow.post(), qPrintable(narrow.lastError().text));
        QCOMPARE(narrow.value(QStringLiteral("Nascimento")).toDate(), QDate(1990, 5, 1));

        // Another window changes a field this one does not read: a refresh tells it.
        TableCursor other(db.database(), pessoas());
        QVERIFY(other.setOrderByFields(QStringLiteral("Nome")) && other.open());
        QVERIFY(other.findKey({QStringLiteral("CARLOS")}) && other.edit());
        QVERIFY(other.setValue(QStringLiteral("Cidade"), QStringLiteral("NITERÓI")) && other.post());
        QSignalSpy changed(&narrow, &TableCursor::dataChanged);
        QVERIFY(narrow.refresh());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(narrow.value(QStringLiteral("Cidade")).toString(), QStringLiteral("NITERÓI"));
        QVERIFY(other.findKey({QStringLiteral("CARLOS")}) && other.edit());
        // Cidade is put back to RIO so that the final checks see only the Idade edit.
        QVERIFY(other.setValue(QStringLiteral("Cidade"), QStringLiteral("RIO")) && other.post());
    }
    // The narrow and other cursors are out of scope by now. A fresh cursor reading every field
    // confirms that only Idade changed (to 31) and that Cidade, Ativo and Nascimento kept their
    // original values.
    TableCursor whole(db.database(), pessoas());
    QVERIFY(whole.setOrderByFields(QStringLiteral("Nome")) && whole.open());
    QVERIFY(whole.findKey({QStringLiteral("CARLOS")}));
    QCOMPARE(whole.value(QStringLiteral("Idade")).toInt(), 31);
    QCOMPARE(whole.value(QStringLiteral("Cidade")).toString(), QStringLiteral("RIO"));
    QCOMPARE(whole.value(QStringLiteral("Ativo")).toBool(), true);
    QCOMPARE(whole.value(QStringLiteral("Nascimento")).toDate(), QDate(1990, 5, 1));
}

QTEST_GUILESS_MAIN(tst_TableCursor)
#include "tst_tablecursor.moc"
