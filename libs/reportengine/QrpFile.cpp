/*
 * Turns page stores into the saved-report byte format and reads such bytes back, refusing anything
 * out of range. Writer appends little-endian fields, and Reader takes them off in the same order;
 * once any read fails, every later read fails too, so callers check ok() once at the end. writeOp
 * and readOp mirror each other for each DrawOp kind, and writePage and readPage do the same for a
 * page's size and steps. On load, DrawingWork adds up each page's estimated drawing cost while it
 * is read, so that over-heavy pages are refused. withHeader puts magic, version, flags, page
 * count, body size and a SHA-256 digest before the body; fromBytes checks all of these before it
 * parses anything.
 */
#include "reportengine/QrpFile.h"

#include "reportengine/DrawList.h"
#include "reportengine/QrpFormat.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QGradient>
#include <QImageReader>
#include <QImageWriter>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QSaveFile>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Reports {

namespace {

// Refusal messages shared by fromBytes. readPage failures map to notAReport, or to tooComplex when
// the drawing budget was exceeded.
QString notAReport()
{
    return QStringLiteral("O arquivo não é um relatório salvo válido.");
}

QString damaged()
{
    return QStringLiteral("O relatório salvo está danificado ou incompleto.");
}

QString tooComplex()
{
    return QStringLiteral("O relatório salvo tem uma página complexa demais para ser desenhada.");
}

// Appends each value to bytes with no tags. The order of calls is the format itself, so it must
// match Reader's reads field for field.
class Writer
{
public:
    QByteArray bytes;

    template<typename T> void integer(T value)
    {
        char buffer[sizeof(T)];
        // Little-endian on every host, so a file saved on one machine reads the same on another.
        qToLittleEndian(value, buffer);
        bytes.append(buffer, sizeof(T));
    }
    void u8(int value) { integer<quint8>(quint8(value)); }
    void u32(quint32 value) { integer<quint32>(value); }
    void real(double value)
    {
        // A double is stored as its raw 64-bit pattern, and Reader::real copies the same bits
        // back.
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        integer<quint64>(bits);
    }
    void point(QPointF p)
    {
        real(p.x());
        real(p.y());
    }
    void rect(const QRectF &r)
    {
        real(r.x());
        real(r.y());
        real(r.width());
        real(r.height());
    }
    // A u32 length and then the raw bytes: "abc" becomes 03 00 00 00 followed by its three bytes.
    void data(const QByteArray &data)
    {
        u32(quint32(data.size()));
        bytes.append(data);
    }
    void string(const QString &text) { data(text.toUtf8()); }
    void color(const QColor &color) { u32(color.rgba()); }
    void transform(const QTransform &t)
    {
        // All nine matrix entries in row order. Reader refuses any whose third column is not 0, 0,
        // 1.
        for (double value : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()})
            real(value);
    }
    void image(const QImage &image)
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        // A null image is saved as a 1×1 image because Reader::image refuses an empty size, so a
        // texture-less brush still gives a loadable file.
        writer.write(image.isNull() ? QImage(1, 1, QImage::Format_ARGB32_Premultiplied) : image);
        data(png);
    }
    void brush(const QBrush &brush)
    {
        // Style, colour and transform are always written; gradient or texture data follows only
        // for those styles.
        Qt::BrushStyle style = brush.style();
        u8(style);
        color(brush.color());
        transform(brush.transform());
        if (const QGradient *gradient = brush.gradient()) {
            u8(gradient->spread());
            u8(gradient->coordinateMode());
            const QGradientStops stops = gradient->stops();
            u32(quint32(stops.size()));
            for (const auto &stop : stops) {
                real(stop.first);
                color(stop.second);
            }
            if (style == Qt::LinearGradientPattern) {
                auto linear = static_cast<const QLinearGradient *>(gradient);
                point(linear->start());
                point(linear->finalStop());
            } else if (style == Qt::RadialGradientPattern) {
                auto radial = static_cast<const QRadialGradient *>(gradient);
                point(radial->center());
                real(radial->centerRadius());
                point(radial->focalPoint());
                real(radial->focalRadius());
            } else {
                auto conical = static_cast<const QConicalGradient *>(gradient);
                point(conical->center());
                real(conical->angle());
            }
        } else if (style == Qt::TexturePattern) {
            image(brush.textureImage());
        }
    }
    void pen(const QPen &pen)
    {
        // Custom dash patterns are not stored and come back solid. Reader's choice stops at
        // DashDotDotLine, so it would refuse the custom style.
        u8(pen.style() == Qt::CustomDashLine ? Qt::SolidLine : pen.style());
        real(pen.widthF());
        // Cap styles are multiples of 0x10, so the shift gives 0 to 2. Joins are multiples of 0x40
        // and give 0 to 2, with SvgMiterJoin stored as 3; Reader::pen reverses both.
        u8(pen.capStyle() >> 4);
        u8(pen.joinStyle() == Qt::SvgMiterJoin ? 3 : pen.joinStyle() >> 6);
        real(pen.miterLimit());
        u8(pen.isCosmetic());
        brush(pen.brush());
    }
    void path(const QPainterPath &path)
    {
        // Each element is stored as it sits in the path, so a curve takes three elements: CurveTo
        // and two CurveToData.
        u8(path.fillRule());
        u32(quint32(path.elementCount()));
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element element = path.elementAt(i);
            u8(element.type);
            point(element);
        }
    }
    void font(const QFont &font)
    {
        string(font.family());
        real(font.pointSizeF());
        integer<quint16>(quint16(font.weight()));
        // Bit flags are italic 1, underline 2, strike-out 4 and overline 8; Reader accepts 0 to
        // 15.
        u8((font.italic() ? 1 : 0) | (font.underline() ? 2 : 0) | (font.strikeOut() ? 4 : 0) | (font.overline() ? 8 : 0));
    }
};

