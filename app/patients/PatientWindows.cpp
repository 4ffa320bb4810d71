#include "PatientWindows.h"

#include "UExportaEmail.h"
#include "UTervane.h"

namespace PatientWindows {

void install(TFormTervane *mainWindow)
{
    mainWindow->setItemOpener(QStringLiteral("Exportaremails1"), [](TFormTervane *owner) -> QWidget * {
        (new TFormExportarEmail(owner))->open();
        return nullptr;
    });
}

} // namespace PatientWindows
