#pragma once

class TFormTervane;

namespace ReportWindows {
// Hangs the report windows (listings, labels) on the main window's menu items.
void install(TFormTervane *mainWindow);
}
