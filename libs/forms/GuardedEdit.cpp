/*
 * Tries to put a table cursor into edit and, when it refuses, picks the message by the error kind.
 */
#include "forms/GuardedEdit.h"

#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"

using namespace Kit;
using namespace Data;

namespace Forms {

bool editGuarded(TableCursor &table, const QString &message, QWidget *owner)
{
    if (table.edit())
        return true;
    const DataError error = table.lastError();
    // Locked and engine errors show the caller's message; any other kind shows the cursor's own
    // text.
    if (error.kind == DataError::Kind::Locked || error.kind == DataError::Kind::Engine)
        Mensagem(message, owner);
    else
        MostraErro(error.text, owner);
    return false;
}

} // namespace Forms