// Reads the body. Every read checks the bytes left first; any failure makes the whole read fail, and
// a count is believed only when the bytes left could hold that many items.
class Reader
{
public:
    // m_data points into the array's storage without copying, so that storage must stay alive
    // while reading.
    explicit Reader(const QByteArray &bytes)
        : m_data(bytes.constData())
        , m_left(bytes.size())
    {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_left == 0; }
    // Returns false so that callers can write "return in.fail()".
    bool fail()
    {
        m_ok = false;
        return false;
    }

    template<typename T> T integer()
    {
        // After a failure nothing more is consumed and zero is returned, so a run of reads needs
        // only one ok() check.
        if (!m_ok || m_left < qint64(sizeof(T))) {
            fail();
            return T();
        }
        const T value = qFromLittleEndian<T>(m_data);
        m_data += sizeof(T);
        m_left -= sizeof(T);
        return value;
    }
    quint8 u8() { return integer<quint8>(); }
    quint32 u32() { return integer<quint32>(); }
    // Accepts 0 to last: choice(2) on a stored 3 fails and yields 0.
    int choice(int last)
    {
        const int value = u8();
        if (value > last)
            fail();
        return m_ok ? value : 0;
    }
    // Rejects NaN, infinities and magnitudes above the limit; callers narrow it, as in real(1) for
    // gradient positions.
    double real(double limit = QrpFormat::MaxCoordinate)
    {
        const quint64 bits = integer<quint64>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value) || std::abs(value) > limit)
            fail();
        return m_ok ? value : 0;
    }
    QPointF point()
    {
        // x is read into a local first because the order in which a call's arguments are evaluated
        // is unspecified.
        const double x = real();
        return QPointF(x, real());
    }
    QRectF rect()
    {
        const double x = real();
        const double y = real();
        const double w = real();
        return QRectF(x, y, w, real());
    }
    // Bounds a count by both the format maximum and the bytes left. With 100 bytes left and 16 per
    // item, 6 passes (96) and 7 fails (112), so reserve() never trusts a short file.
    quint32 count(quint32 maximum, qint64 bytesPerItem)
    {
        const quint32 value = u32();
        if (value > maximum || qint64(value) * bytesPerItem > m_left)
            fail();
        return m_ok ? value : 0;
    }
    QByteArray data(quint32 maximum)
    {
        const quint32 size = count(maximum, 1);
        if (!m_ok)
            return {};
        QByteArray result(m_data, size);
        m_data += size;
        m_left -= size;
        return result;
    }
    QString string()
    {
        const QByteArray utf8 = data(QrpFormat::MaxStringBytes);
        return QString::fromUtf8(utf8);
    }
    // Any 32-bit value is a valid ARGB colour, so only running out of bytes can fail here.
    QColor color() { return QColor::fromRgba(u32()); }
    QTransform transform()
    {
        double m[9];
        for (double &value : m)
            value = real();
        // Pages are drawn flat: a perspective would only make the rasterizer crawl.
        if (m[2] != 0 || m[5] != 0 || m[8] != 1)
            fail();
        return QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    }
    QImage image()
    {
        const QByteArray png = data(QrpFormat::MaxImageBytes);
        if (!m_ok)
            return {};
        QBuffer buffer;
        buffer.setData(png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setAutoTransform(false);
        // The size comes from the PNG header before decoding, so huge images are refused before
        // any pixels are allocated.
        const QSize size = reader.size();
        const qint64 pixels = qint64(size.width()) * size.height();
        // m_pixels totals every image this Reader has decoded, capping the whole file as well as
        // each image.
        if (size.isEmpty() || pixels > QrpFormat::MaxImagePixels || m_pixels + pixels > QrpFormat::MaxTotalImagePixels)
            return fail(), QImage();
        m_pixels += pixels;
        QImage image = reader.read();
        // The decoded image must match the size it announced, or the pixel budget could be dodged.
        if (image.isNull() || image.size() != size)
            return fail(), QImage();
        return image;
    }
    QBrush brush()
    {
        // Colour and transform are read for every style, even when unused, to keep step with
        // Writer::brush.
        const auto style = Qt::BrushStyle(choice(Qt::TexturePattern));
        const QColor color = this->color();
        const QTransform transform = this->transform();
        if (!m_ok)
            return {};
        QBrush brush;
        if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern || style == Qt::ConicalGradientPattern) {
            const auto spread = QGradient::Spread(choice(QGradient::RepeatSpread));
            const auto mode = QGradient::CoordinateMode(choice(QGradient::ObjectMode));
            QGradientStops stops;
            const quint32 stopCount = count(QrpFormat::MaxGradientStops, 12);
            for (quint32 i = 0; i < stopCount && m_ok; ++i) {
                // Positions are limited to ±1, and negative ones are clamped to 0.
                const double position = real(1);
                stops.append({position < 0 ? 0 : position, this->color()});
            }
            std::unique_ptr<QGradient> gradient;
            if (style == Qt::LinearGradientPattern) {
                const QPointF start = point();
                gradient = std::make_unique<QLinearGradient>(start, point());
            } else if (style == Qt::RadialGradientPattern) {
                const QPointF center = point();
                const double centerRadius = real();
                const QPointF focal = point();
                gradient = std::make_unique<QRadialGradient>(center, centerRadius, focal, real());
            } else {
                const QPointF center = point();
                gradient = std::make_unique<QConicalGradient>(center, real());
            }
            if (!m_ok)
                return {};
            gradient->setSpread(spread);
            gradient->setCoordinateMode(mode);
            // Stops are sorted by position because QGradient expects them in ascending order.
            std::sort(stops.begin(), stops.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            gradient->setStops(stops);
            brush = QBrush(*gradient);
        } else if (style == Qt::TexturePattern) {
            const QImage texture = image();
            if (!m_ok)
                return {};
            brush = QBrush(texture);
        } else {
            brush = QBrush(color, style);
        }
        brush.setTransform(transform);
        return brush;
    }
    QPen pen()
    {
        // The choice stops at DashDotDotLine, since Writer never stores CustomDashLine.
        const auto style = Qt::PenStyle(choice(Qt::DashDotDotLine));
        const double width = real(1000);
        const int cap = choice(2);
        const int join = choice(3);
        const double miterLimit = real(1000);
        const bool cosmetic = choice(1);
        const QBrush brush = this->brush();
        if (!m_ok)
            return {};
        // Undoes Writer's packing: cap × 0x10, join 3 → SvgMiterJoin, otherwise join × 0x40. A
        // negative width becomes 0.
        QPen pen(brush, width < 0 ? 0 : width, style, Qt::PenCapStyle(cap << 4), Qt::PenJoinStyle(join == 3 ? Qt::SvgMiterJoin : join << 6));
        pen.setMiterLimit(miterLimit);
        pen.setCosmetic(cosmetic);
        return pen;
    }
    QPainterPath path()
    {
        QPainterPath path;
        path.setFillRule(Qt::FillRule(choice(Qt::WindingFill)));
        // At least 17 bytes per element: a type byte and two 8-byte coordinates.
        const quint32 elements = count(QrpFormat::MaxPathElements, 17);
        for (quint32 i = 0; i < elements && m_ok; ++i) {
            const int type = choice(QPainterPath::CurveToDataElement);
            const QPointF p = point();
            if (!m_ok)
                break;
            switch (type) {
            case QPainterPath::MoveToElement:
                path.moveTo(p);
                break;
            case QPainterPath::LineToElement:
                // A line as the first element has no start point, so it is refused.
                if (i == 0)
                    return fail(), QPainterPath();
                path.lineTo(p);
                break;
            case QPainterPath::CurveToElement: {
                // A curve is its first control point followed by two data elements.
                if (i == 0 || i + 2 >= elements + 0u || choice(QPainterPath::CurveToDataElement) != QPainterPath::CurveToDataElement)
                    return fail(), QPainterPath();
                const QPointF second = point();
                if (choice(QPainterPath::CurveToDataElement) != QPainterPath::CurveToDataElement)
                    return fail(), QPainterPath();
                const QPointF end = point();
                if (!m_ok)
                    break;
                path.cubicTo(p, second, end);
                // Skips the two data elements just consumed.
                i += 2;
                break;
            }
            default:
                return fail(), QPainterPath();
            }
        }
        return m_ok ? path : QPainterPath();
    }
    QFont font()
    {
        QFont font(string());
        const double pointSize = real(10000);
        const int weight = integer<quint16>();
        const int flags = choice(15);
        if (!m_ok)
            return {};
        // A non-positive size keeps QFont's default size.
        if (pointSize > 0)
            font.setPointSizeF(pointSize);
        // Weight is clamped to QFont's 1–1000 range.
        font.setWeight(QFont::Weight(qBound(1, weight, 1000)));
        font.setItalic(flags & 1);
        font.setUnderline(flags & 2);
        font.setStrikeOut(flags & 4);
        font.setOverline(flags & 8);
        return font;
    }

private:
    const char *m_data;
    qint64 m_left;
    qint64 m_pixels = 0;
    bool m_ok = true;
};

