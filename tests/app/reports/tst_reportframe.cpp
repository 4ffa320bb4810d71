/*
 * Tests the frame ReportFrame::build puts around a report. Its pharmacist texts come from
 * FrameTexts::from on a FarmaIdentidade, its patient box is filled field by field through
 * PatientBox::read, and it adds a page label. FramedReport joins that frame to a one-field
 * ListDataSource detail band. Tests either call prepare() directly or go through
 * PrintProcedure::print with ScopedModalShow capturing the preview. The printed pages are read
 * back with the PrintedText helpers, mostly by looking for the value that follows a caption on the
 * same line.
 */
#include "data/FarmaIdentidade.h"
#include "reportengine/PreviewWindow.h"
#include "support/PrintedText.h"
#include "reports/PrintProcedure.h"
#include "reportengine/Report.h"
#include "reports/ReportFrame.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace Data;

using namespace Reports;

namespace {

// Every field gets a fixed value, so only the title and name vary between tests.
FarmaIdentidade identity(const QString &titulo, const QString &nome)
{
    FarmaIdentidade farma;
    farma.Titulo = titulo;
    farma.Nome = nome;
    farma.CRF = QStringLiteral("12345");
    farma.UF = QStringLiteral("RJ");
    farma.Tel1 = QStringLiteral("(21)2222-3333");
    farma.Tel2 = QStringLiteral("(21)9999-8888");
    farma.Email = QStringLiteral("farma@exemplo.com.br");
    farma.CPF = QStringLiteral("52998224725");
    return farma;
}

PatientBox patient(const QVariant &code)
{
    // The reader answers the four patient fields and returns a null QVariant for any other field;
    // the code is returned exactly as given, so tests can pass it as an int or a double.
    return PatientBox::read([code](const QString &field) -> QVariant {
        if (field == QLatin1String("CodCliente"))
            return code;
        if (field == QLatin1String("Cliente"))
            return QStringLiteral("JOSÉ DA SILVA");
        if (field == QLatin1String("Tel1"))
            return QStringLiteral("2610-1010");
        if (field == QLatin1String("Email"))
            return QStringLiteral("jose@exemplo.com.br");
        return QVariant();
    });
}

// A framed report of `rows` one-line detail rows.
struct FramedReport
{
    // The code caption defaults to Prontuario; patientCode passes each caption in turn.
    FramedReport(int rows, const FrameTexts &pharmacist, const QVariant &code,
                 ReportFrame::CodeCaption caption = ReportFrame::CodeCaption::Prontuario)
    {
        QList<QVariantList> lines;
        for (int row = 1; row <= rows; ++row)
            lines.append({QStringLiteral("LINHA %1").arg(row)});
        // The source lives in a unique_ptr member declared before report, so report is destroyed
        // first and never holds a dangling data source.
        data = std::make_unique<ListDataSource>(QStringList{QStringLiteral("Texto")}, lines);
        // The frame bands are built first, then the detail band that carries the rows.
        ReportFrame::build(report, pharmacist, patient(code), QStringLiteral("Pressão arterial"), caption);
        auto &text = report.addBand(Band::Kind::Detail, 10).add<DataText>(QRectF(0, 0, 100, 5));
        text.field = QStringLiteral("Texto");
        report.setDataSource(data.get());
    }

    std::unique_ptr<ListDataSource> data;
    Report report;
};

// The text printed right after a caption on the same line.
QString valueAfter(const Page &page, const QString &caption)
{
    // The first line holding the caption wins; value() returns an empty string when the caption
    // ends the line, and a "<no caption>" marker is returned when no line has it, so a failed
    // compare names what was missing.
    for (const QStringList &line : PrintedText::lines(page)) {
        const qsizetype at = line.indexOf(caption);
        if (at >= 0)
            return line.value(at + 1);
    }
    return QStringLiteral("<no %1>").arg(caption);
}

} // namespace

class TestReportFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows check that only the title "0" gives "Dr."; "1", an empty title and "00" all give
    // "Dra.".
    void pharmacistName_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("titulo 0 is a doctor") << "0" << "Dr. ANA LIMA";
        QTest::newRow("titulo 1 is a doctor (female)") << "1" << "Dra. ANA LIMA";
        QTest::newRow("empty titulo") << "" << "Dra. ANA LIMA";
        QTest::newRow("any other titulo") << "00" << "Dra. ANA LIMA";
    }
    void pharmacistName()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, expected);
        const FrameTexts texts = FrameTexts::from(identity(titulo, QStringLiteral("ANA LIMA")));
        QCOMPARE(texts.FarmaResp, expected);
        QCOMPARE(texts.FarmaResp2, expected);
        // CRF and UF are joined by a hyphen, and the second form adds a "CRF: " prefix.
        QCOMPARE(texts.CRFUF, QStringLiteral("12345-RJ"));
        QCOMPARE(texts.CRFUF2, QStringLiteral("CRF: 12345-RJ"));
    }

    // Digits fill groups of 3, 3, 3 and 2 in order, and the dots and hyphen are printed even when
    // digits run out: "52998" gives "529", then "98", an empty third group and no check digits.
    // Digits past the eleventh are dropped.
    void cpf_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("expected");
        QTest::newRow("eleven digits") << "52998224725" << "CPF: 529.982.247-25";
        QTest::newRow("short, inside the second group") << "52998" << "CPF: 529.98.-";
        QTest::newRow("short, one check digit") << "5299822472" << "CPF: 529.982.247-2";
        QTest::newRow("empty") << "" << "CPF: ..-";
        QTest::newRow("longer than eleven") << "5299822472599" << "CPF: 529.982.247-25";
    }
    void cpf()
    {
        QFETCH(QString, cpf);
        QFETCH(QString, expected);
        QCOMPARE(formatFarmaCPF(cpf), expected);
        FarmaIdentidade farma;
        farma.CPF = cpf;
        // FrameTexts::from must format the CPF exactly as formatFarmaCPF does.
        QCOMPARE(FrameTexts::from(farma).FarmaCPF, expected);
    }

    void emptyIdentityPrintsTheSeparatorsAlone()
    {
        const TestHome home;
        // The test expects load() to find no stored identity under this TestHome, so each text
        // keeps only its fixed prefix and separators.
        const FrameTexts texts = FrameTexts::from(FarmaIdentidade::load());
        QCOMPARE(texts.FarmaResp, QStringLiteral("Dra. "));
        QCOMPARE(texts.FarmaResp2, QStringLiteral("Dra. "));
        QCOMPARE(texts.CRFUF, QStringLiteral("-"));
        QCOMPARE(texts.CRFUF2, QStringLiteral("CRF: -"));
        QCOMPARE(texts.FarmaCPF, QStringLiteral("CPF: ..-"));
        QVERIFY(texts.FarmaTel1.isEmpty());
        QVERIFY(texts.FarmaTel2.isEmpty());
        QVERIFY(texts.FarmaEmail.isEmpty());

        // Even with zero detail rows, preparing gives one page that carries the whole frame.
        FramedReport framed(0, texts, 1);
        const PageStore pages = framed.report.prepare();
        QCOMPARE(pages.pageCount(), 1);
        const QStringList printed = PrintedText::plain(pages.page(0));
        QCOMPARE(valueAfter(pages.page(0), QStringLiteral("CRF-UF:")), QStringLiteral("-"));
        // The joined texts go into the failure message, so a mismatch shows everything that was
        // printed.
        QVERIFY2(printed.contains(QStringLiteral("CRF: -")), qPrintable(printed.join(QLatin1Char('|'))));
        QVERIFY(printed.contains(QStringLiteral("CPF: ..-")));
    }

    void identityStoredInTheSettingsIsPrinted()
    {
        const TestHome home;
        // Saving and then loading checks that the frame reads the identity stored in the settings,
        // not an in-memory copy.
        QVERIFY(identity(QStringLiteral("0"), QStringLiteral("CARLOS MOTA")).save());
        FramedReport framed(1, FrameTexts::from(FarmaIdentidade::load()), 7);
        const Page page = framed.report.prepare().page(0);
        QCOMPARE(valueAfter(page, QStringLiteral("Farmacêutico:")), QStringLiteral("Dr. CARLOS MOTA"));
        QCOMPARE(valueAfter(page, QStringLiteral("CRF-UF:")), QStringLiteral("12345-RJ"));
        const QStringList printed = PrintedText::plain(page);
        // Each value must appear as one whole printed text, not merely as part of another.
        for (const char *text : {"Dr. CARLOS MOTA", "CRF: 12345-RJ", "CPF: 529.982.247-25", "(21)2222-3333",
                                 "(21)9999-8888", "farma@exemplo.com.br"})
            QVERIFY2(printed.contains(QString::fromUtf8(text)), text);
    }

    // The second telephone must print at the same point whether or not the first is empty, so it
    // never slides into the first one's place.
    void emptyTelephoneLeavesItsPlaceBlank()
    {
        FarmaIdentidade farma = identity(QStringLiteral("1"), QStringLiteral("ANA"));
        FarmaIdentidade onlySecond = farma;
        onlySecond.Tel1.clear();
        FramedReport both(0, FrameTexts::from(farma), 1);
        FramedReport second(0, FrameTexts::from(onlySecond), 1);

        const auto placeOf = [](const Page &page, const QString &text) {
            for (const PrintedText::Text &printed : PrintedText::texts(page)) {
                if (printed.text == text)
                    return QPointF(printed.x, printed.y);
            }
            // (-1, -1) marks a text not found, which the x() > 0 check then rejects.
            return QPointF(-1, -1);
        };
        const Page withBoth = both.report.prepare().page(0);
        const Page withSecond = second.report.prepare().page(0);
        const QPointF place = placeOf(withBoth, farma.Tel2);
        QVERIFY(place.x() > 0);
        QCOMPARE(placeOf(withSecond, farma.Tel2), place);
        QVERIFY(!PrintedText::plain(withSecond).contains(farma.Tel1));
    }

    // Codes are padded with zeros to five digits, so 42 prints "00042" whether it arrives as an
    // int or as the double 42.0, and a six-digit code keeps every digit. The caption enum picks
    // the label printed before it.
    void patientCode_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<int>("caption");
        QTest::addColumn<QString>("captionText");
        QTest::addColumn<QString>("expected");
        QTest::newRow("42 under Prontuário") << QVariant(42) << int(ReportFrame::CodeCaption::Prontuario)
                                             << "Prontuário:" << "00042";
        QTest::newRow("42 stored as a number, under Código") << QVariant(42.0) << int(ReportFrame::CodeCaption::Codigo)
                                                              << "Código:" << "00042";
        QTest::newRow("six digits keep them all") << QVariant(123456) << int(ReportFrame::CodeCaption::Prontuario)
                                                  << "Prontuário:" << "123456";
    }
    void patientCode()
    {
        QFETCH(QVariant, code);
        QFETCH(int, caption);
        QFETCH(QString, captionText);
        QFETCH(QString, expected);
        FramedReport framed(1, FrameTexts::from(identity(QStringLiteral("0"), QStringLiteral("ANA"))), code,
                            ReportFrame::CodeCaption(caption));
        const Page page = framed.report.prepare().page(0);
        QCOMPARE(valueAfter(page, captionText), expected);
        QCOMPARE(valueAfter(page, QStringLiteral("Paciente:")), QStringLiteral("JOSÉ DA SILVA"));
        QCOMPARE(valueAfter(page, QStringLiteral("Telefones:")), QStringLiteral("2610-1010"));
        QCOMPARE(valueAfter(page, QStringLiteral("E-mail:")), QStringLiteral("jose@exemplo.com.br"));
        QVERIFY(PrintedText::plain(page).contains(QStringLiteral("Pressão arterial")));
    }

    void threePagesAreLabelledAgainstTheTotal()
    {
        // Sixty ten-high detail rows are enough to spread over three pages with this frame.
        FramedReport framed(60, FrameTexts::from(identity(QStringLiteral("0"), QStringLiteral("ANA"))), 42);
        PrintProcedure::PageTotal TotalPaginas;
        int shown = 0;
        PageStore seen;
        {
            const PrintProcedure::ScopedModalShow show([&](PreviewWindow &preview) {
                ++shown;
                // The page store is copied so it outlives the preview window.
                seen = preview.pageStore();
                QCOMPARE(preview.currentPage(), 1);
            });
            TotalPaginas = PrintProcedure::print(framed.report, nullptr);
        }
        QCOMPARE(shown, 1);
        QCOMPARE(TotalPaginas, PrintProcedure::PageTotal(3));
        QCOMPARE(seen.pageCount(), 3);
        for (int page = 0; page < 3; ++page) {
            const QString label = QStringLiteral("%1/3").arg(page + 1);
            QCOMPARE(valueAfter(seen.page(page), QStringLiteral("Página:")), label);
            // Header and signature on every page.
            const QStringList printed = PrintedText::plain(seen.page(page));
            QVERIFY(printed.contains(QStringLiteral("Dr. ANA")));
            // The pharmacist's name prints twice on each page, once in the header and once in the
            // signature.
            QCOMPARE(printed.count(QStringLiteral("Dr. ANA")), 2);
        }
    }
};

QTEST_MAIN(TestReportFrame)
#include "tst_reportframe.moc"
