/*
 * Checks that editGuarded refuses to start an edit on a row another database session is editing,
 * shows the given message and leaves the cursor browsing. Once the other session cancels, the same
 * call enters edit without any box.
 */
#include "support/DataTestSupport.h"
#include "forms/GuardedEdit.h"
#include "kit/MessageBoxes.h"
#include "data/TableCursor.h"

#include <QtTest>

using namespace Kit;
using namespace Data;
using namespace Forms;

class tst_GuardedEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs the test once for each backend row that addBackendRows adds.
    void rowHeldElsewhereShowsTheMessageAndStaysBrowsing_data() { DataTestSupport::addBackendRows(); }
    void rowHeldElsewhereShowsTheMessageAndStaysBrowsing()
    {
        TERVANE_TEST_DATABASE(database);
        QString error;
        QVERIFY2(database.database().insertRow(QStringLiteral("avisos"), {{QStringLiteral("Avisos"), QStringLiteral("REUNIAO")}},
                                                &error),
                 qPrintable(error));
        // A second session on the same database holds the single inserted row in edit, which is
        // what makes the first session's edit fail.
        const std::unique_ptr<Database> otherSession = database.openAnother(&error);
        QVERIFY2(otherSession, qPrintable(error));
        TableCursor other(*otherSession, QStringLiteral("avisos"));
        QVERIFY(other.open());
        QVERIFY2(other.edit(), qPrintable(other.lastError().text));

        TableCursor notices(database.database(), QStringLiteral("avisos"));
        QVERIFY(notices.open());
        MessageBoxResponder responder;
        const QString message = QStringLiteral("Registro está sendo usado...");

        // The responder is read back to confirm that exactly one box, carrying this message text,
        // was raised.
        QVERIFY(!editGuarded(notices, message, nullptr));
        QCOMPARE(responder.texts(), QStringList{message});
        QCOMPARE(responder.last().caption, QStringLiteral("Mensagem"));
        QCOMPARE(notices.state(), TableCursor::State::Browse);

        // Once the other workstation lets go, the edit starts without a word.
        QVERIFY(other.cancel());
        // Clearing the responder first lets the empty check below see only what the second attempt
        // raises.
        responder.clear();
        QVERIFY(editGuarded(notices, message, nullptr));
        QCOMPARE(notices.state(), TableCursor::State::Edit);
        QVERIFY(responder.boxes().isEmpty());
    }
};

QTEST_MAIN(tst_GuardedEdit)
#include "tst_guardededit.moc"
