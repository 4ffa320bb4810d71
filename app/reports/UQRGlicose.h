#pragma once

#include "reports/FramedDocument.h"

// The patient's glucose readings, one line each, the ideal range by the title and the chart.
class TFormQRGlicose : public FramedDocument
{
public:
    TFormQRGlicose(Data::Database &database, const QVariant &codCliente);
};
