/*
 * Hangs the clinical windows on their triggers. The menu item "Mdicos1" opens TFormMedicos on the
 * current database. The registry buttons "btAnamI" and "btAnamII" open the two anamnesis windows
 * over the registry for the current patient. Each opener checks its precondition first: a current
 * database, or an open, non-empty patient table. Otherwise it opens nothing, and the patient check
 * says why.
 */
#include "clinical/ClinicalWindows.h"

#include "clinical/UAnamneseI.h"
#include "clinical/UAnamneseII.h"
#include "clinical/Unit8.h"
#include "data/Database.h"
#include "data/TableCursor.h"
#include "frame/AppContext.h"
#include "frame/UTervane.h"
#include "kit/RotinasGerais.h"
#include "patients/RegistryChild.h"
#include "patients/RegistryOpeners.h"
#include "patients/Unit2.h"

using namespace Kit;
using namespace Data;

namespace ClinicalWindows {

namespace {

// The current patient, when there is one to follow.
TableCursor *currentPatient(TFormCli *registry)
{
    TableCursor *tbClientes = AppContext::instance().tbClientes();
    // A missing, closed or empty patient table all count as "no patient", and the message is shown
    // over the registry window.
    if (!tbClientes || !tbClientes->isOpen() || tbClientes->isEmpty()) {
        Mensagem(QStringLiteral("Selecione um paciente antes de abrir a anamnese."), registry);
        return nullptr;
    }
    return tbClientes;
}

} // namespace

void install(TFormTervane *mainWindow)
{
    mainWindow->setItemOpener(QStringLiteral("Mdicos1"), [](TFormTervane *owner) -> QWidget * {
        Database *database = Database::current();
        // Without a current database the opener yields no window.
        return database ? new TFormMedicos(*database, owner) : nullptr;
    });
    RegistryOpeners::set(QStringLiteral("btAnamI"), [](TFormCli *registry) {
        if (TableCursor *tbClientes = currentPatient(registry))
            openOverRegistry(registry, new TFormAnamneseI(tbClientes), true);
    });
    RegistryOpeners::set(QStringLiteral("btAnamII"), [](TFormCli *registry) {
        if (TableCursor *tbClientes = currentPatient(registry))
            openOverRegistry(registry, new TFormAnamII(tbClientes), true);
    });
}

} // namespace ClinicalWindows
