#include "reportengine/DrawList.h"
#include "reportengine/QrpFile.h"
#include "reportengine/QrpFormat.h"
#include "reportengine/Report.h"

#include <QDir>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTemporaryDir>
#include <QTextItem>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <atomic>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Reports;

namespace {

// A store exercising every kind of drawing step: texts, rules, shades, gradients, clips, images.
PageStore sampleStore()
{
    ListDataSource data({"Cliente"}, {{QStringLiteral("JOSÉ DA SILVA")}, {QStringLiteral("MARIA")}});
    Report report;
    report.title = QStringLiteral("Relação de pacientes");
    report.page.frame = true;
    Band &header = report.addBand(Band::Kind::PageHeader, 10);
    header.shade = QColor(223, 223, 223);
    header.ruleBelow = true;
    header.add<Label>(QRectF(0, 0, 80, 10)).text = QStringLiteral("Tervane");
    Band &detail = report.addBand(Band::Kind::Detail, 6);
    detail.add<DataText>(QRectF(0, 0, 80, 6)).field = QStringLiteral("Cliente");
    detail.add<Line>(QRectF(0, 5.5, 190, 0));
    report.setDataSource(&data);
    PageStore store = report.prepare();

    PageRecorder recorder(QPageSize(QPageSize::A4).size(QPageSize::Millimeter));
    QPainter &painter = recorder.painter();
    QLinearGradient gradient(0, 0, 50, 0);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    painter.fillRect(QRectF(10, 10, 50, 20), gradient);
    painter.save();
    painter.setClipRect(QRectF(10, 40, 20, 20));
    painter.setBrush(QColor(0, 128, 0));
    painter.setPen(QPen(Qt::black, 0.5, Qt::DashLine, Qt::RoundCap, Qt::SvgMiterJoin));
    painter.drawEllipse(QRectF(5, 35, 40, 40));
    painter.restore();
    painter.drawPolyline(QPolygonF({QPointF(70, 70), QPointF(90, 80), QPointF(110, 70)}));
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(QColor(200, 50, 50));
    painter.drawImage(QRectF(120, 10, 40, 20), image);
    painter.setOpacity(0.5);
    PageText(QFont(QStringLiteral("Arial"), 14, QFont::Bold)).draw(painter, QPointF(20, 120), QStringLiteral("Prontuário 00042"));
    store.append(recorder.finish());
    return store;
}

QImage rendered(const Page &page)
{
    QImage image((page.sizeMm() * 3).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page.render(painter, QRectF(QPointF(0, 0), page.sizeMm() * 3));
    return image;
}

QByteArray patched(QByteArray bytes, int offset, const QByteArray &with)
{
    bytes.replace(offset, with.size(), with);
    return bytes;
}

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray littleEndian64(quint64 value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A body of one page that says it holds `ops` drawing steps but holds only `tail`.
QByteArray bodyClaiming(quint32 ops, const QByteArray &tail)
{
    QByteArray body = littleEndian32(0); // empty title
    QByteArray width(8, '\0'), height(8, '\0');
    qToLittleEndian(210.0, width.data());
    qToLittleEndian(297.0, height.data());
    return body + width + height + littleEndian32(ops) + tail;
}

// Counts what a page asks of a rasterizer when it is drawn at the preview's 4 pixels per millimetre:
// painting calls, path elements, edge length, the area a pen's outline sweeps, and the separate
// shapes a dashed pen's outline falls into (found by Qt's own stroker), weighted in rough microseconds.
class WorkCounter : public QPaintEngine
{
public:
    static constexpr double PixelsPerMm = 4;

    WorkCounter()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {}

    double work = 0;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawPath(const QPainterPath &path) override { shape(path, m_brush.style() != Qt::NoBrush); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        shape(path, mode != PolylineMode && m_brush.style() != Qt::NoBrush);
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &) override { image(rect, pixmap.size()); }
    void drawImage(const QRectF &rect, const QImage &picture, const QRectF &, Qt::ImageConversionFlags) override
    {
        image(rect, picture.size());
    }
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &) override { image(rect, pixmap.size()); }
    void drawTextItem(const QPointF &, const QTextItem &text) override
    {
        const double pixels = text.font().pixelSize() > 0 ? text.font().pixelSize()
                                                         : text.font().pointSizeF() * PixelsPerMm * 25.4 / 72;
        const double sizeMm = pixels * std::sqrt(std::abs(m_transform.determinant())) / PixelsPerMm;
        work += 2 + text.text().size() * (1 + 0.1 * qMin(sizeMm * sizeMm, PageAreaMm2));
    }

private:
    static constexpr double PageAreaMm2 = 210.0 * 297.0;

    void image(const QRectF &rect, QSize pixels)
    {
        const QRectF onPage = m_transform.mapRect(rect);
        work += 2 + 0.02 * pixels.width() * pixels.height()
                + 0.5 * qMin(PageAreaMm2, onPage.width() * onPage.height() / (PixelsPerMm * PixelsPerMm));
    }
    void shape(const QPainterPath &logical, bool filled)
    {
        const QPainterPath path = m_transform.map(logical);
        double edgesMm = 0;
        for (int i = 1; i < path.elementCount(); ++i) {
            if (!path.elementAt(i).isMoveTo())
                edgesMm += QLineF(path.elementAt(i - 1), path.elementAt(i)).length() / PixelsPerMm;
        }
        work += 2 + 0.5 * path.elementCount() + 0.1 * edgesMm * (filled ? 2 : 1);
        if (m_pen.style() == Qt::NoPen)
            return;
        const double scale = std::sqrt(std::abs(m_transform.determinant()));
        const double widthPixels = m_pen.isCosmetic() || m_pen.widthF() == 0 ? qMax(1.0, m_pen.widthF())
                                                                             : m_pen.widthF() * scale;
        const double widthMm = widthPixels / PixelsPerMm;
        work += 3 * edgesMm * widthMm;
        if (m_pen.style() != Qt::SolidLine && widthPixels > 0.5) {
            QPainterPathStroker stroker(QPen(Qt::black, widthPixels, m_pen.style(), Qt::FlatCap));
            const QPainterPath outline = stroker.createStroke(path);
            int shapes = 0;
            for (int i = 0; i < outline.elementCount(); ++i)
                shapes += outline.elementAt(i).isMoveTo();
            work += 60.0 * shapes;
        }
    }

    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
};

class WorkCountingDevice : public QPaintDevice
{
public:
    explicit WorkCountingDevice(QSizeF pageMm)
        : m_size((pageMm * WorkCounter::PixelsPerMm).toSize())
    {}
    QPaintEngine *paintEngine() const override { return &m_counter; }
    double work() const { return m_counter.work; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() / WorkCounter::PixelsPerMm);
        case PdmHeightMM:
            return qRound(m_size.height() / WorkCounter::PixelsPerMm);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return qRound(WorkCounter::PixelsPerMm * 25.4);
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 32;
        }
    }

private:
    QSize m_size;
    mutable WorkCounter m_counter;
};

