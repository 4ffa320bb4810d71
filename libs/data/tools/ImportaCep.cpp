// tervane-importa-cep: replaces the postal-code tables of the alias "Tervane" with the streets of a
// CSV file (the layout is described in PostalCodes.h and in the usage text below).

#include "data/Alias.h"
#include "data/Database.h"
#include "data/PostalCodes.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QTextStream>

using namespace Data;

namespace {

// Usage text in Portuguese for the tool's users. It is printed on stdout with exit code 0 for -h
// or --help, and on stderr with exit code 1 when the argument count is wrong.
const char usage[] =
    "Uso: tervane-importa-cep ARQUIVO.csv\n"
    "\n"
    "Substitui as tabelas de CEP (Localidades, Bairros, Logradouros) do banco de dados do Tervane\n"
    "pelos endereços do arquivo. O arquivo é texto UTF-8, separado por ponto e vírgula ou vírgula,\n"
    "com uma linha de cabeçalho e um logradouro (ou trecho de logradouro) por linha:\n"
    "\n"
    "  UF;CodLocalidade;Localidade;CodBairro;Bairro;Codigo;CEP;Tipo;Logradouro;Complemento\n"
    "\n"
    "Coluna opcional: LogradouroCompleto (senão, Tipo e Logradouro separados por um espaço).\n"
    "Os códigos são números inteiros; o CEP tem oito dígitos, com ou sem \".\" e \"-\".\n"
    "Linhas vazias e linhas que começam com \"#\" são ignoradas. O arquivo traz um só estado,\n"
    "o estado dos endereços nas configurações desta estação.\n";

// Writes the message on stderr and hands back the exit code, so each failure path is a single
// `return fail(...)`.
int fail(const QString &message, int code)
{
    QTextStream(stderr) << message << Qt::endl;
    return code;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's own name, leaving only what the user typed.
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 1 || arguments.first() == QLatin1String("--help")
        || arguments.first() == QLatin1String("-h")) {
        // A lone -h or --help counts as a request for help and goes to stdout; zero or several
        // arguments are a usage error and go to stderr.
        QTextStream(arguments.size() == 1 ? stdout : stderr) << usage;
        return arguments.size() == 1 ? 0 : 1;
    }

    QString error;
    PostalCodeList list;
    if (!PostalCodes::read(arguments.first(), &list, &error))
        return fail(error, 1);
    // Only the settings side is upper-cased here; list.state is compared exactly as
    // PostalCodes::read left it.
    const QString state = WorkstationSettings::postalCodeState().toUpper();
    if (list.state != state)
        return fail(QStringLiteral("O arquivo traz endereços de %1, mas o estado dos endereços nas configurações "
                                   "(%2) é %3. Nada foi importado.")
                        .arg(list.state, AliasSettings::settingsFile(), state),
                    1);

    // Failures from here on return exit code 2 (database side); file and usage problems return 1.
    const auto database = Database::open(AliasSettings::load(), &error);
    if (!database)
        return fail(QStringLiteral("Não foi possível abrir o banco de dados: %1").arg(error), 2);
    QSqlDatabase connection = database->connection();
    // One transaction on the raw connection covers clear and insert, so the old tables are
    // replaced completely or stay as they were.
    if (!connection.transaction())
        return fail(QStringLiteral("Não foi possível iniciar a importação: %1")
                        .arg(connection.lastError().text()),
                    2);
    // Short-circuit order: clear, then insert, then commit. The first step that fails skips the
    // rest and falls into the rollback.
    if (!PostalCodes::clear(*database, &error) || !PostalCodes::insert(*database, list, &error)
        || !connection.commit()) {
        // commit() writes nothing into `error`, so for a refused commit (or any step that left
        // `error` empty) the connection's last error text is told instead.
        if (error.isEmpty())
            error = connection.lastError().text();
        connection.rollback();
        return fail(QStringLiteral("A importação falhou e nada foi alterado: %1").arg(error), 2);
    }
    // The counts come from the parsed list, not from rows read back from the database.
    QTextStream(stdout) << QStringLiteral("Importados do estado %1: %2 localidades, %3 bairros, %4 logradouros.")
                               .arg(state)
                               .arg(list.cities.size())
                               .arg(list.districts.size())
                               .arg(list.streets.size())
                        << Qt::endl;
    return 0;
}
