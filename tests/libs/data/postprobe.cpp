// Plays a workstation that is entering purchases when it dies: opens the data location named on the
// command line and posts up to <count> rows into crm through a cursor, printing each row's key on
// standard output as soon as its post has returned. The durability test kills it in the middle.

#include "support/DataTestSupport.h"
#include "data/Database.h"
#include "data/TableCursor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>

#include <cstdio>

using namespace Data;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("count"), QStringLiteral("at most this many rows"));
    const ProbeLocationOptions location(parser);
    parser.process(app);

    const int count = parser.positionalArguments().value(0).toInt();
    if (count <= 0) {
        std::fprintf(stderr, "usage: tervane-postprobe [location options] <count>\n");
        return 2;
    }

    const std::unique_ptr<Database> session = location.openDatabase();
    if (!session)
        return 2;
    TableCursor crm(*session, QStringLiteral("crm"));
    if (!crm.open()) {
        std::fprintf(stderr, "open crm: %s\n", qPrintable(crm.lastError().text));
        return 2;
    }

    for (int i = 1; i <= count; ++i) {
        const bool stored = crm.insert() && crm.setValue(QStringLiteral("CodCliente"), i)
                            && crm.setValue(QStringLiteral("Descricao"), QStringLiteral("POSTAGEM %1").arg(i))
                            && crm.setValue(QStringLiteral("DataCompra"), QDate::currentDate())
                            && crm.post();
        if (!stored) {
            std::fprintf(stderr, "row %d: %s\n", i, qPrintable(crm.lastError().text));
            return 1;
        }
        std::printf("%d\n", crm.value(QStringLiteral("ControleCRM")).toInt());
        std::fflush(stdout);
    }
    return 0;
}
