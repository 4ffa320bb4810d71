#pragma once

#include "reports/FramedDocument.h"

// The patient's blood-pressure readings, one line each, with their chart.
class TFormQRPressao : public FramedDocument
{
public:
    TFormQRPressao(Data::Database &database, const QVariant &codCliente);
};
