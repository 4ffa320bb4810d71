/*
 * Builds the blood-pressure document: Pressao rows ordered by Controle, five columns with the
 * observation last, and a summary band holding one full-width line chart of both pressures. The
 * chart is made at render time from the rows collectChartRows gathered by DataPressao.
 */
#include "reports/UQRPressao.h"

#include "reports/ReportCharts.h"

using namespace Data;

using namespace Reports;

TFormQRPressao::TFormQRPressao(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    buildFrame(QStringLiteral("Pressão arterial"));
    useRows(QStringLiteral("Pressao"), QStringLiteral("Controle"), {QStringLiteral("Controle")});
    // The order sets the series indexes: 0 is Diastolica and 1 is Sistolica, as the chart below
    // reads them.
    collectChartRows(QStringLiteral("DataPressao"), {QStringLiteral("Diastolica"), QStringLiteral("Sistolica")});
    // The observation column takes the rest of the page from 86, so its width follows pageWidth().
    addColumns({{"Data", "DataPressao", "dd/mm/yyyy", 0, 22},
                {"Hora", "HoraPressao", "", 24, 14},
                {"Diastólica", "Diastolica", "", 40, 20, Qt::AlignCenter},
                {"Sistólica", "Sistolica", "", 62, 20, Qt::AlignCenter},
                {"Observações", "Observacao", "", 86, pageWidth() - 86, Qt::AlignLeft, true}},
               true);

    Band &summary = report().addBand(Band::Kind::Summary, 94);
    summary.ruleAbove = true;
    summary.ruleBelow = true;
    Chart &chart = summary.add<Chart>(QRectF(0, 2, pageWidth(), 90));
    chart.name = QStringLiteral("GraficoPressao");
    // Runs when the chart renders. value() returns an empty series if no row was collected.
    chart.make = [this](const RenderContext &) {
        return ReportCharts::lines(QStringLiteral("Pressão arterial"), chartRows().labels,
                                   {{QStringLiteral("Diastólica"), Qt::blue, 1, chartRows().values.value(0)},
                                    {QStringLiteral("Sistólica"), Qt::red, 1, chartRows().values.value(1)}},
                                   true);
    };
}
