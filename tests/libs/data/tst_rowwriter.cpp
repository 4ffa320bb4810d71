/*
 * Checks RowWriter's inserts, updates and removals by key against real databases built by
 * CursorFixture for each backend. A second session opened with openAnother reads through
 * siglasSeenBy, which shows what has been committed and what other sessions can see. The tests
 * cover a refused insert that must roll back and release the table lock, a refused write inside an
 * outer Transaction that is undone on its own, keys returned after insert and update, and a table
 * lock held by another owner.
 */
#include "CursorFixture.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/RowWriter.h"
#include "data/Transaction.h"

#include <QtTest>

using namespace Data;

namespace {

// One Siglas row: Sigla is its key and Nome its text.
QVariantMap sigla(const QString &code, const QString &name)
{
    return {{QStringLiteral("Sigla"), code}, {QStringLiteral("Nome"), name}};
}

// The rows of Siglas as another session sees them: "code=name" in code order.
QStringList siglasSeenBy(Database &database)
{
    Query query(database, CursorFixture::siglas());
    query.orderBy({QStringLiteral("Sigla")});
    QStringList rows;
    // A failed query gives a single "erro:" line, so the comparison fails with the message shown.
    if (!query.exec())
        return {QStringLiteral("erro: ") + query.lastError()};
    while (query.next())
        rows.append(query.value("Sigla").toString() + QLatin1Char('=') + query.value("Nome").toString());
    return rows;
}

}

class tst_RowWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedInsertLeavesNoTransactionOpen_data() { DataTestSupport::addBackendRows(); }
    void refusedInsertLeavesNoTransactionOpen();
    void refusedWriteInsideTransactionIsUndoneAlone_data() { DataTestSupport::addBackendRows(); }
    void refusedWriteInsideTransactionIsUndoneAlone();
    void updateAndRemoveByKey_data() { DataTestSupport::addBackendRows(); }
    void updateAndRemoveByKey();
    void insertGivesTheNumberedKey_data() { DataTestSupport::addBackendRows(); }
    void insertGivesTheNumberedKey();
    void anotherOwnersTableLockRefusesTheWrite_data() { DataTestSupport::addBackendRows(); }
    void anotherOwnersTableLockRefusesTheWrite();
};

void tst_RowWriter::refusedInsertLeavesNoTransactionOpen()
{
    CURSOR_TEST_DATABASE(database);
    QString error;
    const std::unique_ptr<Database> other = database.openAnother(&error);
    QVERIFY2(other, qPrintable(error));
    const TableDef table = CursorFixture::siglas();
    int owner = 0;
    // The address of owner is what RowWriter passes to the lock calls, as the other calls here do
    // with &otherOwner and &holder.
    RowWriter writer(database.database(), table, &owner);
    QVariantList key;
    QVERIFY2(writer.insert(sigla("SP", "São Paulo"), &key), qPrintable(writer.lastError().text));
    // Siglas is keyed by Sigla, so the key returned is the inserted code.
    QCOMPARE(key, QVariantList{QStringLiteral("SP")});

    // A second SP breaks the primary key and is reported as KeyViolation.
    QVERIFY(!writer.insert(sigla("SP", "Repetida"), &key));
    QCOMPARE(writer.lastError().kind, DataError::Kind::KeyViolation);

    // Rolled back and closed: the session's next statement runs (PostgreSQL would refuse every one
    // in a failed transaction) and commits on its own, and the other session can write too.
    QVERIFY2(writer.insert(sigla("RJ", "Rio de Janeiro"), &key), qPrintable(writer.lastError().text));
    QCOMPARE(siglasSeenBy(*other), (QStringList{"RJ=Rio de Janeiro", "SP=São Paulo"}));
    int otherOwner = 0;
    RowWriter otherWriter(*other, table, &otherOwner);
    QVERIFY2(otherWriter.insert(sigla("MG", "Minas Gerais"), &key), qPrintable(otherWriter.lastError().text));
    // The write lock went back with the refused write.
    QVERIFY2(other->locks().tryLockTable(QStringLiteral("Siglas"), &otherOwner, &error), qPrintable(error));
    other->locks().unlockTable(QStringLiteral("Siglas"), &otherOwner);
    QCOMPARE(siglasSeenBy(database.database()), (QStringList{"MG=Minas Gerais", "RJ=Rio de Janeiro", "SP=São Paulo"}));
}

