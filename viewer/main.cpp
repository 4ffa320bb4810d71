/*
 * Starts the application, opens the main window with each command-line argument after the program
 * name as a report, then runs the event loop.
 */
#include "viewer/Lumivo.h"

#include "kit/MessageBoxes.h"
#include "kit/Translations.h"
#include "viewer/Unit1.h"

#include <QApplication>

using namespace Kit;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Translations::install();
    QApplication::setApplicationName(QStringLiteral("Lumivo"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    TPrincipal *principal = Lumivo::start(QApplication::arguments().mid(1));
    // Message boxes without an owner of their own default to the main window.
    MessageBoxes::setDefaultOwner(principal);
    return app.exec();
}
