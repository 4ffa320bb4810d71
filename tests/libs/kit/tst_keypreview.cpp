/*
 * Tests KeyPreview, which handles keys inside the form it is created on before that form's
 * controls see them. Return and keypad Enter act like Tab, except in a multi-line memo and on push
 * buttons. Esc closes the enclosing window, dialog or MDI sub-window. A key bound to buttons
 * clicks the first usable one, and arrow rings move focus among listed controls with wrap-around.
 * Most tests build a fresh Window, show and activate it, set focus, send one key through QTest,
 * then check focus, signal counts or visibility.
 */
#include "kit/KeyPreview.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Kit;

namespace {

// A small record window: three edits, a memo and two buttons, shown and active.
struct Window
{
    // The layout reparents every raw widget to form, so the unique_ptr owning form deletes them
    // all when a test's Window goes out of scope.
    Window()
    {
        form->setObjectName("form");
        auto layout = new QVBoxLayout(form.get());
        for (QWidget *widget : {static_cast<QWidget *>(first), static_cast<QWidget *>(second),
                                static_cast<QWidget *>(third), static_cast<QWidget *>(memo),
                                static_cast<QWidget *>(save), static_cast<QWidget *>(close)})
            layout->addWidget(widget);
        first->setObjectName("edFirst");
        second->setObjectName("edSecond");
        third->setObjectName("edThird");
        memo->setObjectName("memo");
        save->setObjectName("btGravar");
        close->setObjectName("btFechar");
        keys = new KeyPreview(form.get());
    }

    // Key events go to the focus widget of the active window, so the form is activated and
    // awaited. Callers wrap the result in QVERIFY because focus checks are meaningless on a window
    // that never became active.
    bool show()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowActive(form.get());
    }

    // Members are initialised in declaration order, so form and all six widgets exist before the
    // constructor body runs; the widgets have no parent until the layout takes them.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QLineEdit *first = new QLineEdit;
    QLineEdit *second = new QLineEdit;
    QLineEdit *third = new QLineEdit;
    QPlainTextEdit *memo = new QPlainTextEdit;
    QPushButton *save = new QPushButton("F12 - &Gravar");
    QPushButton *close = new QPushButton("ESC - &Fechar");
    // Created on form in the constructor; tests reach through it to add bindings and actions.
    KeyPreview *keys = nullptr;
};

} // namespace

