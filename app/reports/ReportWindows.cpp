#include "ReportWindows.h"

#include "UTervane.h"

namespace ReportWindows {

void install(TFormTervane *mainWindow)
{
    Q_UNUSED(mainWindow)
}

} // namespace ReportWindows
