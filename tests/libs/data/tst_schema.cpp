/*
 * Tests the schema layer against the database backends: folding text for comparison, choosing the
 * physical columns an index orders by, creating tables, inserting rows, and how sorting and
 * uniqueness behave on each backend. people() and notices() build the two table definitions that
 * every test passes to Schema::createTables and Schema::insertRow; people() has a primary key and
 * notices() has none. The SQL-level checks read physical names, which are the lowercase forms of
 * the logical names (Nome becomes nome, TstPessoas becomes tstpessoas), and they quote them as the
 * schema does.
 */
#include "support/DataTestSupport.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/SchemaNames.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace Data;

namespace {

// Codigo is the primary key, and only Nome and CPF are indexed (iCPF is unique). This is why nome
// and cpf are the only columns that gain tv_k_ companion columns, while apelido and cidade get
// none.
TableDef people()
{
    TableDef table;
    table.name = QStringLiteral("TstPessoas");
    table.fields = {{QStringLiteral("Codigo"), FieldType::Long},
                    {QStringLiteral("Nome"), FieldType::Alpha, 30},
                    {QStringLiteral("Apelido"), FieldType::Alpha, 10},
                    {QStringLiteral("CPF"), FieldType::Alpha, 11},
                    {QStringLiteral("Cidade"), FieldType::Alpha, 20}};
    table.primaryKey = {QStringLiteral("Codigo")};
    table.indexes = {{QStringLiteral("iNome"), {QStringLiteral("Nome")}, false},
                     {QStringLiteral("iCPF"), {QStringLiteral("CPF")}, true}};
    return table;
}

// No primary key is declared here, so createTables adds the hidden tv_id column, and orderColumns
// closes every order of this table with it.
TableDef notices()
{
    TableDef table;
    table.name = QStringLiteral("TstAvisos");
    table.fields = {{QStringLiteral("Data"), FieldType::Date}, {QStringLiteral("Texto"), FieldType::Memo}};
    table.indexes = {{QStringLiteral("iData"), {QStringLiteral("Data")}, false}};
    return table;
}

// Returns the physical column names of a table, read from the driver's record for it. A table the
// connection does not know gives an empty record, and so an empty list.
QStringList columnsOf(Database &database, const QString &table)
{
    const QSqlRecord record = database.connection().record(table);
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    // Sorted so that the comparisons do not depend on the order in which a backend reports its
    // columns.
    names.sort();
    return names;
}

}

class TestSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // fold drops diacritics and uppercases. A precomposed letter and its decomposed form (a base
    // letter plus a combining acute) fold alike, punctuation and digits pass through unchanged,
    // and a null string folds to a null string.
    void foldIgnoresAccentsAndCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("capitals with acute") << QStringLiteral("ÁLVARO") << QStringLiteral("ALVARO");
        QTest::newRow("small letters") << QStringLiteral("álvaro") << QStringLiteral("ALVARO");
        QTest::newRow("cedilla and tilde") << QStringLiteral("Conceição") << QStringLiteral("CONCEICAO");
        QTest::newRow("circumflex, diaeresis, grave") << QStringLiteral("Ângela Müller à") << QStringLiteral("ANGELA MULLER A");
        QTest::newRow("already decomposed") << QStringLiteral("Jose\u0301") << QStringLiteral("JOSE");
        QTest::newRow("punctuation and digits stay") << QStringLiteral("d'Ávila-2") << QStringLiteral("D'AVILA-2");
        QTest::newRow("empty") << QString() << QString();
    }
    void foldIgnoresAccentsAndCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(TextFold::fold(text), folded);
    }

    void physicalNames_data()
    {
        QTest::addColumn<QStringList>("indexFields");
        QTest::addColumn<QStringList>("orderColumns");
        // Nome is an indexed text field, so its order reads its fold companion tv_k_nome and then
        // ends with the key column codigo, which makes the order total. The lookup is
        // case-insensitive: CODIGO alone gives only codigo, because the key already closes the
        // order.
        QTest::newRow("text field orders by its fold, key last")
            << QStringList{QStringLiteral("Nome")} << QStringList{QStringLiteral("tv_k_nome"), QStringLiteral("codigo")};
        QTest::newRow("key alone") << QStringList{QStringLiteral("CODIGO")} << QStringList{QStringLiteral("codigo")};
        // Cidade has no index and so no fold companion, so it orders by its own column. Nome still
        // uses tv_k_nome, and codigo is still appended last.
        QTest::newRow("unindexed text orders by itself")
            << QStringList{QStringLiteral("Cidade"), QStringLiteral("Nome")}
            << QStringList{QStringLiteral("cidade"), QStringLiteral("tv_k_nome"), QStringLiteral("codigo")};
    }
    void physicalNames()
    {
        QFETCH(QStringList, indexFields);
        QFETCH(QStringList, orderColumns);
        QCOMPARE(SchemaNames::orderColumns(people(), indexFields), orderColumns);
        // notices() has no primary key, so the closing column is the hidden tv_id.
        QCOMPARE(SchemaNames::orderColumns(notices(), {QStringLiteral("Data")}),
                 (QStringList{QStringLiteral("data"), QStringLiteral("tv_id")}));
    }

    void tablesHaveTheirColumns_data() { DataTestSupport::addBackendRows(); }
    // The logical table names TstPessoas and TstAvisos are looked up here by their lowercase
    // physical names.
    void tablesHaveTheirColumns()
    {
        TERVANE_TEST_DATABASE(db);
        QString error;
        QVERIFY2(Schema::createTables(db.database(), {people(), notices()}, &error), qPrintable(error));
        QCOMPARE(columnsOf(db.database(), QStringLiteral("tstpessoas")),
                 (QStringList{QStringLiteral("apelido"), QStringLiteral("cidade"), QStringLiteral("codigo"),
                              QStringLiteral("cpf"), QStringLiteral("nome"), QStringLiteral("tv_k_cpf"),
                              QStringLiteral("tv_k_nome")}));
        QCOMPARE(columnsOf(db.database(), QStringLiteral("tstavisos")),
                 (QStringList{QStringLiteral("data"), QStringLiteral("texto"), QStringLiteral("tv_id")}));
    }

    void hiddenKeysAreNeverReused_data() { DataTestSupport::addBackendRows(); }
    // The hidden key keeps counting past deleted rows. Two inserts get tv_id 1 and 2; after row 2
    // is deleted, the next insert gets 3 and not 2, so the remaining keys are {1, 3}.
    void hiddenKeysAreNeverReused()
    {
        TERVANE_TEST_DATABASE(db);
        QString error;
        QVERIFY2(Schema::createTables(db.database(), {notices()}, &error), qPrintable(error));
        const QVariantMap row{{QStringLiteral("Texto"), QStringLiteral("aviso")}};
        QVERIFY2(Schema::insertRow(db.database(), notices(), row, &error), qPrintable(error));
        QVERIFY2(Schema::insertRow(db.database(), notices(), row, &error), qPrintable(error));
        QSqlQuery query(db.database().connection());
        // The row deleted is the one holding the highest key, which is the one a reused counter
        // would hand out again.
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("DELETE FROM \"tstavisos\" WHERE \"tv_id\" = 2")));
        QVERIFY2(Schema::insertRow(db.database(), notices(), row, &error), qPrintable(error));
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("SELECT \"tv_id\" FROM \"tstavisos\" ORDER BY \"tv_id\"")));
        QList<int> keys;
        while (query.next())
            keys.append(query.value(0).toInt());
        QCOMPARE(keys, (QList<int>{1, 3}));
    }

    void uniqueIndexComparesExactValues_data() { DataTestSupport::addBackendRows(); }
    // The unique iCPF index compares the stored CPF column, not its tv_k_cpf fold. Because of
    // this, "ab" and "AB" can both be stored even though they fold to the same text.
    void uniqueIndexComparesExactValues()
    {
        TERVANE_TEST_DATABASE(db);
        QString error;
        QVERIFY2(Schema::createTables(db.database(), {people()}, &error), qPrintable(error));
        const auto person = [](int code, const QString &cpf) {
            return QVariantMap{{QStringLiteral("Codigo"), code}, {QStringLiteral("CPF"), cpf}};
        };
        QVERIFY2(Schema::insertRow(db.database(), people(), person(1, QStringLiteral("ab")), &error), qPrintable(error));
        QVERIFY2(Schema::insertRow(db.database(), people(), person(2, QStringLiteral("AB")), &error), qPrintable(error));
        // Rows 3 and 4 leave CPF unset. Both are accepted, so several rows without a value do not
        // collide in the unique index.
        QVERIFY2(Schema::insertRow(db.database(), people(), {{QStringLiteral("Codigo"), 3}}, &error), qPrintable(error));
        QVERIFY2(Schema::insertRow(db.database(), people(), {{QStringLiteral("Codigo"), 4}}, &error), qPrintable(error));

        QSqlQuery duplicate(db.database().connection());
        // This is a raw insert that goes around Schema::insertRow. The second "AB" is refused by
        // the database itself, and the dialect must classify the error as a key violation.
        duplicate.prepare(QStringLiteral("INSERT INTO \"tstpessoas\" (\"codigo\", \"cpf\") VALUES (?, ?)"));
        duplicate.addBindValue(5);
        duplicate.addBindValue(QStringLiteral("AB"));
        QVERIFY(!duplicate.exec());
        QVERIFY2(db.database().dialect().isKeyViolation(duplicate.lastError()), qPrintable(duplicate.lastError().text()));

        QSqlQuery missingKey(db.database().connection());
        // Leaving out the key column also fails, but the dialect must not report that failure as a
        // key violation, so callers can tell the two causes apart.
        QVERIFY(!missingKey.exec(QStringLiteral("INSERT INTO \"tstpessoas\" (\"cpf\") VALUES ('x')")));
        QVERIFY(!db.database().dialect().isKeyViolation(missingKey.lastError()));
    }

    // Orders read the fold companions; both backends must give this very sequence.
    void foldOrderIsTheSameOnEveryBackend_data() { DataTestSupport::addBackendRows(); }
    // Rows are sorted by the fold companion first and then by codigo. "A B" < "A-B" < "AB" follows
    // the character codes of the folded text: space (32), then hyphen (45), then B (66). Names
    // that fold alike keep their key order, for example ÉDSON (code 2) before edson (3) and IRIS
    // (5) before íris (6). Çábado folds to CABADO, which sorts before CABO.
    void foldOrderIsTheSameOnEveryBackend()
    {
        TERVANE_TEST_DATABASE(db);
        QString error;
        QVERIFY2(Schema::createTables(db.database(), {people()}, &error), qPrintable(error));
        const QStringList names{QStringLiteral("Zélia"),  QStringLiteral("ÉDSON"),  QStringLiteral("edson"),
                                QStringLiteral("Ítalo"),  QStringLiteral("IRIS"),   QStringLiteral("íris"),
                                QStringLiteral("A B"),    QStringLiteral("AB"),     QStringLiteral("A-B"),
                                QStringLiteral("Çábado"), QStringLiteral("CABO"),   QStringLiteral("Ana"),
                                QStringLiteral("ÂNGELA"), QStringLiteral("zeca"),   QStringLiteral("Ágata")};
        for (int i = 0; i < names.size(); ++i) {
            // Codigo is i + 1, so a row's code is its position in names, and that position decides
            // ties between equal folds.
            QVERIFY2(Schema::insertRow(db.database(), people(),
                                       {{QStringLiteral("Codigo"), i + 1}, {QStringLiteral("Nome"), names.at(i)}}, &error),
                     qPrintable(error));
        }
        QStringList order;
        // The ORDER BY is built from the same columns that orderColumns returns for iNome
        // (tv_k_nome, then codigo), quoted the way the schema quotes them.
        for (const QString &column : SchemaNames::orderColumns(people(), {QStringLiteral("Nome")}))
            order.append(SchemaNames::quoted(column));
        QSqlQuery query(db.database().connection());
        TERVANE_VERIFY_SQL(query, exec(QStringLiteral("SELECT \"nome\" FROM \"tstpessoas\" ORDER BY %1")
                                           .arg(order.join(QLatin1String(", ")))));
        QStringList sorted;
        while (query.next())
            sorted.append(query.value(0).toString());
        QCOMPARE(sorted, (QStringList{QStringLiteral("A B"), QStringLiteral("A-B"), QStringLiteral("AB"),
                                      QStringLiteral("Ágata"), QStringLiteral("Ana"), QStringLiteral("ÂNGELA"),
                                      QStringLiteral("Çábado"), QStringLiteral("CABO"), QStringLiteral("ÉDSON"),
                                      QStringLiteral("edson"), QStringLiteral("IRIS"), QStringLiteral("íris"),
                                      QStringLiteral("Ítalo"), QStringLiteral("zeca"), QStringLiteral("Zélia")}));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
