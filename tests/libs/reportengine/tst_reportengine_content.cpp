/*
 * Checks how the report engine lays out charts, rich text, shaded bands, shapes, images, lines and
 * disabled labels. Each test builds a `Report` from bands and elements, calls `prepare()` to get a
 * `PageStore`, and then inspects the result in two ways. One is the text dump of each page, whose
 * lines read `x;y;text` in millimetres. The other is a raster of the page drawn at 4 pixels per
 * millimetre. With the margins these tests imply (10 mm at the top and left, 20 mm at the bottom),
 * a band's offsets turn into page positions.
 */
#include "reportengine/DrawList.h"
#include "GoldenPages.h"
#include "reportengine/Report.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QPointer>
#include <QTextDocument>
#include <QValueAxis>
#include <QtTest>

using namespace Reports;

namespace {

// Gathers the printed strings of every page in page order. `section` from field 2 onwards keeps
// the whole text, even when it contains semicolons of its own.
QStringList textsOf(const PageStore &store)
{
    QStringList texts;
    for (const Page &page : store.pages())
        for (const QString &line : page.textDump())
            texts << line.section(QLatin1Char(';'), 2);
    return texts;
}

// Counts the recorded drawing operations of one kind on a page. This shows whether content was
// stored as vector paths or as a bitmap.
int countOps(const Page &page, DrawOp::Kind kind)
{
    const auto list = page.drawList();
    return int(std::count_if(list->ops.begin(), list->ops.end(), [kind](const DrawOp &op) { return op.kind == kind; }));
}

// Renders the page at 4 pixels per millimetre on white, so the pixel at (x * 4, y * 4) shows the
// point x mm across and y mm down.
QImage rendered(const Page &page)
{
    QImage image((page.sizeMm() * 4).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page.render(painter, QRectF(QPointF(0, 0), page.sizeMm() * 4));
    return image;
}

} // namespace

class TestReportEngineContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chartsAreDrawnAsVectorsAndDeleted();
    void richTextFlowsOverPages();
    void shadedBandsRulesShapesAndImages();
};

void TestReportEngineContent::chartsAreDrawnAsVectorsAndDeleted()
{
    // Three rows feed the chart: three points at x = 0, 1, 2, with one category label each.
    ListDataSource data({"Data", "Sistolica"}, {{QDate(2024, 1, 10), 120}, {QDate(2024, 2, 10), 135}, {QDate(2024, 3, 10), 128}});
    Report report;
    Band &summary = report.addBand(Band::Kind::Summary, 90);
    summary.ruleAbove = summary.ruleBelow = true;
    // A guarded pointer turns null once the chart it watches is deleted. The test uses this to see
    // that the engine disposes of the chart it asked for.
    QPointer<QChart> made;
    auto &chart = summary.add<Chart>(QRectF(10, 2, 170, 85));
    // The engine calls this factory to get the chart and takes it over. The factory walks the data
    // source from `first()` to `eof()` itself, so the rows are read inside the callback rather
    // than by the band.
    chart.make = [&made, &data](const RenderContext &) {
        auto chart = new QChart;
        chart->setTitle(QStringLiteral("Pressão arterial"));
        auto series = new QLineSeries;
        series->setName(QStringLiteral("Sistólica"));
        series->setColor(Qt::red);
        QStringList dates;
        int x = 0;
        for (data.first(); !data.eof(); data.next()) {
            series->append(x++, data.value(QStringLiteral("Sistolica")).toDouble());
            dates << formatValue(data.value(QStringLiteral("Data")), QStringLiteral("dd/mm/yyyy"));
        }
        chart->addSeries(series);
        auto axisX = new QBarCategoryAxis;
        axisX->append(dates);
        auto axisY = new QValueAxis;
        // A fixed range of 0 to 150 gives the value axis a top label of 150, which is checked
        // below as "150.0".
        axisY->setRange(0, 150);
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
        chart->legend()->setAlignment(Qt::AlignBottom);
        made = chart;
        return chart;
    };

    const PageStore store = report.prepare();
    // A null pointer here means `prepare()` deleted the chart after drawing it.
    QVERIFY(made.isNull());
    QCOMPARE(store.pageCount(), 1);
    const QStringList texts = textsOf(store);
    // Checks the title, the series name, the first and last category labels and the top axis
    // label. On failure, the message lists every text found, joined by '|'.
    for (const char *expected : {"Pressão arterial", "Sistólica", "10/01/2024", "10/03/2024", "150.0"})
        QVERIFY2(texts.contains(QString::fromUtf8(expected)), qPrintable(texts.join(QLatin1Char('|'))));
    // Zero image operations and several paths or polygons show that the chart was recorded as
    // vectors, not pasted as a bitmap.
    QCOMPARE(countOps(store.page(0), DrawOp::Kind::Image), 0);
    QVERIFY(countOps(store.page(0), DrawOp::Kind::Path) + countOps(store.page(0), DrawOp::Kind::Polygon) > 5);
    // The chart stays inside its box: nothing dark below the band.
    const QImage image = rendered(store.page(0));
    // The band runs from 10 mm to 100 mm, so the row at 105 mm must stay light (grey level above
    // 200). Sampling every third pixel across the page is enough to catch a stray axis or legend.
    for (int x = 0; x < image.width(); x += 3)
        QVERIFY(qGray(image.pixel(x, int(105 * 4))) > 200);
    savePicture(store, QStringLiteral("chart")); // no text reference: where the labels go is Qt Charts' business
}

