/*
 * Tests the clinical documents that ClinicalReports builds for one patient, against one shared
 * database per backend filled once by fill. MARIA SOUZA has rows in most tables, JOÃO SEM
 * REGISTROS has none, and PEDRO MUITAS MEDIDAS has enough pressure rows and observation lines to
 * run over several pages. printed saves the pharmacist identity and prepares a document into a
 * PageStore. The tests then look for texts and whole lines through PrintedText and check formats,
 * order, layout and page numbers. The pressure document is also saved and loaded as a QrpFile and
 * exported to PDF.
 */
#include "data/Database.h"
#include "data/FarmaIdentidade.h"
#include "data/Query.h"
#include "reportengine/PdfExport.h"
#include "reportengine/PreviewWindow.h"
#include "reportengine/QrpFile.h"
#include "reports/ClinicalReports.h"
#include "reports/FramedDocument.h"
#include "reports/PrintProcedure.h"
#include "reports/UQRColesterol.h"
#include "DocumentTestSupport.h"
#include "support/DataTestSupport.h"
#include "support/PrintedText.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QtTest>

using namespace Data;

using namespace Reports;
using namespace DocumentTestSupport;
using Document = ClinicalReports::Document;

namespace {

const QString Maria = QStringLiteral("MARIA SOUZA");
const QString Joao = QStringLiteral("JOÃO SEM REGISTROS");
const QString Pedro = QStringLiteral("PEDRO MUITAS MEDIDAS");
// One hundred readings; the pressure test expects them to fill exactly three pages.
constexpr int PressureRows = 100;
// Ninety observation lines, which the long-body test expects to spill onto at least a second page.
constexpr int ObservationLines = 90;

// Gives "OBSERVAÇÃO 1" up to "OBSERVAÇÃO n", one per line. The long-body test splits the same text
// to get the lines it expects.
QString longText(int lines)
{
    QStringList text;
    for (int line = 1; line <= lines; ++line)
        text.append(QStringLiteral("OBSERVAÇÃO %1").arg(line));
    return text.join(QLatin1Char('\n'));
}

// Builds an insert row from field and value pairs; the field names are read as Latin-1.
QVariantMap row(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap map;
    for (const auto &[field, value] : values)
        map.insert(QString::fromLatin1(field), value);
    return map;
}

// Stops at the first failing row, leaving the message insertRow wrote in error; an empty list
// succeeds.
bool insertAll(Database &database, const QString &table, const QList<QVariantMap> &rows, QString *error)
{
    for (const QVariantMap &values : rows)
        if (!database.insertRow(table, values, error))
            return false;
    return true;
}

// The patients are inserted first, outside the transaction, because the codes the database gives
// them are needed as the foreign keys of every other table.
bool fill(Database &database, QString *error)
{
    const QList<QVariantMap> patients = {
        row({{"Cliente", Maria}, {"Tel1", QStringLiteral("2610-1010")}, {"GliMinima", 70}, {"GliMaxima", 110},
             {"CTToleravel1", 150}, {"CTToleravel2", 200}, {"TipoSangue", QStringLiteral("O+")},
             {"ObsTipoSangue", QStringLiteral("DOADORA UNIVERSAL")},
             {"Hipersensibilidade", QStringLiteral("ALERGIA A DIPIRONA")}}),
        row({{"Cliente", Joao}}),
        row({{"Cliente", Pedro}, {"Observacoes", longText(ObservationLines)}}),
    };
    if (!insertAll(database, QStringLiteral("Clientes"), patients, error))
        return false;
    const int maria = codeOf(database, Maria);
    const int pedro = codeOf(database, Pedro);
    // One reading a day from 2024-01-01, all at 08:00. Counting "08:00" on the pages therefore
    // counts the printed rows.
    QList<QVariantMap> pressure;
    for (int i = 0; i < PressureRows; ++i)
        pressure.append(row({{"Controle", pedro}, {"DataPressao", QDate(2024, 1, 1).addDays(i)},
                             {"HoraPressao", QStringLiteral("08:00")}, {"Diastolica", 80}, {"Sistolica", 120}}));
    // The other tables go in one transaction, so a failure leaves none of their rows behind.
    QSqlDatabase connection = database.connection();
    connection.transaction();
    // IMC values are stored as given, not worked out from weight and height: 9.5 must print as
    // "09,50". ZINCO's observation has six lines, of which the medicine test expects only four
    // printed. Two medicines share 2025-03-10 and one comes earlier, which gives the order to
    // check. The second disease has no professional.
    const bool filled =
        insertAll(database, QStringLiteral("Pressao"), pressure, error)
        && insertAll(database, QStringLiteral("PesoAltura"),
                     {row({{"CodCliente", maria}, {"DataMedicao", QDate(2025, 1, 10)}, {"Peso", 70.5}, {"Altura", 1.6},
                           {"IMC", 9.5}}),
                      row({{"CodCliente", maria}, {"DataMedicao", QDate(2025, 2, 10)}, {"Peso", 102.25},
                           {"Altura", 1.85}, {"IMC", 29.875}})},
                     error)
        && insertAll(database, QStringLiteral("Glicose"),
                     {row({{"Controle", maria}, {"DataGlicose", QDate(2025, 3, 1)}, {"Valor", 98},
                           {"Tipo", QStringLiteral("JEJUM")}})},
                     error)
        && insertAll(database, QStringLiteral("Colesterol"),
                     {row({{"Controle", maria}, {"DataColesterol", QDate(2025, 3, 2)}, {"Colesterol", 180}})}, error)
        && insertAll(database, QStringLiteral("Medicos"),
                     {row({{"Numero", QStringLiteral("52123")}, {"UFTipo", QStringLiteral("RJ")},
                           {"Tipo", QStringLiteral("crm")}, {"Nome", QStringLiteral("DR. PAULO REIS")},
                           {"Endereco", QStringLiteral("RUA A")}, {"Bairro", QStringLiteral("CENTRO")},
                           {"Cidade", QStringLiteral("NITERÓI")}})},
                     error)
        && insertAll(database, QStringLiteral("Doencas"),
                     {row({{"CodCliente", maria}, {"Doenca", QStringLiteral("DIABETES")}, {"Crm", QStringLiteral("52123")},
                           {"UF", QStringLiteral("RJ")}, {"DataDoenca", QDate(2024, 5, 6)}}),
                      row({{"CodCliente", maria}, {"Doenca", QStringLiteral("GASTRITE")}})},
                     error)
        && insertAll(database, QStringLiteral("Medicamentos"),
                     {row({{"Controle", maria}, {"DataMedicamentos", QDate(2025, 3, 10)},
                           {"Medicamento", QStringLiteral("ZINCO")}, {"CRM", QStringLiteral("52123")},
                           {"UF", QStringLiteral("RJ")},
                           {"Observacao", QStringLiteral("LINHA 1\nLINHA 2\nLINHA 3\nLINHA 4\nLINHA 5\nLINHA 6")}}),
                      row({{"Controle", maria}, {"DataMedicamentos", QDate(2025, 3, 10)},
                           {"Medicamento", QStringLiteral("ÁCIDO FÓLICO")}}),
                      row({{"Controle", maria}, {"DataMedicamentos", QDate(2025, 1, 5)},
                           {"Medicamento", QStringLiteral("LOSARTANA")}})},
                     error);
    // error already holds the failing insert's message.
    if (!filled) {
        connection.rollback();
        return false;
    }
    // A failed commit is reported with the driver's own text.
    if (connection.commit())
        return true;
    *error = connection.lastError().text();
    return false;
}

// Chart texts carry trailing blanks.
QStringList trimmed(QStringList texts)
{
    for (QString &text : texts)
        text = text.trimmed();
    return texts;
}

// The words of the page's line that starts with `first`.
QStringList lineStartingWith(const Page &page, const QString &first)
{
    // On a miss this returns a one-word marker naming the wanted start, so QCOMPARE shows which
    // line was absent.
    for (const QStringList &line : PrintedText::lines(page))
        if (!line.isEmpty() && line.first() == first)
            return line;
    return {QStringLiteral("<no line starting with %1>").arg(first)};
}

} // namespace

