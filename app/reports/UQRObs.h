#pragma once

#include "reports/FramedDocument.h"

// The observations kept on the patient, the registry's text as the body.
class TFormQRObs : public FramedDocument
{
public:
    TFormQRObs(Data::Database &database, const QVariant &codCliente);
};
