/*
 * Tests LabelSheet, which lays patient addresses out as labels, three per band, on a 215.9 x 279.4
 * mm page holding thirty of them. Sheet wires a ListDataSource over Fields and the given rows into
 * a Report, and each label's text comes from LabelSheet::addressOf. placeOf maps a printed text's
 * millimetre position back to the row and column of its label, using the page margins and
 * LabelSheet's geometry constants. The tests cover the address text format, the fill order, the
 * page break and the clipping of an overlong label.
 */
#include "reports/LabelSheet.h"
#include "support/PrintedText.h"
#include "reportengine/Report.h"

#include <QtTest>

using namespace Reports;

namespace {

// This column order matches the values that patient returns.
const QStringList Fields = {QStringLiteral("Cliente"), QStringLiteral("Endereco"), QStringLiteral("Numero"),
                            QStringLiteral("Complemento"), QStringLiteral("Bairro"), QStringLiteral("Cidade"),
                            QStringLiteral("UF"), QStringLiteral("CEP")};

// The CEP pads the number to three digits, so 7 gives "24.000-007"; the optional bairro lets one
// row carry an overlong text.
QVariantList patient(int number, const QString &bairro = QStringLiteral("CENTRO"))
{
    return {QStringLiteral("PACIENTE %1").arg(number), QStringLiteral("RUA %1").arg(number), QString::number(number),
            QStringLiteral("CASA"), bairro, QStringLiteral("NITERÓI"), QStringLiteral("RJ"),
            QStringLiteral("24.000-%1").arg(number, 3, 10, QLatin1Char('0'))};
}

struct Sheet
{
    explicit Sheet(const QList<QVariantList> &rows)
        : data(Fields, rows)
    {
        // The layout is built first and the data source is attached afterwards. Each label's text
        // is the address of its row, with UF named as the state field.
        LabelSheet::build(report, [](const DataSource &row) {
            return LabelSheet::addressOf(row, QStringLiteral("UF")).text();
        });
        report.setDataSource(&data);
    }
    ListDataSource data;
    Report report;
};

// Page margins in mm assumed by placeOf: 12.7 is half an inch and 6.35 a quarter.
constexpr qreal TopMargin = 12.7;
constexpr qreal LeftMargin = 6.35;

// Which label of the sheet a printed text lies in: row of the page and column, from its top left corner.
struct Place
{
    int row = -1;
    int column = -1;
};

Place placeOf(const PrintedText::Text &text)
{
    Place place;
    const qreal inBand = text.y - TopMargin;
    // The row is the distance below the first label's top divided by the band height, floored, so
    // a text above the first label gets a negative row.
    place.row = int(std::floor((inBand - LabelSheet::LabelTopMm) / LabelSheet::RowHeightMm));
    // The column is the last one whose left edge, less 0.05 mm, the text starts at or beyond; a
    // text left of every label keeps -1.
    for (int column = 0; column < 3; ++column) {
        if (text.x >= LeftMargin + LabelSheet::LabelLeftMm[column] - 0.05)
            place.column = column;
    }
    return place;
}

} // namespace

