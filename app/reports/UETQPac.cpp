#include "UETQPac.h"

#include "LabelSheet.h"
#include "PrintProcedure.h"
#include "RotinasGerais.h"

TFormETQPac::TFormETQPac(Database &database, int tipo)
    : m_selection(database, tipo)
{
    m_report.title = m_selection.labelTitle();
    LabelSheet::build(m_report, [state = m_selection.stateField()](const Reports::DataSource &row) {
        return LabelSheet::addressOf(row, state).text();
    });
    m_report.setDataSource(&m_selection.rows());
}

void TFormETQPac::preview(QWidget *owner, qint16 &TotalPaginas)
{
    QString error;
    if (!m_selection.open(&error)) {
        MostraErro(error, owner);
        return;
    }
    if (m_selection.rows().eof()) {
        TotalPaginas = 0;
        Reports::PageStore nothing;
        nothing.title = m_report.title;
        PrintProcedure::showPreview(nothing, owner);
        return;
    }
    PrintProcedure::print(m_report, TotalPaginas, owner);
}
