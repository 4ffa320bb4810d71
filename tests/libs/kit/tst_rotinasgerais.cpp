/*
 * Checks the general routines: message and confirmation boxes, calendar helpers, date validation,
 * text clean-up, version formatting and AcessarURL. MessageBoxResponder records each box and
 * answers with buttons queued in advance. Clock pins the date that IdadeExtenso treats as today.
 * AbridorDeTeste takes the place of the URL opener while it lives. initTestCase creates an empty
 * receita.txt in a temporary folder, which gives AcessarURL a real file and folder to find, and
 * cleanup resets Clock after each test.
 */
#include "kit/Clock.h"
#include "kit/MessageBoxes.h"
#include "kit/RotinasGerais.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVersionNumber>
#include <QWidget>

using namespace Kit;

namespace {

// Stands in for the desktop while alive: records what AcessarURL hands over and answers as told.
class AbridorDeTeste
{
public:
    // DefineAbridorURL installs the recording lambda and returns the opener that was there before.
    // That opener is kept so the destructor can put it back, so an instance must be scoped to the
    // test that uses it.
    explicit AbridorDeTeste(bool aceita)
    {
        // Every URL is appended in call order, and the lambda answers with aceita, which stands
        // for whether some application took the address.
        m_anterior = DefineAbridorURL([this, aceita](const QUrl &url) {
            m_abertos.append(url);
            return aceita;
        });
    }
    ~AbridorDeTeste() { DefineAbridorURL(m_anterior); }
    const QList<QUrl> &abertos() const { return m_abertos; }

private:
    // The opener that was active before this object was built; the destructor installs it again.
    AbridorURL m_anterior;
    QList<QUrl> m_abertos;
};

}

