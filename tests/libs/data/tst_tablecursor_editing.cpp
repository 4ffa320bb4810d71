/*
 * Exercises TableCursor editing on each backend: insert, edit, post, cancel and delete, with the
 * posted row moving to its place in the order. It also covers record locks between two cursors on
 * one Database or on a second one from openAnother, a table lock, refresh after another session's
 * posts, key violations, and the per-type conversion rules of setValue. Most tests get a database
 * from CURSOR_TEST_DATABASE and seed it with fourPeople. fieldRules instead goes through
 * SHARED_DATABASE, reusing one database per backend held in m_shared until cleanupTestCase.
 */
#include "CursorFixture.h"
#include "data/TableCursor.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Data;

using namespace CursorFixture;

namespace {

// These are the error texts the cursor reports for a record lock and a table lock; the tests
// compare them exactly.
const QString RecordLocked = QStringLiteral("Registro bloqueado por outro usuário.");
const QString TableLocked = QStringLiteral("Tabela bloqueada por outro usuário.");

// Inserted in this order, so CARLOS, ALMIR, AMANDA and Beatriz get codes 1 to 4; the fifth insert
// gets 5, and findKey({1}) reaches CARLOS. In iNome order they read ALMIR, AMANDA, Beatriz,
// CARLOS, so the mixed-case Beatriz sorts among the upper-case names.
QList<QVariantMap> fourPeople()
{
    return {
        pessoa(QStringLiteral("CARLOS"), QStringLiteral("RIO"), 30, true),
        pessoa(QStringLiteral("ALMIR"), QStringLiteral("NITERÓI"), 45, false),
        pessoa(QStringLiteral("AMANDA"), QStringLiteral("RIO"), 30, true),
        pessoa(QStringLiteral("Beatriz"), QStringLiteral("MACAÉ"), 60),
    };
}

// Stores the four people and opens the cursor on them in name order.
bool openFourByName(Database &database, TableCursor &cursor)
{
    // If the insert fails, the error is printed and false is returned before the cursor is
    // touched. The index is set before open, so the cursor opens in name order on ALMIR.
    QString error;
    if (!insertRows(database, pessoas(), fourPeople(), &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return cursor.setIndexName(QStringLiteral("iNome")) && cursor.open();
}

QString nome(const TableCursor &cursor)
{
    return cursor.value(QStringLiteral("Nome")).toString();
}

} // namespace

// Tests that only add rows of their own share one database per backend.
#define SHARED_DATABASE(name)                                                         \
    QFETCH(QString, backend);                                                         \
    if (backend == QLatin1String("postgres")) {                                       \
        PostgresTestServer server_;                                                   \
        TERVANE_REQUIRE_POSTGRES(server_);                                            \
    }                                                                                 \
    TestDatabase *name = sharedDatabase(backend);                                     \
    QVERIFY2(name, qPrintable(m_sharedError))

class tst_TableCursorEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase();
    void insertPostAssignsNumberAndPlacesRow_data() { DataTestSupport::addBackendRows(); }
    void insertPostAssignsNumberAndPlacesRow();
    void insertIntoTableWithHiddenKey_data() { DataTestSupport::addBackendRows(); }
    void insertIntoTableWithHiddenKey();
    void editTakesRecordLock_data();
    void editTakesRecordLock();
    void editPostMovesRowToItsPlace_data() { DataTestSupport::addBackendRows(); }
    void editPostMovesRowToItsPlace();
    void editInPlaceKeepsItsNeighbours_data() { DataTestSupport::addBackendRows(); }
    void editInPlaceKeepsItsNeighbours();
    void cancelRestoresValues_data() { DataTestSupport::addBackendRows(); }
    void cancelRestoresValues();
    void deleteMovesOn_data() { DataTestSupport::addBackendRows(); }
    void deleteMovesOn();
    void refreshShowsOtherSessionsPosts_data() { DataTestSupport::addBackendRows(); }
    void refreshShowsOtherSessionsPosts();
    void keyViolationKeepsInsert_data() { DataTestSupport::addBackendRows(); }
    void keyViolationKeepsInsert();
    void tableLockStopsOtherWriters_data() { DataTestSupport::addBackendRows(); }
    void tableLockStopsOtherWriters();
    void fieldRules_data();
    void fieldRules();
    void setValueOnlyWhileEditing_data() { DataTestSupport::addBackendRows(); }
    void setValueOnlyWhileEditing();

private:
    // Finds or makes the database for one backend. SHARED_DATABASE calls it; for postgres it first
    // runs TERVANE_REQUIRE_POSTGRES against a local PostgresTestServer, and it fails the test with
    // m_sharedError when this returns null.
    TestDatabase *sharedDatabase(const QString &backend);

    // Owns each shared database, paired with the backend name it was made for.
    std::vector<std::pair<QString, std::unique_ptr<TestDatabase>>> m_shared;
    QString m_sharedError;
};

void tst_TableCursorEditing::cleanupTestCase()
{
    // Popping from the back destroys the databases in reverse order of creation, while the test
    // object is still alive.
    while (!m_shared.empty())
        m_shared.pop_back();
}

TestDatabase *tst_TableCursorEditing::sharedDatabase(const QString &backend)
{
    for (const auto &[name, database] : m_shared) {
        if (name == backend)
            return database.get();
    }
    auto database = std::make_unique<TestDatabase>(backend);
    // On failure nothing is stored, so the next row for that backend tries again, and
    // m_sharedError keeps the reason.
    if (!database->create(&m_sharedError) || !create(database->database(), &m_sharedError))
        return nullptr;
    m_shared.emplace_back(backend, std::move(database));
    return m_shared.back().second.get();
}

void tst_TableCursorEditing::insertPostAssignsNumberAndPlacesRow()
{
    CURSOR_TEST_DATABASE(db);
    TableCursor cursor(db.database(), pessoas());
    QVERIFY(openFourByName(db.database(), cursor));
    // The insert begins on CARLOS, the last name, so finding the new row elsewhere afterwards
    // shows that the post moved it.
    QVERIFY(cursor.findKey({QStringLiteral("CARLOS")}));
    QCOMPARE(cursor.recordCount(), 4);

    // stateChanged should fire twice, into Insert and back to Browse, and afterPost once for the
    // single post.
    QSignalSpy states(&cursor, &TableCursor::stateChanged);
    QSignalSpy posted(&cursor, &TableCursor::afterPost);
    QVERIFY(cursor.insert());
    QCOMPARE(cursor.state(), TableCursor::State::Insert);
    QVERIFY(cursor.value(QStringLiteral("Codigo")).isNull());
    QVERIFY(cursor.value(QStringLiteral("Nascimento")).toDate().isNull());
    QVERIFY(cursor.value(QStringLiteral("Ativo")).isNull());
    // A lower-case field name is accepted here, so setValue is expected to match field names
    // regardless of case.
    QVERIFY(cursor.setValue(QStringLiteral("nome"), QStringLiteral("ANTÔNIO")));
    QVERIFY2(cursor.post(), qPrintable(cursor.lastError().text));

    QCOMPARE(cursor.state(), TableCursor::State::Browse);
    QCOMPARE(states.count(), 2);
    QCOMPARE(posted.count(), 1);
    QCOMPARE(nome(cursor), QStringLiteral("ANTÔNIO"));
    // The new code follows the four seeded ones. ANTÔNIO sorts between AMANDA and Beatriz, so the
    // cursor sits there and not on CARLOS.
    QCOMPARE(cursor.value(QStringLiteral("Codigo")).toInt(), 5);
    QCOMPARE(cursor.recordCount(), 5);
    // At its place in the name order, not where the insert began.
    QVERIFY(cursor.prior());
    QCOMPARE(nome(cursor), QStringLiteral("AMANDA"));
    QVERIFY(cursor.next());
    QVERIFY(cursor.next());
    QCOMPARE(nome(cursor), QStringLiteral("Beatriz"));

    QVERIFY(cursor.insert());
    QVERIFY(cursor.setValue(QStringLiteral("Nome"), QStringLiteral("ZECA")));
    QVERIFY(cursor.post());
    QCOMPARE(cursor.value(QStringLiteral("Codigo")).toInt(), 6);
    QCOMPARE(cursor.recordCount(), 6);
}

void tst_TableCursorEditing::insertIntoTableWithHiddenKey()
{
    CURSOR_TEST_DATABASE(db);
    TableCursor cursor(db.database(), itens());
    QVERIFY(cursor.open());
    // itens starts empty here. After each post the cursor stays on the row just written, which the
    // Descricao check confirms.
    QVERIFY(cursor.isEmpty());
    for (const QString &descricao : {QStringLiteral("PRIMEIRO"), QStringLiteral("SEGUNDO")}) {
        QVERIFY(cursor.insert());
        QVERIFY(cursor.setValue(QStringLiteral("CodPessoa"), 7));
        QVERIFY(cursor.setValue(QStringLiteral("Descricao"), descricao));
        QVERIFY2(cursor.post(), qPrintable(cursor.lastError().text));
        QCOMPARE(cursor.value(QStringLiteral("Descricao")).toString(), descricao);
    }
    QCOMPARE(cursor.recordCount(), 2);
    QVERIFY(cursor.first());
    QCOMPARE(cursor.value(QStringLiteral("Descricao")).toString(), QStringLiteral("PRIMEIRO"));

    // Rows without a key of their own can still be edited one at a time.
    QVERIFY(cursor.edit());
    QVERIFY(cursor.setValue(QStringLiteral("Descricao"), QStringLiteral("ALTERADO")));
    QVERIFY(cursor.post());
    QVERIFY(cursor.next());
    QCOMPARE(cursor.value(QStringLiteral("Descricao")).toString(), QStringLiteral("SEGUNDO"));
}

void tst_TableCursorEditing::editTakesRecordLock_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("otherSession");
    for (const QString &backend : DataTestSupport::backends) {
        QTest::addRow("%s: another window", qPrintable(backend)) << backend << false;
        QTest::addRow("%s: another workstation", qPrintable(backend)) << backend << true;
    }
}

