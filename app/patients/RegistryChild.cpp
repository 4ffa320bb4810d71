/*
 * Hides the registry's frame until the given window is destroyed. It then places the window in the
 * main window's MDI area or, when there is none, makes it a top-level window.
 */
#include "patients/RegistryChild.h"

#include "frame/AppContext.h"
#include "frame/UTervane.h"
#include "patients/Unit2.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

void openOverRegistry(TFormCli *registry, QWidget *window, bool withoutCaptionButtons)
{
    TFormTervane *mainWindow = AppContext::instance().mainWindow();
    QMdiArea *area = mainWindow ? mainWindow->mdiArea() : nullptr;
    // The registry normally sits inside an MDI sub-window, so that frame is what gets hidden;
    // otherwise the registry itself is hidden.
    QWidget *registryWindow = registry ? qobject_cast<QMdiSubWindow *>(registry->parentWidget()) : nullptr;
    if (!registryWindow)
        registryWindow = registry;
    if (registryWindow) {
        // The QPointer keeps the lambda from touching a registry that was destroyed before the
        // window.
        const QPointer<QWidget> shownAgain = registryWindow;
        QObject::connect(window, &QObject::destroyed, registryWindow, [shownAgain] {
            if (shownAgain)
                shownAgain->show();
        });
        registryWindow->hide();
    }
    if (area) {
        const Qt::WindowFlags flags = withoutCaptionButtons
                                          ? Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                          : Qt::WindowFlags();
        QMdiSubWindow *frame = area->addSubWindow(window, flags);
        // The frame deletes itself on close, taking the window with it, and the window's destroyed
        // signal then shows the registry again.
        frame->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        window->setParent(nullptr);
        window->setWindowFlag(Qt::Window);
    }
    window->show();
}
