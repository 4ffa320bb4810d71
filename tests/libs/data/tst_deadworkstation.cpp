// A workstation that vanishes (cable pulled, power cut) sends nothing more, not even a goodbye, and its
// kernel no longer answers the server's probes. Killing its process is no such test: the kernel of a
// killed process closes the connection at once. Here the probe program plays workstation A and keeps
// running while a rule of the kernel's packet filter (nftables) drops every packet of its connection on
// loopback, in both directions; workstation B, another session, must then get A's record lock from the
// server within a minute. PostgreSQL only: on SQLite every session lives on one machine.

#include "support/DataTestSupport.h"
#include "data/LockManager.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <unistd.h>

using namespace Data;

namespace {

const QString RecordBusy = QStringLiteral("Registro bloqueado por outro usuário.");
// Only the freeing of the session is timed here; the whole test stays well under a minute and a half.
constexpr int FreedWithinMs = 60000;

// Skips with the reason, or fails under CI, where scripts/test.sh runs as root with nftables installed.
#define REQUIRE_FOR_CUTTING(condition, why)                                                  \
    do {                                                                                     \
        if (!(condition)) {                                                                  \
            if (qEnvironmentVariableIsSet("CI"))                                             \
                QFAIL(qPrintable(why));                                                      \
            QSKIP(qPrintable(why));                                                          \
        }                                                                                    \
    } while (false)

// "ip" for an IPv4 loopback address, "ip6" for ::1, empty for anything else: only loopback is cut.
QString loopbackFamily(const QString &address)
{
    in_addr v4 = {};
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127 ? QStringLiteral("ip") : QString();
    in6_addr v6 = {};
    if (::inet_pton(AF_INET6, address.toLatin1().constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) ? QStringLiteral("ip6") : QString();
    return QString();
}

QString nftProgram()
{
    QString path = QStandardPaths::findExecutable(QStringLiteral("nft"));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QStringLiteral("nft"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

// Runs nft with a script on its standard input (or with arguments); false with nft's own words.
bool runNft(const QStringList &arguments, const QByteArray &script, QString *output, QString *error)
{
    QProcess nft;
    nft.start(nftProgram(), arguments);
    if (!nft.waitForStarted(5000)) {
        *error = QStringLiteral("nft did not start: %1").arg(nft.errorString());
        return false;
    }
    nft.write(script);
    nft.closeWriteChannel();
    if (!nft.waitForFinished(10000)) {
        nft.kill();
        nft.waitForFinished();
        *error = QStringLiteral("nft did not finish");
        return false;
    }
    if (output)
        *output = QString::fromUtf8(nft.readAllStandardOutput());
    if (nft.exitStatus() != QProcess::NormalExit || nft.exitCode() != 0) {
        *error = QStringLiteral("nft %1: %2").arg(arguments.join(QLatin1Char(' ')),
                                                  QString::fromUtf8(nft.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

// A table of the packet filter that belongs to this test process alone (its name carries the process
// id) and goes with this object, also when a check fails half-way.
class CutTable
{
public:
    static QString prefix() { return QStringLiteral("tervane_corte_"); }

    // Tables of this prefix left by a test process that no longer exists (killed before it could clean up).
    static void removeStale()
    {
        QString listing, error;
        if (!runNft({QStringLiteral("list"), QStringLiteral("tables")}, {}, &listing, &error))
            return;
        static const QRegularExpression line(QStringLiteral("^table (\\w+) (%1(\\d+))$").arg(prefix()),
                                             QRegularExpression::MultilineOption);
        for (auto match = line.globalMatch(listing); match.hasNext();) {
            const QRegularExpressionMatch table = match.next();
            const pid_t owner = pid_t(table.captured(3).toLongLong());
            if (owner == ::getpid() || (::kill(owner, 0) == 0 || errno != ESRCH))
                continue;
            runNft({QStringLiteral("delete"), QStringLiteral("table"), table.captured(1), table.captured(2)}, {},
                   nullptr, &error);
        }
    }

    ~CutTable()
    {
        if (!m_created)
            return;
        QString error;
        if (!runNft({QStringLiteral("delete"), QStringLiteral("table"), QStringLiteral("inet"), m_name}, {}, nullptr,
                    &error))
            qWarning("%s", qPrintable(error));
    }

    // An empty table with a chain early in the loopback's receiving path.
    bool create(QString *error)
    {
        const QString script = QStringLiteral("table inet %1 {\n"
                                              "  chain corte {\n"
                                              "    type filter hook prerouting priority -300; policy accept;\n"
                                              "  }\n"
                                              "}\n")
                                   .arg(m_name);
        m_created = runNft({QStringLiteral("-f"), QStringLiteral("-")}, script.toUtf8(), nullptr, error);
        return m_created;
    }

    // Drops the packets of exactly one TCP connection, both ways, as they arrive on loopback: the
    // senders see nothing go wrong, as when a cable is pulled between them.
    bool dropConnection(const QString &family, const QString &client, int clientPort, const QString &server,
                        int serverPort, QString *error)
    {
        const QString rule = QStringLiteral("add rule inet %1 corte iifname \"lo\" %2 saddr %3 %2 daddr %4 "
                                            "tcp sport %5 tcp dport %6 counter drop comment \"%7\"\n");
        const QString script = rule.arg(m_name, family, client, server).arg(clientPort).arg(serverPort)
                                   .arg(QStringLiteral("da-estacao"))
                               + rule.arg(m_name, family, server, client).arg(serverPort).arg(clientPort)
                                     .arg(QStringLiteral("do-servidor"));
        return runNft({QStringLiteral("-f"), QStringLiteral("-")}, script.toUtf8(), nullptr, error);
    }

    // Packets dropped so far by the rule with the comment given (-1 when it cannot be read).
    qint64 dropped(const QString &comment) const
    {
        QString listing, error;
        if (!runNft({QStringLiteral("list"), QStringLiteral("table"), QStringLiteral("inet"), m_name}, {}, &listing,
                    &error))
            return -1;
        const QRegularExpression rule(QStringLiteral("counter packets (\\d+) bytes \\d+ drop comment \"%1\"")
                                          .arg(QRegularExpression::escape(comment)));
        const QRegularExpressionMatch match = rule.match(listing);
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

private:
    QString m_name = prefix() + QString::number(::getpid());
    bool m_created = false;
};

// The session that holds an advisory lock on the test's database, other than the asker's own.
struct LockHolder
{
    int pid = 0;
    QString address;
    int port = 0;
};

bool findLockHolder(Database &asker, LockHolder *holder, QString *error)
{
    QSqlQuery query(asker.connection());
    if (!query.exec(QStringLiteral("SELECT DISTINCT a.pid, host(a.client_addr), a.client_port "
                                   "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                   "WHERE l.locktype = 'advisory' AND l.granted AND a.pid <> pg_backend_pid() "
                                   "AND a.datname = current_database()"))) {
        *error = query.lastError().text();
        return false;
    }
    int rows = 0;
    while (query.next()) {
        ++rows;
        holder->pid = query.value(0).toInt();
        holder->address = query.value(1).toString();
        holder->port = query.value(2).toInt();
    }
    if (rows != 1) {
        *error = QStringLiteral("%1 sessions hold advisory locks, not one").arg(rows);
        return false;
    }
    return true;
}

bool sessionExists(Database &asker, int pid)
{
    QSqlQuery query(asker.connection());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"));
    query.addBindValue(pid);
    return !query.exec() || !query.next() || query.value(0).toInt() != 0;
}

} // namespace

class tst_DeadWorkstation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutWorkstationLosesItsLocksWithinAMinute();
};

void tst_DeadWorkstation::cutWorkstationLosesItsLocksWithinAMinute()
{
    PostgresTestServer server;
    TERVANE_REQUIRE_POSTGRES(server);
    const QString family = loopbackFamily(server.host);
    REQUIRE_FOR_CUTTING(!family.isEmpty(),
                        QStringLiteral("cutting a connection's traffic needs the test server on a loopback address "
                                       "over TCP, not %1")
                            .arg(server.host));
    REQUIRE_FOR_CUTTING(::geteuid() == 0, QStringLiteral("cutting a connection's traffic needs root (nftables)"));
    REQUIRE_FOR_CUTTING(!nftProgram().isEmpty(),
                        QStringLiteral("cutting a connection's traffic needs nft (Debian package nftables)"));

    CutTable::removeStale();
    CutTable cut;
    QString error;
    REQUIRE_FOR_CUTTING(cut.create(&error),
                        QStringLiteral("the kernel's packet filter refused a table: %1").arg(error));

    TestDatabase database(QStringLiteral("postgres"));
    QVERIFY2(database.create(&error), qPrintable(error));
    const QString table = QStringLiteral("Clientes");
    const QString key = QStringLiteral("42");

    // Workstation A: its own process and session, with the program's connection settings.
    QProcess workstationA;
    workstationA.start(builtProgram(QStringLiteral("tests/libs/data/tervane-lockprobe")),
                       DataTestSupport::locationArguments(database.settings())
                           << QStringLiteral("record") << table << key);
    QVERIFY2(workstationA.waitForStarted(), qPrintable(workstationA.errorString()));
    const QDeadlineTimer started(30000);
    while (!workstationA.canReadLine() && workstationA.state() == QProcess::Running && !started.hasExpired())
        workstationA.waitForReadyRead(int(started.remainingTime()));
    QVERIFY2(workstationA.readLine().trimmed() == "locked", workstationA.readAllStandardError().constData());

    // Workstation B: another session, refused while A is alive.
    auto workstationB = database.openAnother(&error);
    QVERIFY2(workstationB, qPrintable(error));
    const char owner = 'B';
    const auto tryLock = [&] { return workstationB->locks().tryLockRecord(table, key, &owner, &error); };
    QVERIFY(!tryLock());
    QCOMPARE(error, RecordBusy);

    LockHolder holder;
    QVERIFY2(findLockHolder(*workstationB, &holder, &error), qPrintable(error));
    QVERIFY2(loopbackFamily(holder.address) == family, qPrintable(holder.address));
    QVERIFY(holder.port > 0 && holder.port != server.port);

    // The cable is pulled: nothing of A's connection gets through any more, A's process lives on.
    QVERIFY2(cut.dropConnection(family, holder.address, holder.port, server.host, server.port, &error),
             qPrintable(error));
    QElapsedTimer sinceCut;
    sinceCut.start();

    const QDeadlineTimer deadline(FreedWithinMs);
    bool freed = false;
    while (!(freed = tryLock()) && !deadline.hasExpired()) {
        QCOMPARE(error, RecordBusy); // B's own session is untouched by the cut
        QTest::qWait(250);
    }
    const double seconds = sinceCut.elapsed() / 1000.0;
    QVERIFY2(freed, qPrintable(QStringLiteral("the server still keeps the cut session's lock after %1 s (%2)")
                                   .arg(seconds, 0, 'f', 1)
                                   .arg(error)));
    qInfo("the cut workstation's record lock was free after %.1f s", seconds);

    // The server ended the session by itself, after probing A in vain; A never said goodbye.
    QVERIFY(!sessionExists(*workstationB, holder.pid));
    QVERIFY2(cut.dropped(QStringLiteral("do-servidor")) > 0, "the server sent nothing towards the cut workstation");
    QCOMPARE(workstationA.state(), QProcess::Running);

    workstationA.kill();
    workstationA.waitForFinished();
}

QTEST_GUILESS_MAIN(tst_DeadWorkstation)
#include "tst_deadworkstation.moc"
