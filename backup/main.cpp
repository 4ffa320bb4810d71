#include "backup/UBkp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TFormBkp form;
    form.show();
    return app.exec();
}
