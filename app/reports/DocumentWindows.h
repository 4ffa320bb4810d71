#pragma once

// Hangs the patient's printed forms on the registry's "Impressão de relatórios" button.
namespace DocumentWindows {
void install();
}
