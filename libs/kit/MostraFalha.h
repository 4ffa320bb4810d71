#pragma once

#include <QString>

class QWidget;

namespace Kit {

// An engine's error (database, file) told in Portuguese: what could not be done, then the engine's own
// words, e.g. "Não foi possível gravar o paciente: database is locked". `acao` is the verb phrase
// ("gravar o paciente"); `detalhe` may be empty.
QString DescreveFalha(const QString &acao, const QString &detalhe);

// The same text in the platform's error box (MostraErro).
void MostraFalha(const QString &acao, const QString &detalhe, QWidget *dono = nullptr);

} // namespace Kit
