/*
 * Records report pages as lists of drawing steps and replays them onto any painter. PageRecorder
 * opens a painter on a RecordingDevice, whose RecordingEngine turns every state change and drawing
 * call into a DrawOp, keeping clips in page millimetres. A Page holds either its own list or an
 * index into a PageSpool, and render maps the page's millimetres onto a target rectangle and
 * replays the steps. PageText measures and lays out text on a fine-resolution image device, and
 * while recording it writes plain Latin-1 lines straight into the list without shaping them.
 * PageStore keeps the first pages in memory and moves later ones to a spool.
 */
#include "reportengine/PageStore.h"

#include "reportengine/DrawList.h"
#include "reportengine/PageSpool.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

namespace Reports {

namespace {

// A page device pixel is one millimetre; 25 is the whole number of dots per inch nearest to that.
constexpr int RecordingDpi = 25;
// At this many dots per inch one pixel is one fine unit, so a font resolved here has its pixel
// size in fine units.
constexpr qreal FineDpi = 25.4 * PageText::FineUnitsPerMm;

// Each call a QPainter makes on the device becomes one DrawOp appended to the list, in call order;
// begin and end have nothing to do.
class RecordingEngine : public QPaintEngine
{
public:
    explicit RecordingEngine(DrawList *list)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_list(list)
    {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // One dirty update can produce several steps, always in the order pen, brush, origin,
    // background, transform, clip, hints, composition, opacity. The transform comes before the
    // clips that are mapped by it.
    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyPen)
            add(DrawOp::Kind::Pen).pen = state.pen();
        if (flags & DirtyBrush)
            add(DrawOp::Kind::Brush).brush = state.brush();
        if (flags & DirtyBrushOrigin)
            add(DrawOp::Kind::BrushOrigin).point = state.brushOrigin();
        if (flags & (DirtyBackground | DirtyBackgroundMode)) {
            DrawOp &op = add(DrawOp::Kind::Background);
            op.mode = state.backgroundMode();
            op.brush = state.backgroundBrush();
        }
        if (flags & DirtyTransform)
            add(DrawOp::Kind::Transform).transform = state.transform();
        // The engine keeps its own copy of the clip state so that clippedAway and takesPlainText
        // can judge text as it arrives.
        if (flags & DirtyClipEnabled) {
            m_clipEnabled = state.isClipEnabled();
            add(DrawOp::Kind::ClipEnabled).mode = m_clipEnabled ? 1 : 0;
        }
        // Clips are kept on the page's own coordinates, so replaying never depends on the transform
        // that was current when they were set.
        if (flags & DirtyClipRegion) {
            QPainterPath path;
            path.addRegion(state.clipRegion());
            addClip(state.clipOperation(), state.transform().map(path));
        }
        if (flags & DirtyClipPath)
            addClip(state.clipOperation(), state.transform().map(state.clipPath()));
        if (flags & DirtyHints)
            add(DrawOp::Kind::Hints).mode = int(state.renderHints());
        if (flags & DirtyCompositionMode)
            add(DrawOp::Kind::Composition).mode = state.compositionMode();
        if (flags & DirtyOpacity)
            add(DrawOp::Kind::Opacity).number = state.opacity();
    }

    void drawPath(const QPainterPath &path) override
    {
        // An empty path draws nothing; PageText draws one to have the painter hand its state over.
        if (!path.isEmpty())
            add(DrawOp::Kind::Path).path = path;
    }

    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override
    {
        DrawOp &op = add(DrawOp::Kind::Polygon);
        op.mode = mode;
        // The points are copied, since the painter's array lives only for the call.
        op.polygon = QPolygonF(QList<QPointF>(points, points + pointCount));
    }

    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        // Pixmaps are stored as images, so a list holds only device-independent data and can be
        // encoded and replayed anywhere.
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        DrawOp &op = add(DrawOp::Kind::Image);
        op.rect = r;
        op.source = sr;
        op.image = image;
    }

    void drawTiledPixmap(const QRectF &r, const QPixmap &pixmap, const QPointF &s) override
    {
        DrawOp &op = add(DrawOp::Kind::TiledImage);
        op.rect = r;
        op.point = s;
        op.image = pixmap.toImage();
    }

