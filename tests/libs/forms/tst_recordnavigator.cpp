/*
 * Checks RecordNavigator, a four-button first/prior/next/last bar over a TableCursor. It covers
 * the buttons' names and tooltips, which buttons are enabled at each position, and that moves made
 * through the cursor, an edit and RecordButtons states all update those buttons. Buttons are found
 * by object name, and enabled() with the comparison macro reduces each check to four flags.
 */
#include "support/DataTestSupport.h"
#include "kit/MessageBoxes.h"
#include "kit/RecordButtons.h"
#include "forms/RecordNavigator.h"
#include "data/TableCursor.h"

#include <QToolButton>
#include <QtTest>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

struct Buttons
{
    bool first, prior, next, last;
};

// A button missing from the navigator counts as disabled, so a renamed button fails the
// comparisons instead of being dereferenced.
Buttons enabled(const RecordNavigator &navigator)
{
    auto on = [&](const char *name) {
        auto button = navigator.findChild<QToolButton *>(QLatin1String(name));
        return button && button->isEnabled();
    };
    return {on("btPrimeiro"), on("btAnterior"), on("btProximo"), on("btUltimo")};
}

void click(const RecordNavigator &navigator, const char *name)
{
    QTest::mouseClick(navigator.findChild<QToolButton *>(QLatin1String(name)), Qt::LeftButton);
}

} // namespace

// Wrapped in do/while(false) so it stays one statement after an if. Each QCOMPARE returns from the
// calling test function at the first mismatch.
#define TERVANE_COMPARE_BUTTONS(navigator, f, p, n, l)                       \
    do {                                                                     \
        const Buttons b_ = enabled(navigator);                               \
        QCOMPARE(b_.first, f);                                               \
        QCOMPARE(b_.prior, p);                                               \
        QCOMPARE(b_.next, n);                                                \
        QCOMPARE(b_.last, l);                                                \
    } while (false)

class tst_RecordNavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hasTheFourButtonsWithTheirHints()
    {
        RecordNavigator navigator;
        const QStringList names{QStringLiteral("btPrimeiro"), QStringLiteral("btAnterior"),
                                QStringLiteral("btProximo"), QStringLiteral("btUltimo")};
        const QStringList hints{QStringLiteral("primeiro"), QStringLiteral("anterior"), QStringLiteral("próximo"),
                                QStringLiteral("último")};
        for (int i = 0; i < names.size(); ++i) {
            auto button = navigator.findChild<QToolButton *>(names.at(i));
            QVERIFY(button);
            QCOMPARE(button->toolTip(), hints.at(i));
            QVERIFY(!button->isEnabled()); // no table yet
        }
        // setHints takes tooltips in the order first, prior, next, last, so the fourth string
        // lands on lastButton.
        navigator.setHints({QStringLiteral("Primeiro"), QStringLiteral("Anterior"), QStringLiteral("Próximo"),
                            QStringLiteral("Último")});
        QCOMPARE(navigator.lastButton()->toolTip(), QStringLiteral("Último"));
    }

    void movesAndSwitchesItsButtonsAtTheEnds_data() { DataTestSupport::addBackendRows(); }
    void movesAndSwitchesItsButtonsAtTheEnds()
    {
        TERVANE_TEST_DATABASE(database);
        MessageBoxResponder responder;
        TableCursor statuses(database.database(), QStringLiteral("EstCivil"));
        QVERIFY(statuses.open());
        // At least three rows are needed. With three, Last then Prior stands on index 1, not an
        // end, so all four buttons are on. With two, Prior would reach index 0 and switch first
        // and prior off.
        QVERIFY(statuses.recordCount() >= 3);
        RecordNavigator navigator(&statuses);
        // The spy counts moved emissions: four clicks give four signals, checked before the cursor
        // is moved directly.
        QSignalSpy moved(&navigator, &RecordNavigator::moved);
        navigator.show();

        // Open stands on the first row.
        TERVANE_COMPARE_BUTTONS(navigator, false, false, true, true);

        click(navigator, "btProximo");
        QCOMPARE(statuses.currentIndex(), 1);
        TERVANE_COMPARE_BUTTONS(navigator, true, true, true, true);

        click(navigator, "btUltimo");
        QCOMPARE(statuses.currentIndex(), statuses.recordCount() - 1);
        TERVANE_COMPARE_BUTTONS(navigator, true, true, false, false);

        click(navigator, "btAnterior");
        QCOMPARE(statuses.currentIndex(), statuses.recordCount() - 2);
        TERVANE_COMPARE_BUTTONS(navigator, true, true, true, true);

        click(navigator, "btPrimeiro");
        QCOMPARE(statuses.currentIndex(), 0);
        TERVANE_COMPARE_BUTTONS(navigator, false, false, true, true);
        QCOMPARE(moved.size(), 4);

        // Moves made elsewhere count too.
        QVERIFY(statuses.last());
        TERVANE_COMPARE_BUTTONS(navigator, true, true, false, false);

        // Nothing moves during an insert or edit.
        QVERIFY(statuses.edit());
        TERVANE_COMPARE_BUTTONS(navigator, false, false, false, false);
        QVERIFY(statuses.cancel());
        TERVANE_COMPARE_BUTTONS(navigator, true, true, false, false);
        QVERIFY(responder.boxes().isEmpty());

        // The record-button states switch it as one widget and give each button its state back.
        RecordButtons states;
        // The navigator is registered as a single widget. Editing turns all four off, and Browsing
        // restores the states for the last row (first and prior on, next and last off) rather than
        // enabling all four.
        states.addBrowsing({&navigator});
        states.setState(RecordButtons::Editing);
        TERVANE_COMPARE_BUTTONS(navigator, false, false, false, false);
        states.setState(RecordButtons::Browsing);
        TERVANE_COMPARE_BUTTONS(navigator, true, true, false, false);
    }

    void emptyTableHasNothingToMove_data() { DataTestSupport::addBackendRows(); }
    void emptyTableHasNothingToMove()
    {
        TERVANE_TEST_DATABASE(database);
        // The crm table has no rows here, so even with an open cursor no move is possible.
        TableCursor purchases(database.database(), QStringLiteral("crm"));
        QVERIFY(purchases.open());
        RecordNavigator navigator(&purchases);
        TERVANE_COMPARE_BUTTONS(navigator, false, false, false, false);
    }
};

QTEST_MAIN(tst_RecordNavigator)
#include "tst_recordnavigator.moc"
