/*
 * Checks RecordButtons, which holds a browsing set and an editing set of objects and enables one
 * set while it disables the other, according to its state. Items are QObjects read through their
 * "enabled" property, so a QAction can sit beside push buttons. Setting a state applies the
 * enabled flags again even when the state does not change, but stateChanged is emitted only on a
 * real change. Items added later follow the current state, and an item deleted after it was added
 * is passed over.
 */
#include "kit/RecordButtons.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace Kit;

class TestRecordButtons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statesSwitchBothSetsAsAWhole()
    {
        QWidget window;
        auto btIncluir = new QPushButton(&window);
        auto btExcluir = new QPushButton(&window);
        auto btAlterar = new QPushButton(&window);
        auto btGravar = new QPushButton(&window);
        auto btCancelar = new QPushButton(&window);
        auto print = new QAction(&window);
        // The print action shares the browsing set with the buttons, so any QObject with an
        // enabled property can join a set.
        const QList<QObject *> browsing{btIncluir, btExcluir, btAlterar, print};
        const QList<QObject *> editing{btGravar, btCancelar};
        RecordButtons states;
        states.addBrowsing(browsing);
        states.addEditing(editing);
        QSignalSpy changed(&states, &RecordButtons::stateChanged);

        // Reads enabled through the property system so that actions and buttons can be checked by
        // the same code.
        const auto enabledOf = [](const QList<QObject *> &items) {
            QList<bool> enabled;
            for (QObject *item : items)
                enabled.append(item->property("enabled").toBool());
            return enabled;
        };
        // Before any setState call, the browsing set is already enabled and the editing set
        // disabled, so adding the items applies the starting Browsing state.
        QCOMPARE(enabledOf(browsing), QList<bool>(browsing.size(), true));
        QCOMPARE(enabledOf(editing), QList<bool>(editing.size(), false));

        states.setState(RecordButtons::Editing);
        QVERIFY(states.isEditing());
        QCOMPARE(enabledOf(browsing), QList<bool>(browsing.size(), false));
        QCOMPARE(enabledOf(editing), QList<bool>(editing.size(), true));
        QCOMPARE(changed.count(), 1);
        // The signal carries the new state as its first argument.
        QCOMPARE(changed.last().at(0).value<RecordButtons::State>(), RecordButtons::Editing);

        states.setState(RecordButtons::Browsing);
        QCOMPARE(enabledOf(browsing), QList<bool>(browsing.size(), true));
        QCOMPARE(enabledOf(editing), QList<bool>(editing.size(), false));
        QCOMPARE(changed.count(), 2);
    }

    void settingTheSameStateRestoresItsButtonsQuietly()
    {
        QPushButton btIncluir;
        QPushButton btGravar;
        RecordButtons states;
        states.addBrowsing({&btIncluir});
        states.addEditing({&btGravar});
        QSignalSpy changed(&states, &RecordButtons::stateChanged);
        // This enables the editing button outside RecordButtons, so the next step can show that it
        // gets disabled again.
        btGravar.setEnabled(true); // a window rule enabled it by itself

        // Browsing is already the state, so no signal is emitted, but both sets still get their
        // flags again: btGravar goes back to disabled.
        states.setState(RecordButtons::Browsing);
        QVERIFY(!btGravar.isEnabled());
        QVERIFY(btIncluir.isEnabled());
        QCOMPARE(changed.count(), 0);
    }

    void itemsAddedWhileEditingTakeTheState()
    {
        RecordButtons states;
        // The state is set before any item exists. Each item added after that takes the current
        // state, even btCancelar, which was disabled by hand.
        states.setState(RecordButtons::Editing);
        QPushButton btNav;
        QPushButton btCancelar;
        btCancelar.setEnabled(false);
        states.addBrowsing({&btNav});
        states.addEditing({&btCancelar});
        QVERIFY(!btNav.isEnabled());
        QVERIFY(btCancelar.isEnabled());
    }

    void destroyedItemsAreSkipped()
    {
        RecordButtons states;
        QPushButton btGravar;
        auto gone = new QPushButton;
        states.addEditing({gone, &btGravar});
        // The deleted pointer stays in the set. setState must skip it and still enable the item
        // that is left.
        delete gone;
        states.setState(RecordButtons::Editing);
        QVERIFY(btGravar.isEnabled());
    }
};

QTEST_MAIN(TestRecordButtons)
#include "tst_recordbuttons.moc"
