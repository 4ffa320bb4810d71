#pragma once

#include <QString>
#include <functional>

class TFormCli;

// The registry's buttons that open another subsystem's window (Agenda, Anamnese I and II, PRM, CRM,
// Imprimir, the notice board). Each subsystem hangs its opener here when the program starts, so the
// patients library does not depend on the subsystems built over it.
namespace RegistryOpeners {
using Opener = std::function<void(TFormCli *registry)>;

// buttonObjectName is the registry button's object name: "btAgenda", "btAnamI", "btAnamII", "btPRM",
// "btCRM", "btImprimir" or "btAvisos".
void set(const QString &buttonObjectName, Opener opener);
Opener get(const QString &buttonObjectName);
}
