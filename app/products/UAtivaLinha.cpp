/*
 * The activation window: the line-status window with its own caption, an "Ati&var" button and the
 * status "Ativo".
 */
#include "products/UAtivaLinha.h"

using namespace Data;

TFormAtivaLinha::TFormAtivaLinha(TableCursor *produtos, TableCursor *linhas, QWidget *parent)
    : LineStatusWindow(produtos, linhas, QStringLiteral("Ativar Linhas de Produtos"), QStringLiteral("FormAtivaLinha"),
                       "btAtivar", QStringLiteral("Ati&var"), QStringLiteral("Ativo"), parent)
{
}
