/*
 * Tests page recording and storage in the report engine. PageRecorder captures QPainter calls into
 * a Page's draw list, PageText draws and measures text in millimetres, and PageStore holds pages,
 * keeping the first MemoryPages in memory and spooling later ones to a file. Pages are checked by
 * rendering at four pixels per millimetre and sampling pixels, by their text dumps of place and
 * text, and by comparing draw lists op by op. The spool tests also check file permissions, and
 * that the spool disappears once no store copy or page refers to it.
 */
#include "reportengine/DrawList.h"
#include "reportengine/PageStore.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <sys/stat.h>

using namespace Reports;

namespace {

// A4 as width by height in millimetres; recorders draw in millimetres, so this is the whole sheet.
const QSizeF A4(210, 297);

// Renders at 4 pixels per millimetre on white.
QImage rendered(const Page &page)
{
    // At 4 px/mm an A4 page becomes an image of 840 by 1188 pixels.
    QImage image((page.sizeMm() * 4).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The target rectangle is in pixels, so the page is scaled from millimetres to fill the image.
    page.render(painter, QRectF(QPointF(0, 0), page.sizeMm() * 4));
    return image;
}

bool isDark(const QImage &image, QPointF mm)
{
    // Maps millimetres to a pixel at 4 px/mm and counts grey below 100 as dark; for example, (100,
    // 100) mm samples pixel (400, 400).
    return qGray(image.pixel((mm * 4).toPoint())) < 100;
}

// Whether any pixel inside the rectangle (millimetres) is dark.
bool anyDark(const QImage &image, const QRectF &mm)
{
    // The millimetre rectangle is mapped to pixels and scanned with both edges included, using a
    // threshold of 128, looser than the 100 that isDark uses.
    const QRect pixels = QRectF(mm.topLeft() * 4, mm.size() * 4).toRect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// A page with its number written on it and a rule whose place depends on the number, so that every
// page of a store differs from the others.
Page numberedPage(int number)
{
    PageRecorder recorder(A4);
    QPainter &painter = recorder.painter();
    painter.setPen(QPen(Qt::black, 0.5));
    // The rule lies at 20 + number mm, so the rules of consecutive pages are 1 mm apart.
    painter.drawLine(QPointF(10, 20 + number), QPointF(200, 20 + number));
    // The grey bar is 5 + number mm wide, a second per-page difference besides the rule and the
    // text.
    painter.fillRect(QRectF(10, 250, 5 + number, 5), QColor(223, 223, 223));
    const PageText text(QFont(QStringLiteral("Arial"), 10));
    text.drawInBox(painter, QRectF(10, 10, 100, text.heightMm()), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Página %1 — ÁLVARO").arg(number));
    // finish returns the recorded Page; the painter reference taken from the recorder is used only
    // before this call.
    return recorder.finish();
}

// Each text of a page with what it is drawn with: place, transform, pen colour, font and metrics.
QStringList textsWithTheirState(const Page &page)
{
    QStringList texts;
    QTransform transform;
    QColor color;
    for (const DrawOp &op : page.drawList()->ops) {
        // Transform and Pen ops update the running state and other kinds are passed over, so each
        // Text op is reported with the most recent transform and colour before it. Two pages
        // therefore compare equal only when every text has the same place, scale, offset, colour,
        // font and metrics.
        if (op.kind == DrawOp::Kind::Transform)
            transform = op.transform;
        else if (op.kind == DrawOp::Kind::Pen)
            color = op.pen.color();
        else if (op.kind == DrawOp::Kind::Text)
            texts << QStringList{op.text,
                                 QString::number(op.point.x()),
                                 QString::number(op.point.y()),
                                 QString::number(transform.m11()),
                                 QString::number(transform.m22()),
                                 QString::number(transform.dx()),
                                 QString::number(transform.dy()),
                                 color.name(),
                                 op.font.family(),
                                 QString::number(op.font.pointSizeF()),
                                 QString::number(op.font.weight()),
                                 QString::number(op.font.italic()),
                                 QString::number(op.number),
                                 QString::number(op.ascent)}
                         .join(u'|');
    }
    return texts;
}

int modeOf(const QString &path)
{
    struct stat status;
    // Keeps only the permission bits (mask 07777), for example 0600 for a file readable and
    // writable by its owner alone, and gives -1 when stat fails.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

} // namespace

class TestPageStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textDumpGivesTopLeftOfEachText_data();
    void textDumpGivesTopLeftOfEachText();
    void renderedPageMatchesTheDrawingAtAnyScale();
    void clipsReplayOnThePage();
    void textMetricsKeepThePointSize();
    void wrapBreaksAtWordsAndKeepsLineBreaks();
    void pdfOfAPageHasSearchableText();
    void pagesShareTheirDrawingWhenCopied();
    void textStretchedOutOfShapeIsFilledAsOutline_data();
    void textStretchedOutOfShapeIsFilledAsOutline();
    void textIsRecordedAsThePainterLaysItOut_data();
    void textIsRecordedAsThePainterLaysItOut();
    void shortStoreKeepsItsPagesInMemory();
    void pagesBeyondTheMemoryWindowAreSpooledAndReadBack_data();
    void pagesBeyondTheMemoryWindowAreSpooledAndReadBack();
    void spoolIsPrivateToTheUser();
    void spoolIsRemovedWithTheLastCopyOfTheStore();
};

void TestPageStore::textDumpGivesTopLeftOfEachText_data()
{
    QTest::addColumn<QPointF>("translation");
    QTest::addColumn<QPointF>("boxTopLeft");
    QTest::addColumn<QString>("expected");

    // Without translation the dump gives the box's top-left as x;y;text, with one decimal.
    QTest::newRow("top left of the paper") << QPointF(0, 0) << QPointF(10, 20) << "10.0;20.0;Tervane";
    // A translation of (5, 7.5) plus a box at (10, 20) gives 15.0;27.5: the dump is in page
    // millimetres, after the painter's transform.
    QTest::newRow("inside a translated painter") << QPointF(5, 7.5) << QPointF(10, 20) << "15.0;27.5;Tervane";
}

void TestPageStore::textDumpGivesTopLeftOfEachText()
{
    QFETCH(QPointF, translation);
    QFETCH(QPointF, boxTopLeft);
    QFETCH(QString, expected);

    PageRecorder recorder(A4);
    QPainter &painter = recorder.painter();
    painter.translate(translation);
    const PageText text(QFont(QStringLiteral("Arial"), 12));
    // The box is exactly the text's height, so with top alignment the text's top-left is the box's
    // top-left.
    text.drawInBox(painter, QRectF(boxTopLeft, QSizeF(80, text.heightMm())), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Tervane"));
    const Page page = recorder.finish();

    QCOMPARE(page.textDump(), QStringList{expected});
}

void TestPageStore::renderedPageMatchesTheDrawingAtAnyScale()
{
    PageRecorder recorder(A4);
    QPainter &painter = recorder.painter();
    painter.fillRect(QRectF(20, 30, 40, 10), QColor(223, 223, 223));
    painter.setPen(QPen(Qt::black, 0.5));
    painter.drawLine(QPointF(10, 100), QPointF(200, 100));
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::black);
    painter.drawImage(QRectF(150, 200, 20, 20), tile);
    painter.setPen(Qt::black);
    PageText(QFont(QStringLiteral("Arial"), 20)).draw(painter, QPointF(20, 150), QStringLiteral("MMMM"));
    const Page page = recorder.finish();

    const QImage image = rendered(page);
    // 210 by 297 mm at 4 px/mm.
    QCOMPARE(image.size(), QSize(840, 1188));
    // (40, 35) mm lies inside the grey fill spanning 20 to 60 by 30 to 40 mm; (15, 35) on the next
    // line lies left of it and stays white.
    QCOMPARE(QColor(image.pixel(QPoint(40 * 4, 35 * 4))), QColor(223, 223, 223));
    QCOMPARE(image.pixel(QPoint(15 * 4, 35 * 4)), QColor(Qt::white).rgb());
    // The 0.5 mm line at y 100 darkens that row, but not 2 mm below it.
    QVERIFY(isDark(image, QPointF(100, 100)));
    QVERIFY(!isDark(image, QPointF(100, 102)));
    // The 8 by 8 black tile is stretched over 150 to 170 mm, so 160 is dark and 145 is not.
    QVERIFY(isDark(image, QPointF(160, 210)));
    QVERIFY(!isDark(image, QPointF(145, 210)));
    // 20 pt capitals stand about 5 mm above the baseline and four M are about 24 mm wide.
    QVERIFY(anyDark(image, QRectF(20, 146, 24, 3)));
    // Nothing is drawn 140 to 144 mm down, above the capitals, and nothing from x 47 on, past the
    // four M.
    QVERIFY(!anyDark(image, QRectF(20, 140, 30, 4)));
    QVERIFY(!anyDark(image, QRectF(47, 144, 10, 5)));

    // The same page at another scale lands at the same places.
    QImage half(QSize(210, 297) * 2, QImage::Format_RGB32);
    half.fill(Qt::white);
    QPainter halfPainter(&half);
    // At 2 px/mm the same millimetre places, doubled, must still hit the grey fill and the tile.
    page.render(halfPainter, QRectF(0, 0, 420, 594));
    halfPainter.end();
    QCOMPARE(QColor(half.pixel(QPoint(40 * 2, 35 * 2))), QColor(223, 223, 223));
    QVERIFY(qGray(half.pixel(QPoint(160 * 2, 210 * 2))) < 100);
}

void TestPageStore::clipsReplayOnThePage()
{
    PageRecorder recorder(A4);
    QPainter &painter = recorder.painter();
    painter.save();
    painter.translate(50, 50);
    // The clip is set while the painter is translated, so it covers 50 to 60 mm on the page; the
    // reset transform must not move it, and the full-page fill shows only inside it.
    painter.setClipRect(QRectF(0, 0, 10, 10));
    painter.resetTransform();
    painter.fillRect(QRectF(0, 0, 210, 297), Qt::black);
    // restore removes the clip, so the later square at 100 mm is drawn whole.
    painter.restore();
    painter.fillRect(QRectF(100, 100, 10, 10), Qt::black);
    const Page page = recorder.finish();

    const QImage image = rendered(page);
    QVERIFY(isDark(image, QPointF(55, 55)));
    // 45 and 65 lie just outside the 50 to 60 mm clip, on either side.
    QVERIFY(!isDark(image, QPointF(45, 55)));
    QVERIFY(!isDark(image, QPointF(65, 55)));
    QVERIFY(isDark(image, QPointF(105, 105)));
}

void TestPageStore::textMetricsKeepThePointSize()
{
    // At 72 dots per inch a pixel is a point, i.e. 25.4/72 mm.
    QImage pointDevice(1, 1, QImage::Format_RGB32);
    // 72 dots per inch expressed per metre, 72 / 0.0254 ≈ 2835, so QFontMetricsF on this image
    // measures in points.
    pointDevice.setDotsPerMeterX(qRound(72 / 0.0254));
    pointDevice.setDotsPerMeterY(qRound(72 / 0.0254));
    const QFont font(QStringLiteral("Arial"), 72);
    const QFontMetricsF points(font, &pointDevice);
    const PageText text(font);
    // The 72 pt font's metrics, converted at 25.4/72 mm per point, must match PageText's
    // millimetre height and width within half a millimetre.
    QVERIFY(qAbs(text.heightMm() - points.height() * 25.4 / 72) < 0.5);
    QVERIFY(qAbs(text.widthMm(QStringLiteral("Tervane")) - points.horizontalAdvance(QStringLiteral("Tervane")) * 25.4 / 72) < 0.5);
    // Two M measure twice one M within 0.01 mm.
    QVERIFY(qAbs(text.widthMm(QStringLiteral("MM")) - 2 * text.widthMm(QStringLiteral("M"))) < 0.01);
}

void TestPageStore::wrapBreaksAtWordsAndKeepsLineBreaks()
{
    const PageText text(QFont(QStringLiteral("Arial"), 10));
    // The width fits two words plus 1 mm, so the third word has to start a new line.
    const qreal width = text.widthMm(QStringLiteral("palavra palavra")) + 1;
    const QStringList lines = text.wrap(QStringLiteral("palavra palavra palavra\nfim"), width);
    // The newline also starts a line, which gives three lines.
    QCOMPARE(lines, (QStringList{"palavra palavra", "palavra", "fim"}));
    // With the third argument false, the text stays on one line even at 5 mm, narrower than a
    // single word.
    QCOMPARE(text.wrap(QStringLiteral("palavra palavra palavra"), 5, false), QStringList{"palavra palavra palavra"});
    // Blanks the text was typed with stay (a label line of a number without complement ends in one).
    QCOMPARE(text.wrap(QStringLiteral("  Rua A, 1 "), 100), QStringList{"  Rua A, 1 "});
}

void TestPageStore::pdfOfAPageHasSearchableText()
{
    // When the tool is missing the test is skipped, not failed.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    PageRecorder recorder(A4);
    PageText(QFont(QStringLiteral("Arial"), 14)).draw(recorder.painter(), QPointF(20, 40), QStringLiteral("Relação de pacientes"));
    const Page page = recorder.finish();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        // The page is stretched over the writer's whole page in device units; with zero margins
        // that is the full A4 sheet.
        page.render(painter, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())));
    }
    QProcess process;
    process.start(pdftotext, {file, QStringLiteral("-")});
    QVERIFY(process.waitForFinished());
    // Passes only if the text was written to the PDF in a form pdftotext can extract, accents
    // included.
    QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).contains(QStringLiteral("Relação de pacientes")));
}

