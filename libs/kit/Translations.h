#pragma once

namespace Kit {

namespace Translations {

// Makes Brazilian Portuguese the programs' language whatever the system's: Qt's own translations of its
// standard buttons and dialogs (file, print, page setup) and pt_BR as the default locale (month and day
// names of calendars, numbers). Call once, right after the application object is created.
void install();

} // namespace Translations

} // namespace Kit
