#pragma once

#include "reports/FramedDocument.h"

// Weight, height and body-mass index of the patient, one line per measurement, with their charts
// and the reference table of the index.
class TFormQRPesoAltura : public FramedDocument
{
public:
    TFormQRPesoAltura(Data::Database &database, const QVariant &codCliente);
};