void tst_RowWriter::refusedWriteInsideTransactionIsUndoneAlone()
{
    CURSOR_TEST_DATABASE(database);
    QString error;
    const std::unique_ptr<Database> other = database.openAnother(&error);
    QVERIFY2(other, qPrintable(error));
    int owner = 0;
    RowWriter writer(database.database(), CursorFixture::siglas(), &owner);
    QVariantList key;

    Transaction transaction(database.database());
    QVERIFY2(transaction.begin(&error), qPrintable(error));
    QVERIFY2(writer.insert(sigla("BA", "Bahia"), &key), qPrintable(writer.lastError().text));
    // Refused inside the caller's transaction: the BA row already written stays, and the
    // transaction is still open.
    QVERIFY(!writer.insert(sigla("BA", "Outra"), &key));
    QCOMPARE(writer.lastError().kind, DataError::Kind::KeyViolation);
    QVERIFY(Transaction::isOpen(database.database()));
    QVERIFY2(writer.insert(sigla("PE", "Pernambuco"), &key), qPrintable(writer.lastError().text));
    // Nothing is visible to the other session until the outer transaction commits.
    QCOMPARE(siglasSeenBy(*other), QStringList());
    QVERIFY2(transaction.commit(&error), qPrintable(error));
    QCOMPARE(siglasSeenBy(*other), (QStringList{"BA=Bahia", "PE=Pernambuco"}));
}

void tst_RowWriter::updateAndRemoveByKey()
{
    CURSOR_TEST_DATABASE(database);
    int owner = 0;
    RowWriter writer(database.database(), CursorFixture::siglas(), &owner);
    QVariantList key;
    QVERIFY(writer.insert(sigla("AM", "Amazonas"), &key));
    QVERIFY(writer.insert(sigla("AC", "Acre"), &key));

    // A changed key field gives the row's new key.
    QVariantList newKey;
    // The update is found by the old key AM; because it sets Sigla to AP, the new key returned is
    // AP.
    QVERIFY2(writer.update({QStringLiteral("AM")}, sigla("AP", "Amapá"), &newKey),
             qPrintable(writer.lastError().text));
    QCOMPARE(newKey, QVariantList{QStringLiteral("AP")});
    // An update that does not touch Sigla returns the same key.
    QVERIFY(writer.update(newKey, {{QStringLiteral("Nome"), QStringLiteral("Amapá (AP)")}}, &newKey));
    QCOMPARE(newKey, QVariantList{QStringLiteral("AP")});
    QCOMPARE(siglasSeenBy(database.database()), (QStringList{"AC=Acre", "AP=Amapá (AP)"}));

    // A row that is not there any more is told, not taken for written.
    QVERIFY(!writer.update({QStringLiteral("AM")}, {{QStringLiteral("Nome"), QStringLiteral("x")}}, &newKey));
    QCOMPARE(writer.lastError().kind, DataError::Kind::Engine);
    QCOMPARE(writer.lastError().text, RowWriter::RecordGone);

    QVERIFY(writer.remove({QStringLiteral("AC")}));
    QCOMPARE(siglasSeenBy(database.database()), QStringList{"AP=Amapá (AP)"});
}

void tst_RowWriter::insertGivesTheNumberedKey()
{
    CURSOR_TEST_DATABASE(database);
    int owner = 0;
    RowWriter pessoas(database.database(), CursorFixture::pessoas(), &owner);
    QVariantList first;
    QVariantList second;
    QVERIFY(pessoas.insert(CursorFixture::pessoa("ANA"), &first));
    QVERIFY(pessoas.insert(CursorFixture::pessoa("BIA"), &second));
    QCOMPARE(first.size(), 1);
    QCOMPARE(second.size(), 1);
    QVERIFY(first.first().toInt() > 0);
    // Keys are numbered one after another, so the second insert gets the first key plus one.
    QCOMPARE(second.first().toInt(), first.first().toInt() + 1);

    // A table without a key of its own numbers its rows with the hidden key.
    RowWriter itens(database.database(), CursorFixture::itens(), &owner);
    QVariantList item;
    // Itens has no key of its own, so the key returned is the hidden row key; removing by it
    // leaves the table empty.
    QVERIFY(itens.insert({{QStringLiteral("CodPessoa"), first.first()}, {QStringLiteral("Descricao"), "caneta"}}, &item));
    QCOMPARE(item.size(), 1);
    QVERIFY(!item.first().isNull());
    QVERIFY(itens.remove(item));
    Query left(database.database(), CursorFixture::itens());
    QCOMPARE(left.count(), 0);
}

void tst_RowWriter::anotherOwnersTableLockRefusesTheWrite()
{
    CURSOR_TEST_DATABASE(database);
    int owner = 0;
    int holder = 0;
    // A separate holder takes the table lock, so the writer, which has a different owner, must be
    // refused.
    QVERIFY(database.database().locks().tryLockTable(QStringLiteral("Siglas"), &holder));
    RowWriter writer(database.database(), CursorFixture::siglas(), &owner);
    QVariantList key;
    QVERIFY(!writer.insert(sigla("TO", "Tocantins"), &key));
    QCOMPARE(writer.lastError().kind, DataError::Kind::Locked);
    QCOMPARE(writer.lastError().text, RowWriter::TableLocked);
    database.database().locks().unlockTable(QStringLiteral("Siglas"), &holder);
    // Once the holder unlocks, the same insert goes through.
    QVERIFY(writer.insert(sigla("TO", "Tocantins"), &key));
    QCOMPARE(siglasSeenBy(database.database()), QStringList{"TO=Tocantins"});
}

QTEST_GUILESS_MAIN(tst_RowWriter)
#include "tst_rowwriter.moc"
