#pragma once

#include "reportengine/Report.h"
#include "reports/PatientSelection.h"
#include "reports/PrintProcedure.h"

namespace Data {
class Database;
}
class QWidget;

// Address labels of every patient, or of the disease records of one disease, three across.
// Nothing is printed when nothing is selected.
class TFormETQPac
{
public:
    TFormETQPac(Data::Database &database, int tipo);

    // Prints through the modal preview, titled after the selection; an empty selection gives no pages
    // and a selection that cannot be read is told instead.
    PrintProcedure::PageTotal preview(QWidget *owner);

private:
    PatientSelection m_selection;
    Reports::Report m_report;
};
