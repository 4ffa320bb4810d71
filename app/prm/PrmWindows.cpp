#include "prm/PrmWindows.h"

#include "data/Database.h"
#include "frame/AppContext.h"
#include "frame/UTervane.h"
#include "kit/RotinasGerais.h"
#include "patients/RegistryOpeners.h"
#include "patients/Unit2.h"
#include "prm/UPRM.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace PrmWindows {

namespace {

// The registry as the user sees it: its MDI frame when it has one.
QWidget *registryFrame(TFormCli *registry)
{
    if (auto frame = qobject_cast<QMdiSubWindow *>(registry->parentWidget()))
        return frame;
    return registry;
}

void openPrm(TFormCli *registry)
{
    AppContext &context = AppContext::instance();
    TableCursor *patient = context.tbClientes();
    Database *database = Database::current();
    if (!patient || !database) {
        Mensagem(QStringLiteral("Abra o paciente pela procura de pacientes."), registry);
        return;
    }
    TFormTervane *mainWindow = context.mainWindow();
    QMdiArea *area = mainWindow ? mainWindow->mdiArea() : nullptr;
    auto window = new TFormPRM(*database, patient, area ? static_cast<QWidget *>(mainWindow) : registry);
    const QPointer<QWidget> hidden = registryFrame(registry);
    QObject::connect(window, &QObject::destroyed, hidden.data(), [hidden] {
        if (hidden)
            hidden->show();
    });
    if (area) {
        const QSize ownSize = window->size();
        QMdiSubWindow *frame = area->addSubWindow(window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        // The frame keeps the size the window gave itself instead of shrinking it to its hint.
        frame->resize(ownSize.expandedTo(window->sizeHint()) + frame->sizeHint() - window->sizeHint());
    } else {
        window->setWindowFlag(Qt::Window);
    }
    hidden->hide();
    window->show();
}

}

void install(TFormTervane *mainWindow)
{
    Q_UNUSED(mainWindow);
    RegistryOpeners::set(QStringLiteral("btPRM"), openPrm);
}

} // namespace PrmWindows