void TestReportEngineContent::richTextFlowsOverPages()
{
    QTextDocument document;
    QString html = QStringLiteral("<h2>Cuidados com os medicamentos</h2>");
    // Seventy paragraphs are far more than one A4 body can hold, which forces the rich text to
    // continue on later pages.
    for (int i = 1; i <= 70; ++i)
        html += QStringLiteral("<p>Parágrafo %1: guarde os medicamentos <b>longe do calor</b> e da umidade.</p>").arg(i);
    document.setHtml(html);

    Report report;
    Band &header = report.addBand(Band::Kind::PageHeader, 10);
    header.add<Label>(QRectF(0, 0, 100, 10)).text = QStringLiteral("Tervane");
    Band &footer = report.addBand(Band::Kind::PageFooter, 10);
    footer.add<Label>(QRectF(0, 0, 100, 10)).text = QStringLiteral("Assinatura");
    Band &body = report.addBand(Band::Kind::Summary, 10);
    // The rich text box is only 8 mm tall, yet the whole document is expected to print. The engine
    // has to grow and split it rather than clip it to its box.
    body.add<RichText>(QRectF(0, 2, 190, 8)).document = &document;

    const PageStore store = report.prepare();
    QVERIFY(store.pageCount() >= 2);
    QString all;
    for (const QString &text : textsOf(store))
        all += text;
    QVERIFY(all.contains(QStringLiteral("Cuidados com os medicamentos")));
    for (int i = 1; i <= 70; ++i)
        QCOMPARE(all.count(QStringLiteral("Parágrafo %1:").arg(i)), 1);
    QVERIFY(all.indexOf(QStringLiteral("Parágrafo 69:")) < all.indexOf(QStringLiteral("Parágrafo 70:")));
    for (const Page &page : store.pages()) {
        const QStringList dump = page.textDump();
        // On every page the header must be the first text and the footer the last, so the body
        // never prints above or below them.
        QVERIFY(dump.first().endsWith(QStringLiteral(";Tervane")));
        QVERIFY(dump.last().endsWith(QStringLiteral(";Assinatura")));
        for (const QString &line : dump.mid(1, dump.size() - 2)) {
            const double y = line.section(QLatin1Char(';'), 1, 1).toDouble();
            // Body lines must start at or below 20 mm (10 mm margin plus the 10 mm header, with
            // 0.05 mm of slack). They must also start above 267 mm, which is 297 less the 20 mm
            // bottom margin and the 10 mm footer.
            QVERIFY2(y >= 20 - 0.05 && y < 297 - 20 - 10, qPrintable(line));
        }
    }
    COMPARE_WITH_REFERENCE(store, QStringLiteral("rich-text"));
}