void tst_TableCursorEditing::editTakesRecordLock()
{
    // otherSession chooses the second cursor's Database: the same one mine uses, or a second
    // connection from openAnother. second is declared before theirs, so it outlives it.
    QFETCH(bool, otherSession);
    CURSOR_TEST_DATABASE(db);
    QString error;
    QVERIFY2(insertRows(db.database(), pessoas(), fourPeople(), &error), qPrintable(error));
    std::unique_ptr<Database> second;
    if (otherSession) {
        second = db.openAnother(&error);
        QVERIFY2(second, qPrintable(error));
    }
    TableCursor mine(db.database(), pessoas());
    TableCursor theirs(otherSession ? *second : db.database(), pessoas());
    QVERIFY(mine.open());
    QVERIFY(theirs.open());

    // Both cursors open unindexed on the same first row, CARLOS, so the edit by mine locks the row
    // that theirs then tries.
    QVERIFY(mine.edit());
    QCOMPARE(mine.state(), TableCursor::State::Edit);
    QVERIFY(!theirs.edit());
    QCOMPARE(theirs.lastError().kind, DataError::Kind::Locked);
    QCOMPARE(theirs.lastError().text, RecordLocked);
    QCOMPARE(theirs.state(), TableCursor::State::Browse);
    // Another row is free.
    QVERIFY(theirs.next());
    QVERIFY(theirs.edit());
    QVERIFY(theirs.cancel());
    QVERIFY(theirs.first());

    // Posting releases the lock held by mine. theirs can then edit and reads Idade from the table,
    // and now mine is the one refused.
    QVERIFY(mine.setValue(QStringLiteral("Idade"), 31));
    QVERIFY(mine.post());
    QVERIFY2(theirs.edit(), qPrintable(theirs.lastError().text));
    QCOMPARE(theirs.value(QStringLiteral("Idade")).toInt(), 31); // edit starts from the table's values
    QVERIFY(!mine.edit());
    QVERIFY(theirs.cancel());

    QVERIFY(mine.edit());
    QVERIFY(mine.cancel());
    // close() during an edit drops it, leaves the state at Browse and frees the lock; the later
    // edit by mine depends on that.
    QVERIFY(theirs.edit());
    theirs.close();
    QCOMPARE(theirs.state(), TableCursor::State::Browse);
    QVERIFY(mine.edit());
    QVERIFY(mine.cancel());
}

