#pragma once

#include "products/LinhaProdutos.h"

// "Ativar Linhas de Produtos": every product of the chosen line becomes "Ativo".
class TFormAtivaLinha : public LineStatusWindow
{
    Q_OBJECT
public:
    TFormAtivaLinha(Data::TableCursor *produtos, Data::TableCursor *linhas, QWidget *parent);
};
