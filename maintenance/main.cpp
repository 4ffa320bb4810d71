#include "maintenance/UTabrixTabelas.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Manutenção das tabelas - Brisel"));
    auto *form = new TFormTabrix;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return app.exec();
}