void tst_TableCursorEditing::editPostMovesRowToItsPlace()
{
    CURSOR_TEST_DATABASE(db);
    TableCursor cursor(db.database(), pessoas());
    QVERIFY(openFourByName(db.database(), cursor));
    // ALMIR opens first in name order. Renamed ZULMIRA, it moves to the end, so one next() reaches
    // eof while staying on it, and the first row becomes AMANDA.
    QCOMPARE(nome(cursor), QStringLiteral("ALMIR"));
    QVERIFY(cursor.edit());
    QVERIFY(cursor.setValue(QStringLiteral("Nome"), QStringLiteral("ZULMIRA")));
    QVERIFY(cursor.post());
    QCOMPARE(nome(cursor), QStringLiteral("ZULMIRA"));
    QVERIFY(cursor.next());
    QVERIFY(cursor.eof());
    QVERIFY(cursor.first());
    QCOMPARE(nome(cursor), QStringLiteral("AMANDA"));

    // Under a filter that the change leaves behind, the row drops out of the count.
    QVERIFY(cursor.setFilter(QStringLiteral("Cidade = 'RIO'")));
    QVERIFY(cursor.setFiltered(true));
    QCOMPARE(cursor.recordCount(), 2);
    QVERIFY(cursor.edit());
    QVERIFY(cursor.setValue(QStringLiteral("Cidade"), QStringLiteral("MARICÁ")));
    QVERIFY(cursor.post());
    QCOMPARE(cursor.recordCount(), 1);
    QCOMPARE(nome(cursor), QStringLiteral("CARLOS"));
}