    void drawTextItem(const QPointF &p, const QTextItem &textItem) override
    {
        if (clippedAway(p, textItem))
            return;
        DrawOp &op = add(DrawOp::Kind::Text);
        op.point = p;
        op.text = textItem.text();
        op.font = textItem.font();
        // The font as resolved for whatever device laid the text out: its pixel size is what the
        // text measures in the painter's coordinates, whatever its point size says.
        const QRawFont raw = QRawFont::fromFont(op.font);
        // Without a raw font the font's height and ascent stand in for the pixel size and ascent.
        op.number = raw.isValid() ? raw.pixelSize() : QFontMetricsF(op.font).height();
        op.ascent = raw.isValid() ? raw.ascent() : QFontMetricsF(op.font).ascent();
    }

    // Text laid out by the caller, recorded without shaping it again: possible while no clip could
    // hide part of it (see clippedAway). The painter's state must have been handed over first.
    bool takesPlainText() const { return !m_clipped || !m_clipEnabled; }
    // The point stays at (0,0) because PageText::draw has already moved the transform to the
    // line's baseline.
    void addPlainText(const QString &text, const QFont &font, qreal pixelSize, qreal ascent)
    {
        DrawOp &op = add(DrawOp::Kind::Text);
        op.text = text;
        op.font = font;
        op.number = pixelSize;
        op.ascent = ascent;
    }

private:
    // The returned reference is only good until the next step is added, since emplace_back may
    // move the vector.
    DrawOp &add(DrawOp::Kind kind)
    {
        m_list->ops.emplace_back();
        m_list->ops.back().kind = kind;
        return m_list->ops.back();
    }

    // NoClip only turns clipping off. Intersect narrows the clip already in force, and any other
    // operation, or an intersect with no earlier clip, replaces it.
    void addClip(Qt::ClipOperation operation, const QPainterPath &pagePath)
    {
        DrawOp &op = add(DrawOp::Kind::Clip);
        op.mode = operation;
        op.path = pagePath;
        if (operation == Qt::NoClip) {
            m_clipEnabled = false;
        } else {
            m_clip = operation == Qt::IntersectClip && m_clipped ? m_clip.intersected(pagePath) : pagePath;
            m_clipped = m_clipEnabled = true;
        }
    }

    // Text whose middle lies outside the clip is not kept: it would not be seen, and a PDF made from
    // the page would still find it (rich text drawn in slices over pages would be found twice).
    bool clippedAway(const QPointF &p, const QTextItem &textItem) const
    {
        if (!m_clipped || !m_clipEnabled)
            return false;
        // p.y() is the baseline, so the glyph box runs from y - ascent to y + descent and its
        // middle is y + (descent - ascent) / 2. The band is one fifth of the ascent tall around
        // that middle, and at least 0.01 wide so empty text still has an area to test.
        const qreal middle = p.y() + (textItem.descent() - textItem.ascent()) / 2;
        const QRectF band(p.x(), middle - textItem.ascent() / 10, std::max<qreal>(textItem.width(), 0.01), textItem.ascent() / 5);
        // The band is mapped to page millimetres, the coordinates m_clip is kept in, before the
        // bounding boxes are compared.
        return !m_clip.intersects(state->transform().map(QPolygonF(band)).boundingRect());
    }

    DrawList *m_list;
    QPainterPath m_clip; // on the page, millimetres
    bool m_clipped = false;
    bool m_clipEnabled = false;
};

// Reports its size as whole millimetres at 25 dpi, so a painter on it treats one device pixel as
// about one millimetre.
class RecordingDevice : public QPaintDevice
{
public:
    RecordingDevice(QSizeF sizeMm, DrawList *list)
        : m_sizeMm(sizeMm)
        , m_engine(list)
    {}
    ~RecordingDevice() override = default;

