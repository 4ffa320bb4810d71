#pragma once

#include <QList>
#include <QStringList>

namespace Kit {

// Starts the desktop's own tools without waiting for them; a tool that cannot start is not reported.
namespace ExternalPrograms {
void startCalculator();
void startRegionalSettings();
void startDisplaySettings();

// The first command line (program and arguments) whose program can be found, or an empty list.
QStringList firstAvailable(const QList<QStringList> &commands);
}

} // namespace Kit