void TestPageStore::pagesShareTheirDrawingWhenCopied()
{
    PageRecorder recorder(A4);
    recorder.painter().drawLine(QPointF(0, 0), QPointF(10, 10));
    const Page page = recorder.finish();
    const Page copy = page;
    // A copied Page must point to the same draw list object, compared by address.
    QCOMPARE(copy.drawList().get(), page.drawList().get());
    QVERIFY(!page.drawList()->ops.empty());
    // A default Page is null and dumps no text.
    QVERIFY(Page().isNull());
    QCOMPARE(Page().textDump(), QStringList());
}

void TestPageStore::textStretchedOutOfShapeIsFilledAsOutline_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::newRow("upright") << QTransform();
    QTest::newRow("ten times taller than wide") << QTransform::fromScale(1, 10);
    QTest::newRow("sheared") << QTransform(1, 0, 3, 1, 0, 0);
    // A tiny scale with a huge shear; only the count of dumped texts is checked for this row.
    QTest::newRow("sheared beyond reason") << QTransform(0.01, 0, -131072, 0.01, 0, 0);
}

// A forged page may put text under any transform; drawing it must neither crash the font rasterizer
// nor lose the text where it can be seen.
void TestPageStore::textStretchedOutOfShapeIsFilledAsOutline()
{
    QFETCH(QTransform, transform);
    PageRecorder recorder(A4);
    QPainter &painter = recorder.painter();
    painter.translate(20, 20);
    painter.setTransform(transform, true);
    PageText(QFont(QStringLiteral("Arial"), 20)).draw(painter, QPointF(0, 5), QStringLiteral("MMMM"));
    const Page page = recorder.finish();
    // The text is recorded once under every transform.
    QCOMPARE(page.textDump().size(), 1);

    const QImage image = rendered(page);
    // m21 is the horizontal shear term; only the -131072 row is below -100.
    if (transform.m21() > -100) // the absurd shear puts the text far off the paper
        QVERIFY(anyDark(image, QRectF(18, 18, 60, 60)));
}