    // paintEngine is const in QPaintDevice, while the engine must append to the list, hence the
    // cast.
    QPaintEngine *paintEngine() const override { return const_cast<RecordingEngine *>(&m_engine); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmWidthMM:
            // Rounded up, so a 210.5 mm page reports 211 and never cuts off drawing at its edge.
            return int(std::ceil(m_sizeMm.width()));
        case PdmHeight:
        case PdmHeightMM:
            return int(std::ceil(m_sizeMm.height()));
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return RecordingDpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSizeF m_sizeMm;
    RecordingEngine m_engine;
};

// Font rasterizers cache glyphs by their size on the device; a text sheared or stretched out of shape
// (which only a damaged or forged file holds) would ask them for absurd glyphs, so it is filled as
// an outline instead.
bool drawableAsText(const QTransform &t, qreal pixelSize)
{
    if (!t.isAffine())
        return false;
    // sx and sy are the lengths of the unit axes after the transform. A pure rotation gives 1 and
    // 1 with cosine 0, while a stretch of more than four times, or axes closer than 60 degrees
    // apart, sends the text to the outline path.
    const qreal sx = std::hypot(t.m11(), t.m12());
    const qreal sy = std::hypot(t.m21(), t.m22());
    if (sx <= 0 || sy <= 0 || std::max(sx, sy) > 4 * std::min(sx, sy))
        return false;
    const qreal cosine = (t.m11() * t.m21() + t.m12() * t.m22()) / (sx * sy);
    // The glyph size on the device is pixelSize times the larger scale, and from 20000 pixels on
    // it is filled as an outline.
    return std::abs(cosine) < 0.5 && pixelSize * std::max(sx, sy) < 20000;
}

QString millimetres(qreal value)
{
    // Rounds to one decimal and turns -0.0 into 0.0: -0.04 gives "0.0", not "-0.0".
    const qreal rounded = std::round(value * 10) / 10;
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 1);
}

} // namespace

namespace {

// A pixel-sized font gets the same number as its point size, and 8 is used when neither size is
// positive, so pointSizeF is always usable by draw.
QFont pointSized(QFont font)
{
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(font.pixelSize() > 0 ? font.pixelSize() : 8);
    return font;
}

} // namespace

// The metrics are taken on the fine device, so every measurement is in fine units and is divided
// by FineUnitsPerMm to give millimetres.
PageText::PageText(const QFont &font)
    : m_font(pointSized(font))
    , m_metrics(m_font, fineDevice())
{}

QPaintDevice *PageText::fineDevice()
{
    // A 1x1 image whose dots per metre equal FineUnitsPerMm times 1000; it is built once and
    // shared by every PageText.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(FineUnitsPerMm * 1000);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

qreal PageText::ascentMm() const
{
    return m_metrics.ascent() / FineUnitsPerMm;
}

qreal PageText::descentMm() const
{
    return m_metrics.descent() / FineUnitsPerMm;
}

qreal PageText::heightMm() const
{
    return m_metrics.height() / FineUnitsPerMm;
}

qreal PageText::lineSpacingMm() const
{
    return m_metrics.lineSpacing() / FineUnitsPerMm;
}

// The cache is cleared all at once when it reaches MeasuredTexts entries, so memory stays bounded
// without tracking use.
qreal PageText::widthMm(const QString &text) const
{
    // Centred and right-aligned columns measure every line they draw; their texts repeat (dates,
    // codes), so each distinct one is measured once, within a bound.
    if (const auto known = m_widths.constFind(text); known != m_widths.cend())
        return *known;
    if (m_widths.size() >= MeasuredTexts)
        m_widths.clear();
    const qreal width = m_metrics.horizontalAdvance(text) / FineUnitsPerMm;
    m_widths.insert(text, width);
    return width;
}

QStringList PageText::wrap(const QString &text, qreal widthMm, bool wordWrap) const
{
    QStringList lines;
    // Windows line ends are normalised first, so "a\r\nb" splits into the same two paragraphs as
    // "a\nb".
    const QStringList paragraphs = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        // Empty paragraphs and unwrapped text each give exactly one line, keeping blank lines
        // where the text has them.
        if (!wordWrap || paragraph.isEmpty()) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, m_font, fineDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width is given in fine units because the layout measures on the fine device.
            line.setLineWidth(widthMm * FineUnitsPerMm);
            QString text = paragraph.mid(line.textStart(), line.textLength());
            // The blank a line was broken at stays behind; the paragraph's own text is kept as typed.
            if (line.textStart() + line.textLength() < paragraph.size())
                while (text.endsWith(QLatin1Char(' ')))
                    text.chop(1);
            lines << text;
        }
        layout.endLayout();
    }
    return lines;
}

