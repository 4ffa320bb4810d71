/*
 * Swaps TERVANE_HOME for a temporary directory while a TestHome lives, and reads the PostgreSQL
 * test server's location and the build's binary directory from the environment.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QtGlobal>

TestHome::TestHome()
{
    // Whether the variable was set is kept apart from its value, so an empty but set variable
    // comes back set rather than unset.
    m_hadPrevious = qEnvironmentVariableIsSet("TERVANE_HOME");
    m_previous = qgetenv("TERVANE_HOME");
    qputenv("TERVANE_HOME", m_dir.path().toLocal8Bit());
}

TestHome::~TestHome()
{
    if (m_hadPrevious)
        qputenv("TERVANE_HOME", m_previous);
    else
        qunsetenv("TERVANE_HOME");
}

bool PostgresTestServer::available(PostgresTestServer *server, QString *why)
{
    const QString host = qEnvironmentVariable("TERVANE_TEST_PGHOST");
    const int port = qEnvironmentVariableIntValue("TERVANE_TEST_PGPORT");
    // A port that is unset or not a number reads as 0.
    if (host.isEmpty() || port == 0) {
        *why = QStringLiteral("PostgreSQL tests need the server that scripts/test.sh starts "
                              "(TERVANE_TEST_PGHOST/TERVANE_TEST_PGPORT are not set)");
        return false;
    }
    server->host = host;
    server->port = port;
    server->user = qEnvironmentVariable("TERVANE_TEST_PGUSER", QStringLiteral("tervane_test"));
    return true;
}

QString builtProgram(const QString &relativePath)
{
    // With TERVANE_TEST_BIN_DIR unset, QDir of an empty path is the current directory, so the
    // result is relative.
    return QDir(qEnvironmentVariable("TERVANE_TEST_BIN_DIR")).filePath(relativePath);
}
