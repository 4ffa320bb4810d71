#include "PatientWindows.h"

#include "UExportaEmail.h"
#include "UTervane.h"
#include "Unit3.h"

namespace PatientWindows {

void install(TFormTervane *mainWindow)
{
    mainWindow->setItemOpener(QStringLiteral("Exportaremails1"), [](TFormTervane *owner) -> QWidget * {
        (new TFormExportarEmail(owner))->open();
        return nullptr;
    });
    mainWindow->setItemOpener(QStringLiteral("Clientes1"),
                              [](TFormTervane *owner) { return new TFormProcurar(owner); });
}

} // namespace PatientWindows
