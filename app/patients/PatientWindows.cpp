#include "PatientWindows.h"

#include "UTervane.h"

namespace PatientWindows {

void install(TFormTervane *mainWindow)
{
    Q_UNUSED(mainWindow)
}

} // namespace PatientWindows
