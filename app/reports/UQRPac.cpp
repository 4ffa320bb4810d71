/*
 * Builds the patient list as a listing report over the PatientSelection chosen by tipo: five
 * columns, a total line, and the selection's rows as data source. resumo and preview only hand
 * over to ListingReport and PrintProcedure.
 */
#include "reports/UQRPac.h"

#include "reports/ListingReport.h"
#include "reports/PrintProcedure.h"

using namespace Data;

TFormQRPac::TFormQRPac(Database &database, int tipo)
    : m_selection(database, tipo)
{
    // Each column gives caption, field, format, left and width. For example, the patient column
    // spans 20 to 114, leaving 2 before Telefone #1 at 116.
    ListingReport::build(m_report, m_selection.listTitle(),
                         {{QStringLiteral("Prontuário"), QStringLiteral("CodCliente"), QStringLiteral("00000"), 0, 18},
                          {QStringLiteral("Paciente"), QStringLiteral("Cliente"), QString(), 20, 94},
                          {QStringLiteral("Telefone #1"), QStringLiteral("Tel1"), QString(), 116, 24},
                          {QStringLiteral("Telefone #2"), QStringLiteral("Tel2"), QString(), 142, 24},
                          {QStringLiteral("Data Cadastro"), QStringLiteral("DataCadastro"), QStringLiteral("dd/mm/yyyy"), 168, 22}});
    // The count is passed as a lambda, so it is asked of m_selection when the report needs it
    // rather than fixed at construction.
    ListingReport::addTotal(m_report, [this] { return m_selection.rowsRead(); });
    m_report.setDataSource(&m_selection.rows());
}

QString TFormQRPac::resumo(int lines)
{
    return ListingReport::resumo(lines);
}

PrintProcedure::PageTotal TFormQRPac::preview(QWidget *owner)
{
    return PrintProcedure::print(m_report, owner);
}
