/*
 * Tests CursorSet, which gathers TableCursors added by table name under a window and opens or
 * closes them together. The first test checks that each cursor becomes a child of the window named
 * tb plus the table name unless a name is given, that all open together without a box, and that
 * they close together. The second checks that a table that cannot be opened stops the open with
 * one box naming it, leaving the tables before it open and the ones after it closed.
 */
#include "data/TableCursor.h"
#include "forms/CursorSet.h"
#include "kit/MessageBoxes.h"
#include "support/DataTestSupport.h"

#include <QTest>
#include <QWidget>

using namespace Kit;
using namespace Data;
using namespace Forms;

class tst_CursorSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensNamedCursorsTogether_data()
    {
        QTest::addColumn<QString>("backend");
        for (const QString &backend : DataTestSupport::backends)
            QTest::newRow(qPrintable(backend)) << backend;
    }
    void opensNamedCursorsTogether()
    {
        TERVANE_TEST_DATABASE(database);
        QWidget window;
        CursorSet tables(database.database(), &window);
        TableCursor *patients = tables.add(QStringLiteral("Clientes"));
        TableCursor *users = tables.add(QStringLiteral("Users"), QStringLiteral("tbUsuarios"));
        QVERIFY(users->setOrderByFields(QStringLiteral("User")));
        MessageBoxResponder boxes;
        QVERIFY(tables.open(&window));
        QVERIFY(boxes.boxes().isEmpty());
        // Without a name of its own the cursor is named tb followed by the table name; Users keeps
        // the tbUsuarios it was given.
        QCOMPARE(window.findChild<TableCursor *>(QStringLiteral("tbClientes")), patients);
        QCOMPARE(window.findChild<TableCursor *>(QStringLiteral("tbUsuarios")), users);
        QVERIFY(patients->isOpen() && users->isOpen());
        tables.close();
        QVERIFY(!patients->isOpen() && !users->isOpen());
    }

    // The first table that cannot be opened is told once, by its name, and the ones after it stay closed.
    void aTableThatCannotBeOpenedIsToldByName()
    {
        // Runs once on SQLite, without the backend rows.
        TestDatabase database(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(database.create(&error), qPrintable(error));
        QWidget window;
        CursorSet tables(database.database(), &window);
        TableCursor *patients = tables.add(QStringLiteral("Clientes"));
        tables.add(QStringLiteral("Inexistente"));
        TableCursor *users = tables.add(QStringLiteral("Users"));
        MessageBoxResponder boxes;
        QVERIFY(!tables.open(&window));
        QCOMPARE(boxes.boxes().size(), 1);
        QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Não foi possível abrir a tabela Inexistente")),
                 qPrintable(boxes.last().text));
        QVERIFY(patients->isOpen());
        // Users was added after the failing table, so it was never opened.
        QVERIFY(!users->isOpen());
    }
};

QTEST_MAIN(tst_CursorSet)
#include "tst_cursorset.moc"
