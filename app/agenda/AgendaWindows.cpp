#include "agenda/AgendaWindows.h"

#include "agenda/UAvisos.h"
#include "agenda/UConsultas.h"
#include "data/Database.h"
#include "frame/AppContext.h"
#include "frame/UTervane.h"
#include "patients/RegistryOpeners.h"
#include "patients/Unit2.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace AgendaWindows {

namespace {

TFormConsultas *newAgenda(QWidget *owner)
{
    return new TFormConsultas(*Database::current(), AppContext::instance().tbClientes(), owner);
}

TFormAvisos *showNotices(QWidget *owner)
{
    auto notices = new TFormAvisos(*Database::current(), owner);
    notices->show();
    return notices;
}

// The agenda opened from the registry: the registry steps aside while it is open.
void openAgendaFromRegistry(TFormCli *registry)
{
    TFormTervane *mainWindow = AppContext::instance().mainWindow();
    QMdiArea *area = mainWindow ? mainWindow->mdiArea() : nullptr;
    QWidget *registryWindow = qobject_cast<QMdiSubWindow *>(registry->parentWidget());
    if (!registryWindow)
        registryWindow = registry;
    TFormConsultas *agenda = newAgenda(area ? static_cast<QWidget *>(mainWindow) : registry->window());
    QPointer<QWidget> shownAgain = registryWindow;
    QObject::connect(agenda, &QObject::destroyed, registryWindow, [shownAgain] {
        if (shownAgain)
            shownAgain->show();
    });
    registryWindow->hide();
    if (area) {
        QMdiSubWindow *frame = area->addSubWindow(agenda);
        frame->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        agenda->setWindowFlag(Qt::Window);
    }
    agenda->show();
}

} // namespace

void install(TFormTervane *mainWindow)
{
    mainWindow->setItemOpener(QStringLiteral("Agenda1"), [](TFormTervane *owner) -> QWidget * { return newAgenda(owner); });
    mainWindow->setItemOpener(QStringLiteral("Avisos1"), [](TFormTervane *owner) -> QWidget * {
        showNotices(owner);
        return nullptr;
    });
    RegistryOpeners::set(QStringLiteral("btAgenda"), openAgendaFromRegistry);
    RegistryOpeners::set(QStringLiteral("btAvisos"), [](TFormCli *registry) { showNotices(registry); });
}

} // namespace AgendaWindows
