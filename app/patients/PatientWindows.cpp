/*
 * Registers two patient menu openers, and each fetches the current database session when its item
 * is chosen. The e-mail export opener shows its dialog itself and returns nullptr, while the
 * search opener returns its new window.
 */
#include "patients/PatientWindows.h"

#include "data/Database.h"
#include "patients/UExportaEmail.h"
#include "frame/UTervane.h"
#include "patients/Unit3.h"

using namespace Data;

namespace PatientWindows {

void install(TFormTervane *mainWindow)
{
    mainWindow->setItemOpener(QStringLiteral("Exportaremails1"), [](TFormTervane *owner) -> QWidget * {
        (new TFormExportarEmail(*Database::current(), owner))->open();
        return nullptr;
    });
    mainWindow->setItemOpener(QStringLiteral("Clientes1"),
                              [](TFormTervane *owner) { return new TFormProcurar(*Database::current(), owner); });
}

} // namespace PatientWindows
