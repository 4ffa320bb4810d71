#pragma once

#include "reports/FramedDocument.h"

// The patient's medicines in the order of their dates and entry, one block each with the prescriber.
class TFormQRMedic : public FramedDocument
{
public:
    TFormQRMedic(Data::Database &database, const QVariant &codCliente);
};