void PageText::draw(QPainter &painter, const QPointF &baselineMm, const QString &line) const
{
    // A page holds thousands of texts: the painter's state is not saved and restored around each,
    // only its transform is put back, and the font is set only when it changes.
    const QTransform outer = painter.worldTransform();
    // Fine units are scaled to millimetres and moved to the baseline, on top of the caller's
    // transform, which is put back afterwards.
    painter.setWorldTransform(QTransform(1 / FineUnitsPerMm, 0, 0, 1 / FineUnitsPerMm, baselineMm.x(), baselineMm.y()) * outer);
    const int dpi = painter.device()->logicalDpiY();
    if (dpi != m_drawingDpi) {
        // Resolved for the painter's device, this point size gives the font the fine pixel size.
        m_drawingFont = m_font;
        // At dpi, a point size P makes P * dpi / 72 pixels. With P = pt * FineDpi / dpi that is pt
        // * FineDpi / 72, the fine pixel size the font has on the fine device.
        m_drawingFont.setPointSizeF(m_font.pointSizeF() * FineDpi / dpi);
        m_drawingDpi = dpi;
    }
    if (painter.font() != m_drawingFont)
        painter.setFont(m_drawingFont);
    auto recording = dynamic_cast<RecordingEngine *>(painter.paintEngine());
    // The shortcut needs a recording painter, a visible pen, a non-empty line and only characters
    // that isPlain accepts.
    if (recording && painter.pen().style() != Qt::NoPen && !line.isEmpty() && isPlain(line)) {
        // What the painter would record, without shaping the line on the way: an empty path hands
        // the painter's pending state (pen, transform...) to the engine, then the text follows.
        painter.drawPath(QPainterPath());
        if (recording->takesPlainText()) {
            // The raw font lookup is costly, so its size and ascent are worked out once per device
            // dpi.
            if (m_recordedFontDpi != dpi) {
                const QRawFont raw = QRawFont::fromFont(painter.font());
                m_recordedPixelSize = raw.isValid() ? raw.pixelSize() : QFontMetricsF(painter.font()).height();
                m_recordedAscent = raw.isValid() ? raw.ascent() : QFontMetricsF(painter.font()).ascent();
                m_recordedFontDpi = dpi;
            }
            recording->addPlainText(line, painter.font(), m_recordedPixelSize, m_recordedAscent);
            painter.setWorldTransform(outer);
            return;
        }
    }
    // Everything else goes through Qt's text layout; on a recording device it reaches
    // drawTextItem, where clipped text may be dropped.
    painter.drawText(QPointF(0, 0), line);
    painter.setWorldTransform(outer);
}

bool PageText::isPlain(const QString &line) const
{
    // Latin-1 letters that the font itself holds make one run of one font, drawn at the line's start;
    // anything else (other scripts, right-to-left text, letters from a fallback font) is laid out by
    // the painter.
    if (m_plainKnown.empty()) {
        // Built once per PageText. Control characters 0x00 to 0x1F and 0x7F to 0x9F stay false, so
        // they always send the line to full layout.
        m_plainKnown.assign(256, false);
        const QRawFont raw = QRawFont::fromFont(m_font);
        for (char32_t c = 0x20; c < 0x100; ++c)
            m_plainKnown[c] = (c < 0x7f || c >= 0xa0) && raw.isValid() && raw.supportsCharacter(c);
    }
    for (QChar c : line)
        if (c.unicode() >= 0x100 || !m_plainKnown[c.unicode()])
            return false;
    return true;
}

void PageText::drawInBox(QPainter &painter, const QRectF &boxMm, Qt::Alignment alignment, const QString &line) const
{
    qreal x = boxMm.left();
    if (alignment & Qt::AlignRight)
        x = boxMm.right() - widthMm(line);
    else if (alignment & Qt::AlignHCenter)
        x = boxMm.left() + (boxMm.width() - widthMm(line)) / 2;
    // Centred by default. In a box with top 10, height 6, text height 4 and ascent 3, the baseline
    // is 10 + 1 + 3 = 14.
    qreal y = boxMm.top() + (boxMm.height() - heightMm()) / 2 + ascentMm();
    if (alignment & Qt::AlignTop)
        y = boxMm.top() + ascentMm();
    else if (alignment & Qt::AlignBottom)
        y = boxMm.bottom() - descentMm();
    draw(painter, QPointF(x, y), line);
}

Page::Page() = default;

// Each new page gets its own list, which a PageRecorder fills through this Page.
Page::Page(QSizeF sizeMm)
    : m_list(std::make_shared<DrawList>())
{
    m_list->sizeMm = sizeMm;
}

// A spooled page holds no list; its steps are read from the spool on each drawList call, helped by
// the spool's cache.
Page::Page(std::shared_ptr<PageSpool> spool, int index)
    : m_spool(std::move(spool))
    , m_spoolIndex(index)
{}

