#pragma once

#include <QByteArray>
#include <QStringView>

namespace Kit {

// Text for programs that read Windows code page 1252 (the mail programs' address-book import).
// A character that the code page cannot hold becomes one "?".
QByteArray toWindows1252(QStringView text);

} // namespace Kit
