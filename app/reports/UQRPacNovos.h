#pragma once

#include "reports/PatientReports.h"

#include <QDate>

// The patients entered in a period, in name order.
class TFormQRPacNovos : public PatientListReport
{
public:
    // The period as the window's pickers show it when printing.
    TFormQRPacNovos(const PatientListing &novos, const QDate &inicio, const QDate &fim);
    static QString titulo(const QDate &inicio, const QDate &fim);
};
