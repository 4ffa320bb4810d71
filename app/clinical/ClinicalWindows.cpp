#include "clinical/ClinicalWindows.h"

#include "frame/UTervane.h"

namespace ClinicalWindows {

void install(TFormTervane *mainWindow)
{
    Q_UNUSED(mainWindow);
}

} // namespace ClinicalWindows