// A page recorded by a painter that `draw` drives.
PageStore recordedPage(const std::function<void(QPainter &)> &draw)
{
    PageRecorder recorder(QSizeF(210, 297));
    draw(recorder.painter());
    PageStore store;
    store.append(recorder.finish());
    return store;
}

QPolygonF zigzag(int points, double spanMm)
{
    QPolygonF polygon;
    for (int i = 0; i < points; ++i)
        polygon << QPointF(10 + (i % 2) * spanMm, 10 + 180.0 * i / points);
    return polygon;
}

} // namespace

Q_DECLARE_METATYPE(Reports::PageStore)

class TestQrpFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedThenLoadedGivesTheSamePages();
    void saveReplacesAFileWhole();
    void damagedOrForeignFilesAreRefused_data();
    void damagedOrForeignFilesAreRefused();
    void everyTruncationIsRefused();
    void everyBitFlipIsRefused();
    void missingAndOversizedFilesAreRefused();
    void forgedDrawingStaysWithinAWorkBudget_data();
    void forgedDrawingStaysWithinAWorkBudget();
    void onlyRegularFilesAreOpened();
};

void TestQrpFile::savedThenLoadedGivesTheSamePages()
{
    const PageStore store = sampleStore();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relatorio.qrp"));
    QString error;
    QVERIFY2(QrpFile::save(store, path, &error), qPrintable(error));
    PageStore loaded;
    QVERIFY2(QrpFile::load(path, &loaded, &error), qPrintable(error));

    QCOMPARE(loaded.title, store.title);
    QCOMPARE(loaded.pageCount(), store.pageCount());
    for (int i = 0; i < store.pageCount(); ++i) {
        QCOMPARE(loaded.page(i).sizeMm(), store.page(i).sizeMm());
        QCOMPARE(loaded.page(i).drawList()->ops.size(), store.page(i).drawList()->ops.size());
        QCOMPARE(loaded.page(i).textDump(), store.page(i).textDump());
        QCOMPARE(rendered(loaded.page(i)), rendered(store.page(i)));
    }
    QCOMPARE(loaded.page(0).textDump().filter(QStringLiteral("JOSÉ DA SILVA")).size(), 1);
    QCOMPARE(QrpFile::toBytes(loaded), QrpFile::toBytes(store));
}