void TestReportEngineContent::shadedBandsRulesShapesAndImages()
{
    Report report;
    // The title band sits at the top margin, from 10 mm to 18 mm. The summary band therefore
    // starts at 18 mm.
    Band &title = report.addBand(Band::Kind::Title, 8);
    title.shade = QColor(223, 223, 223);
    title.ruleBelow = true;
    auto &label = title.add<Label>(QRectF(0, 0, 190, 8));
    label.text = QStringLiteral("Peso e Altura");
    label.style.pointSize = 12;
    label.style.bold = true;
    label.style.alignment = Qt::AlignCenter;
    Band &body = report.addBand(Band::Kind::Summary, 60);
    auto &box = body.add<Shape>(QRectF(10, 10, 40, 20));
    box.fill = Qt::black;
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    auto &image = body.add<Image>(QRectF(100, 10, 40, 40));
    image.image = picture;
    // A line with zero height is a horizontal rule 0.5 mm thick, at 55 mm inside the band.
    body.add<Line>(QRectF(0, 55, 190, 0)).widthMm = 0.5;
    auto &hidden = body.add<Label>(QRectF(0, 40, 50, 5));
    hidden.text = QStringLiteral("não aparece");
    // A disabled element must leave no trace; the text check below relies on it being absent.
    hidden.enabled = false;

    const PageStore store = report.prepare();
    const QImage image4 = rendered(store.page(0));
    // Converts millimetres to pixels with the same factor of 4 that `rendered` uses.
    auto at = [&image4](qreal x, qreal y) { return QColor(image4.pixel(QPointF(x * 4, y * 4).toPoint())); };
    // The point at 195 mm across and 12 mm down lies inside the title band but away from its
    // label's text. This shows that the shade fills the band's full width.
    QCOMPARE(at(195, 12), QColor(223, 223, 223));                // the shade runs across the band
    QCOMPARE(at(30, 28), QColor(Qt::black));                     // the shape: 10 mm + 10 mm below the band's top at 18 mm
    // A 20 × 10 picture scaled into a 40 × 40 box becomes 40 × 20. It is centred vertically with
    // 10 mm above it: 18 + 10 + 10 = 38 mm down to 58 mm. At 48 mm it is blue; at 35 mm it is
    // above the picture and still white.
    QCOMPARE(at(130, 48), QColor(0, 0, 255)); // the image keeps its 2:1 shape, centred in its box: 38 mm to 58 mm down
    QCOMPARE(at(130, 35), QColor(Qt::white));
    QVERIFY(qGray(image4.pixel(QPoint(100 * 4, 73 * 4))) < 100); // the line 55 mm below 18 mm
    const QStringList texts = textsOf(store);
    // Only the title prints. The disabled label adds nothing to the dump.
    QCOMPARE(texts, QStringList{"Peso e Altura"});
    // Centred in its box: the text's left edge is as far from the box's left as its right edge is from the box's right.
    const qreal x = store.page(0).textDump().first().section(QLatin1Char(';'), 0, 0).toDouble();
    const qreal width = PageText(label.style.font()).widthMm(label.text);
    // The box spans 10 mm to 200 mm on the page. With left edge x and the width measured by
    // `PageText`, the gaps x − 10 and 200 − x − width must agree within 0.2 mm.
    QVERIFY(qAbs((x - 10) - (200 - x - width)) < 0.2);
}

QTEST_MAIN(TestReportEngineContent)
#include "tst_reportengine_content.moc"
