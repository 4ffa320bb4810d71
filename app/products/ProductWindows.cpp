/*
 * Registers the product windows with the main window. The "Medicamentos1" and "Prximacompra1"
 * items open the product registry and the next-purchase report on the current database. The
 * patient registry's "btCRM" button runs openPurchases, which swaps the registry for the purchase
 * window.
 */
#include "products/ProductWindows.h"

#include "data/Database.h"
#include "frame/AppContext.h"
#include "frame/UTervane.h"
#include "patients/RegistryOpeners.h"
#include "patients/Unit2.h"
#include "products/UFormQRProximaCompra.h"
#include "products/UMedic.h"
#include "products/Unit7.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace Data;

namespace ProductWindows {

namespace {

// The purchase window takes the registry's place: the registry hides and comes back when it closes.
void openPurchases(TFormCli *registry)
{
    TableCursor *patient = AppContext::instance().tbClientes();
    Database *database = Database::current();
    // Without the patient table or a current database nothing opens, and the registry stays shown.
    if (!patient || !database)
        return;
    TFormTervane *mainWindow = AppContext::instance().mainWindow();
    QWidget *registryFrame = registry;
    // When the registry sits in an MDI frame, the frame is what must hide and come back, not the
    // bare widget inside it.
    if (auto frame = qobject_cast<QMdiSubWindow *>(registry->parentWidget()))
        registryFrame = frame;
    auto window = new TFormCRM(*database, patient, mainWindow ? static_cast<QWidget *>(mainWindow) : registry);
    // The guarded pointer makes the lambda skip the show when the registry frame is already gone
    // by the time the purchase window is destroyed.
    QObject::connect(window, &QObject::destroyed, registryFrame, [frame = QPointer<QWidget>(registryFrame)] {
        if (frame)
            frame->show();
    });
    registryFrame->hide();
    if (mainWindow && mainWindow->mdiArea()) {
        // No close box: the window closes with "Fechar" or Esc, and only while no purchase is being entered.
        QMdiSubWindow *frame = mainWindow->mdiArea()->addSubWindow(
            window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        // Deleting the frame on close also destroys the purchase window, which fires destroyed and
        // brings the registry back.
        frame->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        // With no MDI area the purchase window becomes a top-level window with the same title-only
        // decoration.
        window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
    window->show();
}

} // namespace

void install(TFormTervane *mainWindow)
{
    mainWindow->setItemOpener(QStringLiteral("Medicamentos1"),
                              [](TFormTervane *owner) { return new TFormMedic(*Database::current(), owner); });
    mainWindow->setItemOpener(QStringLiteral("Prximacompra1"),
                              [](TFormTervane *owner) { return new TFormQRProximaCompra(*Database::current(), owner); });
    RegistryOpeners::set(QStringLiteral("btCRM"), openPurchases);
}

} // namespace ProductWindows
