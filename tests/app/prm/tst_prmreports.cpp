/*
 * Tests the six-page PRM questionnaire printout and the PRM category chart window. The helpers
 * build a numbered questionnaire, a fixed patient box and a pharmacist's frame texts, and
 * PrmPrint::prepare turns them into a PageStore. PrintedText reads the printed texts back as plain
 * strings, as lines or as positioned texts. From these the tests check page numbering, the shared
 * frame, the captions printed on an empty form, where answers sit, and how stored codes decode
 * into intervention texts. The last test opens the chart window and checks its labels, their
 * layout and how it closes.
 */
#include "data/FarmaIdentidade.h"
#include "prm/PrmPrint.h"
#include "prm/UProgresso.h"
#include "prm/UQRPRM5.h"
#include "support/PrintedText.h"
#include "support/WindowChecks.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <tuple>

using namespace Data;

namespace {

// A fixed patient. sixPagesInOrder expects the code 42 to print zero-padded as "00042" on every
// page.
PatientBox patient()
{
    PatientBox box;
    box.Cliente = QStringLiteral("ANA MARIA");
    box.CodCliente = 42;
    box.Tel1 = QStringLiteral("2133334444");
    return box;
}

// The pharmacist whose signature every page is checked for: sixPagesInOrder looks for "Dr.
// CARLOS", and bodyTexts stops at that text.
FrameTexts pharmacist()
{
    FarmaIdentidade identity;
    identity.Titulo = QStringLiteral("0");
    identity.Nome = QStringLiteral("CARLOS");
    return FrameTexts::from(identity);
}

// A questionnaire that has only a header, with the number left to the caller. The fixed date and
// time become the "Data: 04/03/2026" and "Hora: 09:30" parts of the questionnaire line. CodCliente
// is stored as a double, not an int.
PrmQuestionnaire numbered(const QVariant &number)
{
    PrmQuestionnaire questionnaire;
    questionnaire.header = {{"Questionario", number},
                            {"DataEstudo", QDate(2026, 3, 4)},
                            {"HoraEstudo", QStringLiteral("09:30")},
                            {"CodCliente", 42.0}};
    return questionnaire;
}

// The captions each page prints whatever the answers.
const QList<QStringList> Captions = {
    {"Sintomas:", "Quanto tempo apresenta os sintomas ?", "Está tomando medicamento recentemente ?", "Qual(is)?",
     "Quem receitou ?", "Nome e CRM(O):", "Qual a dosagem?", "Quando toma?", "Como toma?", "Há quanto tempo toma?",
     "Quanto tempo vai usar?", "Apresenta reação?", "Tem alguma alergia a medicamentos?"},
    {"Como armazena os medicamentos?", "Segue a prescrição médica ?", "Costuma ler a bula dos medicamentos ?",
     "Faz uso de plantas medicinais ?", "Qual frequência ?", "Fuma ?", "Quantidade:",
     "Durante o período dos sintomas tomou bebida alcoólica ?", "Qual(is) ?",
     "Durante o tratamento usou bebida alcoólica ?", "Caso seja mulher", "Está grávida ?", "Quantos meses ?",
     "Está amamentando ?"},
    {"Estado civil:", "Tem filhos ?", "Escolaridade:", "Possui casa própria ?", "Observações:",
     "Possui doenças conhecidas ?", "Onde mora tem água tratada ?", "Onde mora tem rede de esgoto ?"},
    {"Quais medicamentos usa para:", "Medicamento", "Dose", "Frequência", "Dor de cabeça", "Cólicas", "Diarréia",
     "Tosse", "Gripe", "Dor muscular", "Febre", "Dor lombar", "Dor renal", "Fígado", "Usa medicamento para:",
     "Coração:", "Depressão:", "Epilepsia/convulsão:", "Diabetes:", "Hiperlipidemia:", "Gota:", "Dietas:",
     "Faz algum tipo de dieta especial?", "Utilizou medicamento nos últimos 15 dias?", "Prescrito por médico?",
     "Não prescrito por médico?"},
    {"Estado de situação", "PRM detectado?", "Qual?", "Observações:", "Intervenção farmacêutica", "Intervenção:",
     "Resultado da intervenção"},
    {"Informações ao paciente"},
};

// What a page prints below the frame: its texts without the boxes, the title and the signature.
QStringList bodyTexts(const Reports::Page &page, const QString &line)
{
    // Keeps the printed lines strictly between the first line that contains the questionnaire line
    // and the next line that contains the signature. A signature seen before the questionnaire
    // line is ignored because of the "below" check. If the questionnaire line never appears, the
    // result is empty.
    QStringList body;
    bool below = false;
    for (const QStringList &texts : PrintedText::lines(page)) {
        if (texts.contains(line)) {
            below = true;
            continue;
        }
        if (texts.contains(QStringLiteral("Dr. CARLOS")) && below)
            break;
        if (below)
            body << texts;
    }
    return body;
}

}

