/*
 * Shows the main window maximized, then tries each given file in order as a preview.
 */
#include "viewer/Lumivo.h"

#include "viewer/Unit1.h"

namespace Lumivo {

TPrincipal *start(const QStringList &files)
{
    auto *principal = new TPrincipal;
    principal->showMaximized();
    for (const QString &file : files)
        principal->openReport(file);
    return principal;
}

} // namespace Lumivo
