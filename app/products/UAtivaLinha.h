#pragma once

#include "products/LinhaProdutos.h"

// "Ativar Linhas de Produtos": every product of the chosen line becomes "Ativo".
class TFormAtivaLinha : public LineStatusWindow
{
    Q_OBJECT
public:
    TFormAtivaLinha(TableCursor *produtos, TableCursor *linhas, QWidget *parent);
};