// What drawing one page will cost, added up while its steps are read, in rough microseconds of the
// antialiased rasterizer (measured on the preview at about 4 pixels per millimetre). Wide pens cover
// area segment by segment, dashes are each a shape of their own, and long or many edges cost by
// themselves, so a small file can hold minutes of drawing: pages above the budget are refused.
class DrawingWork
{
public:
    // Page area in mm² caps what one image or glyph can cost, so covering more than the page adds
    // nothing.
    explicit DrawingWork(QSizeF pageMm)
        : m_pageAreaMm2(pageMm.width() * pageMm.height())
    {}

    void add(const DrawOp &op)
    {
        // Every step costs something, so even pages made only of state changes count toward the
        // budget.
        m_work += PerStep;
        switch (op.kind) {
        case DrawOp::Kind::Pen:
            m_pen = op.pen;
            break;
        case DrawOp::Kind::Brush:
            // Remembers whether later shapes are filled; shapes drawn afterwards use it.
            m_filled = op.brush.style() != Qt::NoBrush;
            break;
        case DrawOp::Kind::Transform:
            m_transform = op.transform;
            break;
        case DrawOp::Kind::Clip:
            // A clip is priced like a filled, unstroked shape.
            addShape(op.path, false, true);
            break;
        case DrawOp::Kind::Path:
            addShape(op.path, m_pen.style() != Qt::NoPen, m_filled);
            break;
        case DrawOp::Kind::Polygon: {
            QPainterPath path;
            path.addPolygon(op.polygon);
            // A polyline is only stroked, never filled.
            const bool polyline = op.mode == QPaintEngine::PolylineMode;
            addShape(path, m_pen.style() != Qt::NoPen, m_filled && !polyline);
            break;
        }
        case DrawOp::Kind::Image:
        case DrawOp::Kind::TiledImage:
            // A 1000×1000 image costs 0.02 × 1,000,000 = 20,000, plus the covered area.
            m_work += PerImagePixel * double(op.image.width()) * op.image.height()
                      + PerCoveredMm2 * qMin(m_pageAreaMm2, area(op.rect));
            break;
        case DrawOp::Kind::Text: {
            // Large glyphs are filled as outlines, so their cost grows with their size up to the page's.
            const double sizeMm = op.number * scale(); // the pixel size is in the step's coordinates
            // Ten glyphs at 5 mm cost 10 × (1 + 0.1 × 25) = 35.
            m_work += double(op.text.size()) * (PerGlyph + PerGlyphMm2 * qMin(sizeMm * sizeMm, m_pageAreaMm2));
            break;
        }
        default:
            break;
        }
    }

