#pragma once

#include "reports/FramedDocument.h"

// The patient's stool and urine examinations, one line each, the texts growing downwards.
class TFormQRFezesUrina : public FramedDocument
{
public:
    TFormQRFezesUrina(Data::Database &database, const QVariant &codCliente);
};