class TestKeyPreview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enterMovesToNextControl_data()
    {
        QTest::addColumn<int>("key");
        // Return and keypad Enter must behave the same, so both keys run every check.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void enterMovesToNextControl()
    {
        QFETCH(int, key);
        Window window;
        QVERIFY(window.show());
        QSignalSpy returnPressed(window.first, &QLineEdit::returnPressed);
        window.first->setFocus();

        // Return moves focus to the next control in tab order, here first, then second, then third
        // as laid out.
        QTest::keyClick(window.first, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), window.second);
        QCOMPARE(returnPressed.count(), 0); // the edit never saw the key

        QTest::keyClick(window.second, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), window.third);
    }

    void enterSkipsDisabledControls()
    {
        Window window;
        QVERIFY(window.show());
        // A disabled control cannot take focus, so Return passes over second straight to third.
        window.second->setEnabled(false);
        window.first->setFocus();

        QTest::keyClick(window.first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.third);
    }

    void enterInMemoStartsNewLine()
    {
        Window window;
        QVERIFY(window.show());
        window.memo->setFocus();

        // In the memo, Return must insert a line break rather than move focus, so the text ends as
        // "ab\ncd" and focus stays.
        QTest::keyClicks(window.memo, "ab");
        QTest::keyClick(window.memo, Qt::Key_Return);
        QTest::keyClicks(window.memo, "cd");
        QCOMPARE(window.memo->toPlainText(), QString("ab\ncd"));
        QCOMPARE(QApplication::focusWidget(), window.memo);
    }

    void enterOnPushButtonClicksIt()
    {
        Window window;
        QVERIFY(window.show());
        QSignalSpy clicked(window.save, &QPushButton::clicked);
        window.save->setFocus();

        // Return on a focused push button clicks it once instead of moving on.
        QTest::keyClick(window.save, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
    }

    void enterActionAndEnterFocusReplaceTab()
    {
        Window window;
        QVERIFY(window.show());
        int actions = 0;
        // An Enter action runs in place of moving focus, so focus remains on second after it runs.
        window.keys->setEnterAction(window.second, [&actions] { ++actions; });
        // An Enter focus target sends Return from first straight to save, skipping second and
        // third.
        window.keys->setEnterFocus(window.first, window.save);
        window.first->setFocus();

        QTest::keyClick(window.first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.save);

        window.second->setFocus();
        QTest::keyClick(window.second, Qt::Key_Return);
        QCOMPARE(actions, 1);
        QCOMPARE(QApplication::focusWidget(), window.second);
    }

    void enterAsTabCanBeTurnedOff()
    {
        Window window;
        QVERIFY(window.show());
        // With Enter-as-Tab off, the edit receives Return itself, emits returnPressed and keeps
        // focus.
        window.keys->setEnterAsTab(false);
        QSignalSpy returnPressed(window.first, &QLineEdit::returnPressed);
        window.first->setFocus();

        QTest::keyClick(window.first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.first);
        QCOMPARE(returnPressed.count(), 1);
    }

    void controlsCreatedLaterAreCovered()
    {
        Window window;
        QVERIFY(window.show());
        auto late = new QLineEdit(window.form.get());
        late->setObjectName("edLate");
        window.form->layout()->addWidget(late);
        // The tab order after late is set to third, so landing on third proves that an edit added
        // after KeyPreview was created is handled too.
        QWidget::setTabOrder(late, window.third);
        late->show();
        late->setFocus();

        QTest::keyClick(late, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.third);
    }

    void escClosesWindow()
    {
        Window window;
        QVERIFY(window.show());
        window.third->setFocus();

        QTest::keyClick(window.third, Qt::Key_Escape);
        // With nothing bound to Esc and no Escape action, Esc hides the top-level form.
        QVERIFY(!window.form->isVisible());
    }

    void escClosesDialog()
    {
        QDialog dialog;
        auto edit = new QLineEdit(&dialog);
        edit->setObjectName("edDialog");
        new KeyPreview(&dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();

        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    void escClosesMdiSubWindow()
    {
        QMdiArea area;
        auto form = new QWidget;
        auto edit = new QLineEdit(form);
        edit->setObjectName("edMdi");
        // KeyPreview sits on the inner form, yet Esc closes the MDI sub-window holding it while
        // the MDI area stays shown.
        new KeyPreview(form);
        QMdiSubWindow *sub = area.addSubWindow(form);
        area.show();
        QApplication::setActiveWindow(&area);
        QVERIFY(QTest::qWaitForWindowActive(&area));
        sub->show();
        edit->setFocus();

        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!sub->isVisible());
        QVERIFY(area.isVisible());
    }

    void boundKeyWinsOverMainWindowShortcut()
    {
        QMainWindow frame;
        auto area = new QMdiArea;
        frame.setCentralWidget(area);
        auto shortcut = new QAction("Novo", &frame);
        // The frame's F8 action would catch the key as a window shortcut. The checks below require
        // the bound button to be clicked instead and the action never to fire.
        shortcut->setShortcut(Qt::Key_F8);
        frame.addAction(shortcut);
        QSignalSpy shortcutTriggered(shortcut, &QAction::triggered);
        auto form = new QWidget;
        auto edit = new QLineEdit(form);
        edit->setObjectName("edMdi");
        auto btIncluir = new QPushButton("F8 - Incluir", form);
        btIncluir->setObjectName("btIncluir");
        btIncluir->move(0, 40);
        auto keys = new KeyPreview(form);
        keys->bindKey(Qt::Key_F8, btIncluir);
        QSignalSpy clicked(btIncluir, &QPushButton::clicked);
        area->addSubWindow(form)->show();
        frame.show();
        QApplication::setActiveWindow(&frame);
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        edit->setFocus();

        QTest::keyClick(edit, Qt::Key_F8);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(shortcutTriggered.count(), 0);
    }

    void escapeActionReplacesClosing()
    {
        Window window;
        QVERIFY(window.show());
        int escapes = 0;
        // An Escape action replaces closing: it runs once and the form stays shown.
        window.keys->setEscapeAction([&escapes] { ++escapes; });
        window.first->setFocus();

        QTest::keyClick(window.first, Qt::Key_Escape);
        QCOMPARE(escapes, 1);
        QVERIFY(window.form->isVisible());

        window.keys->setEscapeAction(nullptr);
        QTest::keyClick(window.first, Qt::Key_Escape);
        QCOMPARE(escapes, 1);
        QVERIFY(window.form->isVisible());
    }

    void functionKeyClicksOnlyEnabledButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        QTest::newRow("F12 on enabled button") << int(Qt::Key_F12) << true << 1;
        QTest::newRow("F12 on disabled button") << int(Qt::Key_F12) << false << 0;
        QTest::newRow("Esc bound to enabled close button") << int(Qt::Key_Escape) << true << 1;
        QTest::newRow("Esc bound to disabled close button") << int(Qt::Key_Escape) << false << 0;
    }

    void functionKeyClicksOnlyEnabledButton()
    {
        QFETCH(int, key);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        Window window;
        QVERIFY(window.show());
        // Esc rows bind the close button and F12 rows the save button. The enabled column then
        // decides whether a click happens.
        QPushButton *button = key == Qt::Key_Escape ? window.close : window.save;
        window.keys->bindKey(key, button);
        button->setEnabled(enabled);
        QSignalSpy clicked(button, &QPushButton::clicked);
        window.second->setFocus();

        QTest::keyClick(window.second, Qt::Key(key));
        QCOMPARE(clicked.count(), clicks);
        QVERIFY(window.form->isVisible()); // a bound Esc never falls back to closing
        // Whether or not the button was clicked, the bound key leaves focus on the edit that had
        // it.
        QCOMPARE(QApplication::focusWidget(), window.second);
    }

    void functionKeyClicksTheUsableButtonOfSeveral_data()
    {
        QTest::addColumn<bool>("hideFirst");
        QTest::addColumn<bool>("disableFirst");
        QTest::addColumn<int>("firstClicks");
        QTest::addColumn<int>("secondClicks");
        QTest::newRow("both usable: the first") << false << false << 1 << 0;
        QTest::newRow("first on a hidden page") << true << false << 0 << 1;
        QTest::newRow("first disabled") << false << true << 0 << 1;
    }

    void functionKeyClicksTheUsableButtonOfSeveral()
    {
        QFETCH(bool, hideFirst);
        QFETCH(bool, disableFirst);
        QFETCH(int, firstClicks);
        QFETCH(int, secondClicks);
        Window window;
        auto first = new QPushButton("F8 - Incluir", window.form.get());
        first->setObjectName("btIncluirPressao");
        auto second = new QPushButton("F8 - Incluir", window.form.get());
        second->setObjectName("btIncluirGlicose");
        window.form->layout()->addWidget(first);
        window.form->layout()->addWidget(second);
        // A hidden first button is out of reach, like one on an inactive page, and a disabled one
        // is unusable. Either way F8 goes to the second button bound to the same key.
        first->setHidden(hideFirst);
        first->setDisabled(disableFirst);
        // Both buttons share F8, and when both are usable the one bound first gets the click.
        window.keys->bindKey(Qt::Key_F8, first);
        window.keys->bindKey(Qt::Key_F8, second);
        QVERIFY(window.show());
        QSignalSpy firstClicked(first, &QPushButton::clicked);
        QSignalSpy secondClicked(second, &QPushButton::clicked);
        window.memo->setFocus();

        QTest::keyClick(window.memo, Qt::Key_F8);
        QCOMPARE(firstClicked.count(), firstClicks);
        QCOMPARE(secondClicked.count(), secondClicks);
    }

    void functionKeyInDisabledWindowDoesNothing()
    {
        Window window;
        QVERIFY(window.show());
        window.keys->bindKey(Qt::Key_F12, window.save);
        QSignalSpy clicked(window.save, &QPushButton::clicked);
        // With the whole form disabled, a bound key does not click even a button that is itself
        // enabled.
        window.form->setEnabled(false);

        QTest::keyClick(window.form.get(), Qt::Key_F12);
        QCOMPARE(clicked.count(), 0);
    }

    void arrowRingWrapsAtBothEnds_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("Down from first") << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("Down from middle") << 1 << int(Qt::Key_Down) << 2;
        QTest::newRow("Down from last wraps to first") << 2 << int(Qt::Key_Down) << 0;
        QTest::newRow("Up from last") << 2 << int(Qt::Key_Up) << 1;
        QTest::newRow("Up from first wraps to last") << 0 << int(Qt::Key_Up) << 2;
    }

    void arrowRingWrapsAtBothEnds()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        Window window;
        QVERIFY(window.show());
        // Ring order differs from the tab order on purpose.
        const QList<QWidget *> ring{window.third, window.first, window.second};
        // Worked case: with ring {third, first, second}, Down from index 2 (second) wraps to index
        // 0, so third gets focus, and Up from index 0 wraps to index 2.
        window.keys->addArrowRing(ring);
        ring.at(start)->setFocus();

        QTest::keyClick(ring.at(start), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), ring.at(expected));
    }

    void arrowRingSkipsDisabledMembers()
    {
        Window window;
        QVERIFY(window.show());
        window.keys->addArrowRing({window.first, window.second, window.third});
        // Disabled members are skipped in both directions: Down from first and Up from third both
        // pass over second.
        window.second->setEnabled(false);
        window.first->setFocus();

        QTest::keyClick(window.first, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), window.third);
        QTest::keyClick(window.third, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), window.first);
    }

    void arrowRingWorksOnComboBoxes()
    {
        Window window;
        auto combo = new QComboBox(window.form.get());
        combo->setObjectName("cbTipo");
        combo->addItems({"JEJUM", "PRANDIAL"});
        window.form->layout()->addWidget(combo);
        window.keys->addArrowRing({window.first, combo});
        QVERIFY(window.show());
        combo->setFocus();

        // Down on a combo box in a ring moves focus instead of changing the selected item, so the
        // index stays at 0.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), window.first);
        QCOMPARE(combo->currentIndex(), 0);
    }

    void arrowTargetsLeaveOtherKeysToTheControl()
    {
        Window window;
        QVERIFY(window.show());
        // The checks below show that the target given here is for Down. With a null Up target, Up
        // is left to the edit and focus stays on second.
        window.keys->setArrowTargets(window.second, window.third, nullptr);
        window.memo->setPlainText("one\ntwo");
        window.second->setFocus();

        QTest::keyClick(window.second, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), window.second);
        QTest::keyClick(window.second, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), window.third);

        // Controls outside every ring keep their arrows.
        window.memo->setFocus();
        window.memo->moveCursor(QTextCursor::Start);
        QTest::keyClick(window.memo, Qt::Key_Down);
        // Down in the memo moves the cursor from block 0 to block 1, so the arrow key reached the
        // control.
        QCOMPARE(window.memo->textCursor().blockNumber(), 1);
    }

    void keysOfOtherWindowsAreLeftAlone()
    {
        Window window;
        QVERIFY(window.show());
        // This second window has no KeyPreview: Return reaches its edit as returnPressed, and Esc
        // closes neither window.
        QWidget other;
        auto edit = new QLineEdit(&other);
        edit->setObjectName("edOther");
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QSignalSpy returnPressed(edit, &QLineEdit::returnPressed);
        edit->setFocus();

        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(returnPressed.count(), 1);
        QVERIFY(other.isVisible());
        QVERIFY(window.form->isVisible());
    }
};

QTEST_MAIN(TestKeyPreview)
#include "tst_keypreview.moc"
