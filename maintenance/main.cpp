/*
 * Starts the maintenance program: installs translations, names the application, then shows one
 * table maintenance window that frees itself when closed.
 */
#include "kit/Translations.h"
#include "maintenance/UTabrixTabelas.h"

#include <QApplication>

using namespace Kit;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Translations::install();
    QApplication::setApplicationName(QStringLiteral("Tabrix"));
    auto *form = new TFormTabrix;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return app.exec();
}
