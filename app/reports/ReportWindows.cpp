/*
 * Ties four menu item names of the main window to openers that build report windows on the current
 * database, with the main window as owner.
 */
#include "reports/ReportWindows.h"

#include "data/Database.h"
#include "reports/UAniv.h"
#include "reports/UClientesNovos.h"
#include "reports/UFiltroPac.h"
#include "reports/UPacInat.h"
#include "frame/UTervane.h"

using namespace Data;

namespace ReportWindows {

void install(TFormTervane *mainWindow)
{
    // The patient filter opens itself and returns nullptr; the other three openers return the
    // window they create.
    mainWindow->setItemOpener(QStringLiteral("Relaodeclientes1"), [](TFormTervane *owner) -> QWidget * {
        (new TFormFiltroPac(*Database::current(), owner))->open();
        return nullptr;
    });
    mainWindow->setItemOpener(QStringLiteral("Aniversariantes1"),
                              [](TFormTervane *owner) { return new TFormAniv(*Database::current(), owner); });
    mainWindow->setItemOpener(QStringLiteral("Clientesnovos1"),
                              [](TFormTervane *owner) { return new TFormQRClientesNovos(*Database::current(), owner); });
    mainWindow->setItemOpener(QStringLiteral("Clientesinativos1"),
                              [](TFormTervane *owner) { return new TFormPacInat(*Database::current(), owner); });
}

} // namespace ReportWindows