void TestPageStore::textIsRecordedAsThePainterLaysItOut_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("line");
    const QFont small(QStringLiteral("Arial"), 8);
    QFont bold(QStringLiteral("Arial"), 16);
    bold.setBold(true);
    QFont italic(QStringLiteral("Times New Roman"), 10);
    italic.setItalic(true);
    QTest::newRow("name") << small << QStringLiteral("ÁLVARO DA CONCEIÇÃO ÜBEL");
    QTest::newRow("date") << small << QStringLiteral("12/03/1980");
    QTest::newRow("telephone") << bold << QStringLiteral("(21) 2620-1234");
    QTest::newRow("blanks around and within") << italic << QStringLiteral("  a  b  ");
    QTest::newRow("punctuation and signs") << small << QStringLiteral("R$ 1.234,56 — 50% «ok» ±1° ¿ß?");
    QTest::newRow("another script") << bold << QStringLiteral("Dose: 5 μg");
    QTest::newRow("right to left") << small << QStringLiteral("شكرا 123");
    QTest::newRow("empty") << small << QString();
}

// Plain lines go onto the page without the painter laying them out; what the page holds must be
// what the painter would have recorded.
void TestPageStore::textIsRecordedAsThePainterLaysItOut()
{
    QFETCH(QFont, font);
    QFETCH(QString, line);
    const PageText text(font);

    PageRecorder direct(A4);
    PageRecorder laidOut(A4);
    // Both recorders receive the same calls except for the text. direct uses PageText::draw, while
    // laidOut sets up the painter by hand and calls drawText, so any difference shows in the
    // comparisons below.
    for (PageRecorder *recorder : {&direct, &laidOut}) {
        QPainter &painter = recorder->painter();
        for (const QPointF baseline : {QPointF(20, 30), QPointF(40, 60)}) {
            // The two lines get different pens, so a lost or misplaced Pen op changes a recorded
            // colour.
            painter.setPen(baseline.x() < 30 ? Qt::darkRed : Qt::black);
            if (recorder == &direct) {
                text.draw(painter, baseline, line);
                continue;
            }
            painter.save();
            painter.translate(baseline);
            // The painter is scaled down by FineUnitsPerMm, and the font is resized so that it
            // still spans the same millimetres: pointSize × 25.4 × FineUnitsPerMm / the device's
            // logical dpi.
            painter.scale(1 / PageText::FineUnitsPerMm, 1 / PageText::FineUnitsPerMm);
            QFont sized = text.font();
            sized.setPointSizeF(text.font().pointSizeF() * 25.4 * PageText::FineUnitsPerMm / painter.device()->logicalDpiY());
            painter.setFont(sized);
            painter.drawText(QPointF(0, 0), line);
            painter.restore();
        }
        // A line after the texts, so the recording continues past them on both pages.
        painter.drawLine(QPointF(0, 100), QPointF(100, 100));
    }
    const Page directPage = direct.finish();
    const Page laidOutPage = laidOut.finish();

    // Compares texts with their state op by op, then the dumps, then the rendered pixels.
    QCOMPARE(textsWithTheirState(directPage), textsWithTheirState(laidOutPage));
    QCOMPARE(directPage.textDump(), laidOutPage.textDump());
    // An empty line records no text in the dump at all.
    QCOMPARE(directPage.textDump().isEmpty(), line.isEmpty());
    QCOMPARE(rendered(directPage), rendered(laidOutPage));
}

