#pragma once

#include "reports/FramedDocument.h"

// The patient's uric acid, creatinine and urea results, one line each.
class TFormQRAcid : public FramedDocument
{
public:
    TFormQRAcid(Data::Database &database, const QVariant &codCliente);
};