class tst_PrmReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected texts assume Brazilian Portuguese number grouping with dots, as in "1.234.567".
    // So the default locale is set once, before any test runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void questionnaireNumber_data();
    void questionnaireNumber();
    void sixPagesInOrder();
    void unfilledQuestionnairePrintsCaptionsOnly();
    void answersFollowTheirCaptions();
    void decodedLines_data();
    void decodedLines();
    void categoryChart();
};

// The number is padded to six digits and grouped by threes: 12 gives "000.012", and the double
// 12.0 gives the same. Seven digits add one more group, so 1234567 gives "1.234.567". A null value
// gives an empty string, and the line then reads "Questionário nº " followed directly by the
// spaced date part.
void tst_PrmReports::questionnaireNumber_data()
{
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<QString>("printed");
    QTest::newRow("12") << QVariant(12) << "000.012";
    QTest::newRow("stored as a number") << QVariant(12.0) << "000.012";
    QTest::newRow("six digits") << QVariant(123456) << "123.456";
    QTest::newRow("seven digits") << QVariant(1234567) << "1.234.567";
    QTest::newRow("none") << QVariant() << "";
}

void tst_PrmReports::questionnaireNumber()
{
    QFETCH(QVariant, number);
    QFETCH(QString, printed);
    // Checks the bare formatted number and also the whole header line, where the parts are
    // separated by exactly ten spaces.
    QCOMPARE(PrmPageReport::formatQuestionario(number), printed);
    QCOMPARE(PrmPageReport::questionnaireLine(numbered(number).header),
             QStringLiteral("Questionário nº ") + printed + QStringLiteral("          Data: 04/03/2026          Hora: 09:30"));
}

// Each page must carry its own "n/6" marker and no other page's marker. It must also carry the
// frame shared by all pages: questionnaire line, title, patient name and code, and signature.
// Finally it must show the first caption of its own list in Captions, which proves the pages come
// in order.
void tst_PrmReports::sixPagesInOrder()
{
    const Reports::PageStore pages = PrmPrint::prepare(numbered(12), patient(), pharmacist());
    QCOMPARE(pages.pageCount(), 6);
    const QString line = QStringLiteral("Questionário nº 000.012          Data: 04/03/2026          Hora: 09:30");
    for (int page = 0; page < 6; ++page) {
        const QStringList texts = PrintedText::plain(pages.page(page));
        QVERIFY2(texts.contains(QStringLiteral("%1/6").arg(page + 1)), qPrintable(texts.join('|')));
        for (int other = 1; other <= 6; ++other) {
            if (other != page + 1)
                QVERIFY(!texts.contains(QStringLiteral("%1/6").arg(other)));
        }
        QVERIFY(texts.contains(line));
        QVERIFY(texts.contains(QStringLiteral("PRM - Problemas Relacionados a Medicamentos")));
        QVERIFY(texts.contains(QStringLiteral("ANA MARIA")));
        QVERIFY(texts.contains(QStringLiteral("00042")));
        QVERIFY(texts.contains(QStringLiteral("Dr. CARLOS")));
        QVERIFY2(texts.contains(Captions.at(page).first()), qPrintable(texts.join('|')));
    }
}

// With no answers, each page body must hold every caption for that page and nothing else except
// blank texts.
void tst_PrmReports::unfilledQuestionnairePrintsCaptionsOnly()
{
    const Reports::PageStore pages = PrmPrint::prepare(numbered(7), patient(), pharmacist());
    // The line is built by the same function the pages use, so the body cut does not depend on how
    // the number is formatted.
    const QString line = PrmPageReport::questionnaireLine(numbered(7).header);
    for (int page = 0; page < 6; ++page) {
        const QStringList body = bodyTexts(pages.page(page), line);
        for (const QString &caption : Captions.at(page))
            QVERIFY2(body.contains(caption), qPrintable(QStringLiteral("%1 on page %2").arg(caption).arg(page + 1)));
        // Page 4's row names and column titles are captions of their own; every other text is one too.
        for (const QString &text : body)
            QVERIFY2(text.trimmed().isEmpty() || Captions.at(page).contains(text) || text == QStringLiteral("Qual(is)?"),
                     qPrintable(QStringLiteral("'%1' on page %2").arg(text).arg(page + 1)));
    }
}

