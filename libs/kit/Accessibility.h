#pragma once

#include <QString>

class QWidget;

namespace Kit {

namespace Accessibility {

// Gives every control of the window an accessible name taken from what the user reads: its own caption,
// the label it is the buddy of, the tab that shows it, or else its tool tip (icon-only buttons). Names
// already set are kept. Call once after the window's layout is built.
void nameControls(QWidget *window);

// "&Gravar" reads "Gravar"; "&&" stands for one "&".
QString withoutMnemonic(const QString &caption);

} // namespace Accessibility

} // namespace Kit
