/*
 * Builds the layout that the purchase reports share. It sets the title and the page header, then
 * adds one title label and one data text per column, placed side by side by each column's left and
 * width.
 */
#include "products/PurchaseReportLayout.h"

#include "reports/ListingReport.h"

using namespace Reports;

namespace PurchaseReportLayout {

void setUp(Report &report, const QString &title)
{
    report.title = title;
    ListingReport::addPageHeader(report, title, {16, 10, true});
}

void addColumns(Band &titles, qreal top, Band &detail, const QList<Column> &columns)
{
    for (const Column &column : columns) {
        // The field name also names the label ("lb" plus the field) and the data text, so both can
        // be found by name.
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