// Answer keys in questionnaire.pages do not map one to one onto printed pages. Answers stored
// under key 5, such as QualPRM, print on page index 4, and the header's "Informacoes" prints on
// page index 5.
void tst_PrmReports::answersFollowTheirCaptions()
{
    PrmQuestionnaire questionnaire = numbered(3);
    questionnaire.pages[0] = {{"TomaMedicamento", "SIM"}, {"QuaisMedicamentos", "CAPTOPRIL\nAAS"}};
    questionnaire.pages[1] = {{"MesesGravida", 4}};
    questionnaire.pages[3] = {{"Patologia1", "Asma"}, {"Med11", "Aerolin"}, {"Dose1", "500mg"}};
    questionnaire.pages[4] = {{"Coracao", "SIM"}, {"QuaisCoracao", "LOSARTANA"}};
    questionnaire.pages[5] = {{"QualPRM", "3"}};
    questionnaire.header.insert("Informacoes", "REPOUSO");
    const Reports::PageStore pages = PrmPrint::prepare(questionnaire, patient(), pharmacist());
    // Returns the first printed line whose first text is the given caption, or an empty list. A
    // missing caption therefore fails the comparison with the whole expected line shown.
    const auto lineWith = [&pages](int page, const QString &first) {
        for (const QStringList &texts : PrintedText::lines(pages.page(page))) {
            if (!texts.isEmpty() && texts.first() == first)
                return texts;
        }
        return QStringList();
    };
    QCOMPARE(lineWith(0, "Está tomando medicamento recentemente ?"),
             (QStringList{"Está tomando medicamento recentemente ?", "SIM"}));
    // Each answer starts after its caption ends, long captions too.
    questionnaire.pages[1].insert("TomouBebidaDurante", "NÃO");
    const Reports::PageStore withLongCaption = PrmPrint::prepare(questionnaire, patient(), pharmacist());
    // For each pair, the answer must sit on the caption's baseline, within 0.5. It must also start
    // to the right of where the caption ends, measured in the default TextStyle font. Example: a
    // caption at x 10 that measures 60 wide ends at 70, so the answer's x must be above 70.
    for (const auto &[page, caption, answer] : {std::tuple{0, QStringLiteral("Está tomando medicamento recentemente ?"), QStringLiteral("SIM")},
                                                std::tuple{1, QStringLiteral("Durante o período dos sintomas tomou bebida alcoólica ?"), QStringLiteral("NÃO")}}) {
        const QList<PrintedText::Text> texts = PrintedText::texts(withLongCaption.page(page));
        const auto captionAt = std::find_if(texts.cbegin(), texts.cend(), [&](const auto &t) { return t.text == caption; });
        QVERIFY(captionAt != texts.cend());
        const auto answerAt = std::find_if(texts.cbegin(), texts.cend(), [&](const auto &t) {
            return t.text == answer && qAbs(t.y - captionAt->y) < 0.5;
        });
        QVERIFY(answerAt != texts.cend());
        const qreal captionEnd = captionAt->x + Reports::PageText(Reports::TextStyle().font()).widthMm(caption);
        QVERIFY2(captionEnd < answerAt->x, qPrintable(QStringLiteral("%1 ends at %2, answer at %3").arg(caption).arg(captionEnd).arg(answerAt->x)));
    }
    // The two-line answer "CAPTOPRIL\nAAS" prints as separate texts, so each name is checked on
    // its own.
    QVERIFY(PrintedText::plain(pages.page(0)).contains("CAPTOPRIL"));
    QVERIFY(PrintedText::plain(pages.page(0)).contains("AAS"));
    QCOMPARE(lineWith(1, "Quantos meses ?"), (QStringList{"Quantos meses ?", "4"}));
    // Patologia1 and Med11 print together on one row, while Dose1 prints on the "Dor de cabeça"
    // row, not on the Patologia1 row.
    QCOMPARE(lineWith(3, "Asma"), (QStringList{"Asma", "Aerolin"}));
    QCOMPARE(lineWith(3, "Dor de cabeça"), (QStringList{"Dor de cabeça", "500mg"}));
    QCOMPARE(lineWith(3, "Coração:"), (QStringList{"Coração:", "SIM", "Qual(is)?", "LOSARTANA"}));
    QCOMPARE(lineWith(4, "Qual?"), (QStringList{"Qual?", "3"}));
    QVERIFY(PrintedText::plain(pages.page(5)).contains("REPOUSO"));
}

// Codes "0" and "1" decode to the three texts of each row. Any other code, "2" or empty, decodes
// to empty strings.
void tst_PrmReports::decodedLines_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("aceita");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("0") << "0" << "Farmacêutico - paciente" << "Aceita" << "Problema de saúde resolvido";
    QTest::newRow("1") << "1" << "Farmacêutico - paciente - médico" << "Não aceita"
                       << "Problema de saúde não resolvido";
    QTest::newRow("2") << "2" << "" << "" << "";
    QTest::newRow("empty") << "" << "" << "" << "";
}

