/*
 * Builds the next-purchase report for one day. The constructor lays out a group header keyed on
 * CodCliente with the patient's code, name and telephones, a detail band of purchase columns, and
 * an empty footer with a child band. The data comes from the private Rows source. select fills
 * Rows through PurchaseSchedule::dueOn and rewinds it. preview runs select before printing, so
 * each preview prints a freshly read selection.
 */
#include "products/UQRProximaCompra.h"

#include "data/PurchaseSchedule.h"
#include "kit/RotinasGerais.h"
#include "products/PurchaseReportLayout.h"
#include "reports/PrintProcedure.h"

#include <QApplication>

using namespace Kit;
using namespace Data;

using namespace Reports;
using PurchaseReportLayout::addLabel;
using PurchaseReportLayout::style;

// The selected rows, read once per selection; both passes of the report walk them.
class TQRProximaCompra::Rows : public DataSource
{
public:
    PurchaseSchedule::DueRows rows;
    // Index of the current row. eof holds once it reaches rows.size(), so an empty selection is at
    // eof right after first().
    qsizetype position = 0;

    void first() override { position = 0; }
    bool eof() const override { return position >= rows.size(); }
    void next() override
    {
        // The guard keeps position from passing rows.size() when next is called at eof.
        if (!eof())
            ++position;
    }
    QVariant value(const QString &field) const override { return rows.value(position, field); }
};

TQRProximaCompra::TQRProximaCompra(Database &database, const QDate &dia)
    : m_database(database)
    , m_dia(dia)
    , m_rows(std::make_unique<Rows>())
{
    PurchaseReportLayout::setUp(m_report, QStringLiteral("Relatório de Próxima Compra :: Ref.: ")
                                              + dia.toString(QString::fromLatin1(FormatoData)));
    // Full printable width, so the rule under each group header spans the whole page.
    const qreal width = m_report.page.printableMm().width();

    Band &group = m_report.addBand(Band::Kind::GroupHeader, 17);
    // The group key is the row's CodCliente, so grouping follows the patient code.
    group.groupKey = [](const DataSource &data) { return data.value(QStringLiteral("CodCliente")); };
    auto &code = group.add<DataText>(QRectF(0, 1, 18, 5));
    code.name = QStringLiteral("CodCliente");
    code.field = QStringLiteral("CodCliente");
    code.format = QStringLiteral("00000");
    code.style = style(9, true);
    auto &name = group.add<DataText>(QRectF(20, 1, 100, 5));
    name.name = QStringLiteral("Cliente");
    name.field = QStringLiteral("Cliente");
    name.style = style(9, true);
    addLabel(group, QStringLiteral("lbTelefones"), QRectF(122, 1, 18, 5), QStringLiteral("Telefones:"), style(8, false));
    // The two telephones differ only in their left edge. Each is 25 wide, so Tel1 spans 140 to 165
    // and Tel2 spans 165 to 190.
    for (const auto &[field, left] : {std::pair{"Tel1", 140.0}, std::pair{"Tel2", 165.0}}) {
        auto &phone = group.add<DataText>(QRectF(left, 1, 25, 5));
        phone.name = QString::fromLatin1(field);
        phone.field = QString::fromLatin1(field);
        phone.style = style(8, false);
    }
    auto &rule = group.add<Line>(QRectF(0, 7.5, width, 0));
    rule.name = QStringLiteral("Linha");

    Band &detail = m_report.addBand(Band::Kind::Detail, 4.5);
    // The column headers are added to the group band, not to a page header, so they repeat above
    // each patient's purchases.
    PurchaseReportLayout::addColumns(group, 10, detail,
                                     {{"Medicamento", "CodMedicamento", "", 0, 24},
                                      {"", "Descricao", "", 25, 62},
                                      {"Und", "Und", "", 88, 10},
                                      {"Qtde", "Qtde", "", 99, 10},
                                      {"Posologia", "Posologia", "", 110, 15},
                                      {"Duração", "Numdias", "", 126, 14},
                                      {"Data da Compra", "DataCompra", "dd/mm/yyyy", 141, 24},
                                      {"Hora", "HoraCompra", "", 166, 20}});
    // An empty footer and an empty band under it keep the groups apart.
    Band &footer = m_report.addGroupFooter(group, 3);
    m_report.addChildBand(footer, 3);
    m_report.setDataSource(m_rows.get());
}

TQRProximaCompra::~TQRProximaCompra() = default;

bool TQRProximaCompra::select(QString *error)
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // dueOn writes straight into m_rows->rows. The cursor is restored before the result is looked
    // at, so a failed read does not leave it busy.
    const bool read = PurchaseSchedule::dueOn(m_database, m_dia, &m_rows->rows, error);
    QApplication::restoreOverrideCursor();
    m_rows->first();
    return read;
}

PrintProcedure::PageTotal TQRProximaCompra::preview(QWidget *owner)
{
    QString error;
    if (!select(&error)) {
        MostraErro(error, owner);
        return std::nullopt;
    }
    return PrintProcedure::print(m_report, owner);
}
