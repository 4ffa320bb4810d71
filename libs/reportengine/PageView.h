#pragma once

#include "reportengine/PageStore.h"

#include <QWidget>

namespace Reports {

// One page drawn on grey at a given scale, the size of the widget following page and scale (so a scroll
// area around it scrolls the page).
class PageView : public QWidget
{
    Q_OBJECT
public:
    // Grey shown around the paper, in pixels.
    static constexpr int Margin = 12;

    explicit PageView(QWidget *parent = nullptr);

    void setPage(const Page &page);
    // Paper shown without a page, so an empty preview still looks like one.
    QSizeF paperSizeMm() const;
    void setPixelsPerMm(double scale);
    double pixelsPerMm() const { return m_scale; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF paperRect() const;

    Page m_page;
    double m_scale = 1.0;
};

} // namespace Reports
