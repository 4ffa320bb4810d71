#pragma once

#include "reports/PatientReports.h"

// The inactive patients as address labels, in name order.
class TFormETQInativos : public PatientLabels
{
public:
    explicit TFormETQInativos(const PatientListing &inativos)
        : PatientLabels(inativos, QStringLiteral("Impressão de etiquetas :: PACIENTES INATIVOS"))
    {
    }
};