    bool withinBudget() const { return m_work <= QrpFormat::MaxPageWork; }

private:
    static constexpr double PerStep = 2;
    static constexpr double PerElement = 0.5;
    static constexpr double PerEdgeMm = 0.1;
    static constexpr double PerInkMm2 = 3;
    static constexpr double PerDash = 60;
    static constexpr double PerCoveredMm2 = 0.5;
    static constexpr double PerImagePixel = 0.02;
    static constexpr double PerGlyph = 1;
    static constexpr double PerGlyphMm2 = 0.1;
    // A cosmetic pen's width is in device pixels; a screen pixel is about this wide.
    static constexpr double CosmeticPixelMm = 0.35;

    // How much the step's transform stretches lengths at most (an upper bound of its largest factor).
    double scale() const
    {
        // The root of the sum of squares of the 2×2 part is at least its largest stretch. A
        // uniform scale of 2 gives √8 ≈ 2.83.
        return std::sqrt(m_transform.m11() * m_transform.m11() + m_transform.m12() * m_transform.m12()
                         + m_transform.m21() * m_transform.m21() + m_transform.m22() * m_transform.m22());
    }
    static double area(const QRectF &rect) { return std::abs(rect.width() * rect.height()); }

    // Edges as the rasterizer sees them: curves by their control polygon, which is never shorter.
    static double length(const QPainterPath &path)
    {
        // Sums the segments between consecutive elements, skipping the jump into each moveTo.
        double total = 0;
        for (int i = 1; i < path.elementCount(); ++i) {
            const QPainterPath::Element element = path.elementAt(i);
            if (!element.isMoveTo())
                total += QLineF(path.elementAt(i - 1), element).length();
        }
        return total;
    }

