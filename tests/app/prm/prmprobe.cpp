// Plays another workstation that shows a questionnaire page: opens the data location named on the command
// line, puts the page's row of one questionnaire into editing, prints "locked" and keeps it so until it is
// killed or its standard input closes.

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
    parser.addPositionalArgument(QStringLiteral("table"), QStringLiteral("page table, PRM001 .. PRM006"));
    parser.addPositionalArgument(QStringLiteral("questionario"), QStringLiteral("questionnaire number"));
    const ProbeLocationOptions location(parser);
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: tervane-prmprobe [location options] <table> <questionario>\n");
        return 2;
    }
    const std::unique_ptr<Database> session = location.openDatabase();
    if (!session)
        return 2;
    TableCursor page(*session, arguments.at(0));
    const bool held = page.setOrderByFields(QStringLiteral("Questionario")) && page.open()
                      && page.findKey({arguments.at(1).toDouble()}) && page.edit();
    if (!held) {
        std::fprintf(stderr, "refused: %s\n", qPrintable(page.lastError().text));
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    while (std::cin.get() != std::char_traits<char>::eof()) {
    }
    return 0;
}
