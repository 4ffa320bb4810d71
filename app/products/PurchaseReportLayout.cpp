#include "products/PurchaseReportLayout.h"

#include "kit/Clock.h"

using namespace Reports;

namespace PurchaseReportLayout {

void setUp(Report &report, const QString &title)
{
    report.page.paper = QPageSize::A4;
    report.page.marginsMm = QMarginsF(10, 10, 10, 20);
    report.title = title;
    const qreal width = report.page.printableMm().width();

    Band &header = report.addBand(Band::Kind::PageHeader, 17);
    header.ruleAbove = true;
    header.ruleBelow = true;
    addLabel(header, QStringLiteral("lbSistema"), QRectF(0, 1, 100, 8), QStringLiteral("Tervane"), style(16, true));
    addLabel(header, QStringLiteral("Titulo"), QRectF(0, 10, width - 50, 6), title, style(10, true));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto &page = header.add<ComputedText>(QRectF(width - 50, 1, 50, 4));
    page.name = QStringLiteral("Pagina");
    page.style = style(8, false, right);
    page.text = [](const RenderContext &context) { return QStringLiteral("Página: %1").arg(context.pageNumber); };
    auto &printed = header.add<ComputedText>(QRectF(width - 50, 6, 50, 4));
    printed.name = QStringLiteral("DataHora");
    printed.style = style(8, false, right);
    printed.text = [](const RenderContext &) { return Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); };
}

void addColumns(Band &titles, qreal top, Band &detail, const QList<Column> &columns)
{
    for (const Column &column : columns) {
        const QString field = QString::fromLatin1(column.field);
        addLabel(titles, QStringLiteral("lb") + field, QRectF(column.left, top, column.width, 4.5),
                 QString::fromUtf8(column.caption), style(8, true));
        auto &text = detail.add<DataText>(QRectF(column.left, 0, column.width, 4.5));
        text.name = field;
        text.field = field;
        text.format = QString::fromLatin1(column.format);
        text.style = style(8, false);
    }
}

} // namespace PurchaseReportLayout
