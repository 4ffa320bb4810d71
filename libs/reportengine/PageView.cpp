/*
 * Draws one report page on a grey widget at a scale in pixels per millimetre, with a dark shadow
 * and a white paper rectangle. setPage and setPixelsPerMm resize the widget to its size hint, so a
 * scroll area holding it follows the page and the scale. paintEvent hands the paper rectangle to
 * Page::render. Without a page the paper is A4, so an empty preview still has a page's shape.
 */
#include "reportengine/PageView.h"

#include <QPainter>

namespace Reports {

namespace {
const QSizeF A4Mm(210.0, 297.0);
}

PageView::PageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageView"));
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(grey);
}

void PageView::setPage(const Page &page)
{
    m_page = page;
    // resize sets the widget's own size, which a scroll area does not do for its widget;
    // updateGeometry tells layouts that the hint changed.
    resize(sizeHint());
    updateGeometry();
    update();
}

QSizeF PageView::paperSizeMm() const
{
    return m_page.isNull() ? A4Mm : m_page.sizeMm();
}

void PageView::setPixelsPerMm(double scale)
{
    // Non-positive scales are ignored, and an unchanged scale skips the resize and repaint that
    // applyZoom would otherwise cause on every call.
    if (scale <= 0.0 || qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize PageView::sizeHint() const
{
    const QSizeF paper = paperSizeMm() * m_scale;
    // At 2 px/mm an A4 page is 420 x 594 pixels, so the hint is 444 x 618.
    return QSize(qCeil(paper.width()) + 2 * Margin, qCeil(paper.height()) + 2 * Margin);
}

QRectF PageView::paperRect() const
{
    const QSizeF paper = paperSizeMm() * m_scale;
    // Centred when the window is wider than the page.
    const qreal left = qMax<qreal>(Margin, (width() - paper.width()) / 2.0);
    return QRectF(QPointF(left, Margin), paper);
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF paper = paperRect();
    // The shadow is drawn first and offset by 3 pixels, so the paper covers all of it except a
    // strip on the right and bottom.
    painter.fillRect(paper.translated(3, 3), QColor(64, 64, 64));
    painter.fillRect(paper, Qt::white);
    if (m_page.isNull())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Clipped so nothing the page draws spills onto the grey.
    painter.setClipRect(paper);
    m_page.render(painter, paper);
}

} // namespace Reports
