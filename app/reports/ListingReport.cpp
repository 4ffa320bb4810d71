/*
 * Builds the shared listing layout on the report engine. addPageHeader sets the paper and margins,
 * then adds a ruled page header. build adds a column header band and a detail band; each column's
 * caption and its data text share the same left edge, width and alignment. addTotal adds a summary
 * band whose text is computed only when it renders. addTotal reads the printable width, so the
 * page must be set up by build or addPageHeader before it is called.
 */
#include "reports/ListingReport.h"

#include "kit/Clock.h"
#include "reportengine/ReportLabels.h"

using namespace Kit;

using namespace Reports;

namespace ListingReport {

Label &addPageHeader(Report &report, const QString &title, Sizes sizes)
{
    report.page.paper = QPageSize::A4;
    report.page.marginsMm = QMarginsF(10, 10, 10, 20);
    // The width is read after the paper and margins are set. For A4 portrait less the 10 mm side
    // margins it is 190 mm, so the page number and time take 140 to 190 mm and the title stops at
    // 140 mm.
    const qreal width = report.page.printableMm().width();

    Band &header = report.addBand(Band::Kind::PageHeader, 17);
    header.ruleAbove = true;
    header.ruleBelow = true;
    addLabel(header, QStringLiteral("lbSistema"), QRectF(0, 1, 100, 8), QStringLiteral("Tervane"),
             style(sizes.systemTitle, true));
    Label &titulo = addLabel(header, QStringLiteral("Titulo"), QRectF(0, 10, width - 50, 6), title,
                             style(sizes.title, sizes.boldTitle));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto &page = header.add<ComputedText>(QRectF(width - 50, 1, 50, 4));
    page.name = QStringLiteral("Pagina");
    page.style = style(8, false, right);
    // Evaluated at render time from the context, so each page shows its own number.
    page.text = [](const RenderContext &context) { return QStringLiteral("Página: %1").arg(context.pageNumber); };
    auto &printed = header.add<ComputedText>(QRectF(width - 50, 6, 50, 4));
    printed.name = QStringLiteral("DataHora");
    printed.style = style(8, false, right);
    // The clock is read each time the header renders, not when the report is built.
    printed.text = [](const RenderContext &) { return Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); };
    return titulo;
}

Label &build(Report &report, const QString &title, const QList<Column> &columns, Sizes sizes)
{
    // With the total off, the page label shows only the page number, and prepare() needs no
    // counting pass.
    report.showsPageTotal = false; // "Página: 2"
    Label &titulo = addPageHeader(report, title, sizes);

    Band &columnHeader = report.addBand(Band::Kind::ColumnHeader, 6);
    columnHeader.ruleBelow = true;
    Band &detail = report.addBand(Band::Kind::Detail, 4.5);
    for (const Column &column : columns) {
        // One alignment serves both the caption and the values, so a centred column's heading sits
        // over its centred values.
        const Qt::Alignment alignment = (column.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        // Header labels are named "lb" plus the field, while detail texts take the bare field
        // name, so the names of the two bands do not clash.
        addLabel(columnHeader, QStringLiteral("lb") + column.field, QRectF(column.left, 1, column.width, 4.5),
                 column.caption, style(8, true, alignment));
        auto &text = detail.add<DataText>(QRectF(column.left, 0, column.width, 4.5));
        text.name = column.field;
        text.field = column.field;
        text.format = column.format;
        text.style = style(8, false, alignment);
    }
    return titulo;
}

QString resumo(int rows)
{
    return QStringLiteral("Total de pacientes listados: ") + formatValue(rows, QStringLiteral("00000"));
}

void addTotal(Report &report, std::function<int()> rowsPrinted)
{
    const qreal width = report.page.printableMm().width();
    Band &summary = report.addBand(Band::Kind::Summary, 7);
    summary.ruleAbove = true;
    auto &total = summary.add<ComputedText>(QRectF(0, 1, width, 5));
    total.name = QStringLiteral("Resumo");
    total.style = style(8, false);
    // The function is moved into the lambda and called on each render of the summary, so the count
    // is whatever the rows report at that moment rather than when the band was built.
    total.text = [rowsPrinted = std::move(rowsPrinted)](const RenderContext &) { return resumo(rowsPrinted()); };
}

} // namespace ListingReport
