// Plays another workstation in the patient-row lock test: opens the data location named on the command line,
// makes patient <codCliente> current, opens Anamnesis I for it offscreen and prints every message box it
// showed (one line each), then "editing" or "browsing" for the patient row, and closes the window.

#include "clinical/UAnamneseI.h"
#include "data/TableCursor.h"
#include "frame/AppContext.h"
#include "kit/MessageBoxes.h"
#include "support/DataTestSupport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>
#include <QTest>

#include <cstdio>

using namespace Kit;
using namespace Data;

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("codCliente"), QStringLiteral("the patient"));
    const ProbeLocationOptions location(parser);
    parser.process(app);
    const int codCliente = parser.positionalArguments().value(0).toInt();
    if (codCliente <= 0) {
        std::fprintf(stderr, "usage: tervane-anamneseprobe [location options] <codCliente>\n");
        return 2;
    }
    const std::unique_ptr<Database> session = location.openDatabase();
    if (!session)
        return 2;
    int result = 0;
    {
        TableCursor clientes(*session, QStringLiteral("Clientes"));
        if (!clientes.setOrderByFields(QStringLiteral("CodCliente")) || !clientes.open()
            || !clientes.findKey({codCliente})) {
            std::fprintf(stderr, "patient %d: %s\n", codCliente, qPrintable(clientes.lastError().text));
            return 2;
        }
        AppContext::instance().setTbClientes(&clientes);
        MessageBoxResponder boxes;
        QPointer<TFormAnamneseI> window = new TFormAnamneseI(&clientes);
        window->show();
        QTest::qWait(20);
        for (const QString &text : boxes.texts())
            std::printf("box: %s\n", qPrintable(text));
        const bool editing = clientes.state() != TableCursor::State::Browse;
        std::printf("%s\n", editing ? "editing" : "browsing");
        window->close();
        delete window;
        if (clientes.state() != TableCursor::State::Browse)
            result = 1;
        AppContext::instance().setTbClientes(nullptr);
    }
    std::fflush(stdout);
    return result;
}
