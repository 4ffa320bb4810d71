#pragma once

#include "reports/FramedDocument.h"

// The cover of the patient's follow-up folder: the system's name and, at the foot, who the patient is.
class TFormQRCapaAcompanhamento : public FramedDocument
{
public:
    TFormQRCapaAcompanhamento(Data::Database &database, const QVariant &codCliente);
};
