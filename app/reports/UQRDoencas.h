#pragma once

#include "reports/FramedDocument.h"

// The patient's diseases, one block per disease with the professional who follows it.
class TFormQRDoencas : public FramedDocument
{
public:
    TFormQRDoencas(Data::Database &database, const QVariant &codCliente);
};
