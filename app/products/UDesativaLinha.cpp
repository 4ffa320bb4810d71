/*
 * The deactivation window: the line-status window with its own caption, a "&Desativar" button and
 * the status "Inativo".
 */
#include "products/UDesativaLinha.h"

using namespace Data;

TFormDesativaLinha::TFormDesativaLinha(TableCursor *produtos, TableCursor *linhas, QWidget *parent)
    : LineStatusWindow(produtos, linhas, QStringLiteral("Desativação de Linha de Produto"),
                       QStringLiteral("FormDesativaLinha"), "btDesativar", QStringLiteral("&Desativar"),
                       QStringLiteral("Inativo"), parent)
{
}
