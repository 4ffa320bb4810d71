#include "kit/Translations.h"
#include "backup/UBkp.h"

#include <QApplication>

using namespace Kit;

// Installs translations, shows the backup window and runs until it closes.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Translations::install();
    TFormBkp form;
    form.show();
    return app.exec();
}
