/*
 * Checks that a Transaction joins the writes of several TableCursors on one session into a single
 * commit or rollback on each backend. A second session from openAnother reads the tables from
 * outside to show what is stored. Transaction::isOpen reports, for each database, whether a
 * transaction is running there. The tests write a PRM header with its PRM001 page and roll back
 * either explicitly or by leaving scope. They also keep a transaction going past a refused key and
 * allow one transaction per session at a time.
 */
#include "data/TableCursor.h"
#include "data/Transaction.h"
#include "support/DataTestSupport.h"

#include <QtTest>

using namespace Data;

namespace {

int rowsIn(Database &database, const QString &table)
{
    TableCursor cursor(database, table);
    // -1 when the table cannot be opened, so a failed open is never mistaken for an empty table.
    return cursor.open() ? cursor.recordCount() : -1;
}

// A header and its first page written by two cursors of one session; the header's number.
int writeBoth(Database &database, TableCursor &header, TableCursor &page)
{
    if (!header.insert() || !header.setValue("Status", "Em andamento") || !header.post())
        return -1;
    // The header's number is read after post and stored in the page, which ties the two rows
    // together.
    const int number = header.value("Questionario").toInt();
    if (!page.insert() || !page.setValue("Questionario", number) || !page.post())
        return -1;
    Q_UNUSED(database);
    return number;
}

}

class tst_Transaction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test runs once per backend listed by the support rows.
    void commitStoresTheWritesOfEveryCursor_data() { DataTestSupport::addBackendRows(); }
    void commitStoresTheWritesOfEveryCursor();
    void rollbackDropsThemAll_data();
    void rollbackDropsThemAll();
    void refusedWriteLeavesTheTransactionUsable_data() { DataTestSupport::addBackendRows(); }
    void refusedWriteLeavesTheTransactionUsable();
    void oneAtATime_data() { DataTestSupport::addBackendRows(); }
    void oneAtATime();
};

void tst_Transaction::commitStoresTheWritesOfEveryCursor()
{
    TERVANE_TEST_DATABASE(database);
    QString error;
    const std::unique_ptr<Database> other = database.openAnother(&error);
    QVERIFY2(other, qPrintable(error));
    TableCursor header(database.database(), "PRM");
    TableCursor page(database.database(), "PRM001");
    QVERIFY(header.open() && page.open());

    Transaction transaction(database.database());
    QVERIFY2(transaction.begin(&error), qPrintable(error));
    QVERIFY(Transaction::isOpen(database.database()));
    // The transaction belongs to one session: the other database reports none open.
    QVERIFY(!Transaction::isOpen(*other));
    QVERIFY(writeBoth(database.database(), header, page) > 0);
    // Not stored yet: another workstation sees nothing of it.
    QCOMPARE(rowsIn(*other, "PRM"), 0);
    QCOMPARE(rowsIn(*other, "PRM001"), 0);
    QVERIFY2(transaction.commit(&error), qPrintable(error));
    QVERIFY(!Transaction::isOpen(database.database()));
    // After commit both tables show one row to the other session at once.
    QCOMPARE(rowsIn(*other, "PRM"), 1);
    QCOMPARE(rowsIn(*other, "PRM001"), 1);
}

void tst_Transaction::rollbackDropsThemAll_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<bool>("byDestructor");
    for (const QString &backend : DataTestSupport::backends) {
        QTest::addRow("%s, inserts rolled back", qPrintable(backend)) << backend << false << false;
        QTest::addRow("%s, inserts left without commit", qPrintable(backend)) << backend << false << true;
        QTest::addRow("%s, deletes rolled back", qPrintable(backend)) << backend << true << false;
    }
}