// A change that leaves the row at its place in the order: the new value is read back, the rows around it
// are the same.
void tst_TableCursorEditing::editInPlaceKeepsItsNeighbours()
{
    CURSOR_TEST_DATABASE(db);
    TableCursor cursor(db.database(), pessoas());
    QVERIFY(openFourByName(db.database(), cursor));
    QVERIFY(cursor.next()); // AMANDA, between ALMIR and Beatriz
    QCOMPARE(nome(cursor), QStringLiteral("AMANDA"));
    // Neither MARICÁ nor the return to RIO changes the name, so after each post the cursor stays
    // on AMANDA with the same neighbours.
    for (const QString &cidade : {QStringLiteral("MARICÁ"), QStringLiteral("RIO")}) {
        QVERIFY(cursor.edit());
        QVERIFY(cursor.setValue(QStringLiteral("Cidade"), cidade));
        QVERIFY(cursor.post());
        QCOMPARE(nome(cursor), QStringLiteral("AMANDA"));
        QCOMPARE(cursor.value(QStringLiteral("Cidade")).toString(), cidade);
    }
    QCOMPARE(cursor.recordCount(), 4);
    QVERIFY(cursor.prior());
    QCOMPARE(nome(cursor), QStringLiteral("ALMIR"));
    QVERIFY(cursor.next());
    QVERIFY(cursor.next());
    QCOMPARE(nome(cursor), QStringLiteral("Beatriz"));
    QVERIFY(cursor.prior());
    QCOMPARE(cursor.value(QStringLiteral("Cidade")).toString(), QStringLiteral("RIO"));

    // Read again from the table, the row holds what was posted.
    TableCursor other(db.database(), pessoas());
    QVERIFY(other.setIndexName(QStringLiteral("iNome")));
    QVERIFY(other.open() && other.next());
    QCOMPARE(nome(other), QStringLiteral("AMANDA"));
    QCOMPARE(other.value(QStringLiteral("Cidade")).toString(), QStringLiteral("RIO"));
}