void TestPageStore::shortStoreKeepsItsPagesInMemory()
{
    PageStore store;
    // Exactly MemoryPages pages: the store keeps them all in memory and has no spool path.
    for (int number = 1; number <= PageStore::MemoryPages; ++number)
        store.append(numberedPage(number));
    QCOMPARE(store.pageCount(), PageStore::MemoryPages);
    QCOMPARE(store.spoolPath(), QString());
    for (const Page &page : store.pages())
        QVERIFY(!page.isSpooled());
}

void TestPageStore::pagesBeyondTheMemoryWindowAreSpooledAndReadBack_data()
{
    QTest::addColumn<int>("pages");
    // One page past the window is the smallest store that spools.
    QTest::newRow("one page past the window") << PageStore::MemoryPages + 1;
    QTest::newRow("many times the window") << PageStore::MemoryPages * 5 + 3;
}

void TestPageStore::pagesBeyondTheMemoryWindowAreSpooledAndReadBack()
{
    QFETCH(int, pages);
    QList<Page> drawn;
    PageStore store;
    for (int number = 1; number <= pages; ++number) {
        // The test keeps its own copies of the drawn pages to compare with what the store reads
        // back.
        drawn.append(numberedPage(number));
        store.append(drawn.last());
    }

    QCOMPARE(store.pageCount(), pages);
    QVERIFY(QFileInfo::exists(store.spoolPath()));
    int spooled = 0;
    for (const Page &page : store.pages())
        spooled += page.isSpooled() ? 1 : 0;
    // Only the pages past the window are spooled: index MemoryPages - 1 is the last in memory, and
    // index MemoryPages the first spooled.
    QCOMPARE(spooled, pages - PageStore::MemoryPages);
    QVERIFY(!store.page(PageStore::MemoryPages - 1).isSpooled());
    QVERIFY(store.page(PageStore::MemoryPages).isSpooled());

    // Read back in an order that defeats the cache of recent pages, twice.
    for (int round = 0; round < 2; ++round) {
        // Reading backwards, twice, returns to each spooled page only after all the others, so a
        // cache of a few recent pages cannot answer every request.
        for (int i = pages - 1; i >= 0; --i) {
            const Page &page = store.page(i);
            QCOMPARE(page.sizeMm(), A4);
            QCOMPARE(page.textDump(), drawn.at(i).textDump());
            // section from the third field on drops the x;y place and leaves the text written on
            // the page.
            QCOMPARE(page.textDump().constFirst().section(u';', 2), QStringLiteral("Página %1 — ÁLVARO").arg(i + 1));
            QCOMPARE(page.drawList()->ops.size(), drawn.at(i).drawList()->ops.size());
        }
    }
    // Drawn from the spool, the last page looks as it was drawn.
    QCOMPARE(rendered(store.pages().constLast()), rendered(drawn.constLast()));
    // The last page differs from the one before it, so the equal pictures above are not a match of
    // identical pages.
    QVERIFY(rendered(store.pages().constLast()) != rendered(drawn.at(pages - 2)));
}

