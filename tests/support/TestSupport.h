#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh TERVANE_HOME for one test object; the previous value comes back when it goes.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// The throw-away PostgreSQL server that scripts/test.sh starts on loopback.
struct PostgresTestServer
{
    QString host;
    int port = 0;
    QString user;

    // False with the reason when the test script did not start one.
    static bool available(PostgresTestServer *server, QString *why);
};

// Under CI a missing PostgreSQL server is a failure; elsewhere the test is skipped with the reason.
#define TERVANE_REQUIRE_POSTGRES(server)                                                     \
    do {                                                                                     \
        QString why_;                                                                        \
        if (!PostgresTestServer::available(&(server), &why_)) {                              \
            if (qEnvironmentVariableIsSet("CI"))                                             \
                QFAIL(qPrintable(why_));                                                     \
            QSKIP(qPrintable(why_));                                                         \
        }                                                                                    \
    } while (false)

// Path of an executable built by this project (for tests that start other processes).
QString builtProgram(const QString &relativePath);