void tst_TableCursorEditing::cancelRestoresValues()
{
    CURSOR_TEST_DATABASE(db);
    QString error;
    QVERIFY2(insertRows(db.database(), pessoas(), fourPeople(), &error), qPrintable(error));
    TableCursor cursor(db.database(), pessoas());
    QVERIFY(cursor.open());
    // dataChanged fires once for the assignment and once more when cancel restores CARLOS.
    QSignalSpy changed(&cursor, &TableCursor::dataChanged);
    QVERIFY(cursor.edit());
    QVERIFY(cursor.setValue(QStringLiteral("Nome"), QStringLiteral("OUTRO")));
    QCOMPARE(nome(cursor), QStringLiteral("OUTRO"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(cursor.cancel());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(cursor.state(), TableCursor::State::Browse);
    QCOMPARE(nome(cursor), QStringLiteral("CARLOS"));

    QVERIFY(cursor.next());
    // While inserting, rowCount already counts the pending row (5), yet after cancel recordCount
    // is 4 and the cursor is back on ALMIR, where the insert began.
    QVERIFY(cursor.insert());
    QCOMPARE(cursor.rowCount(), 5);
    QVERIFY(cursor.setValue(QStringLiteral("Nome"), QStringLiteral("NOVO")));
    QVERIFY(cursor.cancel());
    QCOMPARE(nome(cursor), QStringLiteral("ALMIR"));
    QCOMPARE(cursor.recordCount(), 4);

    // A fresh cursor shows that neither the cancelled edit nor the cancelled insert reached the
    // table.
    TableCursor check(db.database(), pessoas());
    QVERIFY(check.open());
    QCOMPARE(nome(check), QStringLiteral("CARLOS"));
    QCOMPARE(check.recordCount(), 4);
}

void tst_TableCursorEditing::deleteMovesOn()
{
    CURSOR_TEST_DATABASE(db);
    TableCursor cursor(db.database(), pessoas());
    QVERIFY(openFourByName(db.database(), cursor));
    // Deleting moves to the following row, so after AMANDA the cursor is on Beatriz.
    QVERIFY(cursor.findKey({QStringLiteral("AMANDA")}));
    QVERIFY(cursor.deleteRecord());
    QCOMPARE(nome(cursor), QStringLiteral("Beatriz"));
    QCOMPARE(cursor.recordCount(), 3);

    // The last row has no following one, so the cursor falls back to the row before it and sets
    // eof.
    QVERIFY(cursor.last());
    QVERIFY(cursor.deleteRecord());
    QCOMPARE(nome(cursor), QStringLiteral("Beatriz"));
    QVERIFY(cursor.eof());

    // A row that another owner edits cannot be deleted.
    TableCursor other(db.database(), pessoas());
    // other opens on ALMIR in name order and edits it, locking the row that cursor.first() reaches
    // next.
    QVERIFY(other.setIndexName(QStringLiteral("iNome")));
    QVERIFY(other.open());
    QVERIFY(other.edit()); // ALMIR
    QVERIFY(cursor.first());
    QVERIFY(!cursor.deleteRecord());
    QCOMPARE(cursor.lastError().kind, DataError::Kind::Locked);
    QCOMPARE(cursor.recordCount(), 2);
    QVERIFY(other.cancel());

    // Once the lock is gone, the two remaining rows can be deleted; a delete on the empty table
    // then fails with an Engine error.
    QVERIFY(cursor.deleteRecord());
    QVERIFY(cursor.deleteRecord());
    QVERIFY(cursor.isEmpty());
    QCOMPARE(cursor.recordCount(), 0);
    QVERIFY(!cursor.deleteRecord());
    QCOMPARE(cursor.lastError().kind, DataError::Kind::Engine);
}

void tst_TableCursorEditing::refreshShowsOtherSessionsPosts()
{
    CURSOR_TEST_DATABASE(db);
    QString error;
    QVERIFY2(insertRows(db.database(), pessoas(), fourPeople(), &error), qPrintable(error));
    std::unique_ptr<Database> second = db.openAnother(&error);
    QVERIFY2(second, qPrintable(error));

    TableCursor here(db.database(), pessoas());
    QVERIFY(here.setIndexName(QStringLiteral("iNome")));
    QVERIFY(here.open());
    // here sits on CARLOS with four rows before the other session posts anything.
    QVERIFY(here.findKey({QStringLiteral("CARLOS")}));
    QCOMPARE(here.recordCount(), 4);

    TableCursor there(*second, pessoas());
    QVERIFY(there.open());
    QVERIFY(there.insert());
    QVERIFY(there.setValue(QStringLiteral("Nome"), QStringLiteral("BRUNO")));
    QVERIFY(there.post());
    // Code 1 is CARLOS, the first seeded row, so this edit changes the city of the row here is on.
    QVERIFY(there.findKey({1}));
    QVERIFY(there.edit());
    QVERIFY(there.setValue(QStringLiteral("Cidade"), QStringLiteral("PETRÓPOLIS")));
    QVERIFY(there.post());

    QSignalSpy changed(&here, &TableCursor::dataChanged);
    // refresh keeps here on CARLOS, shows the new city and the count of 5, and raises dataChanged
    // once. BRUNO sorts after Beatriz, so it sits just before CARLOS.
    QVERIFY(here.refresh());
    QCOMPARE(here.recordCount(), 5);
    QCOMPARE(nome(here), QStringLiteral("CARLOS"));
    QCOMPARE(here.value(QStringLiteral("Cidade")).toString(), QStringLiteral("PETRÓPOLIS"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(here.prior());
    QCOMPARE(nome(here), QStringLiteral("BRUNO"));
}

void tst_TableCursorEditing::keyViolationKeepsInsert()
{
    CURSOR_TEST_DATABASE(db);
    QString error;
    QVERIFY2(insertRows(db.database(), siglas(),
                        {{{QStringLiteral("Sigla"), QStringLiteral("RJ")}, {QStringLiteral("Nome"), QStringLiteral("RIO")}}},
                        &error),
             qPrintable(error));
    TableCursor cursor(db.database(), siglas());
    QVERIFY(cursor.open());
    QVERIFY(cursor.insert());
    QVERIFY(cursor.setValue(QStringLiteral("Sigla"), QStringLiteral("RJ")));
    QVERIFY(cursor.setValue(QStringLiteral("Nome"), QStringLiteral("OUTRO")));
    // A duplicate Sigla fails the post with KeyViolation but keeps the insert and its values.
    // Changing only the key and posting again succeeds, and the existing RJ row is left as it was.
    QVERIFY(!cursor.post());
    QCOMPARE(cursor.lastError().kind, DataError::Kind::KeyViolation);
    QCOMPARE(cursor.lastError().text, QStringLiteral("Violação de chave."));
    QCOMPARE(cursor.state(), TableCursor::State::Insert);
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), QStringLiteral("OUTRO"));
    QCOMPARE(cursor.recordCount(), 1);

    QVERIFY(cursor.setValue(QStringLiteral("Sigla"), QStringLiteral("SP")));
    QVERIFY2(cursor.post(), qPrintable(cursor.lastError().text));
    QCOMPARE(cursor.recordCount(), 2);
    QCOMPARE(cursor.value(QStringLiteral("Sigla")).toString(), QStringLiteral("SP"));
    QVERIFY(cursor.findKey({QStringLiteral("RJ")}));
    QCOMPARE(cursor.value(QStringLiteral("Nome")).toString(), QStringLiteral("RIO"));
}

void tst_TableCursorEditing::tableLockStopsOtherWriters()
{
    CURSOR_TEST_DATABASE(db);
    TableCursor holder(db.database(), pessoas());
    TableCursor writer(db.database(), pessoas());
    QVERIFY(holder.open());
    QVERIFY(writer.open());
    // The table lock held by holder makes writer's post fail with TableLocked, leaves writer in
    // Insert, and refuses writer's own lockTable.
    QVERIFY(holder.lockTable());
    QVERIFY(writer.insert());
    QVERIFY(writer.setValue(QStringLiteral("Nome"), QStringLiteral("ESPERA")));
    QVERIFY(!writer.post());
    QCOMPARE(writer.lastError().kind, DataError::Kind::Locked);
    QCOMPARE(writer.lastError().text, TableLocked);
    QCOMPARE(writer.state(), TableCursor::State::Insert);
    QVERIFY(!writer.lockTable());

    // The holder itself writes under its own lock.
    QVERIFY(holder.insert());
    QVERIFY(holder.setValue(QStringLiteral("Nome"), QStringLiteral("DONO")));
    QVERIFY(holder.post());
    // After unlockTable the same pending insert is posted again, and the count of 2 is DONO plus
    // ESPERA.
    holder.unlockTable();
    QVERIFY2(writer.post(), qPrintable(writer.lastError().text));
    QCOMPARE(writer.recordCount(), 2);
}

void tst_TableCursorEditing::fieldRules_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("expected"); // after the assignment and after a post and a re-read

    // A QDate-typed variant with no value, used where a case leaves the date cleared.
    const QVariant noDate = QVariant(QMetaType::fromType<QDate>());
    // A rejected case expects what the field held before: Idade keeps the 5 that fieldRules sets
    // first, and the other fields stay without value. Accepted texts follow Brazilian forms: dates
    // are day/month/year, and money uses a dot for thousands and a comma for decimals, so 1.234,56
    // reads as 1234.56. Cidade keeps its first 20 characters.
    const QList<std::tuple<const char *, QString, QVariant, bool, QVariant>> cases = {
        {"text cut to its width", QStringLiteral("Cidade"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), true,
         QStringLiteral("ABCDEFGHIJKLMNOPQRST")},
        {"short at its top", QStringLiteral("Idade"), QStringLiteral("32767"), true, 32767},
        {"short at its bottom", QStringLiteral("Idade"), -32768, true, -32768},
        {"short too big", QStringLiteral("Idade"), 40000, false, 5},
        {"short from a bad text", QStringLiteral("Idade"), QStringLiteral("12a"), false, 5},
        {"short from a fraction", QStringLiteral("Idade"), 1.5, false, 5},
        {"long too big", QStringLiteral("Grupo"), qlonglong(2147483648LL), false, QVariant(QMetaType::fromType<int>())},
        {"long negative", QStringLiteral("Grupo"), -5, true, -5},
        {"money written the Brazilian way", QStringLiteral("Saldo"), QStringLiteral("1.234,56"), true, 1234.56},
        {"money not a number", QStringLiteral("Saldo"), QStringLiteral("abc"), false, QVariant(QMetaType::fromType<double>())},
        {"date from its text", QStringLiteral("Nascimento"), QStringLiteral("05/01/2006"), true, QDate(2006, 1, 5)},
        {"date cleared by an empty text", QStringLiteral("Nascimento"), QString(), true, noDate},
        {"date cleared by an empty mask", QStringLiteral("Nascimento"), QStringLiteral("  /  /    "), true, noDate},
        {"impossible date", QStringLiteral("Nascimento"), QStringLiteral("31/02/2006"), false, noDate},
        {"zero date is a date", QStringLiteral("Nascimento"), QDate(1899, 12, 30), true, QDate(1899, 12, 30)},
        {"time from its text", QStringLiteral("Hora"), QStringLiteral("14:30"), true, QTime(14, 30)},
        {"logical true", QStringLiteral("Ativo"), true, true, true},
        {"logical false", QStringLiteral("Ativo"), false, true, false},
        {"logical without value", QStringLiteral("Ativo"), QVariant(), true, QVariant()},
        {"memo keeps everything", QStringLiteral("Obs"), QString(300, QLatin1Char('x')), true, QString(300, QLatin1Char('x'))},
    };
    for (const QString &backend : DataTestSupport::backends) {
        for (const auto &[name, field, input, accepted, expected] : cases)
            QTest::addRow("%s: %s", qPrintable(backend), name) << backend << field << input << accepted << expected;
    }
}

void tst_TableCursorEditing::fieldRules()
{
    QFETCH(QString, field);
    QFETCH(QVariant, input);
    QFETCH(bool, accepted);
    QFETCH(QVariant, expected);
    SHARED_DATABASE(db);
    TableCursor cursor(db->database(), pessoas());
    QVERIFY(cursor.open());
    // Idade is set to 5 before the checked assignment, so a rejected Idade value can be seen
    // leaving 5 in place.
    QVERIFY(cursor.insert());
    QVERIFY(cursor.setValue(QStringLiteral("Nome"), QStringLiteral("REGRAS")));
    QVERIFY(cursor.setValue(QStringLiteral("Idade"), 5));

    QCOMPARE(cursor.setValue(field, input), accepted);
    // A successful setValue leaves the error kind at None. A rejected one reports Conversion, with
    // the input's text in the message.
    QCOMPARE(cursor.lastError().kind, accepted ? DataError::Kind::None : DataError::Kind::Conversion);
    if (!accepted)
        QVERIFY(cursor.lastError().text.contains(input.toString()));
    // Null-ness is compared first, so a null expected matches a null value of any type; values are
    // compared only when expected holds one.
    auto check = [&] {
        const QVariant actual = cursor.value(field);
        QCOMPARE(actual.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(actual, expected);
    };
    check();
    // Post and refresh read the row back from the table, so the second check shows the stored
    // value equals the assigned one. Each data row adds its own REGRAS row to the shared database,
    // and no check here counts rows.
    QVERIFY2(cursor.post(), qPrintable(cursor.lastError().text));
    QVERIFY(cursor.refresh());
    check();
}

void tst_TableCursorEditing::setValueOnlyWhileEditing()
{
    CURSOR_TEST_DATABASE(db);
    QString error;
    QVERIFY2(insertRows(db.database(), pessoas(), fourPeople(), &error), qPrintable(error));
    TableCursor cursor(db.database(), pessoas());
    QVERIFY(cursor.open());
    // In Browse, setValue fails with an Engine error and changes nothing, and post also fails.
    QVERIFY(!cursor.setValue(QStringLiteral("Nome"), QStringLiteral("X")));
    QCOMPARE(cursor.lastError().kind, DataError::Kind::Engine);
    QCOMPARE(cursor.lastError().text, QStringLiteral("Tabela não está em modo de inserção ou edição."));
    QCOMPARE(nome(cursor), QStringLiteral("CARLOS"));
    QVERIFY(!cursor.post());
    QVERIFY(cursor.edit());
    // Even while editing, Codigo and a field the table lacks are refused.
    QVERIFY(!cursor.setValue(QStringLiteral("Codigo"), 99));
    QVERIFY(!cursor.setValue(QStringLiteral("Inexistente"), 1));
    QVERIFY(cursor.cancel());

    // Closing drops a pending change and frees its lock.
    QVERIFY(cursor.edit());
    QVERIFY(cursor.setValue(QStringLiteral("Nome"), QStringLiteral("PERDIDO")));
    cursor.close();
    QVERIFY(!cursor.isOpen());
    // A fresh cursor still reads CARLOS, and its edit succeeds on the row the closed cursor had
    // locked.
    TableCursor other(db.database(), pessoas());
    QVERIFY(other.open());
    QCOMPARE(nome(other), QStringLiteral("CARLOS"));
    QVERIFY(other.edit());
}

QTEST_GUILESS_MAIN(tst_TableCursorEditing)
#include "tst_tablecursor_editing.moc"
