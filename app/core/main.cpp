#include "Alias.h"
#include "MessageBoxes.h"
#include "SingleInstance.h"
#include "UTervane.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tervane"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    SingleInstance instance;
    if (!instance.tryAcquire()) {
        MessageBoxRequest box;
        box.caption = QApplication::applicationName();
        box.text = QStringLiteral("Este programa já está sendo executado!");
        MessageBoxes::show(box);
        return 0;
    }

    auto *mainWindow = new TFormTervane;
    mainWindow->setSiteAddress(WorkstationSettings::value(QStringLiteral("SiteAddress"),
                                                          QString::fromLatin1(TFormTervane::DefaultSiteAddress)));
    QApplication::setWindowIcon(mainWindow->windowIcon());
    MessageBoxes::setDefaultOwner(mainWindow);

    // The database session and the login window start here, once they exist: open the alias, install
    // the login window factory with mainWindow->setLoginWindowFactory() and call openLoginWindow().

    mainWindow->showMaximized();
    app.exec();
    return 0;
}
