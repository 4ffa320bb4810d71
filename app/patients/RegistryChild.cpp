#include "patients/RegistryChild.h"

#include "frame/AppContext.h"
#include "frame/UTervane.h"
#include "patients/Unit2.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

void openOverRegistry(TFormCli *registry, QWidget *window)
{
    TFormTervane *mainWindow = AppContext::instance().mainWindow();
    QMdiArea *area = mainWindow ? mainWindow->mdiArea() : nullptr;
    QWidget *registryWindow = registry ? qobject_cast<QMdiSubWindow *>(registry->parentWidget()) : nullptr;
    if (!registryWindow)
        registryWindow = registry;
    if (registryWindow) {
        const QPointer<QWidget> shownAgain = registryWindow;
        QObject::connect(window, &QObject::destroyed, registryWindow, [shownAgain] {
            if (shownAgain)
                shownAgain->show();
        });
        registryWindow->hide();
    }
    if (area) {
        QMdiSubWindow *frame = area->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        window->setParent(nullptr);
        window->setWindowFlag(Qt::Window);
    }
    window->show();
}