    static double dashPatternWidths(Qt::PenStyle style)
    {
        switch (style) {
        case Qt::DashLine:
            return 6;
        case Qt::DotLine:
            return 3;
        case Qt::DashDotLine:
            return 9;
        case Qt::DashDotDotLine:
            return 12;
        default:
            return 0;
        }
    }

    void addShape(const QPainterPath &path, bool stroked, bool filled)
    {
        const double elements = path.elementCount();
        const double edgesMm = length(path) * scale();
        // Every shape pays for its elements and for walking its edges once; filling walks them
        // again.
        m_work += PerElement * elements + PerEdgeMm * edgesMm;
        if (filled)
            m_work += PerEdgeMm * edgesMm;
        if (!stroked)
            return;
        // A zero-width pen is drawn cosmetic by Qt, so it is priced as one.
        const bool cosmetic = m_pen.isCosmetic() || m_pen.widthF() == 0;
        // A cosmetic width of 2 is 0.7 mm. A width of 1 under the √8 scale counts as about 2.83
        // mm.
        const double widthMm = cosmetic ? qMax(1.0, m_pen.widthF()) * CosmeticPixelMm : m_pen.widthF() * scale();
        const bool mitered = m_pen.joinStyle() == Qt::MiterJoin || m_pen.joinStyle() == Qt::SvgMiterJoin;
        // Miter joins can reach miterLimit times the width, so their area grows with it.
        const double joinMm = widthMm * (mitered ? qMax(1.0, m_pen.miterLimit()) : 1.0);
        m_work += PerInkMm2 * (edgesMm * widthMm + elements * joinMm * joinMm);
        if (const double pattern = dashPatternWidths(m_pen.style()))
            m_work += PerDash * edgesMm / (pattern * widthMm);
    }

