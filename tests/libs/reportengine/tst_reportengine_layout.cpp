/*
 * Checks how the report engine places bands across pages: page and column headers, group headers
 * and footers, memos that grow or clip, multi-column and label-sheet details, frames, empty
 * reports, page labels, composite stores, child bands and spooling. Each test builds a `Report`
 * from bands, usually with the shared listing layout from `addListing`. It attaches a
 * `ListDataSource` when rows are needed and calls `prepare()`, `countPages()` or `compose()`. It
 * then reads each page's text dump (`x;y;text` in millimetres) or a raster drawn at 4 pixels per
 * millimetre. Positions follow A4 with margins of 10 mm at the top, left and right and 20 mm at
 * the bottom, unless a test sets others.
 */
#include "GoldenPages.h"
#include "reportengine/Report.h"

#include <QtTest>

using namespace Reports;

namespace {

// Builds rows of code, zero-padded name and group. The group changes every 30 rows: row 31 gives
// (31 − 1) / 30 + 1 = 2, so "G2".
QList<QVariantList> numberedRows(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows << QVariantList{i, QStringLiteral("PACIENTE %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("G%1").arg((i - 1) / 30 + 1)};
    return rows;
}

// Page header with a page label, column header and one detail line per row: the listings' shape.
void addListing(Report &report)
{
    // A 12 mm page header with a title and a computed "page/total" label. A column header band and
    // a 5 mm detail band of code and name follow.
    Band &header = report.addBand(Band::Kind::PageHeader, 12);
    header.ruleAbove = header.ruleBelow = true;
    auto &title = header.add<Label>(QRectF(0, 0, 100, 8));
    title.text = QStringLiteral("Tervane");
    title.style.pointSize = 16;
    title.style.bold = true;
    auto &pageLabel = header.add<ComputedText>(QRectF(150, 0, 40, 8));
    pageLabel.name = QStringLiteral("NumPag");
    // The label needs `pageCount` while pages are still being laid out, so the total must be known
    // before the page prints.
    pageLabel.text = [](const RenderContext &context) {
        return QStringLiteral("%1/%2").arg(context.pageNumber).arg(context.pageCount);
    };

    Band &columns = report.addBand(Band::Kind::ColumnHeader, 6);
    columns.ruleBelow = true;
    auto &code = columns.add<Label>(QRectF(0, 0, 20, 6));
    code.text = QStringLiteral("Prontuário");
    code.style.bold = true;
    auto &name = columns.add<Label>(QRectF(25, 0, 80, 6));
    name.text = QStringLiteral("Paciente");
    name.style.bold = true;

    Band &detail = report.addBand(Band::Kind::Detail, 5);
    auto &codeText = detail.add<DataText>(QRectF(0, 0, 20, 5));
    codeText.field = QStringLiteral("CodCliente");
    // The "00000" mask pads the code: row 1 prints "00001", which later checks look for.
    codeText.format = QStringLiteral("00000");
    detail.add<DataText>(QRectF(25, 0, 80, 5)).field = QStringLiteral("Cliente");
}

// Strips the x and y fields from each dump line of one page, leaving only the printed strings in
// order.
QStringList textsOf(const Page &page)
{
    QStringList texts;
    for (const QString &line : page.textDump())
        texts << line.section(QLatin1Char(';'), 2);
    return texts;
}

// Field names in the same order as the values `numberedRows` produces.
const QStringList Fields{"CodCliente", "Cliente", "Grupo"};

// Rows in memory that count the passes made over them.
class CountingRows : public ListDataSource
{
public:
    using ListDataSource::ListDataSource;
    // Each pass over the data starts with `first()`, so counting calls to it counts passes.
    void first() override
    {
        ++passes;
        ListDataSource::first();
    }
    int passes = 0;
};

} // namespace

class TestReportEngineLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageBreaksRepeatPageAndColumnHeaders();
    void groupHeaderIsNotRepeatedAtANewPagesTop();
    void growingMemoRunsOverTwoPages();
    void clippedMemoPrintsOnlyTheLinesOfItsBox();
    void labelSheetConsumesThreeRowsPerBand_data();
    void labelSheetConsumesThreeRowsPerBand();
    void multiColumnBandPrintsRowsSideBySide();
    void emptyReportPrintsOnePageWithItsFrame();
    void emptyReportWithoutPagesWhenAsked();
    void thickFrameAroundThePrintableArea();
    void pageLabelsCountThePagesOfTheirReport();
    void compositeHoldsThePagesOfEachReport();
    void childBandsFollowTheirParentAndHooksCanSkip();
    void longReportSpoolsItsPagesAndReadsThemBack_data();
    void longReportSpoolsItsPagesAndReadsThemBack();
};

void TestReportEngineLayout::pageBreaksRepeatPageAndColumnHeaders()
{
    ListDataSource data(Fields, numberedRows(90));
    Report report;
    addListing(report);
    Band &summary = report.addBand(Band::Kind::Summary, 6);
    summary.ruleAbove = true;
    summary.add<Label>(QRectF(0, 1, 100, 5)).text = QStringLiteral("Total de pacientes listados: 00090");
    report.setDataSource(&data);

    const PageStore store = report.prepare();
    QCOMPARE(store.pageCount(), 2);
    int details = 0;
    for (const Page &page : store.pages()) {
        const QStringList texts = textsOf(page);
        // Comparing addresses tells the first page from the second. The first four texts are the
        // title, the "n/2" label and the two column headers, repeated on each page.
        QCOMPARE(texts.mid(0, 4), (QStringList{"Tervane", QStringLiteral("%1/2").arg(&page == &store.pages().first() ? 1 : 2), "Prontuário", "Paciente"}));
        details += int(texts.filter(QStringLiteral("PACIENTE ")).size());
    }
    QCOMPARE(details, 90);
    // Index 4 is the first detail after the four header texts, with the code padded by the mask.
    QCOMPARE(textsOf(store.page(0)).at(4), QStringLiteral("00001"));
    QCOMPARE(textsOf(store.page(1)).last(), QStringLiteral("Total de pacientes listados: 00090"));
    COMPARE_WITH_REFERENCE(store, QStringLiteral("listing"));
}

void TestReportEngineLayout::groupHeaderIsNotRepeatedAtANewPagesTop()
{
    ListDataSource data(Fields, numberedRows(90));
    Report report;
    addListing(report);
    Band &group = report.addBand(Band::Kind::GroupHeader, 7);
    group.shade = QColor(223, 223, 223);
    // The group key is read for each row. A new group header prints only when the key changes.
    group.groupKey = [](const DataSource &source) { return source.value(QStringLiteral("Grupo")); };
    auto &groupName = group.add<DataText>(QRectF(0, 0, 60, 7));
    groupName.field = QStringLiteral("Grupo");
    groupName.style.bold = true;
    Band &footer = report.addGroupFooter(group, 6);
    auto &count = footer.add<ComputedText>(QRectF(0, 0, 80, 6));
    count.text = [](const RenderContext &context) { return QStringLiteral("fim do grupo após %1 linhas").arg(context.rowsPrinted); };
    report.setDataSource(&data);

    const PageStore store = report.prepare();
    QStringList all;
    for (const Page &page : store.pages())
        all << textsOf(page);
    // The `^G\d$` pattern matches only the group header texts. Exactly three of them means none
    // was repeated when a group crossed a page break.
    QCOMPARE(all.filter(QRegularExpression(QStringLiteral("^G\\d$"))), (QStringList{"G1", "G2", "G3"}));
    QCOMPARE(all.filter(QStringLiteral("fim do grupo")).size(), 3);
    // Group 2 runs over a page break: the next page starts with the headers and a detail line.
    QVERIFY(store.pageCount() >= 2);
    // The fifth text on page two starts with "0", so it is a padded detail code, not a repeated
    // "G2" group header.
    QCOMPARE(textsOf(store.page(1)).at(4).left(1), QStringLiteral("0"));
    COMPARE_WITH_REFERENCE(store, QStringLiteral("groups"));
}

void TestReportEngineLayout::growingMemoRunsOverTwoPages()
{
    QStringList paragraphs;
    for (int i = 1; i <= 80; ++i)
        paragraphs << QStringLiteral("Linha %1 da observação do paciente.").arg(i);
    Report report;
    Band &header = report.addBand(Band::Kind::PageHeader, 10);
    header.add<Label>(QRectF(0, 0, 100, 10)).text = QStringLiteral("Observações");
    Band &body = report.addBand(Band::Kind::Summary, 10);
    auto &before = body.add<Label>(QRectF(0, 0, 100, 5));
    before.text = QStringLiteral("Outras:");
    auto &memo = body.add<Memo>(QRectF(20, 0, 150, 5));
    // A growing memo extends past its 5 mm box and continues onto the next page when the body is
    // full.
    memo.overflow = Memo::Overflow::Grow;
    memo.text = paragraphs.join(QLatin1Char('\n'));
    Band &after = report.addBand(Band::Kind::Summary, 5);
    after.add<Label>(QRectF(0, 0, 100, 5)).text = QStringLiteral("Depois da observação");

    const PageStore store = report.prepare();
    QCOMPARE(store.pageCount(), 2);
    QStringList printed;
    for (const Page &page : store.pages())
        printed << textsOf(page).filter(QStringLiteral("Linha "));
    // All 80 memo lines appear across the pages, in order, with none lost or doubled at the break.
    QCOMPARE(printed, paragraphs);
    QCOMPARE(textsOf(store.page(1)).first(), QStringLiteral("Observações"));
    // The band after the memo follows on page two, below the repeated page header.
    QCOMPARE(textsOf(store.page(1)).last(), QStringLiteral("Depois da observação"));
    // Lines never run into the bottom margin.
    for (const Page &page : store.pages())
        for (const QString &line : page.textDump())
            QVERIFY2(line.section(QLatin1Char(';'), 1, 1).toDouble() < 297 - 20, qPrintable(line));
    COMPARE_WITH_REFERENCE(store, QStringLiteral("growing-memo"));
}

void TestReportEngineLayout::clippedMemoPrintsOnlyTheLinesOfItsBox()
{
    Report report;
    Band &body = report.addBand(Band::Kind::Title, 30);
    // A box four line spacings tall, plus 0.5 mm of slack, holds exactly four lines of the default
    // font. A clipped memo drops the rest.
    auto &memo = body.add<Memo>(QRectF(0, 0, 40, 4 * PageText(TextStyle().font()).lineSpacingMm() + 0.5));
    memo.text = QStringLiteral("um\ndois\ntrês\nquatro\ncinco\nseis");
    // A memo only 15 mm wide has to wrap the sentence over several lines.
    auto &wrapped = body.add<Memo>(QRectF(100, 0, 15, 100));
    wrapped.text = QStringLiteral("palavras que não cabem numa linha");
    const PageStore store = report.prepare();
    QCOMPARE(store.pageCount(), 1);
    const QStringList texts = textsOf(store.page(0));
    QCOMPARE(texts.mid(0, 4), (QStringList{"um", "dois", "três", "quatro"}));
    QVERIFY(!texts.contains(QStringLiteral("cinco")));
    // The clipped memo gives four texts and the wrapped memo at least three more, so more than six
    // in all.
    QVERIFY(texts.size() > 6); // the narrow memo wrapped over several lines
    COMPARE_WITH_REFERENCE(store, QStringLiteral("clipped-memo"));
}

void TestReportEngineLayout::labelSheetConsumesThreeRowsPerBand_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("filledPerBand");
    QTest::newRow("seven rows") << 7 << QList<int>{3, 3, 1};
    QTest::newRow("six rows") << 6 << QList<int>{3, 3};
    QTest::newRow("one row") << 1 << QList<int>{1};
}

