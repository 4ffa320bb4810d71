#pragma once

#include <QDate>
#include <QDateTime>

namespace Kit {

// The one source of "now" for the whole program, so tests can fix the date.
namespace Clock {
QDateTime now();
QDate today();
// Freezes the clock at a moment (tests); an invalid moment lets it run again.
void setNow(const QDateTime &moment);
void reset();
}

} // namespace Kit
