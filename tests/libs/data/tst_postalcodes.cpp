/*
 * Tests the reading of a postal-code file into cities, districts and streets, and the import
 * program that replaces those tables in a database. Reading accepts comma or semicolon separators,
 * a header in any case, comment and blank lines, CRLF endings and quoted fields; it upper-cases
 * names and removes CEP punctuation. Each refused file is reported with its line and cause and
 * leaves the list with no streets, and a refused import leaves the database unchanged.
 */
#include "support/DataTestSupport.h"
#include "data/PostalCodes.h"
#include "data/Query.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Data;

namespace {

// A semicolon header with all ten required columns, placed before the data lines in the refusal
// cases.
const QByteArray header = "UF;CodLocalidade;Localidade;CodBairro;Bairro;Codigo;CEP;Tipo;Logradouro;Complemento\n";

// Writes the content under a fixed name in the temporary folder and returns its path, or an empty
// path if the file cannot be opened.
QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath("enderecos.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(content);
    return path;
}

int rowCount(Database &database, const QString &table)
{
    // Counts all rows of the table through a query on it.
    Query query(database, table);
    return query.count();
}

}

class TestPostalCodes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsStreetsDistrictsAndCities()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir,
                                       "# comentário\n"
                                       "uf,codlocalidade,localidade,codbairro,bairro,codigo,cep,tipo,logradouro,"
                                       "complemento\n"
                                       "\n"
                                       "rj,3303302,Niterói,7,Icaraí,1,24.220-031,Rua,Moreira César,\"até 199, lado par\"\n"
                                       "RJ,3303302,NITERÓI,7,ICARAÍ,2,24220041,RUA,GAVIÃO PEIXOTO,\r\n"
                                       "RJ,3303302,NITERÓI,8,INGÁ,3,24210-011,,PRAIA DO INGÁ,\n");
        PostalCodeList list;
        QString error;
        QVERIFY2(PostalCodes::read(path, &list, &error), qPrintable(error));
        // The lowercase "rj" is upper-cased, so all three lines share one state.
        QCOMPARE(list.state, QString("RJ"));
        QCOMPARE(list.cities.size(), 1);
        // Niterói on the first line, once upper-cased, equals the NITERÓI on the others, so the
        // city has one name.
        QCOMPARE(list.cities.value(3303302), QString::fromUtf8("NITERÓI"));
        QCOMPARE(list.districts.size(), 2);
        QCOMPARE(list.districts.value(7).name, QString::fromUtf8("ICARAÍ"));
        QCOMPARE(list.streets.size(), 3);
        const PostalCodeList::Street &first = list.streets.first();
        QCOMPARE(first.line, 4);
        QCOMPARE(first.cep, QString("24220031"));
        QCOMPARE(first.fullName, QString::fromUtf8("RUA MOREIRA CÉSAR"));
        QCOMPARE(first.complement, QString::fromUtf8("ATÉ 199, LADO PAR"));
        // With Tipo empty, the full name is the Logradouro alone.
        QCOMPARE(list.streets.at(2).fullName, QString::fromUtf8("PRAIA DO INGÁ"));
    }

    void givenFullNameIsKept()
    {
        QTemporaryDir dir;
        // A LogradouroCompleto column is used as the full name instead of Tipo plus Logradouro.
        const QString path = writeFile(dir,
                                       "UF;CodLocalidade;Localidade;CodBairro;Bairro;Codigo;CEP;Tipo;Logradouro;"
                                       "Complemento;LogradouroCompleto\n"
                                       "RJ;1;NITERÓI;1;CENTRO;1;24020011;AVENIDA;AMARAL PEIXOTO;;"
                                       "AVENIDA ERNANI DO AMARAL PEIXOTO\n");
        PostalCodeList list;
        QString error;
        QVERIFY2(PostalCodes::read(path, &list, &error), qPrintable(error));
        QCOMPARE(list.streets.first().fullName, QString("AVENIDA ERNANI DO AMARAL PEIXOTO"));
    }

    void badFilesAreRefusedWithTheirLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QByteArray good = "RJ;1;NITERÓI;1;CENTRO;1;24020011;RUA;DA CONCEIÇÃO;\n";
        QTest::newRow("missing column") << QByteArray("UF;CodLocalidade;Localidade;CodBairro;Bairro;Codigo;CEP;"
                                                      "Tipo;Logradouro\nRJ;1;X;1;Y;1;24020011;RUA;Z\n")
                                        << "falta a coluna Complemento";
        QTest::newRow("short CEP") << header + good + "RJ;1;NITERÓI;1;CENTRO;2;2402001;RUA;SÃO PEDRO;\n"
                                   << "linha 3: CEP \"2402001\" não tem oito dígitos";
        QTest::newRow("letters in CEP") << header + "RJ;1;NITERÓI;1;CENTRO;2;24O20011;RUA;SÃO PEDRO;\n"
                                        << "linha 2: CEP";
        QTest::newRow("two states") << header + good + "SP;1;NITERÓI;1;CENTRO;2;24020021;RUA;SÃO PEDRO;\n"
                                    << "linha 3: estado SP diferente do estado RJ";
        // City code 1 already belongs to NITERÓI, so a different name under that code is refused.
        QTest::newRow("code of another city") << header + good + "RJ;1;SÃO GONÇALO;2;ALCÂNTARA;2;24710011;RUA;A;\n"
                                              << "linha 3: CodLocalidade 1";
        // District 1 already lies in city 1, so placing it in city 2 is refused.
        QTest::newRow("district in two cities") << header + good + "RJ;2;SÃO GONÇALO;1;CENTRO;2;24440011;RUA;A;\n"
                                                << "linha 3: CodBairro 1";
        QTest::newRow("code not a number") << header + "RJ;1;NITERÓI;um;CENTRO;1;24020011;RUA;A;\n"
                                           << "linha 2: CodBairro \"UM\" não é um código numérico";
        // 48 letters is one more than the 47 allowed.
        QTest::newRow("street too long") << header + "RJ;1;NITERÓI;1;CENTRO;1;24020011;RUA;" + QByteArray(48, 'A')
                                                + ";\n"
                                         << "linha 2: Logradouro com mais de 47 caracteres";
        QTest::newRow("street missing") << header + "RJ;1;NITERÓI;1;CENTRO;1;24020011;RUA;;\n"
                                        << "linha 2: Logradouro vazio";
        // This line has 8 fields against the header's 10 columns.
        QTest::newRow("field count") << header + good + "RJ;1;NITERÓI;1;CENTRO;1;24020011;RUA\n"
                                     << "linha 3: 8 campos, o cabeçalho tem 10";
        QTest::newRow("open quote") << header + "RJ;1;NITERÓI;1;CENTRO;1;24020011;RUA;\"A;\n"
                                    << "linha 2: aspas sem fechamento";
        // A lone byte that is not valid UTF-8 makes the whole file invalid.
        QTest::newRow("not UTF-8") << header + "RJ;1;NITER\xd3I;1;CENTRO;1;24020011;RUA;A;\n"
                                   << "não está em UTF-8";
        // 2^53 + 1 is the first integer a double cannot hold exactly, so it is over the limit;
        // 2^53 itself is accepted in theLargestExactCodeIsKept.
        QTest::newRow("code above 2^53") << header + "RJ;1;NITERÓI;1;CENTRO;9007199254740993;24020011;RUA;A;\n"
                                         << "linha 2: Codigo 9007199254740993 passa do maior código aceito";
        // 2^54 is over the limit for the city code as well.
        QTest::newRow("city code above 2^53") << header + "RJ;18014398509481984;NITERÓI;1;CENTRO;1;24020011;RUA;A;\n"
                                              << "linha 2: CodLocalidade 18014398509481984 passa";
        // A 200 KiB line with no newline must be refused by the line-length limit.
        QTest::newRow("endless line") << header + QByteArray(200 * 1024, 'A') << "linha 2: linha com mais de";
        QTest::newRow("header only") << header << "nenhum logradouro";
        QTest::newRow("empty file") << QByteArray() << "falta a linha de cabeçalho";
    }
    void badFilesAreRefusedWithTheirLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = writeFile(dir, content);
        PostalCodeList list;
        QString error;
        QVERIFY(!PostalCodes::read(path, &list, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        // A failed read leaves no streets in the list.
        QVERIFY(list.streets.isEmpty());
    }

    void theLargestExactCodeIsKept()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, header + "RJ;1;NITERÓI;1;CENTRO;9007199254740992;24020011;RUA;A;\n");
        PostalCodeList list;
        QString error;
        QVERIFY2(PostalCodes::read(path, &list, &error), qPrintable(error));
        QCOMPARE(list.streets.value(0).code, qint64(9007199254740992));
    }

    void filesThatAreNotRegularAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        // /dev/zero never ends and /tmp is a folder; both must be refused as not regular files.
        QTest::newRow("endless device") << "/dev/zero";
        QTest::newRow("folder") << "/tmp";
    }
    void filesThatAreNotRegularAreRefused()
    {
        QFETCH(QString, path);
        PostalCodeList list;
        QString error;
        QVERIFY(!PostalCodes::read(path, &list, &error));
        QVERIFY2(error.contains("não é um arquivo comum") && error.contains(path), qPrintable(error));
    }

    void theImportRefusesAnEndlessDevice()
    {
        TestDatabase db("sqlite");
        QString error;
        QVERIFY2(db.create(&error), qPrintable(error));
        QProcess tool;
        // The program must stop on /dev/zero with exit code 1 instead of reading forever; the
        // 60-second wait bounds the test.
        tool.start(builtProgram("app/tervane-importa-cep"), {QStringLiteral("/dev/zero")});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 1);
        const QString output = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(output.contains("não é um arquivo comum"), qPrintable(output));
    }

    void missingFileIsNamed()
    {
        PostalCodeList list;
        QString error;
        QVERIFY(!PostalCodes::read("/nao/existe/ceps.csv", &list, &error));
        QVERIFY2(error.contains("não encontrado") && error.contains("/nao/existe/ceps.csv"), qPrintable(error));
    }

    void importReplacesThePostalCodesOfTheDatabase_data() { DataTestSupport::addBackendRows(); }
    void importReplacesThePostalCodesOfTheDatabase()
    {
        TERVANE_TEST_DATABASE(db);
        // The database starts with more than two streets, so ending with exactly two shows the
        // import replaced the streets instead of adding to them.
        QVERIFY(rowCount(db.database(), "Logradouros") > 2);
        QTemporaryDir dir;
        const QString path = writeFile(dir, header + "RJ;3304557;RIO DE JANEIRO;10;COPACABANA;1;22020001;AVENIDA;"
                                                     "ATLÂNTICA;ATÉ 500\n"
                                                     "RJ;3304557;RIO DE JANEIRO;11;TIJUCA;2;20511000;RUA;"
                                                     "CONDE DE BONFIM;\n");
        QProcess tool;
        tool.start(builtProgram("app/tervane-importa-cep"), {path});
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        // The file has two streets in two districts of one city.
        QCOMPARE(rowCount(db.database(), "Logradouros"), 2);
        QCOMPARE(rowCount(db.database(), "Bairros"), 2);
        QCOMPARE(rowCount(db.database(), "Localidades"), 1);
    }

    void refusedImportChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // CEP 2002 has too few digits.
        QTest::newRow("bad line") << header + "RJ;1;RIO;1;CENTRO;1;2002;RUA;A;\n" << "linha 2";
        // A file whose state differs is refused with a message naming that state.
        QTest::newRow("other state") << header + "SP;1;SÃO PAULO;1;SÉ;1;01001000;PRAÇA;DA SÉ;\n"
                                     << "O arquivo traz endereços de SP";
    }
    void refusedImportChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        TestDatabase db("sqlite");
        QString error;
        QVERIFY2(db.create(&error), qPrintable(error));
        const int before = rowCount(db.database(), "Logradouros");
        QTemporaryDir dir;
        QProcess tool;
        tool.start(builtProgram("app/tervane-importa-cep"), {writeFile(dir, content)});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        const QString output = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(output.contains(message), qPrintable(output));
        // The street count must be the same after the refused import as before it.
        QCOMPARE(rowCount(db.database(), "Logradouros"), before);
    }
};

QTEST_GUILESS_MAIN(TestPostalCodes)
#include "tst_postalcodes.moc"
