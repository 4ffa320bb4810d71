#include "viewer/Lumivo.h"

#include "kit/MessageBoxes.h"
#include "viewer/Unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivo"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(Lumivo::ApplicationTitle));

    TPrincipal *principal = Lumivo::start(QApplication::arguments().mid(1));
    MessageBoxes::setDefaultOwner(principal);
    return app.exec();
}
