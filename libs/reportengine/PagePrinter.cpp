/*
 * Sends recorded pages to a paged paint device, one sheet per page, each sheet sized and turned to
 * match its page. print narrows the store's pages to the printer's chosen range and makes the
 * printer paint on the whole paper, then hands over to paint. paint opens one painter for the
 * whole run, sets the sheet layout before each new page and lets each Page replay itself over the
 * full sheet. Each failure writes a Portuguese message through error, which must therefore point
 * to a string.
 */
#include "reportengine/PagePrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace Reports::PagePrinter {

namespace {

// A 297 x 210 mm page is wider than tall, so it becomes a 210 x 297 paper in landscape.
QPageLayout sheetFor(const Page &page)
{
    // Paper sizes are named upright; a wide page is the same paper turned.
    const QSizeF size = page.sizeMm();
    const bool wide = size.width() > size.height();
    return QPageLayout(QPageSize(wide ? size.transposed() : size, QPageSize::Millimeter, QString(),
                                 QPageSize::ExactMatch),
                       wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

// The whole sheet in device pixels; the pages carry their own margins.
QRectF sheetRect(const Page &page, const QPaintDevice &device)
{
    const QSizeF size = page.sizeMm();
    // Millimetres go to inches and then to dots: 210 mm at 300 dpi is 210 / 25.4 * 300, about 2480
    // pixels.
    return QRectF(0, 0, size.width() / 25.4 * device.logicalDpiX(), size.height() / 25.4 * device.logicalDpiY());
}

} // namespace

bool paint(const QList<Page> &pages, QPagedPaintDevice &device, QString *error)
{
    if (pages.isEmpty()) {
        *error = QStringLiteral("O relatório não tem páginas.");
        return false;
    }
    // The first layout must be set before the painter begins, because the device starts its first
    // sheet with it.
    device.setPageLayout(sheetFor(pages.first()));
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("Não foi possível iniciar a impressão.");
        return false;
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const Page &page = pages.at(i);
        if (i > 0) {
            // Later sheets take their own layout before newPage, so a report can mix paper sizes
            // and orientations.
            device.setPageLayout(sheetFor(page));
            if (!device.newPage()) {
                *error = QStringLiteral("Não foi possível passar para a página %1.").arg(i + 1);
                painter.end();
                return false;
            }
        }
        page.render(painter, sheetRect(page, device));
    }
    if (!painter.end()) {
        *error = QStringLiteral("Não foi possível concluir a impressão.");
        return false;
    }
    return true;
}

bool print(const PageStore &store, QPrinter &printer, QString *error)
{
    QList<Page> pages = store.pages();
    // Only a real page range narrows the list. With 10 pages, from 3 and to 0 give pages 3 to 10,
    // and from 15 is pulled back to page 10 alone.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        const int from = qBound(1, printer.fromPage(), int(pages.size()));
        const int to = qBound(from, printer.toPage() > 0 ? printer.toPage() : int(pages.size()), int(pages.size()));
        pages = pages.mid(from - 1, to - from + 1);
    }
    // With full-page mode the device origin is the paper's corner, which sheetRect relies on.
    printer.setFullPage(true);
    if (printer.docName().isEmpty())
        printer.setDocName(store.title);
    return paint(pages, printer, error);
}

} // namespace Reports::PagePrinter
