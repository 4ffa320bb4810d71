#include "agenda/AgendaWindows.h"

#include "frame/UTervane.h"

namespace AgendaWindows {

void install(TFormTervane *mainWindow)
{
    Q_UNUSED(mainWindow);
}

} // namespace AgendaWindows
