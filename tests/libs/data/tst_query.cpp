/*
 * Checks that Query turns Conditions and sort orders into the right rows on every test backend,
 * and that values come back with their proper types. The read-only tests share one database per
 * backend, filled once by fill() with the six patient rows from patientRows(). The tests that
 * write build their own database. Each test walks its results with codes(), which drains the query
 * by reading the Codigo column. Other tests check that a walk survives other statements and writes
 * made while it runs, that a read the server cuts off reports an error, and that bad field or
 * table names are refused by name.
 */
#include "support/DataTestSupport.h"
#include "data/Dialect.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/TableCursor.h"

#include <QDate>
#include <QSqlError>
#include <QTime>
#include <QtTest>

using namespace Data;

namespace {

// Name holding a quote, a statement separator and a comment marker; it is stored as row 4 and must
// round-trip as plain data.
const QString Injection = QStringLiteral("O'BRIEN'); DROP TABLE \"tstpaciente\"; --");

// Patient table used by every test here: an auto-numbered key, one field of each type, and an
// index on Nome.
TableDef patients()
{
    TableDef table;
    table.name = QStringLiteral("TstPaciente");
    table.fields = {{QStringLiteral("Codigo"), FieldType::AutoInc},
                    {QStringLiteral("Nome"), FieldType::Alpha, 40},
                    {QStringLiteral("Nascimento"), FieldType::Date},
                    {QStringLiteral("Ativo"), FieldType::Logical},
                    {QStringLiteral("Peso"), FieldType::Number},
                    {QStringLiteral("Visitas"), FieldType::Short},
                    {QStringLiteral("Hora"), FieldType::Time},
                    {QStringLiteral("Obs"), FieldType::Memo}};
    table.primaryKey = {QStringLiteral("Codigo")};
    table.indexes = {{QStringLiteral("iNome"), {QStringLiteral("Nome")}, false}};
    return table;
}

// Codes 1..6 in this order.
QList<QVariantMap> patientRows()
{
    // Builds a row from the five fields that vary; Codigo is left out so the database numbers the
    // rows, and Hora is never set.
    const auto row = [](const QVariant &nome, const QVariant &nascimento, const QVariant &ativo,
                        const QVariant &peso, const QVariant &visitas) {
        return QVariantMap{{QStringLiteral("Nome"), nome},
                           {QStringLiteral("Nascimento"), nascimento},
                           {QStringLiteral("Ativo"), ativo},
                           {QStringLiteral("Peso"), peso},
                           {QStringLiteral("Visitas"), visitas}};
    };
    // Only the first has a note; the second's is an empty text.
    QVariantMap first = row(QStringLiteral("BEATRIZ"), QDate(1980, 5, 10), true, 60.5, 3);
    // Row 1 is the only row whose Obs has text, which the blank/filled condition cases rely on.
    first.insert(QStringLiteral("Obs"), QStringLiteral("ALERGIA"));
    QVariantMap second = row(QStringLiteral("álvaro"), QDate(1975, 12, 1), false, 80.0, 0);
    // Row 2 stores an empty string where rows 3 to 6 leave Obs unset, so the cases show both count
    // as blank.
    second.insert(QStringLiteral("Obs"), QStringLiteral(""));
    // Row 3 leaves date, logical, number and short unset, which gives the null cases their single
    // match. Rows 2 and 6 differ only in accent and case (álvaro/ALVARO), which the sort tests
    // need.
    return {
        first,
        second,
        row(QStringLiteral("ANTÔNIO"), QVariant(), QVariant(), QVariant(), QVariant()),
        row(Injection, QDate(1990, 5, 31), true, 72.25, 1),
        row(QStringLiteral("ÂNGELA"), QDate(2000, 1, 15), true, 55.0, 7),
        row(QStringLiteral("ALVARO"), QDate(1899, 12, 30), false, 90.0, 2),
    };
}

// A lookup table and a log table for the reads and writes a report makes while it walks rows.
TableDef doctors()
{
    TableDef table;
    table.name = QStringLiteral("TstMedico");
    table.fields = {{QStringLiteral("Codigo"), FieldType::Long}, {QStringLiteral("Nome"), FieldType::Alpha, 40}};
    table.primaryKey = {QStringLiteral("Codigo")};
    return table;
}

// Has no primary key; rows are only appended to it during the walk and counted afterwards.
TableDef visitLog()
{
    TableDef table;
    table.name = QStringLiteral("TstVisita");
    table.fields = {{QStringLiteral("Paciente"), FieldType::Long}, {QStringLiteral("Medico"), FieldType::Alpha, 40}};
    return table;
}

// One condition case: a row label, the condition, and the Codigo values it must select, in
// ascending order.
struct ConditionCase
{
    const char *name;
    Condition condition;
    QList<int> codes;
};

// Rebuilt on each call, so the data function and the test find the same case by its index.
QList<ConditionCase> conditionCases()
{
    using C = Condition;
    const QString nome = QStringLiteral("Nome");
    const QString nascimento = QStringLiteral("Nascimento");
    const QString peso = QStringLiteral("Peso");
    return {
        {"equals text", C::equals(nome, QStringLiteral("BEATRIZ")), {1}},
        {"equals text is exact", C::equals(nome, QStringLiteral("ALVARO")), {6}},
        {"equals a value holding SQL", C::equals(nome, Injection), {4}},
        {"quote trick is data", C::equals(nome, QStringLiteral("x' OR '1'='1")), {}},
        {"equals no date means empty", C::equals(nascimento, QDate()), {3}},
        {"equals no text means blank", C::equals(QStringLiteral("Obs"), QString()), {2, 3, 4, 5, 6}},
        {"equals empty text means blank", C::equals(QStringLiteral("Obs"), QStringLiteral("")), {2, 3, 4, 5, 6}},
        {"not equals no text means filled", C::notEquals(QStringLiteral("Obs"), QString()), {1}},
        {"not equals empty text means filled", C::notEquals(QStringLiteral("Obs"), QStringLiteral("")), {1}},
        {"not equals logical skips empty", C::notEquals(QStringLiteral("Ativo"), true), {2, 6}},
        {"less number", C::less(peso, 60.5), {5}},
        {"less or equal number", C::lessOrEqual(peso, 60.5), {1, 5}},
        {"greater date", C::greater(nascimento, QDate(1980, 5, 10)), {4, 5}},
        {"greater or equal date", C::greaterOrEqual(nascimento, QDate(1980, 5, 10)), {1, 4, 5}},
        {"greater short", C::greater(QStringLiteral("Visitas"), 2), {1, 5}},
        {"is null", C::isNull(nascimento), {3}},
        {"is not null", C::isNotNull(peso), {1, 2, 4, 5, 6}},
        {"between dates", C::between(nascimento, QDate(1899, 12, 30), QDate(1980, 5, 10)), {1, 2, 6}},
        {"month of May", C::monthOf(nascimento, 5), {1, 4}},
        {"month of December", C::monthOf(nascimento, 12), {2, 6}},
        {"month without birthdays", C::monthOf(nascimento, 7), {}},
        {"and", C::equals(QStringLiteral("Ativo"), true) && C::monthOf(nascimento, 5), {1, 4}},
        {"or", C::equals(nome, QStringLiteral("ÂNGELA")) || C::greater(peso, 75.0), {2, 5, 6}},
        {"all of nothing", C::allOf({}), {1, 2, 3, 4, 5, 6}},
    };
}

}

