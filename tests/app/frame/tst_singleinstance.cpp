/*
 * Checks that only one holder of the single-instance lock can exist at a time, both inside one
 * process and across processes. The first test creates SingleInstance objects in this process. It
 * checks the lock file's name and folder, that a second object is refused, and that a new object
 * can take the lock once the first two are destroyed. The second test goes through Probe, which
 * runs a helper program: one probe holds the lock and a second is refused and exits cleanly. After
 * the holder is killed, its lock file is left behind, and a third probe must still take the lock.
 */
#include "frame/SingleInstance.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

namespace {
// Starts the probe, which takes the single-instance lock and answers "locked" (then waits for its input to
// close) or "busy" (then ends).
class Probe
{
public:
    Probe()
    {
        // The probe executable is looked for next to the test executable. start() does not wait,
        // so a failure to launch only shows up later, through answer().
        m_process.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(
            QStringLiteral("tervane_singleinstance_probe")));
        m_process.start();
    }
    ~Probe()
    {
        if (m_process.state() != QProcess::NotRunning) {
            // For a probe that answered "locked", closing its input is the signal to end normally.
            // It is killed only if it has not ended within five seconds.
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }
    QString answer()
    {
        // Waits until a whole line is available, allowing up to ten seconds per read. A probe that
        // failed to start or stays silent yields a "no answer: …" text instead, so the test's
        // comparison fails and shows the reason.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return QStringLiteral("no answer: ") + m_process.errorString();
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};
}

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondHolderInOneProcessIsRefused()
    {
        TestHome home;
        {
            SingleInstance first;
            QVERIFY(first.tryAcquire());
            QCOMPARE(QFileInfo(first.lockFilePath()).fileName(), QStringLiteral("Tervane.OnlyOne.lock"));
            QCOMPARE(QFileInfo(first.lockFilePath()).absolutePath(), QFileInfo(home.path()).absoluteFilePath());
            SingleInstance second;
            QVERIFY(!second.tryAcquire());
        }
        // Leaving the inner scope destroys both holders. That has to release the lock, or this
        // fresh object could not take it.
        SingleInstance afterRelease;
        QVERIFY(afterRelease.tryAcquire());
    }

    void secondProcessIsRefusedAndKilledHolderIsTakenOver()
    {
        TestHome home;
        Probe first;
        QCOMPARE(first.answer(), QStringLiteral("locked"));

        {
            Probe second;
            QCOMPARE(second.answer(), QStringLiteral("busy"));
            QVERIFY(second.process().waitForFinished(10000));
            QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.process().exitCode(), 0);
        }

        // A kill gives the holder no chance to remove its lock file, and the next check shows that
        // the file is still there.
        first.process().kill();
        QVERIFY(first.process().waitForFinished(10000));
        QVERIFY(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("Tervane.OnlyOne.lock"))));

        // The third probe therefore has to take over a lock whose file already exists, rather than
        // create a new one.
        Probe third;
        QCOMPARE(third.answer(), QStringLiteral("locked"));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
