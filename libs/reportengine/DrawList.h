#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <vector>

namespace Reports {

// One recorded painting step. State steps (pen, brush, transform, clip...) change what the following
// drawing steps look like, exactly as on a QPainter; only the members a kind needs are set.
struct DrawOp
{
    enum class Kind : quint8 {
        Pen,
        Brush,
        BrushOrigin,  // point
        Background,   // mode (Qt::BGMode), brush
        Transform,    // transform: painter coordinates to page millimetres
        Clip,         // mode (Qt::ClipOperation), path in page millimetres
        ClipEnabled,  // mode (0/1)
        Hints,        // mode (QPainter::RenderHints)
        Opacity,      // number
        Composition,  // mode (QPainter::CompositionMode)
        Path,         // path
        Polygon,      // mode (QPaintEngine::PolygonDrawMode), polygon
        Image,        // rect, source, image
        TiledImage,   // rect, point (offset), image
        Text,         // point (baseline start), text, font, number (pixel size), ascent
    };
    static constexpr int KindCount = int(Kind::Text) + 1;

    DrawOp() = default;
    DrawOp(const DrawOp &) = default;
    DrawOp &operator=(const DrawOp &) = default;
    // Qt's value types move without throwing; saying so lets a growing list move its steps.
    DrawOp(DrawOp &&) noexcept = default;
    DrawOp &operator=(DrawOp &&) noexcept = default;

    Kind kind = Kind::Path;
    int mode = 0;
    qreal number = 0;
    qreal ascent = 0;
    QPointF point;
    QRectF rect;
    QRectF source;
    QPen pen;
    QBrush brush;
    QTransform transform;
    QPainterPath path;
    QPolygonF polygon;
    QImage image;
    QString text;
    QFont font;
};

struct DrawList
{
    QSizeF sizeMm;
    std::vector<DrawOp> ops;
};

} // namespace Reports
