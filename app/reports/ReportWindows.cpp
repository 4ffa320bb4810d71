#include "reports/ReportWindows.h"

#include "data/Database.h"
#include "reports/UFiltroPac.h"
#include "frame/UTervane.h"

namespace ReportWindows {

void install(TFormTervane *mainWindow)
{
    mainWindow->setItemOpener(QStringLiteral("Relaodeclientes1"), [](TFormTervane *owner) -> QWidget * {
        (new TFormFiltroPac(*Database::current(), owner))->open();
        return nullptr;
    });
}

} // namespace ReportWindows
