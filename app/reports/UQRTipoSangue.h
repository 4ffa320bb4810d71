#pragma once

#include "reports/FramedDocument.h"

// The patient's blood type in the title and its observations as the body.
class TFormQRTipoSangue : public FramedDocument
{
public:
    TFormQRTipoSangue(Data::Database &database, const QVariant &codCliente);
};
