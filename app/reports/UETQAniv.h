#pragma once

#include "reports/PatientReports.h"

// The month's birthdays as address labels.
class TFormETQAniv : public PatientLabels
{
public:
    explicit TFormETQAniv(const PatientListing &aniversariantes)
        : PatientLabels(aniversariantes, QStringLiteral("Impressão de etiquetas :: ANIVERSARIANTES"))
    {
    }
};
