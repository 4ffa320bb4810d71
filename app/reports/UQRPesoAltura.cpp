/*
 * Builds the weight and height document: PesoAltura rows of the patient, four centred columns, and
 * a summary band with two charts side by side above a fixed reference table of the index. The
 * charts are made only when the page renders, from the rows collectChartRows gathered by
 * DataMedicao. The order of the fields passed to it fixes which series each chart reads.
 */
#include "reports/UQRPesoAltura.h"

#include "reports/ReportCharts.h"

using namespace Data;

using namespace Reports;

TFormQRPesoAltura::TFormQRPesoAltura(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    buildFrame(QStringLiteral("Peso e Altura"));
    useRows(QStringLiteral("PesoAltura"), QStringLiteral("CodCliente"), {QStringLiteral("CodCliente")});
    // The values come in this order: index 0 is IMC, index 1 is Peso, as the charts below expect.
    collectChartRows(QStringLiteral("DataMedicao"), {QStringLiteral("IMC"), QStringLiteral("Peso")});
    addColumns({{"Data", "DataMedicao", "dd/mm/yyyy", 0, 30, Qt::AlignCenter},
                {"Peso", "Peso", "#00.000", 45, 30, Qt::AlignCenter},
                {"Altura", "Altura", "0.00", 90, 30, Qt::AlignCenter},
                {"IMC", "IMC", "00.00", 135, 30, Qt::AlignCenter}},
               true);

    const qreal width = pageWidth();
    // Two charts with a 4 gap: each is (width - 4) / 2 wide, and the second starts at chartWidth +
    // 4. For example, a width of 190 gives two charts of 93, at 0 and at 97.
    const qreal chartWidth = (width - 4) / 2;
    Band &summary = report().addBand(Band::Kind::Summary, 104);
    summary.ruleAbove = true;
    summary.ruleBelow = true;
    Chart &imc = summary.add<Chart>(QRectF(0, 2, chartWidth, 75));
    imc.name = QStringLiteral("GraficoIMC");
    // chartRows() is read when the chart is made. QList::value(0) yields an empty series if
    // nothing was collected.
    imc.make = [this](const RenderContext &) {
        return ReportCharts::lines(QStringLiteral("Índice de Massa Corporal (IMC)"), chartRows().labels,
                                   {{QStringLiteral("IMC"), Qt::red, 1, chartRows().values.value(0)}}, false);
    };
    Chart &peso = summary.add<Chart>(QRectF(chartWidth + 4, 2, chartWidth, 75));
    peso.name = QStringLiteral("GraficoPeso");
    peso.make = [this](const RenderContext &) {
        return ReportCharts::bars(QStringLiteral("Gráfico de evolução do peso"), chartRows().labels,
                                  chartRows().values.value(1));
    };

    // The reference values are fixed texts: no row is classified.
    DocumentText::label(summary, QRectF(0, 80, width, 5), QStringLiteral("Valores de referência (IMC)"),
                        DocumentText::style(8, true));
    const char *const references[2][3] = {
        {"< 18,5 - Peso deficiente", "18,5 a 24,9 - Peso normal", "25 a 29,9 - Sobrepeso (pré-obeso)"},
        {"30 a 34,9 - Obesidade grau 1", "35 a 39,9 - Obesidade grau 2", "> 40 - Obesidade mórbida"}};
    // Fills column by column: column c starts at c * width / 2 and line l at 86 + 5l. The six
    // texts therefore span 86 to 101, inside the band's 104.
    for (int column = 0; column < 2; ++column)
        for (int line = 0; line < 3; ++line)
            DocumentText::label(summary, QRectF(column * width / 2, 86 + line * 5, width / 2, 5),
                                QString::fromUtf8(references[column][line]));
}
