/*
 * Builds a printable listing of one day's visits. A data source over the "visitas" table is
 * filtered to that day and ordered by date, then hour. Six column definitions lay out the report,
 * which reads its rows from that source when previewed. The form owns the source, and the report
 * holds only a pointer to it.
 */
#include "agenda/UQRAgenda.h"

#include "data/Query.h"
#include "reports/ListingReport.h"
#include "reports/PrintProcedure.h"
#include "reports/QueryDataSource.h"

using namespace Data;

TFormQRAgenda::TFormQRAgenda(Database &database, const QDate &day)
    : m_visits(std::make_unique<QueryDataSource>(database, QStringLiteral("visitas")))
{
    m_visits->query()
        .where(Condition::equals(QStringLiteral("Dataconsulta"), day))
        .orderBy({QStringLiteral("Dataconsulta"), QStringLiteral("Horaconsulta")});
    const QList<ListingReport::Column> columns = {
        {QStringLiteral("Hora"), QStringLiteral("Horaconsulta"), QStringLiteral("hh:nn"), 0, 14},
        {QStringLiteral("Prontuário"), QStringLiteral("Codpaciente"), QStringLiteral("00000"), 16, 18},
        {QStringLiteral("Paciente"), QStringLiteral("Nome"), QString(), 36, 78},
        {QStringLiteral("Telefone #1"), QStringLiteral("Tel1"), QString(), 116, 26},
        {QStringLiteral("Telefone #2"), QStringLiteral("Tel2"), QString(), 144, 26},
        {QStringLiteral("Realizada"), QStringLiteral("Realizada"), QString(), 172, 18, true},
    };
    ListingReport::build(m_report, titleFor(day), columns, {18, 12});
    // The report gets a raw pointer. m_visits is declared before m_report, so the report is
    // destroyed first and never outlives its source.
    m_report.setDataSource(m_visits.get());
}

// Defaulted here, where QueryDataSource is a complete type, because the header only
// forward-declares it for the unique_ptr.
TFormQRAgenda::~TFormQRAgenda() = default;

QString TFormQRAgenda::titleFor(const QDate &day)
{
    // Day and month are padded to two digits and the year has four, all separated by slashes.
    return QStringLiteral("Agenda de visitas do dia: ") + day.toString(QStringLiteral("dd/MM/yyyy"));
}

PrintProcedure::PageTotal TFormQRAgenda::preview(QWidget *owner)
{
    return PrintProcedure::print(m_report, owner);
}
