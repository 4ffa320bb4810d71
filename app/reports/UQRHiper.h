#pragma once

#include "reports/FramedDocument.h"

// The patient's hypersensitivities, the registry's text as the body.
class TFormQRHiper : public FramedDocument
{
public:
    TFormQRHiper(Data::Database &database, const QVariant &codCliente);
};