class TestQuery : public QObject
{
    Q_OBJECT

    static bool fill(Database &database, QString *error)
    {
        // Fill function for the shared databases: creates the patient table and inserts the six
        // rows, stopping at the first failure with its message in error.
        if (!Schema::createTables(database, {patients()}, error))
            return false;
        for (const QVariantMap &row : patientRows()) {
            if (!Schema::insertRow(database, patients(), row, error))
                return false;
        }
        return true;
    }

    // The read-only tests share one filled database per backend.
    SharedTestDatabases m_filled{&TestQuery::fill};

    // Reads every remaining row and collects its Codigo; the query is exhausted afterwards.
    static QList<int> codes(Query &query)
    {
        QList<int> result;
        while (query.next())
            result.append(query.value(QStringLiteral("Codigo")).toInt());
        return result;
    }

private Q_SLOTS:
    // One row per backend and case; the case is passed by index and looked up again in
    // conditions().
    void conditions_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("caseIndex");
        QTest::addColumn<QList<int>>("expected");
        for (const QString &backend : DataTestSupport::backends) {
            const QList<ConditionCase> cases = conditionCases();
            for (qsizetype i = 0; i < cases.size(); ++i)
                QTest::addRow("%s: %s", qPrintable(backend), cases.at(i).name) << backend << int(i) << cases.at(i).codes;
        }
    }
    void conditions()
    {
        QFETCH(int, caseIndex);
        QFETCH(QList<int>, expected);
        TERVANE_SHARED_DATABASE(database, m_filled);

        Query query(*database, patients());
        // Sorting by Codigo makes the result order match the expected lists, which are in
        // ascending order.
        query.where(conditionCases().at(caseIndex).condition).orderBy({QStringLiteral("Codigo")});
        QString error;
        QVERIFY2(query.exec(&error), qPrintable(error));
        QCOMPARE(codes(query), expected);
        // count() must agree with the number of rows the walk returned for the same condition.
        QCOMPARE(query.count(&error), expected.size());

        Query all(*database, patients());
        // A fresh Query with no condition counts all six rows, showing the shared database still
        // holds every row.
        QCOMPARE(all.count(&error), patientRows().size());
    }

    void orderFoldsAccentsAndCase_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<QList<int>>("expected");
        for (const QString &backend : DataTestSupport::backends) {
            // Equal folded names keep the key order in both directions.
            QTest::addRow("%s: ascending", qPrintable(backend)) << backend << Qt::AscendingOrder << QList<int>{2, 6, 5, 3, 1, 4};
            // Descending reverses the names but keeps 2 before 6, because the tie is still ordered
            // by key.
            QTest::addRow("%s: descending", qPrintable(backend)) << backend << Qt::DescendingOrder << QList<int>{4, 1, 3, 5, 2, 6};
        }
    }
    void orderFoldsAccentsAndCase()
    {
        QFETCH(Qt::SortOrder, order);
        QFETCH(QList<int>, expected);
        TERVANE_SHARED_DATABASE(database, m_filled);
        Query query(*database, patients());
        // The field is named in lower case, so field names in orderBy are matched without regard
        // to case.
        query.orderBy({QStringLiteral("nome")}, order);
        QString error;
        QVERIFY2(query.exec(&error), qPrintable(error));
        QCOMPARE(codes(query), expected);
    }

    void emptyValuesSortFirst_data() { DataTestSupport::addBackendRows(); }
    void emptyValuesSortFirst()
    {
        TERVANE_SHARED_DATABASE(database, m_filled);
        Query query(*database, patients());
        // The result is in birth date order with the unset date (row 3) first, so the second
        // orderBy adds a second sort key rather than replacing the first.
        query.orderBy({QStringLiteral("Nascimento")}).orderBy({QStringLiteral("Nome")}, Qt::DescendingOrder);
        QString error;
        QVERIFY2(query.exec(&error), qPrintable(error));
        QCOMPARE(codes(query), (QList<int>{3, 6, 2, 1, 4, 5}));
    }

    void valuesComeBackTyped_data() { DataTestSupport::addBackendRows(); }
    // Uses its own database, because it inserts rows and expects the first auto-numbered key to be
    // 1.
    void valuesComeBackTyped()
    {
        TERVANE_TEST_DATABASE(db);
        QString error;
        QVERIFY2(Schema::createTables(db.database(), {patients()}, &error), qPrintable(error));
        // The values cover quotes of both kinds, accents, the smallest 16-bit short, a fractional
        // weight and a line break in the memo.
        const QVariantMap row{{QStringLiteral("Nome"), QStringLiteral("JOSÉ \"ZÉ\" D'ÁVILA")},
                              {QStringLiteral("Nascimento"), QDate(1899, 12, 30)},
                              {QStringLiteral("Ativo"), false},
                              {QStringLiteral("Peso"), 70.125},
                              {QStringLiteral("Visitas"), -32768},
                              {QStringLiteral("Hora"), QTime(14, 5, 9)},
                              {QStringLiteral("Obs"), QStringLiteral("linha 1\nlinha 2")}};
        QVERIFY2(Schema::insertRow(db.database(), patients(), row, &error), qPrintable(error));
        // An empty map gives a row whose fields are all null apart from the auto-numbered key.
        QVERIFY2(Schema::insertRow(db.database(), patients(), {}, &error), qPrintable(error));

        Query query(db.database(), patients());
        query.orderBy({QStringLiteral("Codigo")});
        QVERIFY2(query.exec(&error), qPrintable(error));
        QVERIFY(query.next());
        QVariantMap expected = row;
        // The first auto-numbered key is expected to be 1, and values() must then equal the
        // inserted map plus that key.
        expected.insert(QStringLiteral("Codigo"), 1);
        QCOMPARE(query.values(), expected);
        // Field names are matched without regard to case here too, and dates and logicals keep
        // their own types.
        QCOMPARE(query.value(QStringLiteral("nascimento")).typeId(), QMetaType::QDate);
        QCOMPARE(query.value(QStringLiteral("ATIVO")).typeId(), QMetaType::Bool);
        // A field the table does not have gives an invalid QVariant, not a null one.
        QVERIFY(!query.value(QStringLiteral("Sobrenome")).isValid());

        QVERIFY(query.next());
        for (const QString &field : {QStringLiteral("Nome"), QStringLiteral("Nascimento"), QStringLiteral("Ativo"),
                                     QStringLiteral("Peso"), QStringLiteral("Visitas"), QStringLiteral("Hora")}) {
            const QVariant value = query.value(field);
            // An unset field must be a null value of the field's own type, not an invalid
            // QVariant.
            QVERIFY2(value.isValid() && value.isNull(), qPrintable(field));
            // The type is the one Dialect::metaType gives for the field's declared FieldType.
            QCOMPARE(value.metaType(), Dialect::metaType(patients().field(field)->type));
        }
        QVERIFY(!query.next());
    }

    // A report looks rows of other tables up and writes while it walks; none of that may cut the walk short.
    void otherStatementsDuringAWalk_data() { DataTestSupport::addBackendRows(); }
    void otherStatementsDuringAWalk()
    {
        // Visitas is set to i % Doctors, so each patient's doctor key is in 0..6 and every key has
        // a doctor row.
        constexpr int Rows = 300;
        constexpr int Doctors = 7;
        TERVANE_TEST_DATABASE(db);
        Database &database = db.database();
        QString error;
        QVERIFY2(Schema::createTables(database, {patients(), doctors(), visitLog()}, &error), qPrintable(error));
        QSqlDatabase connection = database.connection();
        // All 307 setup inserts go in one explicit transaction on the session connection.
        QVERIFY(connection.transaction());
        for (int i = 1; i <= Rows; ++i) {
            QVERIFY2(Schema::insertRow(database, patients(),
                                       {{QStringLiteral("Nome"), QStringLiteral("PACIENTE %1").arg(i)},
                                        {QStringLiteral("Visitas"), i % Doctors}},
                                       &error),
                     qPrintable(error));
        }
        for (int i = 0; i < Doctors; ++i) {
            QVERIFY2(Schema::insertRow(database, doctors(),
                                       {{QStringLiteral("Codigo"), i}, {QStringLiteral("Nome"), QStringLiteral("DR %1").arg(i)}},
                                       &error),
                     qPrintable(error));
        }
        QVERIFY(connection.commit());

        // Opened before the walk, so the lookups inside the loop reuse this cursor.
        TableCursor lookup(database, doctors());
        QVERIFY2(lookup.open(), qPrintable(lookup.lastError().text));
        // Snapshot of the connection names before any Query runs; the next check measures what a
        // walk leaves behind.
        const QStringList connections = QSqlDatabase::connectionNames();
        {
            // This query goes out of scope after one row, so its walk is stopped early.
            Query stopped(database, patients());
            QVERIFY2(stopped.exec(&error), qPrintable(error));
            QVERIFY(stopped.next());
        }
        // A walk stopped half-way leaves at most its read connection behind, kept for the next listing.
        const QStringList afterStopped = QSqlDatabase::connectionNames();
        QVERIFY(afterStopped.size() <= connections.size() + 1);
        Query query(database, patients());
        query.orderBy({QStringLiteral("Codigo")});
        QVERIFY2(query.exec(&error), qPrintable(error));
        QList<int> walked;
        while (query.next()) {
            const int code = query.value(QStringLiteral("Codigo")).toInt();
            walked.append(code);
            // A keyed lookup on another table in the middle of the walk; with i % 7 as the key,
            // patient 9 finds DR 2.
            QVERIFY(lookup.findKey({query.value(QStringLiteral("Visitas"))}));
            const QString doctor = lookup.value(QStringLiteral("Nome")).toString();
            QCOMPARE(doctor, QStringLiteral("DR %1").arg(code % Doctors));
            // A write made while the walk is still open; the loop then checks that the walk's
            // current row still reads correctly.
            QVERIFY2(Schema::insertRow(database, visitLog(),
                                       {{QStringLiteral("Paciente"), code}, {QStringLiteral("Medico"), doctor}}, &error),
                     qPrintable(error));
            QCOMPARE(query.value(QStringLiteral("Nome")).toString(), QStringLiteral("PACIENTE %1").arg(code));
        }
        // The loop ending must mean the rows ran out, not that an error stopped the walk.
        QVERIFY2(query.lastError().isEmpty(), qPrintable(query.lastError()));
        QList<int> expected;
        for (int i = 1; i <= Rows; ++i)
            expected.append(i);
        QCOMPARE(walked, expected);
        // The full walk opens no connection beyond those present after the stopped walk.
        QCOMPARE(QSqlDatabase::connectionNames(), afterStopped);
        // One log row was written for each patient walked.
        QCOMPARE(Query(database, visitLog()).count(&error), Rows);
    }

    // A walk that the server cuts short ends with the reason, never as if the rows had run out.
    void aBrokenReadIsAnError_data()
    {
        QTest::addColumn<QString>("backend");
        // Runs only on PostgreSQL, because it ends the server process with pg_terminate_backend.
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }
    void aBrokenReadIsAnError()
    {
        // Far more than the socket buffers hold, so most rows are still on the server when it goes.
        constexpr int Rows = 32;
        // 1 << 20 is 1,048,576 characters per row, so the 32 rows hold about 32 MiB of memo text.
        const QString memo(1 << 20, QLatin1Char('x'));
        TERVANE_TEST_DATABASE(db);
        Database &database = db.database();
        QString error;
        QVERIFY2(Schema::createTables(database, {patients()}, &error), qPrintable(error));
        for (int i = 0; i < Rows; ++i)
            QVERIFY2(Schema::insertRow(database, patients(), {{QStringLiteral("Obs"), memo}}, &error), qPrintable(error));

        Query query(database, patients());
        query.orderBy({QStringLiteral("Codigo")});
        QVERIFY2(query.exec(&error), qPrintable(error));
        // One row is read before the server connection is ended, so the walk has started.
        QVERIFY(query.next());
        // The query's own connection is the only other one on this database; it is gone when this returns.
        QSqlQuery end(database.connection());
        // Ends every other backend on this database and waits up to 10000 ms for each to go; that
        // includes the query's read connection but not this session's own connection.
        TERVANE_VERIFY_SQL(end, exec(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                                    "WHERE datname = current_database() AND pid <> pg_backend_pid()")));
        QVERIFY(end.next() && end.value(0).toBool());
        // Counts the row already read above.
        int read = 1;
        while (query.next())
            ++read;
        // The walk must stop early with an error set, and next() must keep returning false
        // afterwards.
        QVERIFY(read < Rows);
        QVERIFY(!query.lastError().isEmpty());
        QVERIFY(!query.next());
    }

    void badRequestsAreRefused_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("orderField");
        QTest::addColumn<QString>("conditionField");
        QTest::addColumn<bool>("monthOf");
        QTest::addColumn<QString>("named");
        for (const QString &backend : DataTestSupport::backends) {
            // Latin-1 bytes for the printf-style row names.
            const QByteArray b = backend.toLatin1();
            QTest::addRow("%s: unknown field in the condition", b.constData())
                << backend << QString() << QString() << QStringLiteral("Nome\" OR 1=1 --") << false << QStringLiteral("Nome\" OR 1=1 --");
            QTest::addRow("%s: unknown field in the order", b.constData())
                << backend << QString() << QStringLiteral("Nome DESC") << QString() << false << QStringLiteral("Nome DESC");
            QTest::addRow("%s: month of a text field", b.constData())
                << backend << QString() << QString() << QStringLiteral("Nome") << true << QStringLiteral("Nome");
            QTest::addRow("%s: unknown table", b.constData())
                << backend << QStringLiteral("Inexistente") << QString() << QString() << false << QStringLiteral("Inexistente");
        }
    }
    void badRequestsAreRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, orderField);
        QFETCH(QString, conditionField);
        QFETCH(bool, monthOf);
        QFETCH(QString, named);
        TERVANE_SHARED_DATABASE(database, m_filled);

        // An empty table column uses the patient TableDef; otherwise the Query is built from a
        // table name, which must be looked up.
        std::unique_ptr<Query> query = table.isEmpty() ? std::make_unique<Query>(*database, patients())
                                                       : std::make_unique<Query>(*database, table);
        if (!orderField.isEmpty())
            query->orderBy({orderField});
        if (!conditionField.isEmpty())
            query->where(monthOf ? Condition::monthOf(conditionField, 1) : Condition::equals(conditionField, 1));
        QString error;
        QVERIFY(!query->exec(&error));
        QVERIFY2(error.contains(named), qPrintable(error));
        QCOMPARE(query->lastError(), error);
        QVERIFY(!query->next());
        // After a refused exec, next() returns false and count() returns -1.
        QCOMPARE(query->count(), -1);
    }
};

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
