/*
 * Builds the Portuguese failure sentence and shows it through MostraErro.
 */
#include "kit/MostraFalha.h"

#include "kit/RotinasGerais.h"

namespace Kit {

QString DescreveFalha(const QString &acao, const QString &detalhe)
{
    const QString falha = QStringLiteral("Não foi possível %1").arg(acao);
    // Whitespace-only detail counts as empty: ("gravar", " ") gives "Não foi possível gravar."
    const QString motivo = detalhe.trimmed();
    if (motivo.isEmpty())
        return falha + u'.';
    return falha + QStringLiteral(": ") + motivo;
}

void MostraFalha(const QString &acao, const QString &detalhe, QWidget *dono)
{
    MostraErro(DescreveFalha(acao, detalhe), dono);
}

} // namespace Kit
