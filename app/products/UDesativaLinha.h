#pragma once

#include "products/LinhaProdutos.h"

// "Desativação de Linha de Produto": every product of the chosen line becomes "Inativo".
class TFormDesativaLinha : public LineStatusWindow
{
    Q_OBJECT
public:
    TFormDesativaLinha(Data::TableCursor *produtos, Data::TableCursor *linhas, QWidget *parent);
};