class TestClinicalReports : public QObject
{
    Q_OBJECT

public:
    TestClinicalReports()
        : m_databases(fill)
    {}

private:
    // The identity is saved before every document so that its footer shows the pharmacist. A
    // failed prepare is only logged, and the test then checks whatever pages were made. When
    // asked, total receives the total that PrintProcedure works out for the pages.
    PageStore printed(Database &database, Document document, const QString &patientName, qint16 *total = nullptr)
    {
        saveIdentity();
        PageStore pages;
        QString error;
        const auto report = ClinicalReports::create(document, database, codeOf(database, patientName));
        if (!report->prepare(&pages, &error))
            qWarning() << error;
        if (total)
            *total = PrintProcedure::pageTotal(pages);
        return pages;
    }

    SharedTestDatabases m_databases;

private Q_SLOTS:

    // Weight has three decimals, height two, and IMC two digits before the comma: 9.5 prints as
    // "09,50", and 29.875 rounds to "29,88".
    void weightHeightFormats_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("expected");
        for (const QString &backend : DataTestSupport::backends) {
            QTest::addRow("%s: 70,5 / 1,6 / 9,5", qPrintable(backend))
                << backend << "10/01/2025" << QStringList{"70,500", "1,60", "09,50"};
            QTest::addRow("%s: three digits and rounding", qPrintable(backend))
                << backend << "10/02/2025" << QStringList{"102,250", "1,85", "29,88"};
        }
    }
    void weightHeightFormats()
    {
        QFETCH(QString, date);
        QFETCH(QStringList, expected);
        TERVANE_SHARED_DATABASE(database, m_databases);
        const PageStore pages = printed(*database, Document::PesoAltura, Maria);
        QCOMPARE(pages.pageCount(), 1);
        // The table row is the date followed by the three formatted values.
        QCOMPARE(lineStartingWith(pages.page(0), date), QStringList{date} + expected);
        const QStringList texts = trimmed(PrintedText::plain(pages.page(0)));
        for (const char *caption : {"Data", "Peso", "Altura", "IMC", "Peso e Altura", "Índice de Massa Corporal (IMC)",
                                    "Gráfico de evolução do peso", "Valores de referência (IMC)",
                                    "> 40 - Obesidade mórbida", "Prontuário:"})
            QVERIFY2(texts.contains(QString::fromUtf8(caption)), caption);
        // The charts label their points with the rows' dates.
        QCOMPARE(trimmed(texts).count(date), 3);
    }

    // Each row names a document, the first word of one of MARIA's lines and the whole line
    // expected. An unset reference range prints as "(  a  )", and a disease without a professional
    // prints ":" and " - ".
    void documentTexts_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("line");
        for (const QString &backend : DataTestSupport::backends) {
            QTest::addRow("%s: glucose row", qPrintable(backend))
                << backend << int(Document::Glicose) << "01/03/2025" << QStringList{"01/03/2025", "JEJUM", "98"};
            QTest::addRow("%s: reference range", qPrintable(backend))
                << backend << int(Document::Colesterol) << "Colesterol total:"
                << QStringList{"Colesterol total:", "180", "( 150 a 200 )"};
            QTest::addRow("%s: empty reference range", qPrintable(backend))
                << backend << int(Document::Colesterol) << "HDL:" << QStringList{"HDL:", "(  a  )"};
            QTest::addRow("%s: professional's document line", qPrintable(backend))
                << backend << int(Document::Doencas) << "CRM:" << QStringList{"CRM:", "52123 - RJ"};
            QTest::addRow("%s: disease without professional", qPrintable(backend))
                << backend << int(Document::Doencas) << ":" << QStringList{":", " - "};
            QTest::addRow("%s: diseases under Código", qPrintable(backend))
                << backend << int(Document::Doencas) << "Paciente:"
                << QStringList{"Paciente:", Maria, "Código:", "%CODE%", "Página:", "1/1"};
            QTest::addRow("%s: blood type in the title", qPrintable(backend))
                << backend << int(Document::TipoSangue) << "Tipo Sanguíneo: O+" << QStringList{"Tipo Sanguíneo: O+"};
            QTest::addRow("%s: blood type body", qPrintable(backend))
                << backend << int(Document::TipoSangue) << "DOADORA UNIVERSAL" << QStringList{"DOADORA UNIVERSAL"};
            QTest::addRow("%s: hypersensitivity body", qPrintable(backend))
                << backend << int(Document::Hiper) << "ALERGIA A DIPIRONA" << QStringList{"ALERGIA A DIPIRONA"};
            QTest::addRow("%s: medicine date", qPrintable(backend))
                << backend << int(Document::Medic) << "Data:" << QStringList{"Data:", "05/01/2025"};
        }
    }
    void documentTexts()
    {
        QFETCH(int, document);
        QFETCH(QString, first);
        QFETCH(QStringList, line);
        TERVANE_SHARED_DATABASE(database, m_databases);
        const PageStore pages = printed(*database, Document(document), Maria);
        QVERIFY(pages.pageCount() >= 1);
        // The patient's code depends on the insert, so it replaces the placeholder here, padded to
        // five digits: code 7 becomes "00007".
        line.replaceInStrings(QStringLiteral("%CODE%"),
                              QStringLiteral("%1").arg(codeOf(*database, Maria), 5, 10, QLatin1Char('0')));
        QCOMPARE(lineStartingWith(pages.page(0), first), line);
    }

    void glucoseRangeAtTheRightOfTheTitle_data() { DataTestSupport::addBackendRows(); }
    // Positions are in millimetres: the title must start within 20 mm of the left, the range
    // beyond 100 mm, and their tops must differ by under 4 mm.
    void glucoseRangeAtTheRightOfTheTitle()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        const PageStore pages = printed(*database, Document::Glicose, Maria);
        PrintedText::Text title;
        PrintedText::Text faixa;
        for (const PrintedText::Text &text : PrintedText::texts(pages.page(0))) {
            if (text.text == QLatin1String("Glicose"))
                title = text;
            else if (text.text == QLatin1String("Faixa ideal de: 70 mg/dL a 110 mg/dL"))
                faixa = text;
        }
        QVERIFY(!title.text.isEmpty());
        QVERIFY(!faixa.text.isEmpty());
        // The title at the left of the bar, the range at its right, on the same band.
        QVERIFY(title.x < 20);
        QVERIFY(faixa.x > 100);
        QVERIFY(qAbs(faixa.y - title.y) < 4);
    }

    void medicineBlocks_data() { DataTestSupport::addBackendRows(); }
    // Medicines are expected by date first and by order of entry within a date. The observation is
    // cut after four lines. The professional's name and address come from the Medicos row that
    // matches the 52123 / RJ document.
    void medicineBlocks()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        const PageStore pages = printed(*database, Document::Medic, Maria);
        const QStringList texts = allTexts(pages);
        // Dates first, then the order of entry within a date.
        const qsizetype losartana = texts.indexOf(QStringLiteral("LOSARTANA"));
        const qsizetype zinco = texts.indexOf(QStringLiteral("ZINCO"));
        const qsizetype acido = texts.indexOf(QStringLiteral("ÁCIDO FÓLICO"));
        QVERIFY(losartana >= 0 && zinco >= 0 && acido >= 0);
        QVERIFY(losartana < zinco);
        QVERIFY(zinco < acido);
        QVERIFY(texts.contains(QStringLiteral("LINHA 4")));
        QVERIFY(!texts.contains(QStringLiteral("LINHA 5")));
        QVERIFY(texts.contains(QStringLiteral("DR. PAULO REIS")));
        QVERIFY(texts.contains(QStringLiteral("RUA A - CENTRO - NITERÓI")));
    }

    void threePagesOfPressure_data() { DataTestSupport::addBackendRows(); }
    // print would show the preview modally. ScopedModalShow hands over its pages instead, and the
    // inner scope ends that handling before the checks.
    void threePagesOfPressure()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        saveIdentity();
        PrintProcedure::PageTotal TotalPaginas;
        PageStore seen;
        {
            const PrintProcedure::ScopedModalShow show([&](PreviewWindow &preview) { seen = preview.pageStore(); });
            TotalPaginas = ClinicalReports::print(Document::Pressao, *database, codeOf(*database, Pedro), nullptr);
        }
        QCOMPARE(TotalPaginas, PrintProcedure::PageTotal(3));
        QCOMPARE(seen.pageCount(), 3);
        int rows = 0;
        for (int page = 0; page < 3; ++page) {
            // The sixth word of the header line, after Paciente:, the name, Código:, the code and
            // Página:, is the page number "n/3".
            QCOMPARE(lineStartingWith(seen.page(page), QStringLiteral("Paciente:")).value(5),
                     QStringLiteral("%1/3").arg(page + 1));
            const QStringList texts = PrintedText::plain(seen.page(page));
            QVERIFY(texts.contains(QStringLiteral("Diastólica")));
            QVERIFY(texts.contains(QStringLiteral("Dr. ANA LIMA")));
            rows += int(texts.count(QStringLiteral("08:00")));
        }
        QCOMPARE(rows, PressureRows);
        // The chart's legend names the two lines, below the chart, on the last page.
        const QStringList last = trimmed(PrintedText::plain(seen.page(2)));
        QVERIFY(last.contains(QStringLiteral("Sistólica")));
        // Diastólica appears twice on the last page: once as the column heading and once in the
        // chart's legend.
        QCOMPARE(last.count(QStringLiteral("Diastólica")), 2);

        // Saved and loaded again, the pages print the same texts.
        PageStore loaded;
        QString error;
        // A QrpFile round trip in memory, compared page by page through textDump.
        QVERIFY2(QrpFile::fromBytes(QrpFile::toBytes(seen), &loaded, &error), qPrintable(error));
        QCOMPARE(loaded.pageCount(), 3);
        for (int page = 0; page < 3; ++page)
            QCOMPARE(loaded.page(page).textDump(), seen.page(page).textDump());

        // And they export as a PDF of three pages, charts included.
        const QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("pressao.pdf"));
        QVERIFY2(PdfExport::write(seen, pdf, &error), qPrintable(error));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // The \b stops "/Type /Pages" from matching, so only the page objects are counted.
        QCOMPARE(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 3);
        // The texts are kept as text (fonts), not drawn as outlines only.
        QVERIFY(bytes.contains("/Font"));
    }

    // JOÃO has no rows in any table, yet each document must still print its headings and captions
    // on a single page.
    void patientWithoutRows_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("document");
        QTest::addColumn<QStringList>("expected");
        for (const QString &backend : DataTestSupport::backends) {
            QTest::addRow("%s: weight", qPrintable(backend)) << backend << int(Document::PesoAltura)
                << QStringList{"Peso", "IMC", "Índice de Massa Corporal (IMC)", "Gráfico de evolução do peso"};
            QTest::addRow("%s: pressure", qPrintable(backend)) << backend << int(Document::Pressao)
                << QStringList{"Sistólica", "Observações", "Pressão arterial"};
            QTest::addRow("%s: glucose", qPrintable(backend)) << backend << int(Document::Glicose)
                << QStringList{"Hemoglobina (HbA1)", "Acompanhamento dos níveis de Glicose",
                               "Faixa ideal de:  mg/dL a  mg/dL"};
            QTest::addRow("%s: uric acid", qPrintable(backend)) << backend << int(Document::Acid)
                << QStringList{"Ácido úrico", "Creatinina", "Uréia", "Ácido Úrico"};
            QTest::addRow("%s: stool and urine", qPrintable(backend)) << backend << int(Document::FezesUrina)
                << QStringList{"Fezes", "Urina", "Exames de Fezes e Urina"};
            QTest::addRow("%s: observations", qPrintable(backend)) << backend << int(Document::Obs)
                << QStringList{"Observações"};
            QTest::addRow("%s: medicines", qPrintable(backend)) << backend << int(Document::Medic)
                << QStringList{"Medicamentos", "Código:"};
        }
    }
    void patientWithoutRows()
    {
        QFETCH(int, document);
        QFETCH(QStringList, expected);
        TERVANE_SHARED_DATABASE(database, m_databases);
        qint16 total = 0;
        const PageStore pages = printed(*database, Document(document), Joao, &total);
        QCOMPARE(pages.pageCount(), 1);
        // The page total comes from the same pages and must agree with their count.
        QCOMPARE(total, qint16(1));
        const QStringList texts = trimmed(PrintedText::plain(pages.page(0)));
        for (const QString &text : expected)
            QVERIFY2(texts.contains(text), qPrintable(text + QLatin1String(" in ") + texts.join(QLatin1Char('|'))));
        QCOMPARE(lineStartingWith(pages.page(0), QStringLiteral("Paciente:")).value(1), Joao);
        QVERIFY(texts.contains(QStringLiteral("Dr. ANA LIMA")));
        // The pharmacist footer comes from the identity that printed saves.
        QVERIFY(texts.contains(QStringLiteral("CRF: 4321-RJ")));
    }

    void longBodyGrowsOverPages_data() { DataTestSupport::addBackendRows(); }
    // PEDRO's ninety observation lines run over several pages. Each page must number itself "n/N"
    // with the same N as the total.
    void longBodyGrowsOverPages()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        qint16 total = 0;
        const PageStore pages = printed(*database, Document::Obs, Pedro, &total);
        QVERIFY(pages.pageCount() >= 2);
        QCOMPARE(int(total), pages.pageCount());
        QStringList lines;
        for (int page = 0; page < pages.pageCount(); ++page) {
            QCOMPARE(lineStartingWith(pages.page(page), QStringLiteral("Paciente:")).value(5),
                     QStringLiteral("%1/%2").arg(page + 1).arg(pages.pageCount()));
            for (const QString &text : PrintedText::plain(pages.page(page)))
                if (text.startsWith(QStringLiteral("OBSERVAÇÃO ")))
                    lines.append(text);
        }
        // Every line once, in order, over the pages.
        QCOMPARE(lines, longText(ObservationLines).split(QLatin1Char('\n')));
    }

    // Each reference bound is printed between spaces, and an unset bound leaves the gap empty:
    // only an upper bound of 40 gives "(  a 40 )".
    void referenceText_data()
    {
        QTest::addColumn<QVariant>("from");
        QTest::addColumn<QVariant>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << QVariant(150) << QVariant(200) << "( 150 a 200 )";
        QTest::newRow("none") << QVariant() << QVariant() << "(  a  )";
        QTest::newRow("only the upper") << QVariant() << QVariant(40) << "(  a 40 )";
    }
    void referenceText()
    {
        QFETCH(QVariant, from);
        QFETCH(QVariant, to);
        QFETCH(QString, expected);
        QCOMPARE(TFormQRColesterol::referenceText(from, to), expected);
    }
};

QTEST_MAIN(TestClinicalReports)
#include "tst_clinicalreports.moc"