void tst_Transaction::rollbackDropsThemAll()
{
    QFETCH(bool, deleting);
    QFETCH(bool, byDestructor);
    TERVANE_TEST_DATABASE(database);
    QString error;
    TableCursor header(database.database(), "PRM");
    TableCursor page(database.database(), "PRM001");
    QVERIFY(header.open() && page.open());
    // Rows to delete are written before the transaction, so they are stored and before is 1.
    if (deleting)
        QVERIFY(writeBoth(database.database(), header, page) > 0);
    const int before = deleting ? 1 : 0;
    {
        Transaction transaction(database.database());
        QVERIFY2(transaction.begin(&error), qPrintable(error));
        if (deleting)
            QVERIFY(page.deleteRecord() && header.deleteRecord());
        else
            QVERIFY(writeBoth(database.database(), header, page) > 0);
        // With byDestructor the Transaction leaves scope with neither commit nor rollback, and the
        // checks below expect its writes gone.
        if (!byDestructor)
            transaction.rollback();
    }
    // Whichever way it ended, no transaction stays open on the session.
    QVERIFY(!Transaction::isOpen(database.database()));
    QVERIFY(header.refresh() && page.refresh());
    QCOMPARE(header.recordCount(), before);
    QCOMPARE(page.recordCount(), before);
    // The session writes on its own again afterwards.
    QVERIFY(header.insert() && header.post());
    const std::unique_ptr<Database> other = database.openAnother(&error);
    QVERIFY2(other, qPrintable(error));
    // The header posted after the transaction is stored at once: one more row than before in PRM,
    // none added in PRM001.
    QCOMPARE(rowsIn(*other, "PRM"), before + 1);
    QCOMPARE(rowsIn(*other, "PRM001"), before);
}

void tst_Transaction::refusedWriteLeavesTheTransactionUsable()
{
    TERVANE_TEST_DATABASE(database);
    QString error;
    TableCursor page(database.database(), "PRM001");
    QVERIFY(page.open());
    Transaction transaction(database.database());
    QVERIFY2(transaction.begin(&error), qPrintable(error));
    QVERIFY(page.insert() && page.setValue("Questionario", 1) && page.post());
    // One row per questionnaire: the second is refused, alone.
    QVERIFY(page.insert() && page.setValue("Questionario", 1));
    // A second page with number 1 is refused with KeyViolation, yet the first page and the later
    // page with number 2 are both committed.
    QVERIFY(!page.post());
    QCOMPARE(page.lastError().kind, DataError::Kind::KeyViolation);
    QVERIFY(page.cancel());
    QVERIFY2(page.insert() && page.setValue("Questionario", 2) && page.post(), qPrintable(page.lastError().text));
    QVERIFY2(transaction.commit(&error), qPrintable(error));

    const std::unique_ptr<Database> other = database.openAnother(&error);
    QVERIFY2(other, qPrintable(error));
    QCOMPARE(rowsIn(*other, "PRM001"), 2);
    // The refused write gave its hold on the table back.
    TableCursor elsewhere(*other, "PRM001");
    QVERIFY(elsewhere.open());
    // The other session can lock PRM001, so the refused post left no lock on the table.
    QVERIFY2(elsewhere.lockTable(), qPrintable(elsewhere.lastError().text));
    elsewhere.unlockTable();
}

void tst_Transaction::oneAtATime()
{
    TERVANE_TEST_DATABASE(database);
    QString error;
    Transaction first(database.database());
    QVERIFY2(first.begin(&error), qPrintable(error));
    Transaction second(database.database());
    // A second begin on a session that already has a transaction fails and gives a reason.
    QVERIFY(!second.begin(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!second.isActive());
    // A transaction that never began cannot commit, and the failed begin leaves the first one
    // active.
    QVERIFY(!second.commit(&error));
    QVERIFY(first.isActive());
    QVERIFY2(first.commit(&error), qPrintable(error));
    // Once the first has committed, the same Transaction object can begin.
    QVERIFY2(second.begin(&error), qPrintable(error));
}

QTEST_MAIN(tst_Transaction)
#include "tst_transaction.moc"
