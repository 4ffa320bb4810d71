/*
 * Checks that Clock::setNow freezes now() and today() at the given moment and that reset() returns
 * to system time, allowing five seconds of drift.
 */
#include "kit/Clock.h"

#include <QTest>

using namespace Kit;

class TestClock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fixedMomentIsReturnedUntilReset()
    {
        const QDateTime moment(QDate(2024, 3, 7), QTime(10, 11, 12));
        Clock::setNow(moment);
        QCOMPARE(Clock::now(), moment);
        QCOMPARE(Clock::today(), QDate(2024, 3, 7));
        Clock::reset();
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
