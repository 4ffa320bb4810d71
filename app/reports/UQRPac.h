#pragma once

#include "reportengine/Report.h"
#include "reports/PatientSelection.h"
#include "reports/PrintProcedure.h"

namespace Data {
class Database;
}
class QWidget;

// The patient list: every patient, or the disease records of one disease, one line each, with the
// number of lines listed at the end. Printed even when nothing is selected.
class TFormQRPac
{
public:
    TFormQRPac(Data::Database &database, int tipo);

    // The text of the total for a number of lines: "Total de pacientes listados: 00037".
    static QString resumo(int lines);

    // Prints through the modal preview; a selection that cannot be read is told instead.
    PrintProcedure::PageTotal preview(QWidget *owner);

private:
    PatientSelection m_selection;
    Reports::Report m_report;
};