    double m_pageAreaMm2;
    QPen m_pen;
    bool m_filled = false;
    QTransform m_transform;
    double m_work = 0;
};

void writeOp(Writer &out, const DrawOp &op)
{
    // The kind byte comes first, and readOp chooses how to read the rest from it.
    out.u8(int(op.kind));
    switch (op.kind) {
    case DrawOp::Kind::Pen:
        out.pen(op.pen);
        break;
    case DrawOp::Kind::Brush:
        out.brush(op.brush);
        break;
    case DrawOp::Kind::BrushOrigin:
        out.point(op.point);
        break;
    case DrawOp::Kind::Background:
        out.u8(op.mode);
        out.brush(op.brush);
        break;
    case DrawOp::Kind::Transform:
        out.transform(op.transform);
        break;
    case DrawOp::Kind::Clip:
        out.u8(op.mode);
        out.path(op.path);
        break;
    case DrawOp::Kind::ClipEnabled:
        out.u8(op.mode);
        break;
    case DrawOp::Kind::Hints:
        // Written as u32; readOp keeps only the low byte.
        out.u32(quint32(op.mode));
        break;
    case DrawOp::Kind::Opacity:
        out.real(op.number);
        break;
    case DrawOp::Kind::Composition:
        out.u8(op.mode);
        break;
    case DrawOp::Kind::Path:
        out.path(op.path);
        break;
    case DrawOp::Kind::Polygon:
        out.u8(op.mode);
        out.u32(quint32(op.polygon.size()));
        for (const QPointF &p : op.polygon)
            out.point(p);
        break;
    case DrawOp::Kind::Image:
        out.rect(op.rect);
        out.rect(op.source);
        out.image(op.image);
        break;
    case DrawOp::Kind::TiledImage:
        out.rect(op.rect);
        out.point(op.point);
        out.image(op.image);
        break;
    case DrawOp::Kind::Text:
        out.point(op.point);
        out.string(op.text);
        out.font(op.font);
        out.real(op.number);
        out.real(op.ascent);
        break;
    }
}

bool readOp(Reader &in, DrawOp &op)
{
    // Any kind byte beyond the last kind fails the read.
    op.kind = DrawOp::Kind(in.choice(DrawOp::KindCount - 1));
    switch (op.kind) {
    case DrawOp::Kind::Pen:
        op.pen = in.pen();
        break;
    case DrawOp::Kind::Brush:
        op.brush = in.brush();
        break;
    case DrawOp::Kind::BrushOrigin:
        op.point = in.point();
        break;
    case DrawOp::Kind::Background:
        op.mode = in.choice(Qt::OpaqueMode);
        op.brush = in.brush();
        break;
    case DrawOp::Kind::Transform:
        op.transform = in.transform();
        break;
    case DrawOp::Kind::Clip:
        op.mode = in.choice(Qt::IntersectClip);
        op.path = in.path();
        break;
    case DrawOp::Kind::ClipEnabled:
        op.mode = in.choice(1);
        break;
    case DrawOp::Kind::Hints:
        // Only the low 8 bits of the stored hints are kept.
        op.mode = int(in.u32() & 0xff);
        break;
    case DrawOp::Kind::Opacity:
        // Opacity is read within ±1 and its sign is dropped, giving 0 to 1.
        op.number = std::abs(in.real(1));
        break;
    case DrawOp::Kind::Composition:
        op.mode = in.choice(QPainter::CompositionMode_Exclusion);
        break;
    case DrawOp::Kind::Path:
        op.path = in.path();
        break;
    case DrawOp::Kind::Polygon: {
        op.mode = in.choice(QPaintEngine::PolylineMode);
        const quint32 points = in.count(QrpFormat::MaxPathElements, 16);
        // reserve is bounded because count already checked the bytes left at 16 per point.
        op.polygon.reserve(points);
        for (quint32 i = 0; i < points && in.ok(); ++i)
            op.polygon.append(in.point());
        break;
    }
    case DrawOp::Kind::Image:
        op.rect = in.rect();
        op.source = in.rect();
        op.image = in.image();
        break;
    case DrawOp::Kind::TiledImage:
        op.rect = in.rect();
        op.point = in.point();
        op.image = in.image();
        break;
    case DrawOp::Kind::Text:
        op.point = in.point();
        op.text = in.string();
        op.font = in.font();
        op.number = in.real(100000);
        op.ascent = in.real(100000);
        // A text step with a non-positive pixel size is refused.
        if (op.number <= 0)
            in.fail();
        break;
    }
    return in.ok();
}

