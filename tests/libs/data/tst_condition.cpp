/*
 * Tests that a Condition compiles, through ConditionBuilder over the Pessoas fixture table and a
 * backend dialect, into the expected SQL text and bind values. It also tests that unknown fields
 * and month tests on non-date fields are refused with an error. Last, it runs conditions on empty
 * and missing text values through Query on each backend and checks which rows they select. The
 * compiles_data rows build conditions with the static factories and the && and || operators, and
 * compiles checks each one against the SQLite dialect. blankTextRule inserts three rows and
 * compares the names it finds, in Nome order, with the expected list.
 */
#include "CursorFixture.h"
#include "data/Condition.h"
#include "data/Dialect.h"
#include "data/Query.h"

#include <QtTest>

using namespace Data;

// Registering Condition as a metatype lets it serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Data::Condition)

class tst_Condition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compiles_data();
    void compiles();
    void unknownFieldIsRefused();
    void blankTextRule_data();
    void blankTextRule();
};

void tst_Condition::compiles_data()
{
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("binds");

    // Fields are named in the table's own case, and the expected SQL shows them quoted and
    // lower-cased: Idade becomes "idade".
    const QString nome = QStringLiteral("Nome");
    const QString idade = QStringLiteral("Idade");
    QTest::newRow("equals") << Condition::equals(idade, 30) << "\"idade\" = ?" << QVariantList{30};
    QTest::newRow("not equals") << Condition::notEquals(idade, 30) << "\"idade\" <> ?" << QVariantList{30};
    // Unlike notEquals, differs also matches rows where the field has no value, so an IS NULL
    // branch is added and the pair is wrapped in parentheses.
    QTest::newRow("differs also without a value")
        << Condition::differs(idade, 30) << "(\"idade\" IS NULL OR \"idade\" <> ?)" << QVariantList{30};
    QTest::newRow("less") << Condition::less(idade, 5) << "\"idade\" < ?" << QVariantList{5};
    QTest::newRow("greater or equal") << Condition::greaterOrEqual(idade, 5) << "\"idade\" >= ?" << QVariantList{5};
    // A date is bound as ISO text, so QDate(2001, 2, 3) reaches the statement as the string
    // "2001-02-03".
    QTest::newRow("date stored as text")
        << Condition::equals(QStringLiteral("Nascimento"), QDate(2001, 2, 3)) << "\"nascimento\" = ?"
        << QVariantList{QStringLiteral("2001-02-03")};
    // A null value turns equality into IS NULL and binds nothing.
    QTest::newRow("a null value finds no value")
        << Condition::equals(QStringLiteral("Nascimento"), QDate()) << "\"nascimento\" IS NULL" << QVariantList{};
    QTest::newRow("between") << Condition::between(idade, 1, 9) << "\"idade\" BETWEEN ? AND ?" << QVariantList{1, 9};
    // With the SQLite dialect, monthOf takes the month from the stored date text with strftime and
    // casts it to an integer; the month 4 is bound, not inlined.
    QTest::newRow("month") << Condition::monthOf(QStringLiteral("Nascimento"), 4)
                           << "CAST(strftime('%m', \"nascimento\") AS INTEGER) = ?" << QVariantList{4};
    // Each operand of && is wrapped in parentheses; only the equality binds a value, because
    // isNull binds none.
    QTest::newRow("all of")
        << (Condition::equals(idade, 1) && Condition::isNull(nome)) << "(\"idade\" = ?) AND (\"nome\" IS NULL)"
        << QVariantList{1};
    // || groups from the left, so three terms nest as ((a) OR (b)) OR (c), and the bind values
    // keep source order: 1, then 7.
    QTest::newRow("any of, values in order")
        << (Condition::equals(idade, 1) || Condition::isNotNull(nome) || Condition::less(idade, 7))
        << "((\"idade\" = ?) OR (\"nome\" IS NOT NULL)) OR (\"idade\" < ?)" << QVariantList{1, 7};
    // An empty allOf compiles to an always-true predicate; none() compiles to the always-false
    // one.
    QTest::newRow("all of nothing is every row") << Condition::allOf({}) << "1 = 1" << QVariantList{};
    // The default Condition() inside allOf adds nothing, which leaves one term, and a single term
    // is emitted without parentheses.
    QTest::newRow("one condition needs no parentheses")
        << Condition::allOf({Condition(), Condition::equals(idade, 2)}) << "\"idade\" = ?" << QVariantList{2};
    QTest::newRow("none") << Condition::none() << "1 = 0" << QVariantList{};
    // columnEquals names a stored column directly, so nome_fold appears as given instead of being
    // looked up as a field.
    QTest::newRow("stored column, exact") << Condition::columnEquals(QStringLiteral("nome_fold"), QStringLiteral("ANA"))
                                         << "\"nome_fold\" = ?" << QVariantList{QStringLiteral("ANA")};
    QTest::newRow("stored column, null") << Condition::columnEquals(QStringLiteral("nome"), QVariant())
                                        << "\"nome\" IS NULL" << QVariantList{};
    // With false as the third argument, columnBeyond compiles to <, so the flag picks the
    // direction of the comparison.
    QTest::newRow("stored column, beyond backwards")
        << Condition::columnBeyond(QStringLiteral("nome"), QStringLiteral("B"), false) << "\"nome\" < ?"
        << QVariantList{QStringLiteral("B")};
    // key pairs each column with the value in the same position and joins the equalities with AND.
    QTest::newRow("key of two columns")
        << Condition::key({QStringLiteral("a"), QStringLiteral("b")}, {7, QStringLiteral("x")})
        << "(\"a\" = ?) AND (\"b\" = ?)" << QVariantList{7, QStringLiteral("x")};
}