class TestRotinasGerais : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Opening the file for writing is enough to create it empty. The rows for an existing file and
    // an existing folder depend on it, while bula.pdf and the folder nada are never created.
    void initTestCase()
    {
        QVERIFY(m_pasta.isValid());
        QFile arquivo(m_pasta.filePath(QStringLiteral("receita.txt")));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
    }

    // idadeExtenso pins Clock to a fixed moment, and this reset keeps that fixed date from
    // reaching later tests.
    void cleanup() { Clock::reset(); }

    void mensagem()
    {
        QWidget dono;
        MessageBoxResponder respondedor;
        Mensagem(QStringLiteral("Paciente gravado."), &dono);
        QCOMPARE(respondedor.boxes().size(), 1);
        const auto caixa = respondedor.last();
        QCOMPARE(caixa.caption, QStringLiteral("Mensagem"));
        QCOMPARE(caixa.text, QStringLiteral("Paciente gravado."));
        QCOMPARE(caixa.icon, QMessageBox::Information);
        QCOMPARE(caixa.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(caixa.owner.data(), &dono);
    }

    // With no owner given, the box is recorded with a null owner.
    void mensagemWithoutOwnerLeavesItToTheMainWindow()
    {
        MessageBoxResponder respondedor;
        Mensagem(QStringLiteral("Olá"));
        QCOMPARE(respondedor.last().owner.data(), nullptr);
    }

    void mostraErro()
    {
        MessageBoxResponder respondedor;
        MostraErro(QStringLiteral("Key violation."));
        const auto caixa = respondedor.last();
        QCOMPARE(caixa.caption, QStringLiteral("Erro"));
        QCOMPARE(caixa.text, QStringLiteral("Key violation."));
        QCOMPARE(caixa.icon, QMessageBox::Critical);
        QCOMPARE(caixa.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // Each confirmation gets four rows: Yes, No, a box closed with no button (NoButton is queued),
    // and no queued answer at all. Only Yes gives Yes; the other three rows are expected to give
    // No.
    void confirmations_data()
    {
        QTest::addColumn<bool>("exclusao");
        QTest::addColumn<bool>("responde");
        QTest::addColumn<QMessageBox::StandardButton>("resposta");
        QTest::addColumn<QMessageBox::StandardButton>("esperado");

        for (const bool exclusao : {false, true}) {
            const char *nome = exclusao ? "ConfirmaExclusao" : "Confirma";
            QTest::addRow("%s answered Yes", nome) << exclusao << true << QMessageBox::Yes << QMessageBox::Yes;
            QTest::addRow("%s answered No", nome) << exclusao << true << QMessageBox::No << QMessageBox::No;
            QTest::addRow("%s closed without a button", nome)
                << exclusao << true << QMessageBox::NoButton << QMessageBox::No;
            // Nothing is queued for this row, and the expected result is No, which is also the
            // default button checked below.
            QTest::addRow("%s Enter takes the default", nome)
                << exclusao << false << QMessageBox::NoButton << QMessageBox::No;
        }
    }

    void confirmations()
    {
        QFETCH(bool, exclusao);
        QFETCH(bool, responde);
        QFETCH(QMessageBox::StandardButton, resposta);
        QFETCH(QMessageBox::StandardButton, esperado);

        QWidget dono;
        MessageBoxResponder respondedor;
        if (responde)
            respondedor.enqueue(resposta);
        // ConfirmaExclusao takes no text and uses its own fixed question and the caption Exclusão.
        // Confirma shows the text passed to it under the caption Confirmação.
        const auto obtido = exclusao ? ConfirmaExclusao(&dono)
                                     : Confirma(QStringLiteral("Deseja gravar o paciente ?"), &dono);
        QCOMPARE(obtido, esperado);

        QCOMPARE(respondedor.boxes().size(), 1);
        const auto caixa = respondedor.last();
        QCOMPARE(caixa.caption, exclusao ? QStringLiteral("Exclusão") : QStringLiteral("Confirmação"));
        QCOMPARE(caixa.text, exclusao ? QStringLiteral("Deseja excluir esse registro ?")
                                      : QStringLiteral("Deseja gravar o paciente ?"));
        QCOMPARE(caixa.icon, QMessageBox::Question);
        QCOMPARE(caixa.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(caixa.defaultButton, QMessageBox::No);
        QCOMPARE(caixa.owner.data(), &dono);
    }

    // Leap years follow the Gregorian rule: divisible by 4, except centuries that are not
    // divisible by 400. So 1900 and 2100 are common years, while 2000 and 2400 are leap years.
    void anoBissexto_data()
    {
        QTest::addColumn<int>("ano");
        QTest::addColumn<bool>("bissexto");
        QTest::newRow("1900 century") << 1900 << false;
        QTest::newRow("2000 fourth century") << 2000 << true;
        QTest::newRow("2024 divisible by 4") << 2024 << true;
        QTest::newRow("2023 common") << 2023 << false;
        QTest::newRow("2100 century") << 2100 << false;
        QTest::newRow("2400 fourth century") << 2400 << true;
    }

    void anoBissexto()
    {
        QFETCH(int, ano);
        QFETCH(bool, bissexto);
        QCOMPARE(AnoBissexto(ano), bissexto);
    }

    void diasDoMes_data()
    {
        QTest::addColumn<int>("ano");
        QTest::addColumn<int>("mes");
        QTest::addColumn<int>("dias");
        // Month lengths of a common year, looked up with mes - 1. The 2023 rows cover all twelve
        // months, and the February rows cover the leap-year cases.
        const int comuns[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int mes = 1; mes <= 12; ++mes)
            QTest::addRow("2023 month %d", mes) << 2023 << mes << comuns[mes - 1];
        QTest::newRow("February 2024") << 2024 << 2 << 29;
        QTest::newRow("February 2000") << 2000 << 2 << 29;
        QTest::newRow("February 1900") << 1900 << 2 << 28;
        QTest::newRow("March 2024") << 2024 << 3 << 31;
    }

    void diasDoMes()
    {
        QFETCH(int, ano);
        QFETCH(int, mes);
        QFETCH(int, dias);
        QCOMPARE(DiasDoMes(ano, mes), dias);
    }

    // The expected text is the weekday (Monday to Friday with "-feira"), the day without a leading
    // zero, "de", the month name capitalised, "de" and the four-digit year. An invalid QDate gives
    // an empty string.
    void dataExtenso_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("texto");
        QTest::newRow("Thursday March") << QDate(2024, 3, 7) << QStringLiteral("Quinta-feira, 7 de Março de 2024");
        QTest::newRow("Saturday January") << QDate(2000, 1, 1) << QStringLiteral("Sábado, 1 de Janeiro de 2000");
        QTest::newRow("leap day February")
            << QDate(2024, 2, 29) << QStringLiteral("Quinta-feira, 29 de Fevereiro de 2024");
        QTest::newRow("Sunday April") << QDate(2023, 4, 2) << QStringLiteral("Domingo, 2 de Abril de 2023");
        QTest::newRow("Monday May") << QDate(2023, 5, 15) << QStringLiteral("Segunda-feira, 15 de Maio de 2023");
        QTest::newRow("Tuesday June") << QDate(2023, 6, 20) << QStringLiteral("Terça-feira, 20 de Junho de 2023");
        QTest::newRow("Wednesday July") << QDate(2023, 7, 12) << QStringLiteral("Quarta-feira, 12 de Julho de 2023");
        QTest::newRow("Thursday August")
            << QDate(2023, 8, 31) << QStringLiteral("Quinta-feira, 31 de Agosto de 2023");
        QTest::newRow("Friday September")
            << QDate(2023, 9, 1) << QStringLiteral("Sexta-feira, 1 de Setembro de 2023");
        QTest::newRow("Saturday October") << QDate(2023, 10, 7) << QStringLiteral("Sábado, 7 de Outubro de 2023");
        QTest::newRow("Sunday November")
            << QDate(2023, 11, 19) << QStringLiteral("Domingo, 19 de Novembro de 2023");
        QTest::newRow("Monday December")
            << QDate(2023, 12, 25) << QStringLiteral("Segunda-feira, 25 de Dezembro de 2023");
        // 30/12/1899 is a valid QDate and is expected to format like any other date.
        QTest::newRow("zero date") << QDate(1899, 12, 30) << QStringLiteral("Sábado, 30 de Dezembro de 1899");
        QTest::newRow("no date") << QDate() << QString();
    }

    void dataExtenso()
    {
        QFETCH(QDate, data);
        QFETCH(QString, texto);
        QCOMPARE(DataExtenso(data), texto);
    }

    // The rows pin the wording exactly: singular and plural for Ano, Mês and Dia. Years alone join
    // days with " e ". When months are present the parts are split by ", " and the month part ends
    // in a blank, which gives the double space before "e". A result with no years starts with a
    // blank when it has months. Born today and an invalid date give an empty string, and a birth
    // after today gives "0".
    void idadeExtenso_data()
    {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QDate>("nascimento");
        QTest::addColumn<QString>("idade");
        const QDate hoje(2024, 3, 10);

        QTest::newRow("44th birthday") << hoje << QDate(1980, 3, 10) << QStringLiteral("44 Anos");
        QTest::newRow("first birthday") << hoje << QDate(2023, 3, 10) << QStringLiteral("1 Ano");
        QTest::newRow("born today") << hoje << hoje << QString();
        QTest::newRow("born tomorrow") << hoje << QDate(2024, 3, 11) << QStringLiteral("0");
        QTest::newRow("born next year") << hoje << QDate(2025, 3, 10) << QStringLiteral("0");
        QTest::newRow("years, months and days")
            << hoje << QDate(1980, 1, 1) << QStringLiteral("44 Anos, 2 Meses  e 9 Dias");
        // Worked borrow from today 10/03/2024: years 44, months 3 - 2 = 1, days 10 - 11 = -1. The
        // negative day borrows a month, so months become 0 and days become -1 + 29 (February 1980
        // is a leap month) = 28.
        QTest::newRow("day borrow from leap February 1980")
            << hoje << QDate(1980, 2, 11) << QStringLiteral("44 Anos e 28 Dias");
        // Months 3 - 1 = 2 and days -1; the borrow gives months 1 and days -1 + 31 (January) = 30.
        QTest::newRow("day borrow from January") << hoje << QDate(1980, 1, 11)
                                                  << QStringLiteral("44 Anos, 1 Mês  e 30 Dias");
        // Years 1, months 0, days -1. The day borrow makes months -1, which borrows a year, giving
        // years 0, months 11 and days -1 + 31 (March 2023) = 30.
        QTest::newRow("day and month borrow under a year")
            << hoje << QDate(2023, 3, 11) << QStringLiteral(" 11 Meses  e 30 Dias");
        // From 08/02/2024: years 1, months 1, days 8 - 11 = -3; the borrow gives months 0 and days
        // -3 + 31 (January) = 28.
        QTest::newRow("one year and days")
            << QDate(2024, 2, 8) << QDate(2023, 1, 11) << QStringLiteral("1 Ano e 28 Dias");
        QTest::newRow("one of each") << hoje << QDate(2023, 2, 9) << QStringLiteral("1 Ano, 1 Mês  e 1 Dia");
        QTest::newRow("years and one day") << hoje << QDate(2022, 3, 9) << QStringLiteral("2 Anos e 1 Dia");
        QTest::newRow("one month and days")
            << QDate(2024, 2, 10) << QDate(2024, 1, 1) << QStringLiteral(" 1 Mês  e 9 Dias");
        QTest::newRow("one month only") << hoje << QDate(2024, 2, 10) << QStringLiteral(" 1 Mês ");
        QTest::newRow("months across the year") << hoje << QDate(2023, 12, 10) << QStringLiteral(" 3 Meses ");
        QTest::newRow("months and days across the year")
            << hoje << QDate(2023, 11, 20) << QStringLiteral(" 3 Meses  e 20 Dias");
        QTest::newRow("days only") << hoje << QDate(2024, 3, 1) << QStringLiteral("9 Dias");
        QTest::newRow("one day") << hoje << QDate(2024, 3, 9) << QStringLiteral("1 Dia");
        // Days 10 - 15 = -5; the borrow adds the 29 days of February 2024, giving 24, and the
        // common-year row adds 28, giving 23.
        QTest::newRow("borrow uses the birth month, leap")
            << hoje << QDate(2024, 2, 15) << QStringLiteral("24 Dias");
        QTest::newRow("borrow uses the birth month, common")
            << QDate(2023, 3, 10) << QDate(2023, 2, 15) << QStringLiteral("23 Dias");
        // Months 3 - 1 = 2 and days 1 - 31 = -30. Adding January's 31 gives 1 Mês and 1 Dia.
        // Adding February's 29 would give -1, so the length used is that of the birth month.
        QTest::newRow("borrow uses the birth month, not the one before today")
            << QDate(2024, 3, 1) << QDate(2024, 1, 31) << QStringLiteral(" 1 Mês  e 1 Dia");
        // Years 1, months 0, days 28 - 29 = -1. Both borrows give 11 months, and days become -1 +
        // 29 (February 2000) = 28.
        QTest::newRow("born 29 February, day before the first birthday")
            << QDate(2001, 2, 28) << QDate(2000, 2, 29) << QStringLiteral(" 11 Meses  e 28 Dias");
        QTest::newRow("no date") << hoje << QDate() << QString();
    }

    void idadeExtenso()
    {
        QFETCH(QDate, hoje);
        QFETCH(QDate, nascimento);
        QFETCH(QString, idade);
        // IdadeExtenso reads today from Clock, so fixing it here makes the expected ages
        // independent of the real date.
        Clock::setNow(QDateTime(hoje, QTime(23, 59, 59)));
        QCOMPARE(IdadeExtenso(nascimento), idade);
    }

    // A valid text is dd/MM/yyyy with a four-digit year and nothing after it. An invalid text,
    // including the empty mask "  /  /    ", gives false and exactly one "Data Inválida!" box
    // owned by the widget passed in. A valid text shows no box.
    void validaData_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valida");
        QTest::newRow("typed date") << "07/03/2024" << true;
        QTest::newRow("leap day") << "29/02/2024" << true;
        QTest::newRow("zero date") << "30/12/1899" << true;
        QTest::newRow("29 February of a common year") << "29/02/2023" << false;
        QTest::newRow("31 April") << "31/04/2024" << false;
        QTest::newRow("day 32") << "32/01/2024" << false;
        QTest::newRow("month 13") << "07/13/2024" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("empty mask") << "  /  /    " << false;
        QTest::newRow("year not typed") << "07/03/    " << false;
        QTest::newRow("two-digit year") << "07/03/24" << false;
        QTest::newRow("text") << "ontem" << false;
        QTest::newRow("trailing text") << "07/03/2024x" << false;
    }

    void validaData()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valida);
        QWidget dono;
        MessageBoxResponder respondedor;
        QCOMPARE(ValidaData(texto, &dono), valida);
        if (valida) {
            QVERIFY(respondedor.boxes().isEmpty());
            return;
        }
        QCOMPARE(respondedor.boxes().size(), 1);
        const auto caixa = respondedor.last();
        QCOMPARE(caixa.text, QStringLiteral("Data Inválida!"));
        QCOMPARE(caixa.caption, QStringLiteral("Erro"));
        QCOMPARE(caixa.icon, QMessageBox::Critical);
        QCOMPARE(caixa.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(caixa.owner.data(), &dono);
    }

    // Every occurrence is removed and the match is exact: case counts, and ã is a different
    // character from a.
    void removeCaractere_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QChar>("caractere");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("blank") << "123 456" << QChar(u' ') << "123456";
        QTest::newRow("every dot") << "529.982.247-25" << QChar(u'.') << "529982247-25";
        QTest::newRow("absent") << "abc" << QChar(u'x') << "abc";
        QTest::newRow("only that character") << "---" << QChar(u'-') << "";
        QTest::newRow("case matters") << "aAa" << QChar(u'a') << "A";
        QTest::newRow("accented") << QStringLiteral("ãaã") << QChar(u'ã') << "a";
        QTest::newRow("empty") << "" << QChar(u' ') << "";
    }

    void removeCaractere()
    {
        QFETCH(QString, texto);
        QFETCH(QChar, caractere);
        QFETCH(QString, resultado);
        QCOMPARE(RemoveCaractere(texto, caractere), resultado);
    }

    // Only these 28 letters, 14 small and 14 capital, are mapped to their plain letter. Accented
    // letters outside the list, such as è, ä, ñ and ì, are expected back unchanged.
    void retiraAcentos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("resultado");
        const std::pair<const char16_t *, const char16_t *> letras[] = {
            {u"à", u"a"}, {u"â", u"a"}, {u"ê", u"e"}, {u"ô", u"o"}, {u"û", u"u"}, {u"ã", u"a"}, {u"õ", u"o"},
            {u"á", u"a"}, {u"é", u"e"}, {u"í", u"i"}, {u"ó", u"o"}, {u"ú", u"u"}, {u"ç", u"c"}, {u"ü", u"u"},
            {u"À", u"A"}, {u"Â", u"A"}, {u"Ê", u"E"}, {u"Ô", u"O"}, {u"Û", u"U"}, {u"Ã", u"A"}, {u"Õ", u"O"},
            {u"Á", u"A"}, {u"É", u"E"}, {u"Í", u"I"}, {u"Ó", u"O"}, {u"Ú", u"U"}, {u"Ç", u"C"}, {u"Ü", u"U"}};
        for (const auto &[com, sem] : letras) {
            const QString letra = QString::fromUtf16(com);
            QTest::addRow("%s", qPrintable(letra)) << letra << QString::fromUtf16(sem);
        }
        QTest::newRow("not in the list") << QStringLiteral("èäñÈÄÑìò") << QStringLiteral("èäñÈÄÑìò");
        QTest::newRow("sentence") << QStringLiteral("Atenção: ÚLTIMA dose às 9h, pão e açúcar!")
                                  << QStringLiteral("Atencao: ULTIMA dose as 9h, pao e acucar!");
        QTest::newRow("empty") << QString() << QString();
    }

    void retiraAcentos()
    {
        QFETCH(QString, texto);
        QFETCH(QString, resultado);
        QCOMPARE(RetiraAcentos(texto), resultado);
    }

    // Per these rows, the listed accents are removed first. A letter from A to Z is capitalised at
    // the start of the text or after a space and lowercased everywhere else. A letter outside A to
    // Z keeps its case wherever it is. Tab, apostrophe and hyphen do not start a new word.
    void nomeProprio_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("two blanks kept") << QStringLiteral("joão  DA silva") << QStringLiteral("Joao  Da Silva");
        QTest::newRow("capitals") << QStringLiteral("MARIA JOSÉ DOS SANTOS") << QStringLiteral("Maria Jose Dos Santos");
        QTest::newRow("leading blank") << QStringLiteral(" ana") << QStringLiteral(" Ana");
        QTest::newRow("only after a blank") << QStringLiteral("D'ÁVILA-SOUZA") << QStringLiteral("D'avila-souza");
        QTest::newRow("letters outside A to Z keep their case")
            << QStringLiteral("ñandu ÈLA") << QStringLiteral("ñandu Èla");
        QTest::newRow("tab is not a blank") << QStringLiteral("ana\tbia") << QStringLiteral("Ana\tbia");
        QTest::newRow("empty") << QString() << QString();
    }

    void nomeProprio()
    {
        QFETCH(QString, texto);
        QFETCH(QString, resultado);
        QCOMPARE(NomeProprio(texto), resultado);
    }

    // Within 0 to 9 for the first three parts and 0 to 99 for the build, the numbers show as given
    // and the build is zero-padded to two digits: 1.2.3.05. The rows for larger and negative
    // values fix the exact strings produced, so any change to the formatting has to keep them.
    void formataVersao_data()
    {
        QTest::addColumn<QList<int>>("numeros");
        QTest::addColumn<QString>("texto");
        QTest::newRow("two-digit build") << QList<int>{1, 0, 0, 40} << "1.0.0.40";
        QTest::newRow("one-digit build gets a zero") << QList<int>{1, 2, 3, 5} << "1.2.3.05";
        QTest::newRow("two-digit minor keeps its last digit") << QList<int>{1, 12, 0, 7} << "1.2.0.07";
        QTest::newRow("all zero") << QList<int>{0, 0, 0, 0} << "0.0.0.00";
        QTest::newRow("largest that fit") << QList<int>{9, 9, 9, 99} << "9.9.9.99";
        QTest::newRow("hundreds dropped") << QList<int>{10, 99, 100, 100} << "0.9.0.00";
        QTest::newRow("from 900 two digits show") << QList<int>{900, 950, 1000, 900} << "00.50.00.00";
        QTest::newRow("16-bit maximum") << QList<int>{65535, 65535, 65535, 65535} << "63.63.63.56";
        QTest::newRow("too short for the start") << QList<int>{-100, -1, -50, -100} << "...";
    }

    void formataVersao()
    {
        QFETCH(QList<int>, numeros);
        QFETCH(QString, texto);
        QCOMPARE(FormataVersao(numeros[0], numeros[1], numeros[2], numeros[3]), texto);
    }

    // segmentAt returns 0 for a segment the version does not have, so a version shorter than four
    // parts gets zeros for the missing ones.
    void versaoProgramaShowsTheProjectVersion()
    {
        const auto versao = QVersionNumber::fromString(QStringLiteral(TERVANE_PROJECT_VERSION));
        QVERIFY(!versao.isNull());
        const QString esperado = FormataVersao(versao.segmentAt(0), versao.segmentAt(1), versao.segmentAt(2),
                                               versao.segmentAt(3));
        QCOMPARE(VersaoPrograma(), esperado);
    }

    void acessarURL_data()
    {
        // %1 stands for a folder that holds receita.txt.
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<QString>("aberto");
        QTest::addColumn<QString>("erro");
        const QString naoEncontrado = QStringLiteral("Endereço URL não encontrado");
        const QString semDiretorio = QStringLiteral("Diretório não encontrado");
        const QString semAplicativo = QStringLiteral("Erro No.:31 em AcessarURL");

        QTest::newRow("existing file path") << "%1/receita.txt" << true << "file://%1/receita.txt" << "";
        QTest::newRow("existing file URL") << "file://%1/receita.txt" << true << "file://%1/receita.txt" << "";
        QTest::newRow("existing folder") << "%1" << true << "file://%1" << "";
        QTest::newRow("web address") << "www.example.com.br" << true << "http://www.example.com.br" << "";
        QTest::newRow("full URL") << "https://example.com/a?b=1" << true << "https://example.com/a?b=1" << "";
        QTest::newRow("mail address") << "mailto:farmacia@example.com" << true << "mailto:farmacia@example.com"
                                      << "";
        QTest::newRow("missing file") << "%1/bula.pdf" << true << "" << naoEncontrado;
        QTest::newRow("missing file URL") << "file://%1/bula.pdf" << true << "" << naoEncontrado;
        QTest::newRow("missing folder") << "%1/nada/bula.pdf" << true << "" << semDiretorio;
        QTest::newRow("missing folder URL") << "file://%1/nada/bula.pdf" << true << "" << semDiretorio;
        QTest::newRow("empty") << "" << true << "" << naoEncontrado;
        QTest::newRow("blanks") << "   " << true << "" << naoEncontrado;
        QTest::newRow("no handler for a web address")
            << "https://example.com" << false << "https://example.com" << semAplicativo;
        QTest::newRow("no handler for a file") << "%1/receita.txt" << false << "file://%1/receita.txt"
                                               << semAplicativo;
    }

    void acessarURL()
    {
        QFETCH(QString, endereco);
        QFETCH(bool, aceita);
        QFETCH(QString, aberto);
        QFETCH(QString, erro);
        const QString pasta = m_pasta.path();
        // Only rows with %1 get the folder, since arg warns when the string has no placeholder.
        if (endereco.contains(u'%'))
            endereco = endereco.arg(pasta);
        if (aberto.contains(u'%'))
            aberto = aberto.arg(pasta);

        QWidget dono;
        MessageBoxResponder respondedor;
        // The opener is swapped after the responder is created and restored before it goes away,
        // because locals are destroyed in reverse order.
        AbridorDeTeste abridor(aceita);
        AcessarURL(&dono, endereco);

        // An empty expected URL means AcessarURL must not call the opener at all.
        if (aberto.isEmpty()) {
            QVERIFY(abridor.abertos().isEmpty());
        } else {
            QCOMPARE(abridor.abertos().size(), 1);
            QCOMPARE(abridor.abertos().first(), QUrl(aberto));
        }
        if (erro.isEmpty()) {
            QVERIFY(respondedor.boxes().isEmpty());
            return;
        }
        // AcessarURL boxes use the caption "Erro AcessarURL" and no icon, unlike the Critical
        // boxes of MostraErro.
        QCOMPARE(respondedor.boxes().size(), 1);
        const auto caixa = respondedor.last();
        QCOMPARE(caixa.text, erro);
        QCOMPARE(caixa.caption, QStringLiteral("Erro AcessarURL"));
        QCOMPARE(caixa.icon, QMessageBox::NoIcon);
        QCOMPARE(caixa.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(caixa.owner.data(), &dono);
    }

private:
    // Created with the test object and removed with it; initTestCase checks that it is valid
    // before anything uses it.
    QTemporaryDir m_pasta;
};

QTEST_MAIN(TestRotinasGerais)
#include "tst_rotinasgerais.moc"
