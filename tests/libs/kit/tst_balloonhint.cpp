/*
 * Tests BalloonHint, which shows a widget's tool tip in its own balloon window once it is
 * installed. Every test shares one shown button that has a tool tip. hover() sends that button the
 * tool-tip help event that a pause of the pointer would produce. cleanup() hides the balloon so
 * that each test starts with none showing.
 */
#include "kit/BalloonHint.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>

using namespace Kit;

class TestBalloonHint : public QObject
{
    Q_OBJECT

private:
    QPushButton *m_button = nullptr;

    void hover()
    {
        QHelpEvent event(QEvent::ToolTip, QPoint(3, 3), m_button->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(m_button, &event);
    }

    // Null until the first hint is shown, which is why the last test also accepts a missing
    // balloon.
    QWidget *balloon() const { return BalloonHint::instance()->balloon(); }

private Q_SLOTS:
    void initTestCase()
    {
        BalloonHint::install();
        m_button = new QPushButton(QStringLiteral("Gravar"));
        m_button->setToolTip(QStringLiteral("Grava o registro"));
        m_button->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_button));
    }

    void cleanupTestCase() { delete m_button; }

    void cleanup() { BalloonHint::instance()->hideHint(); }

    void installingTwiceKeepsOneBalloon() { QCOMPARE(BalloonHint::install(), BalloonHint::instance()); }

    void hoverShowsTheHintInABalloonWithRoomForTheShadow()
    {
        hover();
        QVERIFY(balloon());
        QVERIFY(balloon()->isVisible());
        QCOMPARE(balloon()->objectName(), QStringLiteral("BalloonHint"));
        const QSize text = balloon()->fontMetrics().size(0, QStringLiteral("Grava o registro"));
        // The balloon must be at least as large as the text plus ShadowSize in each direction,
        // which leaves room for the drawn shadow.
        QVERIFY(balloon()->width() >= text.width() + BalloonHint::ShadowSize);
        QVERIFY(balloon()->height() >= text.height() + BalloonHint::ShadowSize);
        QVERIFY(balloon()->windowFlags().testFlag(Qt::ToolTip));
    }

    void hintHidesByItselfAfterThreeSeconds()
    {
        hover();
        QVERIFY(balloon()->isVisible());
        // The balloon must still be up one second before HideAfterMs, then disappear within a
        // further three seconds.
        QTest::qWait(BalloonHint::HideAfterMs - 1000);
        QVERIFY(balloon()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!balloon()->isVisible(), 3000);
    }

    void aClickHidesTheHint()
    {
        hover();
        QVERIFY(balloon()->isVisible());
        QTest::mousePress(m_button, Qt::LeftButton);
        QVERIFY(!balloon()->isVisible());
        QTest::mouseRelease(m_button, Qt::LeftButton);
    }

    void aWidgetWithoutHintShowsNoBalloon()
    {
        m_button->setToolTip(QString());
        hover();
        QVERIFY(!balloon() || !balloon()->isVisible());
        // The tool tip is put back because m_button is shared with the other tests.
        m_button->setToolTip(QStringLiteral("Grava o registro"));
    }
};

QTEST_MAIN(TestBalloonHint)
#include "tst_balloonhint.moc"