void tst_Condition::compiles()
{
    QFETCH(Condition, condition);
    QFETCH(QString, sql);
    QFETCH(QVariantList, binds);
    const auto dialect = Dialect::create(AliasSettings::Backend::Sqlite);
    const TableDef table = CursorFixture::pessoas();
    ConditionBuilder builder(table, *dialect);
    // bound already holds one entry, so the last comparison proves that sql() appends its values
    // after existing ones instead of replacing the list.
    QVariantList bound{QStringLiteral("before")};
    QCOMPARE(builder.sql(condition, &bound), sql);
    QVERIFY(builder.error().isEmpty());
    QCOMPARE(bound, QVariantList{QStringLiteral("before")} + binds);
}

void tst_Condition::unknownFieldIsRefused()
{
    const auto dialect = Dialect::create(AliasSettings::Backend::Postgres);
    const TableDef table = CursorFixture::pessoas();
    ConditionBuilder builder(table, *dialect);
    QVariantList bound;
    // The unknown field is in the second operand, yet the whole compile yields an empty string,
    // and the first operand's value 1 is not left in bound either.
    QCOMPARE(builder.sql(Condition::equals(QStringLiteral("Idade"), 1) && Condition::equals(QStringLiteral("Senha"), 2),
                         &bound),
             QString());
    QCOMPARE(builder.error(), QStringLiteral("A tabela Pessoas não tem o campo \"Senha\"."));
    QVERIFY(bound.isEmpty());
    // monthOf is refused for Nome because that field is text, not a date.
    QCOMPARE(builder.sql(Condition::monthOf(QStringLiteral("Nome"), 3), &bound), QString());
    QCOMPARE(builder.error(), QStringLiteral("O campo \"Nome\" não é uma data."));
}

// Rows with Obs and Cidade without value, empty and filled; each condition counted on both backends.
void tst_Condition::blankTextRule_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<QStringList>("names");

    const QString obs = QStringLiteral("Obs");     // a memo
    const QString cidade = QStringLiteral("Cidade"); // an alpha field
    for (const QString &backend : DataTestSupport::backends) {
        // Each row name is prefixed with the backend, and the backend is put in the first column,
        // so every case runs once for each entry of DataTestSupport::backends.
        const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", qPrintable(backend), name) << backend; };
        // QString() and "" select the same rows, so a missing value and an empty text both count
        // as equal to empty.
        row("memo equals empty: no value and empty") << Condition::equals(obs, QString()) << QStringList{"A", "B"};
        row("memo equals empty text") << Condition::equals(obs, QStringLiteral("")) << QStringList{"A", "B"};
        // Comparing to empty with notEquals drops both A (no value) and B (empty text), which
        // leaves only C.
        row("memo not equal empty: filled only") << Condition::notEquals(obs, QString()) << QStringList{"C"};
        row("memo differs from empty: filled only") << Condition::differs(obs, QString()) << QStringList{"C"};
        row("alpha equals empty") << Condition::equals(cidade, QString()) << QStringList{"A", "B"};
        row("alpha not equal empty") << Condition::notEquals(cidade, QString()) << QStringList{"C"};
        row("alpha equals a text") << Condition::equals(cidade, QStringLiteral("Recife")) << QStringList{"C"};
        // notEquals against a real text leaves out A, whose value is missing, because a comparison
        // with NULL is not true; only B remains.
        row("alpha not equal a text leaves no value out")
            << Condition::notEquals(cidade, QStringLiteral("Recife")) << QStringList{"B"};
        // differs brings the missing value back, so A and B both match.
        row("alpha differs from a text, no value too")
            << Condition::differs(cidade, QStringLiteral("Recife")) << QStringList{"A", "B"};
        // isNull tells A apart from B: an empty text is not a missing value here.
        row("alpha is null: no value only") << Condition::isNull(cidade) << QStringList{"A"};
    }
}

void tst_Condition::blankTextRule()
{
    CURSOR_TEST_DATABASE(database);
    QFETCH(Condition, condition);
    QFETCH(QStringList, names);
    const TableDef table = CursorFixture::pessoas();
    QString error;
    // Obs and Cidade: A has no value, B an empty text, C a text.
    QVERIFY2(CursorFixture::insertRows(database.database(), table,
                                       {{{"Nome", "A"}},
                                        {{"Nome", "B"}, {"Obs", ""}, {"Cidade", ""}},
                                        {{"Nome", "C"}, {"Obs", "alergia"}, {"Cidade", "Recife"}}},
                                       &error),
             qPrintable(error));
    Query query(database.database(), table);
    // Ordering by Nome makes the found list comparable, element by element, with the expected
    // names.
    query.where(condition).orderBy({QStringLiteral("Nome")});
    QVERIFY2(query.exec(&error), qPrintable(error));
    QStringList found;
    while (query.next())
        found.append(query.value("Nome").toString());
    QCOMPARE(found, names);
}

QTEST_GUILESS_MAIN(tst_Condition)
#include "tst_condition.moc"
