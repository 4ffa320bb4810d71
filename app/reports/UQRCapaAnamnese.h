#pragma once

#include "reports/FramedDocument.h"

// The cover of the patient's anamnesis folder: one word in a thick border.
class TFormQRCapaAnamnese : public FramedDocument
{
public:
    TFormQRCapaAnamnese(Data::Database &database, const QVariant &codCliente);
};