void TestReportEngineLayout::labelSheetConsumesThreeRowsPerBand()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, filledPerBand);

    ListDataSource data(Fields, numberedRows(rows));
    Report report;
    report.page.paper = QPageSize::Letter;
    report.page.marginsMm = QMarginsF(6.35, 12.7, 3.175, 12.7);
    // The label sheet prints no page when there are no rows.
    report.printIfEmpty = false;
    Band &labels = report.addBand(Band::Kind::Detail, 25.4);
    const qreal lefts[] = {0, 69.585, 140.494};
    for (int j = 0; j < 3; ++j)
        labels.add<Memo>(QRectF(lefts[j], 3.175, 66.7, 25.4)).name = QStringLiteral("Etiqueta%1").arg(j);
    QList<int> filled;
    // One detail band prints three labels. The hook advances the data itself between labels but
    // not after the third, leaving that step to the engine. With 7 rows, bands take rows 1–3 and
    // 4–6. The third band fills row 7, moves to the end, and leaves labels two and three empty, so
    // the counts are 3, 3, 1.
    labels.beforePrint = [&filled](Band &band, RenderContext &context) {
        int count = 0;
        for (int j = 0; j < 3; ++j) {
            auto memo = static_cast<Memo *>(band.element(QStringLiteral("Etiqueta%1").arg(j)));
            memo->text.clear();
            // At the end of the data the label stays cleared, and `continue` also skips the call
            // to `next()`.
            if (context.data->eof())
                continue;
            memo->text = context.data->value(QStringLiteral("Cliente")).toString() + QStringLiteral("\nRua A, 1 \nCentro\nNiterói - RJ\nCEP: 24000-000");
            ++count;
            if (j == 2)
                break;
            context.data->next();
        }
        filled << count;
        return true;
    };
    report.setDataSource(&data);

    const PageStore store = report.prepare();
    QCOMPARE(store.pageCount(), 1);
    // The hook runs in a counting pass and again in the printing pass. The second half of `filled`
    // holds the printing pass's counts.
    QCOMPARE(filled.mid(filled.size() / 2), filledPerBand); // the counting pass ran the hook first
    QCOMPARE(textsOf(store.page(0)).filter(QStringLiteral("PACIENTE")).size(), rows);
    QCOMPARE(QPageSize(QPageSize::Letter).size(QPageSize::Millimeter), store.page(0).sizeMm());
    if (rows == 7)
        COMPARE_WITH_REFERENCE(store, QStringLiteral("label-sheet"));
}

