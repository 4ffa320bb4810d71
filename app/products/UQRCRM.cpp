/*
 * Builds the purchase report for one patient. A query on the crm table, restricted to one
 * CodCliente and ordered by DataCompra, feeds a column header and a detail band laid out through
 * PurchaseReportLayout. The query is only set up in the constructor. Nothing is read until preview
 * opens it.
 */
#include "products/UQRCRM.h"

#include "data/Query.h"
#include "kit/MostraFalha.h"
#include "products/PurchaseReportLayout.h"
#include "reports/PrintProcedure.h"

using namespace Kit;
using namespace Data;

using namespace Reports;

TFormQRCRM::TFormQRCRM(Database &database, qint64 codCliente, const QString &cliente)
    : m_rows(database, QStringLiteral("crm"))
{
    m_rows.query()
        .where(Condition::equals(QStringLiteral("CodCliente"), codCliente))
        .orderBy({QStringLiteral("DataCompra")});
    PurchaseReportLayout::setUp(m_report, QStringLiteral("Compras de: ") + cliente);

    Band &columnHeader = m_report.addBand(Band::Kind::ColumnHeader, 6);
    columnHeader.ruleBelow = true;
    Band &detail = m_report.addBand(Band::Kind::Detail, 4.5);
    // Each entry gives header text, field, display format, left edge and width. For example,
    // Produto starts at 58 and spans 56, so it ends at 114, just before Und at 115.
    PurchaseReportLayout::addColumns(columnHeader, 1, detail,
                                     {{"Data", "DataCompra", "dd/mm/yyyy", 0, 18},
                                      {"Hora", "HoraCompra", "", 19, 13},
                                      {"Código", "CodMedicamento", "", 33, 24},
                                      {"Produto", "Descricao", "", 58, 56},
                                      {"Und", "Und", "", 115, 10},
                                      {"Qtde", "Qtde", "", 126, 10},
                                      {"Posologia", "Posologia", "", 137, 14},
                                      {"Duração", "Numdias", "", 152, 13},
                                      {"Próxima", "ProxCompra", "dd/mm/yyyy", 166, 20}});
    m_report.setDataSource(&m_rows);
}

PrintProcedure::PageTotal TFormQRCRM::preview(QWidget *owner)
{
    QString error;
    // When the open fails, the error is shown and nullopt is returned, so the caller can tell that
    // nothing was printed.
    if (!m_rows.open(&error)) {
        MostraFalha(QStringLiteral("ler as compras do paciente"), error, owner);
        return std::nullopt;
    }
    return PrintProcedure::print(m_report, owner);
}
