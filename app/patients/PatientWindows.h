#pragma once

class TFormTervane;

namespace PatientWindows {
// Hangs the patient windows on the main window's menu items and toolbar.
void install(TFormTervane *mainWindow);
}