QSizeF Page::sizeMm() const
{
    if (m_spool)
        return m_spool->sizeMm(m_spoolIndex);
    return m_list ? m_list->sizeMm : QSizeF();
}

// Only a default-constructed page has neither a list nor a spool.
bool Page::isNull() const
{
    return !m_list && !m_spool;
}

std::shared_ptr<const DrawList> Page::drawList() const
{
    if (m_spool)
        return m_spool->read(m_spoolIndex);
    if (m_list)
        return m_list;
    // A null page gets one shared empty list, so callers never see a null pointer.
    static const auto empty = std::make_shared<const DrawList>();
    return empty;
}

void Page::render(QPainter &painter, const QRectF &target) const
{
    const std::shared_ptr<const DrawList> list = drawList();
    // A zero size would mean dividing by zero in the scale below, so such a page draws nothing.
    if (list->sizeMm.isEmpty())
        return;
    painter.save();
    const QTransform outer = painter.worldTransform();
    const bool outerClipped = painter.hasClipping();
    const QPainterPath outerClip = outerClipped ? painter.clipPath() : QPainterPath();
    const qreal outerOpacity = painter.opacity();
    QTransform base;
    base.translate(target.x(), target.y());
    // base maps page millimetres onto the target: a 210 mm wide page into 2480 pixels scales by
    // about 11.8 per millimetre.
    base.scale(target.width() / list->sizeMm.width(), target.height() / list->sizeMm.height());
    base *= outer;

    // The outer clip was read under the outer transform, so that transform must be current when it
    // is set again.
    auto restoreOuterClip = [&] {
        painter.setWorldTransform(outer);
        if (outerClipped)
            painter.setClipPath(outerClip);
        else
            painter.setClipping(false);
    };

    // The painter starts from fixed defaults, so a page looks the same whatever state the caller
    // left.
    painter.setPen(QPen());
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);
    QTransform current;
    painter.setWorldTransform(base);
    const int dpi = painter.device()->logicalDpiY();

    for (const DrawOp &op : list->ops) {
        switch (op.kind) {
        case DrawOp::Kind::Pen:
            painter.setPen(op.pen);
            break;
        case DrawOp::Kind::Brush:
            painter.setBrush(op.brush);
            break;
        case DrawOp::Kind::BrushOrigin:
            painter.setBrushOrigin(op.point);
            break;
        case DrawOp::Kind::Background:
            painter.setBackgroundMode(Qt::BGMode(op.mode));
            painter.setBackground(op.brush);
            break;
        case DrawOp::Kind::Transform:
            current = op.transform;
            // Recorded transforms are relative to the page, so each is placed under base, not
            // applied on its own.
            painter.setWorldTransform(current * base);
            break;
        case DrawOp::Kind::Clip: {
            const auto operation = Qt::ClipOperation(op.mode);
            // Clips are in page millimetres and so are set under base alone. Inside a caller's
            // clip a replace becomes an intersect, so a page never paints outside what the caller
            // allowed.
            if (operation == Qt::NoClip || (operation == Qt::ReplaceClip && outerClipped))
                restoreOuterClip();
            if (operation != Qt::NoClip) {
                painter.setWorldTransform(base);
                painter.setClipPath(op.path, outerClipped && operation == Qt::ReplaceClip ? Qt::IntersectClip : operation);
            }
            // Drawing after a clip continues under the page's current transform.
            painter.setWorldTransform(current * base);
            break;
        }
        case DrawOp::Kind::ClipEnabled:
            if (op.mode)
                painter.setClipping(true);
            else
                restoreOuterClip();
            painter.setWorldTransform(current * base);
            break;
        case DrawOp::Kind::Hints:
            // Every hint is cleared before the recorded ones are set, so the painter's hints match
            // the recording exactly.
            painter.setRenderHints(painter.renderHints(), false);
            painter.setRenderHints(QPainter::RenderHints(op.mode), true);
            break;
        case DrawOp::Kind::Opacity:
            // The recorded opacity is scaled by the caller's, so a half-transparent caller stays
            // half-transparent.
            painter.setOpacity(outerOpacity * op.number);
            break;
        case DrawOp::Kind::Composition:
            painter.setCompositionMode(QPainter::CompositionMode(op.mode));
            break;
        case DrawOp::Kind::Path:
            painter.drawPath(op.path);
            break;
        case DrawOp::Kind::Polygon:
            switch (QPaintEngine::PolygonDrawMode(op.mode)) {
            case QPaintEngine::OddEvenMode:
                painter.drawPolygon(op.polygon, Qt::OddEvenFill);
                break;
            case QPaintEngine::WindingMode:
                painter.drawPolygon(op.polygon, Qt::WindingFill);
                break;
            case QPaintEngine::ConvexMode:
                painter.drawConvexPolygon(op.polygon);
                break;
            case QPaintEngine::PolylineMode:
                painter.drawPolyline(op.polygon);
                break;
            }
            break;
        case DrawOp::Kind::Image:
            painter.drawImage(op.rect, op.image, op.source);
            break;
        case DrawOp::Kind::TiledImage:
            painter.drawTiledPixmap(op.rect, QPixmap::fromImage(op.image), op.point);
            break;
        case DrawOp::Kind::Text: {
            QFont font = op.font;
            // The recorded pixel size is turned into points for this device: 40 pixels at 96 dpi
            // is 30 points, which resolves back to 40 pixels before the transform scales it.
            font.setPointSizeF(op.number * 72.0 / dpi);
            painter.setFont(font);
            if (drawableAsText(painter.combinedTransform(), op.number)) {
                painter.drawText(op.point, op.text);
            } else {
                QPainterPath outline;
                outline.addText(op.point, painter.font(), op.text);
                // Outlines are filled with the pen's brush because text is normally drawn in the
                // pen's colour.
                painter.fillPath(outline, painter.pen().brush());
            }
            break;
        }
        }
    }
    painter.restore();
}