void TestReportEngineLayout::multiColumnBandPrintsRowsSideBySide()
{
    ListDataSource data(Fields, numberedRows(7));
    Report report;
    Band &labels = report.addBand(Band::Kind::Detail, 20);
    labels.columns = 3;
    // Three columns with two 5 mm gaps share 190 mm, so each is 60 mm wide. They start at 10, 75
    // and 140 mm, and the memo's 2 mm offset puts names at 12, 77 and 142.
    labels.columnSpacingMm = 5; // columns of (190 - 10) / 3 = 60 mm
    auto &memo = labels.add<Memo>(QRectF(2, 1, 50, 8));
    memo.field = QStringLiteral("Cliente");
    memo.overflow = Memo::Overflow::Grow;
    labels.add<Label>(QRectF(2, 10, 50, 5)).text = QStringLiteral("etiqueta");
    report.setDataSource(&data);

    const PageStore store = report.prepare();
    QCOMPARE(store.pageCount(), 1);
    QStringList names;
    for (const QString &line : store.page(0).textDump())
        if (line.contains(QStringLiteral("PACIENTE")))
            names << line.section(QLatin1Char(';'), 0, 0) + QLatin1Char(';') + line.section(QLatin1Char(';'), 2);
    // Rows fill the columns left to right before moving to the next band down.
    QCOMPARE(names, (QStringList{"12.0;PACIENTE 001", "77.0;PACIENTE 002", "142.0;PACIENTE 003",
                                 "12.0;PACIENTE 004", "77.0;PACIENTE 005", "142.0;PACIENTE 006", "12.0;PACIENTE 007"}));
    QCOMPARE(textsOf(store.page(0)).count(QStringLiteral("etiqueta")), 7);
    const QStringList dump = store.page(0).textDump();
    // Dump entry 6 is row four's name, in the first column of the second band. Its y is 10 mm
    // margin + 20 mm band + 1 mm offset = 31.
    QVERIFY(dump.at(6).startsWith(QStringLiteral("12.0;31."))); // the second band, 20 mm below the first
}

