/*
 * Builds a label report over the selection chosen by tipo: its title, each row's address text
 * using the selection's state field, and its rows as data. preview prints the report.
 */
#include "reports/UETQPac.h"

#include "reports/LabelSheet.h"
#include "reports/PrintProcedure.h"

using namespace Data;

TFormETQPac::TFormETQPac(Database &database, int tipo)
    : m_selection(database, tipo)
{
    m_report.title = m_selection.labelTitle();
    LabelSheet::build(m_report, [state = m_selection.stateField()](const Reports::DataSource &row) {
        return LabelSheet::addressOf(row, state).text();
    });
    m_report.setDataSource(&m_selection.rows());
}

PrintProcedure::PageTotal TFormETQPac::preview(QWidget *owner)
{
    return PrintProcedure::print(m_report, owner);
}
