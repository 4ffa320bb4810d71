#pragma once

#include "reports/FramedDocument.h"

// The cover of the patient's drug-related-problem folder.
class TFormQRCapaPRM : public FramedDocument
{
public:
    TFormQRCapaPRM(Data::Database &database, const QVariant &codCliente);
};
