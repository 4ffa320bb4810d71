/*
 * Launches desktop tools without waiting, by trying candidate command lines in order and running
 * the first whose program is found on the search path. On Windows each tool has one command;
 * elsewhere the candidates cover several desktops, so the first installed one wins. When none is
 * found nothing starts and nothing is reported.
 */
#include "kit/ExternalPrograms.h"

#include <QProcess>
#include <QStandardPaths>

namespace Kit {

namespace {
void startFirstAvailable(const QList<QStringList> &commands)
{
    // The first entry is the program and the rest its arguments; the result of startDetached is
    // not checked.
    const QStringList command = ExternalPrograms::firstAvailable(commands);
    if (!command.isEmpty())
        QProcess::startDetached(command.first(), command.mid(1));
}
}

namespace ExternalPrograms {

QStringList firstAvailable(const QList<QStringList> &commands)
{
    for (const QStringList &command : commands) {
        // Empty command lines are skipped, and only the program is looked up; its arguments are
        // not checked.
        if (!command.isEmpty() && !QStandardPaths::findExecutable(command.first()).isEmpty())
            return command;
    }
    return {};
}

#ifdef Q_OS_WIN

void startCalculator()
{
    startFirstAvailable({{QStringLiteral("calc.exe")}});
}

void startRegionalSettings()
{
    startFirstAvailable({{QStringLiteral("rundll32.exe"), QStringLiteral("shell32.dll,Control_RunDLL"),
                          QStringLiteral("Intl.cpl,,0")}});
}

void startDisplaySettings()
{
    startFirstAvailable({{QStringLiteral("rundll32.exe"), QStringLiteral("shell32.dll,Control_RunDLL"),
                          QStringLiteral("Desk.cpl")}});
}

#else

void startCalculator()
{
    startFirstAvailable({{QStringLiteral("gnome-calculator")},
                         {QStringLiteral("kcalc")},
                         {QStringLiteral("mate-calc")},
                         {QStringLiteral("galculator")},
                         {QStringLiteral("qalculate-gtk")},
                         {QStringLiteral("xcalc")}});
}

void startRegionalSettings()
{
    // Each settings tool is tried with its own page argument; the last candidate opens its
    // settings manager without one.
    startFirstAvailable({{QStringLiteral("gnome-control-center"), QStringLiteral("region")},
                         {QStringLiteral("systemsettings"), QStringLiteral("kcm_regionandlang")},
                         {QStringLiteral("xfce4-settings-manager")}});
}

void startDisplaySettings()
{
    startFirstAvailable({{QStringLiteral("gnome-control-center"), QStringLiteral("display")},
                         {QStringLiteral("systemsettings"), QStringLiteral("kcm_kscreen")},
                         {QStringLiteral("xfce4-display-settings")},
                         {QStringLiteral("arandr")}});
}

#endif

}

} // namespace Kit
