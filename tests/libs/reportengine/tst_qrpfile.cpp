#include "reportengine/DrawList.h"
#include "reportengine/QrpFile.h"
#include "reportengine/QrpFormat.h"
#include "reportengine/Report.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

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

} // namespace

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
        QCOMPARE(loaded.page(i).drawList().ops.size(), store.page(i).drawList().ops.size());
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

QTEST_MAIN(TestQrpFile)
#include "tst_qrpfile.moc"