void TestQrpFile::saveReplacesAFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relatorio.qrp"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    QString error;
    QVERIFY(QrpFile::save(sampleStore(), path, &error));
    PageStore loaded;
    QVERIFY2(QrpFile::load(path, &loaded, &error), qPrintable(error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"relatorio.qrp"});

    QVERIFY(!QrpFile::save(sampleStore(), dir.filePath(QStringLiteral("sem-pasta/relatorio.qrp")), &error));
    QVERIFY(error.startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
}

void TestQrpFile::damagedOrForeignFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QByteArray good = QrpFile::toBytes(sampleStore());
    const QString invalid = QStringLiteral("O arquivo não é um relatório salvo válido.");
    const QString damaged = QStringLiteral("O relatório salvo está danificado ou incompleto.");

    QTest::newRow("empty") << QByteArray() << QStringLiteral("O arquivo está vazio.");
    QTest::newRow("text file") << QByteArray("Relatório de pacientes\n") << invalid;
    QTest::newRow("png picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << invalid;
    QTest::newRow("header only, cut") << good.left(20) << damaged;
    QTest::newRow("trailing bytes") << good + "x" << damaged;
    QTest::newRow("newer version") << patched(good, 8, QByteArray("\x02\x00", 2))
                                    << QStringLiteral("O relatório foi salvo por uma versão mais nova do programa e não pode ser aberto.");
    QTest::newRow("huge page count") << patched(good, 12, littleEndian32(0xffffffff)) << invalid;
    QTest::newRow("huge body size") << patched(good, 16, littleEndian64(0xffffffffffffffffULL)) << damaged;
    QTest::newRow("page count above the pages") << QrpFormat::withHeader(QByteArray(4, '\0'), 5000) << invalid;
    QTest::newRow("garbage with a good checksum") << QrpFormat::withHeader(QByteArray(64, '\x7f'), 1) << invalid;
    QTest::newRow("steps claimed but absent") << QrpFormat::withHeader(bodyClaiming(QrpFormat::MaxOpsPerPage, {}), 1) << invalid;
    QTest::newRow("too many steps") << QrpFormat::withHeader(bodyClaiming(0xffffffff, QByteArray(100, '\0')), 1) << invalid;
    QTest::newRow("unknown step") << QrpFormat::withHeader(bodyClaiming(1, QByteArray(1, char(200))), 1) << invalid;
    QTest::newRow("path longer than its bytes") << QrpFormat::withHeader(bodyClaiming(1, QByteArray("\x0a\x00", 2) + littleEndian32(1000000)), 1) << invalid;
    QTest::newRow("string longer than its bytes")
        << QrpFormat::withHeader(littleEndian32(60000) + QByteArray(10, 'a'), 0) << invalid;
    QByteArray nan(8, '\0');
    qToLittleEndian(std::numeric_limits<double>::quiet_NaN(), nan.data());
    QByteArray perspective(1, char(DrawOp::Kind::Transform));
    for (double value : {1.0, 0.0, 0.001, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}) {
        QByteArray bytes(8, '\0');
        qToLittleEndian(value, bytes.data());
        perspective += bytes;
    }
    QTest::newRow("perspective transform") << QrpFormat::withHeader(bodyClaiming(1, perspective), 1) << invalid;
    QTest::newRow("paper size not a number") << QrpFormat::withHeader(littleEndian32(0) + nan + nan + littleEndian32(0), 1) << invalid;
    // An image step whose picture says it is 100000 x 100000 pixels.
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QByteArray size(8, '\0');
    qToBigEndian(quint32(100000), size.data());
    qToBigEndian(quint32(100000), size.data() + 4);
    png += size + QByteArray("\x08\x06\0\0\0", 5) + QByteArray(4, '\0');
    QByteArray imageStep(1, char(DrawOp::Kind::Image));
    imageStep += QByteArray(64, '\0') + littleEndian32(quint32(png.size())) + png;
    QTest::newRow("huge picture") << QrpFormat::withHeader(bodyClaiming(1, imageStep), 1) << invalid;
}

