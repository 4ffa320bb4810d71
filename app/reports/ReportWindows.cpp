#include "ReportWindows.h"

#include "Database.h"
#include "UFiltroPac.h"
#include "UTervane.h"

namespace ReportWindows {

void install(TFormTervane *mainWindow)
{
    mainWindow->setItemOpener(QStringLiteral("Relaodeclientes1"), [](TFormTervane *owner) -> QWidget * {
        (new TFormFiltroPac(*Database::current(), owner))->open();
        return nullptr;
    });
}

} // namespace ReportWindows
