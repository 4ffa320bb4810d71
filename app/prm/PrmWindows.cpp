#include "prm/PrmWindows.h"

#include "frame/UTervane.h"

namespace PrmWindows {

void install(TFormTervane *mainWindow)
{
    Q_UNUSED(mainWindow);
}

} // namespace PrmWindows
