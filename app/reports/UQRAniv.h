#pragma once

#include "reports/PatientReports.h"

// The month's birthdays: code, name, birth date and telephones, oldest first.
class TFormQRAniv : public PatientListReport
{
public:
    // `mes` is the month's name as the window's month box shows it when printing.
    TFormQRAniv(const PatientListing &aniversariantes, const QString &mes);
    static QString titulo(const QString &mes); // "Aniversariantes do mês de Março"
};
