#pragma once

#include "reports/PatientReports.h"

#include <QDate>

// The patients whose last visit lies before a reference date, in name order.
class TFormQRPacInat : public PatientListReport
{
public:
    // The reference date as the window's picker shows it when printing.
    TFormQRPacInat(const PatientListing &inativos, const QDate &referencia);
    static QString titulo(const QDate &referencia);
};
