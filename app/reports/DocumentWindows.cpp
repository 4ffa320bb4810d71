/*
 * Registers an opener under the registry button name btImprimir that shows the form-selection
 * dialog for the current patient over the registry window.
 */
#include "reports/DocumentWindows.h"

#include "data/Database.h"
#include "data/TableCursor.h"
#include "frame/AppContext.h"
#include "patients/RegistryOpeners.h"
#include "patients/Unit2.h"
#include "reports/USelecaoFormulario.h"

using namespace Data;

namespace DocumentWindows {

void install()
{
    RegistryOpeners::set(QStringLiteral("btImprimir"), [](TFormCli *registry) {
        TableCursor *patient = AppContext::instance().tbClientes();
        // With no current patient cursor nothing opens; otherwise the dialog gets the cursor's
        // CodCliente and runs through exec().
        if (!patient)
            return;
        auto *selection = new TFormSelecaoForm(*Database::current(), patient->value(QStringLiteral("CodCliente")),
                                               registry);
        selection->exec();
    });
}

} // namespace DocumentWindows
