/*
 * Registers openPrm as the opener of the patient registry's "btPRM" button. openPrm shows the PRM
 * window over the registry for the application's patient cursor and current database, or a message
 * when either is missing.
 */
#include "prm/PrmWindows.h"

#include "data/Database.h"
#include "frame/AppContext.h"
#include "frame/UTervane.h"
#include "kit/RotinasGerais.h"
#include "patients/RegistryChild.h"
#include "patients/RegistryOpeners.h"
#include "patients/Unit2.h"
#include "prm/UPRM.h"

using namespace Kit;
using namespace Data;

namespace PrmWindows {

namespace {

void openPrm(TFormCli *registry)
{
    TableCursor *patient = AppContext::instance().tbClientes();
    Database *database = Database::current();
    if (!patient || !database) {
        Mensagem(QStringLiteral("Abra o paciente pela procura de pacientes."), registry);
        return;
    }
    // The window gets the shared patient cursor itself, not a snapshot of its row.
    openOverRegistry(registry, new TFormPRM(*database, patient), true);
}

}

void install(TFormTervane *mainWindow)
{
    Q_UNUSED(mainWindow);
    RegistryOpeners::set(QStringLiteral("btPRM"), openPrm);
}

} // namespace PrmWindows
