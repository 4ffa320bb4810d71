/*
 * Prints the glucose rows as columns, then a summary band with a line chart of the values. The
 * frame's title is left-aligned so that the patient's ideal range can sit at the right of the same
 * box. collectChartRows gathers the dates and the Valor field as the rows are read. The chart's
 * make function reads chartRows() only when the summary renders, after that collection.
 */
#include "reports/UQRGlicose.h"

#include "reports/ReportCharts.h"

using namespace Data;

using namespace Reports;

TFormQRGlicose::TFormQRGlicose(Database &database, const QVariant &codCliente)
    : FramedDocument(database, codCliente)
{
    const ReportFrame::Bands frame =
        buildFrame(QStringLiteral("Glicose"), ReportFrame::CodeCaption::Prontuario, Qt::AlignLeft);
    // The patient's ideal range, at the right of the title bar.
    const Element *title = frame.header->element(QStringLiteral("Titulo"));
    // The range label takes the title's exact box; left and right alignment keep the two texts
    // apart.
    Label &faixa = DocumentText::label(*frame.header, title->geometryMm,
                                       QStringLiteral("Faixa ideal de: ")
                                           + formatValue(patient(QStringLiteral("GliMinima")), QString())
                                           + QStringLiteral(" mg/dL a ")
                                           + formatValue(patient(QStringLiteral("GliMaxima")), QString())
                                           + QStringLiteral(" mg/dL"),
                                       DocumentText::style(8, true, Qt::AlignRight | Qt::AlignVCenter));
    faixa.name = QStringLiteral("Faixa");

    useRows(QStringLiteral("Glicose"), QStringLiteral("Controle"), {QStringLiteral("Controle")});
    collectChartRows(QStringLiteral("DataGlicose"), {QStringLiteral("Valor")});
    addColumns({{"Data", "DataGlicose", "dd/mm/yyyy", 0, 22},
                {"Hora", "HoraGlicose", "", 24, 12},
                {"Tipo", "Tipo", "", 38, 20},
                {"Valor", "Valor", "", 60, 16, Qt::AlignCenter},
                {"Hemoglobina (HbA1)", "Glicosada", "", 78, 32, Qt::AlignCenter},
                {"Observações", "Observacao", "", 113, pageWidth() - 113, Qt::AlignLeft, true}},
               false);

    // The summary is 92 mm: 2 mm above the 88 mm chart and 2 mm below it.
    Band &summary = report().addBand(Band::Kind::Summary, 92);
    Chart &chart = summary.add<Chart>(QRectF(0, 2, pageWidth(), 88));
    chart.name = QStringLiteral("GraficoGlicose");
    chart.make = [this](const RenderContext &) {
        // value(0) gives an empty series when nothing was collected, so the chart still gets one
        // series.
        return ReportCharts::lines(QStringLiteral("Acompanhamento dos níveis de Glicose"), chartRows().labels,
                                   {{QStringLiteral("Glicose"), QColor(255, 128, 0), 2, chartRows().values.value(0)}},
                                   false);
    };
}
