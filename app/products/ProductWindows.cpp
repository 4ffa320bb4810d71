#include "products/ProductWindows.h"

#include "frame/UTervane.h"

namespace ProductWindows {

void install(TFormTervane *mainWindow)
{
    Q_UNUSED(mainWindow);
}

} // namespace ProductWindows