void TestQrpFile::damagedOrForeignFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    PageStore store;
    store.title = QStringLiteral("antes");
    QString error;
    QVERIFY(!QrpFile::fromBytes(bytes, &store, &error));
    QCOMPARE(error, message);
    QCOMPARE(store.title, QStringLiteral("antes"));
    QCOMPARE(store.pageCount(), 0);
}

void TestQrpFile::everyTruncationIsRefused()
{
    const QByteArray good = QrpFile::toBytes(sampleStore());
    QVERIFY(QrpFile::fromBytes(good, nullptr, nullptr));
    for (qsizetype size = 0; size < good.size(); size += 1 + size / 7) {
        QString error;
        QVERIFY2(!QrpFile::fromBytes(good.left(size), nullptr, &error), qPrintable(QString::number(size)));
        QVERIFY(!error.isEmpty());
    }
}

void TestQrpFile::everyBitFlipIsRefused()
{
    const QByteArray good = QrpFile::toBytes(sampleStore());
    for (qsizetype offset = 0; offset < good.size(); offset += 1 + offset / 5) {
        QByteArray flipped = good;
        flipped[offset] = char(flipped[offset] ^ (1 << (offset % 8)));
        QString error;
        QVERIFY2(!QrpFile::fromBytes(flipped, nullptr, &error), qPrintable(QString::number(offset)));
        QVERIFY(!error.isEmpty());
    }
}