QStringList Page::textDump() const
{
    QStringList lines;
    QTransform current;
    for (const DrawOp &op : drawList()->ops) {
        if (op.kind == DrawOp::Kind::Transform) {
            current = op.transform;
        } else if (op.kind == DrawOp::Kind::Text) {
            // The baseline point is raised by the ascent to the text's top-left and mapped by the
            // last recorded transform, without base, so positions are in page millimetres: for
            // example "12.0;30.5;Total".
            const QPointF topLeft = current.map(op.point - QPointF(0, op.ascent));
            lines << QStringLiteral("%1;%2;%3").arg(millimetres(topLeft.x()), millimetres(topLeft.y()), op.text);
        }
    }
    return lines;
}

// page is declared before device so the device gets the page's list. The painter is declared last,
// so it is destroyed before the device it paints on.
struct PageRecorder::Private
{
    explicit Private(QSizeF sizeMm)
        : page(sizeMm)
        , device(sizeMm, page.m_list.get())
    {}

    Page page;
    RecordingDevice device;
    QPainter painter;
};

PageRecorder::PageRecorder(QSizeF sizeMm)
    : d(std::make_unique<Private>(sizeMm))
{
    // The painter is active from construction, so callers can draw at once.
    d->painter.begin(&d->device);
}

PageRecorder::~PageRecorder()
{
    if (d->painter.isActive())
        d->painter.end();
}

QPainter &PageRecorder::painter()
{
    return d->painter;
}

// Ending the painter hands over any pending state; the returned Page shares its list with the one
// held here.
Page PageRecorder::finish()
{
    if (d->painter.isActive())
        d->painter.end();
    return d->page;
}

void PageStore::append(const Page &page)
{
    // The first MemoryPages pages stay in memory. Pages without a list of their own, already
    // spooled or null, are stored as they are.
    if (m_pages.size() < MemoryPages || !page.m_list) {
        m_pages.append(page);
        return;
    }
    // A spool is only tried once per store; after a refusal later pages stay in memory until
    // clear.
    if (!m_spool && !m_spoolRefused) {
        m_spool = PageSpool::create();
        m_spoolRefused = !m_spool;
    }
    const int index = m_spool ? m_spool->write(*page.m_list) : -1;
    // A page whose write failed is kept in memory, so no page is ever lost.
    m_pages.append(index < 0 ? page : Page(m_spool, index));
}

void PageStore::append(const PageStore &other)
{
    for (const Page &page : other.m_pages)
        append(page);
}

void PageStore::clear()
{
    m_pages.clear();
    // Pages already handed out keep the old spool alive through their shared pointers. Resetting
    // the refusal lets the next report try again.
    m_spool.reset();
    m_spoolRefused = false;
}

QString PageStore::spoolPath() const
{
    return m_spool ? m_spool->path() : QString();
}

} // namespace Reports