void writePage(Writer &out, const DrawList &list)
{
    // A page is its size in mm, its step count, and then each step.
    out.real(list.sizeMm.width());
    out.real(list.sizeMm.height());
    out.u32(quint32(list.ops.size()));
    for (const DrawOp &op : list.ops)
        writeOp(out, op);
}

// With overBudget set, a page whose drawing would take too long is refused (and *overBudget set);
// without it, as for the spool's own pages, there is no budget.
bool readPage(Reader &in, DrawList &list, bool *overBudget)
{
    const double width = in.real(QrpFormat::MaxPaperMm);
    const double height = in.real(QrpFormat::MaxPaperMm);
    // A page must have a positive width and height no larger than MaxPaperMm.
    if (!in.ok() || width <= 0 || height <= 0)
        return in.fail();
    list.sizeMm = QSizeF(width, height);
    // One byte per step is the least a step can take, its kind byte.
    const quint32 ops = in.count(QrpFormat::MaxOpsPerPage, 1);
    list.ops.reserve(ops);
    std::optional<DrawingWork> work;
    if (overBudget)
        work.emplace(list.sizeMm);
    for (quint32 i = 0; i < ops && in.ok(); ++i) {
        DrawOp op;
        // A failed step is not appended and leaves the Reader failed, which ends the loop.
        if (readOp(in, op)) {
            if (work) {
                work->add(op);
                // Checked after each step, so a heavy page is refused as soon as it passes the
                // budget, before the rest is read.
                if (!work->withinBudget()) {
                    *overBudget = true;
                    return in.fail();
                }
            }
            list.ops.push_back(std::move(op));
        }
    }
    return in.ok();
}

QByteArray digest(const char *data, qsizetype size)
{
    // SHA-256 of the body, stored in the header and compared on load.
    return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha256);
}

} // namespace

QByteArray QrpFormat::pageBytes(const DrawList &list)
{
    Writer out;
    writePage(out, list);
    return out.bytes;
}

bool QrpFormat::pageFromBytes(const QByteArray &bytes, DrawList *list)
{
    // No budget here; the whole buffer must be one page with no trailing bytes. *list is left
    // untouched on failure.
    Reader in(bytes);
    DrawList read;
    if (!readPage(in, read, nullptr) || !in.atEnd())
        return false;
    *list = std::move(read);
    return true;
}

QByteArray QrpFormat::withHeader(const QByteArray &body, quint32 pageCount)
{
    Writer out;
    // Layout: magic, u16 version, u16 flags (always 0), u32 page count, u64 body size, the 32-byte
    // digest, then the body.
    out.bytes.append(Magic, sizeof Magic);
    out.integer<quint16>(Version);
    out.integer<quint16>(0);
    out.u32(pageCount);
    out.integer<quint64>(quint64(body.size()));
    out.bytes.append(digest(body.constData(), body.size()));
    out.bytes.append(body);
    return out.bytes;
}

QByteArray QrpFile::toBytes(const PageStore &store)
{
    Writer body;
    // The body is the title string and then each page in store order.
    body.string(store.title);
    for (const Page &page : store.pages())
        writePage(body, *page.drawList());
    return QrpFormat::withHeader(body.bytes, quint32(store.pageCount()));
}

