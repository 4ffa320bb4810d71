// Plays another workstation in the lock tests: opens the data location named on the command line,
// takes one lock, prints "locked" and holds it until it is killed or its standard input closes.

#include "support/DataTestSupport.h"
#include "data/Database.h"
#include "data/LockManager.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <iostream>

using namespace Data;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("kind"), QStringLiteral("record, table or write"));
    parser.addPositionalArgument(QStringLiteral("table"), QStringLiteral("table name"));
    parser.addPositionalArgument(QStringLiteral("key"), QStringLiteral("row key (record only)"));
    const ProbeLocationOptions location(parser);
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    const QString kind = arguments.value(0);
    const QString table = arguments.value(1);
    if (table.isEmpty() || (kind == QLatin1String("record") && arguments.size() < 3)) {
        std::fprintf(stderr, "usage: tervane-lockprobe [location options] record|table|write <table> [key]\n");
        return 2;
    }

    const std::unique_ptr<Database> session = location.openDatabase();
    if (!session)
        return 2;
    QString error;
    LockManager &locks = session->locks();
    const LockManager::Owner owner = &app;
    bool locked = false;
    if (kind == QLatin1String("record"))
        locked = locks.tryLockRecord(table, arguments.at(2), owner, &error);
    else if (kind == QLatin1String("table"))
        locked = locks.tryLockTable(table, owner, &error);
    else if (kind == QLatin1String("write"))
        locked = locks.tryBeginWrite(table, owner, &error);
    else
        error = QStringLiteral("unknown kind ") + kind;
    if (!locked) {
        std::fprintf(stderr, "refused: %s\n", qPrintable(error));
        return 1;
    }

    std::printf("locked\n");
    std::fflush(stdout);
    // The test process holds our standard input open; if it dies, we go too.
    while (std::cin.get() != std::char_traits<char>::eof()) {
    }
    return 0;
}
