/*
 * Opens the calendar window and the about box over a main window and checks their titles, window
 * flags, labels, button texts and accessible names. It then checks that Esc, or each window's own
 * button, destroys the window. Each window is a child of a QMainWindow on the stack, so any window
 * a test leaves open is deleted along with it. Closing is checked through a QPointer after
 * deferred deletes are flushed.
 */
#include "kit/RotinasGerais.h"
#include "frame/UCalendario.h"
#include "frame/Unit16.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace Kit;

class TestFrameWindows : public QObject
{
    Q_OBJECT
private:
    // Returns a null pointer when the window never becomes exposed, so the caller's QVERIFY fails
    // instead of testing a hidden window. The owner still owns the window.
    template<typename Window>
    static QPointer<Window> openWindow(QWidget *owner)
    {
        QPointer<Window> window = new Window(owner);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return {};
        return window;
    }

    // A widget that deletes itself on close with deleteLater is destroyed only when deferred
    // deletes run. Flushing them here lets the QPointer turn null without an event loop.
    static bool isGone(const QPointer<QWidget> &window)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

private Q_SLOTS:
    void calendarWindow()
    {
        QMainWindow owner;
        QPointer<TFormCalendario> calendar = openWindow<TFormCalendario>(&owner);
        QVERIFY(calendar);
        QCOMPARE(calendar->windowTitle(), QStringLiteral("Calendário"));
        // The window stays on top and has no close button, so Esc and btFechar are the only ways
        // to close it that the closing test uses.
        QVERIFY(calendar->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!calendar->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(calendar->findChild<QCalendarWidget *>(QStringLiteral("MonthCalendar1")));
        QCOMPARE(calendar->findChild<QPushButton *>(QStringLiteral("btFechar"))->text(), QStringLiteral("Fechar"));
    }

    void aboutBox()
    {
        QMainWindow owner;
        QPointer<TAboutBox> about = openWindow<TAboutBox>(&owner);
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("Sobre"));
        QCOMPARE(about->parentWidget(), &owner);
        QVERIFY(about->windowFlags().testFlag(Qt::Tool));
        QStringList texts;
        for (const char *name : {"ProductName", "Title", "Comments", "Version"})
            texts.append(about->findChild<QLabel *>(QLatin1String(name))->text());
        QCOMPARE(texts, (QStringList{"Velmora", "Tervane", "Assistência Farmacêutica ao Paciente",
                                     QStringLiteral("Versão: ") + VersaoPrograma()}));
        // The label must be more than the bare "Versão: " prefix.
        QVERIFY(!VersaoPrograma().isEmpty());
        QVERIFY(!about->findChild<QLabel *>(QStringLiteral("ProgramIcon"))->pixmap().isNull());
        QCOMPARE(about->findChild<QPushButton *>(QStringLiteral("OKButton"))->text(), QStringLiteral("&Ok"));
    }

    // Every named control must have an accessible name, except Qt's internal "qt_" children and
    // labels. A failure reports the control's object name.
    void everyControlHasAnAccessibleName()
    {
        QMainWindow owner;
        const QList<QWidget *> windows = {new TFormCalendario(&owner), new TAboutBox(&owner)};
        for (const QWidget *window : windows) {
            for (const QWidget *control : window->findChildren<QWidget *>()) {
                if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_"))
                    || qobject_cast<const QLabel *>(control)) {
                    continue;
                }
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
            }
        }
        // The accessible name drops the mnemonic ampersand, so "&Ok" becomes "Ok".
        QCOMPARE(windows.at(1)->findChild<QPushButton *>(QStringLiteral("OKButton"))->accessibleName(),
                 QStringLiteral("Ok"));
    }

    // Two windows times two ways of closing gives four rows. An empty button name means Esc.
    void closing_data()
    {
        QTest::addColumn<bool>("about");
        QTest::addColumn<QString>("button");

        QTest::newRow("calendar, Esc") << false << QString();
        QTest::newRow("calendar, Fechar") << false << QStringLiteral("btFechar");
        QTest::newRow("about, Esc") << true << QString();
        QTest::newRow("about, Ok") << true << QStringLiteral("OKButton");
    }

    void closing()
    {
        QFETCH(bool, about);
        QFETCH(QString, button);

        QMainWindow owner;
        QPointer<QWidget> window = about ? QPointer<QWidget>(openWindow<TAboutBox>(&owner))
                                         : QPointer<QWidget>(openWindow<TFormCalendario>(&owner));
        QVERIFY(window);
        window->activateWindow();
        if (button.isEmpty()) {
            // Key events go to the widget that has focus, so Esc is sent to the focused child if
            // there is one, else to the window itself.
            QWidget *focused = window->focusWidget() ? window->focusWidget() : window.data();
            QTest::keyClick(focused, Qt::Key_Escape);
        } else {
            QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
        }
        QVERIFY(isGone(window));
    }
};

QTEST_MAIN(TestFrameWindows)
#include "tst_framewindows.moc"