class TestLabelSheet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addressLines_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("complemento");
        QTest::addColumn<QString>("secondLine");
        QTest::newRow("number and complement") << "12" << "APTO 101" << "RUA DAS FLORES, 12 APTO 101";
        QTest::newRow("empty complement ends in the number and one blank") << "12" << "" << "RUA DAS FLORES, 12 ";
        QTest::newRow("no number, no complement: a comma and two blanks") << "" << "" << "RUA DAS FLORES,  ";
    }
    void addressLines()
    {
        QFETCH(QString, numero);
        QFETCH(QString, complemento);
        QFETCH(QString, secondLine);
        LabelSheet::Address address{QStringLiteral("ANA"), QStringLiteral("RUA DAS FLORES"), numero, complemento,
                                    QStringLiteral("ICARAÍ"), QStringLiteral("NITERÓI"), QStringLiteral("RJ"),
                                    QStringLiteral("24.220-000")};
        QCOMPARE(address.text().split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("ANA"), secondLine, QStringLiteral("ICARAÍ"),
                              QStringLiteral("NITERÓI - RJ"), QStringLiteral("CEP: 24.220-000")}));
    }

    void emptyRowKeepsEverySeparator()
    {
        // An all-empty Address keeps every separator: an empty name line, ",  ", an empty bairro,
        // " - " and "CEP: ".
        QCOMPARE(LabelSheet::Address().text(), QStringLiteral("\n,  \n\n - \nCEP: "));
    }

    void rowsFillThreeLabelsPerBand_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("perBand");
        QTest::newRow("seven rows: 3, 3, 1") << 7 << QList<int>{3, 3, 1};
        QTest::newRow("six rows: two full bands") << 6 << QList<int>{3, 3};
        QTest::newRow("eight rows: 3, 3, 2") << 8 << QList<int>{3, 3, 2};
        QTest::newRow("one row") << 1 << QList<int>{1};
    }
    void rowsFillThreeLabelsPerBand()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, perBand);
        QList<QVariantList> data;
        for (int row = 1; row <= rows; ++row)
            data.append(patient(row));
        Sheet sheet(data);
        const PageStore pages = sheet.report.prepare();
        QCOMPARE(pages.pageCount(), 1);
        // toSize rounds to whole millimetres, so the comparison is really 216 x 279.
        QCOMPARE(pages.page(0).sizeMm().toSize(), QSizeF(215.9, 279.4).toSize());

        QList<int> counted;
        int order = 0;
        for (const PrintedText::Text &text : PrintedText::texts(pages.page(0))) {
            if (!text.text.startsWith(QLatin1String("PACIENTE ")))
                continue;
            const Place place = placeOf(text);
            // counted grows until it has an entry for the text's row.
            while (counted.size() <= place.row)
                counted.append(0);
            ++counted[place.row];
            // Rows fill the labels left to right, band by band.
            ++order;
            QCOMPARE(text.text, QStringLiteral("PACIENTE %1").arg(order));
            // Tracing order 7 gives column 0 and row 2, the first label of the third band.
            QCOMPARE(place.column, (order - 1) % 3);
            QCOMPARE(place.row, (order - 1) / 3);
            // Each name must lie within 1 mm of its label's left edge and no higher than the
            // label's top.
            QVERIFY2(qAbs(text.x - (LeftMargin + LabelSheet::LabelLeftMm[place.column])) < 1.0, qPrintable(text.text));
            QVERIFY2(text.y >= TopMargin + place.row * LabelSheet::RowHeightMm + LabelSheet::LabelTopMm - 0.05,
                     qPrintable(text.text));
        }
        QCOMPARE(counted, perBand);
    }

    void thirtyLabelsToAPage()
    {
        QList<QVariantList> data;
        // 31 rows give 30 labels on page one and 1 on page two, counted by the lines that start
        // with "CEP: ", one per label.
        for (int row = 1; row <= 31; ++row)
            data.append(patient(row));
        Sheet sheet(data);
        const PageStore pages = sheet.report.prepare();
        QCOMPARE(pages.pageCount(), 2);
        const auto ceps = [](const Page &page) {
            return PrintedText::plain(page).filter(QRegularExpression(QStringLiteral("^CEP: "))).size();
        };
        QCOMPARE(ceps(pages.page(0)), 30);
        QCOMPARE(ceps(pages.page(1)), 1);
    }

    void longAddressIsClippedInsideItsLabel()
    {
        // The bairro has 40 words of JARDIM, far more than one label can hold.
        const QString longBairro = QStringList(40, QStringLiteral("JARDIM")).join(QLatin1Char(' '));
        Sheet sheet({patient(1, longBairro), patient(2), patient(3), patient(4)});
        const PageStore pages = sheet.report.prepare();
        QCOMPARE(pages.pageCount(), 1);

        int linesOfFirst = 0;
        for (const PrintedText::Text &text : PrintedText::texts(pages.page(0))) {
            const Place place = placeOf(text);
            if (place.column != 0)
                continue;
            const qreal labelTop = TopMargin + place.row * LabelSheet::RowHeightMm + LabelSheet::LabelTopMm;
            // Each line in column 0, plus 2.5 mm, must end within its own label's height.
            QVERIFY2(text.y + 2.5 <= labelTop + LabelSheet::LabelHeightMm, qPrintable(text.text));
            if (place.row == 0) {
                ++linesOfFirst;
                // Patient 1's CEP is its last line, so its absence shows that the overflow was
                // cut.
                QVERIFY2(text.text != QLatin1String("CEP: 24.000-001"), "a line past the label's height was printed");
            } else {
                QVERIFY2(!text.text.contains(QLatin1String("JARDIM")), "the first label spilled into the next");
            }
        }
        QVERIFY2(linesOfFirst >= 5, "the label's first lines are printed");
        // The next label down still starts with its own name at its own top.
        const QList<PrintedText::Text> texts = PrintedText::texts(pages.page(0));
        const auto fourth = std::find_if(texts.begin(), texts.end(),
                                         [](const PrintedText::Text &text) { return text.text == QLatin1String("PACIENTE 4"); });
        QVERIFY(fourth != texts.end());
        QCOMPARE(placeOf(*fourth).row, 1);
        QCOMPARE(placeOf(*fourth).column, 0);
        // Patient 4's name must start within 1 mm of the second band's label top, unpushed by the
        // long label above it.
        QVERIFY(fourth->y < TopMargin + LabelSheet::RowHeightMm + LabelSheet::LabelTopMm + 1.0);
    }
};

QTEST_MAIN(TestLabelSheet)
#include "tst_labelsheet.moc"
