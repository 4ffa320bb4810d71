// Plays another workstation for the notice-board test: opens the data location named on the command line,
// starts editing the notice row (taking its record lock), prints "editing" and holds it until its
// standard input closes or it is killed.

#include "data/Database.h"
#include "data/TableCursor.h"
#include "support/DataTestSupport.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <iostream>

using namespace Data;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const ProbeLocationOptions location(parser);
    parser.process(app);

    const std::unique_ptr<Database> session = location.openDatabase();
    if (!session)
        return 2;
    TableCursor notices(*session, QStringLiteral("avisos"));
    if (!notices.open() || notices.isEmpty() || !notices.edit()) {
        std::fprintf(stderr, "refused: %s\n", qPrintable(notices.lastError().text));
        return 1;
    }
    std::printf("editing\n");
    std::fflush(stdout);
    while (std::cin.get() != std::char_traits<char>::eof()) {
    }
    return 0;
}