void TestReportEngineLayout::emptyReportPrintsOnePageWithItsFrame()
{
    ListDataSource data(Fields, {});
    Report report;
    report.page.frame = true;
    addListing(report);
    Band &footer = report.addBand(Band::Kind::PageFooter, 10);
    footer.add<Label>(QRectF(0, 2, 100, 5)).text = QStringLiteral("Assinatura");
    report.setDataSource(&data);

    const PageStore store = report.prepare();
    QCOMPARE(store.pageCount(), 1);
    // With no rows, the headers and footer still print, and the page label reads "1/1".
    QCOMPARE(textsOf(store.page(0)), (QStringList{"Tervane", "1/1", "Prontuário", "Paciente", "Assinatura"}));
    // The footer stands at the bottom of the printable area: 297 - 20 (margin) - 10 (band) + 2.
    QVERIFY(store.page(0).textDump().last().startsWith(QStringLiteral("10.0;269.")));

    QImage image(QSize(210, 297) * 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    store.page(0).render(painter, QRectF(0, 0, 840, 1188));
    painter.end();
    // The frame traces the printable area: its bottom at 297 − 20 = 277 mm and its right edge at
    // 210 − 10 = 200 mm.
    QVERIFY(qGray(image.pixel(QPoint(100 * 4, 277 * 4))) < 128); // the frame's bottom edge
    QVERIFY(qGray(image.pixel(QPoint(200 * 4, 200 * 4))) < 128); // its right edge
    COMPARE_WITH_REFERENCE(store, QStringLiteral("empty"));
}

void TestReportEngineLayout::thickFrameAroundThePrintableArea()
{
    Report report;
    // Left 20 mm, top 10 mm, right 10 mm, bottom 20 mm: the frame's edges lie at x = 20 and 200
    // and y = 10 and 277.
    report.page.marginsMm = QMarginsF(20, 10, 10, 20);
    report.page.frame = true;
    report.page.frameWidthMm = 2;
    const PageStore store = report.prepare();
    QCOMPARE(store.pageCount(), 1);

    QImage image(QSize(210, 297) * 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    store.page(0).render(painter, QRectF(0, 0, 840, 1188));
    painter.end();
    auto dark = [&image](qreal x, qreal y) { return qGray(image.pixel(QPointF(x * 4, y * 4).toPoint())) < 128; };
    // A 2 mm line centred on x = 20 covers 19 mm to 21 mm. Points 0.8 mm to either side are dark,
    // and points 1.5 mm away are not.
    QVERIFY(dark(20.8, 150) && dark(19.2, 150)); // the line is centred on the printable area's edge
    QVERIFY(!dark(21.5, 150) && !dark(18.5, 150));
    // The point at (19.2, 9.2) lies in the outer halves of both the top and left strokes. It is
    // dark only if the corner is filled square rather than rounded or cut.
    QVERIFY(dark(100, 10.8) && dark(200, 277.2) && dark(19.2, 9.2)); // its corners are square
}

void TestReportEngineLayout::emptyReportWithoutPagesWhenAsked()
{
    ListDataSource data(Fields, {});
    Report report;
    addListing(report);
    report.printIfEmpty = false;
    report.setDataSource(&data);
    // With `printIfEmpty` off and no rows, both the page count and the prepared store are empty.
    QCOMPARE(report.countPages(), 0);
    QCOMPARE(report.prepare().pageCount(), 0);
}

void TestReportEngineLayout::pageLabelsCountThePagesOfTheirReport()
{
    ListDataSource data(Fields, numberedRows(120));
    Report report;
    addListing(report);
    report.setDataSource(&data);
    QCOMPARE(report.countPages(), 3);
    QList<int> progress;
    const PageStore store = report.prepare([&progress](int percent) { progress << percent; });
    QCOMPARE(store.pageCount(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(textsOf(store.page(i)).at(1), QStringLiteral("%1/3").arg(i + 1));
    // One progress call per page. The values are 100 × n / 3 truncated for pages 1 to 3.
    QCOMPARE(progress, (QList<int>{33, 66, 100}));
}

void TestReportEngineLayout::compositeHoldsThePagesOfEachReport()
{
    ListDataSource first(Fields, numberedRows(60));
    ListDataSource second(Fields, numberedRows(1));
    ListDataSource third(Fields, numberedRows(90));
    Report a, b, c;
    // Each report gets the same listing layout but its own data source.
    for (auto [report, data] : {std::pair{&a, &first}, std::pair{&b, &second}, std::pair{&c, &third}}) {
        addListing(*report);
        report->setDataSource(data);
    }
    a.title = QStringLiteral("Relatório A");
    // Without an explicit title, the composite takes the first report's title.
    const PageStore store = compose({&a, &b, &c});
    QCOMPARE(store.title, QStringLiteral("Relatório A"));
    QStringList labels;
    for (const Page &page : store.pages())
        labels << textsOf(page).at(1);
    // Page labels count within each report, not across the whole store: 60 rows give two pages, 1
    // row one page, and 90 rows two pages.
    QCOMPARE(labels, (QStringList{"1/2", "2/2", "1/1", "1/2", "2/2"}));
    QCOMPARE(compose({&a, &b, &c}, QStringLiteral("Três")).title, QStringLiteral("Três"));
}

void TestReportEngineLayout::childBandsFollowTheirParentAndHooksCanSkip()
{
    ListDataSource data(Fields, numberedRows(4));
    Report report;
    Band &header = report.addBand(Band::Kind::PageHeader, 5);
    header.add<Label>(QRectF(0, 0, 50, 5)).text = QStringLiteral("cabeçalho");
    // A child band prints directly after its parent, here right under the page header.
    report.addChildBand(header, 5).add<Label>(QRectF(0, 0, 50, 5)).text = QStringLiteral("continuação do cabeçalho");
    Band &detail = report.addBand(Band::Kind::Detail, 5);
    detail.add<DataText>(QRectF(0, 0, 50, 5)).field = QStringLiteral("Cliente");
    // Returning false skips the row with code 2. The expected texts show its child band is skipped
    // with it.
    detail.beforePrint = [](Band &, RenderContext &context) { return context.data->value(QStringLiteral("CodCliente")).toInt() != 2; };
    Band &child = report.addChildBand(detail, 5);
    child.add<Label>(QRectF(10, 0, 50, 5)).text = QStringLiteral("filha");
    report.setDataSource(&data);
    const PageStore store = report.prepare();
    QCOMPARE(textsOf(store.page(0)), (QStringList{"cabeçalho", "continuação do cabeçalho", "PACIENTE 001", "filha", "PACIENTE 003", "filha",
                                                  "PACIENTE 004", "filha"}));
    const QStringList dump = store.page(0).textDump();
    // Entry 3 is the first "filha". Its x is 10 mm margin + 10 mm offset = 20. Its y is 10 + 5
    // (header) + 5 (header child) + 5 (detail) = 25.
    QVERIFY(dump.at(3).startsWith(QStringLiteral("20.0;25.")));
}

void TestReportEngineLayout::longReportSpoolsItsPagesAndReadsThemBack_data()
{
    QTest::addColumn<bool>("showsPageTotal");
    QTest::addColumn<int>("passes");
    QTest::newRow("page total shown: a counting pass first") << true << 2;
    QTest::newRow("no page total: one pass") << false << 1;
}

void TestReportEngineLayout::longReportSpoolsItsPagesAndReadsThemBack()
{
    QFETCH(bool, showsPageTotal);
    QFETCH(int, passes);
    // At roughly 50 rows a page, 1000 rows make 21 pages, more than `PageStore::MemoryPages`.
    constexpr int Rows = 1000; // about 50 rows a page: well past the pages kept in memory
    CountingRows data(Fields, numberedRows(Rows));
    Report report;
    addListing(report);
    report.showsPageTotal = showsPageTotal;
    Band &summary = report.addBand(Band::Kind::Summary, 6);
    auto &total = summary.add<ComputedText>(QRectF(0, 1, 100, 5));
    total.text = [](const RenderContext &context) { return QStringLiteral("Total: %1").arg(context.rowsPrinted); };
    report.setDataSource(&data);

    const PageStore store = report.prepare();
    // When the page total is shown, a counting pass runs before the printing pass, so `first()` is
    // called twice. Without it, one pass is enough.
    QCOMPARE(data.passes, passes);
    const int pages = store.pageCount();
    QCOMPARE(pages, 21);
    QVERIFY(!store.spoolPath().isEmpty());
    // Pages with an index below `MemoryPages` stay in memory. Later ones are written to the spool
    // file and read back when asked for.
    QVERIFY(!store.page(PageStore::MemoryPages - 1).isSpooled());
    QVERIFY(store.page(PageStore::MemoryPages).isSpooled());

    // Every row once, in order, on the pages read back; the page label as the report shows it.
    int row = 0;
    for (int i = 0; i < store.pageCount(); ++i) {
        const QStringList texts = textsOf(store.page(i));
        // Without a counting pass the total is unknown, and the label prints 0 as the page count.
        QCOMPARE(texts.at(1), showsPageTotal ? QStringLiteral("%1/%2").arg(i + 1).arg(pages) : QStringLiteral("%1/0").arg(i + 1));
        for (const QString &text : texts.filter(QStringLiteral("PACIENTE ")))
            QCOMPARE(text, QStringLiteral("PACIENTE %1").arg(++row, 3, 10, QLatin1Char('0')));
    }
    QCOMPARE(row, Rows);
    // The summary band comes last on the last page and reports every row printed.
    QCOMPARE(textsOf(store.pages().constLast()).constLast(), QStringLiteral("Total: %1").arg(Rows));
}

QTEST_MAIN(TestReportEngineLayout)
#include "tst_reportengine_layout.moc"
