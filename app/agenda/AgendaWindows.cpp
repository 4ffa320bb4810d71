/*
 * Hooks the agenda and the notice board into the main window's menu items and the registry's
 * buttons. `install` registers one opener per key, and each opener builds its window over the
 * current database. The agenda is given the application's patient cursor, and the notice board is
 * shown as soon as it is made.
 */
#include "agenda/AgendaWindows.h"

#include "agenda/UAvisos.h"
#include "agenda/UConsultas.h"
#include "data/Database.h"
#include "frame/AppContext.h"
#include "frame/UTervane.h"
#include "patients/RegistryChild.h"
#include "patients/RegistryOpeners.h"
#include "patients/Unit2.h"

using namespace Data;

namespace AgendaWindows {

namespace {

TFormConsultas *newAgenda(QWidget *owner)
{
    // The application's patient cursor becomes the agenda's `searchPatients`, so the agenda is
    // tied to that cursor's current patient whenever the cursor is set.
    return new TFormConsultas(*Database::current(), AppContext::instance().tbClientes(), owner);
}

TFormAvisos *showNotices(QWidget *owner)
{
    auto notices = new TFormAvisos(*Database::current(), owner);
    // The board deletes itself on close, so each call makes and shows a fresh window.
    notices->show();
    return notices;
}

// The agenda opened from the registry: the registry steps aside while it is open.
void openAgendaFromRegistry(TFormCli *registry)
{
    // The agenda's parent is the main window, not the registry, and `openOverRegistry` makes the
    // registry step aside while it is open.
    openOverRegistry(registry, newAgenda(AppContext::instance().mainWindow()));
}

} // namespace

void install(TFormTervane *mainWindow)
{
    mainWindow->setItemOpener(QStringLiteral("Agenda1"), [](TFormTervane *owner) -> QWidget * { return newAgenda(owner); });
    mainWindow->setItemOpener(QStringLiteral("Avisos1"), [](TFormTervane *owner) -> QWidget * {
        // The notice board is shown here, and the main window gets no widget back from this item.
        showNotices(owner);
        return nullptr;
    });
    RegistryOpeners::set(QStringLiteral("btAgenda"), openAgendaFromRegistry);
    RegistryOpeners::set(QStringLiteral("btAvisos"), [](TFormCli *registry) { showNotices(registry); });
}

} // namespace AgendaWindows
