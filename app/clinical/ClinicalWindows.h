#pragma once

class TFormTervane;

namespace ClinicalWindows {
// Hangs this subsystem's windows on the main window's menu items and on the patient registry's buttons.
void install(TFormTervane *mainWindow);
}