void tst_PrmReports::decodedLines()
{
    QFETCH(QString, stored);
    QFETCH(QString, tipo);
    QFETCH(QString, aceita);
    QFETCH(QString, resultado);
    // Checks the three decoders directly first, then as printed.
    QCOMPARE(TFormQRPRM5::tipoIntervencao(stored), tipo);
    QCOMPARE(TFormQRPRM5::aceita(stored), aceita);
    QCOMPARE(TFormQRPRM5::resultado(stored), resultado);

    PrmQuestionnaire questionnaire = numbered(5);
    // Stored under key 5 but printed on page index 4. The same code feeds all three fields.
    questionnaire.pages[5] = {{"TipoIntervencao", stored}, {"Aceita", stored}, {"Resultado", stored}};
    const QStringList texts = PrintedText::plain(PrmPrint::prepare(questionnaire, patient(), pharmacist()).page(4));
    // Empty decodings are skipped, since there is no text to look for.
    for (const QString &decoded : {tipo, aceita, resultado}) {
        if (!decoded.isEmpty())
            QVERIFY2(texts.contains(decoded), qPrintable(decoded));
    }
    // The order: type under its heading, then acceptance and result under theirs.
    if (!tipo.isEmpty()) {
        QVERIFY(texts.indexOf("Intervenção farmacêutica") < texts.indexOf(tipo));
        QVERIFY(texts.indexOf(tipo) < texts.indexOf("Resultado da intervenção"));
        QVERIFY(texts.indexOf("Resultado da intervenção") < texts.indexOf(aceita));
        QVERIFY(texts.indexOf(aceita) < texts.indexOf(resultado));
    }
}

// The chart must be a stay-on-top window with fixed headings and three vertical group labels. It
// has six PRM rows, each with its name, description and qualifier laid out left to right. Each row
// sits lower than the one before, and no label is narrower than its size hint.
void tst_PrmReports::categoryChart()
{
    QPointer<TFormTipoPRM> chart = new TFormTipoPRM;
    chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    QCOMPARE(chart->windowTitle(), QStringLiteral("Tipos de PRM"));
    QVERIFY(chart->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(chart->findChild<QLabel *>("lbConsenso")->text(), QStringLiteral("Consenso de Granada"));
    QCOMPARE(chart->findChild<QLabel *>("lbSistematica")->text(), QStringLiteral("Sistemática de classificação"));
    const QStringList groups = {"Necessidade", "Efetividade", "Segurança"};
    for (const QString &group : groups) {
        auto label = chart->findChild<VerticalLabel *>("lb" + group);
        QVERIFY(label);
        QCOMPARE(label->text(), group);
        // Written upwards: taller than wide.
        QVERIFY(label->height() > label->width());
    }
    const QStringList descriptions = {
        "Paciente não usa \nmedicamento que \nnecessita",
        "Paciente usa \nmedicamento que NÃO\nnecessita",
        "Paciente NÃO \nresponde ao tratamento",
        "Paciente usa uma dose \n(posologia) inferior a \nque necessita",
        "Paciente usa uma dose \n(posologia) superior a \nque necessita",
        "Paciente usa um \nmedicamento que \nprovoca reação \nadversa",
    };
    const QStringList qualifiers = {"Necessita medicamento", "Não necessita medicamento",
                                    "Ineficaz, NÃO dependente da \ndose", "Ineficaz, dose dependente.",
                                    "Inseguro, depende da dose.", "Inseguro, NÃO depende da \ndose."};
    // Starts at -1 so a first row at y 0 still passes the strictly-greater check.
    int previousTop = -1;
    for (int number = 1; number <= 6; ++number) {
        auto name = chart->findChild<QLabel *>(QStringLiteral("lbPRM%1").arg(number));
        QCOMPARE(name->text(), QStringLiteral("PRM %1").arg(number));
        QVERIFY(name->y() > previousTop);
        previousTop = name->y();
        auto description = chart->findChild<QLabel *>(QStringLiteral("lbDescricao%1").arg(number));
        auto qualifier = chart->findChild<QLabel *>(QStringLiteral("lbQualificador%1").arg(number));
        QCOMPARE(description->text(), descriptions.at(number - 1));
        QCOMPARE(qualifier->text(), qualifiers.at(number - 1));
        QVERIFY(name->x() < description->x());
        QVERIFY(description->x() < qualifier->x());
        for (QLabel *label : {name, description, qualifier})
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
    }
    // Any text the window cuts off is listed here. The list must be empty.
    const QStringList cut = WindowChecks::cutTexts(chart);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // Escape must close and delete the window: the QPointer only turns null once the widget is
    // destroyed.
    QTest::keyClick(chart, Qt::Key_Escape);
    QTRY_VERIFY(!chart);
}

QTEST_MAIN(tst_PrmReports)
#include "tst_prmreports.moc"