void TestPageStore::spoolIsPrivateToTheUser()
{
    PageStore store;
    for (int number = 1; number <= PageStore::MemoryPages + 2; ++number)
        store.append(numberedPage(number));
    const QString path = store.spoolPath();
    QVERIFY(!path.isEmpty());
    // The spool file is open only to its owner (0600) and its folder likewise (0700).
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(modeOf(QFileInfo(path).absolutePath()), 0700);
    // The folder holds the spool alone.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QFileInfo(path).fileName()});
}

void TestPageStore::spoolIsRemovedWithTheLastCopyOfTheStore()
{
    QString path;
    std::optional<PageStore> copy;
    Page lastPage;
    {
        PageStore store;
        for (int number = 1; number <= PageStore::MemoryPages + 3; ++number)
            store.append(numberedPage(number));
        path = store.spoolPath();
        QVERIFY(QFileInfo::exists(path));
        // copy is a second store sharing the spool; the original is destroyed at the closing
        // brace.
        copy = store;
    }
    // A copy (the preview's) still reads its pages after the prepared store is gone.
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(copy->page(PageStore::MemoryPages + 2).textDump(), numberedPage(PageStore::MemoryPages + 3).textDump());
    // A page taken from the copy keeps the spool alive after the copy is reset.
    lastPage = copy->pages().constLast();
    copy.reset();
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(lastPage.textDump(), numberedPage(PageStore::MemoryPages + 3).textDump());
    // Dropping the last page removes both the spool file and its folder.
    lastPage = Page();
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(QFileInfo(path).absolutePath()));

    PageStore cleared;
    for (int number = 1; number <= PageStore::MemoryPages + 1; ++number)
        cleared.append(numberedPage(number));
    path = cleared.spoolPath();
    // clear removes the spool right away, without waiting for the store's destruction.
    cleared.clear();
    QCOMPARE(cleared.pageCount(), 0);
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_MAIN(TestPageStore)
#include "tst_pagestore.moc"
