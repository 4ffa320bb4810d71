/*
 * Checks that StaysAbove::caller gives an opened window the stay-on-top flag exactly when the
 * calling window has it, whether the window itself or one of its controls is passed. A second test
 * shows a real message box owned by an on-top window and checks that the box carries the flag too.
 * That test uses a timer which searches the top-level widgets for the visible QMessageBox, saves
 * its flags and rejects it.
 */
#include "kit/MessageBoxes.h"
#include "kit/StaysAbove.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace Kit;

class tst_StaysAbove : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheCallersLayer_data();
    void followsTheCallersLayer();
    void messageBoxOfAWindowOnTopIsAboveIt();
};

void tst_StaysAbove::followsTheCallersLayer_data()
{
    QTest::addColumn<bool>("callerOnTop");
    QTest::addColumn<bool>("fromAChild");
    QTest::newRow("window on top") << true << false;
    QTest::newRow("control of a window on top") << true << true;
    QTest::newRow("ordinary window") << false << false;
}

void tst_StaysAbove::followsTheCallersLayer()
{
    QFETCH(bool, callerOnTop);
    QFETCH(bool, fromAChild);
    QDialog caller(nullptr, callerOnTop ? Qt::Dialog | Qt::WindowStaysOnTopHint : Qt::Dialog);
    auto *control = new QWidget(&caller);
    QDialog opened(&caller);
    // When a child control is passed, the flag is read from the window that contains it, since the
    // control has no window flags of its own.
    StaysAbove::caller(&opened, fromAChild ? control : &caller);
    QCOMPARE(opened.windowFlags().testFlag(Qt::WindowStaysOnTopHint), callerOnTop);
}

// A real box, closed as soon as it shows: its layer is that of the window it belongs to.
void tst_StaysAbove::messageBoxOfAWindowOnTopIsAboveIt()
{
    QDialog caller(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    caller.show();
    QVERIFY(QTest::qWaitForWindowExposed(&caller));
    Qt::WindowFlags shown;
    QTimer closer;
    // The timer polls every 10 ms and is started before show is called, so it fires while the box
    // is up and closes it.
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto box = qobject_cast<QMessageBox *>(window); box && box->isVisible()) {
                shown = box->windowFlags();
                box->reject();
            }
        }
    });
    closer.start();
    MessageBoxRequest request;
    request.caption = QStringLiteral("Mensagem");
    request.text = QStringLiteral("Atenção");
    request.owner = &caller;
    MessageBoxes::show(request);
    // shown stays empty if no visible box was ever found, so this check also fails when no box
    // appeared.
    QVERIFY(shown.testFlag(Qt::WindowStaysOnTopHint));
}

QTEST_MAIN(tst_StaysAbove)
#include "tst_staysabove.moc"