void TestQrpFile::missingAndOversizedFilesAreRefused()
{
    QTemporaryDir dir;
    QString error;
    PageStore store;
    QVERIFY(!QrpFile::load(dir.filePath(QStringLiteral("nao-existe.qrp")), &store, &error));
    QVERIFY(error.startsWith(QStringLiteral("Não foi possível abrir o arquivo")));

    // A sparse file beyond the size limit is refused before it is read.
    QFile big(dir.filePath(QStringLiteral("grande.qrp")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(QrpFormat::MaxFileBytes + 1));
    big.close();
    QVERIFY(!QrpFile::load(big.fileName(), &store, &error));
    QCOMPARE(error, QStringLiteral("O arquivo é grande demais para um relatório salvo."));
}

void TestQrpFile::forgedDrawingStaysWithinAWorkBudget_data()
{
    QTest::addColumn<PageStore>("store");
    QTest::addColumn<bool>("genuine");

    QTest::newRow("a prepared report") << sampleStore() << true;
    QTest::newRow("wide dashed pen") << recordedPage([](QPainter &p) {
        p.setPen(QPen(Qt::black, 999, Qt::DashLine));
        p.drawPolyline(zigzag(1000, 150));
    }) << false;
    QTest::newRow("wide solid pen") << recordedPage([](QPainter &p) {
        p.setPen(QPen(Qt::black, 400));
        p.drawPolyline(zigzag(300, 150));
    }) << false;
    QTest::newRow("thin dots over a long path") << recordedPage([](QPainter &p) {
        p.setPen(QPen(Qt::black, 0.2, Qt::DotLine));
        p.drawPolyline(zigzag(2000, 190));
    }) << false;
    QTest::newRow("pen widened by its transform") << recordedPage([](QPainter &p) {
        QPolygonF tiny;
        for (const QPointF &point : zigzag(1000, 150))
            tiny << point / 1000;
        p.scale(1000, 1000);
        p.setPen(QPen(Qt::black, 0.5, Qt::DashLine));
        p.drawPolyline(tiny);
    }) << false;
    QTest::newRow("huge path") << recordedPage([](QPainter &p) {
        QPainterPath path;
        path.addPolygon(zigzag(400000, 190));
        p.setPen(QPen(Qt::black, 0.1));
        p.drawPath(path);
    }) << false;
    QTest::newRow("many operations") << recordedPage([](QPainter &p) {
        for (int i = 0; i < 150000; ++i)
            p.fillRect(QRectF(i % 200, (i / 200) % 280, 1, 1), QColor(i % 256, 0, 0));
    }) << false;
    QTest::newRow("long text in huge letters") << recordedPage([](QPainter &p) {
        const PageText huge(QFont(QStringLiteral("Arial"), 90));
        for (int line = 0; line < 50; ++line)
            huge.draw(p, QPointF(0, 5.0 * line), QString(100, u'W'));
    }) << false;
}

void TestQrpFile::forgedDrawingStaysWithinAWorkBudget()
{
    QFETCH(PageStore, store);
    QFETCH(bool, genuine);

    PageStore loaded;
    QString error;
    if (!QrpFile::fromBytes(QrpFile::toBytes(store), &loaded, &error)) {
        QVERIFY2(!genuine, qPrintable(error));
        QCOMPARE(error, QStringLiteral("O relatório salvo tem uma página complexa demais para ser desenhada."));
        return;
    }
    // A budget of about half a second of drawing per page: the preview answers at once.
    constexpr double Budget = 500000;
    for (const Page &page : loaded.pages()) {
        WorkCountingDevice device(page.sizeMm());
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        page.render(painter, QRectF(QPointF(0, 0), page.sizeMm() * WorkCounter::PixelsPerMm));
        painter.end();
        QVERIFY2(device.work() <= Budget, qPrintable(QString::number(device.work(), 'f', 0)));
    }
}

void TestQrpFile::onlyRegularFilesAreOpened()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("relatorio.qrp"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // Were the loader to wait on the pipe, a writer that comes and goes empty-handed lets it go on.
    std::atomic<bool> done = false;
    std::unique_ptr<QThread> writer(QThread::create([&] {
        while (!done) {
            const int descriptor = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (descriptor >= 0) {
                ::close(descriptor);
                return;
            }
            QThread::msleep(20);
        }
    }));
    writer->start();
    QString error;
    PageStore store;
    const bool loaded = QrpFile::load(fifo, &store, &error);
    done = true;
    writer->wait();
    QVERIFY(!loaded);
    QCOMPARE(error, QStringLiteral("\"%1\" não é um arquivo comum e não pode ser aberto como relatório.").arg(fifo));

    QVERIFY(!QrpFile::load(dir.path(), &store, &error));
    QCOMPARE(error, QStringLiteral("\"%1\" não é um arquivo comum e não pode ser aberto como relatório.").arg(dir.path()));
#else
    QSKIP("named pipes are a Unix matter");
#endif
}

QTEST_MAIN(TestQrpFile)
#include "tst_qrpfile.moc"
