/*
 * General helpers for the programs. Message boxes are built as MessageBoxRequest values and shown
 * through MessageBoxes. Dates and ages are written out in Brazilian Portuguese, with ages counted
 * against Clock::today. Accents and letter case are folded for names, and the version text is
 * built from compile definitions. The message functions all pass through mostra, and the yes/no
 * ones turn every answer but Yes into No. AcessarURL checks an address itself and then hands it to
 * the opener held by abridorAtual, which DefineAbridorURL can swap; every failure is shown in a
 * box, never returned.
 */
#include "kit/RotinasGerais.h"

#include "kit/Clock.h"
#include "kit/MessageBoxes.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include <array>

namespace Kit {

namespace {

// Every box in this file is built here, so caption, icon, buttons, default button and owner always
// travel together in one request.
QMessageBox::StandardButton mostra(QWidget *dono, const QString &titulo, const QString &texto,
                                   QMessageBox::Icon icone, QMessageBox::StandardButtons botoes,
                                   QMessageBox::StandardButton padrao = QMessageBox::NoButton)
{
    MessageBoxRequest pedido;
    pedido.caption = titulo;
    pedido.text = texto;
    pedido.icon = icone;
    pedido.buttons = botoes;
    pedido.defaultButton = padrao;
    pedido.owner = dono;
    return MessageBoxes::show(pedido);
}

// The default button is No, so pressing Enter without choosing does not confirm.
QMessageBox::StandardButton perguntaSimNao(QWidget *dono, const QString &titulo, const QString &texto)
{
    const auto resposta = mostra(dono, titulo, texto, QMessageBox::Question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Any answer other than Yes, such as a closed box or Escape, is returned as No.
    return resposta == QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::No;
}

// Copy of Object Pascal: 1-based start, the count clipped to the text; a start past the end gives "".
QString copia(const QString &texto, int inicio, int quantidade)
{
    if (inicio < 1 || inicio > texto.size())
        return QString();
    return texto.mid(inicio - 1, quantidade);
}

// A version number as the program has always printed it: (number + 100) from a given character,
// at most two characters, so the hundreds and above are dropped.
QString parteVersao(int numero, int inicio)
{
    return copia(QString::number(numero + 100), inicio, 2);
}

bool abreNoDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

// A function-local static holds the opener, so it starts as the desktop handler on the first call
// and outlives every caller that replaces it.
AbridorURL &abridorAtual()
{
    static AbridorURL abridor = abreNoDesktop;
    return abridor;
}

void erroAcessarURL(QWidget *dono, const QString &texto)
{
    mostra(dono, QStringLiteral("Erro AcessarURL"), texto, QMessageBox::NoIcon, QMessageBox::Ok);
}

// Windows' number for "no application is associated with this kind of file": the desktop only says
// whether it found a handler, and not finding one is by far the usual reason.
constexpr int ErroSemAplicativoAssociado = 31;

// The version numbers come in as compile definitions; the build is empty when the project version has
// only three numbers, and then counts as 0.
#define TERVANE_TEXTO(x) TERVANE_TEXTO_(x)
#define TERVANE_TEXTO_(x) #x

// QByteArray::toInt gives 0 when the text is not a number, which is how an empty build definition
// becomes build 0.
int numeroVersao(const char *texto)
{
    return QByteArray(texto).toInt();
}

}

void Mensagem(const QString &texto, QWidget *dono)
{
    mostra(dono, QStringLiteral("Mensagem"), texto, QMessageBox::Information, QMessageBox::Ok);
}

QMessageBox::StandardButton Confirma(const QString &pergunta, QWidget *dono)
{
    return perguntaSimNao(dono, QStringLiteral("Confirmação"), pergunta);
}

QMessageBox::StandardButton ConfirmaExclusao(QWidget *dono)
{
    return perguntaSimNao(dono, QStringLiteral("Exclusão"), QStringLiteral("Deseja excluir esse registro ?"));
}

void MostraErro(const QString &texto, QWidget *dono)
{
    mostra(dono, QStringLiteral("Erro"), texto, QMessageBox::Critical, QMessageBox::Ok);
}

// Gregorian rule: 2024 is a leap year, 1900 is not (divisible by 100), 2000 is (divisible by 400).
bool AnoBissexto(int ano)
{
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

// mes must be 1 to 12, because std::array::at throws std::out_of_range for any other index.
int DiasDoMes(int ano, int mes)
{
    static constexpr std::array<int, 12> dias{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mes == 2 && AnoBissexto(ano))
        return 29;
    return dias.at(mes - 1);
}

QString DataExtenso(const QDate &data)
{
    if (!data.isValid())
        return QString();
    static const std::array<QString, 7> diasDaSemana{
        QStringLiteral("Domingo, "),     QStringLiteral("Segunda-feira, "), QStringLiteral("Terça-feira, "),
        QStringLiteral("Quarta-feira, "), QStringLiteral("Quinta-feira, "),  QStringLiteral("Sexta-feira, "),
        QStringLiteral("Sábado, ")};
    static const std::array<QString, 12> meses{
        QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
        QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
        QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
        QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    // Qt counts Monday as 1 and Sunday as 7; the names start on Sunday.
    return diasDaSemana.at(data.dayOfWeek() % 7) + QString::number(data.day()) + QStringLiteral(" de ")
           + meses.at(data.month() - 1) + QStringLiteral(" de ") + QString::number(data.year());
}

// The checks run in order: an invalid date gives "", a date after today gives "0", and today
// itself gives "".
QString IdadeExtenso(const QDate &nascimento)
{
    const QDate hoje = Clock::today();
    if (!nascimento.isValid())
        return QString();
    if (nascimento > hoje)
        return QStringLiteral("0");
    if (nascimento == hoje)
        return QString();

    // Counted field by field with borrowing. Birth 20/03/2020 and today 10/01/2023 give 3 years,
    // -2 months and -10 days; the day borrow adds March's 31 days (21 days, -3 months), then the
    // month borrow gives 9 months and 2 years.
    int anos = hoje.year() - nascimento.year();
    int meses = hoje.month() - nascimento.month();
    int dias = hoje.day() - nascimento.day();
    // The borrowed days come from the length of the birth month in the birth year, not from the
    // month before today.
    if (dias < 0) {
        dias += DiasDoMes(nascimento.year(), nascimento.month());
        --meses;
    }
    if (meses < 0) {
        meses += 12;
        --anos;
    }

    // Pieces are joined with fixed separators and cut afterwards. Years come first, months are
    // always preceded by ", ", and days by " e ".
    QString texto;
    if (anos > 1)
        texto = QString::number(anos) + QStringLiteral(" Anos");
    else if (anos == 1)
        texto = QStringLiteral("1 Ano");

    if (meses > 1)
        texto += QStringLiteral(", ") + QString::number(meses) + QStringLiteral(" Meses ");
    else if (meses == 1)
        texto += QStringLiteral(", 1 Mês ");
    // With no years the text starts with the ", " of the months, and this drops its comma.
    if (anos == 0)
        texto.remove(0, 1);

    if (dias > 1)
        texto += QStringLiteral(" e ") + QString::number(dias) + QStringLiteral(" Dias");
    else if (dias == 1)
        texto += QStringLiteral(" e 1 Dia");
    // With neither years nor months the text is only " e N Dias", and the first three characters "
    // e " are cut away.
    if (anos == 0 && meses == 0)
        texto.remove(0, 3);

    return texto;
}

// FormatoData asks for two-digit day and month, and the date must exist, so "31/02/2024" fails.
bool ValidaData(const QString &texto, QWidget *dono)
{
    if (QDate::fromString(texto, QLatin1String(FormatoData)).isValid())
        return true;
    MostraErro(QStringLiteral("Data Inválida!"), dono);
    return false;
}

QString RemoveCaractere(const QString &texto, QChar caractere)
{
    QString resultado = texto;
    resultado.remove(caractere);
    return resultado;
}

// The two strings pair up by position, so each accented letter at index i becomes the plain letter
// at the same index. "São" gives "Sao", and characters not listed are kept.
QString RetiraAcentos(const QString &texto)
{
    static const QString comAcento = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
    static const QString semAcento = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
    QString resultado = texto;
    for (QChar &letra : resultado) {
        const auto posicao = comAcento.indexOf(letra);
        if (posicao >= 0)
            letra = semAcento.at(posicao);
    }
    return resultado;
}

// "JOÃO da SILVA" is first folded to "JOAO da SILVA", then lowered to "joao da silva", then raised
// at each word start to "Joao Da Silva".
QString NomeProprio(const QString &texto)
{
    QString resultado = RetiraAcentos(texto);
    // Only A to Z change case, whatever the locale.
    for (QChar &letra : resultado) {
        if (letra >= u'A' && letra <= u'Z')
            letra = QChar(letra.unicode() + (u'a' - u'A'));
    }
    // Only a space starts a word, so letters after a hyphen or apostrophe stay small.
    for (qsizetype i = 0; i < resultado.size(); ++i) {
        QChar &letra = resultado[i];
        const bool inicioDePalavra = i == 0 || resultado.at(i - 1) == u' ';
        if (inicioDePalavra && letra >= u'a' && letra <= u'z')
            letra = QChar(letra.unicode() - (u'a' - u'A'));
    }
    return resultado;
}

QString FormataVersao(int maior, int menor, int revisao, int compilacao)
{
    return parteVersao(maior, 3) + u'.' + parteVersao(menor, 3) + u'.' + parteVersao(revisao, 3) + u'.'
           + parteVersao(compilacao, 2);
}

// The double macro expands each version definition before turning it into text, so the number
// itself is read rather than the macro's name.
QString VersaoPrograma()
{
    return FormataVersao(numeroVersao(TERVANE_TEXTO(TERVANE_VERSION_MAJOR)),
                         numeroVersao(TERVANE_TEXTO(TERVANE_VERSION_MINOR)),
                         numeroVersao(TERVANE_TEXTO(TERVANE_VERSION_PATCH)),
                         numeroVersao(TERVANE_TEXTO(TERVANE_VERSION_TWEAK)));
}

AbridorURL DefineAbridorURL(AbridorURL abridor)
{
    AbridorURL anterior = abridorAtual();
    // An empty function is never stored, so AcessarURL always has something to call.
    abridorAtual() = abridor ? std::move(abridor) : AbridorURL(abreNoDesktop);
    return anterior;
}

void AcessarURL(QWidget *dono, const QString &endereco)
{
    // An existing path becomes an absolute file URL, and anything else is left to Qt's guess of
    // what the user typed, such as a web address without a scheme.
    const QUrl url = QFileInfo::exists(endereco)
                         ? QUrl::fromLocalFile(QFileInfo(endereco).absoluteFilePath())
                         : QUrl::fromUserInput(endereco);
    // A blank address is rejected even when Qt could build a URL from it.
    if (endereco.trimmed().isEmpty() || !url.isValid()) {
        erroAcessarURL(dono, QStringLiteral("Endereço URL não encontrado"));
        return;
    }
    // The desktop does not say why a file failed to open, so a missing file or folder is caught first.
    if (url.isLocalFile()) {
        const QFileInfo arquivo(url.toLocalFile());
        if (!arquivo.absoluteDir().exists()) {
            erroAcessarURL(dono, QStringLiteral("Diretório não encontrado"));
            return;
        }
        if (!arquivo.exists()) {
            erroAcessarURL(dono, QStringLiteral("Endereço URL não encontrado"));
            return;
        }
    }
    // The opener only says whether a handler took the address, so every refusal is reported under
    // the same Windows number.
    if (!abridorAtual()(url))
        erroAcessarURL(dono, QStringLiteral("Erro No.:") + QString::number(ErroSemAplicativoAssociado)
                                 + QStringLiteral(" em AcessarURL"));
}

} // namespace Kit