bool QrpFile::fromBytes(const QByteArray &bytes, PageStore *store, QString *error)
{
    auto refuse = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (bytes.isEmpty())
        return refuse(QStringLiteral("O arquivo está vazio."));
    if (bytes.size() > QrpFormat::MaxFileBytes)
        return refuse(QStringLiteral("O arquivo é grande demais para um relatório salvo."));
    // Magic is checked before the header length, so a short foreign file reads as "not a report"
    // rather than "damaged".
    if (bytes.size() < qsizetype(sizeof QrpFormat::Magic) || std::memcmp(bytes.constData(), QrpFormat::Magic, sizeof QrpFormat::Magic) != 0)
        return refuse(notAReport());
    if (bytes.size() < QrpFormat::HeaderSize)
        return refuse(damaged());
    const char *header = bytes.constData() + sizeof QrpFormat::Magic;
    const quint16 version = qFromLittleEndian<quint16>(header);
    if (version > QrpFormat::Version)
        return refuse(QStringLiteral("O relatório foi salvo por uma versão mais nova do programa e não pode ser aberto."));
    const quint16 flags = qFromLittleEndian<quint16>(header + 2);
    const quint32 pageCount = qFromLittleEndian<quint32>(header + 4);
    const quint64 bodySize = qFromLittleEndian<quint64>(header + 8);
    // Version 0, any flags or too many pages mark a file that is not a report.
    if (version == 0 || flags != 0 || pageCount > QrpFormat::MaxPages)
        return refuse(notAReport());
    // The body must fill the rest of the file exactly; a truncated or padded file counts as
    // damaged.
    if (bodySize != quint64(bytes.size() - QrpFormat::HeaderSize))
        return refuse(damaged());
    const char *body = bytes.constData() + QrpFormat::HeaderSize;
    // The digest sits 16 bytes after the magic and is compared before any parsing.
    if (digest(body, qsizetype(bodySize)) != QByteArray(header + 16, 32))
        return refuse(damaged());

    Reader in(QByteArray::fromRawData(body, qsizetype(bodySize)));
    PageStore loaded;
    loaded.title = in.string();
    // Each page needs at least its size and operation count.
    if (qint64(pageCount) * 20 > qint64(bodySize))
        return refuse(notAReport());
    for (quint32 p = 0; p < pageCount && in.ok(); ++p) {
        // The placeholder size is replaced when readPage fills the page's list.
        Page page(QSizeF(1, 1));
        bool overBudget = false;
        // Passing overBudget turns on the drawing budget for loaded files.
        if (!readPage(in, *page.m_list, &overBudget))
            return refuse(overBudget ? tooComplex() : notAReport());
        loaded.append(page);
    }
    if (!in.ok() || !in.atEnd())
        return refuse(notAReport());
    // The store changes only after every check passes; a null store just validates.
    if (store)
        *store = loaded;
    return true;
}

bool QrpFile::save(const PageStore &store, const QString &path, QString *error)
{
    // QSaveFile writes to a temporary and replaces the target only on commit, so a failed save
    // leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toBytes(store)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool QrpFile::load(const QString &path, PageStore *store, QString *error)
{
    auto refuse = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // A pipe or a device would keep the program waiting for bytes that may never come, and a folder
    // holds no report: only regular files are read.
    const QString notRegular = QStringLiteral("\"%1\" não é um arquivo comum e não pode ser aberto como relatório.").arg(path);
    const QFileInfo info(path);
    // A missing path passes here and then fails at open with the system's reason.
    if (info.exists() && !info.isFile())
        return refuse(notRegular);
    QFile file(path);
#ifdef Q_OS_UNIX
    // Opened without waiting and checked again, in case the name was replaced after the look above.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return refuse(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(path, qt_error_string(errno)));
    struct stat status;
    // fstat checks the file actually opened, not whatever the name pointed to earlier.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return refuse(notRegular);
    }
    // AutoCloseHandle hands the descriptor to QFile, which closes it with the file.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return refuse(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(path, file.errorString()));
    }
#else
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(path, file.errorString()));
#endif
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > QrpFormat::MaxFileBytes)
        return refuse(QStringLiteral("O arquivo é grande demais para um relatório salvo."));
    // Reads one byte past the limit, so a file that grew after the size check still goes over and
    // is refused by fromBytes.
    return fromBytes(file.read(QrpFormat::MaxFileBytes + 1), store, error);
}

} // namespace Reports
