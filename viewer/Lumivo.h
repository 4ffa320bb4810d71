#pragma once

#include <QStringList>

class TPrincipal;

namespace Lumivo {

// Shows the main window and opens each saved report named (a file association passes them here), each in
// its own preview. The window frees itself when closed.
TPrincipal *start(const QStringList &files);

} // namespace Lumivo
